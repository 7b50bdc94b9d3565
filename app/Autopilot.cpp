#include "Autopilot.h"

#include <cmath>
#include <limits>

#include "creatures/CrocodileController.h"
#include "creatures/DinoControllerScript.h"
#include "creatures/DinoSaurController.h"
#include "creatures/SnakeController.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "core/GameEvents.h"
#include "level/GameManager.h"
#include "level/LevelObjective.h"
#include "level/LevelSession.h"
#include "level/PickButtonClicked.h"
#include "world/MoveAiPointsScript.h"
#include "world/SwimingManScript.h"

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

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

// ---- what each creature eats, and what stands in its way

bool isPerson(const GameObject& o) {
    return o.CompareTag("Human1");
}
bool isCrocodilePrey(const GameObject& o) {
    return o.CompareTag("Human1") || o.CompareTag("Animal") || o.CompareTag("SwimingMan");
}

bool isDinosaurObstacle(const GameObject& o) {
    return o.CompareTag("Tree") || o.CompareTag("Prop") || o.CompareTag("TrafficCar");
}
// The crocodile and the snake are stopped by trucks and cars too; the
// second dinosaur smashes those, as the dinosaur does traffic cars.
bool isObstacle(const GameObject& o) {
    return isDinosaurObstacle(o) || o.CompareTag("Truck") || o.CompareTag("Gari");
}

// The creature that plays the level, while it is switched on.
GameObject* playingCreature() { return LevelSession::Current().creatureObject(); }

// A mission goal the creature can walk to: the picking point while a
// rescue's patient waits there, else an active object tagged "Destination"
// (the rescue's hospital once the patient is picked up, the escape's safe
// zone).
GameObject* destination(World& world) {
    if (GameObject* pick = world.FindWithTag("PickingPoint")) return pick;
    return world.FindWithTag("Destination");
}

// On a rescue, presses the pick button once it shows (the creature is at
// the patient) while the patient is not aboard. True when it pressed it.
bool pressPick(World& world, bool patientAboard) {
    if (patientAboard) return false;
    for (Component* c : world.ComponentsOfClass(PickButtonClicked::StaticClass())) {
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* button = c->gameObject().GetComponent<Button>(); button && button->IsInteractable())
            return button->Click();
    }
    return false;
}


// Whether the person's body and the creature's collider touch.
bool touching(const GameObject& person, const GameObject& creature) {
    for (Collider* c :
         Physics::OverlapSphere(person.transform.Position() + Vec3(0, 0.9f, 0), 0.6f)) {
        if (&c->gameObject() == &creature) return true;
    }
    return false;
}

}  // namespace

Autopilot::Autopilot()
    : missionSteps_(Listen<game::MissionStepped>([this](const game::MissionStepped& m) {
          if (m.step == game::MissionStep::PatientWaiting) patientAboard_ = false;
          if (m.step == game::MissionStep::PatientAboard) patientAboard_ = true;
      })),
      // The person just caught is no longer the one to chase.
      catches_(Listen<game::Caught>([this](const game::Caught& c) {
          if (c.what == target_) target_.reset();
      })) {}

void Autopilot::release() {
    TouchControls::SetAxis("Horizontal", 0);
    TouchControls::SetAxis("Vertical", 0);
    TouchControls::SetKey("C", false);
}

void Autopilot::Steer(World& world) {
    GameManager* gm = GameManager::Instance.get();
    GameObject* creature = playingCreature();
    bool controls = gm && gm->CFController && gm->CFController->activeInHierarchy();
    if (!creature || !controls) {
        release();
        return;
    }
    Transform& self = creature->transform;
    // A mission comes before the prey, whichever creature plays it.
    pressPick(world, patientAboard_);
    if (GameObject* goal = missionGoal(world)) {
        const bool smashesCars = creature->GetComponent<DinoSaurController>() || creature->GetComponent<DinoControllerScript>();
        driveTowards(self, goal->transform.Position(), smashesCars ? isDinosaurObstacle : isObstacle);
        return;
    }
    if (creature->GetComponent<DinoSaurController>()) {
        steerDinosaur(world, self);
    } else if (creature->GetComponent<CrocodileController>()) {
        steerCrocodile(world, self);
    } else if (creature->GetComponent<SnakeController>()) {
        steerSnake(world, self);
    } else if (creature->GetComponent<DinoControllerScript>()) {
        steerSecondDinosaur(world, self);
    } else {
        release();
    }
}

