/*
 * Turns the service's JSON into a record by pairing each key with the address of the member it
 * fills, and hands the parser's complaint back to the caller as text.
 */
#include "frontend/WorldClock.h"

#include "engine/Web.h"

WF_REFLECT_RECORD(WorldClock) {
    WF_FIELDS(currentDateTime, utcOffset, dayOfTheWeek, timeZoneName, currentFileTime, ordinalDate,
              serviceResponse);
}

std::string WorldClock::FromJson(std::string_view text, WorldClock& out) {
    // Reset first, so a key absent from this answer reads as empty or 0 and not as a value from an
    // earlier one.
    out = WorldClock{};
    return engine::JsonUtility::FromJsonOverwrite(text,
                                                  {
                                                      {"currentDateTime", &out.currentDateTime},
                                                      {"utcOffset", &out.utcOffset},
                                                      {"dayOfTheWeek", &out.dayOfTheWeek},
                                                      {"timeZoneName", &out.timeZoneName},
                                                      {"currentFileTime", &out.currentFileTime},
                                                      {"ordinalDate", &out.ordinalDate},
                                                      {"serviceResponse", &out.serviceResponse},
                                                  });
}
