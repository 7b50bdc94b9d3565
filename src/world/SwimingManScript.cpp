/*
 * Sends a swimmer along the waypoint route and lets the alarm change its pace near the creature.
 * Start looks up what the alarm needs and replaces the scene's target with a waypoint found in the
 * level. After that each frame steps first and checks the alarm second, and entering a waypoint
 * volume sets the next target.
 */
#include "world/SwimingManScript.h"

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "world/NextAiPointAssign.h"

WF_REFLECT(SwimingManScript) {
    WF_FIELDS(target, crocodile, ScreamVoice, audiosrc, anim);
    r.property<float>("speed", [](const SwimingManScript& s) { return s.Speed(); }, nullptr);
}

void SwimingManScript::Start() {
    anim = waypoints::LookUp<engine::Animator>(*this, "it will not show its running animation");
    audiosrc = waypoints::LookUp<engine::AudioSource>(*this, "it will not scream");
    crocodile = waypoints::FindCreature(*this);
    waypoints::CheckScream(*this, ScreamVoice);
    // The first waypoint of the level, the same one for every swimmer.
    if (auto* first = engine::FindObjectOfType<NextAiPointAssign>()) {
        // From here on the route follows the waypoints' own links.
        target = engine::TransformRef(&first->transform());
    } else {
        engine::log::Error(waypoints::Describe(*this) + ": no waypoint (NextAiPointAssign) in the level; it keeps " +
                           "the target the scene gave it");
    }
}

void SwimingManScript::Update() {
    const engine::Vec3 at = waypoints::StepTowards(
        transform(), target, alarm.speed * engine::Time::deltaTime(), heading);
    // The distance is measured from the position just reached; the speed it sets applies from the
    // next frame.
    waypoints::Alarm(kAlarm, alarm, at, crocodile.get(), anim.get(), audiosrc.get(), ScreamVoice);
}

void SwimingManScript::OnTriggerEnter(const engine::Collision& hit) {
    if (hit.gameObject) waypoints::TakeNextPoint(*hit.gameObject, target, *this);
}
