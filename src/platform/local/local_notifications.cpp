/*
 * Reminders live in `_held`, which is saved to the key-value store after each change and read back
 * at construction. Pump compares their fire times with the wall clock, marks the due ones
 * delivered, saves, and passes them to the desktop notifier. The notifier sends a D-Bus call and
 * keeps it pending; a later Poll collects the answer, whose desktop id is needed to take the
 * reminder down again. Fire times are wall time, but the deadlines for answers run on the pump's
 * `realSeconds`. A web build takes its notifier from the included header instead.
 */
#include "platform/local/local_notifications.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/browser_notifier.h" // the page's own notifier, over the browser's notifications
#else
#include <dbus/dbus.h>

#include "platform/local/session_bus.h"
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/service_log.h"
#include "platform/wall_time.h"

namespace vx::platform {

namespace {

using nlohmann::json;

// Stored fire times are milliseconds since 1970; past this (the year 2096) they cannot be a reminder of ours,
// and the clock's nanoseconds would soon overflow.
constexpr int64_t kLatestFireMs = 4'000'000'000'000;

// These names are the stored form that ParseChannel reads back. A name changed here alone would
// make saved channels load with the default importance.
const char* ImportanceName(NotificationChannel::Importance i) {
    switch (i) {
    case NotificationChannel::Importance::Low:
        return "low";
    case NotificationChannel::Importance::Default:
        return "default";
    case NotificationChannel::Importance::High:
        return "high";
    }
    return "default";
}

// Stored and read back in the same way as the importance names, so both sides must change
// together.
const char* LockScreenName(NotificationChannel::LockScreen l) {
    switch (l) {
    case NotificationChannel::LockScreen::Public:
        return "public";
    case NotificationChannel::LockScreen::Private:
        return "private";
    case NotificationChannel::LockScreen::Secret:
        return "secret";
    }
    return "private";
}

// The desktop's urgency levels: 0 low, 1 normal, 2 critical.
uint8_t UrgencyOf(const NotificationChannel* channel) {
    // Pump passes null when the reminder's channel is not among the registered ones; such a
    // reminder is shown with normal urgency.
    if (!channel) return 1;
    switch (channel->importance) {
    case NotificationChannel::Importance::Low:
        return 0;
    case NotificationChannel::Importance::Default:
        return 1;
    case NotificationChannel::Importance::High:
        return 2;
    }
    return 1;
}

// On failure `out` is left as it was, which is how ParseChannel keeps the defaults it sets
// beforehand.
bool ReadString(const json& o, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool ReadBool(const json& o, const char* key, bool& out) {
    auto it = o.find(key);
    if (it == o.end()) return true; // an option left out keeps its default
    // A value of the wrong type fails, unlike one left out, and makes ParseChannel reject the
    // whole channel.
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool ReadId(const json& o, int32_t& out) {
    auto it = o.find("id");
    if (it == o.end() || !it->is_number_integer()) return false;
    const int64_t v = it->get<int64_t>();
    // Ids start at 1, as 0 is what Schedule returns for a refusal. The check is made in 64 bits,
    // before the value is narrowed.
    if (v < 1 || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

std::optional<NotificationChannel> ParseChannel(const json& o) {
    NotificationChannel c;
    // The id is the one text a channel cannot do without; the other texts may be absent or of the
    // wrong type.
    if (!o.is_object() || !ReadString(o, "id", c.id) || c.id.empty()) return std::nullopt;
    ReadString(o, "name", c.name);
    ReadString(o, "description", c.description);
    std::string importance = "default", lockScreen = "private";
    ReadString(o, "importance", importance);
    ReadString(o, "lockScreen", lockScreen);
    // A text that matches neither name leaves the value that the struct starts with.
    if (importance == "low")
        c.importance = NotificationChannel::Importance::Low;
    else if (importance == "high")
        c.importance = NotificationChannel::Importance::High;
    if (lockScreen == "public")
        c.lockScreenVisibility = NotificationChannel::LockScreen::Public;
    else if (lockScreen == "secret")
        c.lockScreenVisibility = NotificationChannel::LockScreen::Secret;
    if (!ReadBool(o, "badge", c.showBadge) || !ReadBool(o, "lights", c.enableLights) ||
        !ReadBool(o, "vibration", c.enableVibration) || !ReadBool(o, "bypassDnd", c.canBypassDnd))
        return std::nullopt;
    return c;
}

// Stricter than ParseChannel: a missing or mistyped field, or an unknown state, gives up the
// entry. The caller has checked the id already and passes it in, so that it can still record the
// id when this fails.
std::optional<HeldNotification> ParseHeld(const json& o, int32_t id) {
    HeldNotification h;
    h.id = id;
    std::string state;
    auto fire = o.find("fireTime");
    if (!ReadString(o, "channel", h.channel) || !ReadString(o, "title", h.content.title) ||
        !ReadString(o, "text", h.content.text) || !ReadString(o, "state", state) || fire == o.end() ||
        !fire->is_number_integer())
        return std::nullopt;
    const int64_t ms = fire->get<int64_t>();
    if (ms < 0 || ms > kLatestFireMs) return std::nullopt;
    h.content.fireTime = FromMillis(ms);
    if (state == "scheduled")
        h.state = NotificationState::Scheduled;
    else if (state == "delivered")
        h.state = NotificationState::Delivered;
    else
        return std::nullopt;
    return h;
}

#ifndef __EMSCRIPTEN__
// D-Bus refuses strings that are not UTF-8, and would end the process over one: mend them first.
std::string ValidUtf8(const std::string& text) {
    // A D-Bus string ends at its first zero byte, so the text is cut there before it is checked.
    std::string cut = text.substr(0, text.find('\0'));
    if (dbus_validate_utf8(cut.c_str(), nullptr)) return cut;
    std::string mended;
    for (unsigned char c : cut)
        mended.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return mended;
}
#endif

} // namespace

#ifndef __EMSCRIPTEN__
// ---- the desktop's notification service ----

// Talks to org.freedesktop.Notifications without ever waiting on it: a reminder is sent, and the answer is
// collected by a later Poll. A reminder the desktop cannot show goes to the log, one line each.
class DesktopNotifier {
public:
    DesktopNotifier(std::optional<std::string> address, std::string appName)
        : _address(std::move(address)), _appName(std::move(appName)) {}
    ~DesktopNotifier() { Disconnect(); }

    void Show(int32_t reminder, const std::string& title, const std::string& text, uint8_t urgency,
              double now);
    // Takes a reminder shown in this run off the desktop.
    void Close(int32_t reminder);
    void CloseAll();
    void Poll(double now);

private:
    // A reminder sent but not yet answered. It owns one reference to `call`; whoever releases that
    // reference outside Disconnect sets `call` to null, and Poll then removes the entry.
    struct Waiting {
        DBusPendingCall* call = nullptr;
        int32_t reminder = 0;
        std::string title, text;
        double deadline = 0;
        // Set when the reminder is cancelled before its desktop id is known; Finish then closes it
        // as soon as the id arrives.
        bool closeWhenShown = false;
    };

    bool Connect(std::string& why);
    void Disconnect();
    void LogInstead(const std::string& title, const std::string& text, const std::string& why);
    void SendClose(uint32_t desktopId);
    void Finish(Waiting& w);

    std::optional<std::string> _address;
    std::string _appName;
    DBusConnection* _connection = nullptr;
    // Stays true after a failed connect and after a lost bus, so the connection is tried once per
    // run and later reminders go to the log.
    bool _tried = false;
    std::string _why; // why there is no connection
    std::vector<Waiting> _waiting;
    // Filled by Finish when an answer arrives and not stored, so a reminder shown in an earlier
    // run cannot be taken down through it.
    std::map<int32_t, uint32_t> _shown; // reminder id -> the desktop's id
};

bool DesktopNotifier::Connect(std::string& why) {
    _connection = OpenSessionBus(_address, why);
    return _connection != nullptr;
}

void DesktopNotifier::Disconnect() {
    // The calls are cancelled and released before the connection that carries them is closed.
    // Nothing is logged for them here, which is why Poll writes its log lines before it calls
    // this.
    for (Waiting& w : _waiting) {
        dbus_pending_call_cancel(w.call);
        dbus_pending_call_unref(w.call);
    }
    _waiting.clear();
    _shown.clear();
    CloseSessionBus(_connection);
}

void DesktopNotifier::LogInstead(const std::string& title, const std::string& text, const std::string& why) {
    Log::Info("notifications: reminder \"" + title + "\": " + text + " (not shown on the desktop: " + why +
              ")");
}

void DesktopNotifier::Show(int32_t reminder, const std::string& title, const std::string& text,
                           uint8_t urgency, double now) {
    // The bus is opened with the first reminder, so a run that shows none does not connect.
    if (!_tried) {
        _tried = true;
        if (!Connect(_why)) _connection = nullptr;
    }
    if (!_connection) {
        LogInstead(title, text, _why);
        return;
    }
    DBusMessage* m =
        dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify");
    if (!m) {
        LogInstead(title, text, "out of memory");
        return;
    }
    // These copies must outlive the appends below, which read the text through the pointers taken
    // from them.
    const std::string app = ValidUtf8(_appName), summary = ValidUtf8(title), body = ValidUtf8(text);
    const char* appC = app.c_str();
    const char* iconC = "";
    const char* summaryC = summary.c_str();
    const char* bodyC = body.c_str();
    // Zero asks for a new notification rather than the replacement of one already shown.
    const dbus_uint32_t replaces = 0;
    const dbus_int32_t expire = -1; // the desktop's own default
    const char* urgencyKey = "urgency";
    DBusMessageIter args, actions, hints, entry, value;
    dbus_message_iter_init_append(m, &args);
    // The order of the arguments is fixed by the Notify method: application name, replaced id,
    // icon, summary, body, actions, hints, timeout. The chain stops at the first append that
    // fails, and `built` then keeps the message from being sent.
    bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appC) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &iconC) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summaryC) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyC);
    // No actions are offered, but the empty array must still be there, with its element type, or
    // the signature would not match.
    built = built && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
            dbus_message_iter_close_container(&args, &actions);
    // One hint, the urgency, as a dictionary entry whose value is a variant holding a byte. The
    // containers must be closed from the innermost outwards: variant, entry, array.
    built = built && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
            dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &urgencyKey) &&
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "y", &value) &&
            dbus_message_iter_append_basic(&value, DBUS_TYPE_BYTE, &urgency) &&
            dbus_message_iter_close_container(&entry, &value) &&
            dbus_message_iter_close_container(&hints, &entry) &&
            dbus_message_iter_close_container(&args, &hints);
    built = built && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
    DBusPendingCall* call = nullptr;
    const int timeoutMs = static_cast<int>(LocalNotifications::kDesktopAnswerSeconds * 1000);
    // libdbus can report success and still leave `call` null when the connection is already
    // closed, so both are tested.
    if (built && dbus_connection_send_with_reply(_connection, m, &call, timeoutMs) && call) {
        // A timeout of 0 pushes the message towards the socket without holding up the frame; what
        // does not fit goes out from a later Poll.
        dbus_connection_read_write(_connection, 0);
        _waiting.push_back(
            {call, reminder, title, text, now + LocalNotifications::kDesktopAnswerSeconds, false});
    } else {
        LogInstead(title, text, built ? "the session bus is gone" : "out of memory");
    }
    // Releases this function's own reference; a message that was queued is kept alive by the
    // connection.
    dbus_message_unref(m);
}

