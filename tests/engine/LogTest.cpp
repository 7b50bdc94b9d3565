// The log keeps its lines for counting only while asked to; a long session
// that turns keeping off still writes every line to the sink.
#include <gtest/gtest.h>

#include "engine/Log.h"

using namespace engine;

TEST(Log, LinesAreKeptForCountingOnlyWhileKeepingIsOn) {
    std::vector<std::string> sunk;
    log::SetSink([&](log::Level, std::string_view text) { sunk.emplace_back(text); });
    log::Clear();
    log::Info("kept");
    log::SetKeep(false);
    EXPECT_TRUE(log::Lines().empty()) << "turning keeping off lets go of what was kept";
    for (int i = 0; i < 1000; ++i) log::Info("every frame");
    EXPECT_TRUE(log::Lines().empty());
    log::SetKeep(true);
    log::Error("counted again");
    ASSERT_EQ(log::Lines().size(), 1u);
    EXPECT_EQ(log::Lines()[0].text, "counted again");
    EXPECT_EQ(sunk.size(), 1002u) << "the sink sees every line either way";
    log::SetSink({});
    log::Clear();
}