std::string Autopilot::WhyItCannotWin(World& world) {
    GameObject* creature = playingCreature();
    // A chase ends the level by itself, whoever plays it.
    const LevelSession& level = LevelSession::Current();
    const bool chase = level.controller() && MissionOf(level.level()) == MissionKind::Chase;
    if (creature && creature->GetComponent<SnakeController>() && !destination(world) && !chase)
        return "the snake's meals count for nothing, and this level has no destination to reach and no chase";
    return {};
}

// ------------------------------------------------------------ per creature

void Autopilot::steerDinosaur(World& world, Transform& self) {
    GameObject* prey = nearestPrey(world, self.Position(), isPerson);
    if (!prey) return release();
    driveTowards(self, prey->transform.Position(), isDinosaurObstacle);
}

// Every meal (person, animal or swimmer) is 10 health and one target: the
// nearest one is the best for both.
void Autopilot::steerCrocodile(World& world, Transform& self) {
    GameObject* prey = nearestPrey(world, self.Position(), isCrocodilePrey);
    if (!prey) return release();
    driveTowards(self, prey->transform.Position(), isObstacle);
}

// Its meals change nothing: on a mission level the snake plays the mission
// (Steer), elsewhere it roams after people.
void Autopilot::steerSnake(World& world, Transform& self) {
    GameObject* prey = nearestPrey(world, self.Position(), isPerson);
    if (!prey) return release();
    driveTowards(self, prey->transform.Position(), isObstacle);
}

// Runs into the nearest person, and holds the bite key only once it touches
// one: holding it earlier would stop the creature short of the person. It
// runs fast and turns slowly, so it turns on the spot until one end of it
// points at the person and then dashes, forwards or backwards: a bite needs
// a touch, not the mouth.
void Autopilot::steerSecondDinosaur(World& world, Transform& self) {
    GameObject* prey = nearestPrey(world, self.Position(), isPerson);
    if (!prey) return release();
    if (touching(*prey, self.gameObject())) {
        TouchControls::SetAxis("Horizontal", 0);
        TouchControls::SetAxis("Vertical", 0);
        TouchControls::SetKey("C", true);
        lastForward_ = 0.0f;
        return;
    }
    TouchControls::SetKey("C", false);
    if (unstick(self)) return;
    const Vec3 to = flat(prey->transform.Position() - self.Position());
    const float dist = glm::length(to);
    const Vec3 dir = dist > 1e-3f ? to / dist : self.Forward();
    const float err = headingError(self, avoid(self, dir, dist, isDinosaurObstacle));
    const float backErr = math::DeltaAngle(180.0f, err);
    const bool backwards = std::fabs(backErr) + 20.0f < std::fabs(err);
    const float aim = backwards ? backErr : err;
    const bool aligned = std::fabs(aim) < 8.0f;
    const float h = aligned ? std::clamp(aim / 25.0f, -1.0f, 1.0f) : (aim > 0 ? 1.0f : -1.0f);
    // A person circling close by can keep ahead of its turn for good: after
    // a while of turning on the spot, it dashes while it turns.
    turningFor_ = aligned ? 0.0f : turningFor_ + Time::deltaTime();
    const bool dash = aligned || turningFor_ > 2.0f;
    if (turningFor_ > 3.0f) turningFor_ = 0.0f;
    const float v = dash ? (backwards ? -1.0f : 1.0f) : 0.0f;
    TouchControls::SetAxis("Horizontal", h);
    TouchControls::SetAxis("Vertical", v);
    lastForward_ = v;
}

// ------------------------------------------------------------ shared steps

// A search of every object: done again only once a second (a destination
// may be shown later in the level), or when the one found has gone.
GameObject* Autopilot::missionGoal(World& world) {
    GameObject* goal = goal_.get();
    if (goal && goal->activeInHierarchy()) return goal;
    if (world.time() >= goalSearchDue_ || world.time() < goalSearchDue_ - 1.0) {
        goal_ = destination(world);
        goalSearchDue_ = world.time() + 1.0;
    }
    goal = goal_.get();
    return goal && goal->activeInHierarchy() ? goal : nullptr;
}

