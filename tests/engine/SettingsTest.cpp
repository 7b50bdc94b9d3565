// The game's settings: the keys --set may override are those it reads.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/Settings.h"

TEST(Settings, EveryKeyOfTheShippedSettingsFileIsAKnownSetting) {
    std::ifstream in(WILDFANG_SOURCE_DIR "/config/settings.json");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const std::regex key(R"re("([A-Za-z0-9_]+)"\s*:)re");
    int keys = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        ++keys;
        EXPECT_TRUE(engine::Settings::IsKnown((*it)[1].str())) << (*it)[1].str();
    }
    EXPECT_GT(keys, 0);
    for (const char* builtIn : {"scenes_dir", "open_urls"}) EXPECT_TRUE(engine::Settings::IsKnown(builtIn));
    EXPECT_FALSE(engine::Settings::IsKnown("scene_dir"));
}
