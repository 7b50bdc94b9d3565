/*
 * Holds the object tree and the components on its objects. Setters of Transform store local values
 * and mark the whole subtree as moved; the world values are worked out again only when one is
 * read, from the parents down. Changes of activity, of root objects and of components are passed
 * on to the World. Objects and components enter themselves in the HandleTable, and their
 * destructors take them out.
 */
#include "engine/Object.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/World.h"

namespace engine {

namespace {
// One counter for all transforms. Each touch takes a fresh number and gives it to the whole
// subtree, so an unchanged worldStamp_ means no move has been marked.
std::uint64_t gTransformStamp = 0;
}

// ---------------------------------------------------------------- Transform

void Transform::touch() { markMoved(++gTransformStamp); }

// Does not stop at a child that is already dirty, because the new stamp and the notice to the
// world must reach each descendant on each move.
void Transform::markMoved(std::uint64_t stamp) {
    worldDirty_ = true;
    worldStamp_ = stamp;
    owner_->world_->noteMoved(*owner_);
    for (GameObject* c : children_) c->transform.markMoved(stamp);
}

// Climbs only as far as the nearest clean ancestor. This relies on markMoved having dirtied all
// descendants of whatever changed; a local value written without touch() would leave stale results
// here.
void Transform::refreshWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        const Transform& p = parent_->transform;
        p.refreshWorld();
        worldRotation_ = p.worldRotation_ * localRotation_;
        worldScale_ = p.worldScale_ * localScale_;
        // The local position is scaled, then rotated, then shifted by the parent. With an
        // unrotated parent at (10,0,0) and scale 2, local (1,0,0) ends up at (12,0,0).
        worldPosition_ = p.worldPosition_ + p.worldRotation_ * (p.worldScale_ * localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    worldDirty_ = false;
}

Vec3 Transform::LossyScale() const {
    refreshWorld();
    return worldScale_;
}

Transform* Transform::Parent() const { return parent_ ? &parent_->transform : nullptr; }

Transform* Transform::GetChild(std::size_t i) const {
    return i < children_.size() ? &children_[i]->transform : nullptr;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    refreshWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    refreshWorld();
    Vec3 s = worldScale_;
    Vec3 unrotated = glm::inverse(worldRotation_) * (world - worldPosition_);
    // An axis scaled to zero cannot be undone, so it gives 0 instead of a division by zero.
    return Vec3(s.x != 0 ? unrotated.x / s.x : 0, s.y != 0 ? unrotated.y / s.y : 0, s.z != 0 ? unrotated.z / s.z : 0);
}

Vec3 Transform::Position() const {
    refreshWorld();
    return worldPosition_;
}

void Transform::SetPosition(const Vec3& p) {
    // Only local values are stored, so a world position is first converted into the parent's
    // space.
    localPosition_ = parent_ ? parent_->transform.InverseTransformPoint(p) : p;
    touch();
}

Quat Transform::Rotation() const {
    refreshWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
    // Normalising keeps rounding errors from building up over repeated turns.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->transform.Rotation()) * q : q);
    touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_) {
        const Transform& pt = parent_->transform;
        localPosition_ = pt.InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(pt.Rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    touch();  // one move, not two
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touch();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    touch();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    // Counted up here and in SetParent, the two places that can change the world scale through
    // this transform. Plain moves and turns leave it alone, and the children's counters are not
    // raised.
    ++scaleEpoch_;
    touch();
}

void Transform::Translate(const Vec3& v, Space space) {
    SetPosition(Position() + (space == Space::Self ? Rotation() * v : v));
}

void Transform::Rotate(const Vec3& e, Space space) {
    Quat q = math::Euler(e);
    // The order of the product picks the axes: a turn on the right is about the object's own axes,
    // one on the left about the world's.
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = math::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::AngleAxis(degrees, axis);
    Vec3 p = Position();
    // The offset from the point is turned and added back, then the object itself turns by the same
    // amount, so it keeps facing the point the same way.
    SetPosition(point + q * (p - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Quat q;
    // A target at the object's own position gives no direction, and the rotation stays as it is.
    if (math::LookRotation(worldPoint - Position(), up, q)) SetRotation(q);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* newParent = parent ? &parent->gameObject() : nullptr;
    if (newParent == parent_) return;
    // Refuse cycles: an object cannot become a child of its own descendant.
    for (GameObject* p = newParent; p; p = p->transform.parent_) {
        if (p == owner_) return;
    }
    // Read before the links change; afterwards the same calls would answer through the new parent.
    Vec3 wp = Position();
    Quat wr = Rotation();
    World& world = owner_->world();
    if (parent_) {
        auto& siblings = parent_->transform.children_;
        // Moves the remaining siblings together without changing their order, on which GetChild
        // and Find depend.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), owner_), siblings.end());
    } else {
        world.removeRoot(owner_);
    }
    parent_ = newParent;
    ++scaleEpoch_;
    if (parent_) {
        parent_->transform.children_.push_back(owner_);
        owner_->scene_ = parent_->scene_;
    } else {
        world.addRoot(owner_);
    }
    // Otherwise the local values stay, and the object takes the same offset under its new parent.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
    }
    // Needed when the local values were kept, since no setter has marked the subtree as moved
    // then.
    touch();
    // The new parent may be active where the old one was not, or the other way round.
    world.propagateActive(owner_);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts and "." are skipped, so "/Body//Arm" finds the same as "Body/Arm", always
        // starting from this transform. An empty path returns the transform itself.
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (GameObject* c : cur->children_) {
            // The first child of that name is taken for good: if the rest of the path fails below
            // it, later children with the same name are not tried.
            if (c->name == part) {
                next = &c->transform;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t == &other) return true;
    }
    return false;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
    id_ = HandleTable::Add(this);
}

GameObject::~GameObject() {
    world_->UnwatchMoves(*this);
    HandleTable::Remove(id_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->propagateActive(this);
}

std::string GameObject::Path() const {
    std::string path;
    // Walks from the object up to its root and puts each name in front, giving for example
    // "/Root/Arm/Hand".
    for (const GameObject* o = this; o; o = o->transform.parent_) path = "/" + o->name + path;
    return path;
}

// Returns the first match in the order of adding; asking for a base class also finds derived ones.
Component* GameObject::GetComponent(const ClassInfo& cls) const {
    for (const auto& c : components_) {
        if (c && c->GetClass().IsA(cls)) return c.get();
    }
    return nullptr;
}

Component* GameObject::AddComponent(const ClassInfo& cls) {
    if (!cls.create) {
        log::Error("cannot add a component of class '" + cls.name + "': it is abstract or not a component");
        return nullptr;
    }
    return attach(cls.create());
}

// The owner and the handle are set before the world hears of the component, and waking comes last,
// when it is already in the list. On an inactive object it is registered but not woken here.
Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->id_ = HandleTable::Add(raw);
    components_.push_back(std::move(c));
    world_->registerComponent(raw);
    if (activeInHierarchy_) world_->awakeComponent(raw);
    return raw;
}

}  // namespace engine
