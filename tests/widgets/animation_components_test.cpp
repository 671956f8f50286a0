// The small motions of the result panels: the gift bar's climb, the button pulses, the late continue button
// and the "+N" time label. Each runs by itself once its object is shown, so the tests only show, hide and
// step the clock.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "context/game_context.h"
#include "context/player_data.h"
#include "engine/ui.h"
#include "game/animation_controller.h"
#include "platform/services.h"
#include "platform/testing/memory_key_value_store.h"
#include "support/test_support.h"
#include "widgets/animation_button_controller.h"
#include "widgets/continue_button_script.h"
#include "widgets/fill_image_script.h"
#include "widgets/play_button_animation.h"
#include "widgets/take_gift_button_script.h"

namespace vx {
namespace {

using testing::kFrame;

// Steps at 60 frames per second until the clock has reached `seconds`.
void RunTo(Scene& scene, double seconds) {
    while (scene.clock().time + 1e-9 < seconds)
        scene.Step(kFrame, kFrame);
}

// ---- the gift bar ----

class GiftBar : public ::testing::Test {
protected:
    void SetUp() override {
        services_.store = &store_;
        scene_.SetServices(&services_);
        scene_.SetContext(&context_); // the progress reaches the store by it
        panel_ = scene_.CreateObject("StageCompletedPanel");
        GameObject* bar = scene_.CreateObject("GiftBar", &panel_->transform());
        image_ = bar->AddComponent<Image>();
        image_->filled = true;
        text_ = scene_.CreateObject("GiftText", &panel_->transform())->AddComponent<Text>();
        bar_ = bar->AddComponent<FillImageScript>();
        bar_->image = image_;
        bar_->fillText = text_;
    }
    // 10 ms frames, so that each 20 ms step of the climb takes exactly two.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene_.Step(0.01f, 0.01);
    }
    // Fills to `value` and steps until well past the end; returns each label shown, in order, with the frame
    // it appeared in (0: inside the call).
    std::vector<std::pair<int, std::string>> Climb(float value) {
        std::vector<std::pair<int, std::string>> shown;
        text_->text = "old";
        bar_->FillImage(value);
        if (text_->text != "old") shown.emplace_back(0, text_->text);
        for (int frame = 1; frame <= 80; ++frame) {
            Frames(1);
            if (text_->text != (shown.empty() ? "old" : shown.back().second))
                shown.emplace_back(frame, text_->text);
        }
        return shown;
    }
    int32_t StoredGift() {
        EXPECT_EQ(context_.progress.giftValue(), store_.GetInt("GiftValue")) << "memory and store disagree";
        return store_.GetInt("GiftValue");
    }
    void Hide() { panel_->SetActive(false); }
    void Show() { panel_->SetActive(true); }

    platform::MemoryKeyValueStore store_;
    platform::Services services_;
    GameContext context_{services_, platform::BuildSettings()};
    Scene scene_;
    GameObject* panel_ = nullptr;
    Image* image_ = nullptr;
    Text* text_ = nullptr;
    FillImageScript* bar_ = nullptr;
};

TEST_F(GiftBar, ClimbsTheLastTwentyPointsOneEveryTwentyMilliseconds) {
    struct Row {
        float value;
        std::string first, last; // twenty steps from one to the other
        int32_t stored;
        bool full; // reaching 100 hides the label and empties the bar when the panel is hidden
    };
    for (const Row& r : {Row{20, "%1", "%20", 20, false}, Row{45.5f, "%26.5", "%45.5", 45, false},
                         Row{100, "%81", "%100", 100, true}, Row{90.5f, "%71.5", "%90.5", 90, false}}) {
        SCOPED_TRACE(r.value);
        Show();
        context_.progress.SetGiftValue(7);
        auto shown = Climb(r.value);
        ASSERT_EQ(shown.size(), 20u);
        EXPECT_EQ(shown.front().second, r.first);
        EXPECT_EQ(shown.back().second, r.last);
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].first, 2 * static_cast<int>(i)) << i;
        EXPECT_NEAR(image_->fillAmount, r.value / 100, 1e-5);
        EXPECT_EQ(StoredGift(), r.stored);
        EXPECT_EQ(text_->enabled(), !r.full);
        EXPECT_EQ(bar_->giftReset, r.full);

