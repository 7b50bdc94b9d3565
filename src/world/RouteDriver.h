#pragma once
// Drives a vehicle round a waypoint route at its own speed, the way traffic
// does (facing its target, taking the next point from each waypoint volume
// it enters), from a moment after the level starts and not before play
// does: the thief's car waits for the race's "Go". Used for mission
// vehicles, whose speed is scene data.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"
#include "world/ChaseSupport.h"
#include "world/WaypointFollowing.h"

class RouteDriver final : public engine::Component {
    WF_COMPONENT(RouteDriver, engine::Component)
public:
    engine::TransformRef target;
    float speed = 8.0f;       // metres per second
    float startDelay = -1.0f;  // seconds after the level starts, once playing; negative: at once

    void Update() override;
    void OnTriggerEnter(const engine::Collision& hit) override;

private:
    waypoints::Heading heading_;
    chase::PlayGate gate_;
};
