/*
 * Counts the matching colliders inside the trigger, so that the object is shown on the first entry
 * and hidden on the last exit.
 */
#include "level/ShowWhileInside.h"

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/References.h"

using namespace engine;

WF_REFLECT(ShowWhileInside) {
    WF_FIELDS(shown, whoTag);
    r.need("shown", &ShowWhileInside::shown, "");
}

bool ShowWhileInside::isWho(const Collision& hit) const {
    if (hit.gameObject && hit.gameObject->CompareTag(whoTag)) return true;
    // A collider without the tag still matches if the body it belongs to has it.
    return hit.rigidbody && hit.rigidbody->gameObject().CompareTag(whoTag);
}

void ShowWhileInside::OnTriggerEnter(const Collision& hit) {
    if (!isWho(hit)) return;
    if (inside_++ == 0 && !SetActive(shown, true))
        ReportMissing(*this, "shown", "");
}

void ShowWhileInside::OnTriggerExit(const Collision& hit) {
    // OnDisable clears the count, so a later exit must not take it below 0.
    if (!isWho(hit) || inside_ == 0) return;
    if (--inside_ == 0) SetActive(shown, false);
}

void ShowWhileInside::OnDisable() {
    if (inside_ > 0) SetActive(shown, false);
    inside_ = 0;
}
