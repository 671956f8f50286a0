// The stored reminders, whatever the store holds under their key: read at start, used, written back, and
// what was written back reads the same at the next start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/local/local_notifications.h"
#include "platform/log.h"
#include "platform/testing/memory_key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vx::platform;
    vx::Log::SetEcho(false);
    vx::Log::Clear();
    MemoryKeyValueStore store;
    store.SetString(LocalNotifications::kStoreKey, std::string(reinterpret_cast<const char*>(data), size));
    LocalNotifications::Options options;
    options.busAddress = ""; // no desktop: reminders are logged
    const WallClock::time_point now{std::chrono::seconds(1'700'000'000)};
    options.clock = [now] { return now; };
    std::size_t held = 0;
    {
        LocalNotifications reminders(store, options);
        for (const HeldNotification& h : reminders.Held())
            (void)reminders.StateOf(h.id);
        Notification n;
        n.title = "Vexilor";
        n.text = "Come back";
        n.fireTime = now + std::chrono::hours(1);
        const int32_t id = reminders.Schedule(n, "Vexilor");
        if (id != 0 && reminders.StateOf(id) != NotificationState::Scheduled) __builtin_trap();
        reminders.Pump(1);
        held = reminders.Held().size();
    }
    vx::Log::Clear();
    LocalNotifications again(store, options);
    if (again.Held().size() != held) __builtin_trap();
    // What the first run left in the store (its own writing, or a record it could read) is never set aside.
    if (vx::Log::Contains("the stored record")) __builtin_trap();
    return 0;
}
