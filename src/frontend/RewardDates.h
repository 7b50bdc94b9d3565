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

// The dates the daily reward keeps: wall-clock years 2000 to 9999, offsets
// from UTC of at most 14 hours either way (the widest a time zone has). Any
// such date writes as round-trip text that reads back as the same moment;
// a claim is made and a stored or fetched date is used only within them.
inline constexpr int kFirstYear = 2000;
inline constexpr int kLastYear = 9999;
inline constexpr int kMaxOffsetMinutes = 14 * 60;
bool InRange(const DateTime& t);
// What InRange refuses in T ("the year 10000 is outside 2000 to 9999"), or "".
std::string OutOfRange(const DateTime& t);

// "2024-03-01T09:30:00.0000000+01:00": the wall clock with seven
// fractional digits of the second, and the offset.
std::string FormatRoundTrip(const DateTime& t);
// The round-trip form; also with fewer fractional digits, a "Z" for UTC,
// or no offset (read as UTC). An offset is "+hh:mm" with minutes under 60,
// at most 14:00. False on anything else. The year is not checked.
bool ParseRoundTrip(std::string_view text, DateTime& out);

// Whether TEXT has the round-trip form's shape, read loosely: a year of four
// digits or more, "-MM-DDThh:mm", then maybe ":ss", a fraction, and "Z" or an
// offset of two digits or more for the hours ("10000-01-01T00:01:00.0000000+00:00",
// "2024-05-10T10:00:00.0000000+100:39"). What a writer of such dates made,
// whether or not it reads.
bool LooksLikeRoundTrip(std::string_view text);

// "2019-07-22T03:33-04:00", exactly, with the offset as above. The year is
// not checked.
bool ParseWorldClock(std::string_view text, DateTime& out);

// "2024/03/01 09:30:05": the wall clock, to the second.
std::string FormatLogTime(const DateTime& t);

// The wall clock's seconds (0..59).
int Second(const DateTime& t);
// T with the wall clock's seconds and their fraction set to 0.
DateTime WithoutSeconds(const DateTime& t);

}  // namespace rewarddates
