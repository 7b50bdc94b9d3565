/*
 * Orbits the object around a pivot whose position and up axis are read each frame, so the orbit
 * follows a moving or tilting pivot.
 */
#include "world/RotateArround.h"

#include "engine/Time.h"

using namespace engine;

WF_REFLECT(RotateArround) { WF_FIELDS(RotatingObj); }

void RotateArround::Update() {
    const GameObject* pivot = RotatingObj.get();
    if (!pivot) return;
    // A frame of 0.02 s turns it by 1 degree.
    const float degrees = kDegreesPerSecond * Time::deltaTime();
    if (degrees == 0.0f) return;
    transform().RotateAround(pivot->transform.Position(), pivot->transform.Up(), degrees);
}
