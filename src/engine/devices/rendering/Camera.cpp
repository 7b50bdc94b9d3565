// Cameras and their image effects.
#include "engine/Camera.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

// Maps the inspector fields to reflected properties, with "fov" as a second name for fieldOfView.
WF_REFLECT(Camera) {
    WF_FIELDS(fieldOfView, nearClipPlane, farClipPlane);
    r.property<float>(
        "fov", [](const Camera& c) { return c.fieldOfView; },
        [](Camera& c, const float& f) { c.fieldOfView = f; });
    auto getCull = [](const Camera& c) {
        return std::vector<float>(c.layerCullDistances().begin(), c.layerCullDistances().end());
    };
    auto setCull = [](Camera& c, const std::vector<float>& d) { c.SetLayerCullDistances(d); };
    r.property<std::vector<float>>("layerCullDistances", getCull, setCull);
    // Shares the accessors of "layerCullDistances", so both names read and write the same array.
    r.property<std::vector<float>>("cullDistances", getCull, setCull);
}

WF_REFLECT(MotionBlur) {
    WF_FIELDS(blurAmount);
}

// Replaces the whole set rather than merging into it. The array is zeroed first, so a shorter list
// leaves no old distances behind: three values fill layers 0 to 2, and layers 3 to 31 go back to
// 0.
void Camera::SetLayerCullDistances(const std::vector<float>& distances) {
    if (distances.size() > cull_.size())
        log::Error("Camera " + gameObject().Path() + ": " + std::to_string(distances.size()) +
                   " cull distances given for 32 layers; the first 32 are used");
    cull_.fill(0.0f);
    std::copy_n(distances.begin(), std::min(distances.size(), cull_.size()), cull_.begin());
}

// Searches again on every call and returns the first enabled camera tagged MainCamera, or null
// when there is none.
Camera* Camera::main() {
    for (Component* c : World::Current().FindComponents(StaticClass())) {
        if (c->enabled() && c->gameObject().CompareTag("MainCamera"))
            return static_cast<Camera*>(c);
    }
    return nullptr;
}

}  // namespace engine
