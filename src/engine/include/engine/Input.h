#pragma once
// Input: the device keyboard, touches, the pointer, and the touch-controls
// kit's joystick axes and virtual keys.
//
// Input is sampled at the start of each frame: what the device (the window,
// a script, a test) reports between frames, or during one, is seen from the
// next frame on. A touch that begins is seen as Began in the first frame,
// then Stationary while it stays, Moved (with the movement since the
// previous frame) in a frame after it moved, and Ended or Canceled in the
// frame after it lifted; in the frame after that it is gone. Each report of
// a begin, a lift, or a run of moves takes one frame to show.
//
// Positions are in pixels with the origin at the bottom left of the screen.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

// clang-format off
enum class KeyCode : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// A key by its name: the key's own name ("h", "space", "left shift",
// "up") or its code name ("H", "Space", "LeftShift", "UpArrow"). None when
// no key has that name.
KeyCode KeyCodeFromName(std::string_view name);
// The key's own name ("h", "left shift").
std::string_view KeyName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = -1;
    TouchPhase phase = TouchPhase::Canceled;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};  // movement since the previous frame
    float deltaTime = 0.0f;    // unscaled seconds since the previous frame
    int tapCount = 0;
};

namespace Input {
// Keys of the device keyboard held in this frame; Down and Up are true in the
// frame a key was first seen held, or first seen released.
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
// By name, as KeyCodeFromName reads it; an unknown name gets an error line
// (once per name) and reads as not held.
bool GetKey(std::string_view name);
bool GetKeyDown(std::string_view name);
bool GetKeyUp(std::string_view name);

int touchCount();
// Touch I of this frame, in the order the fingers went down. An index out
// of range gets an error line and a blank touch (finger -1, Canceled).
Touch GetTouch(int index);
// The pointer: the position of the first touch while there is one, else
// the mouse (which is left where the last touch was), with z = 0.
Vec3 mousePosition();
}  // namespace Input

// What the device reports (keys, touches, the pointer, the kit's axes and
// keys) is handed in through engine/Platform.h.

// The touch-controls kit: an on-screen joystick with the axes "Horizontal"
// and "Vertical" (each −1..1) and virtual keys, sampled with the rest of the
// input at the start of each frame.
namespace TouchControls {
// The axis of this frame. The two joystick axes always exist; another axis
// exists once it has been set. An unknown axis gets an error line (once per
// name) and reads 0.
float GetAxis(std::string_view axis);
// Virtual keys: held in this frame; Down and Up as for the keyboard. A key
// that was never pressed reads as not held.
bool GetKey(std::string_view key);
bool GetKeyDown(std::string_view key);
bool GetKeyUp(std::string_view key);
}  // namespace TouchControls

// The kit's on-screen joystick and key buttons, on the object that shows
// them. A hidden joystick cannot be touched: while the loaded scenes hold a
// kit and none of them is shown (enabled on an active object), the axes read
// 0 and no virtual key is held. Scenes without a kit read the device as is.
class TouchControlsKit final : public Component {
    WF_COMPONENT(TouchControlsKit, Component)
public:
    // False when the loaded scenes hold kits and every one is hidden.
    static bool InputReachesKit();
};

}  // namespace engine
