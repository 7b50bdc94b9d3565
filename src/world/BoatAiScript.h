#pragma once
// A boat: sails its route at 2 m/s, and within 10 m of the creature at
// 3 m/s with a scream. While inside a waypoint volume it takes that
// waypoint's next point at every physics step, so changing the waypoint's
// next point redirects a boat that is still inside.
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"
#include "world/WaypointFollowing.h"

class BoatAiScript final : public engine::Component {
    WF_COMPONENT(BoatAiScript, engine::Component)
public:
    static constexpr waypoints::AlarmRule kAlarm{2.0f, 10.0f, 3.0f, 0.4f, false};

    engine::TransformRef target;     // the point being headed for; none: it stands
    engine::TransformRef crocodile;  // the creature, found at start
    engine::AudioClip ScreamVoice;
    engine::Handle<engine::AudioSource> audiosrc;  // looked up at start

    float Speed() const { return alarm.speed; }

    void Start() override;
    void Update() override;
    void OnTriggerStay(const engine::Collision& hit) override;

private:
    waypoints::Heading heading;
    waypoints::AlarmState alarm{kAlarm.calmSpeed};
};
