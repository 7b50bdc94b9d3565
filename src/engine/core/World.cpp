// The world: objects, the component lifecycle and the frame.
//
// Sections: current world; the frame; lifecycle plumbing; objects and
// destruction; searches; scenes.
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "HeapTuning.h"
#include "Prefetch.h"
#include "SceneBuilder.h"
#include "Scheduler.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Time.h"

namespace engine {

// ------------------------------------------------------------ current world

namespace {
// The most recently constructed world that still lives. Each world keeps the one before it in
// previous_ and its destructor puts that back, so nested worlds have to be destroyed in the
// reverse order of their making.
World* gCurrent = nullptr;
// How far ahead a phase asks for each component. A component that names an
// object (ClassInfo::firstReference) is asked for whole, then, once it has
// arrived, its own transform and the handle entry of the object it names,
// and last that object's transform.
constexpr std::size_t kPrefetchAhead = 12;
// The stage distances must keep falling (12, 6, 3), because each nearer stage reads memory that
// the farther one asked for. None may exceed kPrefetchAhead, which alone decides where the
// prefetching loop in runPhase stops.
constexpr std::size_t kPrefetchEntry = 6;
constexpr std::size_t kPrefetchNamed = 3;
constexpr std::int32_t kMaxComponentLines = 4;
constexpr int kTransformLines = 3;

// The id of the object reference at OFFSET in C.
HandleTable::Id referenceAt(const Component* c, std::int32_t offset) {
    // The bytes are copied out because only an offset is known here, not a typed member. OFFSET
    // must be a real one: callers test firstReference >= 0 first.
    HandleTable::Id id;
    std::memcpy(&id, reinterpret_cast<const char*>(c) + offset, sizeof id);
    return id;
}
}

// For code that cannot go on without a world: it aborts when there is none. Callers that may run
// outside one use CurrentOrNull and test the result.
World& World::Current() {
    if (!gCurrent) {
        log::Error("no world is running");
        std::abort();
    }
    return *gCurrent;
}

World* World::CurrentOrNull() { return gCurrent; }

World::World() : scheduler_(std::make_unique<Scheduler>(*this)) {
    heap_tuning::Apply();
    previous_ = gCurrent;
    gCurrent = this;
    // The survivors scene must stay at index 0. DontDestroyOnLoad takes scenes_.front(),
    // activeSceneMut reads fewer than two scenes as "no ordinary scene yet", and LoadFile removes
    // scenes from the back until only this one is left.
    auto survivors = std::make_unique<Scene>();
    survivors->name_ = "DontDestroyOnLoad";
    scenes_.push_back(std::move(survivors));
}

World::~World() {
    // Shut down every scene, survivors included, with their callbacks.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) destroyScene(**it);
    // Callbacks run by destroyScene may have queued more destruction. It is carried out here,
    // while the modules and the scheduler still exist and gCurrent still points at this world for
    // callbacks that ask for it.
    flushDestruction();
    modules_.clear();
    scheduler_.reset();
    objects_.clear();
    gCurrent = previous_;
}

// ------------------------------------------------------------ the frame

void World::Frame(double unscaledDt) {
    inFrame_ = true;
    ++frame_;
    // The test is negated so that NaN, for which every comparison is false, is refused together
    // with negative and infinite times.
    if (!(unscaledDt >= 0 && std::isfinite(unscaledDt))) {
        log::Error("a frame of " + NumberText(unscaledDt) + " s runs as a frame of 0 s");
        unscaledDt = 0;
    }
    unscaledDt_ = unscaledDt;
    // With a time scale of 0 the frame still runs Update and LateUpdate, but time_ stands still
    // and fixedSteps gathers nothing.
    scaledDt_ = unscaledDt_ * timeScale_;
    time_ += scaledDt_;
    unscaledTime_ += unscaledDt_;
    for (auto& m : modules_) m->BeginFrame(static_cast<float>(unscaledDt_));

    // Loading waits for the start of a frame, when no phase list is being walked. A load requested
    // in Update of one frame therefore happens at the top of the next.
    processLoad();                                       // 1
    runPendingStarts();                                  // 2
    fixedSteps();                                        // 3
    // A second round, so that components woken by a FixedUpdate or a module's step get their Start
    // before this frame's Update. Those woken during Update itself wait for step 2 of the next
    // frame.
    runPendingStarts();                                  // 4
    runPhase(kUpdateList, [](Component* c) { c->Update(); });      // 5
    scheduler_->RunDue();                                          // 6
    runPhase(kLateList, [](Component* c) { c->LateUpdate(); });    // 7
    // Destroy without a delay only queues, so an object destroyed in Update stays live and still
    // gets its LateUpdate before it goes here.
    flushDestruction();                                  // 8
    for (auto& m : modules_) m->EndFrame();
    inFrame_ = false;
}

void World::setTimeScale(float s) {
    if (!(s >= 0.0f && s <= kMaxTimeScale)) {  // also NaN
        log::Error("time scale " + NumberText(s) + " is out of range (0 to " + NumberText(kMaxTimeScale) +
                   "); it stays " + NumberText(timeScale_));
        return;
    }
    timeScale_ = s;
}

// Calls FN for the components of one phase in the order they were registered. While it walks,
// removed components may only be blanked, as unlistComponent does; closing the gaps would shift
// entries under the index, so flushDestruction does that after the phases.
template <class Fn>
void World::runPhase(PhaseList list, Fn fn) {
    // Components made during the phase wait for their start; the list may
    // grow meanwhile, so walk by index up to the size it had (and through
    // the list itself, not a pointer into it).
    const std::vector<PhaseEntry>& items = phaseLists_[list];
    const std::size_t n = items.size();
    auto run = [&](std::size_t i) {
        Component* c = items[i].c;
        // Tested just before the call, so a component that an earlier one in the same phase
        // disabled or destroyed is passed over.
        if (c && c->live_ && c->started_) fn(c);
    };
    // Components and their objects lie all over the heap: ask for them a few
    // places ahead, in stages (see kPrefetchAhead). The last few have been
    // asked for already.
    const std::size_t bulk = n > kPrefetchAhead ? n - kPrefetchAhead : 0;
    std::size_t i = 0;
    // An empty entry (a component gone this frame) has no reference and one
    // line at null; asking for that is harmless, so no stage tests for it.
    for (; i < bulk; ++i) {
        const PhaseEntry& far = items[i + kPrefetchAhead];
        __builtin_prefetch(far.c);
        // The first line was asked for just above, so this starts one line further on and asks for
        // the rest.
        if (far.lines > 1) PrefetchLines(reinterpret_cast<const char*>(far.c) + kCacheLine, far.lines - 1);
        if (const PhaseEntry& mid = items[i + kPrefetchEntry]; mid.firstReference >= 0) {
            PrefetchLines(&mid.c->transform(), kTransformLines);
            __builtin_prefetch(HandleTable::EntryAddress(referenceAt(mid.c, mid.firstReference)));
        }
        if (const PhaseEntry& near = items[i + kPrefetchNamed]; near.firstReference >= 0) {
            // Unlike the hints above, this lookup really reads the handle entry, which was asked
            // for three places earlier. A reference to an object that is gone gives null and
            // nothing more is fetched.
            if (auto* named = static_cast<const GameObject*>(HandleTable::Get(referenceAt(near.c, near.firstReference))))
                PrefetchLines(&named->transform, kTransformLines);
        }
        run(i);
    }
    for (; i < n; ++i) run(i);
}

// Turns the frame's scaled time into whole steps of kFixedStep and carries the remainder over. If
// the step were 0.02 s and 0.05 s had gathered, two steps would run and 0.01 s would wait for the
// next frame.
void World::fixedSteps() {
    accumulator_ += scaledDt_;
    // The small addition keeps a rounded quotient from losing a step: 4.9999999999 still counts as
    // 5.
    const int maxSteps = static_cast<int>(std::floor(kMaxStepTimePerFrame / kFixedStep + 1e-9));
    int steps = 0;
    // The same tolerance lets a step run when rounding leaves the sum a hair short. The
    // subtraction can then end just below zero, which the last line of this method sets back to 0.
    while (accumulator_ + 1e-9 >= kFixedStep && steps < maxSteps) {
        inFixedStep_ = true;
        runPhase(kFixedList, [](Component* c) { c->FixedUpdate(); });
        // Modules step after all FixedUpdate calls of the same step, so they see what the
        // components have just set. The walk goes by index and reads the size anew each time, so
        // the list may grow meanwhile.
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->FixedStep(kFixedStep);
        inFixedStep_ = false;
        accumulator_ -= kFixedStep;
        ++steps;
    }
    // Only whole steps are dropped; the fraction stays. With a step of 0.02 s, 0.05 s left over
    // becomes 0.01 s, so a slow frame is not followed by a burst of catching up.
    if (accumulator_ >= kFixedStep) accumulator_ = std::fmod(accumulator_, kFixedStep);  // over the cap: dropped
    if (accumulator_ < 0) accumulator_ = 0;
}

// Works in batches until none is left: a Start that wakes further components queues them in the
// emptied list, and they are started before this returns. Handles are kept rather than pointers,
// so a component destroyed while waiting reads as null and is skipped.
void World::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        // A vector that was moved from is valid but has no promised content, so it is emptied
        // explicitly.
        pendingStarts_.clear();
        for (const auto& h : batch) {
            Component* c = h.get();
            if (!c) continue;
            // The flag is cleared even when Start is not run now; otherwise queueStart would
            // refuse the component when it is enabled later.
            c->startQueued_ = false;
            if (c->started_ || !c->live_) continue;  // queued again when next enabled
            // Set before the call, so that a component which disables and enables itself inside
            // Start is not queued a second time.
            c->started_ = true;
            c->Start();
        }
    }
}

