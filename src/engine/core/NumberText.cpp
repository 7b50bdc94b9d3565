#include "engine/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

#ifdef __EMSCRIPTEN__
// The browser build's C++ library has no floating-point to_chars: the same
// text made with printf. The fewest significant digits that read back as V,
// written plain or in scientific form (to_chars's "1e+20"), whichever is
// shorter, plain on a tie; as to_chars does.
template <class T>
T ReadBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, nullptr);
    else return std::strtod(text, nullptr);
}

template <class T>
std::string Shortest(T v) {
    if (const char* s = SpecialText(static_cast<double>(v))) return s;
    char sci[48];
    int digits = 1;
    for (; digits <= 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
        if (ReadBack<T>(sci) == v) break;
    }
    // The digits and the exponent of the scientific form.
    std::string mantissa;
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    const int exponent = std::atoi(p + 1);
    std::string scientific = negative ? "-" : "";
    scientific += mantissa[0];
    if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
    char exp[8];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;
    // The plain form of the same digits.
    std::string plain = negative ? "-" : "";
    const int n = static_cast<int>(mantissa.size());
    if (exponent < 0) {
        plain += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    } else if (exponent + 1 >= n) {
        plain += mantissa + std::string(static_cast<size_t>(exponent + 1 - n), '0');
    } else {
        plain += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                 mantissa.substr(static_cast<size_t>(exponent + 1));
    }
    return plain.size() <= scientific.size() ? plain : scientific;
}

double RoundToSignificant(double v, int significant) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, v);
    return std::strtod(buf, nullptr);
}
#else
template <class T>
std::string Shortest(T v) {
    if (const char* s = SpecialText(static_cast<double>(v))) return s;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest round trip
    return std::string(buf, r.ptr);
}

double RoundToSignificant(double v, int significant) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    double rounded = v;
    std::from_chars(buf, r.ptr, rounded);
    return rounded;
}
#endif

}  // namespace

std::string NumberText(double v) { return Shortest(v); }

std::string NumberText(float v) { return Shortest(v); }

std::string NumberText(double v, int significant) {
    if (SpecialText(v)) return SpecialText(v);
    significant = std::clamp(significant, 1, 17);
    return Shortest(RoundToSignificant(v, significant));
}

}  // namespace engine
