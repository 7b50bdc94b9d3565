// The missions of the shipped level scene: each mission level carries what
// its mission needs, the rescue switch has an entry for every level its
// pick button can be pressed on, every creature carries an escape kit that
// starts switched off, and every chase police car has a cut-scene per level.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "level/AmbulanceScript.h"
#include "level/CheckTrigger.h"
#include "level/DropOffTrigger.h"
#include "level/EscapePlayer.h"
#include "level/GameManager.h"
#include "level/LevelObjective.h"
#include "level/RaceCountDown.h"
#include "level/TriggerSwitch.h"
#include "world/AIPoliceChasing.h"
#include "world/PoliceCarChasing.h"
#include "world/TheifCarScript.h"

using namespace engine;

namespace {

// Counts the root and everything below it, switched on or off.
int tagged(const GameObject& root, std::string_view tag) {
    int n = root.CompareTag(tag) ? 1 : 0;
    for (std::size_t i = 0; i < root.transform.ChildCount(); ++i) n += tagged(root.transform.GetChild(i)->gameObject(), tag);
    return n;
}

// Counts components, not objects: two of the same type on one object would give 2. Passing true
// takes in inactive objects, which matters because level content starts switched off.
template <class T>
std::size_t count(const GameObject& root) {
    return root.GetComponentsInChildren<T>(true).size();
}

class MissionScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.LoadNow("Gameplay"));
        gm = static_cast<GameManager*>(world.FindComponent(GameManager::StaticClass(), true));
        ASSERT_NE(gm, nullptr);
        // Fatal, because level() indexes the list without a check of its own; k must stay between
        // 0 and kLevelCount - 1.
        ASSERT_EQ(gm->Levels.size(), static_cast<std::size_t>(kLevelCount));
    }
    const GameObject& level(int k) const { return *gm->Levels[k]; }
    // The level indexes whose mission is KIND, by the per-level rules.
    static std::vector<int> levelsOf(MissionKind kind) {
        // Filled in ascending order, so the tests can compare it directly with a written list such
        // as 3, 9.
        std::vector<int> out;
        for (int k = 0; k < kLevelCount; ++k)
            if (MissionOf(k) == kind) out.push_back(k);
        return out;
    }
    World world;
    GameManager* gm = nullptr;
};

}  // namespace

TEST_F(MissionScene, RescueLevelsHaveAPatientAnAmbulanceAndAHospital) {
    // Naming the exact levels also keeps the loop below from passing over an empty list.
    ASSERT_EQ(levelsOf(MissionKind::Rescue), (std::vector<int>{3, 9}));
    for (int k : levelsOf(MissionKind::Rescue)) {
        EXPECT_EQ(tagged(level(k), "PickingPoint"), 1) << k;
        EXPECT_EQ(count<AmbulanceScript>(level(k)), 1u) << k;
        EXPECT_EQ(count<CheckTrigger>(level(k)), 1u) << k;
        auto hospitals = level(k).GetComponentsInChildren<DropOffTrigger>(true);
        // Must be fatal, since the lines after it read the first entry.
        ASSERT_EQ(hospitals.size(), 1u) << k;
        // The hospital stores its level as a number, which has to match the content it stands in:
        // 3 in level 3, 9 in level 9. Moving a hospital to another level means changing this field
        // too.
        EXPECT_EQ(hospitals[0]->rescueLevel, k);
        EXPECT_TRUE(hospitals[0]->gameObject().CompareTag("Destination"));
        EXPECT_FALSE(hospitals[0]->gameObject().activeSelf()) << "the hospital shows after the pickup";
    }
}

