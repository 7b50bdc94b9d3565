#include "level/ShowWhileInside.h"

#include "engine/Log.h"
#include "engine/Physics.h"

using namespace engine;

WF_REFLECT(ShowWhileInside) {
    WF_FIELDS(shown, whoTag);
}

bool ShowWhileInside::isWho(const Collision& hit) const {
    if (hit.gameObject && hit.gameObject->CompareTag(whoTag)) return true;
    return hit.rigidbody && hit.rigidbody->gameObject().CompareTag(whoTag);
}

void ShowWhileInside::OnTriggerEnter(const Collision& hit) {
    if (!isWho(hit)) return;
    if (inside_++ == 0 && !SetActive(shown, true))
        log::Error(gameObject().Path() + " ShowWhileInside: 'shown' is not set in the scene");
}

void ShowWhileInside::OnTriggerExit(const Collision& hit) {
    if (!isWho(hit) || inside_ == 0) return;
    if (--inside_ == 0) SetActive(shown, false);
}

void ShowWhileInside::OnDisable() {
    if (inside_ > 0) SetActive(shown, false);
    inside_ = 0;
}
