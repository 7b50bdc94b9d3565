#pragma once
// Shakes a transform about its rest position for shakeDuration seconds,
// then puts it back and gets ready for the next shake.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class CameraShakeScript final : public engine::Component {
    WF_COMPONENT(CameraShakeScript, engine::Component)
public:
    engine::TransformRef camTransform;  // its own transform when unset
    float shakeDuration = 0.0f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    bool shaketrue = false;
    engine::Vec3 originalPos{0.0f};
    float originalShakeDuration = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void shakecamera();
};