TEST_F(MissionScene, TheRescueSwitchCoversLevelsZeroToTen) {
    auto* sw = static_cast<TriggerSwitch*>(world.FindComponent(TriggerSwitch::StaticClass(), true));
    ASSERT_NE(sw, nullptr);
    // Eleven entries, for level indexes 0 to 10, and not one for each level of the game. Both
    // rescue levels, 3 and 9, fall within that range.
    ASSERT_EQ(sw->LevelTriggerObject.size(), 11u);
    ASSERT_EQ(sw->LevelHideObject.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        ASSERT_TRUE(sw->LevelTriggerObject[k]) << k;
        ASSERT_TRUE(sw->LevelHideObject[k]) << k;
        const bool rescue = MissionOf(k) == MissionKind::Rescue;
        // Comparing with the flag checks both directions: on a rescue level the object must lie
        // inside that level's content, and on the others it must lie outside it.
        EXPECT_EQ(sw->LevelTriggerObject[k]->transform.IsChildOf(level(k).transform), rescue) << k;
        EXPECT_EQ(sw->LevelHideObject[k]->transform.IsChildOf(level(k).transform), rescue) << k;
        if (!rescue) {
            // On a level without a rescue the entry is a bare object with no components, so the
            // list has no gaps and switching the entry on starts no script of its own.
            EXPECT_TRUE(sw->LevelTriggerObject[k]->Components().empty()) << k;
        }
    }
}

TEST_F(MissionScene, EscapeLevelsHaveADestinationAndPoliceAndEveryCreatureAKit) {
    ASSERT_EQ(levelsOf(MissionKind::Escape), (std::vector<int>{5, 13}));
    for (int k : levelsOf(MissionKind::Escape)) {
        // The hospitals of the rescue levels carry this same tag, so the tag alone does not tell
        // which mission a level has.
        EXPECT_EQ(tagged(level(k), "Destination"), 1) << k;
        EXPECT_GE(count<AIPoliceChasing>(level(k)), 2u) << k;
    }
    // Without this an empty roster would skip the loop and pass.
    ASSERT_FALSE(gm->MainPlayers.empty());
    for (const ObjectRef& creature : gm->MainPlayers) {
        ASSERT_TRUE(creature);
        // The kit is found by its name, so renaming it in the scene breaks this lookup.
        Transform* kit = creature->transform.Find("EscapeKit");
        ASSERT_NE(kit, nullptr) << creature->name;
        EXPECT_FALSE(kit->gameObject().activeSelf()) << creature->name;
        EXPECT_EQ(kit->gameObject().tag, "EscPlayer");
        EXPECT_NE(kit->gameObject().GetComponent<EscapePlayer>(), nullptr);
        EXPECT_NE(kit->gameObject().GetComponent<Collider>(), nullptr);
    }
}

TEST_F(MissionScene, ChaseLevelsHaveAThiefPoliceACountdownAndACutScenePerLevel) {
    ASSERT_EQ(levelsOf(MissionKind::Chase), (std::vector<int>{7, 16}));
    for (int k : levelsOf(MissionKind::Chase)) {
        EXPECT_EQ(tagged(level(k), "TheifPlayer"), 1) << k;
        EXPECT_EQ(count<TheifCarScript>(level(k)), 1u) << k;
        EXPECT_EQ(count<RaceCountDown>(level(k)), 1u) << k;
        auto police = level(k).GetComponentsInChildren<PoliceCarChasing>(true);
        // At least one car is required, or the loop below would check nothing.
        ASSERT_GE(police.size(), 1u) << k;
        for (auto* p : police) {
            EXPECT_EQ(p->gamemanager.get(), gm);
            // The list has an entry for every level index, not just for the two chase levels.
            // Entries are template names, and the loop below only asks whether each template
            // exists; nothing is created from it.
            ASSERT_EQ(p->CutSceneObj.size(), static_cast<std::size_t>(kLevelCount));
            for (const Template& t : p->CutSceneObj) EXPECT_TRUE(TemplateExists(t.name)) << t.name;
        }
    }
}

TEST_F(MissionScene, OtherLevelsCarryNoMission) {
    for (int k = 0; k < kLevelCount; ++k) {
        if (MissionOf(k) != MissionKind::None) continue;
        // Counts cannot be negative, so a sum of 0 means that each of the three tags is absent.
        // The same holds for the two kinds of police below.
        EXPECT_EQ(tagged(level(k), "Destination") + tagged(level(k), "PickingPoint") + tagged(level(k), "TheifPlayer"), 0)
            << k;
        EXPECT_EQ(count<AIPoliceChasing>(level(k)) + count<PoliceCarChasing>(level(k)), 0u) << k;
    }
}