void DesktopNotifier::SendClose(uint32_t desktopId) {
    if (!_connection) return;
    DBusMessage* m =
        dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "CloseNotification");
    if (!m) return;
    // Nobody collects an answer to this call, so the desktop is told not to send one.
    dbus_message_set_no_reply(m, TRUE);
    if (dbus_message_append_args(m, DBUS_TYPE_UINT32, &desktopId, DBUS_TYPE_INVALID)) {
        dbus_connection_send(_connection, m, nullptr);
        dbus_connection_read_write(_connection, 0);
    }
    dbus_message_unref(m);
}

void DesktopNotifier::Close(int32_t reminder) {
    // A reminder still waiting for its answer has no desktop id to close yet, so the wish is noted
    // for Finish.
    for (Waiting& w : _waiting)
        if (w.reminder == reminder) w.closeWhenShown = true;
    if (auto it = _shown.find(reminder); it != _shown.end()) {
        SendClose(it->second);
        _shown.erase(it);
    }
}

void DesktopNotifier::CloseAll() {
    // The waiting entries stay in the list: their answers are still needed to learn which desktop
    // ids to close.
    for (Waiting& w : _waiting)
        w.closeWhenShown = true;
    for (const auto& [reminder, desktopId] : _shown)
        SendClose(desktopId);
    _shown.clear();
}

