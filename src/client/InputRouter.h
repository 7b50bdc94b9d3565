#pragma once
// Pointers and keys of a platform (the desktop window, the browser page) to
// the game: a pointer goes to the widgets first, else it becomes one of the
// game's two touch fingers; keys are held and let go once each; WASD or the
// arrow keys steer as the joystick does while no finger holds it.
//
// What the game heard is told to the listener (the window records it as
// `wildfang run` lines), each at the moment it happens.
#include <functional>
#include <map>

#include "engine/Engine.h"

namespace engine::client {

class WidgetLayer;

class InputRouter {
public:
    struct Listener {
        // Finger 0 is `touch`, 1 is `touch2`; PHASE is "begin", "move", "end" or "cancel".
        std::function<void(int finger, const char* phase, const Vec2& p)> touch;
        // Before the key reaches the device and the widgets.
        std::function<void(KeyCode k, bool down)> key;
        // The keyboard's stick as set on the touch controls.
        std::function<void(float h, float v)> stick;
    };

    explicit InputRouter(WidgetLayer& widgets, Listener listener = {});

    void PointerDown(int pointer, const Vec2& p);
    void PointerMove(int pointer, const Vec2& p);
    void PointerUp(int pointer, const Vec2& p, bool cancelled);
    void Key(World& world, KeyCode k, bool down);
    // Once a turn, before the game frame.
    void KeyboardStick();
    // Lets go of every widget, finger and key (the focus went away).
    void ReleaseAll(World& world);

    // Whether the keyboard steers now (a game controller's stick waits for it).
    bool keyboardSteering() const { return keyboardSteering_; }

private:
    WidgetLayer& widgets_;
    Listener listener_;
    // Pointers that are the game's touches, by the engine's finger (a script
    // has no third finger, so neither has the platform).
    std::map<int, int> fingerOf_;
    std::map<int, Vec2> fingerAt_;
    std::map<KeyCode, bool> keysHeld_;
    bool keyboardSteering_ = false;
};

}  // namespace engine::client