// ------------------------------------------------------------ moved objects

void World::WatchMoves(const GameObject& obj, std::uint32_t watch) {
    const std::uint32_t i = obj.id_.index;
    // The table is indexed by the id's index and at least doubles when it grows: from 8 entries,
    // index 8 gives 16, while index 100 gives 101.
    if (i >= moveWatch_.size()) moveWatch_.resize(std::max<std::size_t>(i + 1, moveWatch_.size() * 2));
    UnwatchMoves(obj);  // a new watch starts off the list
    moveWatch_[i].watch = watch;
}

void World::UnwatchMoves(const GameObject& obj) {
    const std::uint32_t i = obj.id_.index;
    if (i >= moveWatch_.size()) return;
    MoveEntry& e = moveWatch_[i];
    // movedIndex means something only while listedIn equals the current epoch. The slot is blanked
    // rather than erased, because erasing would shift the places other entries remember; whoever
    // reads moved_ has to skip entries with a null transform.
    if (e.listedIn == movedEpoch_ && e.movedIndex < moved_.size() && moved_[e.movedIndex].transform == &obj.transform)
        moved_[e.movedIndex] = MovedTransform{nullptr, 0, 0};
    e = MoveEntry{};
}

// The object must have been given a watch before, since its table entry is used without a range
// check. The watch value is copied into the list, and the place is remembered so that UnwatchMoves
// can blank it without a search.
void World::listMoved(const GameObject& obj) {
    MoveEntry& e = moveWatch_[obj.id_.index];
    e.listedIn = movedEpoch_;
    e.movedIndex = static_cast<std::uint32_t>(moved_.size());
    moved_.push_back(MovedTransform{const_cast<Transform*>(&obj.transform), e.watch, obj.id_.index});
}

