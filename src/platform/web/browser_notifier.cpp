/*
 * Shows reminders through the browser's Notification API and logs the text of those it does not
 * show. Two records keyed by reminder id work together: `_shown` here says which ids this notifier
 * put up, and an object on Module holds the JavaScript notifications needed to close them.
 */
#include "platform/web/browser_notifier.h"

#include <emscripten.h>

#include "platform/log.h"

namespace vx::platform {
namespace {

// 1 shown; 0 not permitted (permission asked for when the player has used the page and the browser has not
// been told yet); -1 the browser has no notifications.
EM_JS(int, vx_notify_show, (int reminder, const char* title, const char* text, int urgent), {
    if (typeof Notification == "undefined") return -1;
    if (Notification.permission != "granted") {
        // A browser without the userActivation property cannot tell whether the page was used, so
        // it counts as used.
        var used = !navigator.userActivation || navigator.userActivation.hasBeenActive;
        if (Notification.permission == "default" && used && !Module.vxNotifyAsked) {
            // Set before asking, so that a request that throws is not repeated at the next
            // reminder.
            Module.vxNotifyAsked = true;
            try {
                // The answer comes later and is not waited for: this reminder still returns 0 and
                // goes to the log.
                Notification.requestPermission();
            } catch (e) {}
        }
        return 0;
    }
    try {
        var shown = Module.vxNotifications || (Module.vxNotifications = {});
        // The tag makes the browser replace an earlier notification of the same reminder instead
        // of stacking a second.
        shown[reminder] = new Notification(
            UTF8ToString(title),
            {body : UTF8ToString(text), tag : "reminder-" + reminder, requireInteraction : urgent != 0});
        return 1;
    } catch (e) {
        return 0; // pages in some browsers may only notify through a service worker
    }
});

EM_JS(void, vx_notify_close, (int reminder), {
    var shown = Module.vxNotifications;
    if (!shown || !shown[reminder]) return;
    shown[reminder].close();
    delete shown[reminder];
});

} // namespace

DesktopNotifier::DesktopNotifier(std::optional<std::string>, std::string) {}

DesktopNotifier::~DesktopNotifier() {
    CloseAll();
}

void DesktopNotifier::Show(int32_t reminder, const std::string& title, const std::string& text,
                           uint8_t urgency, double) {
    const int shown = vx_notify_show(reminder, title.c_str(), text.c_str(), urgency >= 2 ? 1 : 0);
    if (shown == 1) {
        _shown.insert(reminder);
        Log::Info("notifications: reminder " + std::to_string(reminder) + " is shown by the browser");
        return;
    }
    Log::Info("notifications: reminder \"" + title + "\": " + text + " (not shown by the browser: " +
              (shown < 0 ? "it has no notifications" : "they are not permitted") + ")");
}

void DesktopNotifier::Close(int32_t reminder) {
    // Ids that were only logged, or are closed already, never reach the browser.
    if (_shown.erase(reminder)) vx_notify_close(reminder);
}

void DesktopNotifier::CloseAll() {
    for (int32_t reminder : _shown)
        vx_notify_close(reminder);
    _shown.clear();
}

} // namespace vx::platform
