// The menu's decorations and the safe-area panel: a falling star, a turning light, planets that spin, pulse
// and bob, swinging bone chains, and the panel that keeps clear of notches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decorations/main_menu_falling_star_animation.h"
#include "decorations/main_menu_light_animation.h"
#include "decorations/main_menu_planet_animation_controller.h"
#include "decorations/swing_bone.h"
#include "engine/ui.h"
#include "support/test_support.h"
#include "widgets/screen_safe_area_scaler.h"

namespace vx {
namespace {

using testing::kFrame;
using testing::StepFrames;

void RunTo(Scene& scene, double seconds) {
    while (scene.clock().time + 1e-9 < seconds)
        scene.Step(kFrame, kFrame);
}

void ExpectNear(Vec3 got, Vec3 want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// ---- the falling star ----

TEST(FallenStar, SweepsFromTheStartEveryDelayAndStartsOverWhenShownAgain) {
    Scene scene;
    GameObject* sky = scene.CreateObject("Sky");
    sky->transform().SetLocalPosition({1000, 1000, 0}); // the positions are local
    GameObject* star = scene.CreateObject("FallenStar", &sky->transform());
    star->transform().SetLocalPosition({7, 7, 0});
    star->SetActive(false);
    auto* a = star->AddComponent<MainMenuFallingStarAnimation>();
    a->startPos = {-300, 400, 0};
    a->targetPos = {300, -200, 0};
    a->animationSpeed = 1;
    a->delayTime = 2;
    // How far along the sweep the star is, checking that it stays on the line between the two points.
    auto along = [&] {
        Vec3 p = star->transform().localPosition();
        float f = (p.x - a->startPos.x) / (a->targetPos.x - a->startPos.x);
        EXPECT_NEAR(p.y, a->startPos.y + f * (a->targetPos.y - a->startPos.y), 1e-2);
        return f;
    };

    star->SetActive(true);
    ExpectNear(star->transform().localPosition(), a->startPos, 0, "at once on showing");
    RunTo(scene, 0.5);
    float mid = along();
    EXPECT_GT(mid, 0.65f); // the default easing starts fast
    EXPECT_LT(mid, 0.76f);
    RunTo(scene, 1.5);
    ExpectNear(star->transform().localPosition(), a->targetPos, 1e-3, "at the end of the sweep");
    RunTo(scene, 1.95);
    ExpectNear(star->transform().localPosition(), a->targetPos, 1e-3, "until the delay is over");
    RunTo(scene, 2.5);
    EXPECT_NEAR(along(), mid, 0.03) << "the second sweep";
    RunTo(scene, 4.5);
    EXPECT_NEAR(along(), mid, 0.03) << "the third sweep";

    RunTo(scene, 5.5);
    star->SetActive(false);
    RunTo(scene, 9);
    ExpectNear(star->transform().localPosition(), a->targetPos, 1e-3, "no jump back while hidden");
    star->SetActive(true);
    ExpectNear(star->transform().localPosition(), a->startPos, 0, "shown again");
    RunTo(scene, 9.5);
    EXPECT_NEAR(along(), mid, 0.03);
}

// ---- the light ----

TEST(MenuLight, TurnsAFifthOfADegreeAnticlockwiseEachFrameWhileShown) {
    Scene scene;
    GameObject* parent = scene.CreateObject("Background");
    parent->transform().SetLocalRotation(30);
    GameObject* light = scene.CreateObject("Light", &parent->transform());
    light->transform().SetLocalRotation(10);
    light->AddComponent<MainMenuLightAnimation>();

    StepFrames(scene, 100);
    EXPECT_NEAR(light->transform().localRotation(), 30, 1e-3);
    EXPECT_FLOAT_EQ(parent->transform().localRotation(), 30);
    // Per frame, not per second: longer frames turn it no further.
    for (int i = 0; i < 50; ++i)
        scene.Step(2 * kFrame, 2 * kFrame);
    EXPECT_NEAR(light->transform().localRotation(), 40, 1e-3);
    light->SetActive(false);
    StepFrames(scene, 10);
    EXPECT_NEAR(light->transform().localRotation(), 40, 1e-3);
}

// ---- the planets ----

struct Planet {
    Scene scene;
    GameObject* orbit = nullptr;
    GameObject* object = nullptr;
    MainMenuPlanetAnimationController* planet = nullptr;

    // A planet at local y 10 under a parent that doubles heights, so local and world steps differ.
    Planet() {
        orbit = scene.CreateObject("Orbit");
        orbit->transform().SetLocalPosition({0, 100, 0});
        orbit->transform().SetLocalScale({1, 2, 1});
        object = scene.CreateObject("Planet", &orbit->transform());
        object->transform().SetLocalPosition({3, 10, 0});
        object->transform().SetLocalRotation(5);
        planet = object->AddComponent<MainMenuPlanetAnimationController>();
    }
    Transform& t() { return object->transform(); }
};

TEST(MenuPlanet, TheBobbingBoundsAreFixedFromTheLocalHeightAtStart) {
    Planet p;
    p.planet->upSideAndDownSide = true;
    p.t().SetLocalPosition({3, 20, 0}); // moved after creation, before the first frame
    StepFrames(p.scene, 1);
    EXPECT_FLOAT_EQ(p.planet->upPosY, 60);
    EXPECT_FLOAT_EQ(p.planet->downPosY, -20);
    StepFrames(p.scene, 30);
    EXPECT_FLOAT_EQ(p.planet->upPosY, 60);
    EXPECT_FLOAT_EQ(p.planet->downPosY, -20);
}

TEST(MenuPlanet, SpinsOneDegreeAFrameEachWayAndBothWaysCancel) {
    struct Row {
        bool right, left;
        float perFrame;
    };
    for (Row r : {Row{true, false, -1}, Row{false, true, 1}, Row{true, true, 0}, Row{false, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "right " << r.right << " left " << r.left);
        Planet p;
        p.planet->rotateRight = r.right;
        p.planet->rotateLeft = r.left;
        StepFrames(p.scene, 40);
        EXPECT_NEAR(p.t().localRotation(), 5 + 40 * r.perFrame, 1e-3);
        EXPECT_FLOAT_EQ(p.orbit->transform().localRotation(), 0);
    }
}

TEST(MenuPlanet, PulsesBetweenJustPastTheScaleBounds) {
    Planet p;
    p.planet->scaleUpAndDown = true;
    p.planet->upAndDownScaleSpeed = 0.07f;
    std::vector<float> xs{p.t().localScale().x};
    for (int i = 0; i < 100; ++i) {
        StepFrames(p.scene, 1);
        Vec3 s = p.t().localScale();
        EXPECT_FLOAT_EQ(s.y, s.x);
        xs.push_back(s.x);
    }
    int turns = 0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        EXPECT_NEAR(std::fabs(xs[i] - xs[i - 1]), 0.07f, 1e-4) << i;
        if (i + 1 == xs.size()) break;
        bool grew = xs[i] > xs[i - 1], grows = xs[i + 1] > xs[i];
        if (grew == grows) continue;
        ++turns;
        // It turns only once it has passed a bound.
        if (grew)
            EXPECT_GT(xs[i], 1.2f) << i;
        else
            EXPECT_LT(xs[i], 0.8f) << i;
    }
    EXPECT_GE(turns, 6);
    EXPECT_LE(*std::max_element(xs.begin(), xs.end()), 1.2f + 0.07f + 1e-4f);
    EXPECT_GE(*std::min_element(xs.begin(), xs.end()), 0.8f - 0.07f - 1e-4f);
}

TEST(MenuPlanet, BobsByAWorldStepBetweenLocalBounds) {
    Planet p;
    p.planet->upSideAndDownSide = true;
    p.planet->upAndDownSpeed = 5; // world units: 2.5 local units under the doubling parent
    std::vector<float> local;
    float lastWorld = p.t().position().y;
    for (int i = 0; i < 120; ++i) {
        StepFrames(p.scene, 1);
        EXPECT_NEAR(std::fabs(p.t().position().y - lastWorld), 5, 1e-3) << i;
        EXPECT_FLOAT_EQ(p.t().position().x, 3);
        lastWorld = p.t().position().y;
        local.push_back(p.t().localPosition().y);
    }
    // Bounds 10 +- 40 in local units, each reached and passed by less than one step.
    float top = *std::max_element(local.begin(), local.end());
    float bottom = *std::min_element(local.begin(), local.end());
    EXPECT_GE(top, 50 - 1e-3);
    EXPECT_LT(top, 52.5f);
    EXPECT_LE(bottom, -30 + 1e-3);
    EXPECT_GT(bottom, -32.5f);
}

// ---- the safe area ----

class SafeArea : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_ = scene_.CreateObject("Canvas");
        canvas_->AddComponent<RectTransform>()->Stretch();
    }
    void SetScreen(int w, int h, Rect safeFromTop) { scene_.screen() = {w, h, 420, safeFromTop}; }
    // A stretched panel with a bar 50 below its top edge; the scaler comes last, as its creation applies it.
    GameObject* MakePanel(const std::string& name) {
        GameObject* panel = scene_.CreateObject(name, &canvas_->transform());
        panel->AddComponent<RectTransform>()->Stretch();
        GameObject* bar = scene_.CreateObject("TopBar", &panel->transform());
        bar->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -50}, {200, 100});
        return panel;
    }
    static RectTransform* Bar(GameObject* panel) {
        return panel->transform().Find("TopBar")->gameObject()->rect();
    }
    // The panel's anchors are fractions of the screen, and the bar keeps to the panel's top edge.
    void ExpectFitted(GameObject* panel, Vec2 min, Vec2 max) {
        RectTransform* r = panel->rect();
        EXPECT_NEAR(r->anchorMin.x, min.x, 1e-5);
        EXPECT_NEAR(r->anchorMin.y, min.y, 1e-5);
        EXPECT_NEAR(r->anchorMax.x, max.x, 1e-5);
        EXPECT_NEAR(r->anchorMax.y, max.y, 1e-5);
        Rect area = r->worldRect();
        EXPECT_NEAR(area.y + area.h, -Canvas::kReferenceHeight / 2 + max.y * Canvas::kReferenceHeight, 1e-2);
        EXPECT_NEAR(area.x, -Canvas::kReferenceWidth / 2 + min.x * Canvas::kReferenceWidth, 1e-2);
        Rect bar = Bar(panel)->worldRect();
        EXPECT_NEAR(bar.Center().y, area.y + area.h - 50, 1e-2);
        EXPECT_NEAR(bar.Center().x, area.Center().x, 1e-2);
        EXPECT_NEAR(Bar(panel)->anchoredPosition().y, -50, 1e-3);
    }

    Scene scene_;
    GameObject* canvas_ = nullptr;
};

