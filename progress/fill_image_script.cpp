#include "progress/fill_image_script.h"

#include "platform/service_log.h"

namespace vx {

void FillImageScript::FillImage(float value) {
    ServiceLog::Record("animation", "FillImage", {std::to_string(static_cast<int>(value))});
    if (Image* i = image.get()) i->fillAmount = value >= 100 ? 1.0f : value / 100.0f;
    if (Text* t = fillText.get()) t->text = std::to_string(static_cast<int>(value >= 100 ? 100 : value)) + "%";
}

} // namespace vx
