/*
 * Sends a pointer to the widgets or to one of two game fingers, and keeps that choice from its
 * press to its release. fingerOf_ and fingerAt_ gain and lose a pointer together; keysHeld_ is
 * what both Key and KeyboardStick go by. The listener hears of a touch only after the device took
 * it.
 */
#include "InputRouter.h"

#include <utility>

#include "WidgetLayer.h"
#include "engine/Platform.h"

namespace engine::client {

InputRouter::InputRouter(WidgetLayer& widgets, Listener listener)
    : widgets_(widgets), listener_(std::move(listener)) {}

void InputRouter::PointerDown(int pointer, const Vec2& p) {
    if (widgets_.PointerDown(pointer, p)) return;
    if (fingerOf_.count(pointer)) return;
    int finger = -1;
    for (int f : {0, 1}) {
        bool used = false;
        for (const auto& [ptr, fg] : fingerOf_) used = used || fg == f;
        // The device is asked too, since a finger can be down there without a pointer of this map
        // holding it.
        if (!used && !InputDevice::FingerDown(f)) {
            finger = f;
            break;
        }
    }
    if (finger < 0) return;
    if (!InputDevice::TouchBegin(finger, p).empty()) return;
    fingerOf_[pointer] = finger;
    fingerAt_[pointer] = p;
    if (listener_.touch) listener_.touch(finger, "begin", p);
}

void InputRouter::PointerMove(int pointer, const Vec2& p) {
    if (widgets_.Owns(pointer)) {
        widgets_.PointerMove(pointer, p);
        return;
    }
    auto it = fingerOf_.find(pointer);
    // A move to the same place is dropped, so it is not reported twice.
    if (it == fingerOf_.end() || fingerAt_[pointer] == p) return;
    if (!InputDevice::TouchMove(it->second, p).empty()) return;
    fingerAt_[pointer] = p;
    if (listener_.touch) listener_.touch(it->second, "move", p);
}

void InputRouter::PointerUp(int pointer, const Vec2& p, bool cancelled) {
    if (widgets_.Owns(pointer)) {
        widgets_.PointerUp(pointer, p, cancelled);
        return;
    }
    auto it = fingerOf_.find(pointer);
    if (it == fingerOf_.end()) return;
    // Brings the finger to its last place before it ends; the map entry stays, so the iterator is
    // still good.
    PointerMove(pointer, p);
    const int finger = it->second;
    fingerOf_.erase(pointer);
    fingerAt_.erase(pointer);
    if (!InputDevice::TouchEnd(finger, cancelled).empty()) return;
    if (listener_.touch) listener_.touch(finger, cancelled ? "cancel" : "end", p);
}

void InputRouter::Key(World& world, KeyCode k, bool down) {
    if (k == KeyCode::None) return;
    bool& held = keysHeld_[k];
    // Swallows key repeats and a release without a press.
    if (held == down) return;
    held = down;
    if (listener_.key) listener_.key(k, down);
    InputDevice::SetKey(k, down);
    widgets_.Key(world, k, down);
}

void InputRouter::KeyboardStick() {
    if (widgets_.JoystickHeld()) {
        // Forgetting the keys' steering here keeps their release from zeroing the joystick's axes.
        keyboardSteering_ = false;
        return;
    }
    auto held = [&](KeyCode a, KeyCode b) { return keysHeld_[a] || keysHeld_[b]; };
    const float h = (held(KeyCode::D, KeyCode::RightArrow) ? 1.0f : 0.0f) -
                    (held(KeyCode::A, KeyCode::LeftArrow) ? 1.0f : 0.0f);
    const float v = (held(KeyCode::W, KeyCode::UpArrow) ? 1.0f : 0.0f) -
                    (held(KeyCode::S, KeyCode::DownArrow) ? 1.0f : 0.0f);
    const bool steering = h != 0 || v != 0;
    // The first turn after the keys are let go still passes, to set the axes to 0; later turns
    // leave them alone.
    if (!steering && !keyboardSteering_) return;
    keyboardSteering_ = steering;
    if (platform::ReportedAxis("Horizontal") == h && platform::ReportedAxis("Vertical") == v)
        return;
    TouchControls::SetAxis("Horizontal", h);
    TouchControls::SetAxis("Vertical", v);
    if (listener_.stick) listener_.stick(h, v);
}

void InputRouter::ReleaseAll(World& world) {
    widgets_.ReleaseAll();
    // A copy, because PointerUp erases from fingerAt_ during the loop.
    auto pointers = fingerAt_;
    for (const auto& [pointer, p] : pointers) PointerUp(pointer, p, true);
    auto keys = keysHeld_;
    for (const auto& [k, down] : keys)
        if (down) Key(world, k, false);
}

}  // namespace engine::client
