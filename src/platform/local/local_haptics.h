#pragma once
// The desktop's haptics: there is no motor, so each pattern asked for is recorded (the service log keeps it
// for tests and the scripted driver), as a device's haptic trace would show it.

#include <string>

#include "platform/haptics.h"
#include "platform/service_log.h"

namespace vx::platform {

class LocalHaptics final : public Haptics {
public:
    void Play(HapticPattern pattern) override {
        ServiceLog::Record("haptics", std::string(HapticPatternName(pattern)));
    }
};

} // namespace vx::platform
