#pragma once
// The platform services of one run, handed to the game by the program that hosts it. Game code reaches them
// here, never through a host's headers.

#include <vector>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/key_value_store.h"

namespace vx::platform {

// A service with work of its own on the main loop (due reminders, loading advertisements, network transfers),
// pumped once per frame after the scene's step.
class Pumped {
public:
    virtual ~Pumped() = default;
    virtual void Pump(double realSeconds) = 0;
};

struct Services {
    KeyValueStore* store = nullptr;
    Device* device = nullptr;
    Audio* audio = nullptr; // none in headless runs: sounds are only recorded
    std::vector<Pumped*> pumped;

    static Services& Current();
    // The store of this run; a run always has one.
    static KeyValueStore& Store();
};

} // namespace vx::platform
