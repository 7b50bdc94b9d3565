// Platform services: which URLs reach the desktop's opener, and the values
// that are held to their range.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/devices/services/UrlOpener.h"

using namespace engine;

namespace {

// Checks services that are called without an object and whose state is shared by the whole
// program. The fixture puts an opener in place that only collects URLs in handed, so no browser
// starts and a test can compare what was asked for with what was passed on. Because the state
// outlives a test, TearDown puts back the opener, the interactive flag and the settings. The tests
// after the fixture's own check that a new World begins from the defaults and which setting names
// count as secret.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::Clear();
        services::SetOpener([this](const std::string& url) { handed.push_back(url); });
    }
    void TearDown() override {
        // The opener holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        services::SetOpener({});
        Application::SetInteractive(false);
        Settings::Clear();
    }
    World world;
    std::vector<std::string> handed;
};

}  // namespace

TEST_F(ServicesTest, EveryUrlIsRecordedButOnlyAnInteractiveBuildThatAllowsItOpensOne) {
    // The characters &, $( ) and ; have a meaning to a shell. The URL must come through with them
    // unchanged.
    const std::string store =
        "https://play.google.com/store/apps/details?id=com.wildfang.game&x=$(id);rm";
    struct Case {
        const char* what;
        bool interactive;
        const char* openUrls;  // the setting, or nullptr
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"headless", false, "true", store, false},
        {"interactive, setting missing", true, nullptr, store, false},
        {"interactive, setting false", true, "false", store, false},
        {"interactive and allowed", true, "true", store, true},
        {"not a web address", true, "true", "file:///etc/passwd", false},
        {"an address with a space", true, "true", "https://example.com/a b", false},
        {"an address that reads as an option", true, "true", "--help", false},
    };
    for (const Case& c : cases) {
        handed.clear();
        Settings::Clear();
        // A null value leaves the setting absent after the Clear above, and absent must act like
        // "false".
        if (c.openUrls) Settings::Set("open_urls", c.openUrls);
        Application::SetInteractive(c.interactive);
        Application::OpenURL(c.url);
        EXPECT_EQ(Application::lastURL(), c.url) << c.what;
        // Handed over whole, as one argument.
        EXPECT_EQ(handed, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.what;
    }
    // Refused requests are recorded too, so seven cases give seven entries although only one URL
    // was handed over.
    EXPECT_EQ(Application::openedURLs().size(), std::size(cases));
}

TEST_F(ServicesTest, ValuesOutOfRangeChangeNothingAndSaySo) {
    EXPECT_EQ(Application::lastURL(), std::nullopt);
    QualitySettings::SetQualityLevel(2);
    // Level 3 and level -1 are both refused, each with one log line, and the 2 set before stays.
    // With the lines for 'french' and the resolution, that makes the four counted below.
    QualitySettings::SetQualityLevel(3);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    Localization::SetLanguage("French");
    Localization::SetLanguage("french");
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
    Screen::SetResolution(0, 720);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(log::Lines().size(), 4u);
    EXPECT_EQ(log::Lines()[3].text, "Screen.SetResolution(0, 720): a size must be positive");
    EXPECT_EQ(log::Lines()[2].text,
              "Localization: there is no language named 'french'; the language stays French");
}

TEST(ServicesWorlds, EachWorldStartsFromTheDefaults) {
    {
        // This world ends with the block, before the second one is made, so any changed value seen
        // below would have leaked through the shared state.
        World first;
        Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
        QualitySettings::SetQualityLevel(1);
        Application::Quit();
        Application::SetInternetReachable(false);
        Application::OpenURL("https://example.com");
    }
    World second;
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(Application::internetReachable());
    EXPECT_EQ(Application::lastURL(), std::nullopt);
}

TEST(SettingsSecrets, AdIdentifiersAndKeysInAnyCaseAreSecret) {
    for (const char* key : {"adsServiceId", "applovinSdkKey", "vungleAppKey", "vunglePlacementID", "api_token",
                            "storePassword"})
        EXPECT_TRUE(Settings::IsSecret(key)) << key;
    // These names contain pieces such as "ad", "id" or "Api" and still must not be secret, so a
    // plain search for such pieces would be too broad.
    for (const char* key : {"worldClockHost", "useWorldClockApi", "storeWebHost", "package_id", "adNetworkBReady"})
        EXPECT_FALSE(Settings::IsSecret(key)) << key;
}
