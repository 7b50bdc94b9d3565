// A run's frame limit (Options::maxFrames): the frames of every command count
// towards it, and the command that would pass it ends the run as a script
// error.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/Runner.h"
#include "engine/Settings.h"

TEST(RunnerFrameLimit, CommandsPastTheLimitEndTheRun) {
    struct Case {
        const char* script;
        long maxFrames;
        int status;
        const char* err;  // the start of the error line, "" when none
    };
    const Case cases[] = {
        {"frames 3\nframes 2\nexpect time.frame == 5\n", 5, 0, ""},
        {"frames 3\nframes 3\n", 5, 2, "error: script 2: the run's limit of 5 frames is reached"},
        {"seconds 1\n", 30, 2, "error: script 1: the run's limit of 30 frames is reached"},
        {"until time.frame == 99 within 10\n", 5, 2, "error: script 1: the run's limit of 5 frames is reached"},
        {"frames 100\nexpect time.frame == 100\n", 0, 0, ""},
    };
    for (const Case& c : cases) {
        engine::Settings::Set("scenes_dir", std::string(WILDFANG_SOURCE_DIR) + "/tests/scenes");
        engine::runner::Options options;
        options.scene = "EngineTest";
        options.maxFrames = c.maxFrames;
        std::istringstream script(c.script);
        std::ostringstream out, err;
        EXPECT_EQ(engine::runner::Run(options, script, out, err), c.status) << c.script << out.str() << err.str();
        EXPECT_EQ(err.str().rfind(c.err, 0), 0u) << c.script << err.str();
        engine::Settings::Clear();
    }
}
