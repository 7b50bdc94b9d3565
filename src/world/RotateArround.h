#pragma once
// An orbit: turns its object at 50 degrees per second of game time around
// the axis through the pivot's position along the pivot's own up direction,
// moving and turning it together.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class RotateArround final : public engine::Component {
    WF_COMPONENT(RotateArround, engine::Component)
public:
    static constexpr float kDegreesPerSecond = 50.0f;

    engine::ObjectRef RotatingObj;  // the pivot

    void Update() override;
};
