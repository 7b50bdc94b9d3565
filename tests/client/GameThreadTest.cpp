// The game's own thread: work handed over runs there, one piece at a time,
// and what it wrote is seen once it has been waited for. The window that
// runs its frames there plays, records and draws exactly what a window on
// one thread does, turn for turn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "GameThread.h"
#include "WindowTestSupport.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Platform.h"

namespace wildfang::testing {
namespace {

using engine::client::GameThread;

TEST(GameThread, WorkRunsOnItsOwnThreadInTurnWithTheCallersWrites) {
    GameThread game;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    // Plain data, written in turn by both sides: each side must see the
    // other's last write, or the sum comes out different.
    long value = 1, expected = 1;
    for (int i = 0; i < 2000; ++i) {
        value += i;
        expected += i;
        game.Start([&] {
            ranOn = std::this_thread::get_id();
            value = value * 3 % 1000003;
        });
        game.Wait();
        expected = expected * 3 % 1000003;
        ASSERT_EQ(value, expected) << "turn " << i;
        ASSERT_NE(ranOn, caller);
    }
    game.Wait();  // nothing in hand: returns at once
}

TEST(GameThread, WhatTheWorkThrowsComesOutOfWaitAndTheThreadGoesOn) {
    GameThread game;
    game.Start([] { throw std::runtime_error("the frame failed"); });
    EXPECT_THROW(
        {
            try {
                game.Wait();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "the frame failed");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_FALSE(game.busy());
    int ran = 0;
    game.Start([&] { ++ran; });
    EXPECT_NO_THROW(game.Wait());
    EXPECT_EQ(ran, 1);
}

TEST(GameThread, GoingAwayWaitsForTheWorkInHand) {
    std::atomic<bool> done{false};
    {
        GameThread game;
        game.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            done = true;
        });
        game.Start([&] {});  // waits for the first before handing over
        EXPECT_TRUE(done);
        done = false;
        game.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            done = true;
        });
    }
    EXPECT_TRUE(done) << "the thread ended under work still running";
}

// ------------------------------------------------------------ the window

// The script's lines but its comments (which name the file).
std::string scriptLines(const std::string& path) {
    std::ifstream in(path);
    std::string line, lines;
    while (std::getline(in, line))
        if (line.rfind('#', 0) != 0) lines += line + "\n";
    return lines;
}

class PipelinedWindow : public WindowTest {
protected:
    struct Session {
        std::vector<unsigned char> early, last;  // pictures after 12 frames and at the end
        std::string recording;
        engine::Vec3 player{0.0f};
        std::size_t widgets = 0;
    };

    // Level 0 at a fixed frame time, with the objective's OK pressed, the
    // creature walking and turning, and a drag across the screen.
    Session play(bool gameThread) {
        TempFolder data, out;
        engine::Prefs::Close();
        engine::Prefs::Open(data.path());
        engine::client::WindowOptions o;
        o.scene = "Gameplay";
        o.fixedDt = 1.0 / 60.0;
        o.gameThread = gameThread;
        o.clicks = {{"btnOk", 0}};
        o.recordPath = out.file("session.wfs");
        engine::client::WindowHooks hooks;
        hooks.setup = [] {
            ZKV_GlobalConstant::selectedlevel = 0;
            return std::vector<std::string>{"set ZKV_GlobalConstant::selectedlevel 0"};
        };
        open(o, std::move(hooks));
        Session s;
        frames(12);
        s.early = window_->Pixels();
        key(SDLK_w, true);
        key(SDLK_d, true);
        frames(30);
        key(SDLK_d, false);
        finger(SDL_FINGERDOWN, 3, {700, 400});
        for (int i = 1; i <= 10; ++i) {
            finger(SDL_FINGERMOTION, 3, {700.0f + 20.0f * static_cast<float>(i), 400.0f});
            frames(1);
        }
        finger(SDL_FINGERUP, 3, {900, 400});
        frames(20);
        key(SDLK_w, false);
        frames(2);
        s.last = window_->Pixels();
        s.widgets = window_->DrawnWidgets().size();
        s.player = engine::World::Current().FindWithTag("Player")->transform.Position();
        std::string error;
        EXPECT_TRUE(window_->Finish(error)) << error;
        window_.reset();
        s.recording = scriptLines(o.recordPath);
        engine::Prefs::Close();
        engine::Prefs::Open(data_.path());
        return s;
    }
};

TEST_F(PipelinedWindow, PlaysRecordsAndDrawsTheSameAsAWindowOnOneThread) {
    const Session one = play(false);
    const Session two = play(true);
    ASSERT_FALSE(one.last.empty());
    EXPECT_NE(one.early, one.last) << "nothing moved: the comparison proves nothing";
    EXPECT_NE(one.recording.find("touch end"), std::string::npos);
    EXPECT_EQ(two.recording, one.recording);
    EXPECT_EQ(two.player, one.player);
    EXPECT_EQ(two.widgets, one.widgets);
    // The picture read after a frame shows that frame, not the one before.
    EXPECT_TRUE(two.early == one.early) << "the picture after 12 frames differs";
    EXPECT_TRUE(two.last == one.last) << "the last picture differs";
}

TEST_F(PipelinedWindow, TheProgramsScreenshotIsTheSameOnOneThread) {
    TempFolder out;
    auto shot = [&](const std::string& name, const std::string& flag) {
        const std::string png = out.file(name);
        std::string output;
        const int status = runProgram("env ASAN_OPTIONS=detect_leaks=0 " + wildfangBinary() + " window " + flag +
                                          " --level 0 --click btnOk --frames 40 --screenshot " + png +
                                          " --data-dir " + out.file(name + ".data") + " 2>&1",
                                      output);
        EXPECT_EQ(status, 0) << output;
        std::ifstream in(png, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string pipelined = shot("pipelined.png", "--game-thread");
    const std::string one = shot("one.png", "");
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(pipelined == one) << "the screenshots differ";
}

TEST_F(PipelinedWindow, APictureReadTwiceIsTheSameAndTheNextFrameDrawsOnlyItsOwn) {
    engine::client::WindowOptions o;
    o.scene = "Gameplay";
    o.fixedDt = 1.0 / 60.0;
    o.clicks = {{"btnOk", 0}};
    o.gameThread = true;
    open(o);
    engine::TouchControls::SetAxis("Horizontal", 1.0f);
    frames(20);
    const auto first = window_->Pixels();
    EXPECT_EQ(window_->Pixels(), first) << "reading the picture drew another frame";
    frames(1);
    const auto next = window_->Pixels();
    EXPECT_NE(next, first) << "the frame after a read showed no change while the camera turns";
    engine::TouchControls::SetAxis("Horizontal", 0.0f);
    const auto s = window_->Stats();
    EXPECT_GE(s.waitMs, 0.0);
    EXPECT_GT(s.gameMs, 0.0);
}

}  // namespace
}  // namespace wildfang::testing