TEST_F(SafeArea, AnchorsAreTheSafeAreaMeasuredFromTheBottomLeft) {
    struct Row {
        const char* what;
        int w, h;
        Rect safeFromTop;
        Vec2 min, max;
    };
    for (const Row& r : {
             Row{"the whole screen", 1080, 1920, {0, 0, 1080, 1920}, {0, 0}, {1, 1}},
             Row{"a bottom inset", 1000, 2000, {0, 0, 1000, 1900}, {0, 0.05f}, {1, 1}},
             Row{"a notch at the top", 1080, 1920, {0, 150, 1080, 1770}, {0, 0}, {1, 1770.0f / 1920}},
             Row{"insets all round",
                 1080,
                 1920,
                 {40, 100, 1000, 1720},
                 {40.0f / 1080, 100.0f / 1920},
                 {1040.0f / 1080, 1820.0f / 1920}},
         }) {
        SCOPED_TRACE(r.what);
        SetScreen(r.w, r.h, r.safeFromTop);
        GameObject* panel = MakePanel("SafeAreaPanel");
        panel->AddComponent<ScreenSafeAreaScaler>();
        ExpectFitted(panel, r.min, r.max);
        StepFrames(scene_, 1);
        ExpectFitted(panel, r.min, r.max);
    }
}