void DesktopNotifier::Finish(Waiting& w) {
    // Stealing hands over the ownership of the reply, so it is released at the end of this
    // function. The pending call is no longer needed after that.
    DBusMessage* reply = dbus_pending_call_steal_reply(w.call);
    dbus_pending_call_unref(w.call);
    w.call = nullptr;
    if (!reply) {
        LogInstead(w.title, w.text, "no answer from the desktop's notification service");
        return;
    }
    DBusError error;
    dbus_error_init(&error);
    dbus_uint32_t desktopId = 0;
    // Errors are tested before the arguments are read, since an error reply carries no id. A
    // timeout inside libdbus also arrives here, as an error reply.
    if (dbus_set_error_from_message(&error, reply)) {
        LogInstead(w.title, w.text,
                   std::string(error.name ? error.name : "error") + ": " +
                       (error.message ? error.message : ""));
        dbus_error_free(&error);
    } else if (!dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &desktopId, DBUS_TYPE_INVALID)) {
        // Shown, but with an answer we cannot use to take it back.
        Log::Warning("notifications: the desktop's answer to reminder " + std::to_string(w.reminder) +
                     " is malformed: " + (error.message ? error.message : ""));
        dbus_error_free(&error);
    } else if (w.closeWhenShown) {
        // It was cancelled while the answer was on its way. The id is used once and not kept in
        // `_shown`.
        SendClose(desktopId);
    } else {
        _shown[w.reminder] = desktopId;
        Log::Info("notifications: reminder " + std::to_string(w.reminder) + " is on the desktop");
    }
    dbus_message_unref(reply);
}

