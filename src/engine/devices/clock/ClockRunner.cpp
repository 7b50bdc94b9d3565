// `wildfang run` command `clock set ISO8601`: sets the device clock, which
// then runs on with the unscaled frame time.
#include "engine/Clock.h"
#include "engine/Runner.h"

namespace engine {

WF_RUNNER_EXTENSION(registerClock) {
    runner::RegisterCommand(
        "clock", [](runner::Context&, const std::vector<std::string>& a) -> std::string {
            if (a.size() != 2 || a[0] != "set")
                return "usage: clock set ISO8601 (e.g. clock set 2024-03-01T09:30:00Z)";
            DateTime t;
            if (!DeviceClock::ParseIso8601(a[1], t))
                return "clock set: '" + a[1] +
                       "' is not a date and time like 2024-03-01T09:30:00Z or "
                       "2024-03-01T09:30:00+02:00";
            DeviceClock::Set(t);
            return {};
        });
}

}  // namespace engine