        Hide();
        EXPECT_EQ(StoredGift(), r.full ? 0 : r.stored);
        EXPECT_NEAR(image_->fillAmount, r.full ? 0 : r.value / 100, 1e-5);
        EXPECT_FALSE(bar_->giftReset);
        Show(); // a second showing resets nothing more
        Hide();
        EXPECT_EQ(StoredGift(), r.full ? 0 : r.stored);
    }
}

TEST_F(GiftBar, TheBarStartsTwentyPointsBelowAndTheGiftIsStoredOnlyAtTheEnd) {
    context_.progress.SetGiftValue(7);
    bar_->FillImage(60);
    EXPECT_EQ(text_->text, "%41");
    EXPECT_NEAR(image_->fillAmount, 0.41f, 1e-5);
    EXPECT_TRUE(text_->enabled());
    Frames(20);
    EXPECT_EQ(text_->text, "%51");
    EXPECT_EQ(StoredGift(), 7);
    Frames(20);
    EXPECT_EQ(text_->text, "%60");
    EXPECT_EQ(StoredGift(), 60);
}

TEST_F(GiftBar, AValuePastTheTopFillsAtOnceAndEmptiesOnHide) {
    text_->text = "old";
    bar_->FillImage(120);
    // v starts at 100: no step, the end runs inside the call.
    EXPECT_EQ(text_->text, "old");
    EXPECT_FLOAT_EQ(image_->fillAmount, 1);
    EXPECT_EQ(StoredGift(), 100);
    Frames(10);
    EXPECT_EQ(StoredGift(), 100);
    Hide();
    EXPECT_FLOAT_EQ(image_->fillAmount, 0);
    EXPECT_EQ(StoredGift(), 0);
}

TEST_F(GiftBar, AValuePastTheTopHidesTheLabel) {
    bar_->FillImage(120);
    EXPECT_FALSE(text_->enabled());
}

TEST_F(GiftBar, HidingMidClimbStopsItForGoodAndTheNextWinShowsTheLabelAgain) {
    context_.progress.SetGiftValue(7);
    bar_->FillImage(100);
    Frames(8);
    EXPECT_EQ(text_->text, "%85");
    Hide();
    Show();
    Frames(100);
    EXPECT_EQ(text_->text, "%85");
    EXPECT_EQ(StoredGift(), 7);
    EXPECT_FALSE(bar_->giftReset);

    // A full climb hides the label; the next one shows it from its first step.
    Climb(100);
    ASSERT_FALSE(text_->enabled());
    Hide();
    Show();
    auto shown = Climb(30);
    EXPECT_TRUE(text_->enabled());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().second, "%11");
    EXPECT_EQ(StoredGift(), 30);
}

// ---- the pulses ----

enum class Pulser { Highlight, PlayButton, TakeGiftButton };

struct PulseCase {
    const char* name;
    Pulser pulser;
    Vec3 up;
    double length;    // one tween; a whole pulse is four of these
    bool restsOnHide; // hiding kills the tweens and puts the scale back to (1, 1, 1)
};

const PulseCase kPulses[] = {
    {"AnimationButtonController", Pulser::Highlight, {1.1f, 1.1f, 1}, 0.3, true},
    {"PlayButtonAnimation", Pulser::PlayButton, {1.1f, 1.1f, 1}, 1.0, false},
    {"TakeGiftButtonScript", Pulser::TakeGiftButton, {1.3f, 1.3f, 1.3f}, 1.0, true},
};

