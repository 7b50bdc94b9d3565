/*
 * Forwards calls to the current world's PhysicsWorld. When none is found, gravity reads as (0,
 * -9.81, 0) and a sphere query comes back empty; setting gravity without a current world does
 * nothing.
 */
#include "engine/Physics.h"

#include "PhysicsWorld.h"

namespace engine::Physics {

Vec3 gravity() {
    World* w = World::CurrentOrNull();
    PhysicsWorld* physics = w ? PhysicsWorld::Find(*w) : nullptr;
    return physics ? physics->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void SetGravity(const Vec3& g) {
    if (World* w = World::CurrentOrNull()) PhysicsWorld::Of(*w).SetGravity(g);
}

std::vector<Collider*> OverlapSphere(const Vec3& center, float radius) {
    World* w = World::CurrentOrNull();
    PhysicsWorld* physics = w ? PhysicsWorld::Find(*w) : nullptr;
    return physics ? physics->OverlapSphere(center, radius) : std::vector<Collider*>{};
}

}  // namespace engine::Physics