TEST_F(SafeArea, ShowingAgainFollowsAChangedScreen) {
    SetScreen(1080, 1920, {0, 0, 1080, 1920});
    GameObject* panel = MakePanel("SafeAreaPanel");
    panel->AddComponent<ScreenSafeAreaScaler>();
    StepFrames(scene_, 1);
    panel->SetActive(false);
    SetScreen(1080, 1920, {0, 150, 1080, 1670}); // a notch and a home bar
    panel->SetActive(true);
    ExpectFitted(panel, {0, 100.0f / 1920}, {1, 1770.0f / 1920});
    panel->SetActive(false);
    SetScreen(1000, 2000, {0, 0, 1000, 1900});
    panel->SetActive(true);
    ExpectFitted(panel, {0, 0.05f}, {1, 1});
}

TEST_F(SafeArea, TheExerciseMenuLiftsItsFirstFiveItemsOnceForABottomInset) {
    struct Row {
        const char* name;
        Rect safeFromTop;
        bool lifted;
    };
    const float kLift[] = {70, 90, 90, 90, 90, 0}; // the sixth item stays
    for (const Row& r : {Row{"ExerciseMenuUI", {0, 0, 1080, 1820}, true},
                         Row{"ExerciseMenuUI", {0, 150, 1080, 1770}, false}, // a top inset only
                         Row{"SettingsMenuUI", {0, 0, 1080, 1820}, false}}) {
        SCOPED_TRACE(::testing::Message() << r.name << " lifted " << r.lifted);
        SetScreen(1080, 1920, r.safeFromTop);
        GameObject* panel = MakePanel(r.name); // child 0 is the bar; the items go first
        GameObject* scroll = scene_.CreateObject("Scroll", &panel->transform());
        scroll->transform().SetAsFirstSibling();
        GameObject* viewport = scene_.CreateObject("Viewport", &scroll->transform());
        GameObject* content = scene_.CreateObject("Content", &viewport->transform());
        scene_.CreateObject("Other", &scroll->transform()); // only child 0 leads to the items
        for (GameObject* o : {scroll, viewport, content})
            o->AddComponent<RectTransform>()->Stretch();
        std::vector<GameObject*> items;
        std::vector<Vec3> before;
        for (int i = 0; i < 6; ++i) {
            GameObject* item = scene_.CreateObject("Item" + std::to_string(i), &content->transform());
            item->AddComponent<RectTransform>()->SetAnchoredPosition({10.0f * i, -150.0f * i});
            items.push_back(item);
            before.push_back(item->transform().localPosition());
        }
        auto expectLifted = [&](const char* when) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                Vec3 p = items[i]->transform().localPosition();
                EXPECT_NEAR(p.y - before[i].y, r.lifted ? kLift[i] : 0, 1e-3) << when << ", item " << i;
                EXPECT_NEAR(p.x, before[i].x, 1e-3) << when << ", item " << i;
            }
        };

        panel->AddComponent<ScreenSafeAreaScaler>();
        expectLifted("on creation");
        StepFrames(scene_, 1);
        panel->SetActive(false);
        panel->SetActive(true);
        expectLifted("shown again");
        panel->SetActive(false);
        SetScreen(1080, 1920, {0, 60, 1080, 1760});
        panel->SetActive(true);
        expectLifted("shown again on another screen");
        scene_.Destroy(panel);
        StepFrames(scene_, 1);
    }
}

