#pragma once
// Reminders in a web page: shown through the browser's notifications once the player has permitted them,
// otherwise written to the log, one line each, as on a desktop without a notification service. The browser
// is asked for permission once, when the first reminder falls due after the player has used the page.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace vx::platform {

// The notifier that the local notification service shows due reminders through (a desktop's session bus
// elsewhere).
class DesktopNotifier {
public:
    // The bus address means nothing in a page; `appName` is not shown either, since the browser names the
    // page's origin itself.
    DesktopNotifier(std::optional<std::string> busAddress, std::string appName);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void Show(int32_t reminder, const std::string& title, const std::string& text, uint8_t urgency,
              double now);
    // Takes a reminder shown in this run off the screen.
    void Close(int32_t reminder);
    void CloseAll();
    void Poll(double) {}

private:
    std::set<int32_t> _shown;
};

} // namespace vx::platform
