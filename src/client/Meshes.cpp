/*
 * Builds the unit primitives in code, with no model files behind them. MakeMesh picks a shape
 * function, which fills a local Builder with vertices, joins them into triangles through triangle
 * or quad, and returns the finished buffers. A corner shared by faces that point different ways is
 * stored once per face, because a vertex holds a single normal. The shape functions need not track
 * winding: they pass an outward direction and the Builder orders the indices to suit it.
 */
#include "Meshes.h"

#include <cmath>

#include "engine/Math.h"

namespace engine::client {

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects one mesh. Indices are 16 bits wide, so a mesh may hold at most 65536 vertices; the
// default sphere uses 13 * 21 = 273.
struct Builder {
    MeshData m;
    // Appends six floats and returns the new vertex's index: after the first call the size is 6,
    // and 6 / 6 - 1 = 0.
    std::uint16_t vertex(const Vec3& p, const Vec3& n) {
        m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<std::uint16_t>(m.vertices.size() / 6 - 1);
    }
    // A triangle, turned so that it winds counter-clockwise seen from where
    // OUTWARD points.
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c, const Vec3& outward) {
        // Steps six floats per vertex and reads just the position; the normal in the other three
        // plays no part in the winding.
        auto at = [&](std::uint16_t i) { return Vec3(m.vertices[i * 6u], m.vertices[i * 6u + 1], m.vertices[i * 6u + 2]); };
        const Vec3 n = glm::cross(at(b) - at(a), at(c) - at(a));
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // The corners must be given in order round the edge, in either direction, since the split runs
    // from A to C. Each half is turned to face OUTWARD separately.
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, const Vec3& outward) {
        triangle(a, b, c, outward);
        triangle(a, c, d, outward);
    }
};

// Gives every face four vertices of its own, 24 in all, so that the normals stay flat and the
// edges sharp.
MeshData box() {
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            Vec3 n(0.0f);
            n[axis] = static_cast<float>(sign);
            // The two axes that span the face, taken cyclically: for axis 1 (y) they are 2 (z) and
            // 0 (x).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::uint16_t idx[4];
            const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
            for (int k = 0; k < 4; ++k) {
                Vec3 p = n * 0.5f;
                p[u] = corners[k][0];
                p[v] = corners[k][1];
                idx[k] = b.vertex(p, n);
            }
            b.quad(idx[0], idx[1], idx[2], idx[3], n);
        }
    }
    return b.m;
}

// Lays out a grid of rings from the top pole to the bottom one, then joins neighbouring rings. On
// a unit sphere the normal is also the direction to the vertex, so half of it is the position.
MeshData sphere(int rings = 12, int segments = 20) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / rings;
        // Runs one past the last segment, so the seam's column is stored twice and the index i0 +
        // 1 never has to wrap.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / segments;
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            b.vertex(n * 0.5f, n);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto i0 = static_cast<std::uint16_t>(r * (segments + 1) + s);
            const auto i1 = static_cast<std::uint16_t>(i0 + segments + 1);
            // The direction through the middle of the grid cell, used to tell the outside for both
            // of its triangles.
            const float phi = kPi * (static_cast<float>(r) + 0.5f) / rings;
            const float theta = 2 * kPi * (static_cast<float>(s) + 0.5f) / segments;
            const Vec3 out(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            // At a pole all the vertices of a ring coincide, so one of the cell's two triangles
            // would have no area. It is left out in the first and the last ring, which leaves 440
            // triangles of 480 by default.
            if (r > 0) b.triangle(i0, i1, static_cast<std::uint16_t>(i0 + 1), out);
            if (r < rings - 1) b.triangle(static_cast<std::uint16_t>(i0 + 1), i1, static_cast<std::uint16_t>(i1 + 1), out);
        }
    }
    return b.m;
}

// Each segment brings its own side strip and a slice of both caps. Side normals point straight out
// from the axis and agree where strips meet, so the side shades round while the rims stay sharp.
MeshData cylinder() {
    Builder b;
    const int segments = 20;
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * kPi * static_cast<float>(s) / segments;
        const float t1 = 2 * kPi * static_cast<float>(s + 1) / segments;
        const Vec3 n0(std::cos(t0), 0, std::sin(t0)), n1(std::cos(t1), 0, std::sin(t1));
        const auto a = b.vertex(n0 * 0.5f + Vec3(0, -0.5f, 0), n0);
        const auto c = b.vertex(n1 * 0.5f + Vec3(0, -0.5f, 0), n1);
        const auto d = b.vertex(n1 * 0.5f + Vec3(0, 0.5f, 0), n1);
        const auto e = b.vertex(n0 * 0.5f + Vec3(0, 0.5f, 0), n0);
        b.quad(a, c, d, e, n0 + n1);
        for (int cap = -1; cap <= 1; cap += 2) {
            const Vec3 up(0, static_cast<float>(cap), 0);
            const auto centre = b.vertex(up * 0.5f, up);
            const auto p0 = b.vertex(n0 * 0.5f + up * 0.5f, up);
            const auto p1 = b.vertex(n1 * 0.5f + up * 0.5f, up);
            b.triangle(centre, p0, p1, up);
        }
    }
    return b.m;
}

