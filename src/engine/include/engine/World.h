#pragma once
// The world: every loaded scene, the frame loop, time, the scheduler of
// timed routines and delayed calls, and scene loading.
//
// One frame (World::Frame), phase by phase:
//   1. a scene load asked for in the previous frame happens
//   2. pending starts
//   3. fixed steps: fixed updates, the physics step and its events
//   4. pending starts again
//   5. updates
//   6. timed routines and delayed calls whose time has come
//   7. late updates
//   8. destruction asked for in this frame (and delayed destruction now due)
// Creating, destroying and loading during a phase go through queues flushed
// at those points, so loops over objects never break.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

namespace engine {

class Scheduler;
class SceneBuilder;

// A scene listed in scenes/build.json.
struct SceneEntry {
    int buildIndex = -1;
    std::string name;
    std::string file;
    std::vector<std::string> aliases;
};

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    friend class World;
    friend class SceneBuilder;
    std::string name_;
    int buildIndex_ = -1;
    std::vector<GameObject*> roots_;
};

// A part of the engine with its own per-frame work (physics, input, audio).
class WorldModule {
public:
    virtual ~WorldModule() = default;
    // Before phase 1, with the frame's unscaled length.
    virtual void BeginFrame(float unscaledDt) {}
    // Inside phase 3, after the fixed updates of one step.
    virtual void FixedStep(float dt) {}
    // After phase 8.
    virtual void EndFrame() {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in (the last one made and not yet destroyed).
    static World& Current();
    static World* CurrentOrNull();

    // ---- the frame
    void Frame(double unscaledDt);
    bool inFrame() const { return inFrame_; }

    // ---- time
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return inFixedStep_ ? kFixedStep : static_cast<float>(scaledDt_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDt_); }
    float timeScale() const { return timeScale_; }
    // A scale outside 0..kMaxTimeScale (or not a number) is an error: it is
    // logged and the scale stays as it was.
    void setTimeScale(float s);
    std::uint64_t frameCount() const { return frame_; }
    static constexpr float kFixedStep = 0.02f;
    static constexpr double kMaxStepTimePerFrame = 1.0 / 3.0;
    static constexpr float kMaxTimeScale = 100.0f;
    // The frame lengths a script or a fixed-step window may ask for. A frame
    // given to Frame() that is negative or not finite counts as 0 (with an
    // error line).
    static constexpr double kMinFrameLength = 1e-6;
    static constexpr double kMaxFrameLength = 1.0;

    // ---- objects
    // A new active object at the root of the active scene (or under PARENT).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Destruction takes effect at the end of this frame, or DELAY seconds of
    // scaled time later.
    void Destroy(GameObject* obj, float delay = 0.0f);
    void Destroy(Component* c, float delay = 0.0f);
    // Copies a template at a world pose; the copy exists at once. Returns
    // nullptr (with an error line) when the template cannot be built.
    GameObject* Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    void DontDestroyOnLoad(GameObject* obj);

    // ---- searches
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // The first component of CLS on an active object (or on any object).
    Component* FindComponent(const ClassInfo& cls, bool includeInactive = false) const;
    std::vector<Component*> FindComponents(const ClassInfo& cls, bool includeInactive = false) const;
    // "/A/B/C": the object at that path of names from a scene root.
    GameObject* FindPath(std::string_view path) const;
    // Every object in scene-load then hierarchy order; FN returns false to stop.
    void ForEachObject(const std::function<bool(GameObject&)>& fn) const;
    int CountWithTag(std::string_view tag) const;
    // Every live component whose class is exactly CLS, in creation order
    // (entries may be null until the end of the frame).
    const std::vector<Component*>& ComponentsOfClass(const ClassInfo& cls) const;

    // ---- scenes
    const std::vector<SceneEntry>& BuildList();
    const SceneEntry* FindScene(std::string_view nameOrIndex);
    // Asks for a load at the start of the next frame.
    void RequestLoad(std::string_view nameOrIndex);
    void RequestLoad(int buildIndex);
    // Loads at once (between frames). False, with one error line, when the
    // scene is unknown or its file is broken; the current scene then stays.
    bool LoadNow(std::string_view nameOrIndex);
    // Loads a scene file directly, not through the build list.
    bool LoadFile(const std::string& file, const std::string& name, int buildIndex = -1);
    const Scene& ActiveScene() const;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    bool loadPending() const { return pendingLoad_.has_value(); }

    // ---- modules
    template <class M>
    M& Module() {
        for (auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) return *p;
        auto m = std::make_unique<M>(*this);
        M& ref = *m;
        modules_.push_back(std::move(m));
        return ref;
    }
    template <class M>
    M* FindModule() const {
        for (auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) return p;
        return nullptr;
    }

    Scheduler& scheduler() { return *scheduler_; }

    // ---- moved objects, for engine modules that mirror objects (physics)
    // While OBJ is watched (WATCH is the module's own number for it, not 0),
    // each move of its transform or of a parent's puts OBJ's transform once
    // on the moved list, until the list is cleared.
    void WatchMoves(const GameObject& obj, std::uint32_t watch);
    void UnwatchMoves(const GameObject& obj);
    // The number given to WatchMoves, or 0 when OBJ is not watched.
    std::uint32_t MoveWatch(const GameObject& obj) const {
        const std::uint32_t i = obj.handle().id().index;
        return i < moveWatch_.size() ? moveWatch_[i].watch : 0;
    }
    // The watched transforms moved since the list was last cleared, each
    // once, with the number they are watched by; an entry whose object was
    // unwatched (or destroyed) since has a null transform.
    struct MovedTransform {
        Transform* transform;
        std::uint32_t watch;
        std::uint32_t object;  // the object's handle index
    };
    const std::vector<MovedTransform>& MovedTransforms() const { return moved_; }
    void ClearMovedTransforms();
    // Some object or component is to be destroyed at the end of the frame.
    bool DestructionPending() const { return !destroyQueue_.empty() || !componentDestroyQueue_.empty(); }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class SceneBuilder;
    friend class Scheduler;

