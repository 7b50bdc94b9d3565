// The game's settings: the keys --set may override are those it reads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Settings.h"

TEST(Settings, EveryKeyOfTheShippedSettingsFileIsAKnownSetting) {
    std::ifstream in(WILDFANG_SOURCE_DIR "/config/settings.json");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // A flat object: every key is the first quoted word of its line.
    int keys = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find('"');
        const auto close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos || line.find(':', close) == std::string::npos) continue;
        ++keys;
        const std::string name = line.substr(open + 1, close - open - 1);
        EXPECT_TRUE(engine::Settings::IsKnown(name)) << name;
    }
    EXPECT_GT(keys, 0);
    for (const char* builtIn : {"scenes_dir", "open_urls"}) EXPECT_TRUE(engine::Settings::IsKnown(builtIn));
    EXPECT_FALSE(engine::Settings::IsKnown("scene_dir"));
}
