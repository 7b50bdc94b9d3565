// The window: SDL events in, one game frame, the scene and the widgets out.
// Sections: opening and closing; one turn; input (pointers, keys, the
// keyboard's stick); drawing and pictures.
//
// Threads: this one owns SDL, GL and Dear ImGui. With the game thread
// (WindowOptions::gameThread) the game's frame runs on it (GameThread)
// while this one draws the turn before's picture; the world is touched by
// the game thread only between Start and Wait, and by this one only
// outside them.
#include "client/Window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "FontStack.h"
#include "FrameTarget.h"
#include "GL.h"
#include "GameThread.h"
#include "InputRouter.h"
#include "Mixer.h"
#include "Recorder.h"
#include "SceneRenderer.h"
#include "WidgetLayer.h"
#include "engine/Engine.h"
#include "engine/NumberText.h"
#include "engine/Platform.h"

namespace engine::client {

namespace {

using Clock = std::chrono::steady_clock;
// Milliseconds from FROM to TO, for the turn's timings.
double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

constexpr int kMousePointer = -1;
// The right stick of a game controller turns the camera as a finger's drag does.
constexpr int kPadPointer = -2;
// How far a stick must lean before it counts, and how fast the right one drags (pixels a frame).
constexpr float kStickDeadZone = 0.25f;
constexpr float kPadCameraSpeed = 14.0f;
// On the menus: how far the left stick leans to move the focus, how long it
// is held before the focus moves on by itself and how often then (seconds),
// and how fast the right stick scrolls (pixels a frame).
constexpr float kStickStep = 0.5f;
constexpr double kStickRepeatDelay = 0.4, kStickRepeat = 0.15;
constexpr float kPadScrollSpeed = 18.0f;
constexpr double kMaxFrame = 1.0 / 3.0;  // a longer frame (a stall) is run as this long

KeyCode keyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

}  // namespace

class Window::Impl {
public:
    WindowOptions options;
    WindowHooks hooks;
    std::vector<EffectRequest> effectsAsked;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlVideo = false, imgui = false, imguiSdl = false, imguiGl = false;
    std::unique_ptr<World> world;
    std::unique_ptr<GameThread> game;  // none: the frame runs on this thread
    std::unique_ptr<SceneRenderer> renderer = std::make_unique<SceneRenderer>();
    Mixer mixer;
    Recorder recorder;
    WidgetLayer widgets{[this](const std::string& line) { recorder.Line(line); }};
    FontStack fonts;
    ImFont* font = nullptr;

    FrameTarget target;   // a hidden window's own
    int fbW = 0, fbH = 0;  // what was drawn last, in pixels

    bool quit = false;
    bool finished = false;
    std::size_t nextClick = 0;
    std::string failure;  // what ended the session as failed
    long frames = 0;
    std::chrono::steady_clock::time_point lastTurn;
    bool firstTurn = true;
    double gameMs = 0, drawMs = 0, waitMs = 0;
    // A picture prepared and not drawn yet: drawn into PENDING_INTO by the
    // next submit (just a swap when PENDING_DRAWS is false: nothing to draw
    // into).
    bool pending = false, pendingDraws = false;
    unsigned pendingInto = 0;

    // Pointers and keys to the game, each recorded as the line that replays it.
    InputRouter input{widgets, InputRouter::Listener{
        [this](int finger, const char* phase, const Vec2& p) {
            std::string line = std::string(finger == 0 ? "touch" : "touch2") + " " + phase;
            if (std::string(phase) == "begin" || std::string(phase) == "move") {
                // Appended piece by piece: GCC 12's Release optimiser warns of an
                // overlapping copy in " " + std::string, which cannot happen.
                line += ' ';
                line += Recorder::Number(p.x);
                line += ' ';
                line += Recorder::Number(p.y);
            }
            recorder.Line(line);
        },
        [this](KeyCode k, bool down) {
            recorder.Line("key " + Recorder::Word(std::string(KeyName(k))) + (down ? " down" : " up"));
        },
        [this](float h, float v) { recorder.Line("stick " + Recorder::Number(h) + " " + Recorder::Number(v)); }}};

