// The game's events on the real level scene: which are raised in each play
// situation, in what order, and that each is raised in the very call that
// makes its effect, so that a listener sees the effect done and runs in the
// frame in which a script first sees it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/GameEvents.h"
#include "core/ZKV_GameData.h"
#include "engine/Events.h"
#include "engine/Prefs.h"
#include "engine/Runner.h"
#include "engine/Time.h"
#include "engine/Widgets.h"
#include "level/GameManager.h"
#include "level/LevelSession.h"
#include "level/TriggerSwitch.h"

using namespace engine;

namespace {

// Every event of play, as a line, with the frame it came in. A listener
// also checks that the effect the event reports is already there; a line
// that ends in " !" is one whose effect was not.
class Recorder {
public:
    // One raised event: its description and the frame count when the listener ran, which the test
    // later holds against the frames the script printed.
    struct Entry {
        std::string text;
        std::uint64_t frame;
    };
    // In the order raised, whatever the type of event, since every listener appends to this one
    // list.
    std::vector<Entry> entries;

    // Each describer reads the game's state while its event is being handled, not after the script
    // has ended. Caught, Struck, Wrecked and Meal only spell out their fields; the checks that can
    // add " !" begin with KillCounted.
    Recorder() {
        using namespace game;
        on<Caught>([](const Caught& e) {
            return "Caught " + std::string(CreatureName(e.who)) + " " + name(e.what) + " gold " +
                   std::to_string(e.gold) + (e.counts ? " counts" : " counts for nothing");
        });
        on<Struck>([](const Struck& e) {
            return "Struck " + std::string(CreatureName(e.who)) + " " + name(e.what) + " gold " + std::to_string(e.gold);
        });
        on<Wrecked>([](const Wrecked& e) { return "Wrecked " + std::string(CreatureName(e.who)) + " " + name(e.what); });
        // The cast to int writes the health without decimals, so 10 comes out as "+10".
        on<Meal>([](const Meal& e) {
            return "Meal " + std::string(CreatureName(e.who)) + " " + name(e.what) + " +" +
                   std::to_string(static_cast<int>(e.health));
        });
        // Both the manager's counter and the label must already show the number left: for 1 left,
        // the label has to read exactly "1". A missing manager or label also marks the line with "
        // !" instead of crashing the test.
        on<KillCounted>([](const KillCounted& e) {
            const GameManager* gm = GameManager::Instance.get();
            const bool shown = gm && gm->ActualTarget == e.left && gm->TargetLeftText &&
                               gm->TargetLeftText->text == std::to_string(e.left);
            return "KillCounted " + std::string(CreatureName(e.who)) + " " + std::to_string(e.left) + " left" +
                   (shown ? "" : " !");
        });
        // The balance in the event is held against the stored gold, so an event raised before the
        // gold is stored gets the mark.
        on<GoldChanged>([](const GoldChanged& e) {
            const bool stored = ZKV_GameData::Instance().GetGold() == e.balance;
            return "GoldChanged " + std::to_string(e.delta) + " to " + std::to_string(e.balance) + (stored ? "" : " !");
        });
        // PatientWaiting must come with running task 1 and PatientAboard with 2; PatientDelivered
        // is recorded without a check. The plain returns are wrapped in std::string because a
        // lambda with no stated return type needs the same type from every return.
        on<MissionStepped>([](const MissionStepped& e) {
            switch (e.step) {
                case MissionStep::PatientWaiting: return std::string("PatientWaiting") + (TriggerSwitch::runningTask == 1 ? "" : " !");
                case MissionStep::PatientAboard: return std::string("PatientAboard") + (TriggerSwitch::runningTask == 2 ? "" : " !");
                case MissionStep::PatientDelivered: return std::string("PatientDelivered");
                default: return std::string("another step");
            }
        });
        // The number left is printed as the event gives it and need not be 0: a rescue completes
        // by its delivery, as in "LevelCompleted 3 with 5 left".
        on<LevelCompleted>([](const LevelCompleted& e) {
            const GameManager* gm = GameManager::Instance.get();
            const bool shown = gm && gm->levelcomplete_panel && gm->levelcomplete_panel->activeSelf();
            return "LevelCompleted " + std::to_string(e.level) + " with " + std::to_string(e.targetLeft) + " left" +
                   (shown ? "" : " !");
        });
        on<LevelFailed>([](const LevelFailed& e) {
            const GameManager* gm = GameManager::Instance.get();
            const bool shown = gm && gm->levelfail_panel && gm->levelfail_panel->activeSelf();
            return "LevelFailed " + std::to_string(e.level) + (shown ? "" : " !");
        });
    }

private:
    // The caller names the event type E, and F is deduced from the lambda. The listener keeps a
    // copy of `describe` but only a pointer to the recorder, so a Recorder must stay where it was
    // built while its subscriptions last.
    template <class E, class F>
    void on(F describe) {
        subs_.push_back(Listen<E>([this, describe](const E& e) { entries.push_back({describe(e), Time::frameCount()}); }));
    }
    static std::string name(const ObjectRef& o) { return o ? o->name : "(none)"; }
    // Declared after `entries` and therefore destroyed before it, so the subscriptions go while
    // the list they write to still exists.
    std::vector<Subscription> subs_;
};

struct Situation {
    const char* name;
    const char* script;  // on the level scene at dt 0.02; each `print time.frame` marks a frame
    // The events, in order; those starting with '@' are raised in the frame
    // of the next `print time.frame` (in order). Every level scene's rescue
    // switch starts in the first frame, whether the level has a rescue or not.
    std::vector<std::string> events;
};

// The frames the script printed ("time.frame = 12").
std::vector<std::uint64_t> printedFrames(const std::string& out) {
    std::vector<std::uint64_t> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // The prefix is 13 characters long and must start the line, so "time.frame = 12" gives 12
        // and other output of the script is passed over.
        if (line.rfind("time.frame = ", 0) == 0) frames.push_back(std::stoull(line.substr(13)));
    }
    return frames;
}

}  // namespace

