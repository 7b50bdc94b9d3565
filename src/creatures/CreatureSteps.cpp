/*
 * Holds the small steps that creature controllers call from their own updates and contacts. They
 * keep no state: each works on the transform, handle, template or list passed in, and an empty
 * animator handle is simply skipped.
 */
#include "creatures/CreatureSteps.h"

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/References.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace creatures {

void Drive(Transform& actor, float vertical, float horizontal, float speed, float turnRate) {
    const float dt = Time::deltaTime();
    // At full stick, speed 5 and a frame of 0.02 s, this moves 0.1 units.
    actor.Translate(Vec3(0.0f, 0.0f, vertical * dt * speed));
    actor.Rotate(Vec3(0.0f, horizontal * dt * turnRate, 0.0f));
}

void SetBool(const Handle<Animator>& anim, std::string_view name, bool value) {
    if (Animator* a = anim.get()) a->SetBool(name, value);
}

bool InState(const Handle<Animator>& anim, std::string_view state) {
    const Animator* a = anim.get();
    return a && a->IsInState(state);
}

GameObject* Spawn(const Template& t, const Vec3& position, const Quat& rotation, float lifetime) {
    GameObject* copy = Instantiate(t, position, rotation);
    // A negative lifetime such as -1 schedules no removal.
    if (copy && lifetime >= 0.0f) Destroy(copy, lifetime);
    return copy;
}

ObjectRef FirstDummy(const Component& owner, const std::vector<ObjectRef>& list, const char* field) {
    // Generation 0 marks an entry that was never set.
    if (list.empty() || list[0].id().generation == 0) {
        ReportMissing(owner, std::string(field) + "[0]", "no dummy is shown");
        return {};
    }
    return list[0];
}

}  // namespace creatures
