#pragma once
// What the chase actors and their drivers share.
#include "engine/Engine.h"

namespace chase {

// Whether the other side of a contact carries TAG: the collider that was hit
// (which may sit on a child of its body, as the escaping player's collider
// does under its creature) or the body's own object.
bool HitCarries(const engine::Collision& hit, std::string_view tag);

// Opens DELAY seconds of game time after play started (the level
// controller began draining health, at the objective's OK). A negative
// delay opens at once, play or not.
class PlayGate {
public:
    bool Open(float delay);

private:
    double startedAt_ = -1.0;
};

}  // namespace chase
