// `wildfang play`: the game's main job without a window. Runs the level
// scene for one level, presses the objective's OK, optionally lets the
// autopilot steer, prints a line per event and a summary.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fmt/format.h>
#include <iostream>

#include "AppSetup.h"
#include "Autopilot.h"
#include "CommandLine.h"
#include "core/GameEvents.h"
#include "core/ZKV_GameData.h"
#include "engine/Engine.h"
#include "engine/Events.h"
#include "engine/Widgets.h"
#include "level/GameManager.h"
#include "level/LevelObjective.h"
#include "level/LevelRules.h"
#include "level/LevelSession.h"

namespace wildfang::app {

namespace {

// AddPlayCommand binds the options to these fields by reference and CLI11 writes them while
// parsing, so the struct must outlive the parse. RunPlayCommand reads them afterwards.
struct PlayOptions {
    CLI::App* cmd = nullptr;
    int level = 0;
    int creature = 0;
    std::string dataDir;
    bool autopilot = false;
    bool skipUnwinnable = false;
    bool verbose = false;
    double seconds = 0;  // 0: until the level ends
} gPlay;

// The exit status of a run the autopilot cannot win (ctest's skip status).
constexpr int kCannotWin = 77;

// The play log: a line per event of the level, as it is raised, and the
// counts for the summary.
class PlayReport {
public:
    // Each handler captures this, so the report must not move while it is subscribed. Only events
    // raised after construction are printed and counted.
    explicit PlayReport(engine::World& world) : world_(world) {
        using namespace game;
        subs_.push_back(engine::Listen<Caught>([this](const Caught& c) {
            ++catches;
            line("catch: " + name(c.what) + " by " + std::string(CreatureName(c.who)) +
                 (c.counts ? "" : " (counts for nothing)"));
        }));
        subs_.push_back(engine::Listen<Struck>([this](const Struck& e) {
            ++strikes;
            line("strike: " + name(e.what) + " by " + std::string(CreatureName(e.who)));
        }));
        subs_.push_back(engine::Listen<Wrecked>([this](const Wrecked& e) {
            line("wreck: " + name(e.what) + " by " + std::string(CreatureName(e.who)));
        }));
        // The event gives the change; the health in brackets is read from the session at the
        // moment the line is printed.
        subs_.push_back(engine::Listen<Meal>([this](const Meal& e) {
            line(fmt::format("meal: {:+.0f} health (health {:.1f})", e.health, LevelSession::health()));
        }));
        subs_.push_back(engine::Listen<KillCounted>(
            [this](const KillCounted& e) { line(fmt::format("kill target: {} left", e.left)); }));
        // The deltas are signed and summed, so a negative one lowers the total. A delta of 50
        // prints as "+50", followed by the balance the event carries.
        subs_.push_back(engine::Listen<GoldChanged>([this](const GoldChanged& e) {
            gold += e.delta;
            line(fmt::format("gold: {:+} (gold {})", e.delta, e.balance));
        }));
        subs_.push_back(engine::Listen<EscapeHit>(
            [this](const EscapeHit&) { line("escape: a police car hit the escaping creature"); }));
        // A null text means the step prints no line.
        subs_.push_back(engine::Listen<MissionStepped>([this](const MissionStepped& m) {
            if (const char* text = stepText(m.step)) line(text);
        }));
        // The handler only sets flags; the loop in RunPlayCommand sees them once the frame
        // returns, so the rest of that frame still runs.
        subs_.push_back(engine::Listen<LevelCompleted>([this](const LevelCompleted& e) {
            outcome = completion(e);
            line(std::string("level ") + outcome);
            ended = true;
            won = true;
        }));
        // won stays false here, which leaves the exit status at 1.
        subs_.push_back(engine::Listen<LevelFailed>([this](const LevelFailed&) {
            outcome = "failed";
            line("level failed");
            ended = true;
        }));
    }

    int catches = 0, strikes = 0;
    std::int64_t gold = 0;  // gold earned since the report started
    // Holds string literals only, so the pointer stays valid until the summary. This first value
    // stands when the loop stops on a time bound.
    const char* outcome = "time limit reached";
    bool ended = false, won = false;

private:
    void line(const std::string& text) const { std::printf("[%7.2f] %s\n", world_.time(), text.c_str()); }
    // The reference can be empty by the time the line is written, hence the placeholder.
    static std::string name(const engine::ObjectRef& o) { return o ? o->name : std::string("(gone)"); }
    static const char* stepText(game::MissionStep step) {
        // There is no default case; a value outside the list falls through to the null below and
        // prints nothing.
        switch (step) {
            case game::MissionStep::PatientWaiting: return nullptr;  // every rescue level's start
            case game::MissionStep::PatientPicked: return "rescue: the pick button is pressed at the patient";
            case game::MissionStep::PatientAboard: return "rescue: patient picked up";
            case game::MissionStep::PatientDelivered: return "rescue: patient brought to the hospital";
            case game::MissionStep::ThiefRammed: return "chase: a police car rammed the thief's car";
            case game::MissionStep::ThiefStopped: return "chase: the thief's car is stopped";
            case game::MissionStep::CutScene: return "chase: the cut-scene is shown";
            case game::MissionStep::SafeZoneReached: return "escape: the destination is reached";
        }
        return nullptr;
    }
    // How a completed level was won: by its kill target, or (with people
    // still to catch) by its mission. A mission level won by the kill target
    // says its mission was not done.
    static const char* completion(const game::LevelCompleted& e) {
        const MissionKind mission = MissionOf(e.level);
        if (mission == MissionKind::None) return "complete";
        // With a mission level and targetLeft 2, the kill target cannot have ended the level, so
        // the mission did. With targetLeft 0 the win is put down to the kill target.
        if (e.targetLeft > 0) return "complete by its mission";
        return "complete by its kill target, its mission not done";
    }

