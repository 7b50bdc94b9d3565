/*
 * Registers the record's fields for reflection and fills a record from JSON text, using two
 * separate lists of the same names.
 */
#include "frontend/WorldClock.h"

#include "engine/Web.h"

WF_REFLECT_RECORD(WorldClock) {
    r.field("currentDateTime", &WorldClock::currentDateTime);
    r.field("utcOffset", &WorldClock::utcOffset);
    r.field("dayOfTheWeek", &WorldClock::dayOfTheWeek);
    r.field("timeZoneName", &WorldClock::timeZoneName);
    r.field("currentFileTime", &WorldClock::currentFileTime);
    r.field("ordinalDate", &WorldClock::ordinalDate);
    r.field("serviceResponse", &WorldClock::serviceResponse);
}

// Pairs each JSON key with the address of the member it fills, so a new field needs an entry here
// as well as in the reflection list.
std::string WorldClock::FromJson(std::string_view text, WorldClock& out) {
    // Resets OUT first, so a reused record keeps nothing of an earlier answer in a field that TEXT
    // leaves out.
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
