#pragma once
// Appends look parts to a list, placed from an origin: what the places, the
// vehicles and the props are built with.
#include <vector>
#include <glm/gtc/matrix_transform.hpp>

#include "Looks.h"

namespace engine::client {

struct Maker {
    std::vector<LookPart>& out;
    Vec3 origin;

    // ROTATION in Euler degrees, as transforms take them (z, then x, then y).
    LookPart& turned(Shape shape, const Vec3& size, const Vec3& color, const Vec3& pos, const Vec3& rotation,
                     Material material = Material::Lit) {
        LookPart p;
        p.shape = shape;
        p.size = size;
        p.color = Vec4(color, 1.0f);
        p.offset = origin + pos;
        p.rotation = rotation;
        p.material = material;
        p.placed = glm::translate(glm::mat4(1.0f), p.offset);
        if (rotation != Vec3(0.0f)) p.placed = p.placed * glm::mat4_cast(math::Euler(rotation));
        out.push_back(p);
        return out.back();
    }
    LookPart& add(Shape shape, const Vec3& size, const Vec3& color, const Vec3& pos, float yaw = 0.0f,
                  Material material = Material::Lit) {
        return turned(shape, size, color, pos, Vec3(0, yaw, 0), material);
    }
    LookPart& box(const Vec3& size, const Vec3& color, const Vec3& pos, float yaw = 0.0f,
                  Material material = Material::Lit) {
        return add(Shape::Box, size, color, pos, yaw, material);
    }
    // A part pitched about its own x after its yaw (a leaning trunk, a drooping leaf).
    LookPart& tilted(Shape shape, const Vec3& size, const Vec3& color, const Vec3& pos, float yaw, float pitch,
                     Material material = Material::Lit) {
        return turned(shape, size, color, pos, Vec3(pitch, yaw, 0), material);
    }
};

}  // namespace engine::client