void DesktopNotifier::Poll(double now) {
    if (!_connection) return;
    // An idle frame does no work on the socket. The second test keeps polling while a close
    // request is still queued, even when no answer is awaited.
    if (_waiting.empty() && !dbus_connection_has_messages_to_send(_connection)) return;
    // Writes what is queued and reads what came, without waiting for the socket.
    dbus_connection_read_write(_connection, 0);
    // One dispatch handles one message. The limit of 64 bounds the work in a frame; a longer
    // backlog is left for a later poll.
    for (int i = 0; i < 64 && dbus_connection_dispatch(_connection) == DBUS_DISPATCH_DATA_REMAINS; ++i) {}
    for (Waiting& w : _waiting) {
        // Completion is tested before the deadline, so an answer read in this same poll still
        // counts when the time is just up.
        if (dbus_pending_call_get_completed(w.call)) {
            Finish(w);
        } else if (now >= w.deadline) {
            dbus_pending_call_cancel(w.call);
            dbus_pending_call_unref(w.call);
            w.call = nullptr;
            LogInstead(w.title, w.text, "the desktop's notification service did not answer");
        }
    }
    // Finished entries are removed after the loop, as erasing them inside it would disturb the
    // walk.
    std::erase_if(_waiting, [](const Waiting& w) { return w.call == nullptr; });
    // Tested after the answers were collected, so that reminders answered just before the bus went
    // away are not reported as lost.
    if (!dbus_connection_get_is_connected(_connection)) {
        for (const Waiting& w : _waiting)
            LogInstead(w.title, w.text, "the session bus went away");
        Disconnect();
        // Show gives this reason in the log line of each later reminder.
        _why = "the session bus went away";
        Log::Warning("notifications: the session bus went away; reminders go to the log from now on");
    }
}

