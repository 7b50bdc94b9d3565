/*
 * Turns the JSON text of a look into a list of parts and remembers the result under that exact
 * text. LookCache::Get calls ParseLook the first time it meets a text, and ParseLook hands each
 * element to readPart, which checks its fields with the two small helpers. One bad part rejects
 * the whole look. The rejected look is stored as an empty list, so it is not parsed or logged
 * again.
 */
#include "Looks.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine::client {

namespace {

using json = nlohmann::json;

// Numbers a float holds: one beyond its range would turn into an infinity
// (and the part's matrices into NaN).
bool numbers(const json& j, int minCount, int maxCount, float* out) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) return false;
    // Values are written as they are checked, so a failure can leave OUT partly filled; that does
    // no harm because the caller then drops the whole part.
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        const double d = j[i].get<double>();
        // The test is negated so that NaN, which fails every comparison, is refused too. A value
        // such as 1e39 fits a double but not a float and is refused here.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Names match exactly, case included, and SHAPE is left alone when none does. "cube" and "quad"
// are second names for box and plane.
bool shapeNamed(const std::string& name, Shape& shape) {
    static const std::pair<const char*, Shape> kShapes[] = {{"box", Shape::Box},
                                                           {"cube", Shape::Box},
                                                           {"sphere", Shape::Sphere},
                                                           {"capsule", Shape::Capsule},
                                                           {"cylinder", Shape::Cylinder},
                                                           {"plane", Shape::Plane},
                                                           {"quad", Shape::Plane}};
    for (const auto& [n, s] : kShapes) {
        if (name == n) {
            shape = s;
            return true;
        }
    }
    return false;
}

// Only the shape is required. Absent fields keep the defaults of LookPart, keys not looked up here
// are ignored, and the first problem found sets ERROR.
bool readPart(const json& j, LookPart& part, std::string& error) {
    if (!j.is_object()) {
        error = "a part must be an object with a shape";
        return false;
    }
    auto shape = j.find("shape");
    if (shape == j.end() || !shape->is_string() || !shapeNamed(shape->get<std::string>(), part.shape)) {
        error = "a part's \"shape\" must be box, sphere, capsule, cylinder or plane";
        return false;
    }
    if (auto it = j.find("size"); it != j.end() && !numbers(*it, 3, 3, &part.size.x)) {
        error = "\"size\" takes three finite numbers";
        return false;
    }
    if (auto it = j.find("color"); it != j.end()) {
        // Three numbers fill only x, y and z, so w must hold 1 beforehand: [0.8, 0.1, 0.1] ends as
        // (0.8, 0.1, 0.1, 1).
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
    if (auto it = j.find("material"); it != j.end()) {
        const std::string m = it->is_string() ? it->get<std::string>() : "";
        if (m == "lit") {
            part.material = Material::Lit;
        } else if (m == "water") {
            part.material = Material::Water;
        } else if (m == "effect") {
            part.material = Material::Effect;
        } else {
            error = "\"material\" must be lit, water or effect";
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParseLook(std::string_view text, std::vector<LookPart>& parts, std::string& error) {
    parts.clear();
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "the look is not JSON";
        return false;
    }
    // A lone part may be written without the list around it.
    if (j.is_object()) j = json::array({j});
    if (!j.is_array()) {
        error = "a look is a list of parts";
        return false;
    }
    for (const auto& p : j) {
        LookPart part;
        if (!readPart(p, part, error)) {
            // Parts read before the bad one go too, so the caller does not get half a look.
            parts.clear();
            return false;
        }
        parts.push_back(part);
    }
    return true;
}

// The reference stays good while the cache lives: entries are not erased, and an unordered_map
// does not move its elements when it grows. A changed look is a new text and gets an entry of its
// own.
const std::vector<LookPart>& LookCache::Get(const GameObject& object) {
    const std::string& text = object.look;
    auto it = looks_.find(text);
    if (it != looks_.end()) return it->second;
    std::vector<LookPart> parts;
    std::string error;
    if (!ParseLook(text, parts, error)) log::Error("look of " + object.Path() + ": " + error + "; it is not drawn");
    return looks_.emplace(text, std::move(parts)).first->second;
}

}  // namespace engine::client
