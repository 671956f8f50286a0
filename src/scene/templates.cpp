#include <string>

#include "art/items.h"
#include "art/svg/rocket.h"
#include "context/game_context.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sprite_renderer.h"
#include "game/board_effects.h"
#include "game/planet.h"
#include "game/rocket.h"
#include "scene/game_scene.h"
#include "scene/game_screen.h"
#include "screens/ui_kit.h"

namespace vx::scene {

using namespace kit;

namespace {

SpriteRenderer* AddSprite(GameObject* o, const std::string& key, Vec2 size, int order) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite.key = key;
    r->size = size;
    r->sortingOrder = order;
    return r;
}

// Cycles the launch flame's frames while it is shown.
class FlameFlicker : public ComponentOf<FlameFlicker> {
public:
    void Update() override {
        auto* r = gameObject()->GetComponent<SpriteRenderer>();
        if (!r) return;
        // Calm: one steady flame.
        const int frame = ReducedMotion(*this) ? 0 : static_cast<int>(scene().clock().time * 12) % 4;
        r->sprite.key = "rocket/flame/" + std::to_string(frame);
    }
};

GameObject* BuildRocketTemplate(SceneContext& ctx) {
    Scene& s = *ctx.scene;
    GameObject* rocket = s.CreateObject("TubeTemplate", ctx.templates);
    rocket->transform().SetLocalPosition({0, 0, 1});
    AddSprite(rocket, "rocket/body", {Board::kRocketWidth, Board::kRocketHeight}, 0);
    auto* collider = rocket->AddComponent<BoxCollider2D>();
    // A little wider than the body, and no wider than the closest rockets stand (0.79 at scale 0.8 is
    // 0.632, under the 13-rocket board's 0.633), so that neighbours never share a point.
    collider->size = {Board::kRocketWidth + 0.07f, Board::kRocketHeight};
    auto* script = rocket->AddComponent<Rocket>();
    for (int i = 0; i < 4; ++i) {
        GameObject* slot = s.CreateObject("Slot" + std::to_string(i), &rocket->transform());
        slot->transform().SetLocalPosition({0, Board::kSlotY[i], 0});
    }
    GameObject* head = s.CreateObject("rocketHead", &rocket->transform());
    head->transform().SetLocalPosition({0, Board::kRocketHeight / 2 + 0.2f, 0});
    AddSprite(head, "rocket/head", {0.72f, 0.55f}, 0);
    head->SetActive(false);
    GameObject* flame = s.CreateObject("fireLaunchEffect", &rocket->transform());
    flame->transform().SetLocalPosition({0, -Board::kRocketHeight / 2 - 0.4f, 0});
    AddSprite(flame, "rocket/flame/0", {0.5f, 0.9f}, -1);
    flame->AddComponent<FlameFlicker>();
    flame->SetActive(false);
    // Over the body, hidden: the red outline of a refusal.
    GameObject* rim = s.CreateObject("RefusedRim", &rocket->transform());
    const float margin = 2 * art::kRocketRimMargin;
    script->rim =
        AddSprite(rim, "fx/rim/0/100", {Board::kRocketWidth + margin, Board::kRocketHeight + margin}, 0);
    rim->SetActive(false);
    script->flame = flame;
    script->head = head;
    return rocket;
}

Planet* BuildPlanetTemplate(SceneContext& ctx, int skin, int kind) {
    GameObject* planet =
        ctx.scene->CreateObject(std::string(PlanetKindName(static_cast<PlanetKind>(kind))), ctx.templates);
    AddSprite(planet, "planet/" + std::to_string(skin) + "/" + std::to_string(kind),
              {Board::kPlanetSize, Board::kPlanetSize}, 1);
    auto* b = planet->AddComponent<Planet>();
    b->kind = static_cast<PlanetKind>(kind);
    return b;
}

} // namespace

void BuildTemplates(SceneContext& ctx) {
    RocketBoard* board = ctx.board;
    board->rocketTemplate = BuildRocketTemplate(ctx);
    for (int skin = 0; skin < art::kPlanetSkinCount; ++skin) {
        PlanetSet set;
        for (int kind = 0; kind < kPlanetKinds; ++kind)
            set.templates.push_back(BuildPlanetTemplate(ctx, skin, kind));
        board->planetSets.push_back(std::move(set));
    }

    // The coin that flies to the gold counter.
    GameObject* coin = MakeNode(ctx.canvas, "GoldCoin", {0.5f, 0.5f}, {0, 0}, {72, 72});
    coin->AddComponent<Image>()->sprite.key = "ui/coin";
    coin->GetComponent<Image>()->raycastTarget = false;
    coin->SetActive(false);
    ctx.animations->flyingCoin = coin;
}

namespace {

// A particle system on an object, each of its looks at a few opacities: the fade is in the art, so that
// every particle is drawn plain.
ParticleSystem* ParticlesOn(GameObject* o, int order, std::initializer_list<const char*> kinds, int looks,
                            int steps, float ladder) {
    auto* p = o->AddComponent<ParticleSystem>();
    p->sortingOrder = order;
    p->fadeSteps = steps;
    p->sizeLadder = ladder;
    for (const char* kind : kinds)
        for (int look = 0; look < looks; ++look)
            for (int step = 1; step <= steps; ++step)
                p->sprites.push_back({std::string("fx/") + kind + "/" + std::to_string(look) + "/" +
                                          std::to_string((100 * step + steps / 2) / steps),
                                      nullptr});
    return p;
}

} // namespace

void BuildBoardEffects(SceneContext& ctx) {
    Scene& s = *ctx.scene;
    GameObject* root = s.CreateObject("BoardEffects");
    auto* fx = root->AddComponent<BoardEffects>();
    ctx.effects = fx;
    auto system = [&](const char* name, int order, std::initializer_list<const char*> kinds, int looks,
                      int steps, float ladder) {
        return ParticlesOn(s.CreateObject(name, &root->transform()), order, kinds, looks, steps, ladder);
    };
    // Smoke behind the rockets, so that the board stays readable through it; sparks and confetti before.
    fx->smoke = system("LaunchSmoke", -2, {"smoke"}, 1, 6, 1.12f);
    fx->sparks = system("LaunchSparks", 2, {"spark"}, BoardEffects::kSparkLooks, 4, 1.2f);
    // A landing's puff, in front of the planets.
    fx->dust = system("LandingPuffs", 2, {"smoke"}, 1, 4, 1.15f);
    GameObject* glow = s.CreateObject("LiftGlow", &root->transform());
    fx->glow =
        AddSprite(glow, "rocket/glow", {Board::kRocketWidth + 0.62f, Board::kRocketHeight + 0.62f}, -1);
    glow->SetActive(false);
}

void BuildWinConfetti(SceneContext& ctx) {
    // Over the board and the stage-completed panel (it is made right after the panel), under every other.
    GameObject* o = MakeFill(ctx.canvas, "WinConfetti");
    ParticleSystem* confetti =
        ParticlesOn(o, 3, {"confetti", "confetti_round"}, BoardEffects::kConfettiColours, 2, 1.15f);
    confetti->capacity = 240;
    if (BoardEffects* fx = ctx.effects) fx->confetti = confetti;
}

} // namespace vx::scene
