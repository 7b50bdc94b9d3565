#pragma once
// Components: the behaviour attached to scene objects.
//
// Callbacks run only while the component is enabled and its object is
// active in the hierarchy. The order of a component's life is: Awake (once,
// when its object is first active), OnEnable, Start (once, before its first
// fixed step and update), FixedUpdate / Update / LateUpdate, OnDisable,
// OnDestroy.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

template <class T>
class Reflector;
class Collider;
class Rigidbody;
class SceneBuilder;
class Scheduler;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float separation = 0.0f;
};

// What a contact or trigger event tells the receiving component. The
// pointers are valid during the callback only.
struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other object's body, if any
    Collider* thisCollider = nullptr;  // the receiving side's collider
    std::vector<ContactPoint> contacts;
    Transform& transform() const { return gameObject->transform; }
};

class Component {
public:
    virtual ~Component();
    virtual const ClassInfo& GetClass() const = 0;
    static const ClassInfo& StaticClass();

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform; }
    Handle<Component> handle() const { return Handle<Component>(id_); }

    bool enabled() const { return enabled_; }
    // Enabling or disabling runs OnEnable / OnDisable at once when the
    // object is active.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }
    // Destruction has been asked for (it takes effect at the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    template <class T>
    T* GetComponent() const {
        return gameObject_->GetComponent<T>();
    }

    // Starts a timed routine owned by this component: its body runs at once
    // up to its first wait. It ends when this object is deactivated or
    // destroyed (not when the component is only disabled).
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    int RunningRoutines() const;

    // Runs the operation OP of this component (by its reflected name) after
    // SECONDS of scaled time. Cancelled when the component is destroyed or
    // by CancelInvoke, not by deactivation.
    void Invoke(std::string_view op, float seconds);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(const Collision&) {}
    virtual void OnTriggerStay(const Collision&) {}
    virtual void OnTriggerExit(const Collision&) {}

    // What is wrong with this component's scene data once the scene or
    // template copy holding it is built (every field set, no callback run),
    // in words that follow "object PATH: "; empty when nothing is. A load
    // fails with it: a second rigid body on one object, a collider larger
    // than physics can hold.
    virtual std::string SceneDataProblem() const { return {}; }

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;
    friend class SceneBuilder;

    // A component is small: what the world and the scheduler keep about it
    // (its places in the per-frame lists, its routines, its delayed calls)
    // lives in their own tables, found by the index of its handle.
    GameObject* gameObject_ = nullptr;
    HandleTable::Id id_{};
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // awoken, enabled and active in the hierarchy
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

static_assert(sizeof(Component) <= 64, "a component's base fits one cache line");

template <class T>
    requires std::is_base_of_v<Component, T>
Handle<T> MakeHandle(T* c) {
    return c ? Handle<T>(c->handle().id()) : Handle<T>();
}

template <>
inline Handle<Component>::Handle(Component* target) : id_(target ? target->handle().id() : HandleTable::Id{}) {}

// Component handles are built from the object's own id.
template <class T>
Handle<T>::Handle(T* target) : id_(target ? static_cast<Component*>(target)->handle().id() : HandleTable::Id{}) {}

// A component asked to be destroyed is still found until the end of the
// frame, when it goes.
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
    }
    return nullptr;
}

template <class T, class Fn>
void GameObject::visit(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (c) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                if (!fn(t)) return;
            }
        }
    }
    for (GameObject* child : transform.children_) child->visit<T>(includeInactive, fn);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    visit<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visit<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticClass()));
}

}  // namespace engine
