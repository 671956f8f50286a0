// The engine's semantics that the game relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "support/test_support.h"

namespace vx {
namespace {

using testing::StepFrames;

// Records its lifecycle steps into a shared journal.
class Probe : public ComponentOf<Probe> {
public:
    // The journal is borrowed, and null means nothing is recorded. The tests declare it before the
    // scene, so it is destroyed after the scene and any late note still has somewhere to go.
    explicit Probe(std::vector<std::string>* journal = nullptr) : _journal(journal) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Counted instead of noted, so journal.back() stays the last lifecycle step however many
    // frames have passed.
    void Update() override { ++updates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;

private:
    void Note(const char* step) {
        if (_journal) _journal->push_back(gameObject()->name() + "." + step);
    }
    std::vector<std::string>* _journal;
};

TEST(Lifecycle, LoadingDefersCreationStepsAndStartRunsBeforeTheFirstFrameStep) {
    std::vector<std::string> journal;
    Scene scene;
    scene.BeginLoading();
    GameObject* a = scene.CreateObject("A");
    a->AddComponent<Probe>(&journal);
    GameObject* hidden = scene.CreateObject("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Probe>(&journal);
    EXPECT_TRUE(journal.empty());
    scene.FinishLoading();
    // The hidden object adds nothing here, not even Awake, and A.Start is still to come: finishing
    // the load creates and enables, while Start waits for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    StepFrames(scene, 1);
    EXPECT_EQ(journal.back(), "A.Start");
    EXPECT_EQ(a->GetComponent<Probe>()->updates, 1);
    // An object shown later is created then.
    hidden->SetActive(true);
    // No frame is stepped after SetActive, so showing the object runs its creation steps on the
    // spot.
    EXPECT_EQ(journal.back(), "Hidden.OnEnable");
}

TEST(Lifecycle, DestructionHappensAtTheEndOfTheFrameAndRefsReadEmpty) {
    std::vector<std::string> journal;
    Scene scene;
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* child = scene.CreateObject("Child", &parent->transform());
    Probe* probe = child->AddComponent<Probe>(&journal);
    Ref<GameObject> parentRef(parent);
    Ref<Probe> probeRef(probe);
    StepFrames(scene, 1);

    // Destroyed from inside a frame step: the object lives until that frame ends.
    struct Destroyer : ComponentOf<Destroyer> {
        // Held as a handle, not a pointer, so that Update can ask whether the victim still lives
        // right after destroying it.
        Ref<GameObject> victim;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (GameObject* v = victim.get()) {
                scene().Destroy(v);
                sawAliveAfterDestroy = static_cast<bool>(victim);
                // Clearing the handle makes the next frames skip the branch, so the destruction is
                // asked for once.
                victim = nullptr;
            }
        }
    };
    auto* d = scene.CreateObject("Destroyer")->AddComponent<Destroyer>();
    d->victim = parent;
    StepFrames(scene, 1); // Destroyer starts
    EXPECT_TRUE(d->sawAliveAfterDestroy);
    // Only the parent was destroyed. The probe sits on the child, so its empty handle and its
    // OnDestroy entry show that the whole subtree goes with the parent.
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_EQ(journal.back(), "Child.OnDestroy");
    EXPECT_EQ(scene.CountNamed("Child"), 0u);

    // A slot reused by a new object does not revive the old handle.
    GameObject* fresh = scene.CreateObject("Fresh");
    // This must hold whether or not Fresh happened to land in the freed slot; the next test forces
    // the reuse.
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

// A handle names its scene, its object's slot and the slot's generation: a new object in the same slot, or
// an object of another scene with the same slot and generation, is never the one it refers to.
TEST(Lifecycle, AHandleReadsEmptyOnceItsSlotIsReusedOrItsSceneIsGone) {
    Scene scene;
    GameObject* old = scene.CreateObject("Old");
    const Ref<GameObject> stale(old);
    scene.Destroy(old);
    // Carries out the pending destruction without stepping a frame, so the slot is free before the
    // loop below starts creating objects.
    scene.FlushDestroyed();
    GameObject* fresh = nullptr;
    // Which free slot a new object gets is not assumed: up to eight are created until one lands on
    // the old index. The stale handle's id stays readable although its object is gone.
    for (int i = 0; i < 8 && (!fresh || fresh->id().index != stale.id().index); ++i)
        fresh = scene.CreateObject("Fresh");
    ASSERT_EQ(fresh->id().index, stale.id().index) << "the old slot is taken again";
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_EQ(Ref<GameObject>(fresh).get(), fresh);

    // Declared outside the inner block so that the handle outlives the scene it points into.
    Ref<GameObject> gone;
    {
        Scene first;
        gone = first.CreateObject("First");
        EXPECT_TRUE(gone);
    }
    Scene second;
    GameObject* twin = second.CreateObject("Twin");
    // A precondition for the checks below: if the two ids differed, an empty handle would say
    // nothing about telling scenes apart.
    ASSERT_EQ(twin->id(), gone.id()) << "the same slot and generation in another scene";
    EXPECT_FALSE(gone);
    EXPECT_EQ(gone.get(), nullptr);
}

struct Stepper : ComponentOf<Stepper> {
    std::vector<std::string> log;
    // Each entry marks a point reached, so the size of the log tells how many waits the routine
    // has passed.
    Routine Steps() {
        log.push_back("begin");
        co_await Wait(0.5);
        log.push_back("after 0.5s");
        co_await NextFrame();
        log.push_back("next frame");
    }
    Routine Forever() {
        for (;;) {
            ++ticks;
            // This wait hands control back each turn; without it the loop would never return to
            // the scene. The routine has no end of its own, so it stops only when something ends
            // it from outside.
            co_await NextFrame();
        }
    }
    int ticks = 0;
};

TEST(Routines, StartRunsToTheFirstWaitAndWaitsFollowTheFrameClock) {
    Scene scene;
    auto* s = scene.CreateObject("S")->AddComponent<Stepper>();
    s->StartRoutine(s->Steps());
    // No frame has been stepped yet: StartRoutine itself runs the body up to its first wait.
    EXPECT_EQ(s->log, std::vector<std::string>{"begin"});
    // 29 frames of 1/60 s make about 0.483 s, just short of the 0.5 s wait, so the log must not
    // have grown.
    StepFrames(scene, 29);
    EXPECT_EQ(s->log.size(), 1u);
    StepFrames(scene, 1); // 30 frames = 0.5 s
    EXPECT_EQ(s->log.back(), "after 0.5s");
    StepFrames(scene, 1);
    EXPECT_EQ(s->log.back(), "next frame");
    // A routine that runs off its end is dropped from the scene's list and not kept as finished.
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST(Routines, HidingOrDestroyingTheOwnerEndsThemAndHiddenOwnersCannotStartOne) {
    Scene scene;
    GameObject* root = scene.CreateObject("Root");
    auto* s = scene.CreateObject("S", &root->transform())->AddComponent<Stepper>();
    s->StartRoutine(s->Forever());
    StepFrames(scene, 3);
    int ticks = s->ticks;
    root->SetActive(false); // hiding a parent hides the child
    // Checked before any further frame: hiding ends the routines inside SetActive, not at the next
    // step.
    EXPECT_EQ(scene.routines().count(), 0u);
    StepFrames(scene, 3);
    EXPECT_EQ(s->ticks, ticks);
    // The refusal comes back as a false result. The component's own object was never hidden, only
    // its parent, so being hidden through the hierarchy is enough.
    EXPECT_FALSE(s->StartRoutine(s->Forever()));
    root->SetActive(true);
    // A new routine is started so that the destruction below has a running one to end.
    s->StartRoutine(s->Forever());
    scene.Destroy(root);
    StepFrames(scene, 1);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST(Lifecycle, AComponentDestroyedAloneLeavesAtTheFrameEndAndItsObjectStays) {
    std::vector<std::string> journal;
    struct Counter : ComponentOf<Counter> {
        // Points at a counter outside the component, so the count can still be read after the
        // component has been destroyed.
        int* steps = nullptr;
        void Update() override { ++*steps; }
    };
    Scene scene;
    GameObject* o = scene.CreateObject("O");
    int doomedSteps = 0, keptSteps = 0;
    Probe* probe = o->AddComponent<Probe>(&journal);
    Counter* doomed = o->AddComponent<Counter>();
    doomed->steps = &doomedSteps;
    GameObject* child = scene.CreateObject("Child", &o->transform());
    child->AddComponent<Counter>()->steps = &keptSteps;
    Ref<Counter> doomedRef(doomed);
    Ref<Probe> probeRef(probe);
    StepFrames(scene, 1);
    ASSERT_EQ(doomedSteps, 1);
    // Its routines end with it; the object's other routines go on.
    auto* stepper = o->AddComponent<Stepper>();
    stepper->StartRoutine(stepper->Forever());
    // The body is the stepper's but it is started through the doomed component, and the one that
    // starts a routine owns it. Destroying the doomed component therefore ends this routine and
    // leaves the stepper's own, taking the count from 2 to 1.
    doomed->StartRoutine(stepper->Forever());
    ASSERT_EQ(scene.routines().count(), 2u);

    scene.Destroy(doomed);
    EXPECT_TRUE(doomedRef) << "until the frame ends";
    StepFrames(scene, 2);
    // The count stays at 1 although two frames have run: a component marked for destruction is not
    // stepped even in the frame at whose end it leaves.
    EXPECT_EQ(doomedSteps, 1) << "no step after it was destroyed";
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(o->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(scene.routines().count(), 1u);
    // The object, its other components and its children go on.
    EXPECT_TRUE(Ref<GameObject>(o));
    EXPECT_EQ(probeRef.get(), probe);
    // One frame before the destruction and two after it, so the probe missed none. The kept
    // counter on the child adds up the same way.
    EXPECT_EQ(probe->updates, 3);
    EXPECT_EQ(keptSteps, 3);
    // The probe's last entry is still its Start, so removing its neighbour neither disabled nor
    // destroyed it.
    EXPECT_EQ(journal.back(), "O.Start");
    // A copy of the object has no trace of it; destroying the object later destroys the rest once.
    GameObject* copy = scene.Instantiate(o, Vec3{0, 0, 0});
    EXPECT_EQ(copy->GetComponent<Counter>(), nullptr);
    EXPECT_NE(copy->GetComponent<Probe>(), nullptr);
    scene.Destroy(o);
    scene.FlushDestroyed();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "O.OnDestroy"), 1);
}

TEST(Routines, AwaitingAnAsynchronousRequestResumesWithItsValue) {
    struct Waiter : ComponentOf<Waiter> {
        // A member, so that the routine can wait on it while the test completes it from outside.
        // The -1 below stands for not resumed yet.
        Async<int> request;
        int got = -1;
        Routine Run() {
            int v = co_await request;
            got = v;
        }
    };
    Scene scene;
    auto* w = scene.CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Run());
    StepFrames(scene, 5);
    EXPECT_EQ(w->got, -1);
    w->request.Complete(42);
    StepFrames(scene, 1);
    EXPECT_EQ(w->got, 42);
}

TEST(Tweens, ReachTheTargetKillDoesNotCompleteAndDeadTargetsAreDropped) {
    Scene scene;
    GameObject* planet = scene.CreateObject("Ball");
    bool completed = false;
    scene.tweens().Move(planet, {1, 2, 1}, 0.2f).OnComplete([&] { completed = true; });
    StepFrames(scene, 1); // made this frame: no progress yet
    EXPECT_EQ(planet->transform().position(), Vec3(0, 0, 0));
    // 0.2 s is 12 frames of 1/60 s. With the first frame, which makes no progress, the move needs
    // 13 in all.
    StepFrames(scene, 12);
    EXPECT_TRUE(completed);
    EXPECT_EQ(planet->transform().position(), Vec3(1, 2, 1));

    completed = false;
    scene.tweens().MoveY(planet, 15, 1.5f).OnComplete([&] { completed = true; });
    StepFrames(scene, 10);
    float y = planet->transform().position().y;
    EXPECT_GT(y, 2);
    scene.tweens().Kill(planet);
    // The move lasts 1.5 s, or 90 frames. 120 more would have carried it past its end, so the
    // unchanged height and the unset flag come from Kill.
    StepFrames(scene, 120);
    EXPECT_FALSE(completed);
    EXPECT_EQ(planet->transform().position().y, y);

    scene.tweens().Scale(planet, {2, 2, 1}, 1);
    scene.Destroy(planet);
    StepFrames(scene, 2);
    // The scaling had most of its second still to run, so a count of zero means it was dropped
    // with its target, not finished.
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST(Templates, CloneKeepsChildrenComponentsAndInnerReferences) {
    struct Holder : ComponentOf<Holder> {
        Ref<GameObject> inner;
        // At this point the field still names the template's own Flame. The map turns that into
        // the matching child of the copy; without this step the copy would keep pointing into the
        // template.
        void RemapReferences(const CloneMap& map) override { inner = map.Map(inner.get()); }
    };
    Scene scene;
    GameObject* templ = scene.CreateObject("Template");
    templ->SetActive(false);
    GameObject* flame = scene.CreateObject("Flame", &templ->transform());
    flame->transform().SetLocalPosition({0, -1, 0});
    templ->AddComponent<Holder>()->inner = flame;
    templ->AddComponent<BoxCollider2D>()->size = {0.5f, 2};

    GameObject* copy = scene.Instantiate(templ, {3, 1, 1});
    copy->SetActive(true);
    ASSERT_EQ(copy->transform().childCount(), 1u);
    GameObject* copiedFlame = copy->transform().GetChild(0)->gameObject();
    EXPECT_NE(copiedFlame, flame);
    EXPECT_EQ(copy->GetComponent<Holder>()->inner.get(), copiedFlame);
    // The copy's position (3, 1, 1) plus the child's local offset (0, -1, 0): the child keeps its
    // offset and does not stay where the template's child is.
    EXPECT_EQ(copiedFlame->transform().position(), Vec3(3, 0, 1));
    EXPECT_EQ(scene.OverlapPoint({3, 0.5f})->gameObject(), copy);
    EXPECT_EQ(scene.OverlapPoint({0, 0.5f}), nullptr); // the template is hidden
}

TEST(Transforms, ReparentingKeepsTheWorldPosition) {
    Scene scene;
    GameObject* rocket = scene.CreateObject("Tube");
    rocket->transform().SetPosition({1, 1, 1});
    rocket->transform().SetLocalScale({0.8f, 0.8f, 1});
    GameObject* slot = scene.CreateObject("Slot", &rocket->transform());
    slot->transform().SetLocalPosition({0, 1, 0});
    // The slot's local height is scaled by its parent: 1 + 0.8 * 1 = 1.8.
    EXPECT_NEAR(slot->transform().position().y, 1.8f, 1e-5);
    GameObject* planet = scene.CreateObject("Ball");
    planet->transform().SetPosition({5, 5, 1});
    planet->transform().SetParent(&slot->transform());
    EXPECT_NEAR(planet->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(planet->transform().position().y, 5, 1e-5);
    rocket->transform().SetPosition({2, 1, 1});
    // Reparenting left the ball at world x 5 under a parent scaled by 0.8. Moving the tube by 1
    // moves it a full 1, since the parent's scale applies to local offsets and not to the parent's
    // own movement.
    EXPECT_NEAR(planet->transform().position().x, 6, 1e-5);
}

TEST(Ui, TheTopmostButtonUnderThePressGetsTheClick) {
    Scene scene;
    scene.screen() = {540, 960, 200, {0, 0, 540, 960}};
    GameObject* root = scene.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->Fit(540, 960);
    EXPECT_FLOAT_EQ(canvas->scale(), 0.5f);

    int below = 0, above = 0;
    auto makeButton = [&](const char* name, Vec2 pos, int* counter) {
        GameObject* b = scene.CreateObject(name, &root->transform());
        b->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, {300, 200});
        b->AddComponent<Image>();
        // The pointer is captured by value because the parameter is gone once makeButton returns.
        // The counters it points to live as long as the test.
        b->AddComponent<Button>()->AddListener([counter] { ++*counter; });
        return b;
    };
    makeButton("Below", {0, 0}, &below);
    // Below covers canvas x from -150 to 150 and Above from -50 to 250. Above is created later as
    // a sibling, which puts it on top where they overlap.
    GameObject* top = makeButton("Above", {100, 0}, &above);
    // Screen centre is canvas (0, 0); both buttons cover canvas x = 0..150 there.
    scene.input().Tap({270 + 30, 480});
    // The tap is 30 pixels right of the centre. At scale 0.5 that is canvas x = 60, inside both
    // buttons, yet only the upper one may count it.
    StepFrames(scene, 1);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    scene.input().Tap({270 - 60, 480}); // canvas x = -120: only the lower one
    StepFrames(scene, 1);
    EXPECT_EQ(below, 1);
    top->GetComponent<Button>()->interactable = false;
    scene.input().Tap({270 + 30, 480}); // the disabled button still covers the other
    StepFrames(scene, 1);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
}

TEST(Ui, AnchorsFollowTheScreenShape) {
    Scene scene;
    GameObject* root = scene.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    Canvas* canvas = root->AddComponent<Canvas>();
    GameObject* corner = scene.CreateObject("Corner", &root->transform());
    auto* r = corner->AddComponent<RectTransform>();
    canvas->Fit(1080, 1920);
    r->Place({1, 1}, {-100, -100}, {100, 100}); // 100 in from the top right corner
    // Half the canvas width less the inset: 1080 / 2 - 100 = 440.
    EXPECT_NEAR(r->worldRect().Center().x, 440, 1e-3);
    canvas->Fit(1536, 2048); // a tablet: wider canvas, same anchored position
    // The scale follows the height, 2048 / 1920 = 1.0667, so the canvas keeps its height of 1920
    // and widens to 1440. The corner's centre moves to x = 720 - 100 = 620, and its y stays at 960
    // - 100 = 860.
    EXPECT_NEAR(canvas->size().x, 1536 / (2048.0f / 1920), 1e-2);
    EXPECT_NEAR(r->worldRect().Center().x, canvas->size().x / 2 - 100, 1e-3);
    EXPECT_NEAR(r->worldRect().Center().y, 860, 1e-3);
}

TEST(Ui, TheHorizontalLayoutControlsWidthAndHeightOnlyWhereAsked) {
    struct Case {
        bool controlWidth, controlHeight;
        Vec2 child;   // each child's size afterwards
        float firstX; // the first child's centre
    } cases[] = {
        {false, false, {100, 50}, -55},
        {true, false, {295, 50}, -152.5f},
        {false, true, {100, 200}, -55},
        {true, true, {295, 200}, -152.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.controlWidth) + std::to_string(c.controlHeight));
        Scene scene;
        GameObject* row = scene.CreateObject("Row");
        row->AddComponent<RectTransform>()->sizeDelta = {600, 200};
        auto* layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 10;
        // Control and forced expansion are switched together: the expected 295 is wider than the
        // children's own 100, so they must both take over the width and fill the row.
        layout->childControlWidth = layout->childForceExpandWidth = c.controlWidth;
        layout->childControlHeight = c.controlHeight;
        std::vector<RectTransform*> kids;
        for (const char* name : {"A", "B"}) {
            kids.push_back(scene.CreateObject(name, &row->transform())->AddComponent<RectTransform>());
            kids.back()->sizeDelta = {100, 50};
        }
        layout->Rebuild();
        for (RectTransform* k : kids) {
            EXPECT_EQ(k->size(), c.child) << k->gameObject()->name();
            EXPECT_NEAR(k->transform().localPosition().y, 0, 1e-4);
        }
        EXPECT_NEAR(kids[0]->transform().localPosition().x, c.firstX, 1e-4);
    }
}

TEST(Camera, ScreenAndWorldConvertBothWays) {
    Scene scene;
    scene.screen() = {1080, 1920, 420, {0, 0, 1080, 1920}};
    auto* cam = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    cam->transform().SetPosition({0, -0.5f, -10});
    Vec2 w = cam->ScreenToWorld({540, 960});
    EXPECT_NEAR(w.x, 0, 1e-5);
    EXPECT_NEAR(w.y, -0.5f, 1e-5);
    Vec2 top = cam->ScreenToWorld({0, 0});
    // Pixel y 0 is the top of the screen while world y grows upwards: the camera's -0.5 plus a
    // half height of 5 gives 4.5.
    EXPECT_NEAR(top.y, 4.5f, 1e-5);
    Vec2 back = cam->WorldToScreen({1.3f, 2.2f});
    Vec2 again = cam->ScreenToWorld(back);
    EXPECT_NEAR(again.x, 1.3f, 1e-4);
    EXPECT_NEAR(again.y, 2.2f, 1e-4);
}

TEST(Particles, LiveTheirTimeFadeAndAreDrawnWithoutTouchingTheGamesRandomSource) {
    Scene scene;
    scene.screen() = {1080, 1920, 420, {0, 0, 1080, 1920}};
    auto* cam = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    scene.SetMainCamera(cam);
    auto* system = scene.CreateObject("Smoke")->AddComponent<ParticleSystem>();
    system->sprites = {{"rocket/smoke", nullptr}};
    system->capacity = 3;
    Particle p;
    p.position = {1, 0};
    p.velocity = {0, 2};
    p.gravity = {0, -2};
    p.life = 0.5f;
    p.startSize = 0.2f;
    p.endSize = 0.6f;
    p.fadeIn = 0.2f;
    p.fadeOut = 0.6f;
    Particle waiting = p;
    waiting.age = -1; // appears in a second
    system->Emit(p);
    system->Emit(waiting);
    system->Range(0, 1); // the system's own source: no run's random numbers are drawn for looks
    // 15 frames are 0.25 s, half of the first particle's life. It has risen about 2 * 0.25 - 0.25
    // * 0.25 = 0.44 and slowed to about 1.5. The waiting one is at age -0.75.
    StepFrames(scene, 15);

    ASSERT_EQ(system->count(), 2u);
    const Particle& moving = system->particles()[0];
    EXPECT_GT(moving.position.y, 0.2f); // rose, slowing under gravity
    EXPECT_LT(moving.velocity.y, 2);
    EXPECT_GT(ParticleSystem::SizeOf(moving).x, 0.4f);
    EXPECT_EQ(ParticleSystem::AlphaOf(system->particles()[1]), 0) << "not appeared yet";
    DrawList list;
    BuildDrawList(scene, list);
    ASSERT_EQ(list.items.size(), 1u) << "only the one that has appeared";
    EXPECT_EQ(list.items[0].center, cam->WorldToScreen(moving.position));
    // Particle sizes are in world units and the draw list is in pixels, so the camera's scale
    // links the two.
    EXPECT_NEAR(list.items[0].size.x, ParticleSystem::SizeOf(moving).x * cam->PixelsPerUnit(), 1e-3);
    EXPECT_LT(list.items[0].color.a, 1) << "fading out";

    StepFrames(scene, 20); // past its half second
    // 35 frames are about 0.58 s, past the first particle's 0.5 s life. The one left is still
    // waiting, at an age of about -0.42, and counts although it is not drawn.
    EXPECT_EQ(system->count(), 1u);
    // Past the capacity the oldest make way.
    for (int i = 0; i < 5; ++i)
        system->Emit(p);
    // One waiting particle and five new ones would make six, so three have been pushed out to keep
    // to the capacity.
    EXPECT_EQ(system->count(), 3u);
    StepFrames(scene, 60);
    EXPECT_EQ(system->count(), 0u);
}

TEST(Random, RangeIsHalfOpenAndSeedsReplay) {
    Random random;
    random.Seed(7);
    std::vector<int> first;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = random.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        // With 2000 draws from only three values, missing either end by chance is practically
        // impossible, so both flags must be set.
        sawLow |= v == 3;
        sawHigh |= v == 5;
        if (i < 20) first.push_back(v);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives back its lower bound instead of failing.
    EXPECT_EQ(random.Range(4, 4), 4);
    random.Seed(7);
    for (int v : first)
        EXPECT_EQ(random.Range(3, 6), v);
    // Another source draws its own numbers: seeding one leaves the other where it was.
    Random other;
    other.Seed(7);
    // The comma expression seeds the first source again and then draws from it. Equal seeds must
    // give equal first numbers, and the two arguments may be evaluated in either order because the
    // sources share no state.
    EXPECT_EQ(other.Range(0, 1000000), (random.Seed(7), random.Range(0, 1000000)));
}

} // namespace
} // namespace vx