// Each situation is checked in two passes: first the whole list of events, then the frames of
// those marked '@', paired in order with the frames the script printed.
TEST(GameEvents, EachPlaySituationRaisesItsEventsInOrderInTheFrameOfTheirEffects) {
    // A script needs as many `print time.frame` lines as it has '@' events, which is why the wreck
    // prints twice in a row: once for Wrecked and once for Struck, with an unmarked GoldChanged
    // between them. Time run after the last print, such as the snake's `seconds 8`, lets an
    // unwanted later event show up and fail the comparison.
    const Situation situations[] = {
        {"a catch by the dinosaur",
         "frames 1\nclick btnOk\n"
         "place /Levels/Level0/People/Person0 at /MainPlayers/Dino offset 0 0 3.1\n"
         "until pref Gold == 50 within 1\nprint time.frame\n"
         "until GameManager.ActualTarget == 1 within 4\nprint time.frame\n",
         {"PatientWaiting", "GoldChanged 50 to 50", "@Caught the dinosaur Person0 gold 50 counts", "@KillCounted the dinosaur 1 left"}},
        {"a meal of the crocodile",
         "set pref currentGun int 1\nload Gameplay\nframes 1\nclick btnOk\n"
         "place /Levels/Level0/People/Person0 at /MainPlayers/Crocodile offset 0 0 3.2\n"
         "until /MainPlayers/Crocodile/Mouth.childCount == 1 within 1\nprint time.frame\n"
         "until GameManager.ActualTarget == 1 within 7\nprint time.frame\n",
         {"PatientWaiting", "Meal the crocodile Person0 +10", "@Caught the crocodile Person0 gold 0 counts",
          "@KillCounted the crocodile 1 left"}},
        {"a bite of the second dinosaur",
         "set pref currentGun int 3\nload Gameplay\nframes 1\nclick btnOk\n"
         "set /Levels/Level0/People/Person0.MoveAiPointsScript.target none\n"
         "place /Levels/Level0/People/Person0 at /MainPlayers/Dino2 offset 0 0 3.3\nframes 10\nvkey C down\n"
         "until GameManager.ActualTarget == 1 within 1\nprint time.frame\nvkey C up\n",
         {"PatientWaiting", "Caught the second dinosaur Person0 gold 0 counts", "@KillCounted the second dinosaur 1 left"}},
        {"a catch of the snake",
         "set pref currentGun int 2\nload Gameplay\nframes 1\nclick btnOk\n"
         "place /Levels/Level0/People/Person0 at /MainPlayers/Snake offset 0 0 3.75\n"
         "until /Levels/Level0/People/Person0.active == false within 1\nprint time.frame\nseconds 8\n",
         {"PatientWaiting", "@Caught the snake Person0 gold 0 counts for nothing"}},
        {"a strike of the dinosaur",
         "frames 1\nclick btnOk\n"
         "place /Levels/Level0/Props/Crate0 at /MainPlayers/Dino offset 0 0 3.3\n"
         "until pref Gold == 5 within 1\nprint time.frame\n",
         {"PatientWaiting", "GoldChanged 5 to 5", "@Struck the dinosaur Crate0 gold 5"}},
        {"a wreck by the dinosaur",
         "frames 1\nclick btnOk\n"
         "place /Levels/Level0/Cars/Car0 at /MainPlayers/Dino offset 0 0 4.2\n"
         "until pref Gold == 5 within 1\nprint time.frame\nprint time.frame\n",
         {"PatientWaiting", "@Wrecked the dinosaur Car0", "GoldChanged 5 to 5", "@Struck the dinosaur Car0 gold 5"}},
        {"the steps of a rescue",
         "set ZKV_GlobalConstant::selectedlevel 3\nload Gameplay\nframes 1\nprint time.frame\nclick btnOk\n"
         "set TriggerSwitch::caseNumber 6\nset TriggerSwitch::haveToCheck true\n"
         "until TriggerSwitch::runningTask == 2 within 1\nprint time.frame\n"
         "set TriggerSwitch::caseNumber 7\nset TriggerSwitch::haveToCheck true\nframes 1\nprint time.frame\n"
         "until pref Gold == 500 within 2\nprint time.frame\n"
         "until GameManager.levelcomplete_panel.active == true within 2\nprint time.frame\n",
         {"@PatientWaiting", "@PatientAboard", "@PatientDelivered", "@GoldChanged 500 to 500",
          "@LevelCompleted 3 with 5 left"}},
        {"a completed level",
         "frames 1\nclick btnOk\nset GameManager.ActualTarget 0\n"
         "until pref Gold == 500 within 1\nprint time.frame\n"
         "until GameManager.levelcomplete_panel.active == true within 2\nprint time.frame\nseconds 2\n",
         {"PatientWaiting", "@GoldChanged 500 to 500", "@LevelCompleted 0 with 0 left"}},
        {"a failed level",
         "frames 1\nclick btnOk\nset GameManager::CrocoHealthValue 0.5\n"
         "until GameManager.levelfail_panel.active == true within 5\nprint time.frame\nseconds 2\n",
         {"PatientWaiting", "@LevelFailed 0"}},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.name);
        testsupport::TempDir data;
        // A fresh start: a saved game of its own, level 0.
        Prefs::Open(data.path().string());
        LevelSession::Choose(0);
        runner::Options options;
        options.scene = "Gameplay";
        options.dt = 0.02;
        // Built before the run, so that it hears PatientWaiting in the first frame, and anew for
        // each situation, so that no entries carry over.
        Recorder record;
        std::istringstream script(s.script);
        std::ostringstream out, err;
        const int status = runner::Run(options, script, out, err);
        // Closed before the first assertion, which can leave the test, and before `data`, the
        // directory the store was opened in, goes out of scope.
        Prefs::Close();
        std::string events;
        for (const auto& e : record.entries) events += e.text + "\n";
        // A failed script ends the whole test, not just this situation; the message carries its
        // output and the events heard until then.
        ASSERT_EQ(status, 0) << out.str() << err.str() << events;

        std::vector<std::string> seen;
        for (const auto& e : record.entries) seen.push_back(e.text);
        std::vector<std::string> expected;
        for (const std::string& e : s.events) expected.push_back(e[0] == '@' ? e.substr(1) : e);
        // The full lists are compared, so an extra, missing or swapped event fails. So does an
        // effect that was not there yet, because no expected line ends in " !".
        EXPECT_EQ(seen, expected);
        // The frame check below uses one index for both lists, which is valid only when they are
        // equal.
        if (seen != expected) continue;

        const std::vector<std::uint64_t> frames = printedFrames(out.str());
        // Counts the printed frames used so far. In the wreck, event 1 takes frame 0, the unmarked
        // event 2 takes none and event 3 takes frame 1, which leaves `next` at 2, the number of
        // prints.
        std::size_t next = 0;
        for (std::size_t i = 0; i < s.events.size(); ++i) {
            if (s.events[i][0] != '@') continue;
            // Guards the index into `frames` on the next line.
            ASSERT_LT(next, frames.size()) << "the script prints too few frames";
            EXPECT_EQ(record.entries[i].frame, frames[next]) << s.events[i];
            ++next;
        }
        EXPECT_EQ(next, frames.size()) << "every printed frame has its event";
    }
    // The chosen level outlives the loop, so it is put back to 0 for whatever test runs next in
    // this process.
    LevelSession::Choose(0);
}