// ---- the swinging bones ----

// A chain hanging from a hook: Root, then three bones one unit below each other. The hook is away from the
// world origin, where a bone's remembered position would read as unset.
struct Chain {
    Scene scene;
    GameObject* hook = nullptr;
    GameObject* root = nullptr;
    std::vector<GameObject*> bones;

    Chain() {
        hook = scene.CreateObject("Hook");
        hook->transform().SetLocalPosition({5, 5, 0});
        hook->SetActive(false);
        root = scene.CreateObject("Root", &hook->transform());
        GameObject* above = root;
        for (int i = 0; i < 3; ++i) {
            GameObject* b = scene.CreateObject("Bone" + std::to_string(i), &above->transform());
            b->transform().SetLocalPosition({0, -1, 0});
            bones.push_back(b);
            above = b;
        }
    }
    // The root's bone, set up before the chain is shown and built.
    SwingBone* Make(float drag = 50, float angelDrag = 50) {
        auto* bone = root->AddComponent<SwingBone>();
        bone->drag = drag;
        bone->angelDrag = angelDrag;
        hook->SetActive(true);
        return bone;
    }
    static SwingBone* BoneOf(GameObject* o) { return o->GetComponent<SwingBone>(); }
    // Moves the hook right by `step` in each of `frames` frames of the given frame and real durations.
    void Drag(int frames, float step, float dt = kFrame, double realDt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            hook->transform().SetLocalPosition(hook->transform().localPosition() + Vec3{step, 0, 0});
            scene.Step(dt, realDt);
        }
    }
    // How far right of each bone the next one hangs: 0 when the chain hangs straight down.
    std::vector<float> Lean() const {
        std::vector<float> lean;
        for (std::size_t i = 0; i + 1 < bones.size(); ++i)
            lean.push_back(bones[i + 1]->transform().position().x - bones[i]->transform().position().x);
        return lean;
    }
};

