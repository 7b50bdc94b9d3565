#pragma once
// The world-clock service's answer, filled from its JSON by field name. Only
// currentDateTime ("2019-07-22T03:33-04:00") is used.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Reflect.h"

struct WorldClock {
    WF_RECORD(WorldClock)
    std::string currentDateTime;
    std::string utcOffset;
    std::string dayOfTheWeek;
    std::string timeZoneName;
    std::int64_t currentFileTime = 0;
    std::string ordinalDate;
    std::string serviceResponse;

    // A new record from the JSON object TEXT; returns what is wrong with
    // TEXT, or an empty string.
    static std::string FromJson(std::string_view text, WorldClock& out);
};
