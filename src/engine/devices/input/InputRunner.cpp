// `wildfang run` commands of the input devices: `key`, `touch`, `touch2`,
// `stick` and `vkey`.
#include <cmath>
#include <cstdlib>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Runner.h"

namespace engine {

namespace {

using Args = std::vector<std::string>;

// Turns the words of a command into calls on InputDevice and TouchControls, which change only the
// device side of the input, so scripts see the effect once the next frame has begun. Each handler
// checks its words before it changes anything, and returns an empty string on success or else a
// usage or error text. Numbers must fill the whole word and be finite: "12" passes, "12px" and
// "nan" do not.
bool number(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

// "down" or "up" as held or not; false when it is neither.
bool heldWord(const std::string& s, bool& held) {
    if (s == "down" || s == "up") {
        held = s == "down";
        return true;
    }
    return false;
}

// Shared by `touch` and `touch2`, which differ only in finger id and in the name shown in the
// usage text. Errors such as moving a finger that is not down come from InputDevice and are passed
// on.
std::string touchCommand(const char* cmd, int finger, const Args& a) {
    const std::string usage = std::string("usage: ") + cmd + " begin X Y | " + cmd +
                              " move X Y | " + cmd + " end | " + cmd + " cancel";
    if (a.empty()) return usage;
    if (a[0] == "begin" || a[0] == "move") {
        Vec2 p;
        // The count is tested first, so a[1] and a[2] are read only when they exist.
        if (a.size() != 3 || !number(a[1], p.x) || !number(a[2], p.y)) return usage;
        return a[0] == "begin" ? InputDevice::TouchBegin(finger, p)
                               : InputDevice::TouchMove(finger, p);
    }
    if ((a[0] == "end" || a[0] == "cancel") && a.size() == 1)
        return InputDevice::TouchEnd(finger, a[0] == "cancel");
    return usage;
}

}  // namespace

WF_RUNNER_EXTENSION(registerInputCommands) {
    runner::RegisterCommand("key", [](runner::Context&, const Args& a) -> std::string {
        bool held = false;
        if (a.size() != 2 || !heldWord(a[1], held)) return "usage: key K down | key K up";
        KeyCode k = KeyCodeFromName(a[0]);
        if (k == KeyCode::None)
            return "there is no key named '" + a[0] +
                   "' (keys are named as h, space, left shift, or H, Space, LeftShift)";
        InputDevice::SetKey(k, held);
        return {};
    });
    // Finger 0 here and finger 1 for `touch2`, so a script can hold two touches at once.
    runner::RegisterCommand(
        "touch", [](runner::Context&, const Args& a) { return touchCommand("touch", 0, a); });
    runner::RegisterCommand(
        "touch2", [](runner::Context&, const Args& a) { return touchCommand("touch2", 1, a); });
    runner::RegisterCommand("stick", [](runner::Context&, const Args& a) -> std::string {
        float h = 0, v = 0;
        if (a.size() != 2 || !number(a[0], h) || !number(a[1], v))
            return "usage: stick H V (each from -1 to 1)";
        // SetAxis clamps, so `stick 2 0` is accepted and gives 1 and 0.
        TouchControls::SetAxis("Horizontal", h);
        TouchControls::SetAxis("Vertical", v);
        return {};
    });
    runner::RegisterCommand("vkey", [](runner::Context&, const Args& a) -> std::string {
        bool held = false;
        if (a.size() != 2 || !heldWord(a[1], held)) return "usage: vkey K down | vkey K up";
        // Any name is taken as it is, whereas `key` refuses names that KeyCodeFromName does not
        // know.
        TouchControls::SetKey(a[0], held);
        return {};
    });
}

}  // namespace engine
