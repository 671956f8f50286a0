#include "settings/review_controller.h"

#include "platform/service_log.h"

namespace vx {

Ref<ReviewController> ReviewController::_instance;

void ReviewController::Awake() {
    if (!_instance) _instance = this;
}

void ReviewController::Review() { ServiceLog::Record("review", "Review"); }

} // namespace vx
