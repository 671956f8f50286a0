/*
 * Asks the settings portal two questions once and turns the answers into yes, no or unknown. The
 * first ReducedMotion call opens the bus and sends both through Ask; that call and each later one
 * run Collect, which takes in what has arrived and moves finished replies into the two wishes. A
 * call pointer is non-null only while its answer is outstanding, and the bus is closed once
 * neither is. The web build asks nothing and answers unknown.
 */
#include "platform/local/desktop_motion.h"

#ifndef __EMSCRIPTEN__
#include <dbus/dbus.h>

#include "platform/local/session_bus.h"
#include "platform/log.h"
#endif

namespace vx::platform {

#ifdef __EMSCRIPTEN__

DesktopMotion::DesktopMotion(std::optional<std::string>) {}
DesktopMotion::~DesktopMotion() = default;
std::optional<bool> DesktopMotion::ReducedMotion() {
    return std::nullopt;
}

#else

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";

// Read(namespace, key): a variant, which older portals wrap in a second one.
DBusPendingCall* Read(DBusConnection* c, const char* space, const char* key) {
    DBusMessage* m = dbus_message_new_method_call(kPortal, kPortalPath, kSettings, "Read");
    if (!m) return nullptr;
    dbus_message_set_auto_start(m, FALSE); // a portal not running is a desktop that says nothing
    DBusPendingCall* call = nullptr;
    // Sending can also succeed with a null call when the connection is already closed; either way
    // null means no answer will come.
    if (!dbus_message_append_args(m, DBUS_TYPE_STRING, &space, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID) ||
        !dbus_connection_send_with_reply(c, m, &call, DesktopMotion::kAnswerMilliseconds))
        call = nullptr;
    dbus_message_unref(m);
    return call;
}

// The answer's value, unwrapped: a boolean or a number; none for an error or anything else.
std::optional<double> ValueOf(DBusPendingCall*& call) {
    // Stealing passes ownership of the reply to this function, hence the unref at the end. The
    // call must have completed already.
    DBusMessage* reply = dbus_pending_call_steal_reply(call);
    dbus_pending_call_unref(call);
    // The parameter is a reference, so this clears the caller's member and neither Collect nor the
    // destructor touches the released call again.
    call = nullptr;
    std::optional<double> value;
    DBusMessageIter it;
    if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus_message_iter_init(reply, &it)) {
        DBusMessageIter inner;
        // A boolean inside two variants takes two steps to reach. The bound limits the unwrapping;
        // what is still a variant after four steps gives no value.
        for (int depth = 0; depth < 4 && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT; ++depth) {
            dbus_message_iter_recurse(&it, &inner);
            it = inner;
        }
        switch (dbus_message_iter_get_arg_type(&it)) {
        case DBUS_TYPE_BOOLEAN: {
            // D-Bus writes a 32-bit boolean here, which would overrun a C++ bool.
            dbus_bool_t b = FALSE;
            dbus_message_iter_get_basic(&it, &b);
            value = b ? 1.0 : 0.0;
            break;
        }
        case DBUS_TYPE_DOUBLE: {
            double d = 0;
            dbus_message_iter_get_basic(&it, &d);
            value = d;
            break;
        }
        default:
            break;
        }
    }
    if (reply) dbus_message_unref(reply);
    return value;
}

} // namespace

DesktopMotion::DesktopMotion(std::optional<std::string> busAddress) : _address(std::move(busAddress)) {}

DesktopMotion::~DesktopMotion() {
    for (DBusPendingCall* call : {_gnome, _kde})
        if (call) {
            // Cancelled before the reference is dropped, and while the connection is still there.
            dbus_pending_call_cancel(call);
            dbus_pending_call_unref(call);
        }
    CloseSessionBus(_connection);
}

void DesktopMotion::Ask() {
    // Set before the bus is opened, so a failure is logged once and not retried on every call.
    _asked = true;
    std::string why;
    _connection = OpenSessionBus(_address, why);
    if (!_connection) {
        Log::Info("desktop: no animation setting to follow (" + why + ")");
        return;
    }
    _gnome = Read(_connection, "org.gnome.desktop.interface", "enable-animations");
    _kde = Read(_connection, "org.kde.kdeglobals.KDE", "AnimationDurationFactor");
    dbus_connection_read_write(_connection, 0);
}

void DesktopMotion::Collect() {
    if (!_connection || (!_gnome && !_kde)) return;
    // Writes what is queued and reads what came, without waiting for the socket.
    dbus_connection_read_write(_connection, 0);
    // Each dispatch handles at most one message; the cap keeps a busy bus from holding up the
    // caller, and the rest wait for the next call.
    for (int i = 0; i < 16 && dbus_connection_dispatch(_connection) == DBUS_DISPATCH_DATA_REMAINS; ++i) {}
    // An error reply or a timeout completes the call too: ValueOf clears it and the wish stays
    // unset. Animations off arrives as 0 and makes the wish true.
    if (_gnome && dbus_pending_call_get_completed(_gnome))
        if (std::optional<double> on = ValueOf(_gnome)) _gnomeWish = *on == 0;
    // A factor of 0 makes the wish true, 0.5 makes it false.
    if (_kde && dbus_pending_call_get_completed(_kde))
        if (std::optional<double> factor = ValueOf(_kde)) _kdeWish = *factor <= 0;
    if (!_gnome && !_kde) CloseSessionBus(_connection); // every answer is in: the bus is not needed again
}

std::optional<bool> DesktopMotion::ReducedMotion() {
    if (!_asked) Ask();
    Collect();
    // Either desktop's "no animations" is a wish for less motion.
    if (_gnomeWish == true || _kdeWish == true) return true;
    // One answer is enough: GNOME false with KDE unset gives false.
    if (_gnomeWish || _kdeWish) return false;
    return std::nullopt;
}

#endif

} // namespace vx::platform
