// Contact and trigger events of a physics step: the touches found during the
// step (trigger overlaps) and after it (contact manifolds), compared with the
// previous step's, then delivered to the components of both objects.
#include <algorithm>

#include "BulletGlue.h"
#include "Overlap.h"
#include "PhysicsWorld.h"

namespace engine {

using namespace physics_glue;

namespace {

glm::mat3 Axes(const btMatrix3x3& m) {
    return glm::mat3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2],
                     m[2][2]);
}

}  // namespace

// ------------------------------------------------------------ finding touches

// The parts of a Bullet object, as collider slots with their world poses:
// the object itself, or the solid children of a body's compound.
template <class Fn>
void PhysicsWorld::forEachPart(const btCollisionObject& o, Fn&& fn) const {
    if (o.getUserIndex2() >= 0) {
        fn(o.getUserIndex2(), o.getWorldTransform());
        return;
    }
    const BodyEntry& body = bodies_[o.getUserIndex()];
    if (!body.compound) {  // its one collider is the body's shape
        if (body.shapeCollider >= 0) fn(body.shapeCollider, o.getWorldTransform());
        return;
    }
    for (std::size_t i = 0; i < body.solids.size(); ++i) {
        fn(body.solids[i],
           o.getWorldTransform() * body.compound->getChildTransform(static_cast<int>(i)));
    }
}

// Trigger pairs get no contact manifold: an exact overlap test instead.
void PhysicsWorld::TestTriggerPair(const btCollisionObject* a, const btCollisionObject* b) {
    auto place = [this](int slot, const btTransform& pose) {
        return Place(colliders_[slot].dims, FromBt(pose.getOrigin()), Axes(pose.getBasis()));
    };
    forEachPart(*a, [&](int slotA, const btTransform& poseA) {
        const PlacedShape shapeA = place(slotA, poseA);
        forEachPart(*b, [&](int slotB, const btTransform& poseB) {
            if (ShapesOverlap(shapeA, place(slotB, poseB))) record(slotA, slotB, true, nullptr);
        });
    });
}

int PhysicsWorld::colliderOf(const btCollisionObject& o, int childIndex) const {
    if (o.getUserIndex2() >= 0) return o.getUserIndex2();
    if (o.getUserIndex() < 0) return -1;
    const auto& solids = bodies_[o.getUserIndex()].solids;
    if (childIndex >= 0 && childIndex < static_cast<int>(solids.size())) return solids[childIndex];
    return solids.size() == 1 ? solids[0] : -1;
}

void PhysicsWorld::record(int sa, int sb, bool trigger, const btManifoldPoint* p) {
    if (sa == sb) return;
    const bool swapped = sa > sb;
    if (swapped) std::swap(sa, sb);
    PairKey key{static_cast<std::uint32_t>(sa), colliders_[sa].gen, static_cast<std::uint32_t>(sb),
                colliders_[sb].gen, trigger ? 1u : 0u};
    const bool extend = !touches_.empty() && touches_.back().key == key &&
                        touches_.back().first + touches_.back().count == points_.size();
    if (!extend) touches_.push_back(Touch{key, static_cast<std::uint32_t>(points_.size()), 0});
    if (!p) return;
    // Bullet's normal lies on body 1 and points at body 0: from the other
    // collider towards the receiving one, as seen by body 0's side.
    ContactPoint cp;
    cp.point = FromBt((p->getPositionWorldOnA() + p->getPositionWorldOnB()) * btScalar(0.5));
    cp.normal = FromBt(p->m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
    cp.separation = p->getDistance();
    points_.push_back(cp);
    ++touches_.back().count;
}

void PhysicsWorld::collectContacts() {
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject& o0 = *m->getBody0();
        const btCollisionObject& o1 = *m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > kTouchSlop) continue;
            const int s0 = colliderOf(o0, p.m_index0);
            const int s1 = colliderOf(o1, p.m_index1);
            if (s0 >= 0 && s1 >= 0) record(s0, s1, false, &p);
        }
    }
}

// ------------------------------------------------------------ begins, persists, ends

void PhysicsWorld::buildEvents() {
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
        return x.key != y.key ? x.key < y.key : x.first < y.first;
    });
    current_.clear();
    for (const Touch& t : touches_) {
        if (current_.empty() || current_.back() != t.key) current_.push_back(t.key);
    }
    events_.clear();
    std::size_t i = 0, j = 0, t = 0;
    auto touchesOf = [&](const PairKey& k, Event& ev) {
        ev.touchBegin = static_cast<std::uint32_t>(t);
        while (t < touches_.size() && touches_[t].key == k) ++t;
        ev.touchEnd = static_cast<std::uint32_t>(t);
    };
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
            events_.push_back(Event{Event::Kind::Exit, previous_[i++], 0, 0});
        } else {
            const bool stay = i < previous_.size() && previous_[i] == current_[j];
            Event ev{stay ? Event::Kind::Stay : Event::Kind::Enter, current_[j++], 0, 0};
            if (stay) ++i;
            touchesOf(ev.key, ev);
            events_.push_back(ev);
        }
    }
    previous_.swap(current_);
}

// Both colliders still registered as they were, and neither destroyed,
// disabled or deactivated since.
bool PhysicsWorld::pairAlive(const PairKey& k) const {
    auto alive = [this](std::uint32_t slot, std::uint32_t gen) {
        if (slot >= liveColliders_.size()) return false;
        const LiveCollider& live = liveColliders_[slot];
        return live.gen == gen && !doomed(*live.comp);
    };
    return alive(k.a, k.ga) && alive(k.b, k.gb);
}

