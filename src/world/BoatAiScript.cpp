/*
 * Steps the boat towards its target each frame, then hands the position reached to the alarm,
 * which sets the speed for the next frame's step. Trigger contacts replace the target in between.
 */
#include "world/BoatAiScript.h"

#include "engine/Audio.h"
#include "engine/Math.h"
#include "engine/Time.h"

WF_REFLECT(BoatAiScript) {
    WF_FIELDS(target, crocodile, ScreamVoice, audiosrc);
    r.property<float>("speed", [](const BoatAiScript& b) { return b.Speed(); }, nullptr);
}

void BoatAiScript::Start() {
    audiosrc = waypoints::LookUp<engine::AudioSource>(*this, "it will not scream");
    crocodile = waypoints::FindCreature(*this);
    waypoints::CheckScream(*this, ScreamVoice);
}

void BoatAiScript::Update() {
    const engine::Vec3 at = waypoints::StepTowards(
        transform(), target, alarm.speed * engine::Time::deltaTime(), heading);
    // No animator is passed, which fits kAlarm: its setsRun is false.
    waypoints::Alarm(kAlarm, alarm, at, crocodile.get(), nullptr, audiosrc.get(), ScreamVoice);
}

void BoatAiScript::OnTriggerStay(const engine::Collision& hit) {
    if (hit.gameObject) waypoints::TakeNextPoint(*hit.gameObject, target, *this);
}
