// Lens flares.
#include "engine/Camera.h"

namespace engine {

// Exposes a flare's brightness, colour and fade speed to reflection, plus its shining state
// without a setter.
WF_REFLECT(LensFlare) {
    r.field("brightness", &LensFlare::brightness);
    r.field("color", &LensFlare::color);
    r.field("fadeSpeed", &LensFlare::fadeSpeed);
    r.property<bool>("shining", [](const LensFlare& f) { return f.isShining(); }, nullptr);
}

}  // namespace engine
