#pragma once
// Switches objects on with its level: once play has started (the level
// controller drains health from the objective's OK on), or with atPlay off
// as soon as the level starts; after a delay of game time. The chase's
// health bar shows with play, the escaping player's kit with the level.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

class PlayStartSwitch final : public engine::Component {
    WF_COMPONENT(PlayStartSwitch, engine::Component)
public:
    std::vector<engine::ObjectRef> objects;
    float delay = 0;     // seconds of game time
    bool atPlay = true;  // wait for play to start

    void Start() override;
    void Update() override;

private:
    void begin();
    engine::Routine switchOn();
};
