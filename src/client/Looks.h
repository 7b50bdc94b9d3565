#pragma once
// An object's look, read from its scene data: a list of primitive parts,
// each a shape with a size, a colour, an offset from the object (and an
// optional turn), and a material.
//
//   "look": [ { "shape": "box", "size": [2, 1, 4], "color": [0.8, 0.1, 0.1],
//               "offset": [0, 0.5, 0], "rotation": [0, 45, 0], "material": "water" } ]
//
// Shapes: box, sphere, capsule, cylinder, cone, wedge, plane (sizes are full
// extents: a sphere of size [1, 1, 1] is one metre across; a capsule lies
// along its longest extent; a cylinder and a cone stand along y; a wedge is
// a box whose top is a ridge along z; a plane lies flat, size y unused).
//
// Two shapes stand for many parts, made by the client from a few numbers:
//   { "shape": "place", "kind": "town" | "beach" | "harbour", "seed": 3 }
//     the streets, buildings, water front and decoration of a whole level
//     around the object (see Places.h);
//   { "shape": "model", "kind": "police", "size": [2, 1.5, 4.4] }
//     a vehicle of a few dozen parts (see Places.h);
//   { "shape": "rig", "kind": "dino", "color": [...], "color2": [...] }
//     an articulated body posed every frame from the object's Animator and
//     its movement (see Rigs.h), or an effect that plays out while its
//     object is on (a burst, smoke, fire, a splash, dust).
//
// Materials: "lit" (the default), "water" (a moving, see-through surface),
// "effect" (glowing and pulsing, drawn while its object is active), "glow"
// (unshaded light: lamps, lit windows), "flash" (a light that blinks, such
// as a siren), "smoke" (soft and see-through), and the surfaces drawn with a
// pattern of their own: "road" (asphalt with lane markings along the part's
// longer side), "building" (a facade with a grid of windows, some lit),
// "grass", "sand", "paving", "ribbed" (a container's or a shed's metal).
//
// "limp": true draws the part only while its object's body is not
// kinematic: the limbs of a body that has gone limp.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine::client {

enum class Shape { Box, Sphere, Capsule, Cylinder, Plane, Cone, Wedge, Place, Rig, Model };
// The numbers are the shaders' material codes.
enum class Material {
    Lit = 0,
    Water = 1,
    Effect = 2,
    Road = 3,
    Building = 4,
    Grass = 5,
    Sand = 6,
    Paving = 7,
    Glow = 8,
    Flash = 9,
    Smoke = 10,
    Ribbed = 11
};

struct LookPart {
    Shape shape = Shape::Box;
    Vec3 size{1.0f};
    Vec4 color{1.0f};
    Vec3 offset{0.0f};
    Vec3 rotation{0.0f};  // Euler degrees, as transforms take them
    Material material = Material::Lit;
    Vec4 color2{0.0f, 0.0f, 0.0f, 1.0f};  // a rig's second colour (a belly, a crest, trousers)
    int kind = 0;                          // a place's or a rig's kind (PlaceKind, RigKind)
    float seed = 0.0f;                     // varies a place
    bool limp = false;
    glm::mat4 placed{1.0f};  // the offset and the turn as one matrix, worked out once
};

// Reads a look's JSON text (place parts stay one part each: the cache
// expands them). False, with what is wrong, when it is not a
// list of parts as above.
bool ParseLook(std::string_view text, std::vector<LookPart>& parts, std::string& error);

// Parsed looks by their text: objects copied from one template share one
// entry. A look that does not parse gets one error line naming the first
// object that has it, and draws nothing. Each frame asks for every object's
// look, so the look's shared text is found by its address, not hashed
// whole; the cache keeps every text it has seen, so that no address is
// reused for another.
class LookCache {
public:
    const std::vector<LookPart>& Get(const GameObject& object);
    std::size_t size() const { return looks_.size(); }

private:
    struct Seen {
        std::shared_ptr<const std::string> text;  // held: its address stays its own
        const std::vector<LookPart>* parts;       // in looks_, which never lets go of an entry
    };
    const std::vector<LookPart>& parse(const GameObject& object);

    std::unordered_map<std::string, std::vector<LookPart>> looks_;
    std::unordered_map<const std::string*, Seen> byAddress_;
};

}  // namespace engine::client
