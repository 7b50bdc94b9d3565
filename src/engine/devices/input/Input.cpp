// Input: the keyboard, touches, the pointer, and the touch-controls kit.
// Sections: the module; Input; InputDevice; TouchControls.
#include <algorithm>
#include <cmath>

#include "InputModule.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace engine {

namespace {
// Keeps two copies of the input state in the world's InputModule. InputDevice and the setters of
// TouchControls write the device side at any moment; BeginFrame samples it once per frame, and the
// Input queries and TouchControls getters read only that sample. A report made during a frame is
// therefore seen from the next BeginFrame on, and the answers stay the same within a frame. Down
// and up queries compare the sample with the previous one. FingerDown and ReportedAxis are the
// exceptions that read the device side directly.
const char* const kHorizontal = "Horizontal";
const char* const kVertical = "Vertical";
}  // namespace

// ------------------------------------------------------------ the module

InputModule::InputModule(World&) {
    // Both axes exist from the start, so GetAxis finds them before anything has moved the stick.
    deviceAxes[kHorizontal] = 0.0f;
    deviceAxes[kVertical] = 0.0f;
    axes = deviceAxes;
}

bool InputModule::reportOnce(std::string_view name) {
    // emplace tells whether the name was new, so only the first call for a name returns true.
    // Callers prefix "key:" or "axis:" to keep the two kinds of name apart.
    return reported.emplace(name).second;
}

// Takes one report per frame, apart from merged moves. Touches are queued where keys are sampled
// as a level, so a tap that begins and ends between two frames still shows as Began in one frame
// and Ended in the next.
void InputModule::sampleFinger(Finger& f) {
    // Cleared before the queue is looked at, so a Begin already waiting can start a new touch in
    // this same frame.
    if (f.lifted) {  // seen as ended in the previous frame: now gone
        f.present = false;
        f.lifted = false;
    }
    if (f.reports.empty()) {
        if (f.present) {
            f.phase = TouchPhase::Stationary;
            f.delta = Vec2(0.0f);
        }
        return;
    }
    Report r = f.reports.front();
    f.reports.pop_front();
    switch (r.event) {
        case TouchEvent::Begin:
            f.present = true;
            f.position = r.position;
            f.delta = Vec2(0.0f);
            f.phase = TouchPhase::Began;
            // Numbers touches in the order they began, whatever their finger id; BeginFrame sorts
            // by it.
            f.order = ++touchOrder_;
            break;
        case TouchEvent::Move: {
            // Every move reported since the previous frame shows as one.
            Vec2 to = r.position;
            // Stops at the first report that is not a Move, leaving it for the next frame. With
            // the finger at x = 8 and Move 10, Move 14, End queued, this frame shows a delta of 6
            // and the next one shows Ended.
            while (!f.reports.empty() && f.reports.front().event == TouchEvent::Move) {
                to = f.reports.front().position;
                f.reports.pop_front();
            }
            f.delta = to - f.position;
            f.position = to;
            f.phase = f.delta == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
            break;
        }
        case TouchEvent::End:
        case TouchEvent::Cancel:
            // End and Cancel carry no position, so the finger keeps its last one. It stays present
            // for this frame, letting scripts see the final phase, and lifted removes it at the
            // next sample.
            f.delta = Vec2(0.0f);
            f.phase = r.event == TouchEvent::End ? TouchPhase::Ended : TouchPhase::Canceled;
            f.lifted = true;
            break;
    }
}

