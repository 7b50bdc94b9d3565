// `wildfang run` command `dt S`: the unscaled length of the frames that
// follow, in seconds. A recorded session replays its real frame times this way.
#include <cmath>
#include <cstdlib>

#include "engine/Runner.h"
#include "engine/World.h"

namespace engine {

WF_RUNNER_EXTENSION(registerTimeCommands) {
    runner::RegisterCommand("dt", [](runner::Context& ctx, const std::vector<std::string>& a) -> std::string {
        const char* usage = "usage: dt S (the length of the following frames in seconds, from 0.000001 to 1)";
        if (a.size() != 1 || a[0].empty()) return usage;
        char* end = nullptr;
        const double s = std::strtod(a[0].c_str(), &end);
        if (!end || *end != '\0' || !(s >= World::kMinFrameLength && s <= World::kMaxFrameLength)) return usage;
        ctx.setFrameTime(s);
        return {};
    });
}

}  // namespace engine
