// The local notification service: reminders kept in the store, fired by its clock, shown through the
// desktop's notification service on a real (private) session bus, or logged when there is none.

#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "platform/local/local_notifications.h"
#include "platform/log.h"
#include "platform/service_log.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "support/fake_bus_service.h"
#include "support/private_bus.h"

namespace vx::platform {
namespace {

using namespace std::chrono_literals;

// Id and name are the same text and the other fields keep their defaults. The importance is left
// alone too, so such a channel gives the normal urgency 1 that the desktop test expects.
NotificationChannel Channel(const std::string& id) {
    NotificationChannel c;
    c.id = c.name = id;
    return c;
}

// Holds one service on a SQLite file in a temporary directory, with a clock that moves only when a
// test changes now_. A test schedules, moves now_, then pumps; calling Open in between plays a
// restart, and what survives it has come from the file.
class Reminders : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = app::MakeTemporaryDataDir();
        Log::SetEcho(false);
        Log::Clear();
        // Both logs are global state, so they are cleared here, and counts in a test then run on
        // across its calls to Open.
        ServiceLog::SetRecording(true); // asked about below, without a session to turn it on
        ServiceLog::Clear();
        Open();
    }
    void TearDown() override {
        // The service was built on *store_, so it has to go before the store does.
        service_.reset();
        store_.reset();
        std::error_code ec;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not break the teardown.
        std::filesystem::remove_all(dir_, ec);
        Log::SetEcho(true);
    }
    // Opens (or reopens, as a restarted game does) the service on the same store file.
    void Open(std::optional<std::string> bus = std::string()) {
        // The old service and then the old store are closed before the file is opened again, so
        // the new pair sees only what was written to it. An empty bus address, the default, stands
        // for having no session bus.
        service_.reset();
        store_.reset();
        store_ = SqliteKeyValueStore::Open(dir_ / "vexilor.db");
        LocalNotifications::Options options;
        // Reads now_ at each call, so a test that moves now_ needs to tell the service nothing.
        options.clock = [this] { return now_; };
        options.busAddress = std::move(bus);
        service_ = std::make_unique<LocalNotifications>(*store_, std::move(options));
    }
    // The fire time is fixed from now_ at the moment of the call; moving now_ afterwards brings
    // the reminder nearer.
    Notification At(std::chrono::minutes ahead, const std::string& text) {
        return {"Vexilor", text, now_ + ahead};
    }

    std::filesystem::path dir_;
    // A fixed start, 54 * 365 = 19710 days after the clock's epoch, so no result depends on the
    // day the tests run.
    WallClock::time_point now_ = WallClock::time_point(std::chrono::hours(24 * 365 * 54));
    std::unique_ptr<SqliteKeyValueStore> store_;
    std::unique_ptr<LocalNotifications> service_;
};

TEST_F(Reminders, FireOnceWhenDueAndGoToTheLogWithoutASessionBus) {
    service_->RegisterChannel(Channel("Vexilor"));
    const int32_t a = service_->Schedule(At(5min, "come back"), "Vexilor");
    const int32_t b = service_->Schedule(At(480min, "prizes wait"), "Vexilor");
    // Ids are positive, because 0 is what Schedule returns when it refuses.
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);

    // One second short of the five minutes: nothing may fire yet.
    now_ += 4min + 59s;
    service_->Pump(0);
    EXPECT_EQ(service_->StateOf(a), NotificationState::Scheduled);

    // Now exactly at the fire time, which already counts as due. The second pump at the same time
    // must not deliver again, hence the count of 1 below.
    now_ += 1s;
    service_->Pump(1);
    service_->Pump(2);
    EXPECT_EQ(service_->StateOf(a), NotificationState::Delivered);
    EXPECT_EQ(service_->StateOf(b), NotificationState::Scheduled);
    EXPECT_EQ(ServiceLog::Count("notifications", "Delivered"), 1u);
    EXPECT_EQ(Log::Count("come back (not shown on the desktop: no session bus)"), 1u);

    // 8 h is 480 min, so the clock stands 485 min after the start and b, due at 480, is 5 min
    // late. A late reminder still fires.
    now_ += 8h;
    service_->Pump(3);
    EXPECT_EQ(service_->StateOf(b), NotificationState::Delivered);
    EXPECT_EQ(ServiceLog::Count("notifications", "Delivered"), 2u);
}

