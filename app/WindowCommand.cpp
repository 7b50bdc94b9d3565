// `wildfang` with no subcommand, and `wildfang window`: the game in a window.
// The level and creature choices and the end state a recording checks are
// the game's; the window itself is the client library's.
#include <CLI/CLI.hpp>
#include <dlfcn.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>

#include "AppSetup.h"
#include "Autopilot.h"
#include "CommandLine.h"
#include "GameEffects.h"
#include "engine/Runner.h"
#include "client/Window.h"
#include "client/WindowModule.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Engine.h"
#include "engine/NumberText.h"
#include "level/GameManager.h"
#include "level/LevelSession.h"

namespace wildfang::app {

namespace {

// Holds the option values as typed, with a default that means "not given": -1 for the indexes, 0
// for frames and dt, empty for the texts. RunWindowCommand tests for these defaults, so a new
// field needs one that its option's check cannot accept.
struct WindowArgs {
    int level = -1;
    int creature = -1;
    int quality = -1;
    std::string scene, dataDir, size = "1280x720", record, screenshot;
    std::vector<std::string> clicks;
    bool fullscreen = false;
    bool verbose = false;
    bool autopilot = false;
    bool gameThread = false;
    long frames = 0;
    double dt = 0;
};

// The same options are registered twice, once on the program itself and once on the subcommand,
// each bound to its own set. RunWindowCommand reads one set whole and never merges the two.
WindowArgs gRoot, gSub;
// Null until AddWindowCommand has run; RunWindowCommand then falls back to gRoot.
CLI::App* gWindowCmd = nullptr;

// "NAME" or "NAME@S": a button's name and when to press it.
std::optional<engine::client::ScheduledClick> parseClick(const std::string& text) {
    // Without an "@" the whole text is the name and the click is due at 0.
    engine::client::ScheduledClick c{text, 0};
    // The last "@" splits the text, so a name may hold one itself: "a@b@2" is the button "a@b" at
    // 2 seconds.
    if (const auto at = text.rfind('@'); at != std::string::npos) {
        c.name = text.substr(0, at);
        const std::string seconds = text.substr(at + 1);
        double s = 0;
        // from_chars ignores the locale and takes no leading space or plus sign. It stops at the
        // first character it cannot use, hence the check of end below: "2s" reads 2, stops at the
        // "s" and is refused.
        const auto [end, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), s);
        // The range is written as a negated "inside" test so that NaN, which from_chars can read
        // and which fails both comparisons, is refused too. The upper bound also keeps out
        // infinity.
        if (ec != std::errc() || end != seconds.data() + seconds.size() || !(s >= 0 && s <= 1e9)) return {};
        c.at = s;
    }
    // Refuses an empty text and one such as "@3".
    if (c.name.empty()) return {};
    return c;
}

// CLI11 keeps references to the fields of `a` and writes them while parsing, so `a` must outlive
// the parse; both callers pass a global.
void addOptions(CLI::App& cmd, WindowArgs& a) {
    // The help text spells out 0..20 while the check follows kLevelCount, so a change in the
    // number of levels has to be made in the text by hand.
    cmd.add_option("--level", a.level, "Open this level (0..20) instead of the launch scene")
        ->check(IntegerIn("a level index 0.." + std::to_string(kLevelCount - 1), 0, kLevelCount - 1));
    cmd.add_option("--creature", a.creature, "Play this creature (index, default the stored one)")
        ->check(CreatureIndex());
    cmd.add_option("--scene", a.scene, "Open this scene (name or build index) after the launch scene");
    cmd.add_option("--data-dir", a.dataDir, "Folder of the saved game (created when missing)")
        ->check(DataDir());
    cmd.add_option("--size", a.size, "Window size in pixels, WxH (default 1280x720)")
        ->check(SizeInPixels("a window size WxH in pixels, e.g. 1280x720"));
    cmd.add_flag("--fullscreen", a.fullscreen, "Fill the screen");
    cmd.add_flag("--verbose", a.verbose, "Also print the game's own log lines (errors are always printed)");
    cmd.add_flag("--game-thread", a.gameThread,
                 "Run the game's frames on a thread of their own while the frame before is drawn (each frame "
                 "is then shown one turn later; by default each frame is drawn in its own turn)");
    cmd.add_option("--quality", a.quality, "Graphics quality 0..2 (shadows from 1 up)")
        ->check(IntegerIn("a quality level 0..2", 0, 2));
    CLI::Option* record = cmd.add_option("--record", a.record, "Write the session to FILE as a `wildfang run` script");
    cmd.add_flag("--autopilot", a.autopilot,
                 "Let the autopilot play the level (as `wildfang play --autopilot` does): for pictures of play")
        ->excludes(record);
    cmd.add_option("--screenshot", a.screenshot, "Draw --frames frames in a hidden window, write the last to FILE (PNG)");
    // A vector option would otherwise take the words after it as further values; with extra
    // arguments off, each --click takes exactly one. The check runs parseClick itself, which is
    // what lets RunWindowCommand dereference its result untested.
    cmd.add_option("--click", a.clicks,
                   "Press the button named NAME S seconds of game time after the start (default 0: "
                   "after the first frame); repeatable, pressed in order. A click that finds no "
                   "active, interactable button ends the run with exit status 2")
        ->type_name("NAME[@S]")
        ->allow_extra_args(false)
        ->check(TextMatching("NAME or NAME@S, S a number of seconds ≥ 0",
                             [](const std::string& text) { return parseClick(text).has_value(); }));
    cmd.add_option("--frames", a.frames, "Close after this many frames (1 to 1000000)")
        ->check(IntegerIn("a number of frames from 1 to " + std::to_string(engine::runner::kMaxFramesPerCommand),
                          1, engine::runner::kMaxFramesPerCommand));
    // Zero lies outside the accepted range, so a dt of 0 can only mean that the option was not
    // given.
    cmd.add_option("--dt", a.dt, "Run every frame this many seconds long (0.000001 to 1) instead of the real frame time")
        ->check(RealIn("a frame length in seconds from 0.000001 to 1", engine::World::kMinFrameLength,
                       engine::World::kMaxFrameLength));
}

// The checks a recorded session ends with: replayed, it must end the same.
std::vector<std::string> endState() {
    std::vector<std::string> lines;
    // With no world there is nothing to compare, and the list stays empty.
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return lines;
    lines.push_back("expect scene.name == " + world->ActiveScene().name());
    // Three cases: an integer gives its value, a missing key gives "absent", and a value of
    // another type gives no line.
    if (auto gold = engine::Prefs::Get("Gold"); gold && std::holds_alternative<std::int32_t>(*gold)) {
        lines.push_back("expect pref Gold == " + std::to_string(std::get<std::int32_t>(*gold)));
    } else if (!gold) {
        lines.push_back("expect pref Gold == absent");
    }
    // The health value is static, but is reported only while a GameManager exists.
    if (GameManager* gm = GameManager::Instance.get()) {
        lines.push_back("expect GameManager.ActualTarget == " + std::to_string(gm->ActualTarget));
        lines.push_back("expect GameManager::CrocoHealthValue == " + engine::NumberText(GameManager::CrocoHealthValue));
    }
    if (engine::GameObject* player = world->FindWithTag("Player")) {
        const engine::Vec3 p = player->transform.Position();
        lines.push_back("expect tag:Player.position == " + engine::NumberText(p.x) + " " + engine::NumberText(p.y) + " " +
                        engine::NumberText(p.z));
    }
    return lines;
}

// Loads the window module that lies next to this program and runs the
// window through it; 3 (no window) when the module cannot be had.
int runWindowModule(const engine::client::WindowOptions& options, engine::client::WindowHooks hooks) {
    std::error_code ec;
    // The link names the running executable whatever the working directory is. If it cannot be
    // read, the error code is set instead of an exception thrown, and the module is looked for in
    // the current directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path module = (ec ? std::filesystem::path(".") : self.parent_path()) / engine::client::kWindowModuleFile;
    // RTLD_NOW resolves the module's functions here, so a missing one ends in status 3 rather than
    // a crash in mid-session.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, which must not be streamed as text.
        const char* why = dlerror();
        std::cerr << "error: no window: the window module " << module.string() << " cannot be loaded ("
                  << (why ? why : "unknown reason") << ")\n";
        return 3;
    }
    // The cast is unchecked: program and module must be built with the same WindowOptions and
    // WindowHooks, since both cross as plain pointers.
    auto entry = reinterpret_cast<engine::client::WindowModuleEntry>(dlsym(handle, engine::client::kWindowModuleEntry));
    if (!entry) {
        std::cerr << "error: no window: " << module.string() << " has no entry point "
                  << engine::client::kWindowModuleEntry << "\n";
        return 3;
    }
    // The module stays loaded to the end: sound and display threads of its
    // libraries may outlive the window by a moment.
    return entry(&options, &hooks);
}

}  // namespace

