/*
 * Builds small street and beach objects by appending coloured primitive shapes to a Maker.
 * BuildProp takes the absolute size, picks one local builder by kind and hands it the colours. The
 * builders share a frame: the object is centred on x and z, stands on y = 0, and positions give
 * the middle of a part, hence the many halves. Most measures are fractions of the size, so props
 * stretch with it. Overlapping parts differ slightly in size or depth, so that their faces do not
 * coincide and flicker.
 */
#include "Props.h"

#include <algorithm>
#include <cmath>

namespace engine::client {

namespace {

using C = Vec3;

const C kMetal(0.3f, 0.31f, 0.33f);
const C kDarkMetal(0.16f, 0.16f, 0.17f);
const C kWhite(0.94f, 0.94f, 0.92f);
const C kLampLight(1.0f, 0.93f, 0.7f);

// A colour given, or the kind's own when it was left black.
C orDefault(const C& given, const C& fallback) { return given == C(0.0f) ? fallback : given; }

// The panels are 96% of the size, so the rims and posts stand proud of them. Taking t from the
// smallest side keeps w - 2t and h - 2t at 80% or more of their side, so the brace cannot turn
// negative.
void crate(Maker& m, float w, float h, float l, const C& wood) {
    const C board = wood * 0.78f;
    const float t = std::min({w, h, l}) * 0.1f;  // the planks' thickness
    m.box({w * 0.96f, h * 0.96f, l * 0.96f}, wood, {0, h / 2, 0});
    // Rims round the top and the bottom, a post at each corner.
    for (float y : {t / 2, h - t / 2}) m.box({w, t, l}, board, {0, y, 0});
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) m.box({t, h, t}, board, {x * (w - t) / 2, h / 2, z * (l - t) / 2});
    // A brace from corner to corner on the front and the back.
    const float angle = glm::degrees(std::atan2(h - 2 * t, w - 2 * t));
    // The diagonal inside the frame: a 1 x 1 x 1 crate has t = 0.1, so the brace is hypot(0.8,
    // 0.8) = 1.13 long at 45 degrees.
    const float length = std::hypot(w - 2 * t, h - 2 * t);
    // The angle changes sign with z, so the brace slants the same way to someone facing either
    // side.
    for (float z : {-1.0f, 1.0f}) m.turned(Shape::Box, {length, t, t * 0.6f}, board, {0, h / 2, z * l / 2}, {0, 0, z * angle});
}

void bench(Maker& m, float w, float h, float l, const C& wood) {
    // Three slats to sit on, two to lean on, on a metal frame at each end.
    const float seat = h * 0.55f;
    // Centres at -0.33, 0 and 0.33 of l with slats 0.28 wide leave gaps of 0.05 l.
    for (int i = 0; i < 3; ++i)
        m.box({w, h * 0.06f, l * 0.28f}, wood, {0, seat, l * (0.33f * static_cast<float>(i) - 0.33f)});
    for (int i = 0; i < 2; ++i)
        m.turned(Shape::Box, {w, h * 0.12f, l * 0.08f}, wood * 0.9f,
                 {0, seat + h * (0.2f + 0.22f * static_cast<float>(i)), -l * 0.46f}, {-10, 0, 0});
    // The bench faces +z: the front leg stops at the seat, while the back leg runs the full height
    // to carry the back slats. The last two boxes are the rail under the seat and the armrest.
    for (float x : {-1.0f, 1.0f}) {
        const float ex = x * w * 0.42f;
        m.box({w * 0.05f, seat, l * 0.08f}, kDarkMetal, {ex, seat / 2, l * 0.38f});
        m.box({w * 0.05f, h, l * 0.08f}, kDarkMetal, {ex, h / 2, -l * 0.44f});
        m.box({w * 0.05f, h * 0.05f, l * 0.9f}, kDarkMetal, {ex, seat - h * 0.04f, 0});
        m.box({w * 0.05f, h * 0.05f, l * 0.8f}, kDarkMetal, {ex, seat + h * 0.2f, -0.05f * l});
    }
}

void bin(Maker& m, float w, float h, float l, const C& body, const C& lid) {
    m.add(Shape::Cylinder, {w * 0.9f, h * 0.84f, l * 0.9f}, body, {0, h * 0.42f, 0});
    m.add(Shape::Cylinder, {w * 0.96f, h * 0.06f, l * 0.96f}, body * 0.7f, {0, h * 0.2f, 0});
    m.add(Shape::Cylinder, {w, h * 0.06f, l}, lid, {0, h * 0.86f, 0});
    // Only the upper part of this ball shows as a dome; the rest is sunk in the rim and body. It
    // tops out at 0.99 h, within the given height.
    m.add(Shape::Sphere, {w * 0.9f, h * 0.22f, l * 0.9f}, lid, {0, h * 0.88f, 0});
    m.box({w * 0.36f, h * 0.1f, l * 0.06f}, kDarkMetal, {0, h * 0.78f, l * 0.45f});
}

void barrel(Maker& m, float w, float h, float l, const C& body, const C& hoop) {
    m.add(Shape::Cylinder, {w * 0.9f, h, l * 0.9f}, body, {0, h / 2, 0});
    m.add(Shape::Cylinder, {w, h * 0.5f, l}, body * 1.06f, {0, h / 2, 0});  // the bulge of the staves
    for (float y : {0.1f, 0.3f, 0.7f, 0.9f}) m.add(Shape::Cylinder, {w * 0.97f, h * 0.05f, l * 0.97f}, hoop, {0, h * y, 0});
    // Centred on the rim, so half its thickness rises above the barrel's end and the darker top
    // stays visible.
    m.add(Shape::Cylinder, {w * 0.82f, h * 0.02f, l * 0.82f}, body * 0.6f, {0, h, 0});
    m.add(Shape::Cylinder, {w * 0.12f, h * 0.05f, l * 0.12f}, hoop, {w * 0.24f, h + 0.01f, 0});
}

// The post at the back of its box, the arm reaching forward along its length.
void lamp(Maker& m, float w, float h, float l, const C& post) {
    // The post is at least 0.05 thick, and a length shorter than that leaves an arm of zero, not a
    // negative one. With w = 0.12 and l = 1.5, z0 is -0.69 and reach 1.38, so the arm ends at
    // 0.69.
    const float r = std::max(w, 0.05f), z0 = -l / 2 + r / 2, reach = std::max(l - r, 0.0f);
    m.add(Shape::Cylinder, {r * 1.6f, h * 0.06f, r * 1.6f}, post * 0.8f, {0, h * 0.03f, z0});
    m.add(Shape::Cylinder, {r, h, r}, post, {0, h / 2, z0});
    m.box({r * 0.6f, r * 0.6f, reach}, post, {0, h, z0 + reach / 2});
    // The head hangs just under the arm and ends about level with its tip: 0.78 + 0.45 / 2 is
    // 1.005 of the reach. On long arms the 0.7 cap makes it end short of the tip.
    m.box({r * 2.2f, r * 0.9f, std::min(reach * 0.45f, 0.7f)}, kLampLight, {0, h - r * 0.6f, z0 + reach * 0.78f}, 0.0f,
          Material::Glow);
}

void umbrella(Maker& m, float w, float h, float l, const C& cloth, const C& stripe) {
    m.add(Shape::Cylinder, {0.06f, h, 0.06f}, kWhite, {0, h / 2, 0});
    // A shallow canopy in two colours: a wide one and a narrower one above it, turned.
    m.add(Shape::Cone, {w, h * 0.2f, l}, cloth, {0, h * 0.9f, 0});
    // Both cones have the same slope (0.55 / 0.11 equals 1 / 0.2), so the upper one stays evenly
    // outside the lower. Changing one ratio alone could bury the stripe.
    m.add(Shape::Cone, {w * 0.55f, h * 0.11f, l * 0.55f}, stripe, {0, h * 0.96f, 0}, 45.0f);
    m.add(Shape::Sphere, {0.1f, 0.1f, 0.1f}, kWhite, {0, h + 0.02f, 0});
}

void towel(Maker& m, float w, float l, const C& cloth, const C& stripe) {
    m.box({w, 0.02f, l}, cloth, {0, 0.01f, 0});
    // The stripes also rest on the ground but are 0.022 thick against 0.02, which lifts their tops
    // clear of the cloth.
    for (float z : {-0.3f, 0.0f, 0.3f}) m.box({w * 1.001f, 0.022f, l * 0.08f}, stripe, {0, 0.011f, l * z});
}

void cone(Maker& m, float w, float h, float l, const C& orange) {
    m.box({w, h * 0.06f, l}, kDarkMetal, {0, h * 0.03f, 0});
    // Stands on the foot plate: from 0.06 h up to exactly h.
    m.add(Shape::Cone, {w * 0.7f, h * 0.94f, l * 0.7f}, orange, {0, h * 0.06f + h * 0.47f, 0});
    // A white band about two thirds up, where the cone is a third of its foot across.
    m.add(Shape::Cylinder, {w * 0.3f, h * 0.12f, l * 0.3f}, kWhite, {0, h * 0.6f, 0});
}

void hydrant(Maker& m, float w, float h, float l, const C& red, const C& cap) {
    m.add(Shape::Cylinder, {w * 0.9f, h * 0.08f, l * 0.9f}, red * 0.8f, {0, h * 0.04f, 0});
    m.add(Shape::Cylinder, {w * 0.6f, h * 0.72f, l * 0.6f}, red, {0, h * 0.42f, 0});
    m.add(Shape::Cylinder, {w * 0.72f, h * 0.06f, l * 0.72f}, red * 0.85f, {0, h * 0.78f, 0});
    m.add(Shape::Sphere, {w * 0.6f, h * 0.3f, l * 0.6f}, cap, {0, h * 0.82f, 0});
    m.add(Shape::Cylinder, {w * 0.14f, h * 0.08f, l * 0.14f}, cap, {0, h * 0.98f, 0});
    // Turned on their sides, the outlets reach from 0.23 w to 0.53 w, so their inner ends are sunk
    // in the body, whose radius is 0.3 w.
    for (float x : {-1.0f, 1.0f})
        m.turned(Shape::Cylinder, {w * 0.24f, w * 0.3f, w * 0.24f}, cap, {x * w * 0.38f, h * 0.55f, 0}, {0, 0, 90});
    m.turned(Shape::Cylinder, {w * 0.3f, w * 0.26f, w * 0.3f}, cap, {0, h * 0.5f, l * 0.36f}, {90, 0, 0});
}

void sign(Maker& m, float w, float h, const C& plate, const C& mark) {
    // The plate is square and sized by the width alone; h only sets how high it hangs.
    const float plateSize = std::max(w, 0.2f);
    m.add(Shape::Cylinder, {0.08f, h, 0.08f}, kMetal, {0, h / 2, 0});
    // Border, plate and mark have their fronts at z = 0.07, 0.085 and 0.1, each ahead of the last
    // and all ahead of the post's 0.04.
    m.box({plateSize * 1.08f, plateSize * 1.08f, 0.04f}, kWhite, {0, h - plateSize * 0.5f, 0.05f});
    m.box({plateSize, plateSize, 0.05f}, plate, {0, h - plateSize * 0.5f, 0.06f});
    m.box({plateSize * 0.62f, plateSize * 0.16f, 0.06f}, mark, {0, h - plateSize * 0.5f, 0.07f});
}

void container(Maker& m, float w, float h, float l, const C& paint) {
    m.box({w, h, l}, paint, {0, h / 2, 0}, 0.0f, Material::Ribbed);
    // The doors at the back: two leaves, their locking bars, and the corner castings.
    m.box({w * 0.98f, h * 0.94f, 0.04f}, paint * 0.85f, {0, h / 2, -l / 2 - 0.02f});
    // A dark strip down the middle makes the single door panel read as two leaves. It reaches
    // 0.055 behind the body, past the panel's 0.04, and the bars reach further still.
    m.box({0.03f, h * 0.94f, 0.05f}, paint * 0.6f, {0, h / 2, -l / 2 - 0.03f});
    for (float x : {-0.36f, -0.14f, 0.14f, 0.36f})
        m.add(Shape::Cylinder, {0.05f, h * 0.9f, 0.05f}, kMetal, {w * x, h / 2, -l / 2 - 0.07f});
    // A tenth of the smaller of width and height, at most 0.25: a 2.4 x 2.6 end gives 0.24. The
    // extra 0.01 below pushes the castings out of the walls.
    const float c = std::min(0.25f, std::min(w, h) * 0.1f);
    for (float x : {-1.0f, 1.0f})
        for (float y : {c / 2, h - c / 2})
            for (float z : {-1.0f, 1.0f})
                m.box({c, c, c}, kDarkMetal, {x * (w / 2 - c / 2 + 0.01f), y, z * (l / 2 - c / 2 + 0.01f)});
}

}  // namespace