TEST_F(Reminders, PendingOnesSurviveARestartAndFireAfterIt) {
    service_->RegisterChannel(Channel("Vexilor"));
    const int32_t a = service_->Schedule(At(5min, "first"), "Vexilor");
    const int32_t b = service_->Schedule(At(480min, "second"), "Vexilor");

    Open();
    ASSERT_EQ(service_->Held().size(), 2u);
    EXPECT_EQ(service_->Held()[1].content.text, "second");
    // now_ has not moved since scheduling, so the same sum gives the expected time, and it must
    // come back from the file unrounded.
    EXPECT_EQ(service_->Held()[1].content.fireTime, now_ + 480min);
    EXPECT_EQ(service_->StateOf(a), NotificationState::Scheduled);
    // The channel came back with them, and ids are never given twice.
    const int32_t c = service_->Schedule(At(1min, "third"), "Vexilor");
    EXPECT_GT(c, std::max(a, b));

    // Six minutes pass the fire times of a (5 min) and c (1 min), while b still has 474 min to go.
    now_ += 6min; // the game was closed meanwhile
    Open();
    service_->Pump(0);
    EXPECT_EQ(service_->StateOf(a), NotificationState::Delivered);
    EXPECT_EQ(service_->StateOf(c), NotificationState::Delivered);
    EXPECT_EQ(service_->StateOf(b), NotificationState::Scheduled);

    // Shown stays shown across the next restart: nothing is shown twice.
    Open();
    service_->Pump(0);
    EXPECT_EQ(ServiceLog::Count("notifications", "Delivered"), 2u);
    EXPECT_EQ(service_->StateOf(a), NotificationState::Delivered);
}

TEST_F(Reminders, CancelReplaceAndTheStateOfAnId) {
    service_->RegisterChannel(Channel("Vexilor"));
    const int32_t shown = service_->Schedule(At(1min, "shown"), "Vexilor");
    const int32_t pending = service_->Schedule(At(10min, "old text"), "Vexilor");
    // Delivers the first reminder (due at 1 min) and leaves the second with 8 min to go, which
    // gives one id in each state for the calls below.
    now_ += 2min;
    service_->Pump(0);

    // Only a reminder still scheduled can be replaced; one already delivered and an id never given
    // are both refused.
    EXPECT_TRUE(service_->Replace(pending, At(30min, "new text"), "Vexilor"));
    EXPECT_FALSE(service_->Replace(shown, At(30min, "late"), "Vexilor"));
    EXPECT_FALSE(service_->Replace(9999, At(30min, "nobody"), "Vexilor"));
    Open();
    // The delivered reminder is still held beside the scheduled one, so the replaced one is at
    // index 1.
    ASSERT_EQ(service_->Held().size(), 2u);
    EXPECT_EQ(service_->Held()[1].content.text, "new text");
    EXPECT_EQ(service_->Held()[1].content.fireTime, now_ + 30min);

    // A channel that was never registered gets nothing scheduled, and is named in the log once.
    EXPECT_EQ(service_->Schedule(At(5min, "lost"), "channel_id"), 0);
    EXPECT_EQ(service_->Schedule(At(5min, "lost"), "channel_id"), 0);
    EXPECT_FALSE(service_->Replace(pending, At(30min, "elsewhere"), "channel_id"));
    // Two Schedule calls and one Replace were refused for this channel, yet there is one line.
    EXPECT_EQ(Log::Count("channel 'channel_id' is not registered"), 1u);

    struct Row {
        int32_t id;
        NotificationState state;
    };
    // The last row is the id after the newest one given: the refused Schedule calls above left no
    // reminder behind under it.
    for (Row r : {Row{shown, NotificationState::Delivered}, Row{pending, NotificationState::Scheduled},
                  Row{0, NotificationState::Unavailable}, Row{-3, NotificationState::Unavailable},
                  Row{pending + 1, NotificationState::Unavailable}})
        EXPECT_EQ(service_->StateOf(r.id), r.state) << r.id;

    // Cancelling works on a delivered reminder too. Its id then reads the same as one never given,
    // and the other reminder is untouched.
    service_->Cancel(shown);
    EXPECT_EQ(service_->StateOf(shown), NotificationState::Unavailable);
    EXPECT_EQ(service_->StateOf(pending), NotificationState::Scheduled);
    service_->Schedule(At(3min, "another"), "Vexilor");
    service_->CancelAll();
    EXPECT_TRUE(service_->Held().empty());
    EXPECT_EQ(service_->StateOf(pending), NotificationState::Unavailable);
    // An hour passes both cancelled fire times (30 min and 3 min). The store is reopened first, so
    // a cancel that had not reached the file would show as a second delivery.
    now_ += 1h;
    Open();
    service_->Pump(0);
    EXPECT_TRUE(service_->Held().empty());
    EXPECT_EQ(ServiceLog::Count("notifications", "Delivered"), 1u);
}

