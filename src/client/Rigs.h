#pragma once
// Articulated bodies and effects posed every frame, drawn from the unit
// meshes. A rig is one look part ({"shape": "rig", "kind": ...}); the
// renderer tells it what the world holds of its object this frame (the
// Animator's state, how fast and how far the object has moved, how long it
// has been on, where its head has been), and the rig gives back its pieces.
//
// Bodies: "dino" (a two-legged hunter: striding legs, a swaying tail, a jaw
// that opens to bite, a raised head to roar), "dino2" (a horned, frilled
// four-legged grazer), "croc" (low, four splayed legs, a long snout, a
// swimming pose), "snake" (one body along the path its head took), "person"
// (limbs that walk, and flail when fleeing; clothes varied by the object's
// name; nothing while its body has gone limp), "swimmer", "animal" (a dog).
// Effects, played out from the moment their object comes on: "burst" (a
// catch), "coins" (gold popping up), "splash", "fire" (a breath of flame),
// "smoke" (rising from a wreck), "debris" (a blast's pieces).
#include <string>
#include <string_view>
#include <vector>

#include "Looks.h"
#include "Meshes.h"

namespace engine::client {

enum class RigKind { Dino, Dino2, Croc, Snake, Person, Swimmer, Animal, Burst, Coins, Splash, Fire, Smoke, Debris };

// The kind named NAME; -1 for a name that is none of them.
int RigKindNamed(const std::string& name);
std::string RigKindNames();

// What the renderer knows of a rig's object this frame.
struct RigPose {
    std::string_view state;   // the Animator's current state ("" without one)
    float stateTime = 0.0f;   // seconds in that state
    float speed = 0.0f;       // metres a second over the ground
    float travelled = 0.0f;   // metres moved in all (drives the stride)
    float time = 0.0f;        // seconds, the clock every rig shares
    float age = 0.0f;         // seconds since the object came on
    unsigned variety = 0;     // a number of the object's own (its name's hash): clothes, coats
    bool limp = false;        // a body below the object is no longer kinematic
    const std::vector<Vec3>* trail = nullptr;  // where the head was, newest first (world space)
};

struct RigPiece {
    glm::mat4 model;
    MeshId mesh;
    Vec4 color;
    Material material;
};

// The point of a snake's head in its object's frame: the renderer records
// where it goes.
Vec3 RigHeadPoint(RigKind kind);

// Appends the pieces of RIG (a part of shape Rig) for an object at WORLD.
void PoseRig(const LookPart& rig, const glm::mat4& world, const RigPose& pose, std::vector<RigPiece>& out);

}  // namespace engine::client
