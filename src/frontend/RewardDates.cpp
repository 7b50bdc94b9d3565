#include "frontend/RewardDates.h"

#include <date/date.h>

#include <cstdio>
#include <sstream>

namespace rewarddates {

namespace {

using Ticks = DateTime::Ticks;

// Whether TEXT starts with SHAPE, where 'D' stands for a digit and every
// other character for itself.
bool startsWithShape(std::string_view text, std::string_view shape) {
    if (text.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'D' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

int twoDigits(std::string_view t, std::size_t at) {
    return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

// "+hh:mm": minutes under 60, at most 14 hours (the date library reads any
// two digits each, and "+99:99" would write back as "+100:39").
bool offsetShape(std::string_view t) {
    if (t.size() != 6 || (t[0] != '+' && t[0] != '-') || !startsWithShape(t.substr(1), "DD:DD"))
        return false;
    const int hours = twoDigits(t, 1), minutes = twoDigits(t, 4);
    return minutes < 60 && hours * 60 + minutes <= kMaxOffsetMinutes;
}

// The date library is handed only text of the forms it is asked to read:
// it misreads some others (a time without its seconds gives a NaN second,
// undefined behaviour), and it reads years of five digits or more that
// overflow the ticks.
bool roundTripShape(std::string_view t) {
    if (!startsWithShape(t, "DDDD-DD-DDTDD:DD:DD")) return false;
    t.remove_prefix(19);
    if (!t.empty() && t[0] == '.') {
        std::size_t n = 1;
        while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
        if (n == 1 || n > 8) return false;  // one to seven digits of the second
        t.remove_prefix(n);
    }
    return t.empty() || t == "Z" || offsetShape(t);
}

bool worldClockShape(std::string_view t) {
    return t.size() == 22 && startsWithShape(t, "DDDD-DD-DDTDD:DD") && offsetShape(t.substr(16));
}

bool parseWith(std::string_view text, const char* fmt, bool withOffset, DateTime& out) {
    std::istringstream in{std::string(text)};
    date::sys_time<Ticks> tp;
    std::chrono::minutes offset{0};
    if (withOffset) {
        in >> date::parse(fmt, tp, offset);
    } else {
        in >> date::parse(fmt, tp);
    }
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
    out.utc = tp;  // the parse has taken the offset off
    out.offset = offset;
    return true;
}

std::string offsetText(std::chrono::minutes offset) {
    long m = offset.count();
    char sign = m < 0 ? '-' : '+';
    if (m < 0) m = -m;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, m / 60, m % 60);
    return buf;
}

}  // namespace

std::string OutOfRange(const DateTime& t) {
    const long offset = t.offset.count();
    if (offset < -kMaxOffsetMinutes || offset > kMaxOffsetMinutes)
        return "its offset from UTC is " + offsetText(t.offset) + ", beyond 14 hours";
    const int year = static_cast<int>(
        date::year_month_day(std::chrono::floor<date::days>(t.Local())).year());
    if (year < kFirstYear || year > kLastYear)
        return "its year " + std::to_string(year) + " is outside " + std::to_string(kFirstYear) +
               " to " + std::to_string(kLastYear);
    return {};
}

bool InRange(const DateTime& t) {
    return OutOfRange(t).empty();
}

DateTime MinValue() {
    DateTime d;
    d.utc = date::sys_days(date::year(1) / 1 / 1);
    return d;
}

std::string FormatRoundTrip(const DateTime& t) {
    return date::format("%FT%T", t.Local()) + offsetText(t.offset);
}

bool ParseRoundTrip(std::string_view text, DateTime& out) {
    if (!roundTripShape(text)) return false;
    return parseWith(text, "%FT%T%Ez", true, out) || parseWith(text, "%FT%TZ", false, out) ||
           parseWith(text, "%FT%T", false, out);
}

bool LooksLikeRoundTrip(std::string_view t) {
    auto digits = [&t](std::size_t least) {
        std::size_t n = 0;
        while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
        t.remove_prefix(n);
        return n >= least;
    };
    auto take = [&t](char c) {
        if (t.empty() || t[0] != c) return false;
        t.remove_prefix(1);
        return true;
    };
    if (!digits(4) || !take('-') || !startsWithShape(t, "DD-DDTDD:DD")) return false;
    t.remove_prefix(11);
    if (take(':')) {
        if (!digits(2)) return false;
        if (take('.') && !digits(1)) return false;
    }
    if (t.empty() || t == "Z") return true;
    if (!take('+') && !take('-')) return false;
    return digits(2) && take(':') && startsWithShape(t, "DD") && t.size() == 2;
}

bool ParseWorldClock(std::string_view text, DateTime& out) {
    if (!worldClockShape(text)) return false;
    return parseWith(text, "%Y-%m-%dT%H:%M%Ez", true, out);
}

std::string FormatLogTime(const DateTime& t) {
    return date::format("%Y/%m/%d %H:%M:%S", std::chrono::floor<std::chrono::seconds>(t.Local()));
}

int Second(const DateTime& t) {
    auto local = t.Local();
    auto intoMinute = local - std::chrono::floor<std::chrono::minutes>(local);
    return static_cast<int>(std::chrono::floor<std::chrono::seconds>(intoMinute).count());
}

DateTime WithoutSeconds(const DateTime& t) {
    auto local = t.Local();
    DateTime d = t;
    d.utc -= local - std::chrono::floor<std::chrono::minutes>(local);
    return d;
}

}  // namespace rewarddates
