// The numbers of a `wildfang run` script checked against their ranges: an
// index, a scene's build index, a count of frames (given, or worked out from
// seconds and the frame length), a stored integer, the time scale and the
// frame length. Each mistake stops the run with exit 2 and says what range
// was expected; numbers in range run, and whole numbers print in full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

// One run of the program and one line it must print. Since the line is compared whole, the range
// named in the message is pinned down to its last digit and cannot drift unnoticed.
struct Case {
    const char* script;
    std::vector<std::string> options;
    const char* says;  // a line of the output, whole
};

// A newline goes in front of OUTPUT so that its first line can match like any later one. LINE must
// also end in a newline, so "pref Gold = 5" is not found in "pref Gold = 50", nor in a last line
// that was never ended.
bool HasLine(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A fatal failure
// therefore ends this case only, and the caller's loop goes on to the next one.
void ExpectStopsWith(const Case& c) {
    programrun::ProgramRun run;
    ASSERT_TRUE(run.ready());
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run.Run(c.script, c.options), 2) << run.output();
    EXPECT_TRUE(HasLine(run.output(), c.says)) << run.output();
    // The exit status alone would not show that the run broke off, so the summary's wording has to
    // be absent as well.
    EXPECT_EQ(run.output().find(" passed, "), std::string::npos) << "a stopped run has no summary";
}

}  // namespace

TEST(RunnerBounds, CountsAndIndicesOutOfRangeStopTheRun) {
    const Case cases[] = {
        {"print tag:Player[9223372036854775807]\n", {},
         "error: script 1: 'tag:Player[9223372036854775807]': an index must be [N] with N a whole number from 0 to "
         "2147483647"},
        {"print GameManager[1e19]\n", {},
         "error: script 1: 'GameManager[1e19]': an index must be [N] with N a whole number from 0 to 2147483647"},
        {"expect GameManager.SpawningPoints[2147483648].position == 0 0 0\n", {},
         "error: script 1: 'GameManager.SpawningPoints[2147483648].position': an index must be [N] with N a whole "
         "number from 0 to 2147483647"},
        {"load 99999999999999999999999\n", {},
         "error: script 1: scene '99999999999999999999999' cannot be loaded (see the error above)"},
        {"load 99999999999999999999999\n", {},
         "error: cannot load scene '99999999999999999999999': it is not in scenes/build.json"},
        {"frames 1\n", {"--scene", "99999999999999999999999"},
         "error: script 0: the first scene '99999999999999999999999' cannot be loaded"},
        {"frames 999999999999\n", {},
         "error: script 1: frames takes a whole number from 0 to 1000000 (the most one command runs), not "
         "'999999999999'"},
        {"frames 1e300\n", {},
         "error: script 1: frames takes a whole number from 0 to 1000000 (the most one command runs), not '1e300'"},
        {"seconds 1e308\n", {},
         "error: script 1: seconds 1e308: that is more than 1000000 frames of 0.01666667 s, the most one command runs"},
        {"until time.frame == -1 within 1e308\n", {},
         "error: script 1: within 1e308: that is more than 1000000 frames of 0.01666667 s, the most one command "
         "runs"},
        {"dt 0.000001\nseconds 1.5\n", {},
         "error: script 2: seconds 1.5: that is more than 1000000 frames of 1e-06 s, the most one command runs"},
        {"seconds -1\n", {}, "error: script 1: seconds -1: expected a number of seconds >= 0"},
        {"set pref Gold int 4294967296\n", {},
         "error: script 1: '4294967296' is out of range for an int preference (-2147483648 to 2147483647)"},
        {"set pref Speed float 1e39\n", {},
         "error: script 1: '1e39' is out of range for a float preference (at most 3.4e+38 either way)"},
        {"set screen.sleep 1e12\n", {},
         "error: script 1: set screen.sleep: screen.sleep takes a whole number from -2147483648 to 2147483647"},
    };
    for (const Case& c : cases) ExpectStopsWith(c);
}

