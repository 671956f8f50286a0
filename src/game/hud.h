#pragma once
// The game screen's controls in place and in motion: the boosters kept above the banner, the clock's alarm
// in the last seconds, gold counting up as the coins arrive, and panels easing in.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui.h"

namespace vx {

// Keeps a bar above the banner's strip and inside the safe area on any screen. The bar's parent spans the
// whole screen; the bar's bottom edge is placed.
class BannerClearance : public ComponentOf<BannerClearance> {
public:
    float gap = 12; // canvas units above the strip, or above the safe area where that is higher

    void Awake() override { Place(); }
    void OnEnable() override { Place(); }
    void Place();
    // Canvas units from the screen's bottom edge that the bar keeps clear of.
    float ClearHeight() const;
};

// Keeps the top bar off the screen's top edge where the safe area leaves no room there (a phone without a
// notch, a desktop window): the bar's node, which fills its parent, moves down until the bar's highest part
// stands `least` dp below the edge.
class TopEdgeClearance : public ComponentOf<TopEdgeClearance> {
public:
    float least = 24;      // dp
    float contentsTop = 0; // canvas units from the node's top down to the bar's highest part

    void Awake() override { Place(); }
    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }
    void Place();
    // Canvas units the bar stands lower than its layout says.
    float shift() const { return _shift; }

private:
    float _shift = -1;
};

// The clock in the last seconds, while the last-seconds tick sounds: red, beating once a second with it.
class ClockAlarm : public ComponentOf<ClockAlarm> {
public:
    Ref<Text> label;
    Color calm{};
    Color alarm{};
    int lastSeconds = 5;

    void Update() override;
    bool alarming() const { return _alarming; }

private:
    bool _alarming = false;
    float _scale = 1;
};

// A number label that counts up to a higher value instead of jumping, when the coins that bring it arrive
// (or, if none come, a moment later). A lower value, or the first one, shows at once.
class CountUpLabel : public ComponentOf<CountUpLabel> {
public:
    float seconds = 0.6f;  // how long counting up takes
    float patience = 2.6f; // how long a higher value waits for its coins
    void LateUpdate() override;
    // A coin reached the label: counting starts now.
    void CoinArrived();
    long long shown() const { return _shown; }
    // Waiting for coins or counting: the label shows a value on its way.
    bool moving() const { return _state != State::Still; }

private:
    void Show(long long value);
    enum class State { Still, Waiting, Counting };
    State _state = State::Still;
    bool _seen = false;
    long long _shown = 0, _from = 0, _target = 0;
    float _clock = 0;
    std::string _written;
};

// Grows an object from `from` to its own size each time it is shown.
class PopIn : public ComponentOf<PopIn> {
public:
    float from = 0.6f;
    float duration = 0.18f;
    Ease ease = Ease::OutQuad;

    void OnEnable() override;
};

// The clock's text: "0" + minutes + ":" + two-digit seconds (75 -> 01:15, 605 -> 010:05).
std::string FormatClock(int seconds);

// A panel's card that takes the height of the page it shows: the pause menu's four buttons want less
// than the settings page that shares the card.
class CardFitsPage : public ComponentOf<CardFitsPage> {
public:
    struct Page {
        Ref<GameObject> page;
        float height = 0;
        float y = 40; // the card's centre above the screen's middle
    };
    std::vector<Page> pages;

    void OnEnable() override { LateUpdate(); }
    void LateUpdate() override;
};

// A panel coming in each time it is shown: what is behind it dims first, then its card stands there opaque
// from its first frame, growing 0.85 -> 1.04 -> 1 while its contents appear one after another; a part of it
// may land instead (a title, from large). It all happens in the picture: a press lands on the panel at once,
// where it will stand. With less motion asked for, the panel fades in instead.
class PanelEaseIn : public ComponentOf<PanelEaseIn> {
public:
    Ref<GameObject> card;
    Ref<Image> shade;             // the backdrop that dims
    Ref<GameObject> landing;      // a part of the card that lands rather than appears
    std::function<void()> landed; // told as it lands
    static constexpr float kDimSeconds = 0.15f, kGrowSeconds = 0.25f, kStepSeconds = 0.04f,
                           kPopSeconds = 0.12f;
    // Parts past this many come with the last step: a long shelf does not keep the player waiting.
    static constexpr int kSteps = 5;
    static constexpr float kFrom = 0.85f, kOver = 1.04f;
    float fadeSeconds = 0.2f; // with less motion

    void OnEnable() override;
    void OnDisable() override;
    // A dialog that stops the game's time (the store's rating prompt) comes over it: it stands as it will.
    void Update() override;
    // The panel's picture as it stands once it has come in.
    void Settle();

private:
    void Picture(float seconds);
    // When the part at `index` starts to appear, from the moment the panel shows.
    static float PartStart(std::size_t index);
    std::vector<Ref<GameObject>> _parts; // the card's parts that show, in their order
    float _shadeAlpha = -1;              // the backdrop's own
    bool _landed = false;
};

} // namespace vx
