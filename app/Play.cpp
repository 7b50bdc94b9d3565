// `wildfang play`: the game's main job without a window. Runs the level
// scene for one level, presses the objective's OK, optionally lets the
// autopilot steer, prints a line per event and a summary.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fmt/format.h>
#include <iostream>

#include "AppSetup.h"
#include "CommandLine.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "level/Autopilot.h"
#include "level/GameManager.h"
#include "level/LevelObjective.h"
#include "level/LevelRules.h"
#include "level/TriggerSwitch.h"

namespace wildfang::app {

namespace {

// Filled by CLI11, which keeps references to these members from AddPlayCommand on and writes to
// them during the parse. The object must therefore outlive the parser, which is why it is global.
// An option that was not given keeps the default written here.
struct PlayOptions {
    CLI::App* cmd = nullptr;
    int level = 0;
    int creature = 0;
    std::string dataDir;
    bool autopilot = false;
    bool skipUnwinnable = false;
    double seconds = 0;  // 0: until the level ends
} gPlay;

// The exit status of a run the autopilot cannot win (ctest's skip status).
constexpr int kCannotWin = 77;

bool pressButton(engine::World& world, const std::string& name) {
    bool pressed = false;
    world.ForEachObject([&](engine::GameObject& o) {
        if (o.name != name || !o.activeInHierarchy()) return true;
        // An object of the right name without a button, or whose Click returns false, does not end
        // the search; later objects of that name still get their turn. The walk stops at the first
        // click that works.
        if (auto* b = o.GetComponent<engine::Button>()) pressed = b->Click();
        return !pressed;
    });
    return pressed;
}

// Mission events worth a line of the play log: the lines the mission
// components log (those written every frame or step aside) and the rescue's
// steps.
class MissionReport {
public:
    // Gets its input two ways: Log is called by the log sink while a frame runs, and Frame once
    // after each frame to compare the rescue's state with the last one seen. It keeps a reference
    // to the world for the time stamps, so it must not outlive it.
    explicit MissionReport(engine::World& world) : world_(world) {}

    void Log(engine::log::Level level, std::string_view text) {
        if (level == engine::log::Level::Error) {
            std::cerr << "error: " << text << "\n";
            return;
        }
        // The whole text has to match, letter for letter, so a change to one of these lines where
        // it is logged must be made here too.
        for (std::string_view shown : {"Button Pick Clicked & Patient Is Picked", "Police Car Hit Theif Car",
                                       "AIPolice Hit ESCPlayer", "Player Health Is 0000",
                                       "Calling InstantiateAfterTime Calling"}) {
            // A string_view need not end in a null character, hence the explicit length, which
            // printf wants as an int.
            if (text == shown) std::printf("[%7.2f] %.*s\n", world_.time(), static_cast<int>(text.size()), text.data());
        }
    }