    // Game controllers by their joystick id, and where their sticks lean
    // (x right, y up, -1..1).
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    Vec2 padLeft{0.0f}, padRight{0.0f};
    bool padSteering = false, padCamera = false;
    Vec2 padCameraAt{0.0f};
    int padLean = -2;          // the way the left stick leans on a menu (a WidgetLayer::Pad), -1 none, -2 not on a menu
    double padLeanFor = 0.0;   // how long it has leant that way
    double padLeanNext = 0.0;  // when it next moves the focus

    ~Impl() { close(); }
    bool open(std::string& error);
    bool loadScenes(std::string& error);
    void close();
    bool turn();
    void runFrame(double dt);
    void events();
    void pointerDown(int pointer, const Vec2& p);
    void pointerMove(int pointer, const Vec2& p);
    void pointerUp(int pointer, const Vec2& p, bool cancelled);
    void key(KeyCode k, bool down);
    void keyboardStick();
    void padEvent(const SDL_Event& e);
    void padSticks(double dt);
    bool padMenuSticks(double dt);
    void releaseAll();
    void resized();
    Vec2 mousePixels(int x, int y) const;
    void prepare();
    void submit();
    bool finish(std::string& error);
    bool scheduledClicks();
};

// ------------------------------------------------------------ opening and closing

bool Window::Impl::open(std::string& error) {
    // A window to look at needs a display; a hidden one (a picture) is drawn
    // off-screen when there is none, with no X server at all.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        if (!options.hidden) {
            error = "cannot open a window: there is no display (DISPLAY and WAYLAND_DISPLAY are not set)";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    sdlVideo = true;
    // Game controllers are optional: without the subsystem the keyboard and the mouse still play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log::Warning(std::string("no game controllers: ") + SDL_GetError());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.hidden && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        error = "cannot open a window: no display could be reached (SDL fell back to its " + driver + " driver)";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(options.vsync && !options.hidden ? 1 : 0);
    std::string missing;
    if (!gl::Load(missing)) {
        error = "the OpenGL driver lacks " + missing;
        return false;
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    font = fonts.Build(*io.Fonts);
    imguiSdl = ImGui_ImplSDL2_InitForOpenGL(window, context);
    imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!imguiSdl || !imguiGl) {
        error = "Dear ImGui's SDL2 and OpenGL3 backends did not start";
        return false;
    }
    widgets.SetFont(font);
    widgets.SetFontStack(&fonts);
    if (!renderer->Init(error)) return false;

    world = std::make_unique<World>();
    std::string audio;
    if (mixer.Open(options.hidden, audio)) {
        platform::SetAudioOutput(*world, &mixer.pull());
    } else {
        log::Warning(audio + "; the game runs silent");
    }
    Application::SetInteractive(!options.hidden);
    if (options.gameThread) game = std::make_unique<GameThread>();
    return loadScenes(error);
}

bool Window::Impl::loadScenes(std::string& error) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    Screen::SetResolution(std::max(w, 1), std::max(h, 1));
    if (!world->LoadNow("0")) {
        error = "the launch scene cannot be loaded (see the error above)";
        return false;
    }
    std::vector<std::string> setupLines;
    if (hooks.setup) setupLines = hooks.setup();
    if (!options.recordPath.empty()) {
        if (!recorder.Open(options.recordPath, error)) return false;
        recorder.Comment("A session of the windowed client, as a `wildfang run` script. Replay it headless,");
        recorder.Comment("with a data directory of its own (the lines below set the saved game):");
        recorder.Comment("  wildfang run --data-dir DIR " + options.recordPath);
        recorder.Line("screen " + std::to_string(Screen::width()) + " " + std::to_string(Screen::height()));
        for (const auto& l : Recorder::PreferenceLines()) recorder.Line(l);
        for (const auto& l : setupLines) recorder.Line(l);
    }
    if (!options.scene.empty()) {
        if (!world->LoadNow(options.scene)) {
            error = "scene '" + options.scene + "' cannot be loaded (see the error above)";
            return false;
        }
        recorder.Line("load " + Recorder::Word(options.scene));
    }
    return true;
}