void InputModule::BeginFrame(float unscaledDt) {
    dt_ = unscaledDt;
    // The old sample must be saved before it is overwritten, or GetKeyDown and GetKeyUp would find
    // no difference. The virtual keys below need the same order.
    previousKeys = keys;
    keys = deviceKeys;
    axes = deviceAxes;
    previousVirtualKeys = virtualKeys;
    virtualKeys = deviceVirtualKeys;

    std::vector<std::pair<std::uint64_t, Touch>> present;
    for (int id = 0; id < kFingers; ++id) {
        Finger& f = fingers[static_cast<std::size_t>(id)];
        sampleFinger(f);
        if (f.present)
            present.emplace_back(f.order, Touch{id, f.phase, f.position, f.delta, dt_, 1});
    }
    // Oldest touch first, so index 0 stays with the same finger until it is gone, even when a
    // finger with a lower id comes down later.
    std::sort(present.begin(), present.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    touches.clear();
    for (auto& [order, t] : present) touches.push_back(t);
    // The pointer follows the first touch, and stays where it lifted.
    if (!touches.empty()) deviceMouse = touches.front().position;
    // The touch position was written into deviceMouse and not just mouse, which is why it outlasts
    // the touch. It also overrides SetMousePosition for as long as a touch is present.
    mouse = deviceMouse;
}

// ------------------------------------------------------------ Input

namespace Input {

namespace {
// An unknown name gives KeyCode::None, which valid() refuses, so the query answers false after one
// error line per name and world.
KeyCode named(std::string_view name) {
    KeyCode k = KeyCodeFromName(name);
    if (k == KeyCode::None && InputModule::Get().reportOnce("key:" + std::string(name)))
        log::Error("Input: there is no key named '" + std::string(name) + "'");
    return k;
}
std::size_t bit(KeyCode key) {
    return static_cast<std::size_t>(key);
}
// Guards the bitset index: None and values from kKeys up never reach the arrays.
bool valid(KeyCode key) {
    return key != KeyCode::None && bit(key) < InputModule::kKeys;
}
}  // namespace

bool GetKey(KeyCode key) {
    return valid(key) && InputModule::Get().keys[bit(key)];
}

bool GetKeyDown(KeyCode key) {
    auto& m = InputModule::Get();
    return valid(key) && m.keys[bit(key)] && !m.previousKeys[bit(key)];
}

bool GetKeyUp(KeyCode key) {
    auto& m = InputModule::Get();
    return valid(key) && !m.keys[bit(key)] && m.previousKeys[bit(key)];
}

bool GetKey(std::string_view name) {
    return GetKey(named(name));
}
bool GetKeyDown(std::string_view name) {
    return GetKeyDown(named(name));
}
bool GetKeyUp(std::string_view name) {
    return GetKeyUp(named(name));
}

int touchCount() {
    return static_cast<int>(InputModule::Get().touches.size());
}

// INDEX is a place in this frame's list, from 0 to touchCount() - 1, and not a finger id. A bad
// index logs an error on each call and gives a default Touch.
Touch GetTouch(int index) {
    auto& touches = InputModule::Get().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        log::Error("Input.GetTouch(" + std::to_string(index) + "): there are " +
                   std::to_string(touches.size()) + " touches this frame");
        return Touch{};
    }
    return touches[static_cast<std::size_t>(index)];
}

Vec3 mousePosition() {
    Vec2 p = InputModule::Get().mouse;
    return Vec3(p.x, p.y, 0.0f);
}

}  // namespace Input

// ------------------------------------------------------------ InputDevice

