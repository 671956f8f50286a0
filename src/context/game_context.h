#pragma once
// Everything one run of the game shares, made by the session and handed to its scene with the services
// (Scene::SetContext): the platform's services and the build's settings, the run's random numbers, the
// player's progress, the settings' switches, the analytics events, the panel stack, and the run's
// controllers, which take their slots as the scene makes them. Nothing here is class-level: two runs in one
// process never see each other, and a handle of a run that is gone reads empty.

#include "context/analytics_events.h"
#include "context/panels.h"
#include "context/player_data.h"
#include "context/switches.h"
#include "engine/listeners.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "platform/build_settings.h"
#include "platform/services.h"

namespace vx {

class AdManager;
class AnimationController;
class BoardEffects;
class CloudManager;
class DailyController;
class GameController;
class Localizer;
class ReviewController;
class SettingsController;
class ShopController;
class SoundManager;

struct GameContext final : RunContext {
    GameContext(platform::Services& runServices, platform::BuildSettings buildSettings);

    platform::Services& services;
    const platform::BuildSettings settings;
    Random random;
    PlayerData progress;
    Switches switches;
    AnalyticsEvents analytics;
    // Told after every change of language: every localized label and the level's label.
    Listeners<> languageChanged;
    // The panels of the run and the ones that show.
    PanelStack panels;

    // The run's controllers: the first of each kind that the scene makes takes its slot.
    Ref<GameController> level; // the level in play, its board and its clock
    Ref<SoundManager> sounds;
    Ref<Localizer> words;
    Ref<AdManager> ads;
    Ref<SettingsController> settingsPage;
    Ref<ReviewController> review;
    Ref<ShopController> shop;
    Ref<CloudManager> cloud;
    Ref<AnimationController> animations;
    Ref<BoardEffects> effects;
    Ref<DailyController> daily;
};

// The context of the run a component's scene belongs to. Every scene of the game is handed one by its run
// (the session, a test's run); a game component on a scene without one is its maker's mistake.
GameContext& ContextOf(const Scene& scene);
GameContext& ContextOf(const Component& component);

// Calm motion, the player's choice or the system's wish: nothing shakes, swings, turns or bursts into
// particles, panels fade in instead of growing, and planets go the short way. A scene of no run (a
// decoration or a widget tried on its own) has no such wish.
bool ReducedMotion(const Scene& scene);
inline bool ReducedMotion(const Component& component) {
    return ReducedMotion(component.scene());
}

} // namespace vx
