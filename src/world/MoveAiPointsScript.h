#pragma once
// A person or animal on land: walks its route, and within 20 m of the
// creature runs at 8 m/s, screams and plays its running animation ("isrun").
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"
#include "world/WaypointFollowing.h"

class MoveAiPointsScript final : public engine::Component {
    WF_COMPONENT(MoveAiPointsScript, engine::Component)
public:
    static constexpr waypoints::AlarmRule kAlarm{2.0f, 20.0f, 8.0f, 0.6f, true};

    engine::TransformRef target;    // the point being headed for; none: it stands
    engine::TransformRef Dinosaur;  // the creature, found at start
    engine::AudioClip ScreamVoice;
    engine::Handle<engine::AudioSource> audiosrc;  // looked up at start
    engine::Handle<engine::Animator> anim;         // looked up at start

    // The current speed; the code alone decides it.
    float Speed() const { return alarm.speed; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Collision& hit) override;

private:
    waypoints::Heading heading;
    waypoints::AlarmState alarm{kAlarm.calmSpeed};
};
