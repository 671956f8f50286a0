#pragma once
// The game screen's controls in place and in motion: the boosters kept above the banner, the clock's alarm
// in the last seconds, gold counting up as the coins arrive, and panels easing in.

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

// A panel easing in each time it is shown: the whole of it fades in while its card grows to full size.
class PanelEaseIn : public ComponentOf<PanelEaseIn> {
public:
    Ref<GameObject> card;
    float from = 0.9f;
    float seconds = 0.2f;

    void OnEnable() override;
};

} // namespace vx