TEST(SwingBone, TheRootTakesInTheWholeSubtreeAtCreation) {
    Chain c;
    // A bone already on a child is taken as it is, not doubled.
    auto* own = c.bones[0]->AddComponent<SwingBone>();
    own->drag = 7;
    own->angelDrag = 8;
    GameObject* side = c.scene.CreateObject("Side", &c.root->transform());
    side->transform().SetLocalPosition({1, 0, 0});
    SwingBone* root = c.Make(20, 30);

    EXPECT_TRUE(root->IsRoot);
    ASSERT_EQ(root->m_Bones.size(), 2u);
    EXPECT_EQ(root->m_Bones[0].get(), own);
    EXPECT_FALSE(own->IsRoot);
    EXPECT_EQ(own->drag, 7);
    EXPECT_EQ(own->angelDrag, 8);
    EXPECT_EQ(c.bones[0]->components().size(), 1u);
    SwingBone* added = Chain::BoneOf(side);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(root->m_Bones[1].get(), added);
    EXPECT_FALSE(added->IsRoot);
    EXPECT_EQ(added->drag, 20);
    EXPECT_EQ(added->angelDrag, 30);
    for (std::size_t i = 1; i < c.bones.size(); ++i) {
        SwingBone* bone = Chain::BoneOf(c.bones[i]);
        ASSERT_NE(bone, nullptr) << i;
        EXPECT_FALSE(bone->IsRoot) << i;
        ASSERT_EQ(Chain::BoneOf(c.bones[i - 1])->m_Bones.size(), 1u) << i;
        EXPECT_EQ(Chain::BoneOf(c.bones[i - 1])->m_Bones[0].get(), bone) << i;
    }

    // The root hands its drags down the chain each frame, and measures its frames from the second on.
    StepFrames(c.scene, 1);
    EXPECT_EQ(Chain::BoneOf(c.bones[2])->drag, 20);
    EXPECT_EQ(Chain::BoneOf(c.bones[2])->angelDrag, 30);
    EXPECT_EQ(root->m_DeltaTime, 0);
    StepFrames(c.scene, 1);
    EXPECT_NEAR(root->m_DeltaTime, kFrame, 1e-5);
}

