// Level 0 in a window: what it shows, and the mouse, fingers and keys that
// play it.
#include <stb_image.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "WindowTestSupport.h"
#include "cameras/CameraSmoothFollowWithRotation.h"
#include "core/ZKV_GlobalConstant.h"
#include "level/GameManager.h"

namespace wildfang::testing {
namespace {

class LevelWindow : public WindowTest {
protected:
    void openLevel(int level = 0, int quality = -1) {
        engine::client::WindowOptions o;
        o.scene = "Gameplay";
        o.fixedDt = 1.0 / 60.0;
        engine::client::WindowHooks hooks;
        hooks.setup = [level, quality] {
            ZKV_GlobalConstant::selectedlevel = level;
            if (quality >= 0) engine::QualitySettings::SetQualityLevel(quality);
            return std::vector<std::string>{};
        };
        open(o, hooks);
        frames(20);
    }
    // Presses the objective's OK where it is drawn: play starts and the kit shows.
    void pressOk() {
        click(centre(widget("/UI/ObjectivePanel/btnOk", "button")));
        frames(40);  // the follow camera settles behind the creature
    }
    engine::Vec3 creature() { return engine::World::Current().FindWithTag("Player")->transform.Position(); }
};

bool sky(const Pixel& p) { return p.b > 170 && p.b > p.r + 25; }
bool creatureGreen(const Pixel& p) { return p.g > 50 && p.g > p.r * 1.4 && p.g > p.b * 1.6; }

// What a picture of level 0 after OK shows: not blank; the sky above the
// town, the square's grey paving below, the creature's green where the
// camera looks, and the joystick (its white stick at the centre of its rect,
// its round base lighter than the ground around it).
void checkLevelPicture(const std::vector<unsigned char>& rgba, int width, int height) {
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    ASSERT_EQ(rgba.size(), 1280u * 720u * 4u);
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
        return Pixel{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    std::set<int> colours;
    for (std::size_t i = 0; i < rgba.size(); i += 4 * 97) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);

    // The sky above the town's roofs.
    int skyPixels = 0;
    for (int y = 0; y < 200; y += 8)
        for (int x = 0; x < 1280; x += 10) skyPixels += sky(at(x, y));
    EXPECT_GT(skyPixels, 150) << "the sky is not drawn above the town";
    const Pixel ground = at(640, 700);
    EXPECT_NEAR(ground.r, ground.g, 25);
    EXPECT_GT(ground.r, 70);
    EXPECT_LT(ground.r, 220);
    EXPECT_FALSE(sky(ground));

    int green = 0;
    for (int y = 250; y < 600; y += 2)
        for (int x = 440; x < 840; x += 2) green += creatureGreen(at(x, y));
    EXPECT_GT(green, 800) << "the creature's colour is not where the camera looks";

    // The joystick's rect is centred at (200, 200) from the bottom left.
    const Pixel stick = at(200, 720 - 200);
    EXPECT_GT(stick.r + stick.g + stick.b, 3 * 200);
    const Pixel base = at(200 + 100, 720 - 200);
    const Pixel outside = at(200 + 160, 720 - 200);
    EXPECT_GT(base.r + base.g + base.b, outside.r + outside.g + outside.b + 30);
}

TEST_F(LevelWindow, ShowsSkyGroundAndCreatureWhereTheCameraLooksAndTheJoystickAtItsRect) {
    openLevel();
    pressOk();
    const auto joystick = widget("/TouchControls/Joystick", "joystick");
    EXPECT_NEAR(joystick.x + joystick.width / 2, 200.0f, 1.0f);
    EXPECT_NEAR(joystick.y + joystick.height / 2, 200.0f, 1.0f);
    const auto rgba = window_->Pixels();
    keep(rgba, "level0.png");
    checkLevelPicture(rgba, window_->pixelWidth(), window_->pixelHeight());
}

// The same picture as the program makes it: --screenshot draws the frames
// in a hidden window and writes the last one; with no display at all it
// draws them off-screen.
TEST_F(LevelWindow, TheScreenshotOptionWritesThatPictureEvenWithoutADisplay) {
    TempFolder out;
    const std::string png = out.file("level0.png");
    std::string output;
    // Leaks are checked in this process's own windows: Mesa's EGL libraries
    // are gone from the program's memory by the time a leak checker would
    // look there, and what they kept could not be told from ours.
    const int status = runProgram("env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " + wildfangBinary() +
                                      " --level 0 --click btnOk --frames 60 --screenshot " + png +
                                      " --data-dir " + out.file("data") + " 2>&1",
                                  output);
    ASSERT_EQ(status, 0) << output;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << "no PNG at " << png;
    std::vector<unsigned char> rgba(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    checkLevelPicture(rgba, w, h);
}

// --click NAME[@S] presses buttons that appear later, in order; one that
// finds no button, or whose time does not come, fails the run with no
// picture. The game's own log lines show only with --verbose.
TEST_F(LevelWindow, ScheduledClicksPressLaterButtonsOrFailTheRunWithoutAPicture) {
    struct Case {
        const char* args;
        int status;
        bool picture;
        const char* says;  // in the output; "" for nothing in particular
        bool logLines;     // whether the game's "log: " lines show
    };
    const Case cases[] = {
        {"--click btnOk --click btnPause@0.5", 0, true, "", false},
        {"--click btnOk --verbose", 0, true, "", true},
        {"--click nosuch", 2, false, "error: --click nosuch: at 0.0166667 s there is no active, interactable button named 'nosuch'", false},
        {"--click btnOk --click btnOk@0.5", 2, false, "error: --click btnOk@0.5: at 0.5 s there is no active", false},
        {"--click btnOk@5", 2, false, "error: --click btnOk@5: the session ended at 1 s, before the click's time", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        TempFolder out;
        const std::string png = out.file("level0.png");
        std::string output;
        const int status = runProgram("env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " + wildfangBinary() +
                                          " --level 0 " + c.args + " --frames 60 --screenshot " + png + " --data-dir " +
                                          out.file("data") + " 2>&1",
                                      output);
        EXPECT_EQ(status, c.status) << output;
        EXPECT_EQ(std::filesystem::exists(png), c.picture) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(("\n" + output).find("\nlog: ") != std::string::npos, c.logLines) << output;
    }
}

bool water(const Pixel& p) { return p.b > 110 && p.b > p.r + 60 && p.r < 110; }
bool grey(const Pixel& p) { return std::abs(p.r - p.g) < 14 && std::abs(p.g - p.b) < 14; }

// A level of each place at quality 1 as the camera first sees it behind the
// creature: the sky above; the town's buildings, or the sea of the beach and
// the harbour, where the camera looks; and no one colour over half the
// frame (a flat plane to the horizon would be one).
TEST_F(LevelWindow, EachPlaceShowsTheSkyAndItsBuildingsOrWaterAndIsNotOneColour) {
    struct Case {
        int level;
        const char* place;
        bool sea;
    };
    for (const Case& c : {Case{0, "town", false}, Case{6, "beach", true}, Case{17, "harbour", true}}) {
        SCOPED_TRACE(c.place);
        openLevel(c.level, 1);
        pressOk();
        ASSERT_EQ(window_->Stats().shadowMapSize, 1024);
        const auto rgba = window_->Pixels();
        keep(rgba, (std::string("place-") + c.place + ".png").c_str());
        std::map<int, int> colours;
        int samples = 0, skyPixels = 0, seaPixels = 0, standing = 0, upper = 0;
        for (int y = 0; y < 720; y += 4) {
            for (int x = 0; x < 1280; x += 4) {
                const Pixel p = at(rgba, x, y);
                ++colours[(p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4)];
                ++samples;
                if (y < 200) skyPixels += sky(p);
                if (y >= 100 && y < 400) seaPixels += water(p);
                if (y >= 100 && y < 240) {
                    ++upper;
                    standing += !sky(p) && !grey(p);
                }
            }
        }
        int most = 0;
        for (const auto& [colour, n] : colours) most = std::max(most, n);
        EXPECT_LT(most, samples / 2) << "one colour covers half the frame";
        EXPECT_GT(skyPixels, 600) << "no sky above the " << c.place;
        if (c.sea)
            EXPECT_GT(seaPixels, samples / 40) << "no sea where the camera looks";
        else
            EXPECT_GT(standing, upper / 6) << "no buildings where the camera looks";
        window_.reset();
    }
}

TEST_F(LevelWindow, AClickOnADrawnButtonRunsItsBinding) {
    openLevel();
    ASSERT_TRUE(GameManager::Instance);
    EXPECT_FALSE(GameManager::Instance->CanDecrementHealth);
    pressOk();
    EXPECT_TRUE(GameManager::Instance->CanDecrementHealth);
    EXPECT_FALSE(engine::World::Current().FindPath("/UI/ObjectivePanel")->activeSelf());

    click(centre(widget("/UI/GamePlayPanel/btnPause", "button")));
    EXPECT_EQ(engine::World::Current().timeScale(), 0.0f);
    click(centre(widget("/UI/PausePanel/btnResume", "button")));
    EXPECT_EQ(engine::World::Current().timeScale(), 1.0f);
    // A press that slides off the button before it lifts clicks nothing.
    const auto pause = widget("/UI/GamePlayPanel/btnPause", "button");
    mouseButton(centre(pause), true);
    frames(1);
    mouseMove({pause.x - 200, pause.y - 200});
    frames(1);
    mouseButton({pause.x - 200, pause.y - 200}, false);
    frames(1);
    EXPECT_EQ(engine::World::Current().timeScale(), 1.0f);
}

TEST_F(LevelWindow, AMouseDragOnTheJoystickMovesTheCreature) {
    openLevel();
    pressOk();
    const engine::Vec3 before = creature();
    const engine::Vec2 c = centre(widget("/TouchControls/Joystick", "joystick"));
    mouseButton(c, true);
    for (int i = 1; i <= 10; ++i) {
        mouseMove({c.x, c.y + 15.0f * static_cast<float>(i)});  // up: forward, past the rim
        frames(1);
    }
    EXPECT_NEAR(engine::TouchControls::GetAxis("Vertical"), 1.0f, 0.05f);
    EXPECT_NEAR(engine::TouchControls::GetAxis("Horizontal"), 0.0f, 0.05f);
    frames(80);
    mouseButton({c.x, c.y + 150.0f}, false);
    frames(2);
    EXPECT_GT(glm::distance(creature(), before), 3.0f);
    // Lifting the thumb centres the stick.
    EXPECT_EQ(engine::TouchControls::GetAxis("Vertical"), 0.0f);
}

TEST_F(LevelWindow, AFingerDragOnTheMiddleOfTheScreenTurnsTheCamera) {
    openLevel();
    pressOk();
    auto* camera = CameraSmoothFollowWithRotation::Instance.get();
    ASSERT_NE(camera, nullptr);
    const float yaw = camera->rotationOffSet.y;
    finger(SDL_FINGERDOWN, 7, {640, 360});
    frames(2);
    for (int i = 1; i <= 10; ++i) {
        finger(SDL_FINGERMOTION, 7, {640.0f + 20.0f * static_cast<float>(i), 360});
        frames(1);
    }
    EXPECT_EQ(engine::Input::touchCount(), 1);
    EXPECT_TRUE(camera->isSingleTouch);
    // A second finger is the game's second touch: the drag ends at once.
    finger(SDL_FINGERDOWN, 9, {300, 500});
    frames(2);
    ASSERT_EQ(engine::Input::touchCount(), 2);
    EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);
    EXPECT_NEAR(engine::Input::GetTouch(1).position.x, 300.0f, 0.01f);
    EXPECT_NEAR(engine::Input::GetTouch(1).position.y, 500.0f, 0.01f);
    EXPECT_FALSE(camera->isSingleTouch);
    finger(SDL_FINGERUP, 9, {300, 500});
    finger(SDL_FINGERUP, 7, {840, 360});
    frames(10);
    EXPECT_EQ(engine::Input::touchCount(), 0);
    // A drag to the right turns the camera clockwise seen from above.
    EXPECT_LT(camera->rotationOffSet.y, yaw - 5.0f);
}

TEST_F(LevelWindow, TheWindowsSizeIsTheScreenTheGameSees) {
    openLevel();
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);
    SDL_SetWindowSize(window_->sdlWindow(), 1024, 600);
    for (int i = 0; i < 100 && engine::Screen::width() != 1024; ++i) {
        SDL_Delay(10);
        frames(1);
    }
    EXPECT_EQ(engine::Screen::width(), 1024);
    EXPECT_EQ(engine::Screen::height(), 600);
    EXPECT_EQ(window_->pixelWidth(), 1024);
    // The widgets are laid out on the new screen: the pause button keeps its
    // corner.
    const auto pause = widget("/UI/GamePlayPanel/btnPause", "button");
    EXPECT_NEAR(pause.x + pause.width, 1024.0f - 24.0f * 600.0f / 720.0f, 1.0f);
}

TEST_F(LevelWindow, TheKeyboardSteersWithWasdAndHoldsTheKeysThePartsName) {
    openLevel();
    pressOk();
    const engine::Vec3 before = creature();
    key(SDLK_w, true);
    key(SDLK_h, true);
    frames(2);
    EXPECT_EQ(engine::TouchControls::GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::H));
    // H is also the kit's fire key's shortcut.
    EXPECT_TRUE(engine::TouchControls::GetKey("H"));
    key(SDLK_h, false);
    frames(60);
    key(SDLK_w, false);
    frames(2);
    EXPECT_EQ(engine::TouchControls::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::H));
    EXPECT_GT(glm::distance(creature(), before), 2.0f);
}