TEST(RunnerBounds, TimeValuesOutOfRangeStopTheRun) {
    // Both messages name script 1, so they suit only cases whose faulty command is the script's
    // first line.
    const char* frameLength = "error: script 1: usage: dt S (the length of the following frames in seconds, from "
                              "0.000001 to 1)";
    const char* scale = "error: script 1: set time.scale: time.scale takes a number from 0 to 100";
    // 1e30 still fits a float and 1e39 does not, yet both must get the same range message, while
    // inf is turned down earlier as not being a number. A bad --dt on the command line is reported
    // without any script line; the same option in the script's "# args:" line is reported as
    // script 0.
    const Case cases[] = {
        {"set time.scale 1e30\n", {}, scale},
        {"set time.scale 1e39\n", {}, scale},
        {"set time.scale 100.5\n", {}, scale},
        {"set time.scale -1\n", {}, scale},
        {"set time.scale inf\n", {}, "error: script 1: 'inf' must be a number"},
        {"dt nan\n", {}, frameLength},
        {"dt 0\n", {}, frameLength},
        {"dt 1e-300\n", {}, frameLength},
        {"dt 2\n", {}, frameLength},
        {"seconds 1\n", {"--dt", "nan"}, "error: --dt: expected a frame length in seconds from 0.000001 to 1, got 'nan'"},
        {"seconds 1\n", {"--dt", "1e-300"},
         "error: --dt: expected a frame length in seconds from 0.000001 to 1, got '1e-300'"},
        {"seconds 1\n", {"--dt", "5"}, "error: --dt: expected a frame length in seconds from 0.000001 to 1, got '5'"},
        {"# args: --dt inf\nseconds 1\n", {},
         "error: script 0: the script's '# args:' line: --dt: expected a frame length in seconds from 0.000001 to 1, "
         "got 'inf'"},
    };
    for (const Case& c : cases) ExpectStopsWith(c);
}

// Both runs use one ProgramRun, because the second has to read what the first one saved.
// 4294967296 is 2 to the power 32, whose low 32 bits are all zero, so a value cut down to an int
// would show up here as 0 in place of 5.
TEST(RunnerBounds, AStoredValueOutOfRangeLeavesTheSavedOneAsItWas) {
    programrun::ProgramRun run;
    ASSERT_TRUE(run.ready());
    ASSERT_EQ(run.Run("set pref Gold int 5\nset pref Gold int 4294967296\n"), 2) << run.output();
    EXPECT_EQ(run.Run("expect pref Gold == 5\n"), 0) << run.output();
}

// The counterpart of the tests above: values on the edge of a range must be accepted, which
// catches a check that is one too strict.
TEST(RunnerBounds, NumbersAtTheirBoundsRunAndWholeNumbersPrintInFull) {
    struct Passing {
        const char* script;
        const char* prints;
    };
    // Worked values: two frames of 1 s at scale 100 give 2 * 1 * 100 = 200, and 0.01 s in frames
    // of 0.000001 s is 10000 frames. At scale 0 the frames run but time.time stays at 0. 12345678
    // prints in full as an int, while as a float it is rounded to seven digits, 12345680.
    const Passing cases[] = {
        {"set pref Gold int 12345678\nprint pref Gold\n", "pref Gold = 12345678"},
        {"set pref Gold int 2147483647\nprint pref Gold\n", "pref Gold = 2147483647"},
        {"set pref Gold int -2147483648\nprint pref Gold\n", "pref Gold = -2147483648"},
        {"set ZKV_GlobalConstant::selectedlevel 20\nprint ZKV_GlobalConstant::selectedlevel\n",
         "ZKV_GlobalConstant::selectedlevel = 20"},
        // A float keeps its seven significant digits, and a float field's
        // 0.1 is not the digits of the double it widens to.
        {"set pref Speed float 12345678\nprint pref Speed\n", "pref Speed = 12345680"},
        {"set pref Speed float 0.1\nprint pref Speed\n", "pref Speed = 0.1"},
        {"set pref Speed float 100\nprint pref Speed\n", "pref Speed = 100"},
        {"print tag:Player[2147483647]\n", "tag:Player[2147483647] = none"},
        {"frames 0\nprint time.frame\n", "time.frame = 0"},
        {"set time.scale 100\ndt 1\nframes 2\nprint time.time\n", "time.time = 200"},
        {"set time.scale 0\nseconds 1\nprint time.time\n", "time.time = 0"},
        {"dt 0.000001\nseconds 0.01\nprint time.frame\n", "time.frame = 10000"},
    };
    for (const Passing& c : cases) {
        // A new ProgramRun for each script, unlike the test before, so no case builds on the
        // preferences set by another. The ASSERT_TRUE stands in the test body here, so a failure
        // ends the whole loop.
        programrun::ProgramRun run;
        ASSERT_TRUE(run.ready());
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run.Run(c.script), 0) << run.output();
        EXPECT_TRUE(HasLine(run.output(), c.prints)) << run.output();
    }
}
