/*
 * Turns the JSON text of an object's look into a flat list of parts, and remembers the result. Get
 * tries the address of the text, then parse tries its contents; a text new to both goes through
 * ParseLook, which hands the items one by one to readPart. That checks the fields and works out
 * the part's matrix, after which parse replaces places and models by the parts they are made of.
 * One bad part rejects the whole look, which is then cached as an empty list.
 */
#include "Looks.h"

#include <cmath>
#include <limits>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "Places.h"
#include "Rigs.h"
#include "engine/Log.h"

namespace engine::client {

namespace {

using json = nlohmann::json;

// Numbers a float holds: one beyond its range would turn into an infinity
// (and the part's matrices into NaN).
bool numbers(const json& j, int minCount, int maxCount, float* out) {
    // Callers pass the address of a vector's x, so maxCount must not exceed the floats that follow
    // it there.
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        const double d = j[i].get<double>();
        // Written as a negation so that NaN fails as well. 1e39 is a fine double but beyond the
        // largest float, about 3.4e38, and is turned down.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Matches the exact lower-case name and leaves the shape alone when there is none. "cube" and
// "quad" are second names for box and plane.
bool shapeNamed(const std::string& name, Shape& shape) {
    static const std::pair<const char*, Shape> kShapes[] = {{"box", Shape::Box},
                                                           {"cube", Shape::Box},
                                                           {"sphere", Shape::Sphere},
                                                           {"capsule", Shape::Capsule},
                                                           {"cylinder", Shape::Cylinder},
                                                           {"plane", Shape::Plane},
                                                           {"quad", Shape::Plane},
                                                           {"cone", Shape::Cone},
                                                           {"wedge", Shape::Wedge},
                                                           {"place", Shape::Place},
                                                           {"model", Shape::Model},
                                                           {"rig", Shape::Rig}};
    for (const auto& [n, s] : kShapes) {
        if (name == n) {
            shape = s;
            return true;
        }
    }
    return false;
}

// Reads one part, stopping at the first mistake with its message in error. Only "shape" is
// required, plus "kind" for a place, model or rig; a field that is absent keeps the value LookPart
// starts with. On false the part may be half filled, so the caller must drop it.
bool readPart(const json& j, LookPart& part, std::string& error) {
    if (!j.is_object()) {
        error = "a part must be an object with a shape";
        return false;
    }
    auto shape = j.find("shape");
    if (shape == j.end() || !shape->is_string() || !shapeNamed(shape->get<std::string>(), part.shape)) {
        error = "a part's \"shape\" must be box, sphere, capsule, cylinder, cone, wedge, plane, place, model or rig";
        return false;
    }
    if (auto it = j.find("size"); it != j.end() && !numbers(*it, 3, 3, &part.size.x)) {
        error = "\"size\" takes three finite numbers";
        return false;
    }
    if (auto it = j.find("color"); it != j.end()) {
        // Set before reading, so three numbers give an opaque colour and a fourth overwrites it:
        // [1, 0, 0] ends with w = 1.
        part.color.w = 1.0f;
        if (!numbers(*it, 3, 4, &part.color.x)) {
            error = "\"color\" takes three or four finite numbers";
            return false;
        }
    }
    if (auto it = j.find("offset"); it != j.end() && !numbers(*it, 3, 3, &part.offset.x)) {
        error = "\"offset\" takes three finite numbers";
        return false;
    }
    if (auto it = j.find("rotation"); it != j.end() && !numbers(*it, 3, 3, &part.rotation.x)) {
        error = "\"rotation\" takes three finite numbers (Euler degrees)";
        return false;
    }
    // Unlike "color", three numbers here leave w as LookPart has it.
    if (auto it = j.find("color2"); it != j.end() && !numbers(*it, 3, 4, &part.color2.x)) {
        error = "\"color2\" takes three or four finite numbers";
        return false;
    }
    if (auto it = j.find("material"); it != j.end()) {
        static const std::pair<const char*, Material> kMaterials[] = {
            {"lit", Material::Lit},           {"water", Material::Water},   {"effect", Material::Effect},
            {"road", Material::Road},         {"building", Material::Building}, {"grass", Material::Grass},
            {"sand", Material::Sand},         {"paving", Material::Paving}, {"glow", Material::Glow},
            {"flash", Material::Flash},       {"smoke", Material::Smoke},   {"ribbed", Material::Ribbed}};
        // A value that is not a string becomes an empty name, which matches no entry and so ends
        // in the same error.
        const std::string m = it->is_string() ? it->get<std::string>() : "";
        bool known = false;
        for (const auto& [n, mat] : kMaterials) {
            if (m == n) {
                part.material = mat;
                known = true;
            }
        }
        if (!known) {
            error = "\"material\" must be lit, water, effect, road, building, grass, sand, paving, glow, flash, "
                    "smoke or ribbed";
            return false;
        }
    }
    if (auto it = j.find("seed"); it != j.end()) {
        float seed = 0;
        // Wrapped in a list of one so that numbers() can apply its type and range checks to a
        // single value.
        const json one = json::array({*it});
        if (!numbers(one, 1, 1, &seed)) {
            error = "\"seed\" takes a finite number";
            return false;
        }
        part.seed = seed;
    }
    if (auto it = j.find("limp"); it != j.end()) {
        if (!it->is_boolean()) {
            error = "\"limp\" takes true or false";
            return false;
        }
        part.limp = it->get<bool>();
    }
    if (part.shape == Shape::Place || part.shape == Shape::Rig || part.shape == Shape::Model) {
        auto kind = j.find("kind");
        const std::string k = kind != j.end() && kind->is_string() ? kind->get<std::string>() : "";
        // The three name lookups share one convention: a negative result means the name is
        // unknown. The number is only meaningful together with the shape, as each shape has its
        // own lookup.
        const int found = part.shape == Shape::Place ? PlaceKindNamed(k)
                          : part.shape == Shape::Rig ? RigKindNamed(k)
                                                     : ModelKindNamed(k);
        if (found < 0) {
            error = part.shape == Shape::Place ? "a place's \"kind\" must be town, beach or harbour"
                    : part.shape == Shape::Rig ? "a rig's \"kind\" must be one of " + RigKindNames()
                                               : "a model's \"kind\" must be one of " + ModelKindNames();
            return false;
        }
        part.kind = found;
    }
    // Translation times rotation: the part turns about its own origin and is then moved. With
    // offset (2, 0, 0) its origin lands on (2, 0, 0) whatever the rotation. The size is not in
    // this matrix.
    part.placed = glm::translate(glm::mat4(1.0f), part.offset);
    if (part.rotation != Vec3(0.0f)) part.placed = part.placed * glm::mat4_cast(math::Euler(part.rotation));
    return true;
}

}  // namespace

bool ParseLook(std::string_view text, std::vector<LookPart>& parts, std::string& error) {
    parts.clear();
    // The last argument turns exceptions off; bad text comes back as a discarded value instead.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "the look is not JSON";
        return false;
    }
    // A look of one part may be written without the list around it.
    if (j.is_object()) j = json::array({j});
    if (!j.is_array()) {
        error = "a look is a list of parts";
        return false;
    }
    for (const auto& p : j) {
        LookPart part;
        if (!readPart(p, part, error)) {
            // Drops the good parts read before the bad one, so a caller gets the whole look or
            // nothing.
            parts.clear();
            return false;
        }
        parts.push_back(part);
    }
    return true;
}

// The quick way for a text met before: the address is compared, not the characters. This holds
// only while no other text can come to lie at that address.
const std::vector<LookPart>& LookCache::Get(const GameObject& object) {
    const std::string& text = object.look;
    if (auto seen = byAddress_.find(&text); seen != byAddress_.end()) return *seen->second.parts;
    const std::vector<LookPart>& parts = parse(object);
    // The entry points at the list inside looks_, so that list must not move or be erased while
    // the entry is here.
    byAddress_.emplace(&text, Seen{object.look.shared(), &parts});
    return parts;
}

// Looks up by contents, so objects with equal texts at different addresses share one list.
const std::vector<LookPart>& LookCache::parse(const GameObject& object) {
    const std::string& text = object.look;
    auto it = looks_.find(text);
    if (it != looks_.end()) return it->second;
    std::vector<LookPart> parts;
    std::string error;
    // Goes on with no parts after an error, and the empty list is stored below; the same text is
    // then found there and not reported again.
    if (!ParseLook(text, parts, error)) log::Error("look of " + object.Path() + ": " + error + "; it is not drawn");
    // A place or a model stands for the many parts it is made of.
    std::vector<LookPart> expanded;
    // Only a lower guess, since a place or model can add many parts. A rig is kept as a single
    // part.
    expanded.reserve(parts.size());
    for (const LookPart& p : parts) {
        if (p.shape == Shape::Place)
            ExpandPlace(p, expanded);
        else if (p.shape == Shape::Model)
            ExpandModel(p, expanded);
        else
            expanded.push_back(p);
    }
    return looks_.emplace(text, std::move(expanded)).first->second;
}

}  // namespace engine::client
