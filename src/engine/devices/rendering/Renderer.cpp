// Renderers and materials.
#include "engine/Camera.h"

namespace engine {

WF_REFLECT(Renderer) {
    r.property<std::string>(
        "material", [](const Renderer& x) { return x.material.name; },
        [](Renderer& x, const std::string& n) { x.material.name = n; });
    r.property<std::string>(
        "mainTexture", [](const Renderer& x) { return x.material.mainTexture; },
        [](Renderer& x, const std::string& t) { x.material.mainTexture = t; });
    r.property<std::vector<std::string>>(
        "textureProperties", [](const Renderer& x) { return x.material.textureProperties; },
        [](Renderer& x, const std::vector<std::string>& p) { x.material.textureProperties = p; });
    WF_FIELDS(onScreen);
    // Reading goes through isVisible(), while writing sets the raw onScreen field that is also
    // registered above under its own name.
    r.property<bool>(
        "visible", [](const Renderer& x) { return x.isVisible(); },
        [](Renderer& x, const bool& v) { x.onScreen = v; });
}

bool Material::HasTexture(std::string_view property) const {
    for (const auto& p : textureProperties)
        if (p == property) return true;
    return false;
}

// An offset for a property that textureProperties does not list is dropped silently, so callers
// that must report this check HasTexture() first.
void Material::SetTextureOffset(std::string_view property, const Vec2& offset) {
    if (!HasTexture(property)) return;
    auto it = offsets_.find(property);
    if (it == offsets_.end()) {
        // The key string is built only here, on the first offset for a property; later calls
        // overwrite the stored one.
        offsets_.emplace(std::string(property), offset);
    } else {
        it->second = offset;
    }
}

// A property with no stored offset reads as zero, so this lookup adds no entry.
Vec2 Material::GetTextureOffset(std::string_view property) const {
    auto it = offsets_.find(property);
    return it == offsets_.end() ? Vec2(0.0f) : it->second;
}

}  // namespace engine
