/*
 * Gives window tests a private X server for each suite, and for each test a temporary folder of
 * saved preferences and a 1280 by 720 screen. A test opens a window, pushes SDL events at it and
 * then runs frames, because a pushed event waits in SDL's queue until a frame takes it. Results
 * are read back as drawn widget rects or as pixels. Positions count from the bottom left, and the
 * input helpers flip them for SDL; only the pixel lookup counts rows from the top.
 */
#pragma once
// A window under an Xvfb of the test's own, a fresh saved game, and
// synthetic input: mouse presses, drags, finger touches and keys, pushed as
// SDL events so that they take the window's own path.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "XvfbServer.h"
#include "client/Window.h"
#include "engine/Engine.h"

namespace wildfang::testing {

// The folder lives exactly as long as the object, so whatever uses its path has to finish first.
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp overwrites the six X characters in place, which
        // is why it gets the string's own buffer.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/wildfang-window-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form reports a failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The wildfang program of this build.
inline std::string wildfangBinary() {
    if (const char* bin = std::getenv("WILDFANG_TEST_BIN")) return bin;
    // Without the variable, the program is looked for in the folder of the running test
    // executable.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/wildfang";
}

// Runs COMMAND through the shell; returns its exit status and standard output.
inline int runProgram(const std::string& command, std::string& output) {
    // The pipe carries standard output only; a caller that wants errors too adds 2>&1 to the
    // command.
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = pclose(p);
    // A command ended by a signal has no exit status and gives -1, the same as a pipe that could
    // not be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Pixel {
    int r, g, b;
};

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Sound goes to SDL's dummy driver; Mesa draws with two threads.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The 0 keeps a thread count the caller has already set, unlike the audio driver above.
        setenv("LP_NUM_THREADS", "2", 0);
        std::string error;
        xvfb_ = new XvfbServer();
        if (!xvfb_->Start(error)) FAIL() << error;
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        engine::Prefs::Open(data_.path());
        engine::Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        // The window goes before the preferences are closed, so they are still open while it shuts
        // down.
        window_.reset();
        engine::Prefs::Close();
    }

    engine::client::Window& open(engine::client::WindowOptions options, engine::client::WindowHooks hooks = {}) {
        options.hidden = true;
        std::string error;
        // A window already held is destroyed only after the new one has opened, so a test that
        // opens several in turn resets window_ in between.
        window_ = engine::client::Window::Open(options, std::move(hooks), error);
        if (!window_) ADD_FAILURE() << error;
        return *window_;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) window_->Frame();
    }
    // The rect the widget at PATH was drawn at (screen pixels, origin bottom left).
    engine::client::Window::DrawnWidget widget(const std::string& path, const std::string& kind = "") {
        for (const auto& w : window_->DrawnWidgets())
            if (w.path == path && (kind.empty() || w.kind == kind)) return w;
        ADD_FAILURE() << "no widget " << path << " was drawn";
        return {};
    }
    static engine::Vec2 centre(const engine::client::Window::DrawnWidget& w) {
        return {w.x + w.width * 0.5f, w.y + w.height * 0.5f};
    }

    // ---- input, in screen pixels with the origin at the bottom left
    int windowY(float y) const { return window_->pixelHeight() - static_cast<int>(y); }
    void mouseButton(const engine::Vec2& p, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window_->windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(p.x);
        // In a window 720 pixels high, y = 100 from the bottom becomes 620 from the top.
        e.button.y = windowY(p.y);
        SDL_PushEvent(&e);
    }
    void mouseMove(const engine::Vec2& p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window_->windowId();
        // The motion is marked as made with the left button held, so it is a drag and belongs
        // between a press and a release.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = static_cast<int>(p.x);
        e.motion.y = windowY(p.y);
        SDL_PushEvent(&e);
    }
    void click(const engine::Vec2& p) {
        mouseButton(p, true);
        // Press and release fall in separate frames, so the window handles the press before the
        // release exists.
        frames(1);
        mouseButton(p, false);
        frames(1);
    }
    void finger(Uint32 type, long id, const engine::Vec2& p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives touches as fractions of the window, not pixels: (700, 400) in 1280 by 720
        // becomes about (0.547, 0.444), with y from the top.
        e.tfinger.x = p.x / static_cast<float>(window_->pixelWidth());
        e.tfinger.y = 1.0f - p.y / static_cast<float>(window_->pixelHeight());
        e.tfinger.pressure = 1.0f;
        SDL_PushEvent(&e);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window_->windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }

    // ---- the picture
    Pixel at(const std::vector<unsigned char>& rgba, int x, int yFromTop) const {
        // Four bytes a pixel, rows from the top: (640, 360) in a picture 1280 wide starts at byte
        // (360 * 1280 + 640) * 4 = 1845760. The caller keeps x and y inside the picture.
        const std::size_t i = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(window_->pixelWidth()) +
                               static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    // WILDFANG_TEST_PICTURES=DIR keeps the pictures the checks looked at.
    void keep(const std::vector<unsigned char>& rgba, const char* name) const {
        if (const char* dir = std::getenv("WILDFANG_TEST_PICTURES"))
            stbi_write_png((std::string(dir) + "/" + name).c_str(), window_->pixelWidth(), window_->pixelHeight(), 4,
                           rgba.data(), window_->pixelWidth() * 4);
    }

    static XvfbServer* xvfb_;
    // Declared before window_, so the folder is removed after the window is destroyed.
    TempFolder data_;
    std::unique_ptr<engine::client::Window> window_;
};

// Being inline, the definition can sit in a header that several test files include.
inline XvfbServer* WindowTest::xvfb_ = nullptr;

}  // namespace wildfang::testing