// A game controller (SDL's virtual one): the left stick steers, the right
// stick turns the camera, X holds the kit's fire key and A runs.
TEST_F(LevelWindow, AGameControllersSticksSteerAndTurnAndItsFaceButtonsAct) {
    // The test's window is hidden, so it never has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    openLevel();
    pressOk();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    frames(2);
    const engine::Vec3 before = creature();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away: forward
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, 1);
    frames(3);
    EXPECT_NEAR(engine::TouchControls::GetAxis("Vertical"), 1.0f, 0.01f);
    EXPECT_NEAR(engine::TouchControls::GetAxis("Horizontal"), 0.0f, 0.01f);
    EXPECT_TRUE(engine::TouchControls::GetKey("H"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, 0);  // the breath holds the creature still
    frames(60);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(3);
    EXPECT_EQ(engine::TouchControls::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(engine::TouchControls::GetKey("H"));
    EXPECT_GT(glm::distance(creature(), before), 2.0f);

    auto* camera = CameraSmoothFollowWithRotation::Instance.get();
    ASSERT_NE(camera, nullptr);
    const float yaw = camera->rotationOffSet.y;
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    frames(20);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    frames(5);
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_LT(camera->rotationOffSet.y, yaw - 5.0f) << "the right stick does not turn the camera as a drag does";

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    frames(2);
}

}  // namespace
}  // namespace wildfang::testing
