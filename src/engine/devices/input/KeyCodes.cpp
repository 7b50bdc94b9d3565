// Names of the keyboard's keys.
#include <array>

#include "engine/Input.h"

namespace engine {

namespace {

// Maps between KeyCode values and their spellings through one constant table, and also names touch
// phases. The table holds one row per code, at the index equal to the code's number, and a
// compile-time check keeps it so. That order lets KeyName index directly, while KeyCodeFromName
// scans the rows and accepts either spelling. The views point at string literals, so returned
// names stay valid for the whole run.
struct KeyNames {
    KeyCode key;
    std::string_view name;  // the key's own name
    std::string_view code;  // the code's name
};

// clang-format off
constexpr std::array<KeyNames, static_cast<std::size_t>(KeyCode::Count)> kKeys{{
    {KeyCode::None, "none", "None"},
    {KeyCode::A, "a", "A"}, {KeyCode::B, "b", "B"}, {KeyCode::C, "c", "C"}, {KeyCode::D, "d", "D"},
    {KeyCode::E, "e", "E"}, {KeyCode::F, "f", "F"}, {KeyCode::G, "g", "G"}, {KeyCode::H, "h", "H"},
    {KeyCode::I, "i", "I"}, {KeyCode::J, "j", "J"}, {KeyCode::K, "k", "K"}, {KeyCode::L, "l", "L"},
    {KeyCode::M, "m", "M"}, {KeyCode::N, "n", "N"}, {KeyCode::O, "o", "O"}, {KeyCode::P, "p", "P"},
    {KeyCode::Q, "q", "Q"}, {KeyCode::R, "r", "R"}, {KeyCode::S, "s", "S"}, {KeyCode::T, "t", "T"},
    {KeyCode::U, "u", "U"}, {KeyCode::V, "v", "V"}, {KeyCode::W, "w", "W"}, {KeyCode::X, "x", "X"},
    {KeyCode::Y, "y", "Y"}, {KeyCode::Z, "z", "Z"},
    {KeyCode::Alpha0, "0", "Alpha0"}, {KeyCode::Alpha1, "1", "Alpha1"}, {KeyCode::Alpha2, "2", "Alpha2"},
    {KeyCode::Alpha3, "3", "Alpha3"}, {KeyCode::Alpha4, "4", "Alpha4"}, {KeyCode::Alpha5, "5", "Alpha5"},
    {KeyCode::Alpha6, "6", "Alpha6"}, {KeyCode::Alpha7, "7", "Alpha7"}, {KeyCode::Alpha8, "8", "Alpha8"},
    {KeyCode::Alpha9, "9", "Alpha9"},
    {KeyCode::UpArrow, "up", "UpArrow"}, {KeyCode::DownArrow, "down", "DownArrow"},
    {KeyCode::LeftArrow, "left", "LeftArrow"}, {KeyCode::RightArrow, "right", "RightArrow"},
    {KeyCode::Space, "space", "Space"}, {KeyCode::Return, "return", "Return"},
    {KeyCode::Escape, "escape", "Escape"}, {KeyCode::Tab, "tab", "Tab"},
    {KeyCode::Backspace, "backspace", "Backspace"},
    {KeyCode::LeftShift, "left shift", "LeftShift"}, {KeyCode::RightShift, "right shift", "RightShift"},
    {KeyCode::LeftControl, "left ctrl", "LeftControl"}, {KeyCode::RightControl, "right ctrl", "RightControl"},
    {KeyCode::LeftAlt, "left alt", "LeftAlt"}, {KeyCode::RightAlt, "right alt", "RightAlt"},
    {KeyCode::F1, "f1", "F1"}, {KeyCode::F2, "f2", "F2"}, {KeyCode::F3, "f3", "F3"}, {KeyCode::F4, "f4", "F4"},
    {KeyCode::F5, "f5", "F5"}, {KeyCode::F6, "f6", "F6"}, {KeyCode::F7, "f7", "F7"}, {KeyCode::F8, "f8", "F8"},
    {KeyCode::F9, "f9", "F9"}, {KeyCode::F10, "f10", "F10"}, {KeyCode::F11, "f11", "F11"},
    {KeyCode::F12, "f12", "F12"},
}};
// clang-format on

constexpr bool inOrder() {
    // A row left out at the end is also caught: the array fills it with a zero key, which cannot
    // equal its index.
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (static_cast<std::size_t>(kKeys[i].key) != i) return false;
    return true;
}
static_assert(inOrder(), "kKeys must list every KeyCode in enum order");

}  // namespace

// Matching is exact and case-sensitive: "left shift" and "LeftShift" both give LeftShift, but
// "Left Shift" gives None. An unknown name and "none" give the same result, so a caller cannot
// tell them apart by it.
KeyCode KeyCodeFromName(std::string_view name) {
    for (const auto& k : kKeys) {
        if (k.key != KeyCode::None && (k.name == name || k.code == name)) return k.key;
    }
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    // The bound keeps KeyCode::Count and other out-of-range values off the table; a negative one
    // would become a huge index and also yield "none".
    return i < kKeys.size() ? kKeys[i].name : std::string_view("none");
}

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    // Reached only by a value outside the listed phases, such as one cast from an integer.
    return "?";
}

}  // namespace engine
