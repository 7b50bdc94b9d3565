#pragma once
// The device clock: the date and time the device shows.
//
// It is the system clock in the local time zone, until it is set (the
// runner's `clock set ISO8601`); from then on it runs on from the time it
// was set with the unscaled frame time, so a scripted run sees the same
// dates every time.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A moment as a wall clock shows it: the instant, and the offset from UTC
// of the clock that shows it. Two moments compare and subtract by instant.
struct DateTime {
    // 100-nanosecond ticks, the resolution of stored dates.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    std::chrono::sys_time<Ticks> utc{};
    std::chrono::minutes offset{0};

    // The wall-clock reading (the instant moved by the offset).
    std::chrono::sys_time<Ticks> Local() const { return utc + offset; }

    friend DateTime operator+(DateTime d, Ticks t) {
        d.utc += t;
        return d;
    }
    friend DateTime operator-(DateTime d, Ticks t) {
        d.utc -= t;
        return d;
    }
    friend Ticks operator-(const DateTime& a, const DateTime& b) { return a.utc - b.utc; }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.utc == b.utc; }
    // By the tick count: not every C++ library has <=> on time points yet.
    friend auto operator<=>(const DateTime& a, const DateTime& b) {
        return a.utc.time_since_epoch().count() <=> b.utc.time_since_epoch().count();
    }
};

namespace DeviceClock {
DateTime Now();
// Sets the clock; it runs on from there with the unscaled frame time.
void Set(const DateTime& time);
bool isSet();
// How far every setting so far has moved the clock from what it showed
// just before (the clock running on is no move).
DateTime::Ticks Moved();

// Reads "YYYY-MM-DDTHH:MM[:SS[.fffffff]]" with an optional offset ("Z",
// "+hh:mm", "+hhmm" or "+hh", at most 14:00 either way); no offset reads as
// UTC. Returns false on anything else.
bool ParseIso8601(std::string_view text, DateTime& out);
}  // namespace DeviceClock

}  // namespace engine