// Must run before the command line is parsed, as main does.
void AddWindowCommand(CLI::App& app) {
    addOptions(app, gRoot);
    gWindowCmd = app.add_subcommand("window", "Play the game in a window (also what `wildfang` alone does)");
    addOptions(*gWindowCmd, gSub);
}

int RunWindowCommand() {
    // A CLI::App converts to true once it has been parsed, so this asks whether "window" was
    // typed.
    const WindowArgs& a = gWindowCmd && *gWindowCmd ? gSub : gRoot;
    engine::client::WindowOptions opt;
    if (!ParseSize(a.size, opt.width, opt.height)) {
        std::cerr << "error: --size takes WxH, e.g. 1280x720\n";
        return 2;
    }
    // --scene wins over the scene that --level implies; the level itself is still chosen in the
    // setup hook.
    opt.scene = !a.scene.empty() ? a.scene : (a.level >= 0 ? "Gameplay" : "");
    opt.fullscreen = a.fullscreen;
    opt.recordPath = a.record;
    opt.screenshotPath = a.screenshot;
    opt.frames = a.frames;
    for (const std::string& c : a.clicks) opt.clicks.push_back(*parseClick(c));
    opt.fixedDt = a.dt;
    opt.gameThread = a.gameThread;
    if (!a.screenshot.empty()) {
        // A picture is the same every time: hidden, fixed frames.
        opt.hidden = true;
        // Unless told otherwise, 60 frames of 1/60 s: the picture shows the game after one second.
        if (opt.frames <= 0) opt.frames = 60;
        if (opt.fixedDt <= 0) opt.fixedDt = 1.0 / 60.0;
    }

    // A session may last hours and some components log every frame: the
    // lines go to the terminal only. The game's own lines are for whoever
    // asks (--verbose); a player sees the errors.
    engine::log::SetKeep(false);
    // Set before Startup so that its errors reach the terminal too.
    engine::log::SetSink([verbose = a.verbose](engine::log::Level level, std::string_view text) {
        if (level == engine::log::Level::Error) {
            std::cerr << "error: " << text << "\n";
        } else if (verbose) {
            std::cout << "log: " << text << "\n";
        }
    });
    if (!Startup(a.dataDir, {}, opt.width, opt.height)) {
        engine::log::SetSink({});
        return 2;
    }
    ZKV_GameData& data = ZKV_GameData::Instance();
    // Read before the window runs, because the setup hook may overwrite it.
    const int savedCreature = data.GetCurrentGunIndex();

    engine::client::WindowHooks hooks;
    hooks.setup = [&a, &data] {
        std::vector<std::string> lines;
        if (a.creature >= 0) data.SetCurrentGunIndex(a.creature);
        if (a.level >= 0) {
            LevelSession::Choose(a.level);
            lines.push_back("set ZKV_GlobalConstant::selectedlevel " + std::to_string(a.level));
        }
        if (a.quality >= 0) {
            engine::QualitySettings::SetQualityLevel(a.quality);
            lines.push_back("set quality " + std::to_string(a.quality));
        }
        return lines;
    };
    hooks.endState = endState;
    // Declared outside the `if` because beforeFrame keeps a reference to it for the whole run.
    // Without --autopilot that hook stays empty.
    std::optional<Autopilot> pilot;
    if (a.autopilot) {
        pilot.emplace();
        hooks.beforeFrame = [&pilot](engine::World& world) { pilot->Steer(world); };
    }
    // Also held by reference, so it has to outlive the call below.
    GameEffects effects;
    hooks.effects = [&effects](std::vector<engine::client::EffectRequest>& out) { effects.Take(out); };
    // The status is kept rather than returned at once: the clean-up below is needed even when no
    // window could be opened.
    const int status = runWindowModule(opt, std::move(hooks));
    // The creature chosen for this session only; the player's own choice stays.
    if (a.creature >= 0) data.SetCurrentGunIndex(savedCreature);
    Shutdown();  // its error lines (changes not saved) still in the terminal's form
    engine::log::SetSink({});
    return status;
}

}  // namespace wildfang::app
