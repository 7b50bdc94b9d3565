// The objective of each level names its kill target, and on a mission level
// the mission as well.
#include <gtest/gtest.h>

#include <cctype>

#include "level/GameManager.h"
#include "level/LevelObjective.h"

TEST(LevelObjective, EveryLevelNamesItsKillTargetAndItsMission) {
    struct Case {
        int level;
        MissionKind mission;
        const char* word;
    };
    for (const Case& c : {Case{3, MissionKind::Rescue, "Rescue"}, Case{9, MissionKind::Rescue, "Rescue"},
                          Case{5, MissionKind::Escape, "Escape"}, Case{13, MissionKind::Escape, "Escape"},
                          Case{7, MissionKind::Chase, "chase"}, Case{16, MissionKind::Chase, "chase"}}) {
        EXPECT_EQ(MissionOf(c.level), c.mission) << c.level;
        EXPECT_NE(ObjectiveText(c.level).find(c.word), std::string::npos) << ObjectiveText(c.level);
    }
    int missions = 0;
    for (int level = 0; level < kLevelCount; ++level) {
        std::string text = ObjectiveText(level);
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string people = "catch " + std::to_string(kLevelRules[level].killTarget) + " people";
        EXPECT_NE(text.find(people), std::string::npos) << level << ": " << text;
        missions += MissionOf(level) != MissionKind::None;
    }
    EXPECT_EQ(missions, 6);
    EXPECT_EQ(ObjectiveText(21), "");
    EXPECT_EQ(MissionOf(-1), MissionKind::None);
}
