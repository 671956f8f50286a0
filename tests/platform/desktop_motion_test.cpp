// The desktop's animation setting through its settings portal on a real, private session bus: what GNOME
// and KDE say, read without waiting; a desktop without the portal, or without either setting, says nothing.

#include "platform/local/desktop_motion.h"

#include <gtest/gtest.h>

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/game_session.h"
#include "platform/log.h"
#include "support/fake_bus_service.h"
#include "support/private_bus.h"

namespace vx::platform {
namespace {

// The settings portal, answering Read for the settings it is given and NotFound for any other.
class FakePortal {
public:
    struct Answer {
        std::optional<bool> gnomeAnimations;
        std::optional<double> kdeFactor;
        bool wrapTwice = true; // the portal's first version wraps the value in a second variant
    };
    FakePortal(const std::string& address, Answer answer)
        : _answer(answer),
          _service(address, "org.freedesktop.portal.Desktop", [this](DBusMessage* m) { Handle(m); }) {}
    bool ready() const { return _service.ready(); }

private:
    void Handle(DBusMessage* m) {
        if (dbus_message_is_method_call(m, "org.freedesktop.portal.Settings", "Read")) Read(m);
    }
    void Read(DBusMessage* m) {
        const char* space = "";
        const char* key = "";
        dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &space, DBUS_TYPE_STRING, &key,
                              DBUS_TYPE_INVALID);
        const std::string setting = std::string(space) + "/" + key;
        DBusMessage* reply = nullptr;
        auto answer = [&](int type, const char* signature, const void* value) {
            reply = dbus_message_new_method_return(m);
            DBusMessageIter args, outer, inner;
            dbus_message_iter_init_append(reply, &args);
            if (_answer.wrapTwice) {
                dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "v", &outer);
                dbus_message_iter_open_container(&outer, DBUS_TYPE_VARIANT, signature, &inner);
                dbus_message_iter_append_basic(&inner, type, value);
                dbus_message_iter_close_container(&outer, &inner);
                dbus_message_iter_close_container(&args, &outer);
            } else {
                dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, signature, &outer);
                dbus_message_iter_append_basic(&outer, type, value);
                dbus_message_iter_close_container(&args, &outer);
            }
        };
        if (setting == "org.gnome.desktop.interface/enable-animations" && _answer.gnomeAnimations) {
            const dbus_bool_t on = *_answer.gnomeAnimations;
            answer(DBUS_TYPE_BOOLEAN, "b", &on);
        } else if (setting == "org.kde.kdeglobals.KDE/AnimationDurationFactor" && _answer.kdeFactor) {
            const double factor = *_answer.kdeFactor;
            answer(DBUS_TYPE_DOUBLE, "d", &factor);
        } else {
            reply = dbus_message_new_error(m, "org.freedesktop.portal.Error.NotFound", "no such setting");
        }
        dbus_connection_send(_service.connection(), reply, nullptr);
        dbus_message_unref(reply);
    }

    Answer _answer;
    testing::FakeBusService _service; // last: it serves from a thread, and goes first
};

// Asks until the desktop has answered or a second passed, as the settings page's asks would.
std::optional<bool> Asked(DesktopMotion& motion) {
    std::optional<bool> wish;
    for (int i = 0; i < 100 && !wish; ++i) {
        wish = motion.ReducedMotion();
        if (!wish) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return wish;
}

TEST(DesktopMotion, GnomeAndKdeSayWhetherTheyWantLessMotion) {
    Log::SetEcho(false);
    const std::filesystem::path dir = app::MakeTemporaryDataDir();
    testing::PrivateBus bus(dir);
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
    struct Row {
        const char* what;
        FakePortal::Answer answer;
        std::optional<bool> wish;
    };
    const Row rows[] = {
        {"GNOME with animations off", {false, std::nullopt, true}, true},
        {"GNOME with animations on", {true, std::nullopt, true}, false},
        {"a portal that wraps the value once", {false, std::nullopt, false}, true},
        {"KDE at no animation", {std::nullopt, 0.0, true}, true},
        {"KDE at its usual speed", {std::nullopt, 1.0, true}, false},
        {"either asking for none is enough", {true, 0.0, true}, true},
        {"a portal with neither setting", {std::nullopt, std::nullopt, true}, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FakePortal portal(bus.address, r.answer);
        ASSERT_TRUE(portal.ready());
        DesktopMotion motion(bus.address);
        EXPECT_EQ(motion.ReducedMotion(), std::nullopt) << "the first ask only asks";
        EXPECT_EQ(Asked(motion), r.wish);
    }
    // No portal on the bus, and no bus at all: nothing is said, and nothing waits.
    DesktopMotion nobody(bus.address);
    EXPECT_EQ(Asked(nobody), std::nullopt);
    DesktopMotion noBus(std::string{});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(noBus.ReducedMotion(), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Log::SetEcho(true);
}

} // namespace
} // namespace vx::platform