void Window::Impl::close() {
    game.reset();  // idle between turns; its thread ends here
    std::string ignored;
    finish(ignored);
    world.reset();
    target.Release();
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    pads.clear();
    if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl) ImGui_ImplSDL2_Shutdown();
    if (imgui) ImGui::DestroyContext();
    imgui = imguiSdl = imguiGl = false;
    renderer.reset();  // its GL objects go while the context is there
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    // SDL's video stays up until the process ends: a later window (a test's
    // next one) opens faster, and the GL driver it loaded is not unloaded
    // under code that still holds on to it.
    sdlVideo = false;
}

bool Window::Impl::finish(std::string&) {
    if (finished) return true;
    finished = true;
    if (recorder.open()) recorder.Close(hooks.endState ? hooks.endState() : std::vector<std::string>{});
    return true;
}

// ------------------------------------------------------------ one turn

bool Window::Impl::turn() {
    if (quit) return false;
    const auto now = Clock::now();
    double dt = options.fixedDt > 0 ? options.fixedDt : 1.0 / 60.0;
    if (options.fixedDt <= 0 && !firstTurn) dt = std::min(std::chrono::duration<double>(now - lastTurn).count(), kMaxFrame);
    firstTurn = false;
    lastTurn = now;
    // The frame runs exactly as long as the recording says it did.
    dt = Recorder::Representable(std::max(dt, 1e-6));

    events();
    if (!scheduledClicks()) return false;
    keyboardStick();
    padSticks(dt);
    if (hooks.beforeFrame) hooks.beforeFrame(*world);
    double submitMs = 0;
    if (game) {
        // The game's frame on its thread, the turn before's picture here.
        game->Start([this, dt] { runFrame(dt); });
        const auto submitStart = Clock::now();
        submit();
        const auto waitStart = Clock::now();
        game->Wait();
        submitMs = Ms(submitStart, waitStart);
        waitMs = Ms(waitStart, Clock::now());
    } else {
        runFrame(dt);
        waitMs = 0;
    }
    const auto prepareStart = Clock::now();
    mixer.Pump(std::max(0.05, 2.0 * dt));
    if (Application::quitRequested()) quit = true;
    prepare();
    if (!game) submit();
    drawMs = submitMs + Ms(prepareStart, Clock::now());
    ++frames;
    if (options.frames > 0 && frames >= options.frames) quit = true;
    return !quit;
}

// The game's frame and its recording; GAME_MS is its wall time.
void Window::Impl::runFrame(double dt) {
    const auto start = Clock::now();
    world->Frame(dt);
    recorder.Frame(dt);
    gameMs = Ms(start, Clock::now());
}

namespace {
// A click as the command line gives it: "NAME" or "NAME@S".
std::string clickText(const ScheduledClick& c) {
    std::string text = "--click ";
    text += c.name;
    if (c.at > 0) {
        text += '@';
        text += NumberText(c.at);
    }
    return text;
}
}  // namespace

