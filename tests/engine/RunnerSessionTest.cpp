// A session of commands on a world the program runs itself (the browser
// page's hook): each line goes through the runner's command table, plays its
// frames on that world, and returns just what it printed.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Runner.h"
#include "engine/Settings.h"

namespace {

struct SessionFixture : ::testing::Test {
    void SetUp() override {
        engine::Settings::Set("scenes_dir", std::string(WILDFANG_SOURCE_DIR) + "/tests/scenes");
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadNow("EngineTest"));
    }
    void TearDown() override {
        world.reset();
        engine::Settings::Clear();
    }
    std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(SessionFixture, EachLineReturnsOnlyItsOwnOutput) {
    engine::runner::Session session(*world);
    struct Case {
        const char* line;
        const char* printed;  // exactly, or the start of an error line
        bool exact;
    };
    const Case cases[] = {
        // The components' log lines of the first frame are that line's output.
        {"frames 1", "log: root Start\n", false},
        {"frames 2", "", true},
        {"expect time.frame == 3", "ok 3 expect time.frame == 3\n", true},
        {"expect time.frame == 4", "FAIL 4 expect time.frame == 4 (was 3)\n", true},
        {"  # a comment", "", true},
        {"frobnicate 1", "error: script 6: unknown command 'frobnicate'", false},
        {"print \"open", "error: script 7: ", false},
        {"frames 2", "", true},
        {"expect time.frame == 5", "ok 9 expect time.frame == 5\n", true},
    };
    for (const Case& c : cases) {
        const std::string printed = session.RunLine(c.line);
        if (c.exact) EXPECT_EQ(printed, c.printed) << c.line;
        else EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << c.line << ": " << printed;
    }
}

TEST_F(SessionFixture, LogLinesOfACommandAreItsOutputAndTheSinkIsRestored) {
    engine::runner::Session session(*world);
    session.RunLine("frames 1");  // the components' start
    const std::string printed = session.RunLine("load NoSuchScene");
    EXPECT_NE(printed.find("error: "), std::string::npos) << printed;
    // Afterwards the log goes to the default sink again, not into the session.
    engine::log::Error("after the session's line");
    EXPECT_EQ(session.RunLine("frames 1"), "");
}
