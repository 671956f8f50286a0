/*
 * Hands each address to the service log and the ordinary log and reports success, opening nothing
 * itself.
 */
#include "platform/headless_device.h"

#include "platform/log.h"
#include "platform/service_log.h"

namespace vx::platform {

bool HeadlessDevice::OpenUrl(const std::string& url) {
    ServiceLog::Record("url", url);
    Log::Info("device: open " + url);
    return true;
}

} // namespace vx::platform
