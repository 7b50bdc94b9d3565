/*
 * Builds animated figures and effects out of simple meshes. A call computes the whole pose afresh
 * from a RigPose and keeps nothing between frames, so the same pose gives the same pieces. PoseRig
 * places the rig in the world and picks one builder by kind; the builder chains joint matrices,
 * such as body, head, jaw or body, hip, knee, foot, and adds its pieces through Out to the
 * caller's vector. gait and jawOpening turn speed, distance and state into leg phase and jaw
 * angle, while hash gives variation that stays fixed for an index or variety.
 */
#include "Rigs.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::client {

namespace {

constexpr float kPi = 3.14159265358979f;
using M = glm::mat4;

// RigKindNamed returns an index into this list as the kind's number and PoseRig reads the number
// as a RigKind, so the names must stay in the order of that enum.
const char* const kNames[] = {"dino",  "dino2", "croc",   "snake", "person", "swimmer", "animal",
                              "burst", "coins", "splash", "fire",  "smoke",  "debris"};

M T(float x, float y, float z) { return glm::translate(M(1.0f), Vec3(x, y, z)); }
// Angles are in degrees. A positive turn lowers what points along +z, so it nods a head down or
// opens a jaw, and it swings what hangs along -y backwards; that is why legs use Rx(-swing) to
// step forward.
M Rx(float deg) { return glm::rotate(M(1.0f), glm::radians(deg), Vec3(1, 0, 0)); }
M Ry(float deg) { return glm::rotate(M(1.0f), glm::radians(deg), Vec3(0, 1, 0)); }
M Rz(float deg) { return glm::rotate(M(1.0f), glm::radians(deg), Vec3(0, 0, 1)); }

// A hash of I and a salt, in [0, 1).
float hash(unsigned i, unsigned salt) {
    // Unsigned arithmetic wraps, which the mixing relies on. The variable shift below lies between
    // 4 and 19, so it stays within 32 bits.
    unsigned h = i * 747796405u + salt * 2891336453u + 12345u;
    h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
    h = (h >> 22u) ^ h;
    // Twenty-four bits fit a float exactly, so the result cannot round up to 1; the largest is
    // 16777215 / 16777216.
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Appends pieces to a vector it only refers to, which must outlive it. The size is applied last,
// so it stretches the mesh alone and not its offset, which is measured in the frame's own units.
// The lower limit of 0.001 keeps a piece that has shrunk to nothing from flattening its matrix to
// a singular one.
struct Out {
    std::vector<RigPiece>& v;
    void put(const M& frame, MeshId mesh, const Vec3& at, const Vec3& size, const Vec4& color,
             Material material = Material::Lit) {
        v.push_back({glm::scale(frame * glm::translate(M(1.0f), at), glm::max(size, Vec3(1e-3f))), mesh, color,
                     material});
    }
    // The same with a turn between the offset and the size: the piece turns about its own centre,
    // and SIZE is measured along the turned axes.
    void put(const M& frame, MeshId mesh, const Vec3& at, const M& turn, const Vec3& size, const Vec4& color,
             Material material = Material::Lit) {
        v.push_back({glm::scale(frame * glm::translate(M(1.0f), at) * turn, glm::max(size, Vec3(1e-3f))), mesh,
                     color, material});
    }
};

// Only the colour is scaled; the alpha is kept, so a shaded part is as opaque as its source.
Vec4 shade(const Vec4& c, float f) { return Vec4(Vec3(c) * f, c.w); }
const Vec4 kWhite(0.95f, 0.93f, 0.85f, 1.0f);
const Vec4 kDark(0.06f, 0.05f, 0.04f, 1.0f);
const Vec4 kMouth(0.55f, 0.12f, 0.12f, 1.0f);
const Vec4 kEye(0.95f, 0.75f, 0.1f, 1.0f);

// The stride: the phase of the walk cycle and how far the legs swing.
struct Gait {
    float phase = 0, amount = 0;  // amount 0 standing .. 1 striding
    bool running = false;
};
// The phase comes from the distance covered rather than from time, so the legs stop when the
// figure stops. One stride is a full cycle: with a stride of 4, a distance of 6 gives 1.5 cycles,
// or 3 pi. The swing grows with speed and is full from 2 units a second; at speed 1 the amount is
// 0.5.
Gait gait(const RigPose& p, float stride, float runStride) {
    Gait g;
    g.running = p.state == "run" || p.state == "fast" || p.speed > 7.5f;
    g.phase = p.travelled / (g.running ? runStride : stride) * 2 * kPi;
    g.amount = std::clamp(p.speed / 2.0f, 0.0f, 1.0f);
    return g;
}

// Tests for a prefix, so any state that begins with "bite" counts.
bool biting(const RigPose& p) { return p.state.rfind("bite", 0) == 0 || p.state == "jaws"; }
bool eating(const RigPose& p) { return p.state == "eat" || p.state == "swallow"; }
bool roaring(const RigPose& p) { return p.state == "fire" || p.state == "complete"; }

// Degrees by which the jaw hangs open. A bite opens over a sixth of a second: 0.1 s in, it stands
// at 0.6 of WIDE, while "jaws" is wide open at once. Eating chews between shut and 0.6 of WIDE,
// roaring goes a fifth beyond it (38 gives 45.6), and any other state breathes between 1 and 5
// degrees.
float jawOpening(const RigPose& p, float wide) {
    if (biting(p)) return wide * (p.state == "jaws" ? 1.0f : std::min(p.stateTime * 6.0f, 1.0f));
    if (eating(p)) return wide * 0.6f * std::fabs(std::sin(p.time * 9.0f));
    if (roaring(p)) return wide * 1.2f;
    return 3.0f + 2.0f * std::sin(p.time * 1.3f);
}

// A tail of SEGMENTS tapering spheres from FRAME backwards, swaying.
void tail(Out& o, M frame, int segments, float width, float length, float sway, float speed, float time,
          const Vec4& color, const Vec4& stripe, float droop) {
    // FRAME is a copy that moves from joint to joint, so the turns add up and the tail bends as a
    // curve. The lag of 0.8 radians a segment makes the sway run towards the tip. As the tail
    // points along -z, a positive DROOP curls it upwards. Spheres 1.5 lengths long overlap their
    // neighbours, which covers the joints as they bend.
    for (int i = 0; i < segments; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(segments);
        frame = frame * Ry(sway * std::sin(time * speed - static_cast<float>(i) * 0.8f)) * Rx(droop);
        const float w = width * (1.0f - 0.8f * k);
        // K stays below 1: the last of five segments has k 0.8 and so 0.36 of the full width.
        o.put(frame, kSphereMesh, Vec3(0, 0, -length * 0.5f), Vec3(w, w * 0.95f, length * 1.5f),
              i % 2 ? stripe : color);
        frame = frame * T(0, 0, -length);
    }
}

void dust(Out& o, const M& world, const RigPose& p, float behind, float spread) {
    for (int i = 0; i < 4; ++i) {
        // Four puffs share one loop a quarter apart, each lasting 1 / 1.8, about 0.56 s. A puff
        // drifts back, rises and grows while its alpha falls to 0, so its jump back to the start
        // is not seen. They hang on the world frame and do not bob with the body.
        const float f = std::fmod(p.time * 1.8f + static_cast<float>(i) * 0.25f, 1.0f);
        const float side = (i % 2 ? 1.0f : -1.0f) * spread;
        o.put(world, kSphereMesh, Vec3(side * (1.0f + f), 0.3f + f * 0.9f, -behind - f * 2.5f),
              Vec3(0.6f + 1.8f * f), Vec4(0.72f, 0.65f, 0.52f, 0.55f * (1.0f - f)), Material::Smoke);
    }
}

// ------------------------------------------------------------ the dinosaur

void dino(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    const Vec4 c = part.color, belly = part.color2, stripe = shade(part.color, 0.7f);
    const Gait g = gait(p, 4.0f, 7.0f);
    const float amp = (g.running ? 40.0f : 26.0f) * g.amount;
    M root = world;
    // Dying tips the whole figure sideways to 85 degrees in half a second and then holds it there.
    // The roll sits in ROOT, ahead of the body frame, so head, tail and legs fall with it.
    if (p.state == "death") root = root * T(0, 0.6f, 0) * Rz(85.0f * std::min(p.stateTime * 2.0f, 1.0f));
    // The absolute value gives two rises a cycle, one for each leg. The second term does not
    // depend on the gait, so the body still breathes when it stands.
    const float bob = std::fabs(std::sin(g.phase)) * 0.15f * g.amount + 0.03f * std::sin(p.time * 2.0f);
    const float lean = g.running ? 9.0f : 3.0f;
    // The body frame from which head, arms, tail and legs hang; each takes over its bob and lean
    // unless it undoes them.
    const M P = root * T(0, 2.35f + bob, -0.2f) * Rx(lean);
    o.put(P, kSphereMesh, {0, 0.1f, 0.3f}, {1.9f, 2.1f, 3.9f}, c);
    o.put(P, kSphereMesh, {0, -0.35f, 0.5f}, {1.55f, 1.5f, 3.1f}, belly);
    o.put(P, kSphereMesh, {0, 0.75f, 1.9f}, {1.3f, 1.7f, 1.9f}, c);
    o.put(P, kSphereMesh, {0, 1.45f, 2.45f}, Rx(-35.0f), {0.95f, 0.9f, 1.6f}, c);  // the neck
    for (int i = 0; i < 3; ++i)
        o.put(P, kBoxMesh, {0, 1.05f - 0.1f * static_cast<float>(i), 0.9f - 0.9f * static_cast<float>(i)},
              {0.25f, 0.25f, 0.6f}, stripe);
    // The head: raised to roar, lowered to run and to bite.
    float pitch = 4.0f * std::sin(p.time * 1.1f);
    // Later tests win: a bite overrides the running pose, and a roar overrides both. Running can
    // hold together with the others because speed alone, above 7.5, sets it.
    if (g.running) pitch = 12.0f;
    if (biting(p) || eating(p)) pitch = 18.0f;
    if (roaring(p)) pitch = -32.0f;
    const M H = P * T(0, 1.95f, 2.85f) * Rx(pitch);
    o.put(H, kSphereMesh, {0, 0.25f, 0.45f}, {1.2f, 1.05f, 1.7f}, c);
    o.put(H, kBoxMesh, {0, 0.08f, 1.6f}, {0.85f, 0.62f, 1.1f}, c);
    o.put(H, kBoxMesh, {0, -0.26f, 1.45f}, {0.78f, 0.12f, 1.25f}, kWhite);
    for (float s : {-1.0f, 1.0f}) {
        o.put(H, kSphereMesh, {s * 0.5f, 0.5f, 0.95f}, Vec3(0.22f), kEye);
        o.put(H, kSphereMesh, {s * 0.56f, 0.5f, 0.98f}, Vec3(0.1f), kDark);
        o.put(H, kBoxMesh, {s * 0.38f, 0.76f, 0.9f}, {0.3f, 0.14f, 0.5f}, stripe);
    }
    // The jaw hinges at the back of the head, and its pieces reach forward from there, so the turn
    // drops the front of the jaw and leaves the hinge in place.
    const M J = H * T(0, -0.2f, 0.15f) * Rx(jawOpening(p, 38.0f));
    o.put(J, kBoxMesh, {0, -0.15f, 1.0f}, {0.82f, 0.3f, 1.75f}, shade(belly, 0.9f));
    o.put(J, kBoxMesh, {0, 0.05f, 1.2f}, {0.72f, 0.1f, 1.3f}, kWhite);
    o.put(J, kBoxMesh, {0, 0.02f, 0.7f}, {0.5f, 0.08f, 0.9f}, kMouth);
    // Little arms.
    for (float s : {-1.0f, 1.0f}) {
        // S inside the sine shifts the two arms by 2 radians against each other, so they do not
        // twitch in step.
        const M A = P * T(s * 0.6f, 0.15f, 2.2f) * Rx(45.0f + 8.0f * std::sin(p.time * 3.0f + s));
        o.put(A, kBoxMesh, {0, -0.3f, 0}, {0.2f, 0.65f, 0.22f}, c);
        o.put(A, kBoxMesh, {0, -0.62f, 0.1f}, {0.16f, 0.1f, 0.28f}, kWhite);
    }
    tail(o, P * T(0, 0.25f, -1.5f) * Rx(-6.0f), 5, 1.35f, 1.3f, 2.5f + 5.0f * g.amount, 1.5f + p.speed * 0.3f,
         p.time, c, stripe, 2.5f);
    // Legs: thigh, shin, foot, in turn.
    for (int side = 0; side < 2; ++side) {
        const float s = side ? 1.0f : -1.0f;
        // The second leg runs half a cycle behind the first, so one is forward while the other is
        // back.
        const float ph = g.phase + (side ? kPi : 0.0f);
        const float swing = amp * std::sin(ph);
        // Rx(-lean) takes the body's forward tilt back out before the hip is placed, so the legs
        // hang from an upright frame however far the body leans.
        const M hip = P * Rx(-lean) * T(s * 0.8f, -0.25f, -0.1f) * Rx(-swing);
        o.put(hip, kSphereMesh, {0, -0.55f, 0.1f}, {0.85f, 1.8f, 1.2f}, c);
        // The knee keeps a bend of at least 20 degrees; at a full run, with amp 40, it reaches 20
        // + 36 = 56.
        const float knee = 20.0f + std::max(0.0f, -std::cos(ph)) * amp * 0.9f;
        const M K = hip * T(0, -1.15f, 0.3f) * Rx(knee);
        o.put(K, kBoxMesh, {0, -0.48f, 0}, {0.42f, 1.05f, 0.48f}, c);
        // Undoes hip and knee to keep the foot level: with a swing of 20 and a knee of 30, -20 +
        // 30 - 10 = 0.
        const M F = K * T(0, -1.0f, 0) * Rx(swing - knee);
        o.put(F, kBoxMesh, {0, -0.05f, 0.3f}, {0.6f, 0.22f, 1.0f}, stripe);
        o.put(F, kBoxMesh, {0, -0.05f, 0.85f}, {0.5f, 0.15f, 0.2f}, kWhite);
    }
    // The speed is tested as well because the "run" state alone sets running, even on a figure
    // that hardly moves.
    if (g.running && p.speed > 4.0f) dust(o, world, p, 2.0f, 0.8f);
}

// ------------------------------------------------------------ the second dinosaur: horns and a frill

void dino2(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    // The second colour paints the horns and, darkened, the belly, beak, lower jaw and feet; the
    // frill's colour is fixed and does not follow the look.
    const Vec4 c = part.color, horn = part.color2, frill = Vec4(0.32f, 0.4f, 0.55f, 1.0f);
    const Gait g = gait(p, 3.2f, 5.0f);
    const float amp = 24.0f * g.amount;
    const float bob = std::fabs(std::sin(g.phase)) * 0.1f * g.amount;
    const M P = world * T(0, 2.0f + bob, 0);
    o.put(P, kSphereMesh, {0, 0.25f, -0.2f}, {2.4f, 2.3f, 4.8f}, c);
    o.put(P, kSphereMesh, {0, -0.35f, 0}, {1.9f, 1.4f, 3.8f}, shade(horn, 0.85f));
    for (int i = 0; i < 4; ++i)
        o.put(P, kSphereMesh, {0, 1.3f, 1.0f - 0.9f * static_cast<float>(i)}, {0.5f, 0.35f, 0.8f},
              shade(c, 0.75f));
    float pitch = 6.0f + 3.0f * std::sin(p.time);
    if (biting(p) || eating(p)) pitch = 22.0f;  // horns down to charge
    const M H = P * T(0, 0.3f, 2.3f) * Rx(pitch);
    o.put(H, kBoxMesh, {0, 0, 0.8f}, {1.35f, 1.15f, 1.7f}, c);
    o.put(H, kConeMesh, {0, -0.15f, 1.85f}, Rx(90.0f), {0.85f, 0.9f, 0.8f}, shade(horn, 0.7f));
    // The frill, raised behind the head, with a rim of spikes.
    const M Fr = H * T(0, 0.7f, 0.15f) * Rx(-62.0f);
    o.put(Fr, kCylinderMesh, {0, 0, 0}, {3.0f, 0.25f, 2.6f}, frill);
    for (int k = 0; k < 7; ++k) {
        // Seven spikes spread over 200 degrees: k 0 stands at -100, 3 at the middle and 6 at +100,
        // a step of a third of 100 each. The rim's half axes, 1.45 and 1.25, lie just inside the
        // plate's 1.5 and 1.3, so the spikes are rooted in it.
        const float a = (static_cast<float>(k) / 6.0f - 0.5f) * 200.0f;
        const Vec3 rim(1.45f * std::sin(glm::radians(a)), 0, -1.25f * std::cos(glm::radians(a)));
        o.put(Fr, kConeMesh, rim, Ry(a) * Rx(-90.0f), {0.3f, 0.5f, 0.3f}, horn);
    }
    for (float s : {-1.0f, 1.0f}) {
        o.put(H, kConeMesh, {s * 0.42f, 0.75f, 1.2f}, Rx(62.0f) * Rz(-s * 8.0f), {0.3f, 1.6f, 0.3f}, horn);
        o.put(H, kSphereMesh, {s * 0.62f, 0.35f, 1.0f}, Vec3(0.2f), kDark);
    }
    o.put(H, kConeMesh, {0, 0.45f, 1.95f}, Rx(28.0f), {0.32f, 0.8f, 0.32f}, horn);
    const M J = H * T(0, -0.45f, 0.6f) * Rx(jawOpening(p, 28.0f));
    o.put(J, kBoxMesh, {0, -0.1f, 0.8f}, {1.0f, 0.3f, 1.4f}, shade(horn, 0.8f));
    // Four legs in diagonal pairs.
    const float legs[4][3] = {{-1, 1.5f, 0}, {1, 1.5f, kPi}, {-1, -1.5f, kPi}, {1, -1.5f, 0}};
    // A row holds the side, the distance along the body and the phase offset. The front leg at -x
    // and the hind leg at +x share offset 0 and the other two share pi, so diagonal legs move
    // together.
    for (const auto& l : legs) {
        const float swing = amp * std::sin(g.phase + l[2]);
        const M hip = P * T(l[0] * 0.85f, -0.35f, l[1]) * Rx(-swing);
        o.put(hip, kBoxMesh, {0, -0.5f, 0}, {0.7f, 1.1f, 0.75f}, c);
        // Unlike the first dinosaur's, this knee has no resting bend and is straight for half of
        // the cycle.
        const M K = hip * T(0, -1.0f, 0) * Rx(std::max(0.0f, -std::cos(g.phase + l[2])) * amp * 0.6f);
        o.put(K, kBoxMesh, {0, -0.35f, 0}, {0.55f, 0.75f, 0.6f}, c);
        o.put(K, kCylinderMesh, {0, -0.72f, 0.05f}, {0.7f, 0.2f, 0.75f}, shade(horn, 0.6f));
    }
    tail(o, P * T(0, 0.2f, -2.4f), 3, 1.2f, 1.0f, 8.0f, 1.6f + p.speed * 0.3f, p.time, c, shade(c, 0.8f), 8.0f);
    if (p.speed > 5.0f) dust(o, world, p, 2.5f, 1.0f);
}

// ------------------------------------------------------------ the crocodile

void croc(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    const Vec4 c = part.color, belly = part.color2, ridge = shade(part.color, 0.65f);
    const bool swimming = p.state == "swim";
    const Gait g = gait(p, 1.8f, 3.0f);
    const float amp = (g.running ? 38.0f : 28.0f) * g.amount;
    M root = world;
    // Rolls it to 170 degrees, nearly onto its back, in two thirds of a second; the lift goes with
    // the roll's start, not in steps.
    if (p.state == "death") root = root * T(0, 0.4f, 0) * Rz(170.0f * std::min(p.stateTime * 1.5f, 1.0f));
    // On land the sway follows the distance walked and dies out with speed. In water its size is
    // fixed and time drives it too, so a croc that floats in place still weaves. The head turns
    // back by 0.6 of it: a sway of 6 degrees leaves 2.4 in the head.
    const float wiggle = (swimming ? 6.0f : 4.0f * g.amount) * std::sin(g.phase + p.time * (swimming ? 3.0f : 0.0f));
    // The body rides lower in the water, 0.12 above the origin instead of 0.5.
    const M P = root * T(0, swimming ? 0.12f : 0.5f, 0) * Ry(wiggle);
    o.put(P, kSphereMesh, {0, 0, 0.2f}, {1.5f, 0.7f, 3.6f}, c);
    o.put(P, kBoxMesh, {0, -0.22f, 0.2f}, {1.2f, 0.22f, 3.0f}, belly);
    for (int i = 0; i < 6; ++i)
        for (float s : {-0.28f, 0.28f})
            o.put(P, kBoxMesh, {s, 0.34f, 1.4f - 0.5f * static_cast<float>(i)}, {0.16f, 0.14f, 0.32f}, ridge);
    // The head and its long snout.
    const M H = P * T(0, 0.05f, 1.95f) * Ry(-wiggle * 0.6f);
    o.put(H, kBoxMesh, {0, 0.12f, 0.2f}, {1.0f, 0.48f, 0.9f}, c);
    o.put(H, kBoxMesh, {0, 0.06f, 1.3f}, {0.72f, 0.28f, 1.9f}, c);
    o.put(H, kBoxMesh, {0, -0.1f, 1.3f}, {0.66f, 0.08f, 1.8f}, kWhite);
    o.put(H, kSphereMesh, {0, 0.18f, 2.2f}, {0.3f, 0.16f, 0.2f}, ridge);
    for (float s : {-1.0f, 1.0f}) {
        o.put(H, kSphereMesh, {s * 0.3f, 0.38f, 0.25f}, {0.26f, 0.22f, 0.28f}, c);
        o.put(H, kSphereMesh, {s * 0.33f, 0.44f, 0.32f}, Vec3(0.12f), kEye);
    }
    const M J = H * T(0, -0.08f, 0.2f) * Rx(jawOpening(p, 34.0f));
    o.put(J, kBoxMesh, {0, -0.1f, 1.05f}, {0.68f, 0.18f, 2.0f}, belly);
    o.put(J, kBoxMesh, {0, 0.02f, 1.05f}, {0.62f, 0.07f, 1.9f}, kWhite);
    o.put(J, kBoxMesh, {0, -0.01f, 0.7f}, {0.45f, 0.05f, 1.1f}, kMouth);
    // Four splayed legs; tucked back along the body while it swims.
    const float legs[4][3] = {{-1, 1.1f, 0}, {1, 1.1f, kPi}, {-1, -0.9f, kPi}, {1, -0.9f, 0}};
    for (const auto& l : legs) {
        // The legs reach sideways along x, so S mirrors the offsets and the turns; the Rz term
        // raises the outer end by 12 degrees on either side.
        const float s = l[0];
        const float swing = swimming ? 0.0f : amp * std::sin(g.phase + l[2]);
        const float tuck = swimming ? 65.0f : 0.0f;
        const M hip = P * T(s * 0.65f, -0.05f, l[1]) * Ry(s * (swing + tuck) * (l[1] > 0 ? 1.0f : -1.0f) * -1.0f) *
                      Rz(s * (swimming ? 0.0f : 12.0f));
        o.put(hip, kBoxMesh, {s * 0.32f, 0, 0}, {0.65f, 0.26f, 0.3f}, c);
        // Cutting the cosine off at 0 lifts the foot for half of the cycle, by up to 0.15, and
        // leaves it down for the other half.
        const float lift = swimming ? 0.0f : std::max(0.0f, std::cos(g.phase + l[2])) * 0.15f * g.amount;
        o.put(hip, kBoxMesh, {s * 0.62f, -0.22f + lift, 0.05f}, {0.24f, 0.42f, 0.26f}, c);
        o.put(hip, kBoxMesh, {s * 0.66f, -0.42f + lift, 0.16f}, {0.34f, 0.1f, 0.42f}, ridge);
    }
    tail(o, P * T(0, 0.02f, -1.5f), 6, 1.0f, 0.62f, swimming ? 22.0f : 8.0f + 8.0f * g.amount,
         swimming ? 5.0f : 2.5f + p.speed, p.time, c, ridge, 0.0f);
    if (swimming && p.speed > 0.5f)
        for (int i = 0; i < 3; ++i) {
            // Three patches of foam, a third of a loop apart, slide from z 2.4 past the body to
            // -2.6 while they widen and fade out. They use the world frame, so the body's sway
            // does not shake them.
            const float f = std::fmod(p.time * 1.2f + static_cast<float>(i) / 3.0f, 1.0f);
            o.put(world, kSphereMesh, {0, 0.05f, 2.4f - f * 5.0f}, {1.4f + 2.2f * f, 0.15f, 1.0f + f},
                  Vec4(0.9f, 0.96f, 1.0f, 0.6f * (1.0f - f)), Material::Smoke);
        }
}

// ------------------------------------------------------------ the snake

constexpr Vec3 kSnakeHead(0.0f, 0.42f, 3.2f);

// The body is laid out in world space along the path the head has taken, while the head itself
// hangs on the object's frame. The trail is read from index 0 outwards, so its first point must be
// the one nearest the head. With no trail, or one shorter than the body, the rest runs straight
// on.
void snake(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    const Vec4 c = part.color, band = part.color2;
    const Vec3 forward = glm::normalize(Vec3(world[2]));
    // Body pieces bypass the world matrix, so its scale has to be applied by hand to each length
    // below. It is read off the x axis alone and therefore takes the scale to be the same on all
    // axes.
    const float scale = glm::length(Vec3(world[0]));
    const Vec3 head = Vec3(world * Vec4(kSnakeHead, 1.0f));
    // The body's centre line: back along the trail, then straight on behind it.
    const float length = 7.6f * scale, step = 0.3f * scale;
    // The scale cancels out: 7.6 / 0.3 is 25.3, cut to 25 segments, which need 26 points.
    const int segments = static_cast<int>(length / step);
    std::vector<Vec3> line;
    line.reserve(static_cast<std::size_t>(segments) + 1);
    Vec3 at = head, dir = -forward;
    std::size_t next = 0;
    const std::vector<Vec3> none;
    const std::vector<Vec3>& trail = p.trail ? *p.trail : none;
    float carry = 0;
    line.push_back(at);
    // Walks the trail and sets a point each STEP along it; CARRY is the distance covered since the
    // last one. With a step of 0.3 and trail points 0.2 apart, the walk takes 0.2, sets a point
    // 0.1 into the next gap and carries the remaining 0.1 on.
    while (static_cast<int>(line.size()) <= segments) {
        Vec3 target = next < trail.size() ? trail[next] : at + dir * step;
        Vec3 d = target - at;
        // Distance is measured on the ground plane only, so a slope does not use up body length;
        // the height changes when a trail point is reached.
        d.y = 0;
        float len = glm::length(d);
        // Trail points that coincide would mean a division by zero for the direction, so they are
        // skipped and the last direction is kept.
        if (len < 1e-4f) {
            if (next < trail.size()) ++next;
            else at += dir * step;
            continue;
        }
        dir = d / len;
        if (carry + len >= step) {
            // NEXT is not advanced here: the target still lies ahead, or was just reached, and one
            // long gap may hold several body points.
            at += dir * (step - carry);
            carry = 0;
            line.push_back(at);
        } else {
            carry += len;
            at = target;
            ++next;
        }
    }
    // The time term keeps a slow ripple going while the snake rests.
    const float wave = p.travelled * 1.6f + p.time * 0.6f;
    for (int i = 1; i <= segments; ++i) {
        const Vec3 a = line[static_cast<std::size_t>(i - 1)], b = line[static_cast<std::size_t>(i)];
        Vec3 t = a - b;
        t.y = 0;
        // Two points may fall together on the plane, and normalizing a zero vector gives no
        // direction, so the heading stands in.
        t = glm::length(t) > 1e-5f ? glm::normalize(t) : forward;
        const Vec3 side(t.z, 0, -t.x);
        const float k = static_cast<float>(i) / static_cast<float>(segments);
        // A growing wave moves the crests towards the tail. The last factor holds the neck in line
        // with the head and lets the sway reach full size a quarter of the way down: segment 1,
        // with k 0.04, gets 0.16 of it.
        const float sway = 0.3f * scale * std::sin(k * 9.0f - wave) * std::min(k * 4.0f, 1.0f);
        // Squaring k keeps the front thick and thins the end: the factor is 0.81 halfway and 0.25
        // at the tip. The first two segments are slimmer, which sets off the head.
        const float r = scale * 0.48f * (1.0f - 0.75f * k * k) * (i < 3 ? 0.85f : 1.0f);
        const Vec3 centre = (a + b) * 0.5f + side * sway;
        M frame(1.0f);
        // The axes have unit length because R and STEP already hold the scale. SIDE, up and T form
        // a right-handed set; for T along +z, SIDE is +x.
        frame[0] = Vec4(side, 0);
        frame[1] = Vec4(0, 1, 0, 0);
        frame[2] = Vec4(t, 0);
        // Takes the line to run at the head's height of 0.42 and brings it down to the ground,
        // then raises it by 0.85 r, half the segment's height of 1.7 r, so thick and thin segments
        // both rest on their bellies.
        frame[3] = Vec4(centre.x, centre.y - 0.42f * scale + r * 0.85f, centre.z, 1);
        o.put(frame, kSphereMesh, {0, 0, 0}, {2 * r, 1.7f * r, step * 2.2f}, i % 5 == 2 ? band : c);
        // Only the top of the blotch shows: it reaches 0.2 r + 0.75 r = 0.95 r, just above the
        // body's 0.85 r, and is narrower than the body at its sides.
        if (i % 5 == 0) o.put(frame, kSphereMesh, {0, r * 0.2f, 0}, {1.6f * r, 1.5f * r, step * 1.4f}, shade(c, 0.7f));
    }
    // The head, the way the object faces.
    const M H = world * T(kSnakeHead.x, kSnakeHead.y, kSnakeHead.z) * Rx(roaring(p) ? -18.0f : 0.0f);
    // The head is built in the object's frame, so the world scale reaches it through the matrix
    // and the sizes here are plain.
    o.put(H, kBoxMesh, {0, 0.05f, 0.25f}, {0.8f, 0.42f, 1.0f}, c);
    o.put(H, kSphereMesh, {0, 0.08f, 0}, {0.9f, 0.5f, 0.9f}, c);
    for (float s : {-1.0f, 1.0f}) {
        o.put(H, kSphereMesh, {s * 0.32f, 0.25f, 0.4f}, Vec3(0.17f), kEye);
        o.put(H, kSphereMesh, {s * 0.35f, 0.27f, 0.44f}, Vec3(0.08f), kDark);
    }
    const M J = H * T(0, -0.12f, -0.1f) * Rx(jawOpening(p, 40.0f));
    o.put(J, kBoxMesh, {0, -0.05f, 0.4f}, {0.7f, 0.15f, 0.95f}, band);
    o.put(J, kBoxMesh, {0, 0.04f, 0.35f}, {0.5f, 0.05f, 0.7f}, kMouth);
    // The tongue flicks out now and then.
    if (std::fmod(p.time + static_cast<float>(p.variety % 7), 1.7f) < 0.35f)
        o.put(H, kBoxMesh, {0, -0.05f, 1.0f}, {0.06f, 0.03f, 0.6f}, Vec4(0.8f, 0.1f, 0.2f, 1.0f));
}

// ------------------------------------------------------------ people and animals

const Vec4 kShirts[] = {{0.85f, 0.2f, 0.2f, 1}, {0.2f, 0.45f, 0.85f, 1}, {0.95f, 0.8f, 0.2f, 1},
                        {0.25f, 0.65f, 0.35f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.6f, 0.3f, 0.7f, 1},
                        {0.95f, 0.55f, 0.2f, 1}, {0.2f, 0.7f, 0.75f, 1}, {0.9f, 0.45f, 0.6f, 1}};
const Vec4 kTrousers[] = {{0.15f, 0.2f, 0.4f, 1}, {0.2f, 0.2f, 0.22f, 1}, {0.45f, 0.38f, 0.28f, 1},
                          {0.3f, 0.35f, 0.5f, 1}, {0.7f, 0.65f, 0.55f, 1}};
const Vec4 kSkins[] = {{0.96f, 0.8f, 0.66f, 1}, {0.85f, 0.65f, 0.48f, 1}, {0.6f, 0.42f, 0.3f, 1},
                       {0.42f, 0.28f, 0.2f, 1}};
const Vec4 kHair[] = {{0.1f, 0.08f, 0.06f, 1}, {0.4f, 0.25f, 0.12f, 1}, {0.85f, 0.7f, 0.4f, 1},
                      {0.55f, 0.2f, 0.1f, 1}, {0.6f, 0.6f, 0.6f, 1}};

// The same variety and salt give the same entry on each frame, so a figure keeps its colours.
// Different salts make the choices independent, as with shirt and hair. The remainder guards the
// index should the product round up to N.
template <std::size_t N>
const Vec4& pickOf(const Vec4 (&list)[N], unsigned v, unsigned salt) {
    return list[static_cast<std::size_t>(hash(v, salt) * static_cast<float>(N)) % N];
}

void person(Out& o, const M& world, const LookPart&, const RigPose& p) {
    if (p.limp) return;  // the bones draw the body now
    const Vec4 &shirt = pickOf(kShirts, p.variety, 1), &legs = pickOf(kTrousers, p.variety, 2),
               &skin = pickOf(kSkins, p.variety, 3), &hair = pickOf(kHair, p.variety, 4);
    const bool fleeing = p.state == "run" || p.state == "pain";
    const Gait g = gait(p, 1.5f, 2.3f);
    // Someone fleeing swings the legs by at least half, 24 degrees, even at speed 0, as with
    // "pain" on the spot.
    const float amp = (fleeing ? 48.0f : 28.0f) * std::max(g.amount, fleeing ? 0.5f : 0.0f);
    // At speed 0 the distance stands still and would freeze the legs, so time drives the phase
    // instead.
    const float phase = g.amount > 0 ? g.phase : p.time * 8.0f;
    // The cosine peaks when the legs pass each other, where a walking body is highest. The lower
    // limit of 0.3 leaves a faint bob when standing.
    const float bob = std::fabs(std::cos(phase)) * 0.06f * std::max(g.amount, 0.3f);
    const float lean = fleeing ? 12.0f : 2.0f;
    // Heights range from 0.92 to 1.08 of the model. The scale is applied at the origin, ahead of
    // the body's lift, so short and tall people both stand on the ground.
    const float tall = 0.92f + 0.16f * hash(p.variety, 5);
    const M base = world * glm::scale(M(1.0f), Vec3(tall));
    const M P = base * T(0, 0.95f + bob, 0) * Rx(lean);
    o.put(P, kBoxMesh, {0, 0, 0}, {0.36f, 0.2f, 0.22f}, legs);
    o.put(P, kBoxMesh, {0, 0.38f, 0}, {0.42f, 0.56f, 0.25f}, shirt);
    o.put(P, kSphereMesh, {0, 0.83f, 0}, {0.26f, 0.29f, 0.26f}, skin);
    o.put(P, kSphereMesh, {0, 0.92f, -0.02f}, {0.28f, 0.16f, 0.28f}, hair);
    for (int side = 0; side < 2; ++side) {
        const float s = side ? 1.0f : -1.0f;
        const float swing = amp * std::sin(phase + (side ? kPi : 0.0f));
        // Fleeing, the arms go up and flail.
        const float arm = fleeing ? -150.0f + 25.0f * std::sin(p.time * 14.0f + s) : swing * 0.9f;
        // While walking, the arm takes the swing with the opposite sign to the leg on its side, so
        // it goes back as that leg goes forward. Around -150 degrees it points up and a little to
        // the front.
        const M S = P * T(s * 0.27f, 0.6f, 0) * Rx(arm) * Rz(s * 6.0f);
        o.put(S, kBoxMesh, {0, -0.15f, 0}, {0.12f, 0.32f, 0.12f}, shirt);
        o.put(S, kBoxMesh, {0, -0.43f, 0.02f}, {0.1f, 0.28f, 0.1f}, skin);
        const M L = P * Rx(-lean) * T(s * 0.1f, -0.06f, 0) * Rx(-swing);
        o.put(L, kBoxMesh, {0, -0.22f, 0}, {0.15f, 0.46f, 0.16f}, legs);
        // The cosine is positive while the leg travels forward, so the shin folds back on that
        // half and the leg is straight as it moves back under the body.
        const M K = L * T(0, -0.45f, 0) * Rx(std::max(0.0f, std::cos(phase + (side ? kPi : 0.0f))) * amp * 0.9f);
        o.put(K, kBoxMesh, {0, -0.21f, 0}, {0.13f, 0.43f, 0.14f}, legs);
        o.put(K, kBoxMesh, {0, -0.43f, 0.05f}, {0.14f, 0.08f, 0.26f}, kDark);
    }
}

void swimmer(Out& o, const M& world, const LookPart&, const RigPose& p) {
    // Salt 3 is the one person uses for skin, so a given variety has the same skin on land and in
    // water.
    const Vec4 &skin = pickOf(kSkins, p.variety, 3), &cap = pickOf(kShirts, p.variety, 6);
    const bool fast = p.state == "fast";
    const float rate = fast ? 7.0f : 4.0f;
    const M P = world * T(0, 0.05f, 0);
    o.put(P, kBoxMesh, {0, 0, 0}, {0.42f, 0.22f, 0.6f}, skin);
    o.put(P, kSphereMesh, {0, 0.12f, 0.48f}, {0.26f, 0.26f, 0.28f}, skin);
    o.put(P, kSphereMesh, {0, 0.2f, 0.47f}, {0.27f, 0.15f, 0.28f}, cap);
    for (int side = 0; side < 2; ++side) {
        const float s = side ? 1.0f : -1.0f;
        // RATE is in radians a second, and 57.3 turns it into degrees. At rate 4 an arm goes round
        // in about 1.6 s. The turn takes the arm down in front, back, and over the top, with the
        // other arm half a turn away.
        const M S = P * T(s * 0.25f, 0.05f, 0.25f) * Rx(p.time * rate * 57.3f + (side ? 180.0f : 0.0f));
        o.put(S, kBoxMesh, {0, 0, 0.32f}, {0.1f, 0.1f, 0.62f}, skin);
        const M L = P * T(s * 0.1f, 0, -0.3f) * Rx(18.0f * std::sin(p.time * rate * 2.0f + s));
        o.put(L, kBoxMesh, {0, 0, -0.42f}, {0.14f, 0.14f, 0.85f}, pickOf(kTrousers, p.variety, 2));
    }
    // The ripple spreads and fades to nothing in 1.1 s, then starts again unseen.
    const float f = std::fmod(p.time * 0.9f, 1.0f);
    o.put(world, kSphereMesh, {0, 0.02f, 0}, {1.2f + f, 0.08f, 1.8f + f}, Vec4(0.95f, 0.98f, 1.0f, 0.5f * (1 - f)),
          Material::Smoke);
}

const Vec4 kCoats[] = {{0.55f, 0.38f, 0.22f, 1}, {0.9f, 0.88f, 0.82f, 1}, {0.15f, 0.13f, 0.12f, 1},
                       {0.85f, 0.65f, 0.35f, 1}, {0.5f, 0.5f, 0.52f, 1}};

void animal(Out& o, const M& world, const LookPart&, const RigPose& p) {
    const Vec4& coat = pickOf(kCoats, p.variety, 7);
    const Vec4 dark = shade(coat, 0.6f);
    const Gait g = gait(p, 1.0f, 1.6f);
    const float amp = 35.0f * g.amount;
    const float bob = std::fabs(std::sin(g.phase)) * 0.05f * g.amount;
    const M P = world * T(0, 0.5f + bob, 0);
    o.put(P, kBoxMesh, {0, 0, 0}, {0.36f, 0.36f, 0.85f}, coat);
    // At a run the head is held 10 degrees down; otherwise it nods between 10 degrees up and
    // level.
    const M H = P * T(0, 0.2f, 0.45f) * Rx(g.running ? 10.0f : -5.0f + 5.0f * std::sin(p.time * 2.0f));
    o.put(H, kBoxMesh, {0, 0.05f, 0.1f}, {0.3f, 0.3f, 0.32f}, coat);
    o.put(H, kBoxMesh, {0, -0.03f, 0.32f}, {0.18f, 0.16f, 0.22f}, dark);
    o.put(H, kBoxMesh, {0, 0.02f, 0.44f}, {0.08f, 0.07f, 0.05f}, kDark);
    for (float s : {-1.0f, 1.0f}) {
        o.put(H, kBoxMesh, {s * 0.12f, 0.24f, 0.02f}, {0.07f, 0.14f, 0.09f}, dark);
        o.put(H, kSphereMesh, {s * 0.09f, 0.1f, 0.26f}, Vec3(0.06f), kDark);
    }
    // The tail hangs 40 degrees below the back first and is then swung about the upright axis, so
    // it wags from side to side at a fixed pace, whatever the state.
    const M Tl = P * T(0, 0.12f, -0.42f) * Ry(35.0f * std::sin(p.time * 12.0f)) * Rx(-40.0f);
    o.put(Tl, kBoxMesh, {0, 0, -0.18f}, {0.07f, 0.07f, 0.38f}, coat);
    const float legs[4][3] = {{-1, 0.3f, 0}, {1, 0.3f, kPi}, {-1, -0.3f, kPi}, {1, -0.3f, 0}};
    // The phase offsets pair the diagonal legs, as in dino2.
    for (const auto& l : legs) {
        const M L = P * T(l[0] * 0.12f, -0.12f, l[1]) * Rx(-amp * std::sin(g.phase + l[2]));
        o.put(L, kBoxMesh, {0, -0.2f, 0}, {0.1f, 0.42f, 0.1f}, coat);
    }
}

// ------------------------------------------------------------ effects

Vec3 direction(unsigned i, unsigned salt) {
    // UP lies between 0.3 and 1, so nothing flies downwards, and steep directions reach less far
    // sideways. The vector is not of unit length. Salt + 1 is used up here as well as SALT itself.
    const float a = hash(i, salt) * 2 * kPi, up = 0.3f + 0.7f * hash(i, salt + 1);
    return Vec3(std::cos(a) * (1 - up * 0.5f), up, std::sin(a) * (1 - up * 0.5f));
}

void burst(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    // Repeats each 0.9 s for as long as it is posed; f runs from 0 to 1 within a round.
    const float f = std::fmod(p.age, 0.9f) / 0.9f;
    for (unsigned i = 0; i < 12; ++i) {
        const Vec3 d = direction(i, 11);
        // The squared term pulls the sparks down like gravity, while each shrinks from a base size
        // of 0.42 to 0.12.
        const Vec3 at = d * (f * 2.8f) + Vec3(0, -2.5f * f * f, 0);
        const float s = (0.42f - 0.3f * f) * (0.6f + 0.8f * hash(i, 3));
        o.put(world, kSphereMesh, at, Vec3(s), i % 3 ? part.color : part.color2, part.material);
    }
    o.put(world, kSphereMesh, {0, 0, 0}, Vec3(0.5f + 2.0f * f), Vec4(Vec3(part.color), 0.5f * (1 - f)),
          Material::Smoke);
}

void coins(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    // Clamped instead of repeated: after 1.2 s the coins stop climbing and hold their place, still
    // spinning.
    const float f = std::min(p.age / 1.2f, 1.0f);
    for (unsigned i = 0; i < 6; ++i) {
        const Vec3 d = direction(i, 21);
        // The height peaks near 2.06 at f 0.625 and settles at 1.5.
        const Vec3 at = Vec3(d.x * 1.5f * f, 0.5f + 5.0f * f - 4.0f * f * f, d.z * 1.5f * f);
        // Rx stands the disc on its edge before Ry spins it about the upright axis; the other way
        // round it would spin in its own plane and look still.
        o.put(world, kCylinderMesh, at, Ry(p.time * 400.0f + static_cast<float>(i) * 40.0f) * Rx(90.0f),
              {0.55f, 0.08f, 0.55f}, part.color, Material::Glow);
    }
    // A copy, because the rig belongs to the caller. The sparks take the second colour and their
    // own material, and burst keeps repeating after the coins have stopped.
    LookPart sparks = part;
    sparks.color = part.color2;
    sparks.material = Material::Effect;
    burst(o, world, sparks, p);
}

void splash(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    const float f = std::fmod(p.age, 0.8f) / 0.8f;
    for (unsigned i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) / 14.0f * 2 * kPi;
        const float r = 0.5f + 1.6f * f;
        // Before its random factor, a drop peaks near 0.7 a little before half time and ends at
        // -0.2, below the surface, so it is under water when the loop starts over.
        const float h = (3.0f * f - 3.2f * f * f) * (0.7f + 0.6f * hash(i, 5));
        o.put(world, kSphereMesh, {std::cos(a) * r, h, std::sin(a) * r}, Vec3(0.28f * (1.0f - 0.5f * f)), part.color,
              part.material);
    }
    o.put(world, kCylinderMesh, {0, 0.02f, 0}, {1.0f + 3.0f * f, 0.05f, 1.0f + 3.0f * f},
          Vec4(Vec3(part.color), 0.6f * (1 - f)), Material::Smoke);
}

void fire(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    const Vec4 hot(1.0f, 0.92f, 0.45f, 1.0f);
    for (unsigned i = 0; i < 16; ++i) {
        // Sixteen balls spaced evenly along one loop make a steady jet: each flies 7 units along
        // +z in about 0.45 s, widening as it goes.
        const float f = std::fmod(p.time * 2.2f + static_cast<float>(i) / 16.0f, 1.0f);
        const float a = hash(i, 31) * 2 * kPi, spread = f * 1.4f;
        const Vec3 at(std::cos(a) * spread * hash(i, 9), std::sin(a) * spread * hash(i, 9) + f * 0.8f, f * 7.0f);
        // From nearly white at the mouth to the rig's own colour, reached at f 0.625; the clamp
        // holds it there for the rest of the way.
        const Vec4 col = glm::mix(hot, part.color, std::min(f * 1.6f, 1.0f));
        o.put(world, kSphereMesh, at, Vec3(0.45f + 1.5f * f), col, part.material);
    }
    for (unsigned i = 0; i < 4; ++i) {
        const float f = std::fmod(p.time * 1.1f + static_cast<float>(i) / 4.0f, 1.0f);
        // Smoke begins at z 7, where the flames end, and rises as it drifts on.
        o.put(world, kSphereMesh, {0, 1.0f + 2.0f * f, 7.0f + 2.0f * f}, Vec3(1.8f + 2.5f * f),
              Vec4(0.25f, 0.22f, 0.2f, 0.45f * (1 - f)), Material::Smoke);
    }
}

void smoke(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    for (unsigned i = 0; i < 7; ++i) {
        const float f = std::fmod(p.time * 0.32f + static_cast<float>(i) / 7.0f, 1.0f);
        const Vec3 at((hash(i, 41) - 0.5f) * 0.8f + f * 1.5f, f * 7.0f, (hash(i, 42) - 0.5f) * 0.8f + f * 0.8f);
        const Vec4 col = glm::mix(part.color, part.color2, f);
        // The mixed alpha is replaced, so the transparency of the rig's colours has no effect: a
        // puff starts at 0.65 and is gone at the top, about 3 s later.
        o.put(world, kSphereMesh, at, Vec3(0.8f + 2.6f * f), Vec4(Vec3(col), 0.65f * (1.0f - f)), Material::Smoke);
    }
    // Flames licking at the base.
    for (unsigned i = 0; i < 3; ++i) {
        const float f = std::fmod(p.time * 2.0f + static_cast<float>(i) / 3.0f, 1.0f);
        o.put(world, kConeMesh, {(hash(i, 5) - 0.5f) * 0.8f, 0.3f + 0.5f * f, (hash(i, 6) - 0.5f) * 0.8f},
              Vec3(0.7f * (1 - f) + 0.2f, 0.9f + 0.5f * f, 0.7f * (1 - f) + 0.2f), Vec4(1.0f, 0.55f, 0.1f, 1.0f),
              Material::Effect);
    }
}

void debris(Out& o, const M& world, const LookPart& part, const RigPose& p) {
    // By 2.5 s the pieces are down: even one thrown with v 12 and d.y 1 would be at 0.5 + 30 -
    // 30.625 = -0.125. The cap then stops them from sliding outwards for ever.
    const float t = std::min(p.age, 2.5f);
    for (unsigned i = 0; i < 10; ++i) {
        const Vec3 d = direction(i, 51);
        // Salt 52 is also the one direction(i, 51) uses for its rise, so the steeper a piece is
        // thrown, the faster it flies.
        const float v = 6.0f + 6.0f * hash(i, 52);
        Vec3 at(d.x * v * t * 0.6f, 0.5f + d.y * v * t - 4.9f * t * t, d.z * v * t * 0.6f);
        at.y = std::max(at.y, 0.15f);
        // A piece clamped to 0.15 counts as landed and drops its spin, so it lies flat instead of
        // turning on the ground.
        const float spin = at.y > 0.16f ? p.age * 300.0f * hash(i, 53) : 0.0f;
        o.put(world, kBoxMesh, at, Rx(spin) * Rz(spin * 0.7f),
              Vec3(0.3f + 0.5f * hash(i, 54), 0.15f + 0.2f * hash(i, 55), 0.3f + 0.6f * hash(i, 56)),
              i % 3 ? part.color : part.color2);
    }
    // The fireball shows only at the start, growing from 2 to 8 units across its 0.7 s while it
    // fades.
    if (p.age < 0.7f) {
        const float f = p.age / 0.7f;
        o.put(world, kSphereMesh, {0, 1.0f + f, 0}, Vec3(2.0f + 6.0f * f), Vec4(1.0f, 0.6f, 0.15f, 1.0f - f),
              Material::Effect);
    }
}

}  // namespace

