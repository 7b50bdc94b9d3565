#pragma once
// A swimmer: swims at 1 m/s, and within 8 m of the creature at 3 m/s with a
// scream and its running animation ("isrun"). Every swimmer sets off towards
// the same waypoint, the first one in the level, whatever the scene gave it.
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"
#include "world/WaypointFollowing.h"

class SwimingManScript final : public engine::Component {
    WF_COMPONENT(SwimingManScript, engine::Component)
public:
    static constexpr waypoints::AlarmRule kAlarm{1.0f, 8.0f, 3.0f, 0.4f, true};

    engine::TransformRef target;     // the point being headed for; none: it stays
    engine::TransformRef crocodile;  // the creature, found at start
    engine::AudioClip ScreamVoice;
    engine::Handle<engine::AudioSource> audiosrc;  // looked up at start
    engine::Handle<engine::Animator> anim;         // looked up at start

    float Speed() const { return alarm.speed; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Collision& hit) override;

private:
    waypoints::Heading heading;
    waypoints::AlarmState alarm{kAlarm.calmSpeed};
};