void World::ClearMovedTransforms() {
    moved_.clear();
    // Raising the epoch takes every object off the list at once, without touching the watch table.
    // The full pass below is needed only when the counter wraps to 0, the number kept for "not
    // listed".
    if (++movedEpoch_ != 0) return;
    // The epoch wrapped: no entry may keep a number that could come round again.
    for (MoveEntry& e : moveWatch_) e.listedIn = 0;
    movedEpoch_ = 1;
}

// ------------------------------------------------------------ lifecycle plumbing

inline World::Places& World::placesOf(const Component* c) {
    const std::uint32_t i = c->id_.index;
    // Growing may move the table, so a reference returned from here holds only until the next call
    // that grows it.
    if (i >= places_.size()) [[unlikely]] places_.resize(std::max<std::size_t>(i + 1, places_.size() * 2));
    return places_[i];
}

// Enters the component in the list of all components, the list of its class and one list for each
// phase it takes part in. Each index is noted in its Places, which lets unlistComponent find the
// entries without searching.
void World::registerComponent(Component* c) {
    Places& at = placesOf(c);
    // Starts from fresh defaults, so that no place noted earlier under the same id index survives
    // for a phase this class lacks.
    at = Places{};
    at.list = static_cast<std::uint32_t>(components_.size());
    components_.push_back(c);
    const ClassInfo& cls = c->GetClass();
    // The key is the component's exact class; it is not listed under its base classes. Searches
    // that should match derived classes use IsA instead.
    auto& same = byClass_[&cls];
    at.cls = static_cast<std::uint32_t>(same.size());
    same.push_back(c);
    c->gameObject_->eventCallbacks_ |= cls.eventCallbacks;
    const bool has[kPhaseLists] = {cls.hasFixedUpdate, cls.hasUpdate, cls.hasLateUpdate};
    for (int l = 0; l < kPhaseLists; ++l) {
        if (!has[l]) continue;
        at.phase[l] = static_cast<std::uint32_t>(phaseLists_[l].size());
        // Only a component that names an object is asked for whole: the
        // first line is all the walk itself reads of the others.
        const auto whole = static_cast<std::int32_t>((cls.size + kCacheLine - 1) / kCacheLine);
        // Size is rounded up to whole lines and then limited. With lines of 64 bytes, a component
        // of 200 bytes takes 4, and one of 500 bytes would take 8 but is held to 4.
        const std::int32_t lines = cls.firstReference >= 0 ? std::clamp(whole, 1, kMaxComponentLines) : 1;
        phaseLists_[l].push_back(PhaseEntry{c, lines, static_cast<std::int32_t>(cls.firstReference)});
    }
}

