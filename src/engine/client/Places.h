#pragma once
// The places the levels are set in, made from a kind and a seed: a town (a
// street grid of asphalt roads with lane markings and kerbs, blocks of
// buildings of varied height, colour and roof, street lamps, benches, bins,
// parked cars, trees of several kinds, a paved square with a park), a beach
// (sand, the sea to the horizon, palms, umbrellas and towels, a pier, a
// lifeguard's tower, hotels along the front) or a harbour (a concrete quay,
// deep water, gantry cranes, stacked containers, warehouses, moored ships).
//
// The layout keeps to the shared plan of every level: the play area round
// the spawn point (the square and the plaza), the ring road 55 m out and
// the outer road 90 m out (the traffic's routes, drawn as streets), the
// water west of x = -40 on the beach and harbour levels, and the buildings
// beyond the outer road. None of it has a body: it is only drawn.
#include <string>
#include <vector>

#include "Looks.h"

namespace engine::client {

enum class PlaceKind { Town = 0, Beach = 1, Harbour = 2 };

// The kind named NAME; -1 for a name that is none of them.
int PlaceKindNamed(const std::string& name);

// Appends the parts of PLACE (a part of shape Place) to OUT, offset by the
// place's own offset. The same kind and seed always give the same parts.
void ExpandPlace(const LookPart& place, std::vector<LookPart>& out);

}  // namespace engine::client