#endif // the desktop's notification service

// ---- the service ----

LocalNotifications::LocalNotifications(KeyValueStore& store) : LocalNotifications(store, Options()) {}

LocalNotifications::LocalNotifications(KeyValueStore& store, Options options)
    : _store(store),
      _desktop(std::make_unique<DesktopNotifier>(std::move(options.busAddress), std::move(options.appName))) {
    SetClock(std::move(options.clock));
    Load();
}

// Defined here, where DesktopNotifier is a complete type, which deleting `_desktop` needs.
LocalNotifications::~LocalNotifications() = default;

void LocalNotifications::SetClock(Clock clock) {
    // An empty clock is replaced by the system's, so that Now can call `_clock` without a test.
    _clock = clock ? std::move(clock) : Clock([] { return WallClock::now(); });
}

WallClock::time_point LocalNotifications::Now() {
    return _clock();
}

void LocalNotifications::Load() {
    const json doc = LoadStoredObject(_store, kStoreKey, "notifications", "starting with no reminders");
    if (!doc.is_object()) return;
    std::size_t dropped = 0;
    int64_t highest = 0;
    if (auto it = doc.find("channels"); it != doc.end() && it->is_array()) {
        for (const json& c : *it) {
            std::optional<NotificationChannel> channel = ParseChannel(c);
            // Of two stored channels with the same id the first is kept and the second is counted
            // as dropped.
            if (!channel || FindChannel(channel->id)) {
                ++dropped;
                continue;
            }
            _channels.push_back(std::move(*channel));
        }
    } else if (it != doc.end()) {
        ++dropped;
    }
    if (auto it = doc.find("held"); it != doc.end() && it->is_array()) {
        for (const json& o : *it) {
            int32_t id = 0;
            if (!o.is_object() || !ReadId(o, id)) {
                ++dropped;
                continue;
            }
            // Counted before the rest of the entry is parsed, so that the id of an unreadable
            // entry also pushes `nextId` past it.
            highest = std::max<int64_t>(highest, id);
            // The first entry under an id decides. A repeat is dropped without touching what the
            // first one left, be it a reminder or a mark in `_unreadable`.
            const bool known =
                _unreadable.count(id) ||
                std::any_of(_held.begin(), _held.end(), [id](const auto& h) { return h.id == id; });
            std::optional<HeldNotification> held = known ? std::nullopt : ParseHeld(o, id);
            if (!held) {
                ++dropped;
                // Something was held under that id; what became of it is not known.
                if (!known) _unreadable.insert(id);
                continue;
            }
            _held.push_back(std::move(*held));
        }
    } else if (it != doc.end()) {
        ++dropped;
    }
    int64_t next = 0;
    if (auto it = doc.find("nextId"); it != doc.end() && it->is_number_integer()) next = it->get<int64_t>();
    // A stored `nextId` must lie above the ids seen: with 7 the highest and 5 stored, it becomes
    // 8. With no usable number and nothing held it becomes 1, and past INT32_MAX it starts at 1
    // again. The sums are made in 64 bits, so that adding 1 cannot overflow.
    if (next < 1 || next > INT32_MAX || next <= highest) next = highest + 1 > INT32_MAX ? 1 : highest + 1;
    _nextId = static_cast<int32_t>(next);
    // Nothing is written back here; the next Save leaves the dropped entries out of the record.
    if (dropped > 0)
        Log::Warning("notifications: " + std::to_string(dropped) +
                     " stored entries are unreadable and were dropped; the rest are kept");
}

