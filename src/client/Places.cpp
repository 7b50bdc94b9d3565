/*
 * Expands a single "place" or "model" look part into the primitive parts it stands for.
 * ExpandPlace seeds a random generator, has the town, beach or harbour builder append its parts
 * through a Maker, and sorts the flat ground to the end. ExpandModel builds a vehicle or a prop
 * about the origin and then carries its parts along with the model's own matrix. The builders
 * share one plan of distances and pass their generators down by reference, so one more or one
 * fewer draw shifts everything drawn later from the same generator. Building lots and container
 * yards that must stay put therefore have generators of their own.
 */
#include "Places.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "PartMaker.h"
#include "Props.h"
#include "Rigs.h"

namespace engine::client {

namespace {

// The shared plan of the levels (see Places.h).
constexpr float kRing = 55.0f;     // the ring road's centre line
constexpr float kOuter = 90.0f;    // the outer road's centre line
constexpr float kRoadWidth = 10.0f;
constexpr float kShore = -40.0f;   // the water front of the beach and the harbour
// Roads lie above the paving (-0.01) and the parks' grass (0.01), so that overlapping planes do
// not share a height and flicker.
constexpr float kRoadY = 0.03f;

// A small generator of its own, so that a seed gives the same place everywhere.
struct Rng {
    std::uint32_t s;
    float next() {
        // Unsigned arithmetic wraps at 32 bits, which is the modulus this generator relies on; the
        // same start gives the same sequence on any machine.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, as many as a float holds exactly, and divides by 2 to the 24th,
        // so the result is at least 0 and always below 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
    // An index from 0 to n - 1: with n = 4 a draw of 0.6 gives 2.4, cut to 2. The cap holds the
    // top end whatever the rounding does. N must be at least 1, since 0 would yield -1.
    int pick(int n) { return std::min(static_cast<int>(next() * static_cast<float>(n)), n - 1); }
    bool chance(float p) { return next() < p; }
};

using C = Vec3;

const C kAsphalt(0.2f, 0.2f, 0.22f);
const C kPaving(0.62f, 0.61f, 0.58f);
const C kGrass(0.3f, 0.52f, 0.2f);
const C kFarGrass(0.36f, 0.5f, 0.26f);
const C kSand(0.93f, 0.84f, 0.62f);
const C kWetSand(0.72f, 0.63f, 0.46f);
const C kConcrete(0.56f, 0.56f, 0.55f);
const C kWood(0.55f, 0.38f, 0.22f);
const C kDarkWood(0.38f, 0.26f, 0.15f);
const C kMetal(0.3f, 0.31f, 0.33f);
const C kLampLight(1.0f, 0.93f, 0.7f);
const C kTrunk(0.42f, 0.29f, 0.16f);
const C kFacades[] = {{0.72f, 0.36f, 0.28f}, {0.9f, 0.86f, 0.74f}, {0.62f, 0.68f, 0.74f}, {0.86f, 0.74f, 0.52f},
                      {0.78f, 0.52f, 0.36f}, {0.94f, 0.93f, 0.9f},  {0.6f, 0.72f, 0.6f},  {0.55f, 0.55f, 0.6f},
                      {0.85f, 0.62f, 0.55f}, {0.45f, 0.5f, 0.62f}};
const C kPastels[] = {{0.98f, 0.95f, 0.88f}, {0.96f, 0.82f, 0.72f}, {0.74f, 0.88f, 0.9f},
                      {0.98f, 0.9f, 0.6f},   {0.86f, 0.94f, 0.84f}, {0.95f, 0.95f, 0.97f}};
const C kRoofs[] = {{0.62f, 0.26f, 0.18f}, {0.3f, 0.3f, 0.34f}, {0.45f, 0.2f, 0.16f}, {0.26f, 0.36f, 0.32f}};
const C kCarPaints[] = {{0.8f, 0.1f, 0.1f},  {0.1f, 0.3f, 0.75f}, {0.92f, 0.92f, 0.9f}, {0.15f, 0.15f, 0.17f},
                        {0.95f, 0.75f, 0.1f}, {0.2f, 0.55f, 0.3f}, {0.6f, 0.62f, 0.66f}};
const C kContainerPaints[] = {{0.75f, 0.18f, 0.12f}, {0.12f, 0.32f, 0.62f}, {0.18f, 0.5f, 0.28f},
                              {0.9f, 0.52f, 0.12f},  {0.62f, 0.62f, 0.6f},  {0.9f, 0.9f, 0.86f},
                              {0.5f, 0.22f, 0.45f}};
const C kCraneColours[] = {{0.92f, 0.68f, 0.08f}, {0.82f, 0.2f, 0.12f}, {0.15f, 0.38f, 0.7f}};

// Takes one draw and reads the palette's length from its type, so a colour added to a palette
// needs no other change here, though it shifts which colours a seed picks.
template <std::size_t N>
const C& any(Rng& r, const C (&palette)[N]) {
    return palette[r.pick(static_cast<int>(N))];
}

// ------------------------------------------------------------ street furniture

void lamp(Maker& m, const Vec3& at, float yaw) {
    // Primitives are centred on their origin, so a post 6 m tall is raised by 3 m to stand on the
    // ground. The same half-height shift recurs in all the builders below.
    m.add(Shape::Cylinder, {0.2f, 6.0f, 0.2f}, kMetal, at + Vec3(0, 3.0f, 0));
    // A yaw of 0 points along +z and 90 along +x; the arm and the lamp head are pushed out that
    // way, over the road.
    const float s = std::sin(glm::radians(yaw)), c = std::cos(glm::radians(yaw));
    const Vec3 out(s, 0, c);
    m.box({0.12f, 0.12f, 1.6f}, kMetal, at + Vec3(0, 6.0f, 0) + out * 0.7f, yaw);
    m.box({0.45f, 0.18f, 0.7f}, kLampLight, at + Vec3(0, 5.88f, 0) + out * 1.35f, yaw, Material::Glow);
}

// A prop (Props.h) standing at AT, turned by YAW degrees.
void prop(Maker& m, ModelKind kind, const Vec3& size, const C& color, const C& accent, const Vec3& at, float yaw) {
    // The prop is built in a list of its own about the origin, so that it can be turned as a
    // whole. The local Maker has a zero origin because m.origin is added once, in the matrix
    // below.
    std::vector<LookPart> parts;
    Maker local{parts, Vec3(0.0f)};
    BuildProp(kind, size, color, accent, local);
    glm::mat4 place = glm::translate(glm::mat4(1.0f), m.origin + at);
    if (yaw != 0.0f) place = glm::rotate(place, glm::radians(yaw), Vec3(0, 1, 0));
    for (LookPart& p : parts) {
        // The prop's matrix goes on the left: a part is first placed within the prop, and the
        // result is then turned and moved with it.
        p.placed = place * p.placed;
        // Keeps the offset in step with the matrix, whose last column is the position. The
        // rotation field still holds the part's turn within the prop, so the full orientation is
        // in placed alone.
        p.offset = Vec3(p.placed[3]);
        m.out.push_back(p);
    }
}

// A bench faces +z when YAW is 0.
void bench(Maker& m, const Vec3& at, float yaw) { prop(m, ModelKind::Bench, {1.8f, 0.85f, 0.55f}, kWood, C(0.0f), at, yaw); }

void bin(Maker& m, const Vec3& at) {
    prop(m, ModelKind::Bin, {0.6f, 0.95f, 0.6f}, {0.2f, 0.42f, 0.25f}, kMetal, at, 0.0f);
}

// Takes three draws. With a trunk of 4 m and a crown of 4 m, the main crown is centred at 5.2 and
// 3.6 tall, so it starts at 3.4 and hides the trunk's top.
void roundTree(Maker& m, Rng& r, const Vec3& at) {
    const float h = r.range(3.0f, 4.5f), crown = r.range(3.2f, 4.6f);
    const C leaf = kGrass * r.range(0.75f, 1.1f);
    m.add(Shape::Cylinder, {0.35f, h, 0.35f}, kTrunk, at + Vec3(0, h / 2, 0));
    m.add(Shape::Sphere, {crown, crown * 0.9f, crown}, leaf, at + Vec3(0, h + crown * 0.3f, 0));
    m.add(Shape::Sphere, {crown * 0.7f, crown * 0.6f, crown * 0.7f}, leaf * 1.1f,
          at + Vec3(crown * 0.3f, h + crown * 0.65f, -crown * 0.2f));
}

void conifer(Maker& m, Rng& r, const Vec3& at) {
    const float h = r.range(7.0f, 10.0f);
    const C needles(0.13f, 0.34f, 0.18f);
    m.add(Shape::Cylinder, {0.3f, 2.0f, 0.3f}, kTrunk, at + Vec3(0, 1.0f, 0));
    m.add(Shape::Cone, {3.6f, h * 0.55f, 3.6f}, needles, at + Vec3(0, 1.2f + h * 0.27f, 0));
    m.add(Shape::Cone, {2.6f, h * 0.5f, 2.6f}, needles * 1.15f, at + Vec3(0, 1.2f + h * 0.6f, 0));
}

void bush(Maker& m, Rng& r, const Vec3& at) {
    const C leaf = Vec3(0.22f, 0.45f, 0.18f) * r.range(0.85f, 1.15f);
    m.add(Shape::Sphere, {1.8f, 1.3f, 1.8f}, leaf, at + Vec3(0, 0.55f, 0));
    m.add(Shape::Sphere, {1.3f, 1.1f, 1.3f}, leaf * 1.1f, at + Vec3(0.8f, 0.45f, 0.4f));
}

// Builds the trunk upward piece by piece, with p moving to the top of each piece, then hangs seven
// fronds from where p ends.
void palm(Maker& m, Rng& r, const Vec3& at) {
    const float lean = r.range(-12.0f, 12.0f), yaw = r.range(0.0f, 360.0f);
    const float h = r.range(6.5f, 9.0f);
    // The trunk in three pieces, each leaning a little further.
    Vec3 p = at;
    const float s = std::sin(glm::radians(yaw)), c = std::cos(glm::radians(yaw));
    for (int i = 0; i < 3; ++i) {
        // A lean of 12 degrees gives pieces at 4, 8 and 12 degrees, which makes the trunk curve.
        const float tilt = lean * static_cast<float>(i + 1) / 3.0f;
        const float len = h / 3.0f;
        // This is the cylinder's own y axis after the same pitch and yaw that tilted applies
        // below. If the two were to differ, the pieces would no longer meet end to end.
        const Vec3 dir = glm::normalize(Vec3(s * std::sin(glm::radians(tilt)), std::cos(glm::radians(tilt)),
                                             c * std::sin(glm::radians(tilt))));
        // Each piece is 0.1 m longer than its step, to cover the wedge-shaped gap at the bend, and
        // 0.06 m thinner than the one below.
        m.tilted(Shape::Cylinder, {0.42f - 0.06f * static_cast<float>(i), len + 0.1f, 0.42f - 0.06f * static_cast<float>(i)},
                 kTrunk * (1.0f + 0.08f * static_cast<float>(i)), p + dir * (len / 2), yaw, tilt);
        p += dir * len;
    }
    const C frond(0.2f, 0.55f, 0.18f);
    for (int k = 0; k < 7; ++k) {
        // Fronds stand about 51 degrees apart, each shifted by up to 8 degrees so that the crown
        // looks less regular.
        const float a = yaw + static_cast<float>(k) * 360.0f / 7.0f + r.range(-8.0f, 8.0f);
        const Vec3 out(std::sin(glm::radians(a)), 0, std::cos(glm::radians(a)));
        // A positive pitch lowers the part's +z end, which is the outer one here, so the fronds
        // droop away from the trunk.
        m.tilted(Shape::Box, {0.9f, 0.06f, 3.2f}, frond * r.range(0.85f, 1.1f), p + out * 1.45f + Vec3(0, -0.35f, 0),
                 a, 22.0f);
    }
    m.add(Shape::Sphere, {0.6f, 0.6f, 0.6f}, {0.35f, 0.25f, 0.1f}, p + Vec3(0, -0.2f, 0));
}

// Draws just the paint; the sizes are fixed. Everything is set out along fwd and right, so a new
// part needs its offset expressed in those two and not in world x and z.
void parkedCar(Maker& m, Rng& r, const Vec3& at, float yaw) {
    const C paint = any(r, kCarPaints);
    const float s = std::sin(glm::radians(yaw)), c = std::cos(glm::radians(yaw));
    const Vec3 fwd(s, 0, c), right(c, 0, -s);
    m.box({1.8f, 0.7f, 4.1f}, paint, at + Vec3(0, 0.65f, 0), yaw);
    m.box({1.6f, 0.55f, 2.0f}, {0.25f, 0.35f, 0.45f}, at + Vec3(0, 1.27f, 0) - fwd * 0.2f, yaw);
    m.box({1.62f, 0.1f, 2.02f}, paint, at + Vec3(0, 1.58f, 0) - fwd * 0.2f, yaw);
    // Four wheels: the turn of 90 degrees about z lays each cylinder on its side before the yaw is
    // applied, and a centre at 0.33 with a diameter of 0.66 rests it on the ground.
    for (float side : {-1.0f, 1.0f})
        for (float end : {-1.3f, 1.3f})
            m.turned(Shape::Cylinder, {0.66f, 0.25f, 0.66f}, {0.08f, 0.08f, 0.08f},
                     at + right * (0.82f * side) + fwd * end + Vec3(0, 0.33f, 0), Vec3(0, yaw, 90.0f));
}

// ------------------------------------------------------------ buildings

// A building standing at AT (the middle of its footprint), its front toward YAW.
void building(Maker& m, Rng& r, const Vec3& at, float width, float depth, float height, float yaw, bool pastel) {
    const C facade = pastel ? any(r, kPastels) : any(r, kFacades);
    // The reference points into the Maker's list, and adding another part may move that list in
    // memory. The seed has to be set here, before the next part is added.
    LookPart& body = m.box({width, height, depth}, facade, at + Vec3(0, height / 2, 0), yaw, Material::Building);
    body.seed = r.range(0.0f, 100.0f);
    // One draw decides the roof. Under 15 m, a value below 0.45 gives a gable. Otherwise the roof
    // is flat with a parapet, plus a smaller storey above 0.7 or a cylinder on top between 0.55
    // and 0.7.
    const float roof = r.next();
    if (height < 15.0f && roof < 0.45f) {
        // A gable roof along the longer side.
        const bool alongDepth = depth >= width;
        // A wedge's ridge runs along its z, so for a building wider than deep the two sizes swap
        // and the part turns by 90 degrees: 20 by 10 gets a wedge of 10.4 by 20.4. The extra 0.4
        // makes the eaves.
        m.add(Shape::Wedge, {alongDepth ? width + 0.4f : depth + 0.4f, 3.0f, alongDepth ? depth + 0.4f : width + 0.4f},
              any(r, kRoofs), at + Vec3(0, height + 1.5f, 0), alongDepth ? yaw : yaw + 90.0f);
    } else {
        m.box({width + 0.3f, 0.8f, depth + 0.3f}, facade * 0.72f, at + Vec3(0, height + 0.4f, 0), yaw);
        if (roof > 0.7f) {
            const float w = width * r.range(0.3f, 0.5f), d = depth * r.range(0.3f, 0.5f), h = r.range(2.0f, 4.5f);
            m.box({w, h, d}, facade * 0.85f, at + Vec3(0, height + h / 2, 0), yaw, Material::Building);
        } else if (roof > 0.55f) {
            m.add(Shape::Cylinder, {2.4f, 2.6f, 2.4f}, kMetal, at + Vec3(width * 0.2f, height + 2.0f, 0));
        }
    }
    // A door and an awning on the street side.
    const float s = std::sin(glm::radians(yaw)), c = std::cos(glm::radians(yaw));
    const Vec3 front(s, 0, c);
    // Centred 0.03 m in front of the facade and 0.1 m thick, the door stands 0.08 m proud instead
    // of sharing the wall's surface.
    m.box({2.0f, 2.6f, 0.1f}, {0.25f, 0.18f, 0.12f}, at + front * (depth / 2 + 0.03f) + Vec3(0, 1.3f, 0), yaw);
    if (r.chance(0.4f))
        m.box({width * 0.8f, 0.15f, 1.6f}, any(r, kCarPaints), at + front * (depth / 2 + 0.8f) + Vec3(0, 3.2f, 0),
              yaw);
}

// Rows of buildings along the outside of the outer road on the sides that
// are land, their fronts to the road, taller further out; a gap where an
// avenue leaves the town. LAND_FROM_X is the westmost x that is land.
// LOTS lays the buildings out (their footprints, gaps and floors) and R
// dresses them: the level generator (tools/make_level_scene.py) lays the
// same footprints out as solids from LOTS alone.
void blocks(Maker& m, Rng& lots, Rng& r, float landFromX, bool pastel, float tall) {
    // One band of buildings: its inner and outer distance from the centre, and the range of
    // heights in metres before TALL scales them.
    struct Row {
        float from, to, hmin, hmax;
    };
    // The first band starts at 97, just outside the outer road, whose edge is at 95.
    const Row rows[] = {{97.0f, 122.0f, 5.0f, 12.0f}, {134.0f, 164.0f, 8.0f, 18.0f}, {178.0f, 214.0f, 12.0f, 34.0f}};
    for (int side = 0; side < 4; ++side) {
        // side 0: north (+z), 1: east (+x), 2: south, 3: west.
        for (const Row& row : rows) {
            // Walks along the side from one end to the other, here from -95 to 95 for the first
            // band. Only a building's start is tested against the end, so the last one may reach
            // past it.
            float along = -row.from + 2.0f;
            while (along < row.from - 2.0f) {
                // The order of the draws from LOTS is part of the layout: width and gap for each
                // lot, depth once it clears the avenue, floors once it is on land. A skipped lot
                // leaves the later draws out, so moving a test above or below a draw moves every
                // building after it.
                const float width = lots.range(10.0f, 22.0f);
                const float gap = lots.range(1.5f, 4.5f);
                const float mid = along + width / 2;
                along += width + gap;
                // Skips a lot whose nearer edge comes within 9 m of the avenue's centre line: 10 m
                // wide and centred at 13, its edge is at 8, so it goes.
                if (std::fabs(mid) < 9.0f + width / 2) continue;  // the avenue
                const float depth = std::min(lots.range(10.0f, 20.0f), row.to - row.from);
                // Half the depth further out than the band's start, so that the fronts line up
                // however deep the buildings are.
                const float out = row.from + depth / 2;
                Vec3 at;
                float yaw = 0;
                switch (side) {
                    case 0: at = {mid, 0, out}; yaw = 180.0f; break;
                    case 1: at = {out, 0, mid}; yaw = 270.0f; break;
                    case 2: at = {mid, 0, -out}; yaw = 0.0f; break;
                    default: at = {-out, 0, mid}; yaw = 90.0f; break;
                }
                // On the east and west sides the depth runs along x, on the other two the width
                // does. Half the larger one covers both cases, at the price of dropping some lots
                // that would just fit.
                const float reach = std::max(width, depth) / 2;
                if (at.x - reach < landFromX) continue;
                // Heights are rounded to whole floors of 3.2 m, with two at least. A draw of 9
                // with TALL at 1 is 2.8 floors, so 3, and the building is 3 * 3.2 + 0.6 = 10.2 m
                // high.
                const float floors = std::round(lots.range(row.hmin, row.hmax) * tall / 3.2f);
                building(m, r, at, width, depth, std::max(floors, 2.0f) * 3.2f + 0.6f, yaw, pastel);
            }
        }
    }
}

// ------------------------------------------------------------ streets

void road(Maker& m, float x0, float z0, float x1, float z1) {
    // An empty or reversed rectangle draws nothing, so a caller may clip a road without testing
    // what is left of it.
    if (x1 <= x0 || z1 <= z0) return;
    m.add(Shape::Plane, {x1 - x0, 0, z1 - z0}, kAsphalt, {(x0 + x1) / 2, kRoadY, (z0 + z1) / 2}, 0.0f, Material::Road);
}

// The ring road and the outer road (the traffic's routes), the avenues out
// of town, and lamps along them. Over water the outer road is a deck on the
// sea (a causeway the traffic crosses).
void streets(Maker& m, Rng& r, bool water) {
    const float h = kRoadWidth / 2;
    // A limit so far west that it clips nothing when there is no water.
    const float west = water ? kShore : -1e9f;
    for (float R : {kRing, kOuter}) {
        // The north and south strips take in the corners, and the east and west strips fit between
        // them, so no two overlap at the same height. For the ring, the north strip covers z 50 to
        // 60, and the east one stops at z 50.
        road(m, std::max(-R - h, west), R - h, R + h, R + h);
        road(m, std::max(-R - h, west), -R - h, R + h, -R + h);
        road(m, R - h, -R + h, R + h, R - h);
        if (!water) road(m, -R - h, -R + h, -R + h, R - h);
    }
    // Avenues: between the two roads and out to the horizon.
    for (int side = 0; side < 4; ++side) {
        if (water && side == 3) continue;
        // Two stretches per side, 60 to 85 and 95 to 420, leaving out the outer road's own surface
        // between them.
        for (auto [a, b] : {std::pair{kRing + h, kOuter - h}, std::pair{kOuter + h, 420.0f}}) {
            switch (side) {
                case 0: road(m, -h, a, h, b); break;
                case 1: road(m, a, -h, b, h); break;
                case 2: road(m, -h, -b, h, -a); break;
                default: road(m, -b, -h, -a, h); break;
            }
        }
    }
    if (water) {
        // The outer road's west side and its two arms across the water.
        const C deck = kConcrete * 0.9f;
        // The deck's top is at -0.17 + 0.2 = 0.03, level with kRoadY, so traffic keeps its height
        // when it leaves the land.
        m.box({6.0f, 0.4f, 2 * kOuter + 6.0f}, deck, {-kOuter, -0.17f, 0});
        for (float z : {-kOuter, kOuter}) {
            m.box({-kShore - kOuter + 3.0f, 0.4f, 6.0f}, deck, {(kShore - kOuter) / 2 - 1.5f, -0.17f, z});
            m.box({-kShore - kOuter, 0.5f, 0.25f}, kMetal, {(kShore - kOuter) / 2, 0.45f, z + 3.0f});
            m.box({-kShore - kOuter, 0.5f, 0.25f}, kMetal, {(kShore - kOuter) / 2, 0.45f, z - 3.0f});
        }
    }
    // Lamps on the outside of both roads.
    for (float R : {kRing, kOuter}) {
        const float d = R + h + 1.2f;
        for (float t = -R + 6.0f; t <= R - 6.0f; t += 22.0f) {
            // Leaves the avenues' mouths clear, as these are 5 m wide to either side of 0.
            if (std::fabs(t) < 8.0f) continue;
            lamp(m, {t, 0, d}, 180.0f);
            lamp(m, {t, 0, -d}, 0.0f);
            lamp(m, {d, 0, t}, 270.0f);
            if (!water) lamp(m, {-d, 0, t}, 90.0f);
        }
    }
    (void)r;
}

void parkedCars(Maker& m, Rng& r, float landFromX) {
    // The cars' centre line, 93.7: a car 1.8 m wide reaches 94.6 there and stays inside the road's
    // edge at 95.
    const float d = kOuter + kRoadWidth / 2 - 1.3f;
    for (float t = -kOuter + 10.0f; t <= kOuter - 10.0f; t += 9.0f) {
        if (std::fabs(t) < 10.0f) continue;
        if (r.chance(0.45f)) parkedCar(m, r, {t, 0, d}, 90.0f);
        if (r.chance(0.45f)) parkedCar(m, r, {t, 0, -d}, 270.0f);
        if (r.chance(0.45f)) parkedCar(m, r, {d, 0, t}, 0.0f);
        // The test for land comes first, so where the west side is water no number is drawn for
        // it.
        if (landFromX < -kOuter && r.chance(0.45f)) parkedCar(m, r, {-d, 0, t}, 180.0f);
    }
}

// ------------------------------------------------------------ the three places

void town(Maker& m, Rng& r) {
    // The buildings' lots draw from a generator of their own, seeded from the
    // place's, so that they stay where the level's solids are whatever else
    // the town draws.
    Rng lots{r.s ^ 0x85ebca6bu};
    // The ground is stacked in thin steps: far grass at -0.15, paving at -0.01, parks at 0.01,
    // roads at 0.03. ExpandPlace sorts by these heights, and equal ones would flicker where planes
    // overlap.
    m.add(Shape::Plane, {1100, 0, 1100}, kFarGrass, {0, -0.15f, 0}, 0.0f, Material::Grass);
    m.add(Shape::Plane, {440, 0, 440}, kPaving, {0, -0.01f, 0}, 0.0f, Material::Paving);
    streets(m, r, false);
    // The square inside the ring road: a park in each corner, benches and bins along its edge.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            // Each park reaches from 22 to 44 on both axes, which leaves room for the benches at
            // 46 before the ring road begins at 50.
            const Vec3 c(sx * 33.0f, 0, sz * 33.0f);
            m.add(Shape::Plane, {22, 0, 22}, kGrass, c + Vec3(0, 0.01f, 0), 0.0f, Material::Grass);
            m.box({22.4f, 0.25f, 0.3f}, kConcrete, c + Vec3(0, 0.12f, 11.1f));
            m.box({22.4f, 0.25f, 0.3f}, kConcrete, c + Vec3(0, 0.12f, -11.1f));
            m.box({0.3f, 0.25f, 22.4f}, kConcrete, c + Vec3(11.1f, 0.12f, 0));
            m.box({0.3f, 0.25f, 22.4f}, kConcrete, c + Vec3(-11.1f, 0.12f, 0));
            for (int k = 0; k < 3; ++k) {
                const Vec3 at = c + Vec3(r.range(-8.0f, 8.0f), 0, r.range(-8.0f, 8.0f));
                // Gives every park one round tree, one conifer and one bush, starting at a
                // different kind by corner: (1, -1) sums to 3 and begins with the tree, (-1, -1)
                // sums to 1 and begins with the conifer. The 4 keeps the sum positive, as a
                // negative remainder would match neither test and plant a bush.
                const int kind = (k + static_cast<int>(sx + 2 * sz + 4)) % 3;
                if (kind == 0) roundTree(m, r, at);
                else if (kind == 1) conifer(m, r, at);
                else bush(m, r, at);
            }
        }
    }
    // The yaws turn the benches toward the middle of the square; a bench at z 46 is given 180 to
    // face -z.
    for (float t = -40.0f; t <= 40.0f; t += 16.0f) {
        bench(m, {t, 0, 46.0f}, 180.0f);
        bench(m, {t, 0, -46.0f}, 0.0f);
        bin(m, {t + 3.0f, 0, 46.5f});
        bin(m, {46.5f, 0, t + 3.0f});
        bench(m, {46.0f, 0, t}, 270.0f);
        bench(m, {-46.0f, 0, t}, 90.0f);
    }
    // Hydrants on the pavement round the square, a sign at each of its corners,
    // and cones round a hole in the road on the east side.
    for (float t : {-24.0f, 24.0f}) {
        prop(m, ModelKind::Hydrant, {0.4f, 0.8f, 0.4f}, {0.8f, 0.1f, 0.08f}, C(0.0f), {t, 0, 48.5f}, 0.0f);
        prop(m, ModelKind::Hydrant, {0.4f, 0.8f, 0.4f}, {0.8f, 0.1f, 0.08f}, C(0.0f), {48.5f, 0, t}, 90.0f);
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            prop(m, ModelKind::Sign, {0.7f, 2.6f, 0.1f}, sx > 0 ? C(0.1f, 0.3f, 0.75f) : C(0.8f, 0.12f, 0.1f), C(0.0f),
                 {sx * 48.5f, 0, sz * 48.5f}, sz > 0 ? 180.0f : 0.0f);
    // Steps of 1.25 radians bring five cones almost once round the circle (6.25 of 6.28), 2.5 m
    // from the middle of the ring road's lane.
    for (int k = 0; k < 5; ++k)
        prop(m, ModelKind::Cone, {0.45f, 0.75f, 0.45f}, {0.95f, 0.42f, 0.05f}, C(0.0f),
             {kRing + 2.5f * std::cos(static_cast<float>(k) * 1.25f), kRoadY, 20.0f + 2.5f * std::sin(static_cast<float>(k) * 1.25f)},
             0.0f);
    parkedCars(m, r, -1e9f);
    blocks(m, lots, r, -1e9f, false, 1.0f);
    // Trees along the avenues out of town.
    for (float t = 100.0f; t < 300.0f; t += 18.0f)
        for (int side = 0; side < 4; ++side) {
            // Sides 0 and 1 lie in the positive direction and 2 and 3 in the negative; the odd
            // ones run along x. The trees keep to one edge of the avenue, 7.5 m from its centre
            // line.
            const float a = side < 2 ? t : -t;
            const Vec3 at = side % 2 ? Vec3(a, 0, 7.5f) : Vec3(7.5f, 0, a);
            roundTree(m, r, at);
        }
}

// The sea floor (so the water reads deep) and the land's far plane east of the shore.
void waterFront(Maker& m, const C& land, Material landMaterial, const C& bed) {
    // Both planes are 600 wide and set 300 to either side of the shore, so they meet exactly at
    // kShore. The brighter strip of 24 m lies 0.01 above the bed, so the water looks shallow near
    // the land.
    m.add(Shape::Plane, {600, 0, 1100}, land, {kShore + 300.0f, -0.15f, 0}, 0.0f, landMaterial);
    m.add(Shape::Plane, {600, 0, 1100}, bed, {kShore - 300.0f, -0.05f, 0});
    m.add(Shape::Plane, {24, 0, 1100}, bed * 1.8f, {kShore - 12.0f, -0.04f, 0});
}

void beach(Maker& m, Rng& r) {
    Rng lots{r.s ^ 0x85ebca6bu};  // the buildings' lots, as in the town
    waterFront(m, kFarGrass, Material::Grass, {0.05f, 0.2f, 0.26f});
    // The sand reaches from -40 to 35 and the paving starts there, so the two can share a height.
    // The wet strip overlaps the sand and is raised by 0.005 for that reason.
    m.add(Shape::Plane, {75, 0, 1100}, kSand, {kShore + 37.5f, -0.01f, 0}, 0.0f, Material::Sand);
    m.add(Shape::Plane, {5, 0, 1100}, kWetSand, {kShore + 2.5f, -0.005f, 0}, 0.0f, Material::Sand);
    m.add(Shape::Plane, {400, 0, 1100}, kPaving, {kShore + 75.0f + 200.0f, -0.01f, 0}, 0.0f, Material::Paving);
    streets(m, r, true);
    // Palms on the sand and along the front.
    for (float z = -110.0f; z <= 110.0f; z += 18.0f) palm(m, r, {-22.0f + r.range(-4.0f, 4.0f), 0, z});
    for (float z = -100.0f; z <= 100.0f; z += 20.0f) palm(m, r, {37.0f, 0, z + 5.0f});
    // Umbrellas and towels.
    const C stripes[] = {{0.9f, 0.15f, 0.15f}, {0.15f, 0.45f, 0.9f}, {0.98f, 0.8f, 0.1f}, {0.2f, 0.7f, 0.4f}};
    for (float z = -112.0f; z <= 112.0f; z += 9.0f) {
        for (float x : {-33.0f, -14.0f}) {
            // About a third of the spots stay empty. An empty spot uses up this one draw and none
            // of those below.
            if (r.chance(0.35f)) continue;
            const Vec3 at(x + r.range(-2.0f, 2.0f), 0, z + r.range(-2.0f, 2.0f));
            const C& colour = any(r, stripes);
            m.add(Shape::Cylinder, {0.08f, 2.4f, 0.08f}, {0.9f, 0.9f, 0.9f}, at + Vec3(0, 1.2f, 0));
            // The coloured cone spans 2.1 to 2.8 in height. The white one on top has the same
            // slope and ends at 2.82, just outside it, so it shows as a cap.
            m.add(Shape::Cone, {2.8f, 0.7f, 2.8f}, colour, at + Vec3(0, 2.45f, 0));
            m.add(Shape::Cone, {1.2f, 0.32f, 1.2f}, {0.97f, 0.97f, 0.95f}, at + Vec3(0, 2.66f, 0));
            prop(m, ModelKind::Towel, {0.9f, 0.02f, 1.9f}, any(r, stripes) * 0.9f + Vec3(0.1f), C(0.97f, 0.97f, 0.95f),
                 at + Vec3(1.2f, 0.0f, 0.6f), r.range(-30.0f, 30.0f));
        }
    }
    // A lifeguard's tower.
    const Vec3 tower(-28.0f, 0, 58.0f);
    for (float x : {-1.2f, 1.2f})
        for (float z : {-1.2f, 1.2f}) m.box({0.2f, 3.0f, 0.2f}, {0.95f, 0.95f, 0.95f}, tower + Vec3(x, 1.5f, z));
    m.box({3.0f, 2.0f, 3.0f}, {0.9f, 0.2f, 0.15f}, tower + Vec3(0, 4.0f, 0));
    m.add(Shape::Wedge, {3.6f, 1.0f, 3.6f}, {0.95f, 0.95f, 0.95f}, tower + Vec3(0, 5.5f, 0));
    // A pier far out into the sea, on posts, with a hut at its end.
    const float pz = -132.0f, from = kShore + 8.0f, to = kShore - 120.0f;
    // The deck runs from x -32, on the sand, out to -160, and its top is at 1.55.
    m.box({from - to, 0.3f, 5.0f}, kWood, {(from + to) / 2, 1.4f, pz});
    // The posts reach up to 1.6, into the deck, and the same distance below the ground's level.
    for (float x = to + 2.0f; x < from; x += 10.0f)
        for (float z : {-2.3f, 2.3f}) m.add(Shape::Cylinder, {0.4f, 3.2f, 0.4f}, kDarkWood, {x, 0.0f, pz + z});
    for (float z : {-2.4f, 2.4f}) m.box({from - to, 0.1f, 0.1f}, kDarkWood, {(from + to) / 2, 2.4f, pz + z});
    // The hut's floor is at 3.05 - 1.5 = 1.55, the top of the deck, and its outer wall is flush
    // with the pier's end.
    m.box({6.0f, 3.0f, 5.0f}, {0.95f, 0.9f, 0.8f}, {to + 3.0f, 3.05f, pz});
    m.add(Shape::Wedge, {6.6f, 1.6f, 5.6f}, {0.2f, 0.45f, 0.7f}, {to + 3.0f, 5.35f, pz}, 90.0f);
    // Land for buildings begins at x -20 here, so the lots on the west side all drop out.
    blocks(m, lots, r, kShore + 20.0f, true, 1.2f);
}

// AT is the point on the ground between the legs. The boom always reaches toward -x, so a crane
// fits a quay whose water lies to the west.
void crane(Maker& m, const Vec3& at, const C& colour) {
    for (float x : {-4.0f, 4.0f})
        for (float z : {-5.0f, 5.0f}) m.box({0.9f, 28.0f, 0.9f}, colour, at + Vec3(x, 14.0f, z));
    for (float x : {-4.0f, 4.0f}) m.box({1.0f, 1.0f, 11.0f}, colour, at + Vec3(x, 27.5f, 0));
    for (float z : {-5.0f, 5.0f}) m.box({9.0f, 0.8f, 0.8f}, colour, at + Vec3(0, 12.0f, z));
    // The boom reaching out over the water, its back end over the quay.
    m.box({58.0f, 2.0f, 2.4f}, colour, at + Vec3(-16.0f, 29.0f, 0));
    m.box({3.2f, 2.6f, 3.0f}, {0.9f, 0.9f, 0.88f}, at + Vec3(-6.0f, 26.6f, 0));
    m.box({5.0f, 3.0f, 4.0f}, kMetal, at + Vec3(10.0f, 31.5f, 0));
    // The cable hangs from the boom's underside at 28 down to 14, where the spreader below takes
    // over; moving the boom means moving both.
    m.box({0.1f, 14.0f, 0.1f}, kMetal, at + Vec3(-30.0f, 21.0f, 0));
    m.box({2.6f, 0.6f, 6.2f}, colour * 0.8f, at + Vec3(-30.0f, 13.7f, 0));
}

// AT lies on the water line amidships, and the bow points to +z. The hull's lower 1.5 m are below
// that level, its top is at 4.5.
void ship(Maker& m, Rng& r, const Vec3& at, float length) {
    const C hull = r.chance(0.5f) ? C(0.55f, 0.12f, 0.1f) : C(0.12f, 0.16f, 0.26f);
    m.box({12.0f, 6.0f, length}, hull, at + Vec3(0, 1.5f, 0));
    // The bow starts 2 m inside the hull, so no seam shows between them, and reaches 6 m beyond
    // it.
    m.add(Shape::Wedge, {12.0f, 6.0f, 8.0f}, hull, at + Vec3(0, 1.5f, length / 2 + 2.0f), 0.0f);
    m.box({11.4f, 0.4f, length}, {0.5f, 0.3f, 0.25f}, at + Vec3(0, 4.6f, 0));
    // The seed is fixed and not drawn, so the bridge has the same value on every ship and the
    // generator is left alone.
    m.box({10.0f, 9.0f, 8.0f}, {0.95f, 0.95f, 0.93f}, at + Vec3(0, 9.0f, -length / 2 + 5.0f), 0.0f,
          Material::Building)
        .seed = 5.0f;
    m.add(Shape::Cylinder, {2.0f, 5.0f, 2.0f}, hull, at + Vec3(0, 15.0f, -length / 2 + 4.0f));
    // The first row of containers begins 9 m from the stern, exactly where the bridge ends.
    for (float z = -length / 2 + 12.0f; z < length / 2 - 6.0f; z += 6.5f)
        for (float x : {-3.0f, 0.0f, 3.0f})
            if (r.chance(0.7f)) {
                const float stack = static_cast<float>(1 + r.pick(3));
                // A stack of one to three containers is a single tall box. Raising its centre by
                // 1.3 for each one keeps the base at 4.8, on the deck.
                m.box({2.8f, 2.6f * stack, 6.0f}, any(r, kContainerPaints), at + Vec3(x, 4.8f + 1.3f * stack, z),
                      0.0f, Material::Ribbed);
            }
}

void harbour(Maker& m, Rng& r) {
    // The container yards draw from a generator of their own, seeded from the
    // place's: the level generator (tools/make_level_scene.py) lays the same
    // stacks out as solids, so they stay where they are drawn whatever else
    // the harbour draws.
    Rng yard{r.s ^ 0x9e3779b9u};
    waterFront(m, kConcrete * 0.85f, Material::Paving, {0.03f, 0.1f, 0.14f});
    // The quay's surface, from the shore 480 m inland and 0.14 above the wide land plane that
    // waterFront laid.
    m.add(Shape::Plane, {480, 0, 1100}, kConcrete, {kShore + 240.0f, -0.01f, 0}, 0.0f, Material::Paving);
    // The quay's edge: a wall down to the water, a yellow line, bollards.
    m.box({1.2f, 3.0f, 1100.0f}, kConcrete * 0.7f, {kShore - 0.6f, -1.45f, 0});
    m.add(Shape::Plane, {0.4f, 0, 1100}, {0.95f, 0.78f, 0.1f}, {kShore + 1.2f, 0.01f, 0});
    for (float z = -200.0f; z <= 200.0f; z += 16.0f)
        m.add(Shape::Cylinder, {0.45f, 0.6f, 0.45f}, {0.15f, 0.15f, 0.16f}, {kShore + 0.6f, 0.3f, z});
    streets(m, r, true);
    // Gantry cranes over the moored ships, north and south of the play area.
    int k = 0;
    // The counter cycles through the three paints, so neighbours differ. The cranes' feet are 6 m
    // inland and their booms reach over the ships moored 9 m off the shore.
    for (float z : {112.0f, 142.0f, 172.0f, -112.0f, -142.0f, -172.0f}) crane(m, {kShore + 6.0f, 0, z}, kCraneColours[k++ % 3]);
    ship(m, r, {kShore - 9.0f, 0, 140.0f}, 64.0f);
    ship(m, r, {kShore - 9.0f, 0, -140.0f}, 58.0f);
    // Stacked containers beside the ring road and in the yard beyond the outer road.
    auto stacks = [&](float x0, float x1, float z0, float z1) {
        // Spots are 3.4 by 7.2 m for containers of 2.8 by 6.4, which leaves lanes of 0.6 and 0.8 m
        // between stacks.
        for (float x = x0; x < x1; x += 3.4f)
            for (float z = z0; z < z1; z += 7.2f) {
                // An empty spot takes one draw from the yard's generator, a filled one three: this
                // test, the number of containers, the colour. The level's solids follow the same
                // sequence, so a draw added or moved here would part them from what is seen.
                if (yard.chance(0.2f)) continue;
                const float n = static_cast<float>(1 + yard.pick(4));
                m.box({2.8f, 2.6f * n, 6.4f}, any(yard, kContainerPaints), {x, 1.3f * n, z}, 0.0f, Material::Ribbed);
            }
    };
    // The four yards share one generator, so their order and their bounds matter too: a change to
    // one shifts the stacks in those after it.
    stacks(63.0f, 83.0f, -36.0f, 36.0f);
    stacks(100.0f, 132.0f, -80.0f, 80.0f);
    stacks(-24.0f, -6.0f, 100.0f, 150.0f);
    stacks(-24.0f, -6.0f, -150.0f, -100.0f);
    // Warehouses: long sheds with pitched roofs.
    for (int i = 0; i < 8; ++i) {
        // The first four sheds stand to the north and the other four to the south, at x 10, 50, 90
        // and 130. Their near walls are at 96, a metre beyond the outer road.
        const float z = i < 4 ? 104.0f : -104.0f;
        const float x = 10.0f + 40.0f * static_cast<float>(i % 4);
        const float h = r.range(9.0f, 13.0f);
        const C wall = any(r, kContainerPaints) * 0.6f + Vec3(0.3f);
        m.box({34.0f, h, 16.0f}, wall, {x, h / 2, z}, 0.0f, Material::Ribbed);
        // Turned by 90 degrees, the wedge covers 35 m along x and 17 along z, half a metre more
        // than the shed on every side.
        m.add(Shape::Wedge, {17.0f, 3.5f, 35.0f}, kRoofs[1], {x, h + 1.75f, z}, 90.0f);
        // The gate goes on the wall facing the road, which is the +z one for the southern sheds,
        // and stands slightly in front of it.
        m.box({6.0f, 5.0f, 0.2f}, kMetal, {x, 2.5f, z + (z < 0 ? 8.05f : -8.05f)});
    }
    for (float x = 150.0f; x < 260.0f; x += 40.0f)
        for (float z = -120.0f; z <= 120.0f; z += 30.0f) {
            const float h = r.range(10.0f, 16.0f);
            m.box({30.0f, h, 22.0f}, kConcrete * 0.9f + Vec3(0.05f), {x, h / 2, z}, 0.0f, Material::Ribbed);
            m.add(Shape::Wedge, {23.0f, 4.0f, 31.0f}, kRoofs[r.pick(4)], {x, h + 2.0f, z}, 90.0f);
        }
    // Flood lights along the quay.
    for (float z : {-95.0f, -65.0f, 65.0f, 95.0f}) {
        m.box({0.5f, 18.0f, 0.5f}, kMetal, {kShore + 4.0f, 9.0f, z});
        m.box({2.0f, 0.8f, 0.6f}, kLampLight, {kShore + 3.6f, 18.0f, z}, 0.0f, Material::Glow);
    }
    // Lamps and a few trees by the offices.
    // Offices east of the yards, 140 m out and more: beyond the ground's
    // reach, so they need no solids and draw from the place's generator.
    blocks(m, r, r, 140.0f, false, 0.7f);
}

// ------------------------------------------------------------ vehicles

const C kGlass(0.2f, 0.28f, 0.36f);
const C kTyre(0.07f, 0.07f, 0.08f);
const C kHeadlight(1.0f, 0.97f, 0.85f);
const C kTailLight(0.9f, 0.1f, 0.08f);
const C kBumper(0.15f, 0.15f, 0.16f);

// Wheels lie across the vehicle, with their centres one radius above the ground, and stick out
// 0.02 m past the body. PERSIDE may be 2 or 3: any value but 2 reads the second table, which has
// three entries.
void tyres(Maker& m, float w, float l, float radius, int perSide) {
    const float zs2[] = {l * 0.32f, -l * 0.32f}, zs3[] = {l * 0.34f, -l * 0.12f, -l * 0.34f};
    for (float x : {-w / 2 + 0.12f, w / 2 - 0.12f})
        for (int i = 0; i < perSide; ++i)
            m.turned(Shape::Cylinder, {radius * 2, 0.28f, radius * 2}, kTyre,
                     {x, radius, perSide == 2 ? zs2[i] : zs3[i]}, {0, 0, 90});
}

// Vehicles face +z, so the white pair sits at l / 2 and the red pair at -l / 2. Centred on the
// body's end faces, the lamps show half their depth, 0.03 m.
void lights(Maker& m, float w, float l, float y) {
    for (float s : {-1.0f, 1.0f}) {
        m.box({0.4f, 0.18f, 0.06f}, kHeadlight, {s * w * 0.32f, y, l / 2}, 0.0f, Material::Glow);
        m.box({0.35f, 0.15f, 0.06f}, kTailLight, {s * w * 0.33f, y + 0.03f, -l / 2}, 0.0f, Material::Glow);
    }
}

void lightBar(Maker& m, float y, float z) {
    m.box({1.3f, 0.12f, 0.35f}, {0.2f, 0.2f, 0.22f}, {0, y - 0.08f, z});
    m.box({0.55f, 0.16f, 0.32f}, {1.0f, 0.1f, 0.1f}, {-0.32f, y, z}, 0.0f, Material::Flash);
    m.box({0.55f, 0.16f, 0.32f}, {0.15f, 0.35f, 1.0f}, {0.32f, y, z}, 0.0f, Material::Flash);
}

// Width and length follow the model's size but the heights are fixed, so a car's size.y has no
// effect. The body ends at 1.0, where the cabin starts.
void car(Maker& m, const C& body, const C& roof, float w, float l) {
    const Vec3 cabin(w * 0.88f, 0.62f, l * 0.5f);
    m.box({w, 0.7f, l}, body, {0, 0.65f, 0});
    m.box(cabin, kGlass, {0, 1.0f + cabin.y / 2, -l * 0.05f});
    // Slightly wider than the cabin and overlapping its top, so that the roof's sides do not
    // coincide with the glass.
    m.box({cabin.x + 0.02f, 0.1f, cabin.z * 0.96f}, roof, {0, 1.02f + cabin.y, -l * 0.05f});
    m.box({w * 0.5f, 0.06f, cabin.z * 0.9f}, body, {0, 1.0f + cabin.y * 0.5f, -l * 0.05f});
    lights(m, w, l, 0.75f);
    m.box({w + 0.06f, 0.2f, 0.2f}, kBumper, {0, 0.4f, l / 2});
    m.box({w + 0.06f, 0.2f, 0.2f}, kBumper, {0, 0.4f, -l / 2});
    tyres(m, w, l, 0.36f, 2);
}

// The cab takes 28 per cent of the length at the front, and the cargo box the rest less a gap of
// 0.3: for 8 m the cab runs from 4 back to 1.76 and the box from 1.46 to -4.
void truck(Maker& m, const C& colour, float w, float h, float l) {
    const float cab = l * 0.28f;
    m.box({w, h * 0.62f, cab}, colour, {0, h * 0.42f, l / 2 - cab / 2});
    m.box({w * 0.92f, h * 0.22f, 0.06f}, kGlass, {0, h * 0.6f, l / 2 + 0.01f});
    // One block wider than the cab by a hundredth stands for both side windows, since just its two
    // ends show through the walls.
    m.box({w * 1.01f, h * 0.2f, cab * 0.6f}, kGlass, {0, h * 0.6f, l / 2 - cab * 0.45f});
    m.box({w, h * 0.8f, l - cab - 0.3f}, {0.92f, 0.92f, 0.9f}, {0, h * 0.5f + 0.1f, -cab / 2 - 0.15f}, 0.0f,
          Material::Ribbed);
    m.box({w + 0.04f, h * 0.12f, l - cab - 0.3f}, colour, {0, h * 0.5f + 0.1f, -cab / 2 - 0.15f});
    m.box({w, 0.35f, l}, {0.2f, 0.2f, 0.22f}, {0, 0.55f, 0});
    lights(m, w, l, 0.8f);
    tyres(m, w, l, 0.48f, 3);
}

// Tilted and charred pieces scaled to the size of the vehicle they replace, plus loose wheels and
// smoke.
void wreck(Maker& m, float w, float h, float l, bool blast) {
    m.turned(Shape::Box, {w, h * 0.6f, l}, {0.14f, 0.12f, 0.1f}, {0, h * 0.32f, 0}, {0, 0, 4});
    m.turned(Shape::Box, {w * 0.85f, h * 0.35f, l * 0.45f}, {0.08f, 0.07f, 0.07f}, {0.1f, h * 0.75f, -l * 0.05f},
             {8, 6, -10});
    m.turned(Shape::Box, {w * 0.5f, 0.1f, l * 0.3f}, {0.35f, 0.18f, 0.08f}, {-0.2f, h * 0.66f, l * 0.3f}, {20, 10, 0});
    m.turned(Shape::Cylinder, {0.7f, 0.28f, 0.7f}, kTyre, {w / 2 + 0.6f, 0.14f, l * 0.2f}, {0, 30, 0});
    m.turned(Shape::Cylinder, {0.7f, 0.28f, 0.7f}, kTyre, {-w / 2 + 0.12f, 0.3f, -l * 0.3f}, {0, 0, 80});
    // The smoke stays a rig part in the expanded list, to be posed each frame. Its kind and second
    // colour are set through the reference at once, because adding the debris below may move the
    // list.
    LookPart& smoke = m.add(Shape::Rig, Vec3(1.0f), {0.12f, 0.11f, 0.1f}, {0, h * 0.8f, 0});
    smoke.kind = static_cast<int>(RigKind::Smoke);
    smoke.color2 = Vec4(0.5f, 0.5f, 0.52f, 1.0f);
    if (blast) {
        LookPart& debris = m.add(Shape::Rig, Vec3(1.0f), {0.12f, 0.1f, 0.09f}, {0, 0, 0});
        debris.kind = static_cast<int>(RigKind::Debris);
        debris.color2 = Vec4(0.5f, 0.3f, 0.15f, 1.0f);
    }
}

// All sizes are constants, so a boat ignores the model's size and takes just its two colours.
void boat(Maker& m, const C& hull, const C& stripe) {
    m.box({2.5f, 1.0f, 4.6f}, hull, {0, 0.3f, -0.6f});
    m.add(Shape::Wedge, {2.5f, 1.0f, 1.6f}, hull, {0, 0.3f, 2.4f});
    m.box({2.56f, 0.25f, 4.6f}, stripe, {0, 0.2f, -0.6f});
    m.box({2.3f, 0.1f, 5.6f}, {0.62f, 0.45f, 0.3f}, {0, 0.82f, -0.2f});
    m.box({1.5f, 0.9f, 1.6f}, {0.95f, 0.95f, 0.95f}, {0, 1.3f, -1.0f});
    m.turned(Shape::Box, {1.4f, 0.6f, 0.06f}, kGlass, {0, 1.55f, -0.15f}, {-30, 0, 0});
    m.box({0.08f, 0.5f, 3.0f}, {0.75f, 0.75f, 0.78f}, {-1.15f, 1.1f, 0.8f});
    m.box({0.08f, 0.5f, 3.0f}, {0.75f, 0.75f, 0.78f}, {1.15f, 1.1f, 0.8f});
}

// Includes the rider, whose colours are fixed; the model's colour paints the hull. Hull and bow
// meet at 0.2 of the length ahead of the centre.
void jet(Maker& m, const C& colour, float w, float h, float l) {
    const C rider(0.9f, 0.4f, 0.2f), skin(0.9f, 0.75f, 0.6f), legs(0.2f, 0.3f, 0.8f);
    m.box({w, h * 0.5f, l * 0.7f}, colour, {0, 0.05f, -l * 0.15f});
    m.add(Shape::Wedge, {w, h * 0.5f, l * 0.3f}, colour, {0, 0.05f, l * 0.35f});
    m.box({w * 0.5f, 0.2f, l * 0.4f}, {0.1f, 0.1f, 0.12f}, {0, 0.4f, -l * 0.15f});
    m.box({w * 0.8f, 0.08f, 0.08f}, {0.1f, 0.1f, 0.12f}, {0, 0.85f, l * 0.2f});
    m.box({0.42f, 0.55f, 0.26f}, rider, {0, 0.85f, -0.3f});
    m.add(Shape::Sphere, {0.28f, 0.3f, 0.28f}, skin, {0, 1.3f, -0.25f});
    for (float s : {-1.0f, 1.0f}) {
        m.turned(Shape::Box, {0.1f, 0.5f, 0.1f}, skin, {s * 0.25f, 0.9f, 0.0f}, {-60, 0, 0});
        m.turned(Shape::Box, {0.14f, 0.5f, 0.14f}, legs, {s * 0.15f, 0.45f, -0.1f}, {-70, 0, 0});
    }
}

// Positions are the ModelKind values, so the names must keep the enum's order.
const char* const kModelNames[] = {"car",    "police",   "thief", "ambulance", "truck",   "boat", "jet",
                                   "wreck",  "crate",    "bench", "bin",       "barrel",  "lamp", "umbrella",
                                   "towel",  "cone",     "hydrant", "sign",    "container"};
// Catches a name missing from the list or one too many, but not two names swapped.
static_assert(std::size(kModelNames) == static_cast<std::size_t>(ModelKind::Container) + 1);

}  // namespace

// The match is exact, case included. An unknown name gives -1, which a caller has to test before
// using the result as a kind.
int ModelKindNamed(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kModelNames); ++i)
        if (name == kModelNames[i]) return static_cast<int>(i);
    return -1;
}