    // lifecycle plumbing
    void noteMoved(const GameObject& obj) {
        const std::uint32_t i = obj.id_.index;
        if (i < moveWatch_.size() && moveWatch_[i].watch && moveWatch_[i].listedIn != movedEpoch_) listMoved(obj);
    }
    void listMoved(const GameObject& obj);
    void registerComponent(Component* c);
    void unlistComponent(Component* c);
    void awakeComponent(Component* c);
    void refreshLive(Component* c);
    void propagateActive(GameObject* obj);
    void queueStart(Component* c);
    void runPendingStarts();
    enum PhaseList { kFixedList, kUpdateList, kLateList, kPhaseLists };
    template <class Fn>
    void runPhase(PhaseList list, Fn fn);
    void fixedSteps();
    void flushDestruction();
    void destroyNow(GameObject* obj);
    void destroyComponentNow(Component* c);
    void processLoad();
    bool activateScene(std::unique_ptr<Scene> scene, std::vector<GameObject*> created);
    Scene& activeSceneMut();
    void addRoot(GameObject* obj);
    void destroyScene(Scene& scene);
    void removeRoot(GameObject* obj);
    GameObject* newObject(std::string name);
    void forEachIn(const GameObject& obj, const std::function<bool(GameObject&)>& fn, bool& go) const;
    // Visits the objects active in the hierarchy, in hierarchy order, skipping
    // whole subtrees under an inactive object; FN returns false to stop.
    template <class Fn>
    void forEachActive(Fn&& fn) const;
    template <class Fn>
    bool walkActive(const GameObject& obj, Fn& fn) const;

    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] holds the survivors
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Components in creation order, null after destruction, and the lists of
    // those whose class has each per-frame callback (same order).
    std::vector<Component*> components_;
    // A phase list's entry: the component, and what the phase asks for ahead
    // of calling it (how many cache lines it spans, where its first object
    // reference lies), so that the walk knows where to look next from this
    // dense list.
    struct PhaseEntry {
        Component* c = nullptr;
        std::int32_t lines = 1;
        std::int32_t firstReference = -1;  // ClassInfo::firstReference
    };
    std::vector<PhaseEntry> phaseLists_[kPhaseLists];
    // Where each component sits in those lists, by its handle index.
    struct Places {
        static constexpr std::uint32_t kNo = UINT32_MAX;
        std::uint32_t list = kNo, cls = kNo;
        std::uint32_t phase[kPhaseLists] = {kNo, kNo, kNo};
    };
    std::vector<Places> places_;
    Places& placesOf(const Component* c);
    // Watched objects by handle index, and the moved list. An entry is on
    // the list while its LISTEDIN is the list's epoch: clearing the list
    // starts a new epoch instead of visiting each listed entry again.
    struct MoveEntry {
        std::uint32_t watch = 0;
        std::uint32_t movedIndex = 0;  // its place on moved_ while listed
        std::uint32_t listedIn = 0;    // the epoch it was last listed in
    };
    std::vector<MoveEntry> moveWatch_;
    std::vector<MovedTransform> moved_;
    std::uint32_t movedEpoch_ = 1;  // never 0, which no entry is listed in
    mutable std::unordered_map<const ClassInfo*, std::vector<Component*>> byClass_;
    bool componentsDirty_ = false;
    std::vector<Handle<Component>> pendingStarts_;
    std::vector<ObjectRef> destroyQueue_;
    struct DelayedDestroy {
        double due;
        ObjectRef obj;
        Handle<Component> comp;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::optional<std::string> pendingLoad_;
    std::vector<std::unique_ptr<WorldModule>> modules_;
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<SceneEntry> buildList_;
    bool buildListRead_ = false;

    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double scaledDt_ = 0.0;
    double unscaledDt_ = 0.0;
    double accumulator_ = 0.0;
    float timeScale_ = 1.0f;
    std::uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool inFixedStep_ = false;
    bool bulkDestroy_ = false;
    World* previous_ = nullptr;
};

// ---- the engine calls most components make, on the current world

inline GameObject* Instantiate(const Template& t, const Vec3& p, const Quat& q, Transform* parent = nullptr) {
    return World::Current().Instantiate(t, p, q, parent);
}
inline void Destroy(GameObject* obj, float delay = 0.0f) { World::Current().Destroy(obj, delay); }
inline void Destroy(Component* c, float delay = 0.0f) { World::Current().Destroy(c, delay); }
inline void DontDestroyOnLoad(GameObject* obj) { World::Current().DontDestroyOnLoad(obj); }
inline GameObject* FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return static_cast<T*>(World::Current().FindComponent(T::StaticClass(), includeInactive));
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : World::Current().FindComponents(T::StaticClass(), includeInactive)) out.push_back(static_cast<T*>(c));
    return out;
}

namespace SceneManager {
inline void LoadScene(std::string_view name) { World::Current().RequestLoad(name); }
inline void LoadScene(int buildIndex) { World::Current().RequestLoad(buildIndex); }
inline const Scene& GetActiveScene() { return World::Current().ActiveScene(); }
}  // namespace SceneManager

}  // namespace engine