class Pulse : public ::testing::TestWithParam<PulseCase> {
protected:
    // Builds the case hidden; the pulse starts with Show(). A highlight pulses its button, the others
    // themselves.
    void SetUp() override {
        shown_ = scene_.CreateObject(GetParam().name);
        shown_->SetActive(false);
        pulsed_ = shown_;
        switch (GetParam().pulser) {
        case Pulser::Highlight:
            pulsed_ = scene_.CreateObject("Button");
            shown_->AddComponent<AnimationButtonController>()->pulsedButton = pulsed_;
            break;
        case Pulser::PlayButton:
            shown_->AddComponent<PlayButtonAnimation>();
            break;
        case Pulser::TakeGiftButton:
            shown_->AddComponent<TakeGiftButtonScript>();
            break;
        }
    }
    void Show() { shown_->SetActive(true); }
    void Hide() { shown_->SetActive(false); }
    double T() const { return GetParam().length; }
    Vec3 up() const { return GetParam().up; }
    Vec3 scale() const { return pulsed_->transform().localScale(); }
    // How far the scale is from (1, 1, 1) towards the pulse's top, from its x.
    float Grown() const { return (scale().x - 1) / (up().x - 1); }
    void ExpectScale(Vec3 want, const char* when) const {
        Vec3 s = scale();
        EXPECT_NEAR(s.x, want.x, 1e-4) << when;
        EXPECT_NEAR(s.y, want.y, 1e-4) << when;
        EXPECT_NEAR(s.z, want.z, 1e-4) << when;
    }

    Scene scene_;
    GameObject* shown_ = nullptr;
    GameObject* pulsed_ = nullptr;
};

TEST_P(Pulse, GrowsHoldsShrinksAndHoldsOverFourTweenLengths) {
    Show();
    RunTo(scene_, 0.5 * T());
    // Half way through with the default easing, which starts fast.
    EXPECT_GT(Grown(), 0.65f);
    EXPECT_LT(Grown(), 0.76f);
    RunTo(scene_, 1.5 * T());
    ExpectScale(up(), "held after growing");
    RunTo(scene_, 2.5 * T());
    EXPECT_GT(Grown(), 0.2f);
    EXPECT_LT(Grown(), 0.35f);
    RunTo(scene_, 3.5 * T());
    ExpectScale({1, 1, 1}, "held after shrinking");
    RunTo(scene_, 4.5 * T());
    EXPECT_GT(Grown(), 0.65f) << "the second pulse";
    RunTo(scene_, 5.5 * T());
    ExpectScale(up(), "held in the second pulse");
}

TEST_P(Pulse, HidingMidGrowthEndsThePulse) {
    Show();
    RunTo(scene_, 0.5 * T());
    float grown = Grown();
    Hide();
    if (GetParam().restsOnHide) {
        ExpectScale({1, 1, 1}, "at once on hiding");
        EXPECT_FALSE(scene_.tweens().IsTweening(pulsed_));
        RunTo(scene_, 8 * T());
        ExpectScale({1, 1, 1}, "long after hiding");
    } else {
        EXPECT_FLOAT_EQ(Grown(), grown) << "nothing changes on hiding";
        RunTo(scene_, 1.5 * T());
        ExpectScale(up(), "the running tween finishes");
        RunTo(scene_, 8 * T());
        ExpectScale(up(), "no new pulse while hidden");
    }
    EXPECT_EQ(scene_.routines().count(), 0u);
}

TEST_P(Pulse, AFreshShowingStartsOneNewPulse) {
    Show();
    RunTo(scene_, 1.5 * T()); // holding at the top; this pulse would shrink from 2T
    Hide();
    RunTo(scene_, 1.6 * T());
    Show();
    RunTo(scene_, 3.1 * T());
    ExpectScale(up(), "held in the new pulse, not shrunk by the old one");
    RunTo(scene_, 4.1 * T());
    EXPECT_LT(Grown(), 0.4f) << "shrinking two lengths after the new showing";
}

INSTANTIATE_TEST_SUITE_P(Buttons, Pulse, ::testing::ValuesIn(kPulses),
                         [](const ::testing::TestParamInfo<PulseCase>& c) {
                             return std::string(c.param.name);
                         });

