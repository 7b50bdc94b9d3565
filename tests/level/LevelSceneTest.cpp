// The shipped level scene: every level index has its spawn point and
// content, enough people for its kill target, and routes whose waypoints all
// name a next point.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "level/GameManager.h"
#include "world/BoatAiScript.h"
#include "world/CarAiScript.h"
#include "world/MoveAiPointsScript.h"
#include "world/NextAiPointAssign.h"
#include "world/SwimingManScript.h"

using namespace engine;

namespace {

int countTagged(GameObject& root, std::string_view tag) {
    int n = root.CompareTag(tag) ? 1 : 0;
    for (std::size_t i = 0; i < root.transform.ChildCount(); ++i) n += countTagged(root.transform.GetChild(i)->gameObject(), tag);
    return n;
}

class LevelScene : public ::testing::Test {
protected:
    void SetUp() override {
        log::Clear();
        ASSERT_TRUE(world.LoadNow("Gameplay"));
        gm = static_cast<GameManager*>(world.FindComponent(GameManager::StaticClass(), true));
        ASSERT_NE(gm, nullptr);
    }
    World world;
    GameManager* gm = nullptr;
};

}  // namespace

TEST_F(LevelScene, LoadsWithoutErrorsAndIsReachableByBothNames) {
    for (const auto& l : log::Lines()) EXPECT_NE(l.level, log::Level::Error) << l.text;
    EXPECT_EQ(world.FindScene("Gameplay"), world.FindScene("GamePlay"));
    EXPECT_EQ(gm->gameObject().tag, "GameManager");
}

TEST_F(LevelScene, EveryLevelHasSpawnContentAndEnoughPeopleForItsTarget) {
    ASSERT_EQ(gm->SpawningPoints.size(), static_cast<std::size_t>(kLevelCount));
    ASSERT_EQ(gm->Levels.size(), static_cast<std::size_t>(kLevelCount));
    for (int i = 0; i < kLevelCount; ++i) {
        ASSERT_TRUE(gm->SpawningPoints[i]) << "level " << i;
        ASSERT_TRUE(gm->Levels[i]) << "level " << i;
        GameObject& content = *gm->Levels[i];
        EXPECT_FALSE(content.activeSelf()) << "level " << i << " content starts switched off";
        int people = countTagged(content, "Human1");
        EXPECT_GE(people, kLevelRules[i].killTarget + 3) << "level " << i;
        EXPECT_GE(countTagged(content, "Prop"), 2) << "level " << i;
        EXPECT_GE(countTagged(content, "Tree"), 2) << "level " << i;
        EXPECT_GE(countTagged(content, "TrafficCar"), 2) << "level " << i;
    }
}

TEST_F(LevelScene, EveryWaypointNamesANextPointAndEveryFollowerATarget) {
    for (int i = 0; i < kLevelCount; ++i) {
        GameObject& content = *gm->Levels[i];
        auto points = content.GetComponentsInChildren<NextAiPointAssign>(true);
        EXPECT_GT(points.size(), 0u);
        for (auto* p : points) {
            EXPECT_TRUE(p->nextPoint) << p->gameObject().Path();
            EXPECT_EQ(p->gameObject().tag, "AiPoint") << p->gameObject().Path();
        }
        for (auto* f : content.GetComponentsInChildren<MoveAiPointsScript>(true)) EXPECT_TRUE(f->target) << f->gameObject().Path();
        for (auto* f : content.GetComponentsInChildren<CarAiScript>(true)) EXPECT_TRUE(f->target) << f->gameObject().Path();
        for (auto* f : content.GetComponentsInChildren<BoatAiScript>(true)) EXPECT_TRUE(f->target) << f->gameObject().Path();
    }
}

TEST_F(LevelScene, WaterLevelsHaveWaterBoatsAndSwimmers) {
    int waterLevels = 0;
    for (int i = 0; i < kLevelCount; ++i) {
        GameObject& content = *gm->Levels[i];
        bool water = countTagged(content, "UnderWaterSurface") > 0;
        if (!water) continue;
        ++waterLevels;
        EXPECT_GE(countTagged(content, "Boat"), 1) << "level " << i;
        EXPECT_GE(countTagged(content, "SwimingMan"), 2) << "level " << i;
    }
    EXPECT_GE(waterLevels, 8);
}

TEST(LevelRules, TableMatchesTheLevelDesign) {
    struct Case {
        int level, target;
        float drain;
    };
    for (const Case& c : {Case{0, 2, 1.0f}, Case{1, 3, 1.0f}, Case{2, 4, 0.5f}, Case{5, 7, 0.5f}, Case{6, 8, 0.3f},
                          Case{8, 10, 0.3f}, Case{9, 11, 0.2f}, Case{10, 12, 0.1f}, Case{11, 13, 0.5f},
                          Case{14, 16, 0.5f}, Case{15, 17, 0.3f}, Case{17, 19, 0.3f}, Case{18, 20, 0.2f},
                          Case{19, 21, 0.3f}, Case{20, 22, 0.2f}}) {
        EXPECT_EQ(kLevelRules[c.level].killTarget, c.target) << c.level;
        EXPECT_FLOAT_EQ(kLevelRules[c.level].healthPerSecond, c.drain) << c.level;
    }
}
