// The shipped level scene: every level index has its spawn point and
// content, enough people for its kill target, and routes whose waypoints all
// name a next point.
#include <gtest/gtest.h>

#include "creatures/CrocodileController.h"
#include "creatures/DinoControllerScript.h"
#include "creatures/DinoSaurController.h"
#include "creatures/SnakeController.h"
#include "engine/Engine.h"
#include "level/GameManager.h"
#include "world/BoatAiScript.h"
#include "world/CarAiScript.h"
#include "world/MoveAiPointsScript.h"
#include "world/NextAiPointAssign.h"
#include "world/SwimingManScript.h"

using namespace engine;

namespace {

// Calls fn on the root first if it has the tag, then goes down through the children in order. It
// never asks whether an object is active, so it also works on level content that is switched off.
// The loop goes by child index, so fn must not add or remove children.
template <class Fn>
void forEachTagged(GameObject& root, std::string_view tag, Fn&& fn) {
    if (root.CompareTag(tag)) fn(root);
    for (std::size_t i = 0; i < root.transform.ChildCount(); ++i)
        forEachTagged(root.transform.GetChild(i)->gameObject(), tag, fn);
}

// The root itself counts: a tagged root with two tagged children gives 3.
int countTagged(GameObject& root, std::string_view tag) {
    int n = root.CompareTag(tag) ? 1 : 0;
    for (std::size_t i = 0; i < root.transform.ChildCount(); ++i) n += countTagged(root.transform.GetChild(i)->gameObject(), tag);
    return n;
}

class LevelScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before the load, so that the log lines a test looks at come from this load and
        // not from an earlier test.
        log::Clear();
        ASSERT_TRUE(world.LoadNow("Gameplay"));
        gm = static_cast<GameManager*>(world.FindComponent(GameManager::StaticClass(), true));
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
        // gm without checking it again.
        ASSERT_NE(gm, nullptr);
    }
    // GoogleTest builds a new fixture for each test, so each one loads its own world. The manager
    // pointer below refers into this world and does not own anything.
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
    // Both sizes are settled before the loop, which indexes the two lists by level.
    ASSERT_EQ(gm->SpawningPoints.size(), static_cast<std::size_t>(kLevelCount));
    ASSERT_EQ(gm->Levels.size(), static_cast<std::size_t>(kLevelCount));
    for (int i = 0; i < kLevelCount; ++i) {
        ASSERT_TRUE(gm->SpawningPoints[i]) << "level " << i;
        ASSERT_TRUE(gm->Levels[i]) << "level " << i;
        GameObject& content = *gm->Levels[i];
        EXPECT_FALSE(content.activeSelf()) << "level " << i << " content starts switched off";
        int people = countTagged(content, "Human1");
        // The margin of three is on top of the target: level 0, with a target of 2, needs at least
        // 5 people.
        EXPECT_GE(people, kLevelRules[i].killTarget + 3) << "level " << i;
        EXPECT_GE(countTagged(content, "Prop"), 2) << "level " << i;
        EXPECT_GE(countTagged(content, "Tree"), 2) << "level " << i;
        EXPECT_GE(countTagged(content, "TrafficCar"), 2) << "level " << i;
    }
}

TEST_F(LevelScene, EveryWaypointNamesANextPointAndEveryFollowerATarget) {
    for (int i = 0; i < kLevelCount; ++i) {
        GameObject& content = *gm->Levels[i];
        // Level content starts switched off, so this lookup and the ones below pass true to take
        // in inactive objects.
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
        // Whether a level is a water level is read from its content, not from a table: one object
        // with this tag is enough.
        bool water = countTagged(content, "UnderWaterSurface") > 0;
        if (!water) continue;
        ++waterLevels;
        EXPECT_GE(countTagged(content, "Boat"), 1) << "level " << i;
        EXPECT_GE(countTagged(content, "SwimingMan"), 2) << "level " << i;
    }
    // If the tag were renamed, every level would be passed over as dry and the loop would check
    // nothing; this floor makes that fail.
    EXPECT_GE(waterLevels, 8);
}

// ------------------------------------------------------------ the creatures

namespace {

// Whether a reflected reference field (or each entry of a list of them) names
// something: a scene object, a component, a template or a clip.
bool isSet(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Object:
        case Value::Kind::Component:
            // A generation of 0 marks a reference that was never filled in. Whether the named
            // object still exists is not looked up.
            return v.ref.generation != 0;
        case Value::Kind::Template:
        case Value::Kind::Clip:
            return !v.str.empty();
        case Value::Kind::Array:
            // An empty list counts as not set, and so does a list with a single unset entry. Lists
            // within lists are handled by the recursion.
            if (v.items.empty()) return false;
            for (const Value& e : v.items)
                if (!isSet(e)) return false;
            return true;
        default:
            // Other kinds of value are not references and always pass, so the caller can run this
            // over every field of a controller.
            return true;
    }
}

// What one creature must have. The class is held as a pointer to its StaticClass function, so that
// one table can list controllers of different types.
struct RosterEntry {
    const char* path;
    const ClassInfo& (*cls)();
    const char* biteState;
    std::vector<const char*> parameters;
};

}  // namespace

