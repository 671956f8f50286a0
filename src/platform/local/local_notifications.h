#pragma once
// The notification service of a desktop: reminders and channels kept in the game's store, so that they
// survive a restart, and shown through the desktop's notification service (org.freedesktop.Notifications on
// the session bus) once due. Without a session bus or a notification service a due reminder goes to the log.
// Nothing runs while the game is closed: a reminder that fell due meanwhile is shown at the next start.
// Not thread-safe: the main loop owns it and pumps it once per frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_value_store.h"
#include "platform/notifications.h"
#include "platform/services.h"

namespace vx::platform {

class DesktopNotifier;

class LocalNotifications final : public Notifications, public Pumped {
public:
    using Clock = std::function<WallClock::time_point()>;

    // The store key of the service's one JSON document: channels, reminders and the next id.
    static constexpr std::string_view kStoreKey = "LocalNotifications";
    // Reminders held at most; past it, the oldest shown ones are forgotten first.
    static constexpr std::size_t kMaxHeld = 64;
    // How long the desktop's service may take to answer before the reminder goes to the log instead.
    static constexpr double kDesktopAnswerSeconds = 5.0;

    struct Options {
        Clock clock; // empty: the system's wall clock
        // The D-Bus address of the desktop session: nothing finds the user's session bus, "" means there is
        // none.
        std::optional<std::string> busAddress;
        std::string appName = "Vexilor"; // how the desktop names the sender
    };

    explicit LocalNotifications(KeyValueStore& store);
    LocalNotifications(KeyValueStore& store, Options options);
    ~LocalNotifications() override;
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    // Tests step time with a clock of their own.
    void SetClock(Clock clock);

    WallClock::time_point Now() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void CancelAll() override;
    int32_t Schedule(const Notification& notification, const std::string& channelId) override;
    NotificationState StateOf(int32_t id) override;
    void Cancel(int32_t id) override;
    bool Replace(int32_t id, const Notification& notification, const std::string& channelId) override;
    std::vector<HeldNotification> Held() override;

    // Shows the reminders that fell due and collects the desktop's answers.
    void Pump(double realSeconds) override;

private:
    void Load();
    void Save();
    int32_t NextId();
    const NotificationChannel* FindChannel(const std::string& id) const;
    bool AcceptsChannel(const std::string& channelId);

    KeyValueStore& _store;
    Clock _clock;
    std::unique_ptr<DesktopNotifier> _desktop;
    std::vector<NotificationChannel> _channels;
    std::vector<HeldNotification> _held;
    std::set<int32_t> _unreadable;        // ids whose stored record could not be read
    std::set<std::string> _refusedLogged; // unregistered channels already named in the log
    int32_t _nextId = 1;
};

} // namespace vx::platform
