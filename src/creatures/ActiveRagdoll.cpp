/*
 * Releases a person's active limb bodies to physics as soon as the component starts: the bodies
 * under playerRoot stop being kinematic, their colliders go on, and the death sound object is
 * activated.
 */
#include "creatures/ActiveRagdoll.h"

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/References.h"

using namespace engine;

WF_REFLECT(ActiveRagdoll) {
    WF_FIELDS(playerRoot, DeathSound);
    WF_NEEDS(playerRoot);
}

void ActiveRagdoll::Start() { DisableRagdoll(true); }

void ActiveRagdoll::DisableRagdoll(bool active) {
    GameObject* root = playerRoot.get();
    if (!root) {
        ReportMissing(*this, "playerRoot");
    } else {
        // Both lists are taken before anything changes; inactive limbs are skipped.
        std::vector<Rigidbody*> bodies = root->GetComponentsInChildren<Rigidbody>(false);
        std::vector<Collider*> colliders = root->GetComponentsInChildren<Collider>(false);
        for (Rigidbody* b : bodies) b->SetKinematic(!active);
        for (Collider* c : colliders) c->SetEnabled(active);
    }
    // Sits outside the root check, so the sound is activated even without a playerRoot.
    if (GameObject* sound = DeathSound.get()) sound->SetActive(true);
}