TEST(SwingBone, TheFirstFrameDoesNotLagAndTheChainHoldsItsPose) {
    Chain c;
    c.Make();
    c.hook->transform().SetLocalPosition({6, 5, 0}); // moved before any frame
    StepFrames(c.scene, 1);
    for (float lean : c.Lean())
        EXPECT_NEAR(lean, 0, 1e-5);
    // A bone pushed out of its pose is put back by the chain.
    c.bones[1]->transform().SetLocalRotation(30);
    c.bones[1]->transform().SetLocalPosition({0.5f, -1, 0});
    StepFrames(c.scene, 1);
    EXPECT_NEAR(c.bones[1]->transform().localRotation(), 0, 1e-3);
    ExpectNear(c.bones[1]->transform().localPosition(), {0, -1, 0}, 1e-5, "back in its pose");
}

TEST(SwingBone, AHiddenBoneStopsItsWholeSubtree) {
    Chain c;
    c.Make();
    StepFrames(c.scene, 2);
    SwingBone* first = Chain::BoneOf(c.bones[0]);
    first->SetEnabled(false);
    EXPECT_EQ(first->baseTransform, nullptr);
    for (GameObject* b : {c.bones[0], c.bones[2]})
        b->transform().SetLocalRotation(30);
    StepFrames(c.scene, 3);
    EXPECT_FLOAT_EQ(c.bones[0]->transform().localRotation(), 30);
    EXPECT_FLOAT_EQ(c.bones[2]->transform().localRotation(), 30) << "below the hidden bone";

    c.bones[0]->transform().SetLocalRotation(0);
    first->SetEnabled(true);
    StepFrames(c.scene, 1);
    EXPECT_NEAR(c.bones[2]->transform().localRotation(), 0, 1e-3) << "below the bone shown again";
}

TEST(SwingBone, TrailsBehindATurningHookAndSettlesWhenItStops) {
    // The lag works on rotations: a hook that turns leaves the chain behind; one that only slides with every
    // bone at its rest rotation does not (the kept rotation never differs from the bone's).
    Chain c;
    c.Make(20, 20);
    auto turn = [&c](int frames, float degrees, double realDt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            c.hook->transform().SetLocalRotation(c.hook->transform().localRotation() + degrees);
            c.scene.Step(kFrame, realDt);
        }
    };
    auto behind = [&c] {
        std::vector<float> lag;
        for (GameObject* b : c.bones)
            lag.push_back(b->transform().rotation() - c.hook->transform().rotation());
        return lag;
    };
    turn(5, 0);
    turn(20, 2);
    std::vector<float> turning = behind();
    for (float lag : turning)
        EXPECT_LT(lag, -0.05f) << "the chain trails the turn";
    turn(120, 0);
    std::vector<float> settled = behind();
    // Nearly straight again: rotations closer than the blend's threshold are left as they are.
    for (std::size_t i = 0; i < settled.size(); ++i)
        EXPECT_LT(std::fabs(settled[i]), std::fabs(turning[i]) / 10)
            << "and settles when it stops, bone " << i;

    Chain sliding;
    sliding.Make();
    sliding.Drag(5, 0);
    sliding.Drag(20, 0.05f);
    for (float lean : sliding.Lean())
        EXPECT_NEAR(lean, 0, 1e-4);
}