TEST_F(LevelScene, MainPlayersHoldTheRosterEachCreatureWithWhatItsControllerNeeds) {
    // The order is that of GameManager's MainPlayers, since entries are compared index by index.
    // Parameter names that look alike are separate entries: Dino needs both isRun and isrun, and
    // both IsBitLoop and IsBiteLoop, so do not merge them.
    const std::vector<RosterEntry> roster = {
        {"/MainPlayers/Dino", &DinoSaurController::StaticClass, "bite 0",
         {"isRun", "speedrun", "isidle", "isBite", "IsBitLoop", "IsFireAttack", "inwater", "isrun", "isdeath",
          "IsBiteLoop"}},
        {"/MainPlayers/Crocodile", &CrocodileController::StaticClass, "bite 0",
         {"isRun", "speedrun", "isidle", "IsBitLoop", "inwater", "isrun", "isdeath", "isBite", "iscom"}},
        {"/MainPlayers/Snake", &SnakeController::StaticClass, "bite 0",
         {"isRun", "IsFireAttack", "isBite", "IsBitLoop"}},
        {"/MainPlayers/Dino2", &DinoControllerScript::StaticClass, "bite", {"isRun", "isBite", "IsBitLoop"}},
    };
    ASSERT_EQ(gm->MainPlayers.size(), roster.size());
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const RosterEntry& r = roster[i];
        // Adds the creature's path to every failure reported in this round of the loop.
        SCOPED_TRACE(r.path);
        GameObject* c = gm->MainPlayers[i].get();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Path(), r.path) << "roster index " << i;
        EXPECT_EQ(c->tag, "Player");
        EXPECT_FALSE(c->activeSelf()) << "GameManager switches on the creature that plays";
        EXPECT_FALSE(c->look.empty());
        Component* controller = c->GetComponent(r.cls());
        ASSERT_NE(controller, nullptr);
        auto* anim = c->GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(anim->HasState(r.biteState));
        for (const char* p : r.parameters) EXPECT_TRUE(anim->HasParameter(p)) << p;
        EXPECT_NE(c->GetComponent<AudioSource>(), nullptr);
        auto* body = c->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_NE(c->GetComponent<Collider>(), nullptr);
        // Every reference the controller takes from the scene is there
        // (the animator and the audio source it finds itself at start).
        for (const FieldInfo& f : controller->GetClass().fields) {
            // Fields are skipped by name, for all controllers alike, so renaming one of these
            // three brings it under the check.
            if (f.name == "anim" || f.name == "adiosrc" || f.name == "rgb") continue;
            EXPECT_TRUE(isSet(f.get(*controller))) << "field " << f.name;
        }
    }
    // Index 3 is Dino2, the last roster entry. The loop only showed that its references are set;
    // here the manager must be the very one found in this scene.
    auto* dino2 = gm->MainPlayers[3]->GetComponent<DinoControllerScript>();
    ASSERT_NE(dino2, nullptr);
    EXPECT_EQ(dino2->managerScript.get(), gm);
}

TEST_F(LevelScene, EveryLevelHasWhatTheOtherCreaturesReactTo) {
    int waterLevels = 0;
    for (int i = 0; i < kLevelCount; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        GameObject& content = *gm->Levels[i];
        EXPECT_GE(countTagged(content, "Animal"), 2);
        EXPECT_GE(countTagged(content, "EnvProps"), 3);
        // A fatal check inside the lambda leaves only the lambda, so one prop without a body does
        // not stop the others from being checked.
        forEachTagged(content, "EnvProps", [](GameObject& prop) {
            auto* body = prop.GetComponent<Rigidbody>();
            ASSERT_NE(body, nullptr) << prop.Path() << ": the snake pushes a prop's own body";
            EXPECT_FALSE(body->isKinematic()) << prop.Path();
            EXPECT_FALSE(prop.look.empty()) << prop.Path();
        });
        EXPECT_GE(countTagged(content, "Truck"), 1);
        EXPECT_GE(countTagged(content, "Gari"), 1);
        // A tag that a level does not have visits nothing and passes here; how many objects are
        // needed is checked by the counts around this loop.
        for (const char* tag : {"Truck", "Gari", "jet", "Boat", "Animal", "SwimingMan", "UnderWaterSurface"})
            forEachTagged(content, tag, [](GameObject& o) { EXPECT_FALSE(o.look.empty()) << o.Path(); });
        // Dry levels end here, so the jet and the solid surface are asked of water levels only.
        if (countTagged(content, "UnderWaterSurface") == 0) continue;
        ++waterLevels;
        EXPECT_GE(countTagged(content, "jet"), 1);
        // The crocodile swims on the water surface: a solid one it touches.
        bool swimmable = false;
        forEachTagged(content, "UnderWaterSurface", [&](GameObject& w) {
            // One collider that is not a trigger, anywhere under any of the level's water
            // surfaces, is enough. A trigger reports contact but holds nothing up.
            for (auto* col : w.GetComponentsInChildren<Collider>(true)) swimmable |= !col->isTrigger();
        });
        EXPECT_TRUE(swimmable);
    }
    EXPECT_GE(waterLevels, 8);
}

TEST(LevelRules, TableMatchesTheLevelDesign) {
    struct Case {
        int level, target;
        float drain;
    };
    // The numbers are written out here and not taken from the table, so a change of balance has to
    // be made in both places. Each target listed is the level index plus 2, as in 22 for level 20.
    // Drain is mostly sampled where its value changes: levels 2 and 5 both have 0.5, while 3 and 4
    // between them are not checked here.
    for (const Case& c : {Case{0, 2, 1.0f}, Case{1, 3, 1.0f}, Case{2, 4, 0.5f}, Case{5, 7, 0.5f}, Case{6, 8, 0.3f},
                          Case{8, 10, 0.3f}, Case{9, 11, 0.2f}, Case{10, 12, 0.1f}, Case{11, 13, 0.5f},
                          Case{14, 16, 0.5f}, Case{15, 17, 0.3f}, Case{17, 19, 0.3f}, Case{18, 20, 0.2f},
                          Case{19, 21, 0.3f}, Case{20, 22, 0.2f}}) {
        EXPECT_EQ(kLevelRules[c.level].killTarget, c.target) << c.level;
        EXPECT_FLOAT_EQ(kLevelRules[c.level].healthPerSecond, c.drain) << c.level;
    }
}