std::string ModelKindNames() {
    std::string names;
    for (const char* n : kModelNames) names += (names.empty() ? "" : ", ") + std::string(n);
    return names;
}

// Appends to OUT and leaves what it already holds as it was. Size comes from model.size, while
// position and turn come from model.placed alone, so that matrix must be worked out before the
// call; offset and rotation are not read here.
void ExpandModel(const LookPart& model, std::vector<LookPart>& out) {
    Maker m{out, Vec3(0.0f)};
    const std::size_t first = out.size();
    // Drops the alpha: Maker gives every part it adds an opaque colour.
    const C body(model.color), second(model.color2);
    const float w = model.size.x, h = model.size.y, l = model.size.z;
    switch (static_cast<ModelKind>(model.kind)) {
        case ModelKind::Car: car(m, body, second, w, l); break;
        case ModelKind::Police: {
            const C blue(0.1f, 0.2f, 0.7f), white(0.95f, 0.95f, 0.95f);
            car(m, blue, white, w, l);
            // A white band 0.02 m proud of the body on both sides, so that it covers the blue of
            // the doors.
            m.box({w + 0.04f, 0.45f, 1.6f}, white, {0, 0.7f, 0.1f});
            lightBar(m, 1.85f, -0.2f);
            break;
        }
        // The paint is fixed, as it is for the police car and the ambulance: the model's colours
        // have no effect on these three.
        case ModelKind::Thief: {
            const C red(0.8f, 0.1f, 0.1f);
            car(m, {0.12f, 0.12f, 0.12f}, {0.5f, 0.1f, 0.1f}, w, l);
            m.box({0.06f, 0.12f, l * 0.86f}, red, {w / 2 + 0.03f, 0.75f, 0});
            m.box({0.06f, 0.12f, l * 0.86f}, red, {-w / 2 - 0.03f, 0.75f, 0});
            m.box({w * 0.9f, 0.08f, 0.4f}, {0.1f, 0.1f, 0.1f}, {0, 1.25f, -l / 2});
            break;
        }
        case ModelKind::Ambulance: {
            const C white(0.97f, 0.97f, 0.97f), red(0.85f, 0.1f, 0.1f);
            m.box({w, 1.9f, l * 0.72f}, white, {0, 1.35f, -l * 0.14f});
            m.box({w, 1.2f, l * 0.28f}, white, {0, 1.0f, l * 0.36f});
            m.turned(Shape::Box, {w * 0.9f, 0.6f, 0.06f}, kGlass, {0, 1.75f, l * 0.22f + 0.02f}, {-20, 0, 0});
            m.box({w + 0.04f, 0.3f, l * 0.72f}, red, {0, 1.0f, -l * 0.14f});
            // An upright and a lengthwise bar on each flank cross at the same centre to form a red
            // cross.
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.06f, 0.9f, 0.3f}, red, {s * (w / 2 + 0.02f), 1.7f, -0.8f});
                m.box({0.06f, 0.3f, 0.9f}, red, {s * (w / 2 + 0.02f), 1.7f, -0.8f});
            }
            lights(m, w, l, 0.8f);
            lightBar(m, 2.38f, l * 0.2f);
            tyres(m, w, l, 0.4f, 2);
            break;
        }
        case ModelKind::Truck: truck(m, body, w, h, l); break;
        case ModelKind::Boat: boat(m, body, second); break;
        case ModelKind::Jet: jet(m, body, w, h, l); break;
        // For a wreck the seed serves as a switch: any value but 0 adds the burst of debris.
        case ModelKind::Wreck: wreck(m, w, h, l, model.seed != 0.0f); break;
        // Kinds without a case of their own are props. They are built about the origin as well, so
        // the loop below places them like the vehicles.
        default: BuildProp(static_cast<ModelKind>(model.kind), model.size, body, second, m); break;
    }
    // The model's own offset and turn carry its parts.
    for (std::size_t i = first; i < out.size(); ++i) {
        // Starts at the first part added here, so parts from earlier calls are not moved a second
        // time. The model's matrix is on the left because it acts after the part's own.
        out[i].placed = model.placed * out[i].placed;
        out[i].offset = Vec3(out[i].placed[3]);
    }
}