// The clicks whose time has come, once a frame has run; false (the session
// ends as failed) when one finds no button to press.
bool Window::Impl::scheduledClicks() {
    if (frames < 1) return true;
    const double now = world->unscaledTime();
    for (; nextClick < options.clicks.size() && options.clicks[nextClick].at <= now + 1e-9; ++nextClick) {
        const ScheduledClick& c = options.clicks[nextClick];
        if (!widgets.ClickNamed(*world, c.name)) {
            failure = clickText(c) + ": at " + NumberText(now, 6) +
                      " s there is no active, interactable button named '" + c.name + "'";
            quit = true;
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------ input

Vec2 Window::Impl::mousePixels(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy);
}

void Window::Impl::events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != SDL_GetWindowID(window)) break;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) resized();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerDown(kMousePointer, mousePixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    pointerMove(kMousePointer, mousePixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerUp(kMousePointer, mousePixels(e.button.x, e.button.y), false);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    widgets.Wheel(mousePixels(x, y), static_cast<float>(e.wheel.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers report where they are as fractions of the window.
                const Vec2 p(e.tfinger.x * static_cast<float>(Screen::width()),
                             (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
                const int pointer = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                if (e.type == SDL_FINGERDOWN) pointerDown(pointer, p);
                else if (e.type == SDL_FINGERMOTION) pointerMove(pointer, p);
                else pointerUp(pointer, p, false);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat == 0) key(keyFor(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION: padEvent(e); break;
            default: break;
        }
    }
}

void Window::Impl::pointerDown(int pointer, const Vec2& p) { input.PointerDown(pointer, p); }
void Window::Impl::pointerMove(int pointer, const Vec2& p) { input.PointerMove(pointer, p); }
void Window::Impl::pointerUp(int pointer, const Vec2& p, bool cancelled) { input.PointerUp(pointer, p, cancelled); }
void Window::Impl::key(KeyCode k, bool down) { input.Key(*world, k, down); }
void Window::Impl::keyboardStick() { input.KeyboardStick(); }

// A game controller: the left stick steers, the right stick turns the
// camera; A runs, B roars, X breathes fire (the kit's H), Y bites (its C);
// Start pauses, and resumes. On a menu (WidgetLayer::PadDrivesMenus) the
// d-pad or the left stick moves the focus, A presses, B goes back, the
// shoulders step a slider or page a list and the right stick scrolls.
void Window::Impl::padEvent(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERBUTTONDOWN && widgets.PadDrivesMenus()) {
        using Pad = WidgetLayer::Pad;
        std::optional<Pad> press;
        switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP: press = Pad::Up; break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: press = Pad::Down; break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: press = Pad::Left; break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: press = Pad::Right; break;
            case SDL_CONTROLLER_BUTTON_A: press = Pad::Accept; break;
            case SDL_CONTROLLER_BUTTON_B: press = Pad::Back; break;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: press = Pad::Less; break;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: press = Pad::More; break;
            default: break;
        }
        if (press) {
            widgets.PadPress(*world, *press);
            return;
        }
    }
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
                SDL_GameControllerClose(it->second);
                pads.erase(it);
                padLeft = padRight = Vec2(0.0f);
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: padLeft.x = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: padLeft.y = -v; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: padRight.x = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: padRight.y = -v; break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    if (down) widgets.ClickNamed(*world, "RunButton");
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    if (down) widgets.ClickNamed(*world, "RoarButton");
                    break;
                case SDL_CONTROLLER_BUTTON_X: key(KeyCode::H, down); break;
                case SDL_CONTROLLER_BUTTON_Y: key(KeyCode::C, down); break;
                case SDL_CONTROLLER_BUTTON_START:
                    if (down && !widgets.ClickNamed(*world, "btnPause")) widgets.ClickNamed(*world, "btnResume");
                    break;
                default: break;
            }
            break;
        }
        default: break;
    }
}

// On a menu the sticks move the focus and scroll; true while they do.
bool Window::Impl::padMenuSticks(double dt) {
    if (!widgets.PadDrivesMenus()) {
        padLean = -2;
        return false;
    }
    // Steering held from play lets go, once.
    if (padSteering) {
        padSteering = false;
        TouchControls::SetAxis("Horizontal", 0.0f);
        TouchControls::SetAxis("Vertical", 0.0f);
        recorder.Line("stick " + Recorder::Number(0.0f) + " " + Recorder::Number(0.0f));
    }
    if (padCamera) {
        pointerUp(kPadPointer, padCameraAt, false);
        padCamera = false;
    }
    using Pad = WidgetLayer::Pad;
    int lean = -1;
    if (std::max(std::fabs(padLeft.x), std::fabs(padLeft.y)) >= kStickStep) {
        lean = std::fabs(padLeft.x) > std::fabs(padLeft.y) ? static_cast<int>(padLeft.x > 0 ? Pad::Right : Pad::Left)
                                                           : static_cast<int>(padLeft.y > 0 ? Pad::Up : Pad::Down);
    }
    if (padLean == -2) {
        // A lean held from play does not move the focus until it lets go.
        padLean = lean;
        padLeanNext = HUGE_VAL;
    } else if (lean != padLean) {
        padLean = lean;
        padLeanFor = 0.0;
        padLeanNext = kStickRepeatDelay;
        if (lean >= 0) widgets.PadPress(*world, static_cast<Pad>(lean));
    } else if (lean >= 0) {
        padLeanFor += dt;
        if (padLeanFor >= padLeanNext) {
            padLeanNext += kStickRepeat;
            widgets.PadPress(*world, static_cast<Pad>(lean));
        }
    }
    if (std::fabs(padRight.y) > kStickDeadZone) widgets.PadScroll(padRight.y * kPadScrollSpeed);
    return true;
}

