#pragma once

namespace vx::platform {

// A service with work of its own on the main loop (due reminders, loading advertisements, network transfers,
// store writes that wait for a busy file), pumped once per frame after the scene's step.
class Pumped {
public:
    virtual ~Pumped() = default;
    virtual void Pump(double realSeconds) = 0;
};

} // namespace vx::platform
