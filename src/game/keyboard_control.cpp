#include "game/keyboard_control.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "context/game_context.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "game/game_controller.h"
#include "platform/overlay.h"
#include "platform/services.h"
#include "puzzle/level_table.h"
#include "widgets/level_slider.h"

namespace vx {
namespace {

constexpr int LargestBoard() {
    int rockets = 0;
    for (const puzzle::LevelRow& row : puzzle::kLevelTable)
        rockets = std::max(rockets, row.rockets);
    return rockets;
}
static_assert(LargestBoard() + 1 <= kPickKeys,
              "a key for every rocket of the largest board and its extra one");

bool Pressable(Scene& scene, const Button* button) {
    if (!button) return false;
    const std::vector<Button*> buttons = PressableButtons(scene);
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

} // namespace

std::vector<KeyboardControl::Target> KeyboardControl::Targets() const {
    std::vector<Target> targets;
    Scene& s = scene();
    if (Canvas* canvas = s.canvas())
        for (Button* b : PressableButtons(s))
            targets.push_back({b->gameObject()->id(), canvas->ScreenRect(*b->gameObject()->rect())});
    GameController* gc = ContextOf(*this).level.get();
    Camera* camera = s.mainCamera();
    if (!gc || !gc->board || !camera) return targets;
    for (Rocket* rocket : gc->board->PressableRockets()) {
        auto* collider = rocket->gameObject()->GetComponent<BoxCollider2D>();
        if (!collider) continue;
        const Rect w = collider->WorldBounds();
        const Vec2 a = camera->WorldToScreen({w.x, w.y + w.h}), b = camera->WorldToScreen({w.x + w.w, w.y});
        targets.push_back({rocket->gameObject()->id(), {a.x, a.y, b.x - a.x, b.y - a.y}});
    }
    return targets;
}

// The nearest target that way: distance along the arrow, with what lies off its line counting double. With
// nothing focused, the arrows start at the top left (down, right) or the bottom right (up, left).
void KeyboardControl::MoveFocus(Key direction, const std::vector<Target>& targets) {
    if (targets.empty()) return;
    const auto focused =
        std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.id == _focus; });
    if (focused == targets.end()) {
        const bool forward = direction == Key::Down || direction == Key::Right;
        auto reading = [](const Target& a, const Target& b) {
            return a.centre().y != b.centre().y ? a.centre().y < b.centre().y : a.centre().x < b.centre().x;
        };
        _focus = forward ? std::min_element(targets.begin(), targets.end(), reading)->id
                         : std::max_element(targets.begin(), targets.end(), reading)->id;
        return;
    }
    const Vec2 from = focused->centre();
    const Vec2 way = direction == Key::Left    ? Vec2{-1, 0}
                     : direction == Key::Right ? Vec2{1, 0}
                     : direction == Key::Up    ? Vec2{0, -1}
                                               : Vec2{0, 1};
    float best = std::numeric_limits<float>::max();
    for (const Target& t : targets) {
        const Vec2 d{t.centre().x - from.x, t.centre().y - from.y};
        const float along = d.x * way.x + d.y * way.y;
        if (t.id == _focus || along <= 1) continue;
        const float across = std::fabs(d.x * way.y - d.y * way.x);
        if (const float score = along + 2 * across; score < best) {
            best = score;
            _focus = t.id;
        }
    }
}

LevelSlider* KeyboardControl::FocusedSlider() const {
    GameObject* o = scene().Get(_focus);
    return o ? o->GetComponent<LevelSlider>() : nullptr;
}

void KeyboardControl::ShowRing(const Target* target) {
    Image* ring = focusRing.get();
    Canvas* canvas = scene().canvas();
    if (!ring || !canvas) return;
    GameObject* o = ring->gameObject();
    if (!target) {
        if (o->activeSelf()) o->SetActive(false);
        return;
    }
    // Canvas units, anchored at the screen's middle; sizes in steps of 8 so that few rasters are made.
    const float k = canvas->scale();
    const ScreenInfo& screen = scene().screen();
    const Vec2 c = target->centre();
    auto step = [](float v) { return std::ceil(v / 8) * 8; };
    const Vec2 size{step(target->screen.w / k + 28), step(target->screen.h / k + 28)};
    RectTransform* rect = o->rect();
    rect->SetAnchoredPosition({(c.x - static_cast<float>(screen.width) / 2) / k,
                               (static_cast<float>(screen.height) / 2 - c.y) / k});
    rect->sizeDelta = size;
    ring->sprite.key =
        "ring/" + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    if (!o->activeSelf()) o->SetActive(true);
}

