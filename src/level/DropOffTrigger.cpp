/*
 * Turns the creature's arrival into a request that TriggerSwitch holds in shared static fields.
 */
#include "level/DropOffTrigger.h"

#include "engine/Object.h"
#include "engine/Physics.h"
#include "level/TriggerSwitch.h"

using namespace engine;

WF_REFLECT(DropOffTrigger) { WF_FIELDS(rescueLevel); }

void DropOffTrigger::OnTriggerEnter(const Collision& hit) {
    if (requested_ || TriggerSwitch::runningTask != 2) return;
    const GameObject* other = hit.gameObject;
    const Rigidbody* body = hit.rigidbody;
    // The tag may sit on the touching object or on the body that owns it.
    const bool creature = (other && other->CompareTag("Player")) || (body && body->gameObject().CompareTag("Player"));
    if (!creature) return;
    requested_ = true;
    // Level 2, for example, asks for case 5.
    TriggerSwitch::caseNumber = 2 * rescueLevel + 1;
    TriggerSwitch::haveToCheck = true;
}
