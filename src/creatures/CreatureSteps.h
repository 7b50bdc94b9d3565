#pragma once
// Steps the creature controllers share: driving from the joystick, animator
// flags, copies of effect templates with a lifetime, and the first of a list
// of dummies. A missing scene reference is reported through
// engine/References.h (once per component and field, not once per frame).
#include <string>
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/fwd.h"

namespace creatures {

// Moves ACTOR along its own forward axis by VERTICAL × frame time × SPEED
// and turns it about its own up axis by HORIZONTAL × frame time × TURNRATE
// degrees: a move of the transform, not a physics force.
void Drive(engine::Transform& actor, float vertical, float horizontal, float speed, float turnRate);

// The animator's boolean NAME, when there is an animator.
void SetBool(const engine::Handle<engine::Animator>& anim, std::string_view name, bool value);
// Whether the animator's first layer plays STATE.
bool InState(const engine::Handle<engine::Animator>& anim, std::string_view state);

// A copy of T at the pose, destroyed LIFETIME seconds later (never when
// LIFETIME is negative). Null, with the engine's error line, when T cannot
// be built.
engine::GameObject* Spawn(const engine::Template& t, const engine::Vec3& position,
                          const engine::Quat& rotation, float lifetime);

// The first entry of a list of dummies set in the scene ("MouthPeople"):
// an empty list gets an error line; an entry that was set and has since been
// destroyed reads as none without one.
engine::ObjectRef FirstDummy(const engine::Component& owner,
                             const std::vector<engine::ObjectRef>& list, const char* field);

}  // namespace creatures