void Window::Impl::padSticks(double dt) {
    if (padMenuSticks(dt)) return;
    // The left stick steers while neither a finger nor the keyboard does.
    const bool lean = glm::length(padLeft) > kStickDeadZone;
    if (!widgets.JoystickHeld() && !input.keyboardSteering() && (lean || padSteering)) {
        const Vec2 s = lean ? glm::clamp(padLeft, Vec2(-1.0f), Vec2(1.0f)) : Vec2(0.0f);
        padSteering = lean;
        if (platform::ReportedAxis("Horizontal") != s.x || platform::ReportedAxis("Vertical") != s.y) {
            TouchControls::SetAxis("Horizontal", s.x);
            TouchControls::SetAxis("Vertical", s.y);
            recorder.Line("stick " + Recorder::Number(s.x) + " " + Recorder::Number(s.y));
        }
    }
    // The right stick drags across the middle of the screen.
    const bool turn = std::fabs(padRight.x) > kStickDeadZone || std::fabs(padRight.y) > kStickDeadZone;
    if (turn && !padCamera) {
        padCameraAt = Vec2(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.55f);
        pointerDown(kPadPointer, padCameraAt);
        padCamera = true;
    } else if (turn) {
        padCameraAt += padRight * kPadCameraSpeed;
        pointerMove(kPadPointer, padCameraAt);
    } else if (padCamera) {
        pointerUp(kPadPointer, padCameraAt, false);
        padCamera = false;
    }
}

void Window::Impl::releaseAll() { input.ReleaseAll(*world); }

void Window::Impl::resized() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0 || (w == Screen::width() && h == Screen::height())) return;
    Screen::SetResolution(w, h);
    recorder.Line("screen " + std::to_string(w) + " " + std::to_string(h));
}

// ------------------------------------------------------------ drawing and pictures

// A shown window is drawn straight into; a hidden one (pictures, tests)
// into a target of its own that the pictures are read from.
//
// Preparing reads the world and handles the widgets' taps (game code); it
// runs while the game thread is idle. What it leaves for submit is GL work
// only: the scene's buckets and Dear ImGui's draw data.
void Window::Impl::prepare() {
    pending = true;
    pendingDraws = false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;
    unsigned into = 0;
    if (options.hidden) {
        if (!target.Ensure(w, h)) return;
        into = target.framebuffer();
    }
    fbW = w;
    fbH = h;
    StartEffects(hooks.effects, effectsAsked, *renderer);
    renderer->Prepare(*world, w, h, world->unscaledTime());
    RefreshFonts(fonts, font, widgets);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    const float scale = io.DisplaySize.x > 0 ? io.DisplaySize.x / static_cast<float>(w) : 1.0f;
    widgets.Draw(*world, ImGui::GetBackgroundDrawList(), scale);
    ImGui::Render();
    pendingInto = into;
    pendingDraws = true;
}

