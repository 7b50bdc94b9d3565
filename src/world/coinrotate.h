#pragma once
// A spinning pick-up: turns its object by the given degrees about its own
// x, y and z axes every frame (a rate per frame, not per second).
#include "engine/Component.h"
#include "engine/Reflect.h"

class coinrotate final : public engine::Component {
    WF_COMPONENT(coinrotate, engine::Component)
public:
    float Rotationxaxis = 0;
    float Rotationyaxis = 0;
    float Rotationzaxis = 0;

    void Update() override;
};
