#pragma once
// Numbers as text: one rule for what the player reads, the log lines and the
// runner's output.
//
// An integer is written in decimal. A floating-point number is written as the
// shortest text that reads back as the same value of its own type, in plain
// decimal where that is no longer than the exponent form: 100 is "100", 2.5
// is "2.5", 1000 is "1000", 0.1f is "0.1" (not the digits of the double it
// widens to), 1e-7 is "1e-07". Zero is "0" whatever its sign; NaN is "nan",
// the infinities "inf" and "-inf" (each reads back as what it names).

#include <charconv>
#include <concepts>
#include <string>

namespace engine {

std::string NumberText(double v);
std::string NumberText(float v);

// The same rule for V rounded to SIGNIFICANT digits (1 to 17) first: the
// runner prints numbers to 7 digits, so that a float's 0.30000001 is "0.3".
std::string NumberText(double v, int significant);

template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string NumberText(T v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace engine
