#pragma once
// The props a level is furnished with, each built from a kind, a size
// (width along x, height, length along z) and colours, standing on the
// model's origin with its front along +z:
//
//   { "shape": "model", "kind": "bench", "size": [2, 0.8, 0.6], "color": [...], "offset": [0, -0.4, 0] }
//
// crate (planks round a box, braced across two faces), bench (slats on two
// metal frames, a back rest), bin (a tub with a rim and a domed lid), barrel
// (staves with hoops and a lid), lamp (a post at the back, an arm reaching
// forward along the length, a glowing head), umbrella (a pole under a striped canopy),
// towel (a striped cloth on the ground), cone (a traffic cone on its square
// foot, with a white band), hydrant (a squat post with a cap and two
// outlets), sign (a post with a plate, its border and its mark), container
// (a ribbed box with doors at its back and corner castings).
//
// "color" is the body's colour; "color2" an accent (the stripes, a sign's
// mark, a lid); a part that is left black takes the kind's own accent.
#include "PartMaker.h"
#include "Places.h"

namespace engine::client {

// True when KIND is one of the props above; then its parts are in M.
bool BuildProp(ModelKind kind, const Vec3& size, const Vec3& color, const Vec3& accent, Maker& m);

}  // namespace engine::client