TEST(SwingBone, KeepsUpWhenRealFramesAreLong) {
    // From 1/50 s on, drag times the frame reaches 1: the chain catches up within each frame, whatever the
    // frame time says.
    for (double realDt : {1.0 / 30, 1.0 / 50}) {
        SCOPED_TRACE(realDt);
        Chain c;
        SwingBone* root = c.Make();
        c.Drag(5, 0, kFrame, realDt);
        for (int i = 0; i < 30; ++i) {
            c.Drag(1, 0.05f, kFrame, realDt);
            for (float lean : c.Lean())
                EXPECT_NEAR(lean, 0, 1e-4) << i;
        }
        EXPECT_NEAR(root->m_DeltaTime, realDt, 1e-4);
    }
}

TEST(Rotation, TurnsAboutZComposeAndBlend) {
    for (float d : {0.0f, 30.0f, -45.0f, 90.0f, 179.0f, -179.0f, 270.0f, -300.0f}) {
        EXPECT_NEAR(Rotation::AboutZ(d).ZDegrees(), d, 1e-3) << d;
    }
    struct Pair {
        float a, b;
    };
    for (Pair p : {Pair{30, 45}, Pair{-20, 50}, Pair{90, 90}, Pair{100, -250}}) {
        EXPECT_NEAR((Rotation::AboutZ(p.a) * Rotation::AboutZ(p.b)).ZDegrees(), p.a + p.b, 1e-3)
            << p.a << " then " << p.b;
    }
    // The Hamilton product's order: i j = k, j i = -k.
    Rotation i{1, 0, 0, 0}, j{0, 1, 0, 0};
    Rotation k = i * j, minusK = j * i;
    EXPECT_FLOAT_EQ(k.z, 1);
    EXPECT_FLOAT_EQ(minusK.z, -1);
    EXPECT_FLOAT_EQ(k.w, 0);

    struct Turn {
        Vec3 from, to;
        float degrees;
    };
    for (Turn t :
         {Turn{{1, 0, 0}, {0, 1, 0}, 90}, Turn{{0, -1, 0}, {1, 0, 0}, 90}, Turn{{0, -1, 0}, {-1, 0, 0}, -90},
          Turn{{1, 1, 0}, {-1, 1, 0}, 90}, Turn{{0, -2, 0}, {0, -5, 0}, 0}, Turn{{3, 0, 0}, {3, 3, 0}, 45},
          Turn{{0, 0, 0}, {1, 0, 0}, 0}}) {
        Rotation r = Rotation::FromTo(t.from, t.to);
        EXPECT_NEAR(r.ZDegrees(), t.degrees, 1e-3)
            << t.from.x << "," << t.from.y << " to " << t.to.x << "," << t.to.y;
        EXPECT_NEAR(r.Dot(r), 1, 1e-5);
    }

    Rotation a = Rotation::AboutZ(20), b = Rotation::AboutZ(80);
    EXPECT_NEAR(Interpolate(a, b, 0).ZDegrees(), 20, 1e-3);
    EXPECT_NEAR(Interpolate(a, b, 1).ZDegrees(), 80, 1e-3);
    EXPECT_NEAR(Interpolate(a, b, 0.5f).ZDegrees(), 50, 1e-3);
    // A rotation and its negative are the same turn; blending them must not divide by zero.
    Rotation q = Rotation::AboutZ(40), minusQ{-q.x, -q.y, -q.z, -q.w};
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        Rotation r = Interpolate(q, minusQ, t);
        for (float c : {r.x, r.y, r.z, r.w})
            EXPECT_TRUE(std::isfinite(c)) << t;
        EXPECT_NEAR(std::fabs(r.Dot(q)), 1, 1e-5) << t;
    }
}

TEST(Rotation, FromToOppositeDirectionsInThePlaneIsAHalfTurnAboutZ) {
    for (Vec3 from : {Vec3{1, 0, 0}, Vec3{0, -1, 0}, Vec3{2, 2, 0}}) {
        Rotation r = Rotation::FromTo(from, from * -1);
        EXPECT_NEAR(std::fabs(r.z), 1, 1e-5);
        EXPECT_NEAR(std::fabs(r.ZDegrees()), 180, 1e-3);
    }
}

} // namespace
} // namespace vx
