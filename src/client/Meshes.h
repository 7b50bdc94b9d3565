#pragma once
// The unit primitives every look is drawn from: a box and a sphere one metre
// across, a cylinder one metre across and tall (standing along y), a cone of
// that size (its tip up), a wedge (a box whose top ridge runs along z: a
// gable roof, a snout), and a one metre square lying flat. All are centred on the origin; each vertex is a
// position and a normal; triangles wind counter-clockwise seen from outside.
#include <cstdint>
#include <vector>

namespace engine::client {

// kCoarseSphereMesh is the sphere with fewer faces, for small and far ones.
enum MeshId { kBoxMesh, kSphereMesh, kCylinderMesh, kPlaneMesh, kConeMesh, kWedgeMesh, kCoarseSphereMesh, kMeshCount };

struct MeshData {
    std::vector<float> vertices;  // x y z nx ny nz
    std::vector<std::uint16_t> indices;
};

MeshData MakeMesh(MeshId id);

}  // namespace engine::client
