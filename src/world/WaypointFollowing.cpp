/*
 * Holds the movement and alarm logic shared by actors that follow waypoints. An actor calls
 * StepTowards each frame, and those that react to the creature pass the returned position to
 * Alarm, which stores the speed for their next step. TakeNextPoint runs on trigger contacts and
 * changes only the target. Heading and AlarmState belong to the actor and carry what must survive
 * between frames.
 */
#include "world/WaypointFollowing.h"

#include "creatures/DinoSaurController.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/World.h"
#include "world/NextAiPointAssign.h"

namespace waypoints {

using engine::Vec3;

std::string Describe(const engine::Component& owner) {
    return owner.GetClass().name + " on " + owner.gameObject().Path();
}

Vec3 StepTowards(engine::Transform& actor, const engine::TransformRef& target, float maxStep,
                 Heading& heading) {
    const Vec3 from = actor.Position();
    const engine::Transform* t = target.get();
    // Without a target neither the actor nor its heading changes; the caller still gets a valid
    // position.
    if (!t) return from;
    const Vec3 to = t->Position();
    const Vec3 next = engine::math::MoveTowards(from, to, maxStep);
    // True while nothing but the last step has moved or turned the actor and the target has stayed
    // put. The facing then needs no recomputing; any outside change makes it face the target
    // again.
    const bool straightOn = heading.valid && from == heading.at && to == heading.towards &&
                            actor.Rotation() == heading.facing;
    engine::Quat facing;
    if (straightOn) {
        actor.SetPosition(next);
    } else if (engine::math::LookRotation(to - from, engine::math::kUp, facing)) {
        actor.SetPositionAndRotation(next, facing);
    } else {
        // No direction can be derived, as when the actor already stands on the target, so it keeps
        // its rotation.
        actor.SetPosition(next);
    }
    // The rotation is read back from the actor, so the next exact comparison uses the value the
    // transform itself returns.
    heading = Heading{true, next, to, actor.Rotation()};
    return next;
}

void CheckScream(const engine::Component& owner, const engine::AudioClip& scream) {
    if (!scream.valid()) engine::log::Error(Describe(owner) + ": ScreamVoice is not set; it will not scream");
}

engine::TransformRef FindCreature(const engine::Component& owner) {
    // The registered instance is tried first; the search of the level is the fallback.
    DinoSaurController* dino = DinoSaurController::Instance.get();
    if (!dino) dino = engine::FindObjectOfType<DinoSaurController>();
    if (!dino) {
        // Another creature plays the level: the actors notice the dinosaur only.
        if (engine::FindWithTag("Player")) return {};
        engine::log::Error(Describe(owner) + ": no DinoSaurController in the level; it will not notice the creature");
        return {};
    }
    return engine::TransformRef(&dino->transform());
}

void TakeNextPoint(const engine::GameObject& other, engine::TransformRef& target, const engine::Component& owner) {
    if (!other.CompareTag("AiPoint")) return;
    auto* waypoint = other.GetComponent<NextAiPointAssign>();
    if (!waypoint) {
        engine::log::Error(Describe(owner) + ": waypoint " + other.Path() +
                           " has no NextAiPointAssign; add one naming the next point");
        return;
    }
    // A waypoint without a next point clears the target, and the actor stops where it is.
    target = waypoint->nextPoint;
}

void Alarm(const AlarmRule& rule, AlarmState& state, const Vec3& actor, const engine::Transform* creature,
           engine::Animator* anim, engine::AudioSource* audio, const engine::AudioClip& scream) {
    // The state stays untouched, so an actor with no creature keeps its calm speed.
    if (!creature) return;
    // The edge counts as near: with a radius of 20, a distance of exactly 20 raises the alarm.
    const bool alarmed = engine::math::Distance(actor, creature->Position()) <= rule.radius;
    // The animator is written only when the alarm differs from the value last sent, not every
    // frame.
    if (rule.setsRun && anim && state.isrunSent != int(alarmed)) {
        anim->SetBool("isrun", alarmed);
        state.isrunSent = int(alarmed);
    }
    state.speed = alarmed ? rule.alarmedSpeed : rule.calmSpeed;
    // While the source is still playing no new scream starts, so screams do not pile up; near the
    // creature one follows another.
    if (alarmed && audio && scream.valid() && !audio->isPlaying()) audio->PlayOneShot(scream, rule.screamScale);
}

}  // namespace waypoints