namespace InputDevice {

namespace {
// Returns null and fills ERROR for an id out of range; callers pass that text on as their own
// result.
InputModule::Finger* finger(int id, std::string& error) {
    if (id < 0 || id >= InputModule::kFingers) {
        error = "finger " + std::to_string(id) + " is not one of 0.." +
                std::to_string(InputModule::kFingers - 1);
        return nullptr;
    }
    return &InputModule::Get().fingers[static_cast<std::size_t>(id)];
}
bool finite(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
}  // namespace

void SetKey(KeyCode key, bool down) {
    auto i = static_cast<std::size_t>(key);
    if (key == KeyCode::None || i >= InputModule::kKeys) return;
    InputModule::Get().deviceKeys[i] = down;
}

std::string TouchBegin(int id, const Vec2& position) {
    std::string error;
    InputModule::Finger* f = finger(id, error);
    if (!f) return error;
    // down follows the reports and not the frame, so a finger lifted a moment ago may begin again
    // before the next frame samples either event.
    if (f->down) return "finger " + std::to_string(id) + " is already down; lift it first";
    // A NaN or infinite position would carry into the deltas and the pointer.
    if (!finite(position)) return "a touch position must be two numbers";
    f->down = true;
    f->reports.push_back({InputModule::TouchEvent::Begin, position});
    return {};
}

std::string TouchMove(int id, const Vec2& position) {
    std::string error;
    InputModule::Finger* f = finger(id, error);
    if (!f) return error;
    if (!f->down) return "finger " + std::to_string(id) + " is not down; begin a touch first";
    if (!finite(position)) return "a touch position must be two numbers";
    f->reports.push_back({InputModule::TouchEvent::Move, position});
    return {};
}

std::string TouchEnd(int id, bool cancelled) {
    std::string error;
    InputModule::Finger* f = finger(id, error);
    if (!f) return error;
    if (!f->down) return "finger " + std::to_string(id) + " is not down; begin a touch first";
    // Cleared at once, while present holds until the queued reports have been sampled.
    f->down = false;
    f->reports.push_back(
        {cancelled ? InputModule::TouchEvent::Cancel : InputModule::TouchEvent::End, {}});
    return {};
}

bool FingerDown(int id) {
    std::string error;
    InputModule::Finger* f = finger(id, error);
    return f && f->down;
}

void SetMousePosition(const Vec2& position) {
    if (finite(position)) InputModule::Get().deviceMouse = position;
}

}  // namespace InputDevice

// ------------------------------------------------------------ TouchControls

WF_REFLECT(TouchControlsKit) {}

// False only when the world has kits and none is active and enabled. A world without a kit lets
// input through.
bool TouchControlsKit::InputReachesKit() {
    bool anyKit = false;
    for (Component* c : World::Current().ComponentsOfClass(StaticClass())) {
        if (!c) continue;
        if (c->isActiveAndEnabled()) return true;
        anyKit = true;
    }
    return !anyKit;
}

namespace TouchControls {

float GetAxis(std::string_view axis) {
    auto& m = InputModule::Get();
    // The name is looked up before the kit is asked, so an inactive kit gives 0 for a known axis
    // while an unknown one is still reported.
    if (auto it = m.axes.find(axis); it != m.axes.end()) return TouchControlsKit::InputReachesKit() ? it->second : 0.0f;
    if (m.reportOnce("axis:" + std::string(axis)))
        log::Error("TouchControls: there is no axis named '" + std::string(axis) + "'");
    return 0.0f;
}

bool GetKey(std::string_view key) {
    return TouchControlsKit::InputReachesKit() && InputModule::Get().virtualKeys.contains(key);
}

bool GetKeyDown(std::string_view key) {
    auto& m = InputModule::Get();
    return TouchControlsKit::InputReachesKit() && m.virtualKeys.contains(key) && !m.previousVirtualKeys.contains(key);
}

// The kit is asked at the time of the call, so a key let go while all kits are inactive gives no
// key-up here.
bool GetKeyUp(std::string_view key) {
    auto& m = InputModule::Get();
    return TouchControlsKit::InputReachesKit() && !m.virtualKeys.contains(key) && m.previousVirtualKeys.contains(key);
}

void SetAxis(std::string_view axis, float value) {
    // NaN is caught first because std::clamp would hand it back unchanged.
    float v = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    auto& axes = InputModule::Get().deviceAxes;
    if (auto it = axes.find(axis); it != axes.end()) {
        it->second = v;
    } else {
        // Setting an unknown axis creates it, and GetAxis knows it from the next frame.
        axes.emplace(std::string(axis), v);
    }
}

void SetKey(std::string_view key, bool down) {
    auto& keys = InputModule::Get().deviceVirtualKeys;
    if (down) {
        keys.emplace(key);
    } else if (auto it = keys.find(key); it != keys.end()) {
        keys.erase(it);
    }
}

}  // namespace TouchControls

namespace platform {

// Skips both the frame's sample and the kit check; an unknown axis gives 0 without an error line.
float ReportedAxis(std::string_view axis) {
    const auto& axes = InputModule::Get().deviceAxes;
    const auto it = axes.find(axis);
    return it != axes.end() ? it->second : 0.0f;
}

}  // namespace platform

}  // namespace engine
