#pragma once
// Carries its object towards a target point at a steady speed, never past
// it, and keeps it there (following the target if it moves). Its rotation
// is left alone. With no target or a speed of 0 it stays where it is.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class MoveStreture final : public engine::Component {
    WF_COMPONENT(MoveStreture, engine::Component)
public:
    engine::TransformRef target;
    float speed = 0;  // units per second

    void Update() override;
};
