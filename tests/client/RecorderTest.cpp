// How a recording writes its lines: frames merged, the frame time written
// when it changes and run exactly as written, words quoted as scripts read them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Recorder.h"
#include "WindowTestSupport.h"

namespace wildfang::testing {
namespace {

using engine::client::Recorder;

// Traces one session. Three equal frames become one "frames 3" line, and the fourth 0.02 frame
// gets no second dt line, because the stick line between them does not change the frame time. The
// single frame at 0.02 must be written before "dt 0.025", or it would replay at the new time.
TEST(Recorder, MergesFramesAndWritesTheFrameTimeOnlyWhenItChanges) {
    TempFolder dir;
    const std::string path = dir.file("s.wfs");
    Recorder r;
    std::string error;
    ASSERT_TRUE(r.Open(path, error)) << error;
    r.Line("load Gameplay");
    for (int i = 0; i < 3; ++i) r.Frame(0.02);
    r.Line("stick 0 1");
    r.Frame(0.02);
    r.Frame(0.025);
    r.Frame(0.025);
    r.Close({"expect pref Gold == 5"});
    // Read after Close, because the closing comment and the expect line are part of the compared
    // text.
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(),
              "load Gameplay\ndt 0.02\nframes 3\nstick 0 1\nframes 1\ndt 0.025\nframes 2\n"
              "# the state the session ended in\nexpect pref Gold == 5\n");
}

TEST(Recorder, AFrameTimeRunsAsTheNumberItIsWrittenAs) {
    for (double dt : {1.0 / 60.0, 0.0123456789012345, 1.0 / 3.0, 2e-6}) {
        // Representable gives the value the written text stands for, so the parse can be compared
        // exactly. The rounding itself may move the time by one part in 1e8, which for 2e-6 is
        // 2e-14.
        const double run = Recorder::Representable(dt);
        EXPECT_EQ(std::strtod(Recorder::Number(run).c_str(), nullptr), run);
        EXPECT_NEAR(run, dt, dt * 1e-8);
    }
    // Floats (touch positions, axes) come back exactly.
    for (float f : {0.1f, 1.0f / 3.0f, 123.456f, -0.857142866f})
        EXPECT_EQ(static_cast<float>(std::strtod(Recorder::Number(f).c_str(), nullptr)), f);
}

TEST(Recorder, QuotesWordsWithSpacesQuotesOrHashes) {
    EXPECT_EQ(Recorder::Word("h"), "h");
    EXPECT_EQ(Recorder::Word("left shift"), "\"left shift\"");
    EXPECT_EQ(Recorder::Word("say \"hi\""), "\"say \\\"hi\\\"\"");
    EXPECT_EQ(Recorder::Word("a#b"), "\"a#b\"");
    EXPECT_EQ(Recorder::Word(""), "\"\"");
}

TEST(Recorder, WritesTheSavedGameAsSetPrefLines) {
    TempFolder dir;
    engine::Prefs::Open(dir.path());
    engine::Prefs::SetInt("Gold", 1200);
    engine::Prefs::SetFloat("SoundVolume", 0.3f);
    engine::Prefs::SetString("Name", "Big Rex");
    // The lines come out in key order, not in the order set: Name was stored after SoundVolume but
    // is listed before it. The float is written as 0.3, not as the longer digits of its double
    // value.
    EXPECT_EQ(Recorder::PreferenceLines(),
              (std::vector<std::string>{"set pref Gold int 1200", "set pref Name string \"Big Rex\"",
                                        "set pref SoundVolume float 0.3"}));
    engine::Prefs::Close();
}

}  // namespace
}  // namespace wildfang::testing
