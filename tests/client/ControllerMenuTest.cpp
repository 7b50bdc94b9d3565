// A game controller on the menus: the focus it moves among the widgets a
// press could reach, what A, B and the shoulders do with it, and the real
// menus played from the main menu into level 0 by the controller alone.
#include <optional>

#include "WindowTestSupport.h"
#include "core/ZKV_GlobalConstant.h"
#include "support/DeviceProbes.h"

namespace wildfang::testing {
namespace {

class ControllerMenu : public WindowTest {
protected:
    void TearDown() override {
        if (pad_) SDL_JoystickClose(pad_);
        if (padIndex_ >= 0) SDL_JoystickDetachVirtual(padIndex_);
        WindowTest::TearDown();
        engine::Settings::Clear();
    }
    void openScene(const char* scene, int settle) {
        engine::client::WindowOptions o;
        o.scene = scene;
        o.fixedDt = 1.0 / 60.0;
        open(o);
        frames(settle);
    }
    // A button pressed and let go, as SDL's game-controller layer reports it.
    void press(SDL_GameControllerButton b, int after = 2) {
        for (const bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.which = 0;
            e.cbutton.button = static_cast<Uint8>(b);
            e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
            frames(1);
        }
        frames(after);
    }
    // SDL's virtual controller, for its sticks.
    SDL_Joystick* attachPad() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the hidden window never has the focus
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        padIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        if (padIndex_ < 0) ADD_FAILURE() << SDL_GetError();
        pad_ = padIndex_ >= 0 ? SDL_JoystickOpen(padIndex_) : nullptr;
        frames(2);
        return pad_;
    }
    std::string focus() const { return window_->FocusPath(); }
    template <class T>
    T& in(const std::string& path) {
        return *engine::World::Current().FindPath(path)->GetComponent<T>();
    }
    bool active(const std::string& path) {
        engine::GameObject* o = engine::World::Current().FindPath(path);
        return o && o->activeInHierarchy();
    }
    // Whether the drawn picture shows the focus ring's white around RECT.
    bool ringAround(const engine::client::Window::DrawnWidget& w) {
        const auto rgba = window_->Pixels();
        const int y = window_->pixelHeight() - static_cast<int>(w.y + w.height / 2);
        const int x = static_cast<int>(w.x) - 5;
        const Pixel p = at(rgba, x, y);
        return p.r > 230 && p.g > 230 && p.b > 230;
    }

    SDL_Joystick* pad_ = nullptr;
    int padIndex_ = -1;
};

// On the gallery: the focus starts on the first widget of the group drawn
// last (the list), the d-pad moves it
// to the nearest one that way (and nowhere past the last), and each kind
// answers A or the shoulders; the focus scrolls a list's hidden items into
// sight.
TEST_F(ControllerMenu, TheFocusMovesToTheNearestWidgetAndEachKindAnswersItsButtons) {
    engine::Settings::Set("scenes_dir", std::string(WILDFANG_SOURCE_DIR) + "/tests/scenes");
    openScene("WidgetGallery", 3);
    auto& probe = *engine::World::Current().FindPath("/Handler")->GetComponent<engine::demo::CallProbe>();
    EXPECT_EQ(focus(), "/Canvas/List/Item0");
    EXPECT_FALSE(ringAround(widget("/Canvas/List/Item0", "button"))) << "the ring shows before the controller is used";

    struct Step {
        SDL_GameControllerButton button;
        const char* focus;  // where the focus is after the press
    };
    const Step walk[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "/Canvas/Volume"},         // the one level with it
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "/Canvas/Volume"},           // nothing above
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "/Canvas/Volume"},         // nothing to the left
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "/Canvas/SoundOn"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "/Canvas/Language"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "/Canvas/List/Item2"},    // across, to the item level with it
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "/Canvas/List/Item1"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "/Canvas/SoundOn"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "/Canvas/Volume"},
    };
    for (const Step& s : walk) {
        press(s.button);
        EXPECT_EQ(focus(), s.focus) << "after button " << s.button;
    }
    EXPECT_TRUE(ringAround(widget("/Canvas/Volume", "slider"))) << "the focus is not shown";

    // The shoulders step a slider by a tenth of its range, within its range.
    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_NEAR(in<engine::Slider>("/Canvas/Volume").value(), 0.35f, 1e-4f);
    for (int i = 0; i < 4; ++i) press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0);
    EXPECT_EQ(in<engine::Slider>("/Canvas/Volume").value(), 0.0f);
    EXPECT_EQ(probe.last, "0");

    // A flips a toggle; on a drop-down it opens the list on its chosen
    // option, moves there, picks with A, and B closes the list unpicked.
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(in<engine::Toggle>("/Canvas/SoundOn").isOn());
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(focus(), "/Canvas/Language#0");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focus(), "/Canvas/Language#2");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(in<engine::Dropdown>("/Canvas/Language").value(), 2);
    EXPECT_EQ(focus(), "/Canvas/Language");
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(focus(), "/Canvas/Language#1");
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(in<engine::Dropdown>("/Canvas/Language").value(), 2);
    EXPECT_EQ(focus(), "/Canvas/Language");

    // Down the list to its last item, out of sight at first: the list
    // scrolls to show it, and A presses it.
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    for (int i = 0; i < 6; ++i) press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    EXPECT_EQ(focus(), "/Canvas/List/Item5");
    EXPECT_LT(in<engine::ScrollRect>("/Canvas/List").verticalNormalizedPosition(), 0.05f);
    const auto view = widget("/Canvas/List", "scroll");
    const auto last = widget("/Canvas/List/Item5", "button");
    EXPECT_GE(last.y, view.y - 1.0f) << "the focused item is still out of sight";
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(probe.last, "Item5");
    // The shoulders page the list the focus is in.
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_GT(in<engine::ScrollRect>("/Canvas/List").verticalNormalizedPosition(), 0.5f);
}

