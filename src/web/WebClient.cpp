// The game in a browser page. Sections: opening; one turn; input (touches,
// the mouse, keys, the keyboard's stick); the page (size, visibility,
// storage); sound; drawing; WebClient.
#include "WebClient.h"

#include <backends/imgui_impl_opengl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "FontStack.h"
#include "FrameTarget.h"
#include "GL.h"
#include "InputRouter.h"
#include "SceneRenderer.h"
#include "WidgetLayer.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Runner.h"

namespace engine::web {

namespace {

constexpr int kMousePointer = -1;
constexpr double kMaxFrame = 1.0 / 3.0;  // a longer frame (a stall) is run as this long
// The sound mixed ahead of what the browser plays, in seconds.
constexpr double kAudioAhead = 0.12;

// A key of the device keyboard by KeyboardEvent.code (the key's place, not
// what it types, so that WASD steer on every layout).
KeyCode keyFor(const char* code) {
    const std::string c(code);
    if (c.size() == 4 && c.rfind("Key", 0) == 0 && c[3] >= 'A' && c[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c[3] - 'A'));
    if (c.size() == 6 && c.rfind("Digit", 0) == 0 && c[5] >= '0' && c[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c[5] - '0'));
    if (c.size() >= 2 && c.size() <= 3 && c[0] == 'F') {
        const int n = std::atoi(c.c_str() + 1);
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (n - 1));
    }
    static const std::map<std::string, KeyCode> named = {
        {"ArrowUp", KeyCode::UpArrow},       {"ArrowDown", KeyCode::DownArrow},
        {"ArrowLeft", KeyCode::LeftArrow},   {"ArrowRight", KeyCode::RightArrow},
        {"Space", KeyCode::Space},           {"Enter", KeyCode::Return},
        {"Escape", KeyCode::Escape},         {"Tab", KeyCode::Tab},
        {"Backspace", KeyCode::Backspace},   {"ShiftLeft", KeyCode::LeftShift},
        {"ShiftRight", KeyCode::RightShift}, {"ControlLeft", KeyCode::LeftControl},
        {"ControlRight", KeyCode::RightControl}, {"AltLeft", KeyCode::LeftAlt},
        {"AltRight", KeyCode::RightAlt},
    };
    const auto it = named.find(c);
    return it == named.end() ? KeyCode::None : it->second;
}

double nowMs() { return emscripten_get_now(); }

}  // namespace

class WebClient::Impl {
public:
    WebOptions options;
    WebHooks hooks;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool imgui = false, imguiGl = false;
    std::unique_ptr<World> world;
    std::unique_ptr<client::SceneRenderer> renderer = std::make_unique<client::SceneRenderer>();
    client::WidgetLayer widgets{[](const std::string&) {}};
    client::FontStack fonts;
    ImFont* font = nullptr;
    platform::AudioPull audio;
    bool audioOn = false;
    std::vector<float> audioBuffer;
    std::unique_ptr<runner::Session> session;
    std::vector<client::EffectRequest> effectsAsked;

    client::FrameTarget target;  // the frame, in device pixels
    double cssW = 1, cssH = 1;  // the canvas on the page, in CSS pixels

    long frameCount = 0;
    double lastTurnMs = 0;
    bool firstTurn = true;
    bool hidden = false;
    double fpsWindowStart = 0;
    long fpsWindowFrames = 0;
    double fpsNow = 0;

    client::InputRouter input{widgets};
    bool mouseDown = false;

    bool open(std::string& error);
    void listen();
    void turn();
    void pointerDown(int pointer, const Vec2& p);
    void pointerMove(int pointer, const Vec2& p);
    void pointerUp(int pointer, const Vec2& p, bool cancelled);
    void key(KeyCode k, bool down);
    void keyboardStick();
    void releaseAll();
    Vec2 toScreen(double cssX, double cssY) const;
    void fitCanvas();
    void setHidden(bool nowHidden);
    void pumpAudio(double dt);
    void draw();
};

// ------------------------------------------------------------ opening

