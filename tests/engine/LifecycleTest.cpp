// The component lifecycle and the frame's phase order, including objects
// created, activated, deactivated and destroyed from inside callbacks.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Checks which callbacks a World makes, and in which order, by writing them down. Each Recorder
// appends a line to this shared list and then runs the test's hook, if one is set, so a test can
// create, switch or destroy things in the middle of a phase. SetUp empties the list before each
// test, and take() hands over what has gathered and leaves it empty, so a check sees only what
// happened since the last take. Most of the work is driven by Frame, but activation calls its
// callbacks at once.
std::vector<std::string> gEvents;

// Records every callback as "LABEL Callback".
class Recorder : public Component {
    WF_COMPONENT(Recorder, Component)
public:
    std::string label = "r";
    // Hooks run after the note, so whatever a hook sets off is listed behind the callback that
    // caused it.
    std::function<void(Recorder&)> onStart, onUpdate, onAwake, onEnable, onDisable, onDestroy;
    void note(const char* what) { gEvents.push_back(label + " " + what); }
    void Awake() override { note("Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { note("OnEnable"); if (onEnable) onEnable(*this); }
    void Start() override { note("Start"); if (onStart) onStart(*this); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void Update() override { note("Update"); if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); if (onDisable) onDisable(*this); }
    void OnDestroy() override { note("OnDestroy"); if (onDestroy) onDestroy(*this); }
};

WF_REFLECT(Recorder) { WF_FIELDS(label); }

// On an active object Awake and OnEnable run inside AddComponent and are noted under the default
// label. On an inactive one they wait, so they carry the label given here.
Recorder* addRecorder(GameObject* o, std::string label) {
    auto* r = o->AddComponent<Recorder>();
    r->label = std::move(label);
    return r;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    // The exchange returns the old list and leaves an empty one in a single step.
    std::vector<std::string> take() { return std::exchange(gEvents, {}); }
    World world;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, AComponentAddedToAnActiveObjectWakesAtOnceAndStartsInTheNextFrame) {
    GameObject* o = world.CreateObject("A");
    addRecorder(o, "a");
    // Awake ran before the label was set, so it is recorded under the default.
    EXPECT_EQ(take(), (Events{"r Awake", "r OnEnable"}));
    // A frame of 0.02 s holds exactly one fixed step, so every phase appears once.
    world.Frame(0.02);
    EXPECT_EQ(take(), (Events{"a Start", "a FixedUpdate", "a Update", "a LateUpdate"}));
}

TEST_F(LifecycleTest, PhasesRunInFrameOrderWithFixedStepsFromTheAccumulator) {
    GameObject* o = world.CreateObject("A");
    addRecorder(o, "a");
    take();
    // 1/60 s frames: the first frame holds no 0.02 s step, the second one does.
    world.Frame(1.0 / 60);
    EXPECT_EQ(take(), (Events{"a Start", "a Update", "a LateUpdate"}));
    // The two frames add up to about 0.0333 s: one step of 0.02 s is taken and 0.0133 s stays for
    // later frames. Start does not come again.
    world.Frame(1.0 / 60);
    EXPECT_EQ(take(), (Events{"a FixedUpdate", "a Update", "a LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsPerFrameFollowFrameLengthAndScale) {
    struct Case {
        double dt;
        float scale;
        int frames;
        int steps;
    };
    // One second of frames gives 1 / 0.02 = 50 steps whether it comes as 60 frames or 10. A single
    // frame of 0.5 s would hold 25, but 16 are expected, so the catching up within one frame is
    // limited. The scale acts on the time gathered: 10 frames of 0.02 s at half speed make 0.1 s,
    // which is 5 steps.
    for (const Case& c : {Case{1.0 / 60, 1.0f, 60, 50}, Case{0.1, 1.0f, 10, 50}, Case{0.5, 1.0f, 1, 16},
                          Case{0.02, 0.0f, 10, 0}, Case{0.02, 0.5f, 10, 5}}) {
        // A World of its own keeps one case's leftover time and scale out of the next.
        World w;
        GameObject* o = w.CreateObject("A");
        auto* probe = o->AddComponent<Recorder>();
        (void)probe;
        w.setTimeScale(c.scale);
        // Without this the steps of the earlier cases would be counted again, as all cases share
        // the list and the label "r".
        gEvents.clear();
        for (int i = 0; i < c.frames; ++i) w.Frame(c.dt);
        long steps = std::count(gEvents.begin(), gEvents.end(), "r FixedUpdate");
        EXPECT_EQ(steps, c.steps) << "dt " << c.dt << " scale " << c.scale;
    }
}

TEST_F(LifecycleTest, UpdatesStillRunAtTimeScaleZeroWithZeroDeltaTime) {
    GameObject* o = world.CreateObject("A");
    // Starts at a value the test does not expect, so an Update that never ran cannot pass for a
    // delta of zero.
    float seen = -1;
    auto* r = addRecorder(o, "a");
    r->onUpdate = [&](Recorder&) { seen = Time::deltaTime(); };
    world.setTimeScale(0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(seen, 0.0f);
    EXPECT_EQ(world.time(), 0.0);
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationDoesNotWakeTwice) {
    GameObject* parent = world.CreateObject("P");
    GameObject* child = world.CreateObject("C", &parent->transform);
    addRecorder(parent, "p");
    addRecorder(child, "c");
    world.Frame(0.02);
    take();
    parent->SetActive(false);
    EXPECT_EQ(take(), (Events{"p OnDisable", "c OnDisable"}));
    // Only the parent's own flag was changed. The child keeps its flag and is inactive through its
    // parent, which is why switching the parent back on is enough to enable it.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(take(), (Events{"p OnEnable", "c OnEnable"}));
    world.Frame(0.02);
    auto ev = take();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "p Start"), 0);
}

TEST_F(LifecycleTest, AnObjectNeverActiveIsNeverCreated) {
    GameObject* o = world.CreateObject("A");
    // Switched off before the component is added; otherwise Awake would run inside AddComponent.
    o->SetActive(false);
    addRecorder(o, "a");
    world.Frame(0.02);
    EXPECT_TRUE(take().empty());
    o->SetActive(true);
    EXPECT_EQ(take(), (Events{"a Awake", "a OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyOnceEnabled) {
    GameObject* o = world.CreateObject("A");
    auto* r = addRecorder(o, "a");
    // The component has already been awake and enabled by now; disabling it before its first frame
    // is what holds Start back.
    r->SetEnabled(false);
    world.Frame(0.02);
    take();
    r->SetEnabled(true);
    world.Frame(0.02);
    auto ev = take();
    ASSERT_FALSE(ev.empty());
    // SetEnabled calls OnEnable at once, while Start waits for the frame that follows.
    EXPECT_EQ(ev[0], "a OnEnable");
    EXPECT_EQ(ev[1], "a Start");
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrame) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    addRecorder(a, "a");
    auto* rb = addRecorder(b, "b");
    world.Frame(0.02);
    take();
    // The reference reads as false once the object is gone, so the hook can test it before using
    // the pointer, also in later frames.
    ObjectRef aRef(a);
    rb->onUpdate = [&](Recorder&) {
        if (aRef) Destroy(aRef.get());
    };
    world.Frame(0.02);
    auto ev = take();
    // a still updates in the frame it is destroyed in; it goes after late update.
    EXPECT_EQ(ev, (Events{"a FixedUpdate", "b FixedUpdate", "a Update", "b Update", "a LateUpdate", "b LateUpdate",
                          "a OnDisable", "a OnDestroy"}));
    EXPECT_FALSE(aRef);
}

TEST_F(LifecycleTest, ObjectsMadeAndDestroyedInsideCallbacksKeepTheLoopsWhole) {
    GameObject* a = world.CreateObject("A");
    auto* ra = addRecorder(a, "a");
    int made = 0;
    // One object is made in each of the first three frames, from inside an Update. The two frames
    // left over give the last one, n2, time to start and to be destroyed.
    ra->onUpdate = [&](Recorder&) {
        if (made < 3) {
            GameObject* n = world.CreateObject("N" + std::to_string(made));
            auto* rn = addRecorder(n, "n" + std::to_string(made));
            rn->onStart = [](Recorder& self) { Destroy(&self.gameObject()); };
            ++made;
        }
    };
    for (int i = 0; i < 5; ++i) world.Frame(0.02);
    auto ev = take();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "n0 Start"), 1);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "n0 Update"), 1);  // destroyed at the end of its first frame
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "n2 OnDestroy"), 1);
    EXPECT_EQ(world.FindPath("/N0"), nullptr);
}