// Draws the prepared picture and swaps; touches neither the world nor the
// widgets, so the game's next frame may run meanwhile.
void Window::Impl::submit() {
    if (!pending) return;
    pending = false;
    if (pendingDraws) {
        renderer->Submit(pendingInto);
        gl::BindFramebuffer(GL_FRAMEBUFFER, pendingInto);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(window);
}

// ------------------------------------------------------------ Window

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options, WindowHooks hooks, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->hooks = std::move(hooks);
    if (!impl->open(error)) return nullptr;
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::Frame() { return impl_->turn(); }

bool Window::Finish(std::string& error) {
    if (impl_->finished) return impl_->failure.empty();
    if (impl_->failure.empty() && impl_->nextClick < impl_->options.clicks.size()) {
        const ScheduledClick& c = impl_->options.clicks[impl_->nextClick];
        impl_->failure = clickText(c) + ": the session ended at " +
                         NumberText(impl_->world->unscaledTime(), 6) + " s, before the click's time";
    }
    if (!impl_->failure.empty()) {
        impl_->finish(error);
        error = impl_->failure;
        return false;
    }
    bool ok = true;
    if (!impl_->options.screenshotPath.empty()) ok = WriteScreenshot(impl_->options.screenshotPath, error);
    impl_->finish(error);
    return ok;
}

World& Window::world() { return *impl_->world; }
SDL_Window* Window::sdlWindow() const { return impl_->window; }
unsigned Window::windowId() const { return SDL_GetWindowID(impl_->window); }
int Window::pixelWidth() const { return impl_->fbW; }
int Window::pixelHeight() const { return impl_->fbH; }
long Window::frameCount() const { return impl_->frames; }

std::vector<unsigned char> Window::Pixels() const {
    impl_->submit();  // the picture of the last frame, when it is still only prepared
    const int w = impl_->fbW, h = impl_->fbH;
    std::vector<unsigned char> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (rows.empty()) return {};
    // A hidden window's own target; a shown one's picture on the screen.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, impl_->options.hidden ? impl_->target.framebuffer() : 0);
    if (!impl_->options.hidden) gl::ReadBuffer(GL_FRONT);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (!impl_->options.hidden) gl::ReadBuffer(GL_BACK);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; pictures from the top.
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    std::vector<unsigned char> top(rows.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * stride), stride,
                    top.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
    for (std::size_t i = 3; i < top.size(); i += 4) top[i] = 255;
    return top;
}

bool Window::WriteScreenshot(const std::string& path, std::string& error) const {
    const auto pixels = Pixels();
    if (pixels.empty()) {
        error = "nothing has been drawn yet";
        return false;
    }
    if (!stbi_write_png(path.c_str(), impl_->fbW, impl_->fbH, 4, pixels.data(), impl_->fbW * 4)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

std::vector<Window::DrawnWidget> Window::DrawnWidgets() const {
    std::vector<DrawnWidget> out;
    for (const auto& d : impl_->widgets.drawn())
        out.push_back(DrawnWidget{d.path, d.kind, d.rect.x, d.rect.y, d.rect.width, d.rect.height});
    return out;
}

std::string Window::FocusPath() const {
    return impl_->widgets.FocusPath();
}

Window::FrameStats Window::Stats() const {
    FrameStats s;
    s.gameMs = impl_->gameMs;
    s.drawMs = impl_->drawMs;
    s.waitMs = impl_->waitMs;
    if (!impl_->renderer) return s;
    const auto& r = impl_->renderer->stats();
    s.instances = r.instances;
    s.shadowCasters = r.shadowCasters;
    s.drawCalls = r.drawCalls;
    s.shadowMapSize = r.shadowMapSize;
    s.effects = r.effects;
    s.audioDriver = impl_->mixer.driver();
    s.voices = impl_->mixer.pull().voices();
    s.audioFramesMixed = impl_->mixer.framesMixed();
    s.soundsStarted = impl_->mixer.pull().started();
    return s;
}

int RunWindow(const WindowOptions& options, WindowHooks hooks) {
    std::string error;
    auto window = Window::Open(options, std::move(hooks), error);
    if (!window) {
        log::Error(error);
        return error.rfind("cannot open a window", 0) == 0 || error.rfind("cannot make an OpenGL", 0) == 0 ||
                       error.rfind("the OpenGL driver", 0) == 0
                   ? 3
                   : 2;
    }
    while (window->Frame()) {
    }
    if (!window->Finish(error)) {
        log::Error(error);
        return 2;
    }
    return 0;
}

}  // namespace engine::client

// Builds with the leak checker: memory that the libraries under the window
// keep until the process ends (SDL's desktop-bus connection, Mesa's
// software driver) is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\n";
}
