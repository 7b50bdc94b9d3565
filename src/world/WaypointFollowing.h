#pragma once
// The steps every waypoint follower shares: facing and walking towards the
// current target, taking the next point from a waypoint it passes through,
// and reacting to the player's creature. Each follower class keeps its own
// numbers in an AlarmRule.
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/fwd.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace waypoints {

// How one kind of follower reacts to the creature.
struct AlarmRule {
    float calmSpeed;     // also the speed it starts with
    float radius;        // alarmed while the creature is at this distance or closer
    float alarmedSpeed;
    float screamScale;   // volume scale of the scream
    bool setsRun;        // drives the animator's "isrun"
};

// Where a follower's last step took it, so that a walk along a straight line
// keeps its facing instead of working it out again each frame.
struct Heading {
    bool valid = false;
    engine::Vec3 at{0.0f};            // where the step left the actor
    engine::Vec3 towards{0.0f};       // the target's position then
    engine::Quat facing{1, 0, 0, 0};  // the actor's rotation then
};

// Turns ACTOR so that its forward axis points at TARGET (world up as up, so
// it tilts when the target is higher or lower) and moves it towards TARGET
// by at most MAXSTEP, never past it. At the target it stays, facing as it
// was; without a target it stands. Returns the actor's new position.
// HEADING remembers the step: while nothing but these steps moved or turned
// the actor and the target stays put, the facing is already right.
engine::Vec3 StepTowards(engine::Transform& actor, const engine::TransformRef& target,
                         float maxStep, Heading& heading);

// The transform of the level's dinosaur: the one that registered itself, if
// it is still there, else the first one in the loaded scenes. None when the
// level has none: quietly when another creature (tag "Player") plays it,
// else with an error line naming OWNER.
engine::TransformRef FindCreature(const engine::Component& owner);

// When OTHER is a waypoint (tag "AiPoint"), TARGET becomes its next point
// (none when the waypoint names none). A waypoint without NextAiPointAssign
// is a scene fault: an error line, and TARGET stays.
void TakeNextPoint(const engine::GameObject& other, engine::TransformRef& target, const engine::Component& owner);

// What a follower keeps between alarm steps.
struct AlarmState {
    float speed;
    // The "isrun" last given to the animator (-1: none yet). The follower is
    // the only writer of its actor's "isrun", so it is set only on a change:
    // a crowd of thousands would otherwise spend most of its frame on it.
    int isrunSent = -1;
};

// The alarm step, decided afresh from the distance between ACTOR and
// CREATURE: "isrun" on ANIM (when the rule sets it), the scream on AUDIO (only
// when nothing is playing on it), and STATE.speed for the next move. Without
// a creature nothing changes.
void Alarm(const AlarmRule& rule, AlarmState& state, const engine::Vec3& actor, const engine::Transform* creature,
           engine::Animator* anim, engine::AudioSource* audio, const engine::AudioClip& scream);

// An error line when the scene gave OWNER no scream clip (it then stays silent).
void CheckScream(const engine::Component& owner, const engine::AudioClip& scream);

// "CLASS on /PATH", for error lines.
std::string Describe(const engine::Component& owner);

// The component T on OWNER's own object; an error line saying what will not
// happen (WHY) when it is missing.
template <class T>
engine::Handle<T> LookUp(const engine::Component& owner, const char* why) {
    T* found = owner.GetComponent<T>();
    if (!found) engine::log::Error(Describe(owner) + ": no " + T::StaticClass().name + " on the object; " + why);
    return engine::Handle<T>(found);
}

}  // namespace waypoints
