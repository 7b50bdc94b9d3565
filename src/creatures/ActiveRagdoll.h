#pragma once
// Turns a person's jointed body limp (bones fall under gravity and collide)
// and plays its death sound. Starts disabled on a person; the creature that
// ate the person switches it on.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class ActiveRagdoll final : public engine::Component {
    WF_COMPONENT(ActiveRagdoll, engine::Component)
public:
    engine::ObjectRef playerRoot;
    engine::ObjectRef DeathSound;

    void Start() override;

private:
    // Named as it always was, although true switches the ragdoll on.
    void DisableRagdoll(bool active);
};