TEST_F(Reminders, GarbageInTheStoreIsDroppedWithOneLogLine) {
    const std::string key(LocalNotifications::kStoreKey);
    // Text that is no JSON, JSON of the wrong kind (an array and a bare string), and an object cut
    // off in the middle.
    const char* wholeGarbage[] = {"not json at all", "[1,2,3]", "{\"held\":", "\"text\""};
    for (const char* text : wholeGarbage) {
        store_->SetString(key, text);
        // Cleared in each round, so the count of 1 belongs to this text alone.
        Log::Clear();
        Open();
        EXPECT_TRUE(service_->Held().empty()) << text;
        EXPECT_EQ(Log::Count("notifications:"), 1u) << text;
    }
    // An integer under the key instead of text is refused in the same way.
    store_->SetInt(key, 12);
    Log::Clear();
    Open();
    EXPECT_EQ(Log::Count("notifications:"), 1u);

    // One good reminder among broken ones: the good one stays, an id whose record is broken reads as unknown.
    const std::string mixed = R"({"nextId": "seven",
        "channels": [{"id": "Vexilor", "name": "Vexilor"}, {"name": "no id"}, 5],
        "held": [
          {"id": 3, "channel": "Vexilor", "title": "Vexilor", "text": "good", "fireTime": 1700000000000, "state": "scheduled"},
          {"id": 4, "channel": "Vexilor", "title": "Vexilor", "fireTime": 1700000000000, "state": "scheduled"},
          {"id": 3, "channel": "Vexilor", "title": "Vexilor", "text": "twin", "fireTime": 1700000000000, "state": "scheduled"},
          {"id": 9, "channel": "Vexilor", "title": "Vexilor", "text": "when?", "fireTime": -5, "state": "scheduled"},
          {"id": 10, "channel": "Vexilor", "title": "Vexilor", "text": "odd", "fireTime": 1700000000000, "state": "lost"},
          {"id": 99999999999, "text": "huge id"}, {"text": "no id"}, "a string", null
        ]})";
    // Of the two records with id 3 the first stays and the twin is dropped. Id 4 has no text, 9 a
    // negative fire time and 10 a state that is not known; 99999999999 does not fit an int32_t,
    // whose largest value is 2147483647.
    store_->SetString(key, mixed);
    Log::Clear();
    Open();
    // Many broken records, still a single line for the whole load.
    EXPECT_EQ(Log::Count("notifications:"), 1u);
    ASSERT_EQ(service_->Held().size(), 1u);
    EXPECT_EQ(service_->Held()[0].content.text, "good");
    for (int32_t id : {4, 9, 10})
        EXPECT_EQ(service_->StateOf(id), NotificationState::Unknown) << id;
    const int32_t fresh = service_->Schedule(At(5min, "fresh"), "Vexilor");
    // The stored nextId is not a number, so the next id has to be worked out from the records, the
    // broken ones included. Starting after the good id 3 would hand out 4 again.
    EXPECT_GT(fresh, 10);

    // What is written back is well formed, and reads back without a complaint.
    const nlohmann::json doc = nlohmann::json::parse(store_->GetString(key), nullptr, false);
    // The parse was told not to throw, so bad text gives a discarded value, which is no object and
    // stops the test here.
    ASSERT_TRUE(doc.is_object());
    // The good reminder and the fresh one; the broken records are not written back.
    EXPECT_EQ(doc["held"].size(), 2u);
    Log::Clear();
    Open();
    EXPECT_EQ(Log::Count("notifications:"), 0u);
    EXPECT_EQ(service_->Held().size(), 2u);
}