// Writes the whole state as one record. The keys and state names must match those read by Load,
// ParseChannel and ParseHeld. `_unreadable` is not part of it, so after a Save the next run no
// longer knows those ids.
void LocalNotifications::Save() {
    json channels = json::array();
    for (const NotificationChannel& c : _channels)
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", ImportanceName(c.importance)},
                            {"badge", c.showBadge},
                            {"lights", c.enableLights},
                            {"vibration", c.enableVibration},
                            {"bypassDnd", c.canBypassDnd},
                            {"lockScreen", LockScreenName(c.lockScreenVisibility)}});
    json held = json::array();
    for (const HeldNotification& h : _held)
        held.push_back({{"id", h.id},
                        {"channel", h.channel},
                        {"title", h.content.title},
                        {"text", h.content.text},
                        {"fireTime", ToMillis(h.content.fireTime)},
                        {"state", h.state == NotificationState::Delivered ? "delivered" : "scheduled"}});
    json doc = {{"nextId", _nextId}, {"channels", channels}, {"held", held}};
    // Text that is not UTF-8 is stored mended rather than refused.
    _store.SetString(kStoreKey, doc.dump(-1, ' ', false, json::error_handler_t::replace));
}

int32_t LocalNotifications::NextId() {
    // Ids of unreadable entries count as taken, or a new reminder could be mistaken for the one
    // that was lost.
    auto used = [this](int32_t id) {
        return _unreadable.count(id) > 0 ||
               std::any_of(_held.begin(), _held.end(),
                           [id](const HeldNotification& h) { return h.id == id; });
    };
    int32_t id = _nextId;
    // With 8 next and 8 and 9 taken, this returns 10 and leaves 11 for the next call. Past
    // INT32_MAX the count goes on at 1, skipping 0. The caller saves the new `_nextId`.
    while (used(id))
        id = id == INT32_MAX ? 1 : id + 1;
    _nextId = id == INT32_MAX ? 1 : id + 1;
    return id;
}

// The pointer leads into `_channels` and may dangle once RegisterChannel adds a channel, so it is
// for immediate use.
const NotificationChannel* LocalNotifications::FindChannel(const std::string& id) const {
    for (const NotificationChannel& c : _channels)
        if (c.id == id) return &c;
    return nullptr;
}

bool LocalNotifications::AcceptsChannel(const std::string& channelId) {
    if (FindChannel(channelId)) return true;
    // A desktop, like a phone, shows nothing on a channel that was never registered.
    if (_refusedLogged.insert(channelId).second)
        Log::Info("notifications: channel '" + channelId + "' is not registered; its reminders are refused");
    return false;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    if (channel.id.empty()) {
        Log::Warning("notifications: a channel needs an id; not registered");
        return;
    }
    auto it =
        std::find_if(_channels.begin(), _channels.end(), [&](const auto& c) { return c.id == channel.id; });
    // An id registered again takes the new settings in place, which keeps the ids unique.
    // Reminders name their channel by id, so those already scheduled follow the new settings when
    // they are shown.
    if (it != _channels.end())
        *it = channel;
    else
        _channels.push_back(channel);
    _refusedLogged.erase(channel.id);
    Save();
}

void LocalNotifications::CancelAll() {
    _desktop->CloseAll();
    // `_nextId` is left alone, so an id held by a caller from before is not given to the next
    // reminder.
    _held.clear();
    _unreadable.clear();
    Save();
}

