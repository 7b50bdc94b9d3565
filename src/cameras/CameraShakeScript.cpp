/*
 * Draws a transform each frame towards a random point around its rest position while a countdown
 * runs. shakecamera only raises a flag and Update does the work, restoring position and countdown
 * at the end.
 */
#include "cameras/CameraShakeScript.h"

#include "engine/Random.h"
#include "engine/Time.h"

using namespace engine;

WF_REFLECT(CameraShakeScript) {
    using C = CameraShakeScript;
    WF_FIELDS(camTransform, shakeDuration, shakeAmount, decreaseFactor, shaketrue, originalPos,
              originalShakeDuration);
    r.op("shakecamera", &C::shakecamera);
}

void CameraShakeScript::Awake() {
    if (!camTransform) camTransform = &transform();
}

void CameraShakeScript::OnEnable() {
    // Rest position and full duration are sampled here only, after Awake has filled in
    // camTransform.
    if (Transform* t = camTransform.get()) originalPos = t->LocalPosition();
    originalShakeDuration = shakeDuration;
}

void CameraShakeScript::shakecamera() {
    shaketrue = true;
}

void CameraShakeScript::Update() {
    if (!shaketrue) return;
    Transform* t = camTransform.get();
    if (!t) return;
    if (shakeDuration > 0.0f) {
        const Vec3 to = originalPos + Random::insideUnitSphere() * shakeAmount;
        t->SetLocalPosition(math::Lerp(t->LocalPosition(), to, Time::deltaTime() * 3.0f));
        // A decreaseFactor of 2 makes a shakeDuration of 1 last half a second.
        shakeDuration -= Time::deltaTime() * decreaseFactor;
    } else {
        shakeDuration = originalShakeDuration;
        t->SetLocalPosition(originalPos);
        shaketrue = false;
    }
}
