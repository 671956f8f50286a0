#include "platform/local/session_bus.h"

#ifndef __EMSCRIPTEN__

#include <cstdlib>
#include <filesystem>

namespace vx::platform {

DBusConnection* OpenSessionBus(const std::optional<std::string>& given, std::string& why) {
    std::string address;
    if (given) {
        address = *given;
    } else if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) {
        address = env;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        // Where a systemd user session puts the bus. No autolaunch: a game must not start daemons.
        std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        std::error_code ec;
        if (std::filesystem::is_socket(socket, ec)) {
            char* escaped = dbus_address_escape_value(socket.c_str());
            if (escaped) address = std::string("unix:path=") + escaped;
            dbus_free(escaped);
        }
    }
    if (address.empty()) {
        why = "no session bus";
        return nullptr;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &error);
    if (c) {
        dbus_connection_set_exit_on_disconnect(c, FALSE);
        // The bus answers in order, so calls may follow Hello at once; waiting for its answer here would
        // stall the game on a bus that hangs. A refused Hello shows as a failed call.
        DBusMessage* hello =
            dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
        const bool sent = hello && dbus_connection_send(c, hello, nullptr);
        if (hello) dbus_message_unref(hello);
        if (!sent) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
            c = nullptr;
            dbus_set_error_const(&error, DBUS_ERROR_NO_MEMORY, "cannot send Hello");
        }
    }
    if (!c) {
        why =
            std::string("cannot reach the session bus: ") + (error.message ? error.message : "unknown error");
        dbus_error_free(&error);
        return nullptr;
    }
    return c;
}

void CloseSessionBus(DBusConnection*& connection) {
    if (!connection) return;
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    connection = nullptr;
}

} // namespace vx::platform

#endif