bool PhysicsWorld::IsPhysicsComponent(const Component& c) {
    static const ClassInfo* const kPhysics[] = {&BoxCollider::StaticClass(), &SphereCollider::StaticClass(),
                                                &CapsuleCollider::StaticClass(), &Rigidbody::StaticClass()};
    const ClassInfo* cls = &c.GetClass();
    return cls == kPhysics[0] || cls == kPhysics[1] || cls == kPhysics[2] || cls == kPhysics[3];
}

std::uint8_t PhysicsWorld::CallbackOf(Event::Kind kind, bool trigger) {
    switch (kind) {
        case Event::Kind::Enter:
            return trigger ? kTriggerEnterCallback : kCollisionEnterCallback;
        case Event::Kind::Stay:
            return trigger ? kTriggerStayCallback : kCollisionStayCallback;
        case Event::Kind::Exit:
            return trigger ? kTriggerExitCallback : kCollisionExitCallback;
    }
    return kAllEventCallbacks;
}

// Enters first, then persists, then ends; each pair in slot order, the
// lower slot's side first. The order is the same on every run.
void PhysicsWorld::deliver() {
    for (Event::Kind kind : {Event::Kind::Enter, Event::Kind::Stay, Event::Kind::Exit}) {
        for (std::size_t i = 0; i < events_.size(); ++i) {
            const Event& ev = events_[i];
            if (ev.kind != kind || !pairAlive(ev.key)) continue;
            if (deliverSide(ev, true)) deliverSide(ev, false);
        }
    }
}

// Returns false when the pair stopped counting during the callbacks.
bool PhysicsWorld::deliverSide(const Event& ev, bool sideA) {
    const ColliderEntry& self = colliders_[sideA ? ev.key.a : ev.key.b];
    const ColliderEntry& other = colliders_[sideA ? ev.key.b : ev.key.a];
    Collider* me = self.comp;
    Rigidbody* myBody = self.queued ? NearestBody(me->gameObject())
                                    : (self.body >= 0 ? bodies_[self.body].comp : nullptr);
    const bool trigger = ev.key.trigger != 0;
    // The collider's own object, then its body's when that is another one.
    // An object none of whose components has this event's callback is
    // passed by: calling them would do nothing.
    const std::uint8_t wanted = CallbackOf(ev.kind, trigger);
    GameObject* receivers[2] = {&self.tf->gameObject(), nullptr};
    if (myBody && &myBody->gameObject() != receivers[0]) receivers[1] = &myBody->gameObject();
    for (GameObject*& receiver : receivers) {
        if (receiver && !(receiver->EventCallbacks() & wanted)) receiver = nullptr;
    }
    if (!receivers[0] && !receivers[1]) return true;

    Collider* them = other.comp;
    Rigidbody* theirBody = other.queued ? NearestBody(them->gameObject())
                                        : (other.body >= 0 ? bodies_[other.body].comp : nullptr);

    Collision& hit = hit_;
    // A contact names the other body's object (the collider may sit on a
    // child of it); a trigger event names the other collider's own object.
    hit.gameObject = !trigger && theirBody ? &theirBody->gameObject() : &them->gameObject();
    hit.collider = them;
    hit.rigidbody = theirBody;
    hit.thisCollider = me;
    hit.contacts.clear();
    for (std::uint32_t t = ev.touchBegin; t < ev.touchEnd; ++t) {
        const Touch& touch = touches_[t];
        for (std::uint32_t p = touch.first; p < touch.first + touch.count; ++p) {
            ContactPoint cp = points_[p];
            if (!sideA) cp.normal = -cp.normal;
            hit.contacts.push_back(cp);
        }
    }

    // Callbacks may destroy, disable or deactivate anything: look again
    // after each one. Disabling and deactivating unregister colliders (and
    // count in epoch_); destruction only marks them.
    const std::uint64_t epoch = epoch_;
    auto stillTouching = [&] {
        return epoch_ == epoch ? !doomed(*me) && !doomed(*them) : pairAlive(ev.key);
    };
    for (GameObject* receiver : receivers) {
        if (!receiver) continue;
        recipients_.clear();
        for (const auto& c : receiver->Components()) {
            // The engine's own colliders and bodies have nothing to do with
            // events, and a component without the callback would ignore it.
            if (!IsPhysicsComponent(*c) && (c->GetClass().eventCallbacks & wanted))
                recipients_.push_back(c->handle());
        }
        for (const Handle<Component>& h : recipients_) {
            Component* c = h.get();
            if (!c || !c->isActiveAndEnabled() || c->destroyPending()) continue;
            switch (ev.kind) {
                case Event::Kind::Enter:
                    trigger ? c->OnTriggerEnter(hit) : c->OnCollisionEnter(hit);
                    break;
                case Event::Kind::Stay:
                    trigger ? c->OnTriggerStay(hit) : c->OnCollisionStay(hit);
                    break;
                case Event::Kind::Exit:
                    trigger ? c->OnTriggerExit(hit) : c->OnCollisionExit(hit);
                    break;
            }
            if (!stillTouching() || receiver->destroyPending() || !receiver->activeInHierarchy())
                return false;
        }
    }
    return true;
}

}  // namespace engine
