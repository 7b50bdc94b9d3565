/*
 * Registers both controls' string fields with reflection under the names scene data uses for them.
 */
#include "TouchKitControls.h"

namespace engine {

WF_REFLECT(TouchJoystick) {
    r.field("horizontalAxis", &TouchJoystick::horizontalAxis);
    r.field("verticalAxis", &TouchJoystick::verticalAxis);
}

WF_REFLECT(TouchKey) {
    r.field("key", &TouchKey::key);
    r.field("shortcut", &TouchKey::shortcut);
}

}  // namespace engine