    void Frame() {
        if (TriggerSwitch::runningTask != task_) {
            // Only the step from task 1 to task 2 is reported; any other change is just remembered
            // for the next comparison.
            if (task_ == 1 && TriggerSwitch::runningTask == 2) std::printf("[%7.2f] rescue: patient picked up\n", world_.time());
            task_ = TriggerSwitch::runningTask;
        }
        // True for an odd caseNumber during task 2. It can stay true for many frames, so the line
        // is printed only on the frame where it turns true: caseNumber going from 2 to 3 prints
        // once.
        const bool dropOff = TriggerSwitch::caseNumber % 2 == 1 && TriggerSwitch::runningTask == 2;
        if (dropOff && !dropOff_) std::printf("[%7.2f] rescue: patient brought to the hospital\n", world_.time());
        dropOff_ = dropOff;
    }

private:
    engine::World& world_;
    // Starts from the current static value, so a task already set when the report is made does not
    // count as a change.
    int task_ = TriggerSwitch::runningTask;
    bool dropOff_ = false;
};

// How a completed level was won: by its kill target, or (with people still
// to catch) by its mission. A mission level won by the kill target says its
// mission was not done.
const char* completion(const GameManager& gm) {
    const MissionKind mission = MissionOf(gm.level());
    if (mission == MissionKind::None) return "complete";
    if (gm.ActualTarget > 0) return "complete by its mission";
    return "complete by its kill target, its mission not done";
}

// "level 3, mission: rescue, creature 0, autopilot": what this run plays,
// after any fallback the level made ("creature 0 (creature 7 was asked for;
// ...)").
std::string firstLine(const GameManager* gm) {
    // Without a manager the values asked for stand in for the real ones, so neither "was asked
    // for" note can appear.
    const int level = gm ? gm->level() : gPlay.level;
    const int creature = gm ? gm->selectedplayer : gPlay.creature;
    std::string line = fmt::format("level {}", level);
    if (level != gPlay.level) line += fmt::format(" (level {} was asked for)", gPlay.level);
    if (const MissionKind mission = MissionOf(level); mission != MissionKind::None) {
        line += fmt::format(", mission: {}", MissionName(mission));
    }
    line += fmt::format(", creature {}", creature);
    if (creature != gPlay.creature) {
        // gm is not null here: the creature can differ from the option only when it was read from
        // gm.
        const std::size_t count = gm->MainPlayers.size();
        line += fmt::format(" (creature {} was asked for; this level scene has {} creature{})",
                            gPlay.creature, count, count == 1 ? "" : "s");
    }
    if (gPlay.autopilot) line += ", autopilot";
    return line;
}

}  // namespace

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
    gPlay.cmd->add_flag("--autopilot", gPlay.autopilot, "Steer the creature automatically");
    gPlay.cmd->add_flag("--skip-unwinnable", gPlay.skipUnwinnable,
                        "With --autopilot: when it has no way to win this level with this "
                        "creature, say why and exit 77 at once");
    gPlay.cmd
        ->add_option(
            "--seconds", gPlay.seconds,
            "Stop after S seconds of game time (default 0: no limit, play until the level ends)")
        ->type_name("S")
        ->check(RealAtLeast("a number of seconds ≥ 0", 0, true));
    return gPlay.cmd;
}

