// The scene loader: a loading screen shown, its bar filled over its
// minimum time (unscaled), then the load; unknown scenes load nothing.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Steps a loading screen by hand: each world.Frame(kDt) adds a tenth of a second, so a test
// reaches a chosen moment of the wait by counting frames. The fixture loads EngineTest and builds
// an inactive screen with an empty bar. LoadScene shows the screen, frames fill the bar, and the
// world then changes scene at the start of the following frame. The panel test at the end needs
// none of this and uses a bare World.
constexpr double kDt = 0.1;

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Set("scenes_dir", std::string(WILDFANG_SOURCE_DIR) + "/tests/scenes");
        log::Clear();
        ASSERT_TRUE(world.LoadNow("EngineTest"));
        screen = world.CreateObject("LoadingScreen");
        bar = world.CreateObject("Bar", &screen->transform)->AddComponent<Image>();
        bar->SetFillAmount(0.0f);
        screen->SetActive(false);
        // Loading EngineTest may have logged lines, and a test below counts them exactly.
        log::Clear();
    }
    void TearDown() override { Settings::Clear(); }

    World world;
    GameObject* screen = nullptr;
    Image* bar = nullptr;
};

}  // namespace

TEST_F(SceneLoaderTest, ShowsTheScreenFillsTheBarAndLoadsAfterItsMinimumTime) {
    SceneLoader& loader = SceneLoader::Of(*screen);
    EXPECT_EQ(&SceneLoader::Of(*screen), &loader);  // one loader per screen
    loader.minimumSeconds = 1.0f;
    loader.progressBar = bar;
    world.setTimeScale(0.0f);  // unscaled time: a stopped game still loads
    loader.LoadScene("Second");
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(loader.target(), "Second");
    // Five frames of 0.1 s are half of the 1 s minimum, hence the 0.5 below; five more fill the
    // bar.
    for (int i = 0; i < 5; ++i) world.Frame(kDt);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 1e-4);
    EXPECT_EQ(world.ActiveScene().name(), "EngineTest");
    for (int i = 0; i < 5; ++i) world.Frame(kDt);
    EXPECT_TRUE(loader.requested());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_EQ(world.ActiveScene().name(),
              "EngineTest");  // the load comes at the start of the next frame
    world.Frame(kDt);
    EXPECT_EQ(world.ActiveScene().name(), "Second");
}

TEST_F(SceneLoaderTest, AnUnknownSceneIsOneErrorLineAndNothingHappens) {
    SceneLoader& loader = SceneLoader::Of(*screen);
    loader.LoadScene("NoSuchScene");
    ASSERT_EQ(log::Lines().size(), 1u);
    EXPECT_NE(log::Lines()[0].text.find("'NoSuchScene'"), std::string::npos);
    EXPECT_FALSE(screen->activeSelf());
    for (int i = 0; i < 20; ++i) world.Frame(kDt);
    EXPECT_EQ(world.ActiveScene().name(), "EngineTest");
    EXPECT_EQ(loader.target(), "");
}

TEST_F(SceneLoaderTest, ALaterRequestReplacesTheTarget) {
    SceneLoader& loader = SceneLoader::Of(*screen);
    loader.minimumSeconds = 0.5f;
    loader.LoadScene("Second");
    world.Frame(kDt);
    loader.LoadScene("1");
    // Even if the wait starts afresh, five frames cover the 0.5 s and the sixth carries out the
    // load.
    for (int i = 0; i < 6; ++i) world.Frame(kDt);
    EXPECT_EQ(world.ActiveScene().name(), "Second");
    EXPECT_EQ(world.ActiveScene().buildIndex(), 1);
}

TEST(PanelSwitchTest, HidesThenShowsAndSkipsMissingEntries) {
    World world;
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    b->SetActive(false);
    auto* sw = world.CreateObject("Switch")->AddComponent<PanelSwitch>();
    // The empty reference is passed over with one log line, the one counted below. Panel A is in
    // both lists, so it ends up active only if hiding comes before showing.
    sw->hide = {ObjectRef(a), ObjectRef()};
    sw->show = {ObjectRef(b), ObjectRef(a)};
    log::Clear();
    sw->Switch();
    EXPECT_TRUE(a->activeSelf());  // shown after being hidden
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(log::Lines().size(), 1u);
}
