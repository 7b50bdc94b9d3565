// Scene files: building, references, templates, loads, survivors, and each
// kind of broken file.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "support/DemoComponents.h"

using namespace engine;

namespace {

// The log is shared by all tests of the program, so it is emptied before each test; the World is
// new for each one. That World is built before SetUp sets scenes_dir, so the tests count on the
// directory being read no earlier than the first search or load of a scene.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Set("scenes_dir", std::string(WILDFANG_SOURCE_DIR) + "/tests/scenes");
        log::Clear();
    }
    void TearDown() override { Settings::Clear(); }
    World world;
    // Counts lines whose whole text equals the given one, so "root Awake" does not match a longer
    // line that contains it. The count runs from the last log::Clear.
    int count(std::string_view text) {
        int n = 0;
        for (auto& l : log::Lines()) n += l.text == text;
        return n;
    }
};

}  // namespace

TEST_F(SceneTest, LoadCreatesEveryObjectBeforeAnyAwake) {
    ASSERT_TRUE(world.LoadNow("EngineTest"));
    EXPECT_EQ(world.ActiveScene().name(), "EngineTest");
    EXPECT_EQ(world.ActiveScene().buildIndex(), 0);
    GameObject* root = world.FindPath("/Root");
    ASSERT_NE(root, nullptr);
    auto* probe = root->GetComponent<demo::LifecycleProbe>();
    ASSERT_NE(probe, nullptr);
    // A reference to an object later in the file resolved.
    EXPECT_EQ(probe->other.get(), world.FindPath("/Sleeper"));
    // An inactive object is created and can be found by path and referred to, but its Awake has
    // not run; the log count of 0 below shows that.
    EXPECT_FALSE(world.FindPath("/Sleeper")->activeInHierarchy());
    EXPECT_EQ(count("sleeper Awake"), 0);
    EXPECT_EQ(count("root Awake"), 1);
    EXPECT_EQ(count("child Awake"), 1);
    // Template copies resolve their references inside the copy.
    auto* crate = world.FindPath("/Placed")->GetComponent<demo::LifecycleProbe>();
    EXPECT_EQ(crate->other.get(), world.FindPath("/Placed/Lid"));
    EXPECT_EQ(world.FindPath("/Placed/Lid")->GetComponent<demo::LifecycleProbe>()->label, "placed-lid");
}

// The lower-case name is an alias and not a sign that case is ignored: "ENGINETEST" finds nothing.
// Text made of digits is taken as the scene's index, and an index past the end gives null.
TEST_F(SceneTest, ScenesAreFoundByNameAliasAndIndex) {
    EXPECT_NE(world.FindScene("EngineTest"), nullptr);
    EXPECT_EQ(world.FindScene("enginetest"), world.FindScene("EngineTest"));
    EXPECT_EQ(world.FindScene("1")->name, "Second");
    EXPECT_EQ(world.FindScene("99"), nullptr);
    EXPECT_EQ(world.FindScene("ENGINETEST"), nullptr);
}

TEST_F(SceneTest, LoadReplacesTheSceneButSurvivorsStay) {
    ASSERT_TRUE(world.LoadNow("EngineTest"));
    GameObject* keep = world.FindPath("/Runner");
    // ObjectRef turns false once its object is destroyed, so the test can ask about the old root
    // after the load without touching a dead pointer.
    ObjectRef keepRef(keep);
    ObjectRef rootRef(world.FindPath("/Root"));
    world.DontDestroyOnLoad(keep);
    world.RequestLoad("Second");
    EXPECT_TRUE(rootRef);  // the load happens at the start of the next frame
    world.Frame(0.02);
    EXPECT_FALSE(rootRef);
    EXPECT_TRUE(keepRef);
    EXPECT_EQ(world.ActiveScene().name(), "Second");
    EXPECT_EQ(count("root OnDestroy"), 1);
    // Searches see the survivors' scene first.
    keep->tag = "Marker";
    EXPECT_EQ(world.FindWithTag("Marker"), keep);
}

