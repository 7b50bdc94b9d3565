#pragma once
// A second blast component, the same as ExploreBody in every step.
#include "engine/Component.h"
#include "engine/Reflect.h"

class ExploreBody2 final : public engine::Component {
    WF_COMPONENT(ExploreBody2, engine::Component)
public:
    float radius = 20;
    float power = 20;
    float upforce = 10;

    void Start() override;
    void addexplosion();
};
