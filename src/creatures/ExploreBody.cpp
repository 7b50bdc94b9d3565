/*
 * Gives nearby rigid bodies one impulse away from a point, 0.01 s after the component starts. The
 * shared creatures::Explode does the work from any component's position.
 */
#include "creatures/ExploreBody.h"

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Physics.h"

using namespace engine;

WF_REFLECT(ExploreBody) {
    WF_FIELDS(radius, power, upforce);
    r.op("addexplosion", &ExploreBody::addexplosion);
}

void ExploreBody::Start() { Invoke("addexplosion", 0.01f); }

void ExploreBody::addexplosion() { creatures::Explode(*this, radius, power, upforce); }

namespace creatures {

void Explode(Component& from, float radius, float power, float upforce) {
    const Vec3 centre = from.transform().Position();
    for (Collider* c : Physics::OverlapSphere(centre, radius)) {
        GameObject& o = c->gameObject();
        // The tag is read from the collider's own object, so a differently tagged child is still
        // pushed.
        if (o.CompareTag("Player")) continue;
        // The body on the collider's own object only: once per collider.
        if (auto* body = o.GetComponent<Rigidbody>())
            body->AddExplosionForce(power, centre, radius, upforce, ForceMode::Impulse);
    }
}

}  // namespace creatures
