#include "engine/NumberText.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Zero, NaN and the infinities, which to_chars would write with a sign or in
// a form that depends on the library; nullptr for every other number.
const char* SpecialText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    if (v == 0) return "0";
    return nullptr;
}

template <class T>
std::string Shortest(T v) {
    if (const char* s = SpecialText(static_cast<double>(v))) return s;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest round trip
    return std::string(buf, r.ptr);
}

}  // namespace

std::string NumberText(double v) { return Shortest(v); }

std::string NumberText(float v) { return Shortest(v); }

std::string NumberText(double v, int significant) {
    if (SpecialText(v)) return SpecialText(v);
    significant = std::clamp(significant, 1, 17);
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    double rounded = v;
    std::from_chars(buf, r.ptr, rounded);
    return Shortest(rounded);
}

}  // namespace engine
