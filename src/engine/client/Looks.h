#pragma once
// An object's look, read from its scene data: a list of primitive parts,
// each a shape with a size, a colour, an offset from the object (and an
// optional turn), and a material.
//
//   "look": [ { "shape": "box", "size": [2, 1, 4], "color": [0.8, 0.1, 0.1],
//               "offset": [0, 0.5, 0], "rotation": [0, 45, 0], "material": "water" } ]
//
// Shapes: box, sphere, capsule, cylinder, plane (sizes are full extents:
// a sphere of size [1, 1, 1] is one metre across; a capsule lies along its
// longest extent; a cylinder stands along y; a plane lies flat, size y
// unused). Materials: "lit" (the default), "water" (a moving, see-through
// surface), "effect" (glowing and pulsing, drawn while its object is active).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine::client {

enum class Shape { Box, Sphere, Capsule, Cylinder, Plane };
enum class Material { Lit = 0, Water = 1, Effect = 2 };

struct LookPart {
    Shape shape = Shape::Box;
    Vec3 size{1.0f};
    Vec4 color{1.0f};
    Vec3 offset{0.0f};
    Vec3 rotation{0.0f};  // Euler degrees, as transforms take them
    Material material = Material::Lit;
};

// Reads a look's JSON text. False, with what is wrong, when it is not a
// list of parts as above.
bool ParseLook(std::string_view text, std::vector<LookPart>& parts, std::string& error);

// Parsed looks by their text: objects copied from one template share one
// entry. A look that does not parse gets one error line naming the first
// object that has it, and draws nothing.
class LookCache {
public:
    const std::vector<LookPart>& Get(const GameObject& object);
    std::size_t size() const { return looks_.size(); }

private:
    std::unordered_map<std::string, std::vector<LookPart>> looks_;
};

}  // namespace engine::client
