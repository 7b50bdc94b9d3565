#pragma once
// Circles its object around the vertical axis through RotatingTarget at
// 45 degrees per second.
#include "engine/Engine.h"

class CamRotation final : public engine::Component {
    WF_COMPONENT(CamRotation, engine::Component)
public:
    engine::ObjectRef RotatingTarget;

    void Update() override;
};
