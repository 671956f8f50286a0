#pragma once
// The desktop session's D-Bus, as the local services reach it: found where the desktop says it is
// (DBUS_SESSION_BUS_ADDRESS, or a systemd user session's socket), opened privately, greeted without waiting
// for the answer, and never asked to start a daemon. Not in a web page, which has no bus.

#ifndef __EMSCRIPTEN__

#include <dbus/dbus.h>

#include <optional>
#include <string>

namespace vx::platform {

// A connection to `address`, or to the user's session bus when none is given ("" means there is none); none
// with the reason in `why`.
DBusConnection* OpenSessionBus(const std::optional<std::string>& address, std::string& why);
// Closes and lets go of a connection OpenSessionBus made; nothing for none.
void CloseSessionBus(DBusConnection*& connection);

} // namespace vx::platform

#endif
