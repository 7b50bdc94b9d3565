// The world-clock service's answer and the stored dates of the daily
// reward: any answer fills the record or says what is wrong with it, any
// text parses as a date or does not, and a stored date that parses writes
// back as text that parses to the same moment. A date within the years and
// offsets the game keeps does so after its clock has run on to the end of
// the minute too.
#include <cstdint>
#include <cstdlib>

#include "frontend/RewardDates.h"
#include "frontend/WorldClock.h"
#include "fuzz/FuzzSupport.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// What the daily reward does with a date it has read.
void useDate(const engine::DateTime& t) {
    (void)rewarddates::FormatLogTime(t);
    const int second = rewarddates::Second(t);
    check(second >= 0 && second < 60);
    check(rewarddates::Second(rewarddates::WithoutSeconds(t)) == 0);
}

void roundTrip(const engine::DateTime& t) {
    engine::DateTime again;
    const std::string text = rewarddates::FormatRoundTrip(t);
    check(rewarddates::LooksLikeRoundTrip(text));
    check(rewarddates::ParseRoundTrip(text, again));
    check(again == t && again.offset == t.offset);
    check(rewarddates::InRange(again) == rewarddates::InRange(t));
}

// What a claim stores: the time without its seconds, when the game keeps it.
void claimAt(const engine::DateTime& t) {
    if (!rewarddates::InRange(t)) return;
    engine::DateTime again;
    const engine::DateTime stored = rewarddates::WithoutSeconds(t);
    check(rewarddates::ParseRoundTrip(rewarddates::FormatRoundTrip(stored), again));
    check(rewarddates::InRange(again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::string_view text = fuzz::Text(data, size);

    WorldClock answer;
    const std::string error = WorldClock::FromJson(text, answer);
    engine::DateTime t;
    if (error.empty() && rewarddates::ParseWorldClock(answer.currentDateTime, t)) {
        useDate(t);
        roundTrip(t);
        claimAt(t);
    }

    // The text itself as the service's date and as a stored LastRewardTime.
    if (rewarddates::ParseWorldClock(text, t)) useDate(t);
    if (rewarddates::ParseRoundTrip(text, t)) {
        check(rewarddates::LooksLikeRoundTrip(text));
        useDate(t);
        roundTrip(t);
        claimAt(t);
    }
    (void)rewarddates::LooksLikeRoundTrip(text);
    return 0;
}
