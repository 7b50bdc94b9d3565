// `wildfang run` scripts: any text either runs to its summary or ends with
// one error line, on the small test scenes. The header's "# args:" picks the
// first scene (--scene); the run plays at most kMaxFrames frames, so that a
// script asking for hours of play ends quickly with an error instead.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/Runner.h"
#include "engine/Settings.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr long kMaxFrames = 300;

std::string sceneOf(const engine::runner::Header& header) {
    const auto& args = header.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scene" && i + 1 < args.size()) return args[i + 1];
        if (args[i].rfind("--scene=", 0) == 0) return args[i].substr(8);
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::ResetState();
    // As `wildfang run` reads a script file.
    const std::string text = engine::runner::ScriptText(std::string(fuzz::Text(data, size)));
    const engine::runner::Header header = engine::runner::ReadHeader(text);
    (void)engine::runner::HasCommand(text);

    engine::Settings::Clear();
    engine::Settings::Set("scenes_dir", std::string(WILDFANG_SOURCE_DIR) + "/tests/scenes");
    engine::runner::Options options;
    options.scene = sceneOf(header);
    options.maxFrames = kMaxFrames;
    std::istringstream script(text);
    std::ostringstream out, err;
    const int status = engine::runner::Run(options, script, out, err);
    if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "%s%sexit %d\n", out.str().c_str(), err.str().c_str(), status);
    if (status < 0 || status > 2) std::abort();
    return 0;
}
