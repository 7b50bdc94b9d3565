#pragma once
// A traffic car: drives at a constant 8 m/s towards its target and takes the
// next point from each waypoint volume it enters. It ignores the creature.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"
#include "world/WaypointFollowing.h"

class CarAiScript final : public engine::Component {
    WF_COMPONENT(CarAiScript, engine::Component)
public:
    static constexpr float kSpeed = 8.0f;

    // The point being headed for; none: the car stands.
    engine::TransformRef target;

    float Speed() const { return speed; }

    void Update() override;
    void OnTriggerEnter(const engine::Collision& hit) override;

private:
    waypoints::Heading heading;
    float speed = kSpeed;
};
