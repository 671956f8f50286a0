#pragma once
// Haptic feedback: the two moments the game buzzes, each playing one pattern while the run's vibration switch
// is on. Each is recorded under the name the scripts expect ("expect haptic InGameUI.PauseButtonVibration").

namespace vx {

struct GameContext;

namespace haptics {

// A press that pauses or restarts a level.
void PauseButton(const GameContext& context);
// A rocket completed and launched.
void RocketLaunched(const GameContext& context);

} // namespace haptics
} // namespace vx
