#pragma once
// The touch-controls kit's on-screen controls, as scene data: children of
// the kit's object, each with a RectTransform. Headless runs only carry them
// (scripts drive the kit with `stick` and `vkey`); the windowed client draws
// them and turns touches on them into the kit's axes and virtual keys.
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

// The joystick: a touch that goes down inside its rect holds the stick; the
// stick follows the finger within the rect's inner circle and gives the two
// axes (each -1..1, +1 right and up); lifting the finger centres it.
// Scene data: "horizontalAxis", "verticalAxis".
class TouchJoystick final : public Component {
    WF_COMPONENT(TouchJoystick, Component)
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
};

// A key of the kit: held while a finger rests on it. SHORTCUT, when set, is a
// key of the device keyboard that holds it too (the keyboard key itself is
// reported as well). Scene data: "key", "shortcut".
class TouchKey final : public Component {
    WF_COMPONENT(TouchKey, Component)
public:
    std::string key;
    std::string shortcut;
};

}  // namespace engine
