#pragma once
// What the desktop says of animations, asked of the freedesktop settings portal over the session bus and
// never waited on: GNOME's enable-animations (off: less motion) and KDE's animation speed (0: none). The
// first ask sends the questions; the answers are collected by the asks after it. A desktop without the
// portal, or without either setting, says nothing.

#include <optional>
#include <string>

#ifndef __EMSCRIPTEN__
struct DBusConnection;
struct DBusPendingCall;
#endif

namespace vx::platform {

class DesktopMotion {
public:
    // `busAddress` as for the local notifications: nothing finds the user's session bus, "" means none.
    explicit DesktopMotion(std::optional<std::string> busAddress = std::nullopt);
    ~DesktopMotion();
    DesktopMotion(const DesktopMotion&) = delete;
    DesktopMotion& operator=(const DesktopMotion&) = delete;

    // Whether the desktop asks for less motion: nothing until it answered, or when it cannot.
    std::optional<bool> ReducedMotion();

    // How long the portal may take to answer.
    static constexpr int kAnswerMilliseconds = 3000;

private:
#ifndef __EMSCRIPTEN__
    void Ask();
    void Collect();
    std::optional<std::string> _address;
    DBusConnection* _connection = nullptr;
    DBusPendingCall* _gnome = nullptr;
    DBusPendingCall* _kde = nullptr;
    std::optional<bool> _gnomeWish, _kdeWish;
    bool _asked = false;
#endif
};

} // namespace vx::platform