bool WebClient::Impl::open(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;  // the scene is drawn into a target of its own
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_TRUE;  // a picture of the canvas shows the last frame
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context = emscripten_webgl_create_context(options.canvas.c_str(), &attrs);
    if (context <= 0) {
        error = "this browser has no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(context);
    std::string missing;
    if (!client::gl::Load(missing)) {
        error = "WebGL 2 lacks " + missing;
        return false;
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "wildfang_html5";
    font = fonts.Build(*io.Fonts);
    imguiGl = ImGui_ImplOpenGL3_Init("#version 300 es");
    if (!imguiGl) {
        error = "Dear ImGui's OpenGL3 backend did not start on WebGL 2";
        return false;
    }
    widgets.SetFont(font);
    widgets.SetFontStack(&fonts);
    if (!renderer->Init(error)) return false;

    world = std::make_unique<World>();
    const int rate = EM_ASM_INT({ return Module.wildfangAudio ? Module.wildfangAudio.rate() : 0; });
    if (rate > 0) {
        audio.Start(rate, 2, false);  // no threads: each clip is made on its first play
        platform::SetAudioOutput(*world, &audio);
        audioOn = true;
    } else {
        log::Warning("this browser has no Web Audio; the game runs silent");
    }
    Application::SetInteractive(true);
    fitCanvas();
    if (!world->LoadNow("0")) {
        error = "the launch scene cannot be loaded (see the error above)";
        return false;
    }
    if (hooks.setup) hooks.setup();
    if (!options.scene.empty() && !world->LoadNow(options.scene)) {
        error = "scene '" + options.scene + "' cannot be loaded (see the error above)";
        return false;
    }
    listen();
    return true;
}

// ------------------------------------------------------------ one turn

void WebClient::Impl::turn() {
    if (EM_ASM_INT({ return document.hidden || document.visibilityState === 'hidden' ? 1 : 0; }))
        setHidden(true);
    else if (hidden)
        setHidden(false);
    if (hidden) return;
    fitCanvas();
    const double now = nowMs();
    double dt = 1.0 / 60.0;
    if (!firstTurn) dt = std::clamp((now - lastTurnMs) / 1000.0, 1e-6, kMaxFrame);
    firstTurn = false;
    lastTurnMs = now;

    // The saved game is on its way to the browser's storage: the game waits
    // for it (the page still shows the last frame).
    if (EM_ASM_INT({ return Module.wildfangStorage && Module.wildfangStorage.busy ? 1 : 0; })) {
        firstTurn = true;
        return;
    }
    keyboardStick();
    if (hooks.beforeFrame) hooks.beforeFrame(*world, frameCount);
    world->Frame(dt);
    pumpAudio(dt);
    draw();
    EM_ASM({ if (Module.wildfangStorage) Module.wildfangStorage.flush(); });

    ++frameCount;
    if (fpsWindowStart == 0) fpsWindowStart = now;
    ++fpsWindowFrames;
    if (now - fpsWindowStart >= 1000.0) {
        fpsNow = 1000.0 * static_cast<double>(fpsWindowFrames) / (now - fpsWindowStart);
        fpsWindowStart = now;
        fpsWindowFrames = 0;
    } else if (fpsNow == 0 && frameCount > 1) {
        fpsNow = 1000.0 * static_cast<double>(fpsWindowFrames) / std::max(1.0, now - fpsWindowStart);
    }
    if (frameCount == 1) EM_ASM({ if (Module.wildfangReady) Module.wildfangReady(); });
}

// ------------------------------------------------------------ input

Vec2 WebClient::Impl::toScreen(double cssX, double cssY) const {
    const double sx = static_cast<double>(Screen::width()) / std::max(cssW, 1.0);
    const double sy = static_cast<double>(Screen::height()) / std::max(cssH, 1.0);
    return Vec2(static_cast<float>(cssX * sx), static_cast<float>(Screen::height() - cssY * sy));
}

void WebClient::Impl::pointerDown(int pointer, const Vec2& p) { input.PointerDown(pointer, p); }
void WebClient::Impl::pointerMove(int pointer, const Vec2& p) { input.PointerMove(pointer, p); }
void WebClient::Impl::pointerUp(int pointer, const Vec2& p, bool cancelled) { input.PointerUp(pointer, p, cancelled); }
void WebClient::Impl::key(KeyCode k, bool down) { input.Key(*world, k, down); }
void WebClient::Impl::keyboardStick() { input.KeyboardStick(); }

void WebClient::Impl::releaseAll() {
    input.ReleaseAll(*world);
    mouseDown = false;
}

namespace {

WebClient::Impl* self(void* user) { return static_cast<WebClient::Impl*>(user); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* c = self(user);
    EM_ASM({ if (Module.wildfangAudio) Module.wildfangAudio.unlock(); });
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const int pointer = static_cast<int>(t.identifier & 0x3fffffff);
        const Vec2 p = c->toScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: c->pointerDown(pointer, p); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: c->pointerMove(pointer, p); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: c->pointerUp(pointer, p, false); break;
            default: c->pointerUp(pointer, p, true); break;
        }
    }
    return EM_TRUE;  // no scroll, zoom, selection or emulated mouse for the page
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* c = self(user);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const Vec2 p = c->toScreen(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            EM_ASM({ if (Module.wildfangAudio) Module.wildfangAudio.unlock(); });
            c->mouseDown = true;
            c->pointerDown(kMousePointer, p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (c->mouseDown && (e->buttons & 1)) c->pointerMove(kMousePointer, p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!c->mouseDown) return EM_FALSE;
            c->mouseDown = false;
            c->pointerUp(kMousePointer, p, false);
            break;
        default: return EM_FALSE;
    }
    return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
    auto* c = self(user);
    const Vec2 p = c->toScreen(static_cast<double>(e->mouse.targetX), static_cast<double>(e->mouse.targetY));
    const double dy = e->deltaY;
    if (dy != 0) c->widgets.Wheel(p, dy < 0 ? 1.0f : -1.0f);
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* c = self(user);
    EM_ASM({ if (Module.wildfangAudio) Module.wildfangAudio.unlock(); });
    const KeyCode k = keyFor(e->code);
    if (k == KeyCode::None) return EM_FALSE;  // the browser's own keys stay the browser's
    if (!e->repeat) c->key(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The game hears every key it knows, but the browser keeps its shortcuts:
    // a function key (reload, full screen, developer tools) or a key with
    // Ctrl, Alt or Meta held still does what it does; only the rest (the
    // arrows and space would scroll) stay the game's alone.
    const bool functionKey = static_cast<int>(k) >= static_cast<int>(KeyCode::F1) &&
                             static_cast<int>(k) <= static_cast<int>(KeyCode::F12);
    if (functionKey || e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    return EM_TRUE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
    self(user)->releaseAll();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->setHidden(e->hidden || e->visibilityState == EMSCRIPTEN_VISIBILITY_HIDDEN);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
    self(user)->fitCanvas();
    return EM_FALSE;
}

EM_BOOL onOrientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
    self(user)->fitCanvas();
    return EM_FALSE;
}

}  // namespace

void WebClient::Impl::listen() {
    const char* canvas = options.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_wheel_callback(canvas, this, EM_TRUE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onResize);
    emscripten_set_orientationchange_callback(this, EM_TRUE, onOrientation);
}

// ------------------------------------------------------------ the page

// The canvas's drawing size follows its size on the page times the device
// pixel ratio; the engine's screen is that size.
void WebClient::Impl::fitCanvas() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(options.canvas.c_str(), &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 ||
        h < 1)
        return;
    cssW = w;
    cssH = h;
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.25, 4.0);
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(options.canvas.c_str(), &cw, &ch);
    if (cw != pw || ch != ph) emscripten_set_canvas_element_size(options.canvas.c_str(), pw, ph);
    if (pw != Screen::width() || ph != Screen::height()) Screen::SetResolution(pw, ph);
}

