#include "TouchKitControls.h"

namespace engine {

WF_REFLECT(TouchJoystick) {
    WF_FIELDS(horizontalAxis, verticalAxis);
}

WF_REFLECT(TouchKey) {
    WF_FIELDS(key, shortcut);
}

}  // namespace engine