TEST_F(LifecycleTest, DeactivatingItselfInAwakeStopsTheRestOfTheActivation) {
    GameObject* o = world.CreateObject("A");
    // The object must be inactive while it is set up: the first component needs its hook, and the
    // second must be present, before activation begins.
    o->SetActive(false);
    auto* first = addRecorder(o, "first");
    first->onAwake = [](Recorder& self) { self.gameObject().SetActive(false); };
    addRecorder(o, "second");
    o->SetActive(true);
    auto ev = take();
    EXPECT_EQ(ev.front(), "first Awake");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "second OnEnable"), 0);
    EXPECT_FALSE(o->activeInHierarchy());
}

TEST_F(LifecycleTest, DelayedDestructionUsesScaledTime) {
    GameObject* o = world.CreateObject("A");
    ObjectRef ref(o);
    Destroy(o, 0.1f);
    // Five frames of 0.02 s add up to the delay of 0.1 s, so the object has to be gone after them.
    for (int i = 0; i < 5; ++i) world.Frame(0.02);
    EXPECT_FALSE(ref);
    GameObject* p = world.CreateObject("B");
    ObjectRef pref(p);
    Destroy(p, 0.1f);
    world.setTimeScale(0);
    // These 50 frames are a full second of real time, ten times the delay, but at scale zero no
    // scaled time passes and the object stays.
    for (int i = 0; i < 50; ++i) world.Frame(0.02);
    EXPECT_TRUE(pref);
}