int RunPlayCommand() {
    // Error lines, from opening the saved game on, as "error: TEXT".
    const auto errorsOnly = [](engine::log::Level level, std::string_view text) {
        if (level == engine::log::Level::Error) std::cerr << "error: " << text << "\n";
    };
    engine::log::SetSink(errorsOnly);
    // A failed Startup has already closed the saved game, so only the sink is left to reset.
    if (!Startup(gPlay.dataDir, {}, 1280, 720)) {
        engine::log::SetSink({});
        return 2;
    }
    ZKV_GameData& data = ZKV_GameData::Instance();
    // The chosen creature is the stored one; put the player's own choice
    // back when the run ends.
    const int savedCreature = data.GetCurrentGunIndex();
    // From here on the store holds this run's creature, so every return below has to put
    // savedCreature back before Shutdown closes the store.
    data.SetCurrentGunIndex(gPlay.creature);
    ZKV_GlobalConstant::selectedlevel = gPlay.level;

    // The status for failure, the time limit and a scene that was left. Only a completed level (0)
    // or a skipped one (77) changes it.
    int status = 1;
    {
        // The block makes the world end before the player's creature is restored and the saved
        // game closed.
        engine::World world;
        MissionReport missions(world);
        engine::log::SetKeep(false);  // the report reads the lines as they come
        // The sink holds a reference to missions, so it must be replaced before missions goes out
        // of scope; both ways out of this block do so.
        engine::log::SetSink([&missions](engine::log::Level level, std::string_view text) { missions.Log(level, text); });
        if (!world.LoadNow("Gameplay")) {
            std::cerr << "error: the level scene cannot be loaded\n";
            data.SetCurrentGunIndex(savedCreature);
            engine::log::SetSink(errorsOnly);
            Shutdown();
            engine::log::SetSink({});
            return 2;
        }
        const double dt = 1.0 / 60.0;
        Autopilot pilot;
        world.Frame(dt);
        // Taken after the first frame, so gold that changes while the scene starts is not counted
        // as earned by the run.
        const int startGold = data.GetGold();
        // When no active button of that name takes the click, the manager's handler is called
        // directly, so that the level still gets its OK.
        if (!pressButton(world, "btnOk")) {
            if (GameManager* gm = GameManager::Instance.get()) gm->OkbtnClick();
        }
        // What plays, after any fallback the level made.
        const GameManager* manager = GameManager::Instance.get();
        const int level = manager ? manager->level() : gPlay.level;
        const int creature = manager ? manager->selectedplayer : gPlay.creature;
        std::printf("%s\n", firstLine(manager).c_str());
        if (gPlay.autopilot && gPlay.skipUnwinnable) {
            // An empty answer means nothing rules out a win. Otherwise the status set below keeps
            // the loop from running and the summary from being printed.
            if (std::string why = Autopilot::WhyItCannotWin(world); !why.empty()) {
                std::printf("skipped: the autopilot cannot win level %d with creature %d: %s\n", level,
                            creature, why.c_str());
                engine::log::SetSink([](engine::log::Level, std::string_view) {});
                status = kCannotWin;
            }
        }
        // The last values seen. Each frame is compared with them, so events are worked out from
        // changes in the state and not reported by the game.
        int gold = startGold, target = manager ? manager->ActualTarget : 0;
        float health = GameManager::CrocoHealthValue;
        int catches = 0, strikes = 0;
        const char* outcome = "time limit reached";
        auto stamp = [&] { return world.time(); };
        while (status != kCannotWin) {
            // Steering comes before the frame so that it acts in that frame; the checks below then
            // see its result.
            if (gPlay.autopilot) pilot.Steer(world);
            world.Frame(dt);
            missions.Frame();
            // Fetched again each frame, because the manager goes away when the scene is left.
            GameManager* gm = GameManager::Instance.get();
            if (!gm) {
                outcome = "the level scene was left";
                break;
            }
            int g = data.GetGold();
            if (g != gold) {
                // The change over a whole frame decides the kind: 50 is a catch and 5 a strike.
                // Any other amount, spending included, is printed as plain gold and adds to
                // neither count.
                int delta = g - gold;
                if (delta == 50) {
                    ++catches;
                    std::printf("[%7.2f] catch: +50 gold (gold %d)\n", stamp(), g);
                } else if (delta == 5) {
                    ++strikes;
                    std::printf("[%7.2f] strike: +5 gold (gold %d)\n", stamp(), g);
                } else {
                    std::printf("[%7.2f] gold: %+d (gold %d)\n", stamp(), delta, g);
                }
                gold = g;
            }
            // The crocodile's meals pay in health, not gold.
            if (GameManager::CrocoHealthValue > health + 1.0f) {
                ++catches;
                std::printf("[%7.2f] meal: %+.0f health (health %.1f)\n", stamp(), GameManager::CrocoHealthValue - health,
                            GameManager::CrocoHealthValue);
            }
            // Updated every frame, also when health falls, so that a meal is measured from the
            // level just before it.
            health = GameManager::CrocoHealthValue;
            if (gm->ActualTarget != target) {
                target = gm->ActualTarget;
                std::printf("[%7.2f] kill target: %d left\n", stamp(), target);
            }
            // Checked before failure and before the time limit, so a level completed on the very
            // frame the limit is reached still ends with status 0.
            if (gm->levelcomplete_panel && gm->levelcomplete_panel->activeInHierarchy()) {
                outcome = completion(*gm);
                std::printf("[%7.2f] level %s\n", stamp(), outcome);
                status = 0;
                break;
            }
            if (gm->levelfail_panel && gm->levelfail_panel->activeInHierarchy()) {
                std::printf("[%7.2f] level failed\n", stamp());
                outcome = "failed";
                break;
            }
            // Leaves outcome at "time limit reached" and status at 1.
            if (gPlay.seconds > 0 && world.time() >= gPlay.seconds) break;
            // Ends a run without --seconds that would never finish, with the same outcome as the
            // time limit. At 1/60 s a frame, 4000 s is about 240000 frames.
            if (world.unscaledTime() > 4000) break;  // every level ends long before this
        }
        if (status != kCannotWin) {
            // The gold is the net change since startGold, so spending during the level lowers it.
            std::printf("summary: level %d %s at %.2f s; %d caught, %d struck, %d gold earned, health %.1f\n",
                        level, outcome, world.time(), catches, strikes, data.GetGold() - startGold,
                        GameManager::CrocoHealthValue);
        }
        // Silences the log while the world is torn down; missions is destroyed before the world,
        // and a late log line must not reach it.
        engine::log::SetSink([](engine::log::Level, std::string_view) {});
    }
    // Errors are shown again before the store is written and closed, so a failure to save is
    // reported.
    engine::log::SetSink(errorsOnly);
    data.SetCurrentGunIndex(savedCreature);
    Shutdown();
    engine::log::SetSink({});
    return status;
}

}  // namespace wildfang::app
