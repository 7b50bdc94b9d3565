/*
 * Closes a tenth of the gap per frame, whatever the frame time: 10 units become 9, then 8.1, until
 * both positions are approximately equal.
 */
#include "cameras/CameraFollowPoints.h"

#include "engine/Math.h"

using namespace engine;

WF_REFLECT(CameraFollowPoints) {
    WF_FIELDS(target);
}

void CameraFollowPoints::Update() {
    Transform* t = target.get();
    if (!t) return;
    const Vec3 here = transform().Position();
    const Vec3 there = t->Position();
    if (math::Approximately(here, there)) return;
    transform().SetPosition(math::Lerp(here, there, 0.1f));
    transform().SetRotation(t->Rotation());
}
