#pragma once
// What brings a player back and lets progress travel: on the first screen the deal of the day's button and
// the road of levels, the deal's won panel, and the settings page's progress transfer with its panels.

#include "scene/screens.h"

namespace vx::scene {

// On the first screen's safe area: the DailyButton in its top right corner, the road above the level label.
void BuildDailyButton(SceneContext& ctx, Transform* firstScreenArea);
void BuildRoadOfLevels(SceneContext& ctx, Transform* firstScreenArea);
// Over everything but the keyboard's ring.
void BuildDailyWonPanel(SceneContext& ctx);

// The settings page's row of "Move my progress" and "I have a code", at `y` below its top.
void BuildTransferRow(SceneContext& ctx, Transform* settingsPage, float y);
// The panels they open: the code to take away, the code to type, and the confirmation.
void BuildTransferPanels(SceneContext& ctx);
// The back key's way out of these panels, for the keyboard's control (built after it).
void AddReachBackWays(SceneContext& ctx);

} // namespace vx::scene