// Returns false, with nothing added, for a kind that is not a prop, so the caller can tell it was
// not handled. An accent of exactly black counts as not given and gets the kind's own colour; a
// near-black one is kept. The main colour has no such fallback. Crate, bench, lamp, cone and
// container ignore the accent.
bool BuildProp(ModelKind kind, const Vec3& size, const Vec3& color, const Vec3& accent, Maker& m) {
    const float w = std::fabs(size.x), h = std::fabs(size.y), l = std::fabs(size.z);
    switch (kind) {
        case ModelKind::Crate: crate(m, w, h, l, color); return true;
        case ModelKind::Bench: bench(m, w, h, l, color); return true;
        case ModelKind::Bin: bin(m, w, h, l, color, orDefault(accent, kMetal)); return true;
        case ModelKind::Barrel: barrel(m, w, h, l, color, orDefault(accent, kDarkMetal)); return true;
        case ModelKind::Lamp: lamp(m, w, h, l, color); return true;
        case ModelKind::Umbrella: umbrella(m, w, h, l, color, orDefault(accent, kWhite)); return true;
        // A towel's thickness is fixed, so its height is not passed on.
        case ModelKind::Towel: towel(m, w, l, color, orDefault(accent, kWhite)); return true;
        case ModelKind::Cone: cone(m, w, h, l, color); return true;
        case ModelKind::Hydrant: hydrant(m, w, h, l, color, orDefault(accent, C(0.85f, 0.82f, 0.2f))); return true;
        case ModelKind::Sign: sign(m, w, h, color, orDefault(accent, kWhite)); return true;
        case ModelKind::Container: container(m, w, h, l, color); return true;
        default: return false;
    }
}

}  // namespace engine::client
