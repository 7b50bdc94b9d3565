#pragma once
// Circles its object around the vertical axis through RotatingTarget at
// 45 degrees per second.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class CamRotation final : public engine::Component {
    WF_COMPONENT(CamRotation, engine::Component)
public:
    engine::ObjectRef RotatingTarget;

    void Update() override;
};
