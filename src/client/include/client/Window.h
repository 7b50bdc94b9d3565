#pragma once
// The windowed client: a window on the game, drawn with OpenGL 3.3 and Dear
// ImGui from what the scenes hold, played with a mouse, a keyboard or a
// touch screen, heard through SDL audio, and optionally recorded as a
// `wildfang run` script that replays the session headless.
//
// Only programs that open a window link this library; the game and the
// headless commands know nothing of it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/Effects.h"

struct SDL_Window;

namespace engine {
class World;
}

namespace engine::client {

// A button pressed by name, as `click` does, AT seconds of game time after
// the start (the frames' own time, which runs on while the game is paused).
struct ScheduledClick {
    std::string name;
    double at = 0;
};

struct WindowOptions {
    std::string scene;  // the first scene after the launch scene; empty: stay on the launch scene
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;       // render without showing the window (screenshots, tests)
    bool vsync = true;
    double fixedDt = 0.0;      // above 0: every frame lasts this long instead of the real frame time
    long frames = 0;           // above 0: close after this many frames
    std::string recordPath;    // write the session here as a script
    std::string screenshotPath;  // after the last frame, write it here as a PNG
    // Pressed in order, each after the first frame that ends at or past its
    // time. One that finds no active, interactable button, or whose time the
    // session does not reach, ends it as failed: Finish writes no screenshot
    // and reports it.
    std::vector<ScheduledClick> clicks;
    std::string title = "Wildfang";
    // Run the game's frame on a thread of its own while the window draws the
    // frame before it (see Window::Frame). Off by default: the pipeline shows
    // every frame one turn later, a whole refresh more between a touch and
    // its picture with vertical sync, and the game's frame is far too short
    // (well under a millisecond) for the overlap to pay for that.
    bool gameThread = false;
};

// What the program adds around the scenes.
struct WindowHooks {
    // Runs once the launch scene is loaded, before the first scene of
    // `scene` is: returns the script lines that redo what it set (a static
    // field, a setting), written after the saved game's `set pref` lines.
    std::function<std::vector<std::string>()> setup;
    // Runs when the session ends: the `expect` lines of the end state.
    std::function<std::vector<std::string>()> endState;
    // Runs before each game frame, after the window's own input: what the
    // program steers with (the autopilot's joystick and keys).
    std::function<void(World&)> beforeFrame;
    // Runs before each frame is drawn: appends the effects to start (what
    // happened in play since the last frame).
    std::function<void(std::vector<EffectRequest>&)> effects;
};

class Window {
public:
    // Opens the window, loads the launch scene (and OPTIONS.scene after it)
    // and starts the recording. Null, with ERROR, when no window, no OpenGL
    // 3.3 context or no scene can be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, WindowHooks hooks, std::string& error);
    ~Window();

    // One turn: the window's events, one game frame, the drawing. False once
    // the window should close (closed, the game quit, or the frames done).
    //
    // With a game thread the turn is pipelined: the input of the turn goes
    // to the game, the game's frame runs on its thread while this thread
    // draws what the turn before prepared and swaps, and once both are done
    // the turn's own picture is prepared (the scene gathered, the widgets
    // laid out, their taps handled) for the next turn to draw. The world is
    // only ever touched by one thread at a time, in the same order as
    // without the thread; the window shows the picture one turn late, and
    // whatever reads the picture (Pixels, WriteScreenshot, Finish) first
    // draws the prepared one, so it shows the state after the last frame.
    bool Frame();

    // Ends the session: writes the screenshot and the recording's end. Also
    // done by the destructor. Returns false when the screenshot could not be
    // written (ERROR says why).
    bool Finish(std::string& error);

    World& world();
    SDL_Window* sdlWindow() const;
    unsigned windowId() const;
    int pixelWidth() const;
    int pixelHeight() const;
    long frameCount() const;

    // The last frame as drawn: RGBA rows from the top, pixelWidth x pixelHeight.
    std::vector<unsigned char> Pixels() const;
    bool WriteScreenshot(const std::string& path, std::string& error) const;

    // What the widget layer drew last, by object path: "kind x y w h" in
    // screen pixels, origin bottom left (tests look up where to click).
    struct DrawnWidget {
        std::string path, kind;
        float x, y, width, height;
    };
    std::vector<DrawnWidget> DrawnWidgets() const;
    // The object path of the widget a game controller's focus is on ("" for
    // none; "PATH#N" for option N of an open drop-down's list).
    std::string FocusPath() const;

    // Of the last turn. gameMs: the wall time of the game's frame (on the
    // game thread when there is one); waitMs: how long this thread then
    // waited for it, after its own drawing; drawMs: this thread's own work
    // for the picture (preparing, drawing, swapping, the sound's mixing),
    // without that wait.
    struct FrameStats {
        double gameMs = 0, drawMs = 0, waitMs = 0;
        int instances = 0, shadowCasters = 0, drawCalls = 0, shadowMapSize = 0;
        int effects = 0;  // effects asked for through the hooks that are still playing
        std::string audioDriver;
        int voices = 0;
        long long audioFramesMixed = 0;
        std::vector<std::string> soundsStarted;
    };
    FrameStats Stats() const;

    class Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Opens a window and runs it to its end; the exit status of `wildfang window`.
// 0 when it ran, 3 when no window could be opened (ERROR names why), 2 for
// a scene, recording or screenshot that failed.
int RunWindow(const WindowOptions& options, WindowHooks hooks);

}  // namespace engine::client
