/*
 * Steps the car towards its target each frame and keeps the heading between frames, so that
 * StepTowards can tell when the direction is unchanged.
 */
#include "world/CarAiScript.h"

#include "engine/Time.h"

WF_REFLECT(CarAiScript) {
    WF_FIELDS(target);
    r.property<float>("speed", [](const CarAiScript& c) { return c.Speed(); }, nullptr);
}

void CarAiScript::Update() {
    waypoints::StepTowards(transform(), target, speed * engine::Time::deltaTime(), heading);
}

void CarAiScript::OnTriggerEnter(const engine::Collision& hit) {
    if (hit.gameObject) waypoints::TakeNextPoint(*hit.gameObject, target, *this);
}
