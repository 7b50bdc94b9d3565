// The touch kit's on-screen controls (declared with the platform's view of
// the engine: only a platform draws them).
#include "engine/Platform.h"

namespace engine {

WF_REFLECT(TouchJoystick) {
    WF_FIELDS(horizontalAxis, verticalAxis);
}

WF_REFLECT(TouchKey) {
    WF_FIELDS(key, shortcut);
}

}  // namespace engine