TEST_F(SceneTest, InstantiateCopiesATemplateAtAPose) {
    ASSERT_TRUE(world.LoadNow("EngineTest"));
    GameObject* copy = world.Instantiate(Template{"Crate"}, Vec3(1, 2, 3), math::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->tag, "Crate");
    // The copy stands at y = 2 and its lid 1 above it, which gives 3. The turn of 90 degrees is
    // about the vertical axis and leaves the height as it is, so the check holds whatever the
    // lid's sideways offset.
    Vec3 lid = copy->transform.Find("Lid")->Position();
    EXPECT_NEAR(lid.y, 3.0f, 1e-5);
    EXPECT_EQ(count("crate Awake"), 2);  // the placed one and this copy
    EXPECT_EQ(world.Instantiate(Template{"NoSuchTemplate"}, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
}

// A good scene is loaded first, so that each failed load has a current scene to leave alone. /A
// and /Level3 are paths from the broken files; finding neither shows that objects built before the
// fault were removed again.
TEST_F(SceneTest, BrokenFilesFailWithOneLineNamingFileObjectAndField) {
    ASSERT_TRUE(world.LoadNow("EngineTest"));
    struct Case {
        const char* scene;
        std::vector<const char*> mentions;
    };
    for (const Case& c : {Case{"BadParse", {"BadParse.json", "does not parse"}},
                          Case{"BadField", {"BadField.json", "/A/B", "'speed'"}},
                          Case{"BadClass", {"BadClass.json", "/A", "'NoSuchThing'"}},
                          Case{"BadRef", {"BadRef.json", "/Level3/Cars/Car2", "'other'", "/Level3/Route/P9", "does not exist"}},
                          Case{"Missing", {"DoesNotExist.json"}}, Case{"NoSuchScene", {"NoSuchScene"}}}) {
        log::Clear();
        EXPECT_FALSE(world.LoadNow(c.scene)) << c.scene;
        // An ASSERT, since the lines below read Lines()[0], which must exist. The log is cleared
        // for each case, so the one line belongs to this load.
        ASSERT_EQ(log::Lines().size(), 1u) << c.scene;
        const std::string& line = log::Lines()[0].text;
        EXPECT_EQ(log::Lines()[0].level, log::Level::Error);
        for (const char* m : c.mentions) EXPECT_NE(line.find(m), std::string::npos) << line;
        // The current scene is untouched and nothing half-made is left.
        EXPECT_EQ(world.ActiveScene().name(), "EngineTest");
        EXPECT_EQ(world.FindPath("/A"), nullptr);
        EXPECT_EQ(world.FindPath("/Level3"), nullptr);
    }
}

// The second offer shows what a record keeps when fields are left out: its price is 7, its name
// stays "unnamed" and its badge refers to nothing. The special offer is the other way round, with
// a name and the default price 0.
TEST_F(SceneTest, RecordFieldsAreSetByNameAndKeepTheirDefaultsOtherwise) {
    ASSERT_TRUE(world.LoadNow("Records"));
    auto* shelf = world.FindPath("/Shop")->GetComponent<demo::Shelf>();
    ASSERT_NE(shelf, nullptr);
    ASSERT_EQ(shelf->offers.size(), 2u);
    EXPECT_EQ(shelf->offers[0].price, 5);
    EXPECT_EQ(shelf->offers[0].name, "apple");
    EXPECT_EQ(shelf->offers[0].badge.get(), world.FindPath("/Shop/Badge"));
    EXPECT_EQ(shelf->offers[1].price, 7);
    EXPECT_EQ(shelf->offers[1].name, "unnamed");
    EXPECT_FALSE(shelf->offers[1].badge);
    EXPECT_EQ(shelf->special.name, "gift");
    EXPECT_EQ(shelf->special.price, 0);
}

TEST_F(SceneTest, ARecordFieldThatDoesNotExistFailsTheLoadNamingIt) {
    log::Clear();
    EXPECT_FALSE(world.LoadNow("BadRecord"));
    ASSERT_EQ(log::Lines().size(), 1u);
    const std::string& line = log::Lines()[0].text;
    // The search respects case, so "Offer", the record's type, is not satisfied by the field name
    // 'offers' and has to be in the line itself.
    for (const char* m : {"BadRecord.json", "/Shop", "'offers'", "'colour'", "Offer"})
        EXPECT_NE(line.find(m), std::string::npos) << line;
}
