#include "world/PoliceDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "world/ChaseSupport.h"

using namespace engine;

WF_REFLECT(PoliceDriver) {
    WF_FIELDS(quarryTag, speed, turnRate, backOffSeconds, backOffSpeed, startDelay);
    r.property<float>("backingOff", [](const PoliceDriver& d) { return d.backingOff(); }, nullptr);
}

// The quarry found last time while it is still active and tagged so;
// otherwise the first one the tag search finds now.
GameObject* PoliceDriver::quarry() {
    GameObject* q = quarry_.get();
    if (q && q->activeInHierarchy() && !q->destroyPending() && q->CompareTag(quarryTag)) return q;
    q = FindWithTag(quarryTag);
    quarry_ = q;
    return q;
}

void PoliceDriver::Update() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f || !gate_.Open(startDelay)) return;
    Transform& self = transform();
    const Vec3 here = self.Position();
    float v = speed;
    if (backOff_ > 0.0f) {
        backOff_ = std::max(0.0f, backOff_ - dt);
        v = backOffSpeed;
    } else if (GameObject* q = quarry()) {
        // Turn about world up towards the quarry, at most turnRate this frame.
        Vec3 to = q->transform.Position() - here;
        to.y = 0.0f;
        if (glm::length(to) > 1e-3f) {
            const Vec3 f = self.Forward();
            const float heading = std::atan2(f.x, f.z) * 57.29578f;
            const float wanted = std::atan2(to.x, to.z) * 57.29578f;
            const float turn = std::clamp(math::DeltaAngle(heading, wanted), -turnRate * dt, turnRate * dt);
            self.SetRotation(math::Euler(0.0f, heading + turn, 0.0f));
        }
    } else {
        return;  // nothing to chase: it waits
    }
    Vec3 f = self.Forward();
    f.y = 0.0f;
    if (glm::length(f) > 1e-3f) self.SetPosition(here + glm::normalize(f) * v * dt);
}

void PoliceDriver::OnCollisionEnter(const Collision& hit) {
    if (chase::HitCarries(hit, quarryTag)) backOff_ = backOffSeconds;
}
