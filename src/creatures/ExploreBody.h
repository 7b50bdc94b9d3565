#pragma once
// A single blast, a moment after its object starts: every body around it
// (but the player's creature) is thrown away from the centre and upwards.
#include "engine/Component.h"
#include "engine/Reflect.h"

namespace creatures {
// The blast of ExploreBody and ExploreBody2, from their object's position.
void Explode(engine::Component& from, float radius, float power, float upforce);
}  // namespace creatures

class ExploreBody final : public engine::Component {
    WF_COMPONENT(ExploreBody, engine::Component)
public:
    float radius = 20;
    float power = 20;
    float upforce = 10;

    void Start() override;
    void addexplosion();
};