GameObject* Autopilot::nearestPrey(World& world, const Vec3& here, ObjectTest prey) {
    GameObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    auto consider = [&](Component* c) {
        // A caught one has its follower off.
        if (!c || !c->isActiveAndEnabled()) return;
        GameObject* p = &c->gameObject();
        if (!prey(*p) || p->destroyPending()) return;
        float dist = glm::length(flat(p->transform.Position() - here));
        // Prefer the one already chased, so the creature does not dither.
        if (p == target_.get()) dist *= 0.8f;
        if (dist < bestDist) {
            bestDist = dist;
            best = p;
        }
    };
    for (Component* c : world.ComponentsOfClass(MoveAiPointsScript::StaticClass())) consider(c);
    for (Component* c : world.ComponentsOfClass(SwimingManScript::StaticClass())) consider(c);
    target_ = best;
    return best;
}

Vec3 Autopilot::avoid(const Transform& self, const Vec3& dir, float dist, ObjectTest obstacle) {
    const Vec3 here = self.Position();
    for (Collider* c : Physics::OverlapSphere(here + dir * 6.0f, 5.0f)) {
        GameObject& o = c->gameObject();
        if (!obstacle(o) || c->isTrigger()) continue;
        Vec3 to = flat(o.transform.Position() - here);
        float along = glm::dot(to, dir);
        if (along <= 0 || along > dist) continue;
        Vec3 side = to - dir * along;
        float lateral = glm::length(side);
        if (lateral > 3.5f) continue;
        // Turn away from the side the obstacle is on.
        Vec3 right(dir.z, 0, -dir.x);
        float sign = glm::dot(side, right) > 0 ? -1.0f : 1.0f;
        return glm::normalize(dir + right * sign * 1.2f);
    }
    return dir;
}

bool Autopilot::unstick(const Transform& self) {
    // Standing to turn on the spot is not being stuck.
    const Vec3 here = self.Position();
    float moved = glm::length(here - lastPosition_);
    lastPosition_ = here;
    stuckFor_ =
        moved < 0.02f && std::fabs(lastForward_) > 0.05f ? stuckFor_ + Time::deltaTime() : 0.0f;
    if (stuckFor_ > 0.6f && detourLeft_ <= 0) {
        detourLeft_ = 0.8f;
        detourSign_ = -detourSign_;
        detourVertical_ = lastForward_ > 0 ? -0.6f : 0.6f;
        stuckFor_ = 0;
    }
    if (detourLeft_ <= 0) return false;
    // Back off (or, after backing into something, go forward) and swing round.
    detourLeft_ -= Time::deltaTime();
    TouchControls::SetAxis("Horizontal", detourSign_);
    TouchControls::SetAxis("Vertical", detourVertical_);
    return true;
}

void Autopilot::driveTowards(Transform& self, const Vec3& goal, ObjectTest obstacle) {
    const Vec3 here = self.Position();
    Vec3 toGoal = flat(goal - here);
    float dist = glm::length(toGoal);
    Vec3 dir = dist > 1e-3f ? toGoal / dist : self.Forward();
    // Something in the corridor ahead, nearer than the goal: pass it by.
    Vec3 steerDir = avoid(self, dir, dist, obstacle);
    // Stuck against something: back off and swing round for a moment.
    if (unstick(self)) {
        lastForward_ = 0.0f;
        return;
    }

    float err = headingError(self, steerDir);
    float h = std::clamp(err / 25.0f, -1.0f, 1.0f);
    // Slow down to turn tighter: a sharp turn near the goal is taken on the spot.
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
    lastForward_ = v;
}

bool Autopilot::PressButton(World& world, const std::string& name) {
    bool pressed = false;
    world.ForEachObject([&](GameObject& o) {
        if (o.name != name || !o.activeInHierarchy()) return true;
        if (auto* b = o.GetComponent<Button>()) pressed = b->Click();
        return !pressed;
    });
    return pressed;
}