// Two highlights on one button (the extra-rocket hint and the dead-end glow): one pulse at a time. When the
// pulsing one hides, the other takes over from where the button stands and eases it back to 1 first; the
// last one to hide puts it back at once.
TEST(SharedPulse, OneHighlightPulsesAtATimeAndHandsOverWithoutASnap) {
    Scene scene;
    GameObject* button = scene.CreateObject("Button");
    GameObject* hint = scene.CreateObject("Hint");
    GameObject* glow = scene.CreateObject("Glow");
    for (GameObject* o : {hint, glow}) {
        o->SetActive(false);
        o->AddComponent<AnimationButtonController>()->pulsedButton = button;
    }
    const auto scale = [&] { return button->transform().localScale().x; };
    hint->SetActive(true);
    RunTo(scene, 0.15);
    glow->SetActive(true); // mid-growth: the hint's pulse goes on alone
    EXPECT_EQ(scene.routines().count(), 1u);
    RunTo(scene, 0.45);
    EXPECT_NEAR(scale(), 1.1f, 1e-4) << "held at the top";
    hint->SetActive(false);
    EXPECT_NEAR(scale(), 1.1f, 1e-4) << "no snap";
    EXPECT_EQ(scene.routines().count(), 1u);
    RunTo(scene, 0.6);
    EXPECT_LT(scale(), 1.1f);
    EXPECT_GT(scale(), 1.0f);
    RunTo(scene, 0.9);
    EXPECT_NEAR(scale(), 1.0f, 1e-4) << "eased back";
    RunTo(scene, 1.2);
    EXPECT_GT(scale(), 1.05f) << "and pulsing on";
    // A highlight that was not pulsing changes nothing when it hides.
    hint->SetActive(true);
    hint->SetActive(false);
    EXPECT_EQ(scene.routines().count(), 1u);
    glow->SetActive(false);
    EXPECT_EQ(scale(), 1.0f) << "the last one puts the button back at once";
    EXPECT_EQ(scene.routines().count(), 0u);
    EXPECT_FALSE(scene.tweens().IsTweening(button));
}

// ---- the late continue button ----

TEST(ContinueButton, ShowsTwoSecondsAfterThePanelAndStartsOverOnEachShowing) {
    Scene scene;
    GameObject* panel = scene.CreateObject("GiftPanel");
    panel->SetActive(false);
    GameObject* button = scene.CreateObject("ContinueButton", &panel->transform());
    panel->AddComponent<ContinueButtonScript>()->continueButton = button;

    panel->SetActive(true);
    EXPECT_FALSE(button->activeSelf());
    RunTo(scene, 1.95);
    EXPECT_FALSE(button->activeSelf());
    RunTo(scene, 2.05);
    EXPECT_TRUE(button->activeSelf());

    // Hidden during the wait: the button stays hidden, and the next showing waits its own 2 seconds.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_FALSE(button->activeSelf());
    RunTo(scene, 3.0);
    panel->SetActive(false);
    RunTo(scene, 6.0);
    EXPECT_FALSE(button->activeSelf());
    panel->SetActive(true);
    RunTo(scene, 7.95);
    EXPECT_FALSE(button->activeSelf());
    RunTo(scene, 8.05);
    EXPECT_TRUE(button->activeSelf());
}

// ---- the "+N" time label ----

class TimeLabel : public ::testing::Test {
protected:
    void SetUp() override {
        scene_.SetContext(&run_.context);
        label_ = scene_.CreateObject("TimeIncreaseText")->AddComponent<Text>();
        label_->gameObject()->SetActive(false);
        controller_ = scene_.CreateObject("AnimationController")->AddComponent<AnimationController>();
        controller_->timeIncreaseText = label_;
    }
    bool Shows(const std::string& text) const {
        return label_->gameObject()->activeSelf() && label_->text == text;
    }
    bool Gone() const { return !label_->gameObject()->activeSelf() && label_->text.empty(); }

    testing::StandaloneRun run_; // a run's context for the scene below
    Scene scene_;
    Text* label_ = nullptr;
    AnimationController* controller_ = nullptr;
};

TEST_F(TimeLabel, ShowsTheGainForOneSecondAfterTheLastCall) {
    controller_->PlayTimeAnimation(15);
    EXPECT_TRUE(Shows("+15"));
    RunTo(scene_, 0.95);
    EXPECT_TRUE(Shows("+15"));
    RunTo(scene_, 1.05);
    EXPECT_TRUE(Gone());

    // A second gain half way through replaces the first and gets its own full second.
    controller_->PlayTimeAnimation(5);
    RunTo(scene_, 1.55);
    controller_->PlayTimeAnimation(10);
    EXPECT_TRUE(Shows("+10"));
    RunTo(scene_, 2.1); // the first call's second is over
    EXPECT_TRUE(Shows("+10"));
    RunTo(scene_, 2.5);
    EXPECT_TRUE(Shows("+10"));
    RunTo(scene_, 2.6);
    EXPECT_TRUE(Gone());
}

} // namespace
} // namespace vx
