/*
 * Start gathers the animator, audio source and creature; each frame then moves the actor and
 * passes its new position to the alarm. The alarm writes back the speed that the following frame's
 * step uses, so a change of pace shows one frame later.
 */
#include "world/MoveAiPointsScript.h"

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Math.h"
#include "engine/Time.h"

WF_REFLECT(MoveAiPointsScript) {
    WF_FIELDS(target, Dinosaur, ScreamVoice, audiosrc, anim);
    r.property<float>("speed", [](const MoveAiPointsScript& m) { return m.Speed(); }, nullptr);
}

void MoveAiPointsScript::Start() {
    anim = waypoints::LookUp<engine::Animator>(*this, "it will not show its running animation");
    audiosrc = waypoints::LookUp<engine::AudioSource>(*this, "it will not scream");
    Dinosaur = waypoints::FindCreature(*this);
    waypoints::CheckScream(*this, ScreamVoice);
}

void MoveAiPointsScript::Update() {
    // At the calm 2 m/s, a frame of 0.02 s gives a step of 0.04 m.
    const engine::Vec3 at = waypoints::StepTowards(
        transform(), target, alarm.speed * engine::Time::deltaTime(), heading);
    waypoints::Alarm(kAlarm, alarm, at, Dinosaur.get(), anim.get(), audiosrc.get(), ScreamVoice);
}

void MoveAiPointsScript::OnTriggerEnter(const engine::Collision& hit) {
    if (hit.gameObject) waypoints::TakeNextPoint(*hit.gameObject, target, *this);
}