// Blanks the component's entries instead of erasing them, so walks in progress and the places of
// other components stay right; flushDestruction closes the gaps. Each slot is checked to still
// hold C, so a stale or unset place changes nothing.
void World::unlistComponent(Component* c) {
    const Places& at = placesOf(c);
    if (at.list < components_.size() && components_[at.list] == c) components_[at.list] = nullptr;
    if (auto it = byClass_.find(&c->GetClass()); it != byClass_.end()) {
        auto& same = it->second;
        if (at.cls < same.size() && same[at.cls] == c) same[at.cls] = nullptr;
    }
    for (int l = 0; l < kPhaseLists; ++l) {
        const std::uint32_t i = at.phase[l];
        if (i < phaseLists_[l].size() && phaseLists_[l][i].c == c) phaseLists_[l][i] = PhaseEntry{};
    }
    componentsDirty_ = true;
}

void World::awakeComponent(Component* c) {
    if (c->awoken_ || c->destroyed_) return;
    // Set before Awake, so that a callback which leads back here does not wake the component
    // twice. Awake may also disable it; refreshLive afterwards judges the state as Awake left it.
    c->awoken_ = true;
    c->Awake();
    refreshLive(c);
}

// The two flags hold a component to one waiting entry at a time and to one Start in its life,
// however often it is switched off and on.
void World::queueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStarts_.push_back(Handle<Component>(c));
}

void World::refreshLive(Component* c) {
    // A component is live only while all four conditions hold. Whatever changes one of them calls
    // this, and OnEnable or OnDisable runs only when the outcome differs from before.
    bool want = c->awoken_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_;
    if (want == c->live_) return;
    // Stored before the callback, so that a nested change made inside OnEnable or OnDisable
    // compares against the new state.
    c->live_ = want;
    if (want) {
        // Queuing does not run Start; runPendingStarts does that later, so OnEnable still comes
        // first.
        queueStart(c);
        c->OnEnable();
    } else {
        c->OnDisable();
    }
}

void World::propagateActive(GameObject* obj) {
    GameObject* parent = obj->transform.parent_;
    // An object without a scene is never active. That keeps freshly built trees asleep until
    // LoadFile or Instantiate has set their scene and calls this.
    bool want = obj->scene_ != nullptr && obj->activeSelf_ && (!parent || parent->activeInHierarchy_);
    // When this object's state does not change, nothing below it can change either, so the whole
    // subtree is skipped.
    if (want == obj->activeInHierarchy_) return;
    obj->activeInHierarchy_ = want;
    auto stillAsSet = [&] { return obj->activeInHierarchy_ == want; };
    // Components may be added or the object re-toggled from inside a callback:
    // walk by index and stop when the state changed under us.
    for (std::size_t i = 0; i < obj->components_.size() && stillAsSet(); ++i) {
        Component* c = obj->components_[i].get();
        if (!c || c->destroyed_) continue;
        if (want) {
            // The first activation goes through Awake, and awakeComponent ends in refreshLive
            // itself. Later ones only need refreshLive. All components of an object are handled
            // before its children.
            if (!c->awoken_) {
                awakeComponent(c);
            } else {
                refreshLive(c);
            }
        } else {
            refreshLive(c);
            // Routines end when the object goes inactive. Disabling just the component goes
            // through refreshLive alone, which leaves them in place.
            c->StopAllRoutines();
        }
    }
    // Walks a copy, since callbacks may add, remove or move children.
    auto children = obj->transform.children_;
    for (GameObject* child : children) {
        if (!stillAsSet()) break;
        ObjectRef alive(child);
        if (alive) propagateActive(child);
    }
}

