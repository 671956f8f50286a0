#pragma once
// The local notification service: reminders on named channels, shown by the system at a wall-clock time even
// when the game is not running. Ids are the service's; 0 is never an id.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::platform {

using WallClock = std::chrono::system_clock;

struct NotificationChannel {
    enum class Importance { Low, Default, High };
    enum class LockScreen { Public, Private, Secret };

    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool showBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    bool canBypassDnd = false;
    LockScreen lockScreenVisibility = LockScreen::Private;
};

struct Notification {
    std::string title;
    std::string text;
    WallClock::time_point fireTime;
};

enum class NotificationState {
    Scheduled,   // waiting for its fire time
    Delivered,   // shown, and not cancelled since
    Unavailable, // no such id: never given, cancelled, or refused
    Unknown,     // the service cannot tell yet
};

// One reminder the service holds, as tests and the scripted driver see it.
struct HeldNotification {
    int32_t id = 0;
    std::string channel;
    Notification content;
    NotificationState state = NotificationState::Scheduled;
};

class Notifications {
public:
    virtual ~Notifications() = default;

    // The service's own clock: fire times are points on it.
    virtual WallClock::time_point Now() = 0;
    // Registering an id again updates the channel.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Cancels every reminder of the game, pending and shown.
    virtual void CancelAll() = 0;
    // The new reminder's id, or 0 when the service refused it.
    virtual int32_t Schedule(const Notification& notification, const std::string& channelId) = 0;
    virtual NotificationState StateOf(int32_t id) = 0;
    virtual void Cancel(int32_t id) = 0;
    // Replaces the content of a reminder that is still pending; false when there is none of that id.
    virtual bool Replace(int32_t id, const Notification& notification, const std::string& channelId) = 0;
    // Every reminder the service holds, pending and shown, oldest first.
    virtual std::vector<HeldNotification> Held() = 0;
};

} // namespace vx::platform
