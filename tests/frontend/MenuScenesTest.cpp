// The shipped launch and menu scenes: they load cleanly, are what the
// generator writes, give every widget a rect, and show only terms that all
// six string tables translate.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "achievements/AchievementManager.h"
#include "achievements/AchievementUpdater.h"
#include "engine/Engine.h"
#include "frontend/ZKV_MainMenu.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kSource = WILDFANG_SOURCE_DIR;

// Visits a parent before its children, and children in sibling order, so two walks over equal
// trees give equal lists. The child count is read again at each step, so FN should not add or
// remove objects.
void forEachObject(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    for (std::size_t i = 0; i < o.transform.ChildCount(); ++i)
        forEachObject(o.transform.GetChild(i)->gameObject(), fn);
}

void forEachInScene(World& world, const std::function<void(GameObject&)>& fn) {
    for (GameObject* root : world.ActiveScene().roots()) forEachObject(*root, fn);
}

bool isWidget(const GameObject& o) {
    return o.GetComponent<Image>() || o.GetComponent<Text>() || o.GetComponent<Button>() ||
           o.GetComponent<Slider>() || o.GetComponent<Toggle>() || o.GetComponent<Dropdown>() ||
           o.GetComponent<ScrollRect>();
}

// Binary mode keeps the comparison byte for byte. A file that can't be opened reads as an empty
// string, which differs from any generated file with content.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class MenuScenes : public ::testing::TestWithParam<const char*> {
protected:
    // Drops lines logged before this test, since the load test fails on any error line it finds.
    void SetUp() override { log::Clear(); }
    World world;
};

}  // namespace

TEST_P(MenuScenes, LoadWithoutErrorsAndGiveEveryWidgetARect) {
    ASSERT_TRUE(world.LoadNow(GetParam()));
    // One frame is run before the log is read, so errors from the first update count as well as
    // those from loading.
    world.Frame(1.0 / 60);
    for (const auto& l : log::Lines()) EXPECT_NE(l.level, log::Level::Error) << l.text;
    int widgets = 0;
    forEachInScene(world, [&](GameObject& o) {
        if (!isWidget(o)) return;
        ++widgets;
        EXPECT_NE(o.GetComponent<RectTransform>(), nullptr)
            << o.Path() << " is a widget without a rect";
    });
    // A scene that loaded nearly empty would pass the rect check without testing anything; this
    // minimum rules that out.
    EXPECT_GE(widgets, 4);
}

TEST_P(MenuScenes, EveryLabelTermIsTranslatedInEveryLanguage) {
    ASSERT_TRUE(world.LoadNow(GetParam()));
    std::set<std::string> terms;
    forEachInScene(world, [&](GameObject& o) {
        if (auto* l = o.GetComponent<Localize>()) {
            EXPECT_NE(o.GetComponent<Text>(), nullptr) << o.Path();
            terms.insert(l->term());
        }
    });
    // Added by hand so that they are checked for each scene, whether or not a Localize there
    // carries them.
    for (const char* extra : {"Claim", "Claimed"}) terms.insert(extra);  // the achievement row's
    for (const std::string& term : terms)
        for (const std::string& language : Localization::Languages())
            EXPECT_TRUE(Localization::HasTerm(term, language)) << term << " in " << language;
}

// Both tests above run once for each name, six in all; a new scene is covered only once it is
// listed here.
INSTANTIATE_TEST_SUITE_P(Shipped, MenuScenes,
                         ::testing::Values("ZKV_Launch", "ZKV_Menu1", "ZKV_Menu"));