// A single layer whose two triangles face up; nothing faces down.
MeshData plane() {
    Builder b;
    const Vec3 up(0, 1, 0);
    const auto a = b.vertex({-0.5f, 0, -0.5f}, up), c = b.vertex({0.5f, 0, -0.5f}, up);
    const auto d = b.vertex({0.5f, 0, 0.5f}, up), e = b.vertex({-0.5f, 0, 0.5f}, up);
    b.quad(a, c, d, e, up);
    return b.m;
}

MeshData cone() {
    Builder b;
    const int segments = 16;
    const Vec3 tip(0, 0.5f, 0), down(0, -1, 0);
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * kPi * static_cast<float>(s) / segments;
        const float t1 = 2 * kPi * static_cast<float>(s + 1) / segments;
        const Vec3 r0(std::cos(t0), 0, std::sin(t0)), r1(std::cos(t1), 0, std::sin(t1));
        // The side's normal leans up by the slope (rise 1 over run 0.5).
        const Vec3 n0 = glm::normalize(r0 + Vec3(0, 0.5f, 0)), n1 = glm::normalize(r1 + Vec3(0, 0.5f, 0));
        const auto a = b.vertex(r0 * 0.5f + Vec3(0, -0.5f, 0), n0);
        const auto c = b.vertex(r1 * 0.5f + Vec3(0, -0.5f, 0), n1);
        // The tip has no normal of its own, so each segment stores a tip vertex with the average
        // of its two edge normals.
        const auto t = b.vertex(tip, glm::normalize(n0 + n1));
        b.triangle(a, c, t, n0 + n1);
        const auto centre = b.vertex(Vec3(0, -0.5f, 0), down);
        const auto p0 = b.vertex(r0 * 0.5f + Vec3(0, -0.5f, 0), down);
        const auto p1 = b.vertex(r1 * 0.5f + Vec3(0, -0.5f, 0), down);
        b.triangle(centre, p0, p1, down);
    }
    return b.m;
}

MeshData wedge() {
    Builder b;
    // Cross-section in x-y: the base from x -0.5 to 0.5 at y -0.5, the ridge at x 0, y 0.5.
    const Vec3 l(-0.5f, -0.5f, 0), r(0.5f, -0.5f, 0), top(0, 0.5f, 0);
    const Vec3 back(0, 0, -0.5f), front(0, 0, 0.5f);
    auto face = [&](const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& n) {
        const auto a = b.vertex(p0, n), c = b.vertex(p1, n), d = b.vertex(p2, n), e = b.vertex(p3, n);
        b.quad(a, c, d, e, n);
    };
    // The slope climbs 1 over a run of 0.5, so (-1, 0.5) is square to it: -1 * 0.5 + 0.5 * 1 = 0.
    face(l + back, l + front, top + front, top + back, glm::normalize(Vec3(-1, 0.5f, 0)));
    face(r + back, top + back, top + front, r + front, glm::normalize(Vec3(1, 0.5f, 0)));
    face(l + back, r + back, r + front, l + front, Vec3(0, -1, 0));
    for (const Vec3& end : {back, front}) {
        const Vec3 n = glm::normalize(end);
        const auto a = b.vertex(l + end, n), c = b.vertex(r + end, n), d = b.vertex(top + end, n);
        b.triangle(a, c, d, n);
    }
    return b.m;
}

}  // namespace

// kMeshCount is a count and not a mesh; it, or a value outside the enum, yields empty buffers.
MeshData MakeMesh(MeshId id) {
    switch (id) {
        case kBoxMesh: return box();
        case kSphereMesh: return sphere();
        case kCylinderMesh: return cylinder();
        case kPlaneMesh: return plane();
        case kConeMesh: return cone();
        case kWedgeMesh: return wedge();
        case kCoarseSphereMesh: return sphere(6, 10);
        case kMeshCount: break;
    }
    return {};
}

}  // namespace engine::client
