#include "settings/web_view_controller.h"

#include "platform/service_log.h"

namespace vx {

void WebViewController::OpenPage(const std::string& url, const std::string& title) {
    ServiceLog::Record("webview", "OpenPage", {url, title});
}

} // namespace vx
