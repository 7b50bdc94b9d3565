#pragma once
// Switches objects on once play has started (the level controller drains
// health from the objective's OK on), after a delay of game time: the
// chase's health bar, the escaping player's kit.
#include "engine/Engine.h"

class PlayStartSwitch final : public engine::Component {
    WF_COMPONENT(PlayStartSwitch, engine::Component)
public:
    std::vector<engine::ObjectRef> objects;
    float delay = 0;  // seconds of game time after play starts

    void Update() override;

private:
    engine::Routine switchOn();
};
