#pragma once
// Dates of the daily reward: the round-trip ("O") form they are stored in,
// the world-clock service's "yyyy-MM-dd'T'HH:mmzzz" form, and the form of
// the log line. Read and written with Howard Hinnant's date library.
#include <string>
#include <string_view>

#include "engine/Clock.h"

namespace rewarddates {

using engine::DateTime;

// 0001-01-01T00:00:00, the earliest date a DateTime holds.
DateTime MinValue();

// "2024-03-01T09:30:00.0000000+01:00": the wall clock with seven
// fractional digits of the second, and the offset.
std::string FormatRoundTrip(const DateTime& t);
// The round-trip form; also with fewer fractional digits, a "Z" for UTC,
// or no offset (read as UTC). False on anything else.
bool ParseRoundTrip(std::string_view text, DateTime& out);

// "2019-07-22T03:33-04:00", exactly.
bool ParseWorldClock(std::string_view text, DateTime& out);

// "2024/03/01 09:30:05": the wall clock, to the second.
std::string FormatLogTime(const DateTime& t);

// The wall clock's seconds (0..59).
int Second(const DateTime& t);
// T with the wall clock's seconds and their fraction set to 0.
DateTime WithoutSeconds(const DateTime& t);

}  // namespace rewarddates