// The match is exact, including case; an unknown name gives -1, which the caller must check before
// using it as a kind.
int RigKindNamed(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i]) return static_cast<int>(i);
    return -1;
}

std::string RigKindNames() {
    std::string s;
    for (std::size_t i = 0; i < std::size(kNames); ++i) s += (i ? ", " : "") + std::string(kNames[i]);
    return s;
}

// In the model's own space, before the rig's placement and the world matrix. It shares kSnakeHead
// with the snake builder, so the point moves along with the drawn head.
Vec3 RigHeadPoint(RigKind kind) { return kind == RigKind::Snake ? kSnakeHead : Vec3(0.0f); }

// Adds to OUT without clearing it, so several rigs can share one list and the caller empties it
// between frames. The rig's own placement is applied inside WORLD. A kind outside the enum adds
// nothing, and neither does a limp person.
void PoseRig(const LookPart& rig, const glm::mat4& world, const RigPose& pose, std::vector<RigPiece>& out) {
    Out o{out};
    const M w = world * rig.placed;
    switch (static_cast<RigKind>(rig.kind)) {
        case RigKind::Dino: dino(o, w, rig, pose); break;
        case RigKind::Dino2: dino2(o, w, rig, pose); break;
        case RigKind::Croc: croc(o, w, rig, pose); break;
        case RigKind::Snake: snake(o, w, rig, pose); break;
        case RigKind::Person: person(o, w, rig, pose); break;
        case RigKind::Swimmer: swimmer(o, w, rig, pose); break;
        case RigKind::Animal: animal(o, w, rig, pose); break;
        case RigKind::Burst: burst(o, w, rig, pose); break;
        case RigKind::Coins: coins(o, w, rig, pose); break;
        case RigKind::Splash: splash(o, w, rig, pose); break;
        case RigKind::Fire: fire(o, w, rig, pose); break;
        case RigKind::Smoke: smoke(o, w, rig, pose); break;
        case RigKind::Debris: debris(o, w, rig, pose); break;
    }
}

}  // namespace engine::client