// ------------------------------------------------------------ objects and destruction

GameObject* World::newObject(std::string name) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    // The object remembers its slot in objects_, so destroyNow can remove it without a search.
    // Code that moves objects within the list must keep this number right.
    objects_.back()->objIndex_ = objects_.size() - 1;
    return objects_.back().get();
}

Scene& World::activeSceneMut() {
    // Only the survivors scene exists at this point, so a nameless scene is made to hold new
    // objects.
    if (scenes_.size() < 2) {
        auto s = std::make_unique<Scene>();
        s->name_ = "";
        scenes_.push_back(std::move(s));
    }
    return *scenes_.back();
}

// Unlike activeSceneMut this makes no scene: before the first ordinary one exists, it returns the
// survivors scene.
const Scene& World::ActiveScene() const { return *scenes_.back(); }

void World::addRoot(GameObject* obj) {
    Scene* s = obj->scene_ ? obj->scene_ : &activeSceneMut();
    obj->scene_ = s;
    s->roots_.push_back(obj);
}

void World::destroyScene(Scene& scene) {
    // The roots go all at once: unlinking them one by one from the list
    // would cost a search each.
    // Each root's entry is cleared before it goes, so searches made by the
    // callbacks meanwhile never meet a freed object; roots those callbacks
    // make are appended after the old ones.
    const std::size_t n = scene.roots_.size();
    // The old value is put back afterwards, so a nested call does not end the bulk mode of the
    // outer one. While the mode is on, removeRoot returns at once and cannot shift the list being
    // walked.
    const bool wasBulk = bulkDestroy_;
    bulkDestroy_ = true;
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* o = scene.roots_[i];
        scene.roots_[i] = nullptr;
        if (o) destroyNow(o);
    }
    bulkDestroy_ = wasBulk;
    auto& roots = scene.roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), nullptr), roots.end());
}

void World::removeRoot(GameObject* obj) {
    if (!obj->scene_ || bulkDestroy_) return;
    auto& roots = obj->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), obj), roots.end());
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    GameObject* obj = newObject(std::move(name));
    obj->scene_ = &activeSceneMut();
    if (parent) {
        obj->transform.parent_ = &parent->gameObject();
        parent->children_.push_back(obj);
        obj->scene_ = parent->gameObject().scene_;
    } else {
        obj->scene_->roots_.push_back(obj);
    }
    // The object has no components yet, so this only settles its active flag, which stays off
    // under an inactive parent. Components added later can rely on it.
    propagateActive(obj);
    return obj;
}

void World::Destroy(GameObject* obj, float delay) {
    if (!obj) return;
    if (delay > 0.0f) {
        // The due time is in scaled time, so a pause also holds back delayed destruction.
        // destroyPending_ is not set yet, so the object can still be destroyed sooner; the
        // reference then reads as null and the entry does nothing.
        delayed_.push_back(DelayedDestroy{time_ + delay, ObjectRef(obj), {}});
        return;
    }
    if (obj->destroyPending_) return;
    obj->destroyPending_ = true;
    destroyQueue_.push_back(ObjectRef(obj));
}

void World::Destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0.0f) {
        delayed_.push_back(DelayedDestroy{time_ + delay, {}, Handle<Component>(c)});
        return;
    }
    // The flag keeps the component from being queued twice, whether by two callers or by a delayed
    // entry falling due after a direct call.
    if (c->destroyPending_) return;
    c->destroyPending_ = true;
    componentDestroyQueue_.push_back(Handle<Component>(c));
}

