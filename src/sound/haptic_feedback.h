#pragma once
// Haptic feedback where the hand is: each moment plays one pattern while the run's vibration switch is on,
// and is recorded under its entry point's name ("expect haptic InGameUI.PauseButtonVibration" in a script).

namespace vx {

struct GameContext;

namespace haptics {

// A press that pauses or restarts a level.
void PauseButton(const GameContext& context);
// A rocket completed and launched.
void RocketLaunched(const GameContext& context);
// Light ticks under the finger: a planet lifted, a planet set down (landed, or put back).
void PlanetLifted(const GameContext& context);
void PlanetDropped(const GameContext& context);
// A firm "no": the planet cannot land there.
void MoveRefused(const GameContext& context);
// The beats of a won level, in their order: a rumble dying away as the last rocket lifts off (three beats),
// then the title landing.
inline constexpr int kWinBeats = 4;
void LevelWon(const GameContext& context, int beat);

} // namespace haptics
} // namespace vx
