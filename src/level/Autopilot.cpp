#include "level/Autopilot.h"

#include <cmath>
#include <limits>

#include "creatures/DinoSaurController.h"
#include "engine/Input.h"
#include "level/GameManager.h"
#include "world/MoveAiPointsScript.h"

using namespace engine;

namespace {

constexpr float kDegPerRad = 57.29578f;

// Signed angle in degrees from the creature's heading to DIR, about world up.
float headingError(const Transform& self, const Vec3& dir) {
    Vec3 f = self.Forward();
    float a = std::atan2(f.x, f.z) * kDegPerRad;
    float b = std::atan2(dir.x, dir.z) * kDegPerRad;
    return math::DeltaAngle(a, b);
}

bool isObstacle(const GameObject& o) {
    return o.CompareTag("Tree") || o.CompareTag("Prop") || o.CompareTag("TrafficCar");
}

}  // namespace

void Autopilot::Steer(World& world) {
    DinoSaurController* dino = DinoSaurController::Instance.get();
    GameManager* gm = GameManager::Instance.get();
    bool controls = gm && gm->CFController && gm->CFController->activeInHierarchy();
    if (!dino || !controls) {
        TouchControls::SetAxis("Horizontal", 0);
        TouchControls::SetAxis("Vertical", 0);
        return;
    }
    Transform& self = dino->transform();
    const Vec3 here = self.Position();

    // The nearest person still walking (a caught one has its follower off).
    GameObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (Component* c : world.ComponentsOfClass(MoveAiPointsScript::StaticClass())) {
        if (!c || !c->isActiveAndEnabled()) continue;
        GameObject* p = &c->gameObject();
        if (!p->CompareTag("Human1") || p->destroyPending()) continue;
        Vec3 d = p->transform.Position() - here;
        d.y = 0;
        float dist = glm::length(d);
        // Prefer the one already chased, so the creature does not dither.
        if (p == target_.get()) dist *= 0.8f;
        if (dist < bestDist) {
            bestDist = dist;
            best = p;
        }
    }
    target_ = best;
    if (!best) {
        TouchControls::SetAxis("Horizontal", 0);
        TouchControls::SetAxis("Vertical", 0);
        return;
    }
    Vec3 toTarget = best->transform.Position() - here;
    toTarget.y = 0;
    float dist = glm::length(toTarget);
    Vec3 dir = dist > 1e-3f ? toTarget / dist : self.Forward();

    // Something in the corridor ahead, nearer than the person: pass it by.
    Vec3 steerDir = dir;
    for (Collider* c : Physics::OverlapSphere(here + dir * 6.0f, 5.0f)) {
        GameObject& o = c->gameObject();
        if (!isObstacle(o) || c->isTrigger()) continue;
        Vec3 to = o.transform.Position() - here;
        to.y = 0;
        float along = glm::dot(to, dir);
        if (along <= 0 || along > dist) continue;
        Vec3 side = to - dir * along;
        float lateral = glm::length(side);
        if (lateral > 3.5f) continue;
        // Turn away from the side the obstacle is on.
        Vec3 right(dir.z, 0, -dir.x);
        float sign = glm::dot(side, right) > 0 ? -1.0f : 1.0f;
        steerDir = glm::normalize(dir + right * sign * 1.2f);
        break;
    }

    // Stuck against something: back off and swing round for a moment.
    float moved = glm::length(here - lastPosition_);
    lastPosition_ = here;
    stuckFor_ = moved < 0.02f ? stuckFor_ + Time::deltaTime() : 0.0f;
    if (stuckFor_ > 0.6f && detourLeft_ <= 0) {
        detourLeft_ = 0.8f;
        detourSign_ = -detourSign_;
        stuckFor_ = 0;
    }
    if (detourLeft_ > 0) {
        detourLeft_ -= Time::deltaTime();
        TouchControls::SetAxis("Horizontal", detourSign_);
        TouchControls::SetAxis("Vertical", -0.6f);
        return;
    }

    float err = headingError(self, steerDir);
    float h = std::clamp(err / 25.0f, -1.0f, 1.0f);
    // Slow down to turn tighter: a sharp turn near the person is taken on the spot.
    float v;
    float absErr = std::fabs(err);
    if (absErr < 20.0f) {
        v = 1.0f;
    } else if (absErr < 70.0f) {
        v = dist < 15.0f ? 0.35f : 0.7f;
    } else {
        v = dist < 15.0f ? 0.0f : 0.3f;
    }
    TouchControls::SetAxis("Horizontal", h);
    TouchControls::SetAxis("Vertical", v);
}
