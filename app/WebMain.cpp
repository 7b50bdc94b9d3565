// The browser build's program: the game on a page (src/web), started as the
// desktop's `wildfang window` starts it, with the page's query parameters
// as its options (?level=N&creature=K&quality=Q&autopilot=1, handed in as
// "--level N ..."), and the page's hook for tests and tools: the game's
// state, one `wildfang run` command line, a drawn button's rect and the
// creature's position (window.wildfang, src/web/page/pre.js).
#include <emscripten.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "CommandLine.h"
#include "GameEffects.h"
#include "core/GameEvents.h"
#include "core/ZKV_GameData.h"
#include "engine/Engine.h"
#include "engine/Events.h"
#include "engine/Paths.h"
#include "engine/Widgets.h"
#include "level/GameManager.h"
#include "level/LevelRules.h"
#include "level/LevelSession.h"
#include "web/WebClient.h"

namespace {

struct PageOptions {
    int level = -1;
    int creature = -1;
    int quality = -1;
    bool autopilot = false;
};

// A whole number within LO..HI, or nothing.
std::optional<int> wholeIn(const std::string& text, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

// The page's options; one that does not read is said and left out, and the
// game starts as it would without it.
PageOptions readOptions(int argc, char** argv) {
    PageOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--autopilot") {
            o.autopilot = true;
            continue;
        }
        const std::string value = i + 1 < argc ? argv[++i] : "";
        std::optional<int> v;
        if (name == "--level" && (v = wholeIn(value, 0, kLevelCount - 1))) {
            o.level = *v;
        } else if (name == "--creature" && (v = wholeIn(value, 0, wildfang::app::kCreatureCount - 1))) {
            o.creature = *v;
        } else if (name == "--quality" && (v = wholeIn(value, 0, 2))) {
            o.quality = *v;
        } else {
            engine::log::Error("the page's option " + name + "=" + value + " is not one the game takes (level 0.." +
                               std::to_string(kLevelCount - 1) + ", creature 0.." +
                               std::to_string(wildfang::app::kCreatureCount - 1) + ", quality 0..2, autopilot=1); left out");
        }
    }
    return o;
}

// What the page's hook reports of the level: whether it ended, and how.
// Starts afresh with each level scene.
struct LevelWatch {
    const LevelController* controller = nullptr;
    bool complete = false, failed = false;
    std::vector<engine::Subscription> subs;

    LevelWatch() {
        subs.push_back(engine::Listen<game::LevelCompleted>([this](const game::LevelCompleted&) { complete = true; }));
        subs.push_back(engine::Listen<game::LevelFailed>([this](const game::LevelFailed&) { failed = true; }));
    }
    void Frame() {
        const LevelController* now = LevelSession::Current().controller();
        if (now != controller) {
            controller = now;
            complete = failed = false;
        }
    }
};

struct Page {
    PageOptions options;
    engine::web::WebClient* client = nullptr;
    std::unique_ptr<Autopilot> pilot;
    LevelWatch watch;
    wildfang::app::GameEffects effects;  // the bursts, splashes and coins of play
    std::string reply;  // what the last hook call returns (kept until the next)
};

Page& page() {
    static Page p;
    return p;
}

}  // namespace

// ---- the page's hook (called from src/web/page/pre.js)

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* wf_state() {
    Page& p = page();
    nlohmann::json s;
    if (!p.client) return "null";
    engine::World& world = p.client->world();
    LevelSession& session = LevelSession::Current();
    ZKV_GameData& data = ZKV_GameData::Instance();
    const bool inLevel = session.controller() != nullptr;
    s["scene"] = world.ActiveScene().name();
    s["level"] = session.level();
    s["creature"] = inLevel ? session.creature() : data.GetCurrentGunIndex();
    s["gold"] = data.GetGold();
    s["coins"] = data.GetCoins();
    s["target"] = inLevel ? nlohmann::json(session.targetLeft()) : nlohmann::json(nullptr);
    s["health"] = inLevel ? nlohmann::json(LevelSession::health()) : nlohmann::json(nullptr);
    s["complete"] = inLevel && p.watch.complete;
    s["failed"] = inLevel && p.watch.failed;
    s["fps"] = p.client->fps();
    s["frames"] = p.client->frames();
    p.reply = s.dump();
    return p.reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* wf_run(const char* line) {
    Page& p = page();
    p.reply = p.client ? p.client->RunLine(line ? line : "") : "error: the game has not started\n";
    return p.reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* wf_rect(const char* name) {
    Page& p = page();
    engine::web::CssRect r;
    if (!p.client || !name || !p.client->WidgetRect(name, r)) return "null";
    p.reply = nlohmann::json{{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}}.dump();
    return p.reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* wf_creature_position() {
    Page& p = page();
    engine::GameObject* creature = p.client ? LevelSession::Current().creatureObject() : nullptr;
    if (!creature) return "null";
    const engine::Vec3 at = creature->transform.Position();
    p.reply = nlohmann::json::array({at.x, at.y, at.z}).dump();
    return p.reply.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    Page& p = page();
    p.options = readOptions(argc, argv);
    engine::log::SetKeep(false);  // a session may last hours
    const char* dataDir = "/data";  // the browser's storage (src/web/page/pre.js)
    engine::Settings::LoadFile(engine::paths::SettingsFile());
    if (engine::Prefs::Open(dataDir) == engine::Prefs::Opened::InUse) {
        engine::log::Error("the saved game is in use; the game plays on without saving");
    }
    engine::Screen::SetResolution(1280, 720);

    engine::web::WebOptions options;
    options.scene = p.options.level >= 0 ? "Gameplay" : "";
    engine::web::WebHooks hooks;
    hooks.setup = [&p] {
        ZKV_GameData& data = ZKV_GameData::Instance();
        if (p.options.creature >= 0) data.SetCurrentGunIndex(p.options.creature);
        if (p.options.level >= 0) LevelSession::Choose(p.options.level);
        if (p.options.quality >= 0) engine::QualitySettings::SetQualityLevel(p.options.quality);
        if (p.options.autopilot && p.options.level >= 0) p.pilot = std::make_unique<Autopilot>();
    };
    hooks.beforeFrame = [&p](engine::World& world, long frame) {
        p.watch.Frame();
        if (!p.pilot) return;
        // As `wildfang play --autopilot`: the level's OK once it shows, then the pilot steers.
        if (frame == 1 && !Autopilot::PressButton(world, "btnOk")) {
            if (GameManager* gm = GameManager::Instance.get()) gm->OkbtnClick();
        }
        if (frame >= 1) p.pilot->Steer(world);
    };
    hooks.effects = [&p](std::vector<engine::client::EffectRequest>& out) { p.effects.Take(out); };
    std::string error;
    p.client = engine::web::WebClient::Start(options, std::move(hooks), error);
    if (!p.client) {
        engine::log::Error(error);
        EM_ASM({ if (Module.wildfangNotice) Module.wildfangNotice(UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    return 0;  // the browser runs the frames from here on
}
