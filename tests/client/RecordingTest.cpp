// A session played in the window with synthetic input, written as a script
// and replayed headless: it must end in the same state.
#include <fstream>
#include <sstream>

#include "WindowTestSupport.h"
#include "core/ZKV_GlobalConstant.h"
#include "level/GameManager.h"

namespace wildfang::testing {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Recording : public WindowTest {
protected:
    // Runs frames until the touch controls are shown, for at most SECONDS of
    // game time; false when they stay hidden.
    bool untilKitShown(double seconds) {
        const auto shown = [] {
            const engine::GameObject* kit = engine::World::Current().FindPath("/TouchControls");
            return kit && kit->activeInHierarchy();
        };
        const double end = engine::World::Current().unscaledTime() + seconds;
        while (!shown() && engine::World::Current().unscaledTime() < end) frames(1);
        return shown();
    }
};

TEST_F(Recording, ASessionPlayedInTheWindowReplaysHeadlessToTheSameEndState) {
    TempFolder out;
    const std::string script = out.file("session.wfs");
    engine::Prefs::SetInt("Gold", 120);
    engine::client::WindowOptions o;
    o.scene = "Gameplay";
    o.recordPath = script;  // real frame times: the script carries them
    engine::client::WindowHooks hooks;
    hooks.setup = [] {
        ZKV_GlobalConstant::selectedlevel = 0;
        return std::vector<std::string>{"set ZKV_GlobalConstant::selectedlevel 0"};
    };
    hooks.endState = [] {
        const engine::Vec3 p = engine::World::Current().FindWithTag("Player")->transform.Position();
        char pos[128];
        std::snprintf(pos, sizeof pos, "%.9g %.9g %.9g", p.x, p.y, p.z);
        return std::vector<std::string>{
            "expect pref Gold == " + std::to_string(engine::Prefs::GetInt("Gold")),
            "expect GameManager.ActualTarget == " + std::to_string(GameManager::Instance->ActualTarget),
            "expect GameManager::CrocoHealthValue == " + std::to_string(GameManager::CrocoHealthValue),
            std::string("expect tag:Player.position == ") + pos};
    };
    open(o, hooks);
    frames(10);
    click(centre(widget("/UI/ObjectivePanel/btnOk", "button")));
    frames(5);
    const engine::Vec3 start = engine::World::Current().FindWithTag("Player")->transform.Position();

    // Steer with the joystick, then the keyboard; fire; drag the camera with
    // a finger; press the run button; let go of everything.
    const engine::Vec2 stick = centre(widget("/TouchControls/Joystick", "joystick"));
    mouseButton(stick, true);
    for (int i = 1; i <= 8; ++i) {
        mouseMove({stick.x + 6.0f * static_cast<float>(i), stick.y + 15.0f * static_cast<float>(i)});
        frames(1);
    }
    frames(50);
    mouseButton({stick.x + 48, stick.y + 120}, false);
    frames(3);
    key(SDLK_w, true);
    frames(25);
    key(SDLK_d, true);
    frames(15);
    // The frames run as long as they really took, so on a busy machine the
    // creature may have covered more ground by now and caught someone: the
    // kit is hidden while it eats, and fire is pressed once it is back.
    ASSERT_TRUE(untilKitShown(10.0)) << "the touch controls stayed hidden";
    key(SDLK_h, true);
    frames(8);
    key(SDLK_h, false);
    key(SDLK_d, false);
    key(SDLK_w, false);
    finger(SDL_FINGERDOWN, 3, {700, 400});
    frames(2);
    for (int i = 1; i <= 8; ++i) {
        finger(SDL_FINGERMOTION, 3, {700.0f + 25.0f * static_cast<float>(i), 400.0f + 3.0f * static_cast<float>(i)});
        frames(1);
    }
    finger(SDL_FINGERUP, 3, {900, 424});
    click(centre(widget("/UI/GamePlayPanel/RunButton", "button")));
    key(SDLK_UP, true);
    frames(40);
    key(SDLK_UP, false);
    frames(20);
    const engine::Vec3 end = engine::World::Current().FindWithTag("Player")->transform.Position();
    EXPECT_GT(glm::distance(start, end), 3.0f) << "the input did not move the creature: the test proves nothing";
    std::string error;
    ASSERT_TRUE(window_->Finish(error)) << error;
    window_.reset();

    const std::string text = slurp(script);
    for (const char* line : {"\nscreen 1280 720\n", "\nset pref Gold int 120\n", "\nset ZKV_GlobalConstant::selectedlevel 0\n",
                             "\nload Gameplay\n", "\nclick btnOk\n", "\nstick ", "\nkey w down\n", "\nkey h up\n",
                             "\nvkey H down\n", "\ntouch begin 700 ", "\ntouch move ", "\ntouch end\n",
                             "\nclick RunButton\n", "\ndt ", "\nframes "})
        EXPECT_NE(text.find(line), std::string::npos) << "the recording has no line " << line << "\n" << text;

    TempFolder replayData;
    std::string output;
    const int status = runProgram(wildfangBinary() + " run --data-dir " + replayData.path() + " " + script + " 2>&1", output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("\n4 passed, 0 failed\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("FAIL"), std::string::npos) << output;
}

}  // namespace
}  // namespace wildfang::testing
