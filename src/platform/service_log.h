#pragma once
// Every call the game makes into a platform service (sounds, haptics, analytics events, advertisement
// requests) is recorded here while a driver or a test asks for it, so that they can ask what the game asked
// for. A player's run records nothing.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct ServiceCall {
    std::string service; // "sound", "haptic", "analytics", "ads", ...
    std::string name;    // what was asked: a sound type, a haptic entry point, an event name
    std::vector<std::string> args;
};

class ServiceLog {
public:
    // On for scripted runs and tests; off (the default) nothing is kept.
    static void SetRecording(bool on);
    static bool Recording();
    static void Record(std::string_view service, std::string_view name, std::vector<std::string> args = {});
    static std::size_t Count(std::string_view service, std::string_view name);
    static const std::deque<ServiceCall>& Calls();
    static void Clear();
    // How many calls were ever recorded (cleared or dropped ones too).
    static uint64_t Recorded();
    // The calls recorded since a reader last asked with the same counter (those still kept), oldest first;
    // moves the counter on.
    static std::vector<const ServiceCall*> Since(uint64_t& seen);
    // Oldest calls are dropped past this many, so a long soak run stays bounded.
    static constexpr std::size_t kMaxCalls = 20000;
};

} // namespace vx
