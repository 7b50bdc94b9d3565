#pragma once
// What the chase actors and their drivers share.
#include <string_view>

#include "engine/fwd.h"

namespace chase {

// Whether the other side of a contact carries TAG: the collider that was hit
// (which may sit on a child of its body, as the escaping player's collider
// does under its creature) or the body's own object.
bool HitCarries(const engine::Collision& hit, std::string_view tag);

// Opens once play has started (the level controller drains health from the
// objective's OK on) and DELAY seconds of game time have passed since the
// first time it was asked, at its owner's first frame, when the level
// started: a chase that waits for its race countdown's "Go" sets off at "Go"
// or at the OK, whichever comes later. A negative delay opens at once, play
// or not.
class PlayGate {
public:
    bool Open(float delay);

private:
    double firstAsked_ = -1.0;
    bool playing_ = false;
};

}  // namespace chase
