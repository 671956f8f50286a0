#include "screens/first_screen/menu_sky.h"

#include <cmath>
#include <numbers>

#include "context/game_context.h"
#include "context/player_data.h"
#include "decorations/main_menu_falling_star_animation.h"
#include "decorations/main_menu_light_animation.h"
#include "decorations/main_menu_planet_animation_controller.h"
#include "decorations/swing_bone.h"
#include "game/game_controller.h"
#include "languages/localizer.h"
#include "screens/ui_kit.h"

namespace vx {

using namespace kit;

namespace {

std::string PlanetSprite(int kind) {
    return "planet/0/" + std::to_string(kind);
}

void ShootingStar(Transform* parent, const std::string& name, Vec3 from, Vec3 to, float seconds, float every,
                  float width) {
    Image* star = MakeImage(parent, name, "deco/shooting_star", kCentre, {from.x, from.y}, {width, width / 4},
                            Color::Hex(0xfff4d6, 0.9f));
    // The sprite flies to its right: turn it along its path.
    const float degrees = std::atan2(to.y - from.y, to.x - from.x) * 180.0f / std::numbers::pi_v<float>;
    star->transform().SetLocalRotation(degrees);
    auto* sweep = star->gameObject()->AddComponent<MainMenuFallingStarAnimation>();
    sweep->startPos = from;
    sweep->targetPos = to;
    sweep->animationSpeed = seconds;
    sweep->delayTime = every;
}

} // namespace

void FirstScreenLevel::Awake() {
    ContextOf(*this).languageChanged.Add(this, [this] { Write(); });
}

void FirstScreenLevel::Write() {
    Text* label = gameObject()->GetComponent<Text>();
    if (!label) return;
    Localizer* ls = ContextOf(*this).words.get();
    std::string word = ls ? std::string(ls->Text(Word::Level)) : std::string("LEVEL");
    // The level PLAY starts: the level controller's, which moves on with every win, not the one read at
    // start-up.
    GameController* gc = ContextOf(*this).level.get();
    label->text = word + " " + std::to_string(gc ? gc->LevelToPlay() : ContextOf(*this).progress.level());
}

void BuildMenuSky(Transform* parent, Vec2 titlePos) {
    // Light behind the title, turning slowly.
    Image* light =
        MakeImage(parent, "MenuLight", "deco/light", kTop, titlePos, {980, 980}, Color::Hex(0xf3c151, 0.22f));
    light->gameObject()->AddComponent<MainMenuLightAnimation>();

    // A spinning planet with two moons on a trailing chain: the chain lags behind the spin. The three planets
    // keep above the road of levels.
    Image* planet = MakeImage(parent, "MenuPlanet", PlanetSprite(3), kCentre, {0, 230}, {250, 250});
    planet->gameObject()->AddComponent<MainMenuPlanetAnimationController>()->rotateLeft = true;
    Image* moon = MakeImage(&planet->transform(), "MenuMoon", PlanetSprite(12), kCentre, {175, 0}, {54, 54});
    MakeImage(&moon->transform(), "MenuMoonSmall", PlanetSprite(6), kCentre, {60, 0}, {34, 34});
    auto* chain = moon->gameObject()->AddComponent<SwingBone>();
    chain->drag = 6; // a loose chain, so the trail shows
    chain->angelDrag = 6;

    // Two more: one bobbing, one breathing.
    Image* bobbing = MakeImage(parent, "MenuPlanetLeft", PlanetSprite(0), kCentre, {-370, 230}, {140, 140});
    bobbing->gameObject()->AddComponent<MainMenuPlanetAnimationController>()->upSideAndDownSide = true;
    Image* breathing = MakeImage(parent, "MenuPlanetRight", PlanetSprite(9), kCentre, {370, 190}, {110, 110});
    auto* pulse = breathing->gameObject()->AddComponent<MainMenuPlanetAnimationController>();
    pulse->scaleUpAndDown = true;
    pulse->upAndDownScaleSpeed = 0.003f;
    pulse->rotateRight = true;

    ShootingStar(parent, "ShootingStar", {-900, 760, 0}, {900, 260, 0}, 1.1f, 5.5f, 300);
    ShootingStar(parent, "ShootingStarFar", {-700, 200, 0}, {1000, -120, 0}, 1.5f, 8.3f, 220);
}

} // namespace vx
