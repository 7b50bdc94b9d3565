#pragma once
// Scene objects and their transforms.
//
// A scene object has a name, a tag, a layer, its own active flag, a static
// flag, a transform and an ordered list of components. It is active in the
// hierarchy when it and all its parents are active. Objects are made and
// destroyed only through the World (see World.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class GameObject;
class Component;
class World;
class Scene;
class SceneBuilder;
struct ClassInfo;

enum class Space { Self, World };

// Text that every holder of the same text shares: copying it copies no
// characters. Reads as a std::string.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text) { *this = std::move(text); }
    SharedText(const char* text) : SharedText(std::string(text)) {}
    SharedText& operator=(std::string text) {
        text_ = text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text));
        return *this;
    }
    SharedText& operator=(const char* text) { return *this = std::string(text); }

    const std::string& str() const { return text_ ? *text_ : none(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return !text_; }
    std::size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }
    const char* c_str() const { return str().c_str(); }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
    // The shared text itself (empty for no text): whoever keeps it keeps
    // str()'s address from being reused for another text.
    std::shared_ptr<const std::string> shared() const { return text_; }

private:
    static const std::string& none() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const std::string> text_;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }

    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    // Sets world position and rotation at once.
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const { return Rotation() * math::kForward; }
    Vec3 Right() const { return Rotation() * math::kRight; }
    Vec3 Up() const { return Rotation() * math::kUp; }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const {
        return glm::inverse(Rotation()) * world;
    }

    // Moves by v, in the object's own axes unless told otherwise.
    void Translate(const Vec3& v, Space space = Space::Self);
    // Turns by Euler angles (degrees), in the object's own axes unless told otherwise.
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    // Turns about a world axis through a world point, moving the position too.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Points the z axis at a world point; a zero direction leaves the rotation.
    void LookAt(const Vec3& worldPoint, const Vec3& up = math::kUp);
    void LookAt(const Transform& target, const Vec3& up = math::kUp) { LookAt(target.Position(), up); }

    Transform* Parent() const;
    // Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(std::size_t i) const;
    // A descendant by a relative path of names ("Hips/Spine"), or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    // Changes each time this transform or one of its parents moves.
    std::uint64_t HierarchyStamp() const { return worldStamp_; }
    // World scale as the product of the local scales up the chain.
    Vec3 LossyScale() const;
    // Changes each time any transform's scale or parent changes (so any
    // world scale may have changed).
    static std::uint64_t ScaleEpoch() { return scaleEpoch_; }

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    // Marks this transform and its descendants as moved.
    void touch();
    void markMoved(std::uint64_t stamp);
    void refreshWorld() const;

    // World pose, worked out again only after this transform or a parent
    // moved. What reading a pose looks at comes first and together (its
    // stamp, whether it is stale, position and rotation: 40 bytes), so that
    // it mostly lies in one cache line.
    std::uint64_t worldStamp_ = 0;
    mutable bool worldDirty_ = true;
    mutable Vec3 worldPosition_{0.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1.0f};
    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    static inline std::uint64_t scaleEpoch_ = 0;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;
    Transform transform{*this};
    // How the object looks (JSON text from the scene file's "look"), for the
    // drawing client; empty for objects that draw nothing. Copies of a
    // template share their look's text.
    SharedText look;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation takes effect at once: creation, enable and disable
    // callbacks run during this call.
    void SetActive(bool active);

    bool CompareTag(std::string_view t) const { return tag == t; }
    Handle<GameObject> handle() const { return Handle<GameObject>(id_); }
    Scene* scene() const { return scene_; }
    // Destruction has been asked for (it takes effect at the end of the frame).
    bool destroyPending() const { return destroyPending_; }
    // "/Root/Child" from the scene root.
    std::string Path() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    Component* GetComponent(const ClassInfo& cls) const;
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* AddComponent();
    Component* AddComponent(const ClassInfo& cls);

    World& world() const { return *world_; }
    // The contact and trigger callbacks (EventCallbacks bits) that some
    // component of the object may have; none set means none has them.
    std::uint8_t EventCallbacks() const { return eventCallbacks_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class SceneBuilder;
    GameObject(World& world, std::string n);
    Component* attach(std::unique_ptr<Component> c);
    template <class T, class Fn>
    void visit(bool includeInactive, Fn&& fn) const;

    World* world_;
    Scene* scene_ = nullptr;
    HandleTable::Id id_{};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    // The contact and trigger callbacks some component of the object has
    // (ClassInfo::eventCallbacks of them all, or more), so that physics
    // passes by objects that would ignore an event without reading their
    // components.
    std::uint8_t eventCallbacks_ = 0;
    std::size_t objIndex_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

using ObjectRef = Handle<GameObject>;

// Switches OBJ on or off when it is set; returns false when it is missing.
inline bool SetActive(const ObjectRef& obj, bool active) {
    GameObject* o = obj.get();
    if (o) o->SetActive(active);
    return o != nullptr;
}

template <>
inline Handle<GameObject>::Handle(GameObject* target) : id_(target ? target->handle().id() : HandleTable::Id{}) {}

// A reference to a scene object used for its transform.
class TransformRef {
public:
    TransformRef() = default;
    TransformRef(std::nullptr_t) {}
    TransformRef(Transform* t) : obj_(t ? &t->gameObject() : nullptr) {}
    TransformRef(GameObject* o) : obj_(o) {}
    explicit TransformRef(ObjectRef o) : obj_(o) {}
    Transform* get() const {
        GameObject* g = obj_.get();
        return g ? &g->transform : nullptr;
    }
    Transform* operator->() const { return get(); }
    Transform& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef object() const { return obj_; }
    bool operator==(const TransformRef& o) const { return obj_ == o.obj_; }

private:
    ObjectRef obj_;
};

}  // namespace engine