int32_t LocalNotifications::Schedule(const Notification& notification, const std::string& channelId) {
    if (!AcceptsChannel(channelId)) return 0;
    // Delivered reminders stay in `_held` so that StateOf can answer for them, and they count
    // towards the limit. When it is full the first delivered one in the list, the earliest
    // scheduled of them, gives way; pending reminders are not dropped for a new one.
    if (_held.size() >= kMaxHeld) {
        auto oldestShown = std::find_if(_held.begin(), _held.end(), [](const auto& h) {
            return h.state == NotificationState::Delivered;
        });
        if (oldestShown == _held.end()) {
            Log::Warning("notifications: " + std::to_string(kMaxHeld) +
                         " reminders are pending already; refused");
            return 0;
        }
        // Taken off the desktop as well, since its id is about to be forgotten; StateOf then
        // answers Unavailable for it.
        _desktop->Close(oldestShown->id);
        _held.erase(oldestShown);
    }
    HeldNotification h;
    h.id = NextId();
    h.channel = channelId;
    h.content = notification;
    h.state = NotificationState::Scheduled;
    _held.push_back(std::move(h));
    // Stores the new reminder together with the `_nextId` that NextId moved on, so the next run
    // does not hand out the same id.
    Save();
    return _held.back().id;
}

NotificationState LocalNotifications::StateOf(int32_t id) {
    for (const HeldNotification& h : _held)
        if (h.id == id) return h.state;
    // Unknown means that something was stored under this id but could not be read; Unavailable
    // means that nothing is held under it.
    return _unreadable.count(id) ? NotificationState::Unknown : NotificationState::Unavailable;
}

void LocalNotifications::Cancel(int32_t id) {
    _desktop->Close(id);
    const std::size_t before = _held.size() + _unreadable.size();
    std::erase_if(_held, [id](const HeldNotification& h) { return h.id == id; });
    _unreadable.erase(id);
    // The sizes tell whether the id was held at all; if not, the store is not written.
    if (_held.size() + _unreadable.size() != before) Save();
}

bool LocalNotifications::Replace(int32_t id, const Notification& notification, const std::string& channelId) {
    auto it =
        std::find_if(_held.begin(), _held.end(), [id](const HeldNotification& h) { return h.id == id; });
    // A reminder already delivered cannot be changed. The channel is tested last because
    // AcceptsChannel may write a log line, which would be out of place for an id that is not
    // pending.
    if (it == _held.end() || it->state != NotificationState::Scheduled || !AcceptsChannel(channelId))
        return false;
    // The id and the place in the list stay the same; the new fire time is looked at by the next
    // Pump.
    it->channel = channelId;
    it->content = notification;
    Save();
    return true;
}

std::vector<HeldNotification> LocalNotifications::Held() {
    return _held;
}

void LocalNotifications::Pump(double realSeconds) {
    // Read once, so that the reminders of one pass are compared with the same moment.
    const WallClock::time_point now = Now();
    std::vector<HeldNotification> due;
    for (HeldNotification& h : _held) {
        // A fire time that passed while the game was closed is due as well, and is delivered by
        // the first pump of the run.
        if (h.state != NotificationState::Scheduled || h.content.fireTime > now) continue;
        h.state = NotificationState::Delivered;
        due.push_back(h);
    }
    if (!due.empty()) {
        // Stored as shown before it is shown: a crash in between loses one reminder rather than repeating it.
        Save();
        // `_held` is in the order of scheduling. Of two due reminders scheduled as 10:05 and then
        // 10:00, the one for 10:00 is shown first; those with equal times keep the order in which
        // they were scheduled.
        std::stable_sort(due.begin(), due.end(), [](const HeldNotification& a, const HeldNotification& b) {
            return a.content.fireTime < b.content.fireTime;
        });
        for (const HeldNotification& h : due) {
            // Recorded whether or not the desktop can show it, as the answer comes later, if at
            // all.
            ServiceLog::Record("notifications", "Delivered", {h.channel, h.content.title, h.content.text});
            _desktop->Show(h.id, h.content.title, h.content.text, UrgencyOf(FindChannel(h.channel)),
                           realSeconds);
        }
    }
    // Runs on each pump, also when nothing is due, since answers to earlier reminders and their
    // deadlines are handled here.
    _desktop->Poll(realSeconds);
}

} // namespace vx::platform