TEST_F(LifecycleTest, HandlesReadAsMissingOnceTheTargetIsDestroyed) {
    GameObject* o = world.CreateObject("A");
    auto* r = addRecorder(o, "a");
    ObjectRef obj(o);
    Handle<Recorder> comp(r);
    // The same component is held by its own type and by its base; both handles must go missing
    // together.
    Handle<Component> base(r);
    world.Frame(0.02);
    Destroy(r);
    EXPECT_TRUE(comp);  // until the end of the frame
    world.Frame(0.02);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(base);
    // Destroying a component leaves its object alive.
    EXPECT_TRUE(obj);
    // A new object reusing the slot does not revive old handles.
    Destroy(o);
    world.Frame(0.02);
    GameObject* n = world.CreateObject("N");
    EXPECT_FALSE(obj);
    EXPECT_TRUE(ObjectRef(n));
}

TEST_F(LifecycleTest, SearchesSeeActiveObjectsInHierarchyOrder) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B", &a->transform);
    GameObject* c = world.CreateObject("C");
    b->tag = "Enemy";
    c->tag = "Enemy";
    // Added to C first and to B second, so a search in the order of adding would find "c". The
    // hierarchy order is A, A/B, C, which puts "b" first.
    addRecorder(c, "c");
    addRecorder(b, "b");
    EXPECT_EQ(world.FindWithTag("Enemy"), b);
    EXPECT_EQ(static_cast<Recorder*>(world.FindComponent(Recorder::StaticClass()))->label, "b");
    // B is left out through its parent, though its own flag is still on.
    a->SetActive(false);
    EXPECT_EQ(world.FindWithTag("Enemy"), c);
    EXPECT_EQ(static_cast<Recorder*>(world.FindComponent(Recorder::StaticClass()))->label, "c");
    // The second argument asks for components on inactive objects too, which brings B's back into
    // the count.
    EXPECT_EQ(world.FindComponents(Recorder::StaticClass(), true).size(), 2u);
    EXPECT_EQ(world.FindPath("/A/B"), b);
}

TEST_F(LifecycleTest, WhatIsDestroyedThisFrameIsStillFoundUntilTheFrameEnds) {
    GameObject* doomed = world.CreateObject("Doomed");
    doomed->tag = "Enemy";
    addRecorder(doomed, "d");
    GameObject* keeper = world.CreateObject("Keeper");
    GameObject* plain = world.CreateObject("Plain");
    Recorder* loose = addRecorder(plain, "loose");
    auto* watcher = addRecorder(keeper, "w");
    world.Frame(0.02);
    // Filled inside the hook and compared after the frame; if the hook never ran, the empty list
    // would fail the comparison.
    std::vector<bool> seen;
    watcher->onUpdate = [&](Recorder&) {
        Destroy(doomed);
        Destroy(loose);
        // The three components are those of doomed, plain and keeper; two of them are already
        // marked for destruction here.
        seen = {world.FindWithTag("Enemy") == doomed, world.FindAllWithTag("Enemy").size() == 1,
                world.FindComponents(Recorder::StaticClass()).size() == 3, doomed->GetComponent<Recorder>() != nullptr,
                plain->GetComponent<Recorder>() == loose};
        watcher->onUpdate = nullptr;
    };
    world.Frame(0.02);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(plain->GetComponent<Recorder>(), nullptr);
    // Only the watcher on keeper is left.
    EXPECT_EQ(world.FindComponents(Recorder::StaticClass()).size(), 1u);
}
