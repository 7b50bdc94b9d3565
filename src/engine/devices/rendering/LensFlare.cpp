// Lens flares.
#include "engine/Camera.h"

namespace engine {

WF_REFLECT(LensFlare) {
    WF_FIELDS(brightness, color, fadeSpeed);
    // The null setter makes this property read-only: it reports isShining().
    r.property<bool>("shining", [](const LensFlare& f) { return f.isShining(); }, nullptr);
}

}  // namespace engine
