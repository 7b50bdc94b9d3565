/*
 * Moves the object in a straight line towards its target by speed times frame time.
 */
#include "world/MoveStreture.h"

#include "engine/Math.h"
#include "engine/Time.h"

using namespace engine;

WF_REFLECT(MoveStreture) {
    WF_FIELDS(target, speed);
}

void MoveStreture::Update() {
    const Transform* t = target.get();
    const float step = speed * Time::deltaTime();
    if (!t || step == 0.0f) return;  // no target, no speed, or time stands still
    Transform& self = transform();
    const Vec3 from = self.Position();
    const Vec3 to = t->Position();
    // Once it has arrived the transform is not written again until the target moves.
    if (from != to) self.SetPosition(math::MoveTowards(from, to, step));
}
