#pragma once
// Drives a police car after its quarry: the active object carrying
// quarryTag (the thief's car, or the escaping player). It turns towards the
// quarry at a limited rate and drives forward on the ground; after each ram
// it backs off for a moment, so that the next ram is a contact of its own.
// It sets off startDelay seconds after the level starts, once play has. The car's body should
// be kinematic: the car is moved through its transform and shoves what it
// rams.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"
#include "world/ChaseSupport.h"

class PoliceDriver final : public engine::Component {
    WF_COMPONENT(PoliceDriver, engine::Component)
public:
    std::string quarryTag = "TheifPlayer";
    float speed = 12.0f;          // metres per second when chasing
    float turnRate = 120.0f;      // degrees per second
    float backOffSeconds = 1.0f;  // how long it backs off after a ram
    float backOffSpeed = -4.0f;   // its speed meanwhile (negative: in reverse)
    float startDelay = -1.0f;     // seconds after the level starts, once playing; negative: at once

    void Update() override;
    void OnCollisionEnter(const engine::Collision& hit) override;

    // Seconds of backing off left (0 while chasing).
    float backingOff() const { return backOff_; }

private:
    engine::GameObject* quarry();
    engine::ObjectRef quarry_;
    float backOff_ = 0.0f;
    chase::PlayGate gate_;
};