// A hidden tab: no game frames (game time stands still), no sound, nothing
// held; shown again, the next frame is a normal one, not the whole absence.
void WebClient::Impl::setHidden(bool nowHidden) {
    if (nowHidden == hidden) return;
    hidden = nowHidden;
    firstTurn = true;
    if (hidden) releaseAll();
    EM_ASM({ if (Module.wildfangAudio) Module.wildfangAudio.pause($0); }, hidden ? 1 : 0);
}

// ------------------------------------------------------------ sound

// Mixes what the browser will play next, keeping about kAudioAhead seconds
// queued; before the first touch (browsers start sound only then) and
// while nothing can be heard, the plays still run on and their samples are
// let go.
void WebClient::Impl::pumpAudio(double dt) {
    if (!audioOn) return;
    const double queued = EM_ASM_DOUBLE({ return Module.wildfangAudio.queued(); });
    int want = 0;
    if (queued < 0) {
        want = static_cast<int>(std::ceil(dt * audio.rate()));  // not playing: keep time only
    } else {
        want = static_cast<int>(std::ceil((kAudioAhead - queued) * audio.rate()));
    }
    if (want <= 0) return;
    want = std::min(want, audio.rate());  // at most a second at a time
    audioBuffer.resize(static_cast<std::size_t>(want) * static_cast<std::size_t>(audio.channels()));
    audio.Mix(audioBuffer.data(), want);
    if (queued >= 0)
        EM_ASM({ Module.wildfangAudio.play($0, $1, $2); }, audioBuffer.data(), want, audio.channels());
}