// ---- a real session bus, private to the test (support/private_bus.h) ----

// A desktop notification service on the bus: records what it is asked, answers Notify with 42 unless told
// to stay silent.
class FakeDesktop {
public:
    // The handler uses this object from the serving thread, so _service has to be built after the
    // lock and the lists it fills. Members are built in the order of their declaration, whatever
    // the order written here.
    FakeDesktop(const std::string& address, bool silent)
        : _silent(silent),
          _service(address, "org.freedesktop.Notifications", [this](DBusMessage* m) { Handle(m); }) {}
    bool ready() const { return _service.ready(); }

    // An urgency of -1 means that no urgency hint of type byte arrived.
    struct Shown {
        std::string app, summary, body;
        int urgency = -1;
    };
    // Returns a copy made under the lock, since the serving thread may add to the list at any
    // moment.
    std::vector<Shown> shown() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _shown;
    }
    std::vector<uint32_t> closed() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _closed;
    }

private:
    // Calls other than these two are neither recorded nor answered here.
    void Handle(DBusMessage* m) {
        if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify"))
            Notify(m);
        else if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "CloseNotification"))
            Close(m);
    }
    // Walks the arguments in the fixed order of the desktop notification call: app name, replaced
    // id, icon, summary, body, actions, hints. Each must be stepped over even when unused, or all
    // later ones are read from the wrong place. The timeout after the hints is left unread.
    void Notify(DBusMessage* m) {
        Shown s;
        DBusMessageIter args;
        dbus_message_iter_init(m, &args);
        // Reads one string and steps on. An argument of another type gives an empty text but is
        // stepped over as well, which keeps the position right.
        auto text = [&args] {
            const char* v = "";
            if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING)
                dbus_message_iter_get_basic(&args, &v);
            dbus_message_iter_next(&args);
            // The text belongs to the message, so it is copied out.
            return std::string(v);
        };
        s.app = text();
        dbus_message_iter_next(&args); // replaces_id
        text();                        // icon
        s.summary = text();
        s.body = text();
        dbus_message_iter_next(&args); // actions
        DBusMessageIter hints, entry, value;
        // The hints are a dictionary from string to variant, so reading a value takes two more
        // levels: into the entry, then into the variant.
        dbus_message_iter_recurse(&args, &hints);
        while (dbus_message_iter_get_arg_type(&hints) == DBUS_TYPE_DICT_ENTRY) {
            dbus_message_iter_recurse(&hints, &entry);
            const char* key = "";
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            dbus_message_iter_recurse(&entry, &value);
            // The type is checked before the read, because the value is copied into a single byte.
            // The levels are 0 low, 1 normal and 2 critical.
            if (std::string(key) == "urgency" && dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BYTE) {
                unsigned char u = 0;
                dbus_message_iter_get_basic(&value, &u);
                s.urgency = u;
            }
            dbus_message_iter_next(&hints);
        }
        {
            // The lock covers only the list, not the sending of the reply below.
            std::lock_guard<std::mutex> lock(_mutex);
            _shown.push_back(s);
        }
        // The call is already recorded, so a test can see that it arrived while the caller is left
        // without an answer.
        if (_silent) return;
        DBusMessage* reply = dbus_message_new_method_return(m);
        dbus_uint32_t id = 42;
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(_service.connection(), reply, nullptr);
        dbus_connection_flush(_service.connection());
        // Gives up this function's own reference; the connection keeps its own to a message it has
        // queued.
        dbus_message_unref(reply);
    }
    void Close(DBusMessage* m) {
        dbus_uint32_t id = 0;
        // A message with other arguments is ignored, so the list holds only ids that were really
        // read.
        if (!dbus_message_get_args(m, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) return;
        std::lock_guard<std::mutex> lock(_mutex);
        _closed.push_back(id);
    }

    bool _silent;
    std::mutex _mutex;
    std::vector<Shown> _shown;
    std::vector<uint32_t> _closed;
    testing::FakeBusService _service; // last: it serves from a thread, and goes first
};