void World::flushDestruction() {
    auto& delayed = delayed_;
    if (!delayed.empty()) {
        std::vector<DelayedDestroy> keep;
        std::vector<DelayedDestroy> due;
        // The tolerance keeps a rounding error in the summed time from putting off an entry for
        // one more frame.
        for (auto& d : delayed) (d.due <= time_ + 1e-7 ? due : keep).push_back(d);
        delayed = std::move(keep);
        for (auto& d : due) {
            if (GameObject* o = d.obj.get()) Destroy(o);
            if (Component* c = d.comp.get()) Destroy(c);
        }
    }
    // Callbacks of destroyed objects may ask for more destruction: repeat
    // until the queues are empty.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        // The queue is moved out first, so requests made by callbacks land in an empty queue and
        // belong to the next round. Single components go before whole objects.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& h : comps)
            if (Component* c = h.get()) destroyComponentNow(c);
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : objs)
            if (GameObject* o = h.get()) destroyNow(o);
    }
    if (componentsDirty_) {
        // Close the gaps; only what lies after the first gap has moved, so
        // only that is told its new place.
        auto compact = [](auto& list, auto isGap, auto tell) {
            // For A, gap, B, C the first gap is at 1: the list becomes A, B, C, then B is told 1
            // and C is told 2. Order is kept, so phases go on running in registration order.
            // Without a gap nothing is moved or told.
            auto first = std::find_if(list.begin(), list.end(), isGap);
            auto from = static_cast<std::size_t>(first - list.begin());
            list.erase(std::remove_if(first, list.end(), isGap), list.end());
            for (std::size_t i = from; i < list.size(); ++i) tell(list[i], static_cast<std::uint32_t>(i));
        };
        auto noComponent = [](const Component* c) { return c == nullptr; };
        compact(components_, noComponent, [this](Component* c, std::uint32_t i) { placesOf(c).list = i; });
        for (int l = 0; l < kPhaseLists; ++l) {
            compact(phaseLists_[l], [](const PhaseEntry& e) { return e.c == nullptr; },
                    [this, l](const PhaseEntry& e, std::uint32_t i) { placesOf(e.c).phase[l] = i; });
        }
        for (auto& [cls, list] : byClass_)
            compact(list, noComponent, [this](Component* c, std::uint32_t i) { placesOf(c).cls = i; });
        componentsDirty_ = false;
    }
}

// Order matters: OnDisable, end of routines, the destroyed mark, OnDestroy, unlisting, and only
// then freeing. live_ is cleared by hand because refreshLive would still find the component
// enabled and not destroyed, and would do nothing.
void World::destroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->live_) {
        c->live_ = false;
        c->OnDisable();
    }
    c->StopAllRoutines();
    c->destroyed_ = true;
    // A component that was never woken, for example on an object that was never active, gets no
    // OnDestroy.
    if (c->awoken_) c->OnDestroy();
    unlistComponent(c);
    GameObject& owner = *c->gameObject_;
    auto& list = owner.components_;
    for (auto i = list.begin(); i != list.end(); ++i) {
        if (i->get() == c) {
            list.erase(i);  // frees the component
            break;
        }
    }
    // The mask is rebuilt from the components that remain, since another one may need the same
    // bits as the one removed. C is already freed here and must not be used.
    owner.eventCallbacks_ = 0;
    for (const auto& rest : list)
        if (rest) owner.eventCallbacks_ |= rest->GetClass().eventCallbacks;
}

void World::destroyNow(GameObject* root) {
    // Collect the subtree first; callbacks run on a stable list.
    std::vector<ObjectRef> subtree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(ObjectRef(o));
        // Children are pushed last to first so that they are popped in order. A root with children
        // A and B yields root, A, everything under A, then B: parents always precede their
        // children.
        for (auto it = o->transform.children_.rbegin(); it != o->transform.children_.rend(); ++it) stack.push_back(*it);
    }
    // Every live component in the subtree is disabled before the first OnDestroy runs, and nothing
    // is freed until both rounds are over, so a callback can still reach the other objects of the
    // subtree.
    for (auto& h : subtree) {
        GameObject* o = h.get();
        if (!o) continue;
        o->destroyPending_ = true;
        // By index with the size read anew, because a callback may add components to the object.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c && c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
        }
    }
    for (auto& h : subtree) {
        GameObject* o = h.get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c || c->destroyed_) continue;
            c->StopAllRoutines();
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Unlink the root, then free everything.
    if (GameObject* r = subtree.front().get()) {
        if (GameObject* p = r->transform.parent_) {
            auto& sib = p->transform.children_;
            sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
        } else {
            removeRoot(r);
        }
    }
    for (auto& h : subtree) {
        GameObject* o = h.get();
        if (!o) continue;
        // The lists must let go of the components before the next line frees them, or a phase walk
        // would meet freed memory.
        for (auto& c : o->components_)
            if (c) unlistComponent(c.get());
        o->components_.clear();
        o->eventCallbacks_ = 0;
        o->transform.children_.clear();
        std::size_t idx = o->objIndex_;
        if (idx < objects_.size() && objects_[idx].get() == o) {
            // Fills the hole with the last object. Removing slot 2 of 5 moves the object from slot
            // 4 to 2 and sets its index to 2. The index is written before pop_back, because when
            // the object is itself the last, its slot is gone afterwards.
            std::swap(objects_[idx], objects_.back());
            objects_[idx]->objIndex_ = idx;
            objects_.pop_back();
        }
    }
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // A child cannot survive on its own, so its whole tree is moved, starting from the topmost
    // parent.
    GameObject* root = obj;
    while (root->transform.parent_) root = root->transform.parent_;
    Scene* survivors = scenes_.front().get();
    if (root->scene_ == survivors) return;
    // Must come before the scene is changed below, because removeRoot searches the root list of
    // the scene the object still names.
    removeRoot(root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = survivors;
        for (GameObject* c : o->transform.children_) stack.push_back(c);
    }
    survivors->roots_.push_back(root);
}