void KeyboardControl::EarlyUpdate() {
    Input& in = scene().input();
    if (in.pointerDown) _focus = {}; // a finger or the mouse takes over from the keys
    if (in.pointerDown) _keysInUse = false;
    if (in.keyboard) _keysInUse = true;
    // What a service draws over the game takes the keys' presses away: only the back key reaches it.
    const platform::OverlayStack* overlays = ContextOf(*this).services.overlays;
    const bool covered = overlays && overlays->ModalUp();
    std::vector<Target> targets;
    if (in.keyCount > 0 || _focus.valid()) targets = Targets();
    // A focus whose control went (its panel closed) is let go: the next arrow starts afresh.
    if (std::none_of(targets.begin(), targets.end(), [&](const Target& t) { return t.id == _focus; }))
        _focus = {};
    bool pressed = false;
    for (std::size_t i = 0; i < in.keyCount && !covered; ++i) {
        const Key key = in.keys[i];
        Vec2 press{-1, -1};
        if (key >= Key::Pick1 && key <= Key::Pick14) {
            GameController* gc = ContextOf(*this).level.get();
            RocketBoard* board = gc ? gc->board.get() : nullptr;
            const std::vector<Rocket*> rockets = board ? board->PressableRockets() : std::vector<Rocket*>{};
            const auto pick = static_cast<std::size_t>(static_cast<int>(key) - static_cast<int>(Key::Pick1));
            if (pick < rockets.size())
                if (auto p = board->ScreenPointOf(*rockets[pick])) press = *p;
        } else if (key == Key::Confirm) {
            // A level slider is set by its arrows; a press at its middle would only halve it.
            for (const Target& t : targets)
                if (t.id == _focus && !FocusedSlider()) press = t.centre();
        } else if (key == Key::Undo) {
            if (Button* b = undo.get(); b && Pressable(scene(), b))
                if (Canvas* canvas = scene().canvas())
                    press = canvas->ScreenRect(*b->gameObject()->rect()).Center();
        } else if (LevelSlider* slider = FocusedSlider(); slider && (key == Key::Left || key == Key::Right)) {
            slider->Step(key == Key::Right ? 1 : -1);
        } else {
            MoveFocus(key, targets);
        }
        // One press a frame, as one finger: the keys after it wait for no one.
        if (press.x >= 0 && !in.pointerDown) {
            in.Tap(press);
            pressed = true;
            break;
        }
    }
    // The ring waits for the press to land (the screen under it may change) and shows again next frame.
    const auto focused =
        std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.id == _focus; });
    ShowRing(!covered && !pressed && focused != targets.end() ? &*focused : nullptr);
}

// Each label a tag on the nose of its rocket, over its top edge, where it hides nothing of the planets; the
// sizes come in steps of 8 canvas units, so that few rasters are made. A lifted planet hangs over its
// rocket's nose: that rocket's label waits until it comes down.
void KeyboardControl::ShowRocketKeys(bool show) {
    GameController* gc = ContextOf(*this).level.get();
    RocketBoard* board = gc ? gc->board.get() : nullptr;
    Canvas* canvas = scene().canvas();
    Camera* camera = scene().mainCamera();
    const std::vector<Rocket*> rockets =
        show && board && canvas && camera ? board->PressableRockets() : std::vector<Rocket*>{};
    for (std::size_t i = 0; i < rocketKeys.size(); ++i) {
        RectTransform* label = rocketKeys[i].get();
        if (!label) continue;
        GameObject* o = label->gameObject();
        Rocket* rocket = i < rockets.size() ? rockets[i] : nullptr;
        auto* body = rocket && rocket != board->LiftedFrom()
                         ? rocket->gameObject()->GetComponent<BoxCollider2D>()
                         : nullptr;
        if (!body) {
            if (o->activeSelf()) o->SetActive(false);
            continue;
        }
        const Rect w = body->WorldBounds();
        const Vec2 topLeft = camera->WorldToScreen({w.x, w.y + w.h});
        const Vec2 bottomRight = camera->WorldToScreen({w.x + w.w, w.y});
        const float k = canvas->scale();
        const float side =
            std::clamp(std::floor(0.8f * (bottomRight.x - topLeft.x) / k / 8) * 8, 32.0f, 80.0f);
        // Canvas units, anchored at the screen's middle.
        const ScreenInfo& screen = scene().screen();
        const Vec2 at{(topLeft.x + bottomRight.x) / 2, topLeft.y + side * 0.2f * k};
        label->SetAnchoredPosition({(at.x - static_cast<float>(screen.width) / 2) / k,
                                    (static_cast<float>(screen.height) / 2 - at.y) / k});
        if (label->sizeDelta.x != side) {
            label->sizeDelta = {side, side};
            const std::string size = std::to_string(static_cast<int>(side));
            if (auto* face = o->GetComponent<Image>())
                face->sprite.key = "button/circle_glass/" + size + "x" + size;
            if (Transform* child = label->transform().GetChild(0))
                if (auto* text = child->gameObject()->GetComponent<Text>()) {
                    child->gameObject()->rect()->sizeDelta = {side, side};
                    text->fontSize = std::round(side * 0.62f);
                }
        }
        if (!o->activeSelf()) o->SetActive(true);
    }
}

void KeyboardControl::LateUpdate() {
    TakeBackKey();
    // After the back key, which may have opened a panel over the rockets.
    const platform::OverlayStack* overlays = ContextOf(*this).services.overlays;
    ShowRocketKeys(_keysInUse && !(overlays && overlays->ModalUp()));
}

void KeyboardControl::TakeBackKey() {
    Input& in = scene().input();
    // A player who turned to another window comes back to a paused level, as if the pause button had
    // been pressed on the way out.
    if (in.lookedAway) {
        in.lookedAway = false;
        PauseALevelInPlay();
    }
    if (!in.backPressed) return; // a dialog or a page took it already
    PanelStack& panels = ContextOf(*this).panels;
    // The panels that show, from the top down; the first that does something with it takes it.
    if (panels.Back()) {
        in.backPressed = false;
        return;
    }
    // No panel took it: on a level in plain view it pauses.
    if (PauseALevelInPlay()) in.backPressed = false;
}

bool KeyboardControl::PauseALevelInPlay() {
    GameController* gc = ContextOf(*this).level.get();
    if (gc && gc->LevelInPlay() && !ContextOf(*this).panels.Top())
        if (Button* b = pause.get(); b && b->IsClickable()) {
            b->Click();
            return true;
        }
    return false;
}

} // namespace vx