int PlaceKindNamed(const std::string& name) {
    if (name == "town") return static_cast<int>(PlaceKind::Town);
    if (name == "beach") return static_cast<int>(PlaceKind::Beach);
    if (name == "harbour") return static_cast<int>(PlaceKind::Harbour);
    return -1;
}

// Places the parts by place.offset alone; a turn on the place is not applied. The parts are
// gathered in a separate list so that the sort cannot reorder what OUT already holds.
void ExpandPlace(const LookPart& place, std::vector<LookPart>& out) {
    std::vector<LookPart> parts;
    Maker m{parts, place.offset};
    // A seed of 3 starts the generator at 3 * 7919 + 12345 = 36102. The sign is dropped before the
    // conversion to unsigned, so 3 and -3 give the same place.
    Rng r{static_cast<std::uint32_t>(std::fabs(place.seed) * 7919.0f) + 12345u};
    // A kind outside the three leaves the list empty, and nothing is appended.
    switch (static_cast<PlaceKind>(place.kind)) {
        case PlaceKind::Town: town(m, r); break;
        case PlaceKind::Beach: beach(m, r); break;
        case PlaceKind::Harbour: harbour(m, r); break;
    }
    // The flat ground last, the highest layer first: what stands on it and
    // the layers above hide most of each layer below before it is shaded.
    std::stable_sort(parts.begin(), parts.end(), [](const LookPart& a, const LookPart& b) {
        // Everything that is not a plane comes first and, the sort being stable, keeps the order
        // it was built in. Planes follow from high to low: in the town the roads at 0.03, then
        // parks, paving and the far grass at -0.15.
        const bool fa = a.shape == Shape::Plane, fb = b.shape == Shape::Plane;
        if (fa != fb) return fb;
        return fa && a.offset.y > b.offset.y;
    });
    out.insert(out.end(), parts.begin(), parts.end());
}

}  // namespace engine::client
