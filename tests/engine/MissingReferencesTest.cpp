// Missing references: what a component needs is checked once when its scene
// loads, one error line per component and field, and the load goes on; in
// play the same reference found missing again is not reported twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/References.h"

using namespace engine;

namespace {

class Lamp final : public Component {
    WF_COMPONENT(Lamp, Component)
public:
};

WF_REFLECT(Lamp) {}

class Panel : public Component {
    WF_COMPONENT(Panel, Component)
public:
    ObjectRef frame;
};

WF_REFLECT(Panel) {
    WF_FIELDS(frame);
    WF_NEEDS(frame);
}

// Needs its base's reference too.
class Switchboard final : public Panel {
    WF_COMPONENT(Switchboard, Panel)
public:
    ObjectRef light, spare;
    Handle<Lamp> lamp;
    TransformRef pivot;
};

WF_REFLECT(Switchboard) {
    WF_FIELDS(light, spare, lamp, pivot);
    WF_NEEDS(light);
    r.need("lamp", &Switchboard::lamp, "no glow");
    r.need("pivot", &Switchboard::pivot, "");
}

class MissingReferencesTest : public ::testing::Test {
protected:
    void SetUp() override { log::Clear(); }
    void TearDown() override { std::filesystem::remove(file_); }
    bool load(const std::string& json) {
        std::ofstream(file_) << json;
        return world.LoadFile(file_, "Refs");
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : log::Lines())
            if (l.level == log::Level::Error) out.push_back(l.text);
        return out;
    }
    World world;
    // A file of its own per test: the loader keeps files it has read.
    std::string file_ = (std::filesystem::temp_directory_path() /
                         ("wildfang-refs-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                            .string();
};

}  // namespace

TEST_F(MissingReferencesTest, EachNeededReferenceLeftUnsetIsOneLineAtLoadAndTheLoadGoesOn) {
    ASSERT_TRUE(load(R"({ "objects": [
        { "name": "Bulb", "components": [ { "class": "Lamp" } ] },
        { "name": "Full", "components": [ { "class": "Switchboard", "frame": "/Bulb", "light": "/Bulb",
                                             "lamp": "/Bulb", "pivot": "/Bulb" } ] },
        { "name": "Bare", "children": [ { "name": "Inner", "active": false,
            "components": [ { "class": "Switchboard" } ] } ] },
        { "name": "Half", "components": [ { "class": "Switchboard", "light": "/Bulb" },
                                          { "class": "Panel", "frame": "/Bulb" } ] }
    ] })"));
    // Inactive objects are checked too; an unneeded reference ("spare") never is.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "/Bare/Inner Switchboard: 'light' is not set in the scene; skipped",
                            "/Bare/Inner Switchboard: 'lamp' is not set in the scene; no glow",
                            "/Bare/Inner Switchboard: 'pivot' is not set in the scene",
                            "/Bare/Inner Switchboard: 'frame' is not set in the scene; skipped",
                            "/Half Switchboard: 'lamp' is not set in the scene; no glow",
                            "/Half Switchboard: 'pivot' is not set in the scene",
                            "/Half Switchboard: 'frame' is not set in the scene; skipped",
                        }));
    EXPECT_NE(world.FindPath("/Half"), nullptr);
}

TEST_F(MissingReferencesTest, InPlayAReferenceIsReportedOncePerComponentAndField) {
    ASSERT_TRUE(load(R"({ "objects": [
        { "name": "Bulb", "components": [ { "class": "Lamp" } ] },
        { "name": "A", "components": [ { "class": "Switchboard", "frame": "/Bulb", "lamp": "/Bulb",
                                          "pivot": "/Bulb", "spare": "/Bulb" } ] },
        { "name": "B", "components": [ { "class": "Switchboard", "frame": "/Bulb", "lamp": "/Bulb",
                                          "pivot": "/Bulb", "light": "/Bulb" } ] }
    ] })"));
    auto* a = world.FindPath("/A")->GetComponent<Switchboard>();
    auto* b = world.FindPath("/B")->GetComponent<Switchboard>();
    ASSERT_EQ(errors().size(), 1u);  // A's light, at load
    log::Clear();

    // Found missing at load: not reported again, however often it is used.
    EXPECT_FALSE(SetActiveOrReport(*a, a->light, true, "light"));
    EXPECT_FALSE(SetActiveOrReport(*a, a->light, false, "light"));
    ReportMissing(*a, "light");
    // Set, then destroyed: reported the first time it is found missing.
    world.Destroy(world.FindPath("/Bulb"));
    world.Frame(0.02);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(SetActiveOrReport(*a, a->spare, true, "spare"));
        EXPECT_FALSE(SetActiveOrReport(*b, b->light, true, "light"));
        ReportOnce(*a, "list[]", "'list' has no entry 4; skipped");
    }
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "/A Switchboard: 'spare' is not set in the scene; skipped",
                            "/B Switchboard: 'light' is not set in the scene; skipped",
                            "/A Switchboard: 'list' has no entry 4; skipped",
                        }));
    // A reference that is set is switched, with no line.
    log::Clear();
    GameObject* c = world.CreateObject("C");
    a->spare = ObjectRef(c);
    EXPECT_TRUE(SetActiveOrReport(*a, a->spare, false, "spare"));
    EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(errors().empty());
}