GameObject* World::Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    std::string error;
    // The built tree stays asleep until propagateActive at the end, so each Awake already sees the
    // final scene, parent and position.
    GameObject* root = SceneBuilder(*this).BuildTemplate(t.name, error);
    if (!root) {
        log::Error(error);
        return nullptr;
    }
    root->transform.localPosition_ = position;
    root->transform.localRotation_ = glm::normalize(rotation);
    root->transform.touch();
    Scene* scene = parent ? parent->gameObject().scene_ : &activeSceneMut();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (GameObject* c : o->transform.children_) stack.push_back(c);
    }
    if (parent) {
        root->transform.parent_ = &parent->gameObject();
        parent->children_.push_back(root);
        // POSITION and ROTATION are set again once the parent is linked. The local values written
        // above would otherwise count relative to the parent.
        root->transform.SetPosition(position);
        root->transform.SetRotation(rotation);
    } else {
        scene->roots_.push_back(root);
    }
    propagateActive(root);
    return root;
}

// ------------------------------------------------------------ searches

void World::forEachIn(const GameObject& obj, const std::function<bool(GameObject&)>& fn, bool& go) const {
    // GO carries the stop through the recursion: once FN returns false, every level returns
    // without visiting further objects.
    if (!go) return;
    if (!fn(const_cast<GameObject&>(obj))) {
        go = false;
        return;
    }
    for (GameObject* c : obj.transform.children_) {
        forEachIn(*c, fn, go);
        if (!go) return;
    }
}

void World::ForEachObject(const std::function<bool(GameObject&)>& fn) const {
    bool go = true;
    for (const auto& s : scenes_) {
        // By index, because FN may add roots. Entries can be null while destroyScene is working
        // through the list.
        for (std::size_t i = 0; i < s->roots_.size(); ++i) {
            GameObject* r = s->roots_[i];
            if (!r) continue;
            forEachIn(*r, fn, go);
            if (!go) return;
        }
    }
}

// The searches below look at active objects only, and nothing under an
// inactive object is active: they skip such subtrees whole (in a level scene
// that is every level's content but the one being played).
template <class Fn>
bool World::walkActive(const GameObject& obj, Fn& fn) const {
    // True here means "carry on": an inactive subtree is skipped but its siblings are still
    // visited. Only FN returning false ends the whole search.
    if (!obj.activeInHierarchy_) return true;
    if (!fn(const_cast<GameObject&>(obj))) return false;
    for (GameObject* c : obj.transform.children_) {
        if (!walkActive(*c, fn)) return false;
    }
    return true;
}

template <class Fn>
void World::forEachActive(Fn&& fn) const {
    for (const auto& s : scenes_) {
        for (std::size_t i = 0; i < s->roots_.size(); ++i) {
            GameObject* r = s->roots_[i];
            if (r && !walkActive(*r, fn)) return;
        }
    }
}

