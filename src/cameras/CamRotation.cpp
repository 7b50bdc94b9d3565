/*
 * Orbits its object by 45 degrees times the frame time, 0.75 at 60 frames a second; without a
 * target it stays put.
 */
#include "cameras/CamRotation.h"

#include "engine/Math.h"
#include "engine/Time.h"

using namespace engine;

WF_REFLECT(CamRotation) {
    WF_FIELDS(RotatingTarget);
}

void CamRotation::Update() {
    if (GameObject* target = RotatingTarget.get())
        transform().RotateAround(target->transform.Position(), math::kUp,
                                 45.0f * Time::deltaTime());
}
