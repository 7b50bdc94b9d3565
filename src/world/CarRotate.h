#pragma once
// A display turntable: turns its object by 1 degree about its own vertical
// axis every frame (so a full turn takes 360 frames, whatever the time
// scale).
#include "engine/Component.h"
#include "engine/Reflect.h"

class CarRotate final : public engine::Component {
    WF_COMPONENT(CarRotate, engine::Component)
public:
    void Update() override;
};