TEST(StringTables, EveryTermHasATextInAllSixLanguagesAndTheyLoadCleanly) {
    World world;
    log::Clear();
    ASSERT_TRUE(Localization::LoadTables((kSource / "scenes" / "strings").string()));
    // The message is built only when the check fails, and then there is at least one line, so
    // index 0 is valid.
    EXPECT_TRUE(log::Lines().empty()) << log::Lines()[0].text;
    const auto terms = Localization::Terms();
    // Keeps the loop below from passing on tables that loaded with few or no terms.
    EXPECT_GT(terms.size(), 50u);
    for (const std::string& term : terms)
        for (const std::string& language : Localization::Languages())
            EXPECT_TRUE(Localization::HasTerm(term, language)) << term << " in " << language;
    // HasTerm only tells that a text exists; this checks one actual text and that Translate
    // follows the language set.
    Localization::SetLanguage("French");
    EXPECT_EQ(Localization::Translate("Play"), "Jouer");
}

TEST(MenuScenesMatch, TheMenuSceneIsOneMenuInBothScenes) {
    World world;
    ASSERT_TRUE(world.LoadNow("ZKV_Menu1"));
    std::vector<std::string> first;
    forEachInScene(world, [&](GameObject& o) { first.push_back(o.Path()); });
    ASSERT_TRUE(world.LoadNow("ZKV_Menu"));
    std::vector<std::string> second;
    forEachInScene(world, [&](GameObject& o) { second.push_back(o.Path()); });
    // Compares object paths and their order only: a component or value that differs between the
    // two scenes would not show here.
    EXPECT_EQ(first, second);
    EXPECT_EQ(world.FindScene("ZKV_Launch")->buildIndex, 0);
    EXPECT_EQ(world.FindScene("ZKV_Menu1")->buildIndex, 1);
}

TEST(MenuScenesMatch, CommittedScenesEqualTheGeneratorsOutput) {
    char pattern[] = "/tmp/wildfang-menu-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path out = pattern;
    const std::string cmd = "python3 '" + (kSource / "tools" / "make_menu_scene.py").string() +
                            "' --out '" + out.string() + "' 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) said.append(buf, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        // The path below the output folder is looked up below scenes, so a generated strings/x is
        // compared with scenes/strings/x.
        const fs::path rel = fs::relative(e.path(), out);
        ++compared;
        EXPECT_EQ(readFile(kSource / "scenes" / rel), readFile(e.path()))
            << "scenes/" << rel.string()
            << " differs from what tools/make_menu_scene.py writes: run it and commit";
    }
    // The loop sees only what the generator wrote, so a file it stopped writing would go unnoticed
    // without this count. Change the number when the generator gains or loses a file.
    EXPECT_EQ(compared, 5);
    fs::remove_all(out);
}

// "Kill N Enemy", N a whole number.
bool isKillAchievement(std::string_view name) {
    constexpr std::string_view kHead = "Kill ", kTail = " Enemy";
    // The head has 5 characters and the tail 6, so a name needs at least 12 to hold a digit. "Kill
    // Enemy", with 10, matches both ends by sharing its space, and without the size test the
    // length below would wrap around: 10 - 11 in an unsigned type.
    if (name.size() <= kHead.size() + kTail.size() || !name.starts_with(kHead) || !name.ends_with(kTail)) return false;
    // For "Kill 25 Enemy", 13 characters, this takes 2 from position 5: "25".
    const std::string_view n = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
    return std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Play advances the achievements named "Kill N Enemy" by their names in
// kKillAchievements: the list must be exactly those of the menus.
TEST(MenuScenesMatch, PlayAdvancesEveryKillAchievementTheMenusList) {
    for (const char* scene : {"ZKV_Menu1", "ZKV_Menu"}) {
        World world;
        ASSERT_TRUE(world.LoadNow(scene)) << scene;
        auto* manager =
            static_cast<AchievementManager*>(world.FindComponent(AchievementManager::StaticClass(), true));
        ASSERT_NE(manager, nullptr) << scene;
        std::vector<std::string> listed;
        for (const Achievement& a : manager->Achievements) {
            if (isKillAchievement(a.Name)) listed.push_back(a.Name);
        }
        // Vectors are compared, so order and repeats count too: the menus must list these
        // achievements in the order of kKillAchievements.
        EXPECT_EQ(listed, std::vector<std::string>(kKillAchievements.begin(), kKillAchievements.end())) << scene;
    }
}
