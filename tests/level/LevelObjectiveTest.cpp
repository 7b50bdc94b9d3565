// What each level asks, as the level's objective panel and the menu's say
// it: the term of the level's mission kind and its kill target.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Localization.h"
#include "frontend/ZKV_MissionObjective.h"
#include "level/GameManager.h"
#include "level/LevelObjective.h"

using namespace engine;

TEST(LevelObjective, EveryLevelNamesItsMissionAndItsKillTarget) {
    World world;  // the string tables are read from the scenes folder
    struct Case {
        int level;
        MissionKind mission;
        const char* term;
    };
    // The six mission levels are all listed, two for each kind, along with levels 0 and 20, which
    // have no mission.
    for (const Case& c : {Case{0, MissionKind::None, "ObjectiveCatch"}, Case{3, MissionKind::Rescue, "ObjectiveRescue"},
                          Case{9, MissionKind::Rescue, "ObjectiveRescue"}, Case{5, MissionKind::Escape, "ObjectiveEscape"},
                          Case{13, MissionKind::Escape, "ObjectiveEscape"}, Case{7, MissionKind::Chase, "ObjectiveChase"},
                          Case{16, MissionKind::Chase, "ObjectiveChase"}, Case{20, MissionKind::None, "ObjectiveCatch"}}) {
        EXPECT_EQ(MissionOf(c.level), c.mission) << c.level;
        EXPECT_STREQ(ObjectiveTerm(c.level), c.term) << c.level;
        // The expected text is put together from the translated term and the table, so for level
        // 0, with a target of 2, it ends in "Targets: 2".
        EXPECT_EQ(ObjectiveText(c.level), Localization::Translate(c.term) + " Targets: " +
                                              std::to_string(kLevelRules[c.level].killTarget));
    }
    // Each comparison adds 0 or 1. The total of 6 shows that the cases above leave out no mission
    // level.
    int missions = 0;
    for (int level = 0; level < kLevelCount; ++level) missions += MissionOf(level) != MissionKind::None;
    EXPECT_EQ(missions, 6);
    // Indexes outside the table must get a neutral answer: empty text for 21, no mission for -1.
    EXPECT_EQ(ObjectiveText(21), "");
    EXPECT_EQ(MissionOf(-1), MissionKind::None);
}

TEST(LevelObjective, TheMenusObjectivePanelAgreesWithTheLevel) {
    World world;
    ASSERT_TRUE(world.LoadNow("ZKV_Menu1"));
    // The cast keeps a null result null, so the check below catches a menu without the panel.
    auto* panel = static_cast<ZKV_MissionObjective*>(world.FindComponent(ZKV_MissionObjective::StaticClass(), true));
    ASSERT_NE(panel, nullptr);
    // Has to be fatal, since the loop indexes the list up to kLevelCount.
    ASSERT_EQ(panel->objective.size(), static_cast<std::size_t>(kLevelCount));
    for (int k = 0; k < kLevelCount; ++k) {
        EXPECT_EQ(panel->objective[k].objectiveTerm, ObjectiveTerm(k)) << k;
        EXPECT_EQ(panel->objective[k].TotalKill, kLevelRules[k].killTarget) << k;
    }
}
