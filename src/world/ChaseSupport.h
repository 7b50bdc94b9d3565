#pragma once
// What the chase actors share.
#include "engine/Engine.h"

namespace chase {

// Whether the other side of a contact carries TAG: the collider that was hit
// (which may sit on a child of its body, as the escaping player's collider
// does under its creature) or the body's own object.
bool HitCarries(const engine::Collision& hit, std::string_view tag);

}  // namespace chase
