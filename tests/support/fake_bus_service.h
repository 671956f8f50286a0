#pragma once
// A service on a test's bus (support/private_bus.h): owns a name on a private connection and hands every
// message that comes to it to `handle` on a thread of its own, until it goes.

#include <dbus/dbus.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace vx::testing {

class FakeBusService {
public:
    FakeBusService(const std::string& address, const char* name, std::function<void(DBusMessage*)> handle)
        : _handle(std::move(handle)) {
        DBusError error;
        dbus_error_init(&error);
        _connection = dbus_connection_open_private(address.c_str(), &error);
        if (_connection && dbus_bus_register(_connection, &error) &&
            dbus_bus_request_name(_connection, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            _thread = std::thread([this] { Serve(); });
        dbus_error_free(&error);
    }
    ~FakeBusService() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_connection) {
            dbus_connection_close(_connection);
            dbus_connection_unref(_connection);
        }
    }
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    bool ready() const { return _thread.joinable(); }
    // Where the handler sends its replies.
    DBusConnection* connection() const { return _connection; }

private:
    void Serve() {
        while (!_stop) {
            dbus_connection_read_write(_connection, 10);
            while (DBusMessage* m = dbus_connection_pop_message(_connection)) {
                _handle(m);
                dbus_message_unref(m);
            }
        }
    }

    std::function<void(DBusMessage*)> _handle;
    DBusConnection* _connection = nullptr;
    std::thread _thread;
    std::atomic<bool> _stop{false};
};

} // namespace vx::testing
