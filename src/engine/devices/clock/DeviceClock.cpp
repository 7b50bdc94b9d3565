// The device clock: the system clock until it is set, then the set time
// moved on by the world's unscaled frame time.
#include <date/date.h>

#include <cctype>
#include <ctime>

#include "engine/Clock.h"
#include "engine/World.h"

namespace engine {

namespace {

using Ticks = DateTime::Ticks;

// Holds the clock's state for one world. Set stores an anchor, the chosen time and the world's
// unscaled time at that moment, and Now adds the unscaled time gone by since, so nothing has to be
// advanced each frame. With no current world the free Now falls back to the system clock, while
// Set, isSet and Moved go through World::Current(). ParseIso8601 touches none of this state; it
// only fills a DateTime that can then be handed to Set.
class ClockModule final : public WorldModule {
public:
    explicit ClockModule(World& w) : world(w) {}
    World& world;
    bool set = false;
    DateTime setTo;      // the time it was set to,
    double setAt = 0.0;  // at this unscaled time of the world
    // The sum of the jumps made by Set, each being the new time minus the time shown just before;
    // time that simply runs on is not counted.
    Ticks moved{0};

    DateTime Now() const {
        return setTo + std::chrono::round<Ticks>(
                           std::chrono::duration<double>(world.unscaledTime() - setAt));
    }
    static ClockModule& Get() { return World::Current().Module<ClockModule>(); }
};

DateTime systemNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    DateTime d;
    d.utc = std::chrono::time_point_cast<Ticks>(now);
    // tm_gmtoff is the local zone's offset in seconds east of UTC, daylight saving included, cut
    // here to whole minutes.
    d.offset =
        std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff));
    return d;
}

// Reads exactly N digits at S[I].
bool digits(std::string_view s, std::size_t& i, int n, int& out) {
    out = 0;
    for (int k = 0; k < n; ++k, ++i) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

namespace DeviceClock {

DateTime Now() {
    World* w = World::CurrentOrNull();
    if (!w) return systemNow();
    ClockModule& m = w->Module<ClockModule>();
    return m.set ? m.Now() : systemNow();
}

void Set(const DateTime& time) {
    ClockModule& m = ClockModule::Get();
    // Read before the fields below change, since Now() computes from the same module; on the first
    // Set it is the system time.
    DateTime before = Now();
    m.moved += time - before;
    m.set = true;
    m.setTo = time;
    m.setAt = m.world.unscaledTime();
}

bool isSet() {
    return ClockModule::Get().set;
}

Ticks Moved() {
    return ClockModule::Get().moved;
}

// OUT is written only at the very end, so a rejected text leaves it as it was.
bool ParseIso8601(std::string_view s, DateTime& out) {
    std::size_t i = 0;
    int y, mo, d, h, mi, sec = 0;
    if (!digits(s, i, 4, y) || i >= s.size() || s[i++] != '-' || !digits(s, i, 2, mo) ||
        i >= s.size() || s[i++] != '-' || !digits(s, i, 2, d) || i >= s.size() ||
        (s[i] != 'T' && s[i] != ' '))
        return false;
    ++i;
    if (!digits(s, i, 2, h) || i >= s.size() || s[i++] != ':' || !digits(s, i, 2, mi)) return false;
    Ticks fraction{0};
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!digits(s, i, 2, sec)) return false;
        if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
            ++i;
            std::int64_t scale = 1'000'000, f = 0;
            int n = 0;
            // The first digit counts 1,000,000 ticks and each next one a tenth of that: ".25"
            // gives 2,000,000 + 500,000. Digits after the seventh are read but dropped.
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                if (n < 7) f += (s[i] - '0') * scale, scale /= 10;
                ++n, ++i;
            }
            if (n == 0) return false;
            fraction = Ticks(f);
        }
    }
    // A text that ends without a zone keeps offset 0 and is taken as UTC.
    int offsetMinutes = 0;
    if (i < s.size()) {
        if (s[i] == 'Z' && i + 1 == s.size()) {
            ++i;
        } else if (s[i] == '+' || s[i] == '-') {
            int sign = s[i++] == '-' ? -1 : 1;
            int oh, om = 0;
            if (!digits(s, i, 2, oh)) return false;
            if (i < s.size() && s[i] == ':') ++i;
            if (i < s.size() && !digits(s, i, 2, om)) return false;
            // No time zone is further than 14 hours from UTC.
            if (om > 59 || oh * 60 + om > 14 * 60) return false;
            offsetMinutes = sign * (oh * 60 + om);
        } else {
            return false;
        }
    }
    if (i != s.size()) return false;
    date::year_month_day ymd{date::year(y), date::month(static_cast<unsigned>(mo)),
                             date::day(static_cast<unsigned>(d))};
    // ok() refuses days the calendar lacks, such as 30 February, before the date is converted.
    if (!ymd.ok() || h > 23 || mi > 59 || sec > 59) return false;
    auto local = date::sys_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(mi) +
                 std::chrono::seconds(sec);
    out.offset = std::chrono::minutes(offsetMinutes);
    // The offset is subtracted to reach UTC: 09:30 at +02:00 becomes 07:30.
    out.utc = std::chrono::time_point_cast<Ticks>(local) + fraction - out.offset;
    return true;
}

}  // namespace DeviceClock

}  // namespace engine