// The real menus, from the first start's daily reward to level 0 playing,
// by the controller alone: B goes back to the button that opened a panel,
// and once the creature plays, A runs again.
TEST_F(ControllerMenu, PlaysFromTheMainMenuIntoLevelZeroByTheControllerAlone) {
    openScene("ZKV_Menu1", 10);
    ASSERT_TRUE(active("/Canvas/DailyRewardPanel"));
    // The daily reward over the menu: the shade keeps the focus on it.
    EXPECT_EQ(focus(), "/Canvas/DailyRewardPanel/Dialog/btnDailyClaim");
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(focus(), "/Canvas/DailyRewardPanel/Dialog/btnDailyClaim");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(engine::Prefs::GetInt("Gold", 0), 100);
    EXPECT_EQ(focus(), "/Canvas/DailyRewardPanel/RewardMessage/btnDailyRewardOk");
    press(SDL_CONTROLLER_BUTTON_B);  // a lone OK dismisses its message
    EXPECT_EQ(focus(), "/Canvas/DailyRewardPanel/Dialog/btnDailyClose");
    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_FALSE(active("/Canvas/DailyRewardPanel"));
    EXPECT_EQ(focus(), "/Canvas/FirstMenu/Buttons/btnPlay");

    // Settings and back: the focus comes back to the button that opened them.
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focus(), "/Canvas/FirstMenu/Buttons/btnSetting");
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(active("/Canvas/SettingPanel"));
    EXPECT_NE(focus().rfind("/Canvas/SettingPanel/", 0), std::string::npos) << focus();
    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_FALSE(active("/Canvas/SettingPanel"));
    EXPECT_EQ(focus(), "/Canvas/FirstMenu/Buttons/btnSetting");
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);

    // Play, the first mode, and the store's creature selected with the
    // left stick, which moves the focus one step per lean.
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(active("/Canvas/StorePanel/ModeSelection"));
    EXPECT_EQ(focus(), "/Canvas/StorePanel/ModeSelection/mode1");
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(active("/Canvas/StorePanel/StoreContent"));
    EXPECT_EQ(focus(), "/Canvas/StorePanel/StoreContent/btnPrevious");
    SDL_Joystick* pad = attachPad();
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(3);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    frames(2);
    EXPECT_EQ(focus(), "/Canvas/StorePanel/StoreContent/btnNext");
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pulled back: down
    frames(3);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(2);
    EXPECT_EQ(focus(), "/Canvas/StorePanel/StoreContent/btnSelect");
    EXPECT_EQ(engine::TouchControls::GetAxis("Vertical"), 0.0f) << "the stick steered on a menu";
    press(SDL_CONTROLLER_BUTTON_A);

    // Level selection opens on its first level; its objective's Go loads it.
    ASSERT_TRUE(active("/Canvas/LevelSelection"));
    EXPECT_EQ(focus(), "/Canvas/LevelSelection/Tracks/ChaseTrack/btnLevel0");
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(active("/Canvas/ObjectivePanel"));
    EXPECT_EQ(focus(), "/Canvas/ObjectivePanel/Dialog/btnGo");
    press(SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 600 && engine::World::Current().ActiveScene().name() != "Gameplay"; ++i) frames(1);
    ASSERT_EQ(engine::World::Current().ActiveScene().name(), "Gameplay");
    frames(5);
    EXPECT_EQ(ZKV_GlobalConstant::selectedlevel, 0);
    EXPECT_EQ(focus(), "/UI/ObjectivePanel/btnOk");
    press(SDL_CONTROLLER_BUTTON_A, 10);
    EXPECT_FALSE(active("/UI/ObjectivePanel"));
    EXPECT_TRUE(active("/TouchControls/Joystick"));

    // Playing: the stick steers and the d-pad leaves the game alone.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    frames(3);
    EXPECT_NEAR(engine::TouchControls::GetAxis("Vertical"), 1.0f, 0.01f);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(2);
    // Start pauses: the pause panel takes the focus, and B resumes.
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(active("/UI/PausePanel"));
    EXPECT_EQ(focus(), "/UI/PausePanel/btnResume");
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(active("/UI/PausePanel"));
}

}  // namespace
}  // namespace wildfang::testing