// ------------------------------------------------------------ drawing

// The scene and the widgets go into a target of the game's own (the
// renderer reads back what it drew for its blends), then onto the canvas.
void WebClient::Impl::draw() {
    namespace gl = client::gl;
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0 || !target.Ensure(w, h)) return;
    const unsigned fbo = target.framebuffer();
    client::StartEffects(hooks.effects, effectsAsked, *renderer);
    renderer->Draw(*world, fbo, w, h, world->unscaledTime());
    client::RefreshFonts(fonts, font, widgets);
    // Dear ImGui's platform side: the page's size in CSS pixels over a
    // drawing surface of device pixels, and the frame's time.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(cssW), static_cast<float>(cssH));
    io.DisplayFramebufferScale =
        ImVec2(static_cast<float>(w / std::max(cssW, 1.0)), static_cast<float>(h / std::max(cssH, 1.0)));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    widgets.Draw(*world, ImGui::GetBackgroundDrawList(), static_cast<float>(cssW) / static_cast<float>(w));
    ImGui::Render();
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ------------------------------------------------------------ WebClient

namespace {

void turnThunk(void* user) { self(user)->turn(); }

}  // namespace

WebClient::WebClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebClient* WebClient::Start(const WebOptions& options, WebHooks hooks, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->hooks = std::move(hooks);
    if (!impl->open(error)) return nullptr;
    // The page's one client: it lives as long as the page.
    auto* client = new WebClient(std::move(impl));
    emscripten_set_main_loop_arg(turnThunk, client->impl_.get(), 0, EM_FALSE);
    return client;
}

World& WebClient::world() { return *impl_->world; }
long WebClient::frames() const { return impl_->frameCount; }
double WebClient::fps() const { return impl_->fpsNow; }

bool WebClient::WidgetRect(const std::string& name, CssRect& out) const {
    const Impl& c = *impl_;
    const double sx = c.cssW / std::max(1, Screen::width());
    const double sy = c.cssH / std::max(1, Screen::height());
    for (const auto& d : c.widgets.drawn()) {
        const auto slash = d.path.rfind('/');
        const std::string leaf = slash == std::string::npos ? d.path : d.path.substr(slash + 1);
        if (d.path != name && leaf != name) continue;
        out.x = static_cast<float>(d.rect.x * sx);
        out.y = static_cast<float>((Screen::height() - (d.rect.y + d.rect.height)) * sy);
        out.width = static_cast<float>(d.rect.width * sx);
        out.height = static_cast<float>(d.rect.height * sy);
        return true;
    }
    return false;
}

std::string WebClient::RunLine(const std::string& line) {
    if (!impl_->session) impl_->session = std::make_unique<runner::Session>(*impl_->world);
    std::string printed = impl_->session->RunLine(line);
    EM_ASM({ if (Module.wildfangStorage) Module.wildfangStorage.flush(); });
    return printed;
}

}  // namespace engine::web