// The first match in walking order wins: survivors before the ordinary scene, roots in list order,
// and a parent before its children.
GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachActive([&](GameObject& o) {
        if (o.tag == tag) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachActive([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

// Holds components of exactly this class, inactive ones included. Entries removed since the last
// flush are null, so callers must test each one. Asking for a class not seen yet adds an empty
// list for it.
const std::vector<Component*>& World::ComponentsOfClass(const ClassInfo& cls) const { return byClass_[&cls]; }

int World::CountWithTag(std::string_view tag) const { return static_cast<int>(FindAllWithTag(tag).size()); }

// Matches derived classes too. A component that is queued for destruction but not yet destroyed is
// still found.
std::vector<Component*> World::FindComponents(const ClassInfo& cls, bool includeInactive) const {
    std::vector<Component*> out;
    auto collect = [&](GameObject& o) {
        for (auto& c : o.components_) {
            if (c && !c->destroyed_ && c->GetClass().IsA(cls)) out.push_back(c.get());
        }
        return true;
    };
    if (includeInactive) {
        ForEachObject(collect);
    } else {
        forEachActive(collect);
    }
    return out;
}

Component* World::FindComponent(const ClassInfo& cls, bool includeInactive) const {
    Component* found = nullptr;
    auto first = [&](GameObject& o) {
        for (auto& c : o.components_) {
            if (c && !c->destroyed_ && c->GetClass().IsA(cls)) {
                found = c.get();
                return false;
            }
        }
        return true;
    };
    if (includeInactive) {
        ForEachObject(first);
    } else {
        forEachActive(first);
    }
    return found;
}

GameObject* World::FindPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // "/A/B/C" splits into root name A and rest B/C. When a root of that name lacks the rest, the
    // search goes on, since several roots may share a name.
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& s : scenes_) {
        for (GameObject* r : s->roots_) {
            if (!r || r->name != first) continue;
            if (rest.empty()) return r;
            if (Transform* t = r->transform.Find(rest)) return &t->gameObject();
        }
    }
    return nullptr;
}

// ------------------------------------------------------------ scenes

void World::RequestLoad(std::string_view nameOrIndex) { pendingLoad_ = std::string(nameOrIndex); }

// The index is kept as text and resolved by FindScene like a name. There is one slot for requests,
// so the last one made before the next frame wins.
void World::RequestLoad(int buildIndex) { pendingLoad_ = std::to_string(buildIndex); }

void World::processLoad() {
    if (!pendingLoad_) return;
    std::string target = *pendingLoad_;
    // Cleared before loading, so a request made by a callback during the load is kept for the next
    // frame instead of being wiped.
    pendingLoad_.reset();
    LoadNow(target);
}

bool World::LoadNow(std::string_view nameOrIndex) {
    const SceneEntry* entry = FindScene(nameOrIndex);
    if (!entry) {
        log::Error("cannot load scene '" + std::string(nameOrIndex) + "': it is not in scenes/build.json");
        return false;
    }
    return LoadFile(entry->file, entry->name, entry->buildIndex);
}

bool World::LoadFile(const std::string& file, const std::string& name, int buildIndex) {
    std::string error;
    std::vector<GameObject*> roots;
    // The new objects are built before anything old is destroyed, so a file that cannot be read
    // leaves the running scene as it was.
    if (!SceneBuilder(*this).BuildScene(file, roots, error)) {
        log::Error(error);
        return false;
    }
    // The old scenes go first (with their callbacks), then the new one wakes.
    while (scenes_.size() > 1) {
        destroyScene(*scenes_.back());
        scenes_.pop_back();
    }
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->buildIndex_ = buildIndex;
    Scene* s = scene.get();
    scenes_.push_back(std::move(scene));
    // Every tree gets its scene and its place among the roots before any object wakes, so an Awake
    // can already find objects of later trees by path.
    for (GameObject* r : roots) {
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_ = s;
            for (GameObject* c : o->transform.children_) stack.push_back(c);
        }
        s->roots_.push_back(r);
    }
    for (GameObject* r : roots) {
        ObjectRef alive(r);
        if (alive) propagateActive(r);
    }
    return true;
}

// ------------------------------------------------------------ Time

namespace Time {
// A float has 24 significant bits: past 131072 s its steps are 1/64 s wide. Long runs that need
// finer times use timeAsDouble.
float time() { return static_cast<float>(World::Current().time()); }
double timeAsDouble() { return World::Current().time(); }
float deltaTime() { return World::Current().deltaTime(); }
float unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
double unscaledTime() { return World::Current().unscaledTime(); }
// A constant that the time scale does not change: the scale alters how many steps a frame runs,
// not their length. It needs no running world, while the others here abort without one.
float fixedDeltaTime() { return World::kFixedStep; }
float timeScale() { return World::Current().timeScale(); }
void setTimeScale(float s) { World::Current().setTimeScale(s); }
std::uint64_t frameCount() { return World::Current().frameCount(); }
}  // namespace Time

}  // namespace engine