// Pumps at a fixed real time until `done` holds; the other side answers from its own thread.
template <class Done> bool PumpUntil(LocalNotifications& service, double realSeconds, Done done) {
    // Up to 5000 passes of at least a millisecond each, so about five seconds or more before
    // giving up. The service is told the same realSeconds each time, so a time limit counted from
    // that value cannot run out while waiting.
    for (int i = 0; i < 5000 && !done(); ++i) {
        service.Pump(realSeconds);
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST_F(Reminders, ADueReminderIsShownOnTheDesktopAndCancelledFromIt) {
    testing::PrivateBus bus(dir_);
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start (scripts/setup installs it)";
    FakeDesktop desktop(bus.address, false);
    ASSERT_TRUE(desktop.ready());
    Open(bus.address);

    NotificationChannel loud = Channel("Loud");
    // The only difference between the two channels; it is expected to turn up as urgency 2 instead
    // of 1.
    loud.importance = NotificationChannel::Importance::High;
    service_->RegisterChannel(Channel("Vexilor"));
    service_->RegisterChannel(loud);
    service_->Schedule(At(5min, "Launch more rockets"), "Vexilor");
    service_->Schedule(At(6min, "Loud one"), "Loud");
    now_ += 10min;
    // Waits for the service's own lines and not for the desktop's record, which is made before its
    // answer goes out. The closing below needs the id in that answer.
    ASSERT_TRUE(PumpUntil(*service_, 0, [] { return Log::Count("is on the desktop") == 2; }));
    auto shown = desktop.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].app, "Vexilor");
    EXPECT_EQ(shown[0].summary, "Vexilor");
    EXPECT_EQ(shown[0].body, "Launch more rockets");
    EXPECT_EQ(shown[0].urgency, 1);
    EXPECT_EQ(shown[1].urgency, 2);
    EXPECT_EQ(Log::Count("not shown on the desktop"), 0u);

    service_->CancelAll();
    ASSERT_TRUE(PumpUntil(*service_, 0, [&desktop] { return desktop.closed().size() == 2; }));
    // The fake desktop gives 42 to every notification, so both close requests carry it.
    EXPECT_EQ(desktop.closed(), (std::vector<uint32_t>{42, 42}));
}

TEST_F(Reminders, ADesktopThatIsMissingOrSilentLeavesTheReminderInTheLog) {
    testing::PrivateBus bus(dir_);
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start (scripts/setup installs it)";
    // The bus works but nobody owns the notification name yet, so the bus itself answers with the
    // ServiceUnknown error checked below.
    Open(bus.address);
    service_->RegisterChannel(Channel("Vexilor"));
    service_->Schedule(At(5min, "nobody listens"), "Vexilor");
    now_ += 5min;
    ASSERT_TRUE(PumpUntil(*service_, 0, [] { return Log::Contains("nobody listens (not shown"); }));
    EXPECT_TRUE(Log::Contains("ServiceUnknown"));

    // Joins the bus while the service is running, which must find it without being reopened.
    FakeDesktop silent(bus.address, true);
    ASSERT_TRUE(silent.ready());
    service_->Schedule(At(1min, "no answer"), "Vexilor");
    now_ += 1min;
    // The call goes out at real time 10, so the wait for an answer is counted from there.
    ASSERT_TRUE(PumpUntil(*service_, 10, [&silent] { return silent.shown().size() == 1; }));
    // A tenth of a second before the limit the service is still waiting; at exactly the limit,
    // below, it gives up and logs the reminder once.
    service_->Pump(10 + LocalNotifications::kDesktopAnswerSeconds - 0.1);
    EXPECT_FALSE(Log::Contains("no answer (not shown"));
    service_->Pump(10 + LocalNotifications::kDesktopAnswerSeconds);
    EXPECT_EQ(
        Log::Count("no answer (not shown on the desktop: the desktop's notification service did not answer)"),
        1u);

    // A well formed address with no socket behind it. The channel is not registered again, since
    // it comes back from the store.
    Open("unix:path=" + (dir_ / "no-such-socket").string());
    service_->Schedule(At(1min, "dead bus"), "Vexilor");
    now_ += 1min;
    // One pump is enough, as there is no answer to wait for.
    service_->Pump(0);
    EXPECT_EQ(Log::Count("dead bus (not shown on the desktop: cannot reach the session bus"), 1u);
}

} // namespace
} // namespace vx::platform
