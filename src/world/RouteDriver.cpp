/*
 * Moves a vehicle along its waypoints once its gate has opened.
 */
#include "world/RouteDriver.h"

#include "engine/Time.h"

WF_REFLECT(RouteDriver) {
    WF_FIELDS(target, speed, startDelay);
}

void RouteDriver::Update() {
    // Asked from the first frame on, because the gate's delay counts from the first call.
    if (!gate_.Open(startDelay)) return;
    waypoints::StepTowards(transform(), target, speed * engine::Time::deltaTime(), heading_);
}

void RouteDriver::OnTriggerEnter(const engine::Collision& hit) {
    if (hit.gameObject) waypoints::TakeNextPoint(*hit.gameObject, target, *this);
}