    engine::World& world_;
    std::vector<engine::Subscription> subs_;
};

// "level 3, mission: rescue, creature 0, autopilot": what this run plays,
// after any fallback the level made ("creature 0 (creature 7 was asked for;
// ...)").
std::string firstLine(const GameManager* gm) {
    // Without a manager the requested values are shown, so neither "was asked for" note appears.
    const int level = gm ? gm->level() : gPlay.level;
    const int creature = gm ? gm->selectedplayer : gPlay.creature;
    std::string line = fmt::format("level {}", level);
    if (level != gPlay.level) line += fmt::format(" (level {} was asked for)", gPlay.level);
    if (const MissionKind mission = MissionOf(level); mission != MissionKind::None) {
        line += fmt::format(", mission: {}", MissionName(mission));
    }
    line += fmt::format(", creature {}", creature);
    if (creature != gPlay.creature) {
        // gm is not null here: with a null gm, creature equals gPlay.creature and this branch is
        // not entered. Asking for creature 3 in a scene with one creature that falls back to 0
        // gives "creature 0 (creature 3 was asked for; this level scene has 1 creature)".
        const std::size_t count = gm->MainPlayers.size();
        line += fmt::format(" (creature {} was asked for; this level scene has {} creature{})",
                            gPlay.creature, count, count == 1 ? "" : "s");
    }
    if (gPlay.autopilot) line += ", autopilot";
    return line;
}

}  // namespace

// Only declares the options; their values are in gPlay after the caller has parsed the command
// line, so RunPlayCommand must come after that.
CLI::App* AddPlayCommand(CLI::App& app) {
    gPlay.cmd = app.add_subcommand("play", "Play a level without a window");
    gPlay.cmd->footer(
        "Prints a line per event and a summary. Exit status: 0 when the level completes,\n"
        "1 when it fails or the time limit comes first, 2 when it cannot run (a mistake in\n"
        "the command line, a level scene that does not load), 77 when --skip-unwinnable\n"
        "finds that the autopilot cannot win.\n" +
        DataDirHelp());
    gPlay.cmd->add_option("--level", gPlay.level, "Level index 0..20 (default 0)")
        ->type_name("N")
        ->check(
            IntegerIn("a level index 0.." + std::to_string(kLevelCount - 1), 0, kLevelCount - 1));
    gPlay.cmd
        ->add_option("--creature", gPlay.creature,
                     "Creature index: 0 the dinosaur (default), 1 the crocodile, 2 the snake, 3 the "
                     "second dinosaur")
        ->type_name("K")
        ->check(CreatureIndex());
    gPlay.cmd
        ->add_option("--data-dir", gPlay.dataDir,
                     "Folder of the saved game (created when missing; default below)")
        ->type_name("DIR")
        ->check(DataDir());
    // The option's pointer is kept so that --skip-unwinnable can require it below; CLI11 then
    // rejects that flag when --autopilot is not given.
    CLI::Option* autopilot = gPlay.cmd->add_flag(
        "--autopilot", gPlay.autopilot,
        "Steer the creature automatically. Without it the creature stays where it is, unless a "
        "script drives it (see 'wildfang run')");
    gPlay.cmd
        ->add_flag("--skip-unwinnable", gPlay.skipUnwinnable,
                   "With --autopilot: when it has no way to win this level with this "
                   "creature, say why and exit 77 at once")
        ->needs(autopilot);
    gPlay.cmd
        ->add_option(
            "--seconds", gPlay.seconds,
            "Stop after S seconds of game time (default 0: no limit, play until the level ends)")
        ->type_name("S")
        ->check(RealAtLeast("a number of seconds ≥ 0", 0, true));
    gPlay.cmd->add_flag("--verbose", gPlay.verbose,
                        "Also print the game's own log lines, as 'log: TEXT' (errors are always printed)");
    return gPlay.cmd;
}

// Runs one level from opening the saved game to closing it. The log sink is changed at several
// stages, so that each stage prints only what belongs in its output.
int RunPlayCommand() {
    // Error lines, from opening the saved game on, as "error: TEXT".
    const auto errorsOnly = [](engine::log::Level level, std::string_view text) {
        if (level == engine::log::Level::Error) std::cerr << "error: " << text << "\n";
    };
    // With --verbose, the game's own lines too, as "log: TEXT".
    const auto gameLog = [errorsOnly](engine::log::Level level, std::string_view text) {
        if (level != engine::log::Level::Error) {
            std::cout << "log: " << text << "\n";
        } else {
            errorsOnly(level, text);
        }
    };
    // The sink is set before Startup, so that errors raised while opening the saved game are
    // already printed in this form.
    if (gPlay.verbose) {
        engine::log::SetSink(gameLog);
    } else {
        engine::log::SetSink(errorsOnly);
    }
    if (!Startup(gPlay.dataDir, {}, 1280, 720)) {
        engine::log::SetSink({});
        return 2;
    }
    ZKV_GameData& data = ZKV_GameData::Instance();
    // The chosen creature is the stored one; put the player's own choice
    // back when the run ends.
    const int savedCreature = data.GetCurrentGunIndex();
    // Both choices are made before the scene is loaded, so that the level starts with them.
    data.SetCurrentGunIndex(gPlay.creature);
    LevelSession::Choose(gPlay.level);

    // 1 is the result unless something below changes it: a failed level, a time bound and a scene
    // that was left all keep it.
    int status = 1;
    {
        engine::World world;
        engine::log::SetKeep(false);  // a long run need not keep its lines
        if (!world.LoadNow("Gameplay")) {
            std::cerr << "error: the level scene cannot be loaded\n";
            data.SetCurrentGunIndex(savedCreature);
            engine::log::SetSink(errorsOnly);
            Shutdown();
            engine::log::SetSink({});
            return 2;
        }
        // Every frame advances by the same step however long it takes to compute, so a run does
        // not depend on the machine's speed.
        const double dt = 1.0 / 60.0;
        Autopilot pilot;
        // One frame runs before the OK button is looked for. If the button cannot be pressed, the
        // manager's own handler is called instead, when there is a manager.
        world.Frame(dt);
        if (!Autopilot::PressButton(world, "btnOk")) {
            if (GameManager* gm = GameManager::Instance.get()) gm->OkbtnClick();
        }
        // What plays, after any fallback the level made.
        const GameManager* manager = GameManager::Instance.get();
        const int level = manager ? manager->level() : gPlay.level;
        const int creature = manager ? manager->selectedplayer : gPlay.creature;
        std::printf("%s\n", firstLine(manager).c_str());
        // Asked only after the scene is loaded and OK is pressed, so the answer concerns the level
        // and creature that really play, not those requested.
        if (gPlay.autopilot && gPlay.skipUnwinnable) {
            if (std::string why = Autopilot::WhyItCannotWin(world); !why.empty()) {
                std::printf("skipped: the autopilot cannot win level %d with creature %d: %s\n", level,
                            creature, why.c_str());
                // From here the log is silent, errors included, so the "skipped" line is the last
                // one this block prints.
                engine::log::SetSink([](engine::log::Level, std::string_view) {});
                status = kCannotWin;
            }
        }
        // Declared after the world and the pilot, so it is destroyed before them, and its
        // subscriptions end while the world it refers to still exists.
        PlayReport report(world);
        // A skipped run never enters the loop. Otherwise each turn steers first and then advances
        // one frame, so the pilot acts on the state the previous frame left.
        while (status != kCannotWin) {
            if (gPlay.autopilot) pilot.Steer(world);
            world.Frame(dt);
            // Tested before the other ways out: a level that ends in the same frame as the scene
            // is left, or as the time limit is reached, still counts as won or failed.
            if (report.ended) {
                if (report.won) status = 0;
                break;
            }
            if (!LevelSession::Current().controller()) {
                report.outcome = "the level scene was left";
                break;
            }
            // 0 turns this limit off. The time includes the frame run before the loop, so
            // --seconds 10 stops after about 600 frames in all if game time runs at normal speed.
            if (gPlay.seconds > 0 && world.time() >= gPlay.seconds) break;
            // Applies even without --seconds, and leaves the status and outcome just as that limit
            // does.
            if (world.unscaledTime() > 4000) break;  // every level ends long before this
        }
        if (status != kCannotWin) {
            // level and creature fallbacks are already settled, so this is the level that played.
            // The cast matches %lld, since std::int64_t need not be long long.
            std::printf("summary: level %d %s at %.2f s; %d caught, %d struck, %lld gold earned, health %.1f\n",
                        level, report.outcome, world.time(), report.catches, report.strikes,
                        static_cast<long long>(report.gold), LevelSession::health());
        }
        // Silences the log while the report, the pilot and the world are destroyed at the end of
        // this block, so the summary is not followed by their messages.
        engine::log::SetSink([](engine::log::Level, std::string_view) {});
    }
    // Errors are printed again for closing the saved game; the game's other lines stay off, even
    // with --verbose.
    engine::log::SetSink(errorsOnly);
    // Put back before Shutdown, while the saved game is still open, so the run's creature does not
    // replace the player's own choice.
    data.SetCurrentGunIndex(savedCreature);
    Shutdown();
    // Dropped last, so that Shutdown's errors still reach standard error.
    engine::log::SetSink({});
    return status;
}

}  // namespace wildfang::app
