// The cross-promotion document and a picture's version document, whatever a server sends: read into their
// records within their bounds, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "remote/cross_marketing_controller.h"
#include "remote/cross_marketing_ui_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::Log::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vx::CrossMarketingParse parse = vx::ParseCrossMarketingAds(text);
    if (parse.ads && parse.ads->Ads.size() > vx::CrossMarketingParse::kMaxAds) __builtin_trap();
    if (vx::CrossMarketingLogText(text).size() > 160 + 8) __builtin_trap();
    vx::JsonObject stamp;
    std::string error;
    (void)vx::CrossMarketingUIController::ParseJsonObject(text, stamp, error);
    return 0;
}
