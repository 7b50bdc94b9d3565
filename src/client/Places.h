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

// Vehicles, made from a kind, a size (width, height, length) and colours:
//   { "shape": "model", "kind": "car", "size": [2, 1.4, 4.2], "color": [...], "color2": [...] }
// car (a body, a cabin with windows, tyres, head and tail lights; color2
// the roof), police (dark blue, white doors, a blinking light bar), thief
// (black with red stripes and a spoiler), ambulance (a white van with red
// crosses and a light bar), truck (a cab and a cargo box on six tyres),
// boat (a hull with a pointed bow, a cabin, a windscreen), jet (a jet ski
// with its rider), wreck (a burnt-out, crumpled body that smokes; with
// "seed": 1 its pieces fly from a blast first).
// The same part makes the props (see Props.h): crate, bench, bin, barrel,
// lamp, umbrella, towel, cone, hydrant, sign, container.
enum class ModelKind {
    Car = 0,
    Police,
    Thief,
    Ambulance,
    Truck,
    Boat,
    Jet,
    Wreck,
    Crate,
    Bench,
    Bin,
    Barrel,
    Lamp,
    Umbrella,
    Towel,
    Cone,
    Hydrant,
    Sign,
    Container
};
// Every kind's name, in the order of ModelKind.
std::string ModelKindNames();
int ModelKindNamed(const std::string& name);
void ExpandModel(const LookPart& model, std::vector<LookPart>& out);

}  // namespace engine::client
