#pragma once
// On the rescue level's ambulance: while it stands in the picking area
// (a trigger volume tagged "PickingPoint") it says so every physics step,
// and starts the loading bar once each time the marker has armed it.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"

class GameManager;

class AmbulanceScript final : public engine::Component {
    WF_COMPONENT(AmbulanceScript, engine::Component)
public:
    engine::Handle<GameManager> gamemanager;

    void OnTriggerEnter(const engine::Collision& hit) override;
    void OnTriggerStay(const engine::Collision& hit) override;

private:
    void inside(const engine::Collision& hit);
};
