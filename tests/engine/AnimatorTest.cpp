// The animator: its scene texts, boolean parameters, and the state machine's
// transitions on conditions and after a time in a state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"

using namespace engine;

namespace {

// One frame at 60 frames a second. The tests turn seconds into frame counts with it: 0.5 s is 30
// frames.
constexpr double kDt = 1.0 / 60;

// Counts the log lines whose level and whole text both match; a line that only contains the text
// does not count. Each comparison adds 0 or 1. SetUp clears the log, so a count covers the running
// test alone.
int countLines(log::Level level, std::string_view text) {
    int n = 0;
    for (const auto& l : log::Lines()) n += l.level == level && l.text == text;
    return n;
}

// Turns scene texts into transitions, in the order given, through the same parser the scene texts
// use. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. A
// text that fails to parse marks the test as failed but is still appended, so the result is as
// long as the input.
std::vector<AnimatorTransition> parseAll(const std::vector<std::string>& texts) {
    std::vector<AnimatorTransition> out;
    for (const auto& t : texts) {
        AnimatorTransition parsed;
        EXPECT_EQ(ParseAnimatorTransition(t, parsed), "") << t;
        out.push_back(parsed);
    }
    return out;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The log outlives a single test, so it is emptied before each one. Otherwise the counts below
    // would include lines left by earlier tests.
    void SetUp() override { log::Clear(); }

    // The dinosaur's kind of machine: walking on isRun, a bite from any
    // state that ends after half a second.
    Animator* makeDino() {
        GameObject* o = world.CreateObject("Dino");
        auto* a = o->AddComponent<Animator>();
        // The fields are filled in after the component was added, so they mean nothing to the
        // machine until Rebuild runs. The names are matched exactly, capitals included: "isRun"
        // and "isidle" are spelled the way the tests use them.
        a->parameters = {
            {"isRun", false}, {"speedrun", false}, {"isBite", false}, {"isidle", true}};
        // The machine begins in the first state listed, so "idle" has to stay in front: the tests
        // expect it before any parameter is set.
        a->states = {"idle", "walk", "run", "bite 0"};
        a->transitions = parseAll({
            "idle -> walk when isRun",
            "walk -> run when isRun, speedrun",
            "walk -> idle when !isRun",
            "run -> walk when speedrun == false",
            "* -> bite 0 when isBite",
            "bite 0 -> idle after 0.5",
        });
        // Takes up the three lists assigned above. Edits to them belong before this call, and a
        // transition that names something undeclared is reported and dropped here.
        a->Rebuild();
        return a;
    }

    World world;
};

}  // namespace

TEST(AnimatorTexts, TransitionsParseOrSayWhatIsWrong) {
    // One text and what it should parse to. When ok is false the remaining fields are placeholders
    // that nobody compares.
    struct Case {
        const char* text;
        bool ok;
        const char* from;
        const char* to;
        std::vector<AnimatorCondition> conditions;
        // Empty means the transition has no exit time at all, which is not the same as an exit
        // time of zero.
        std::optional<double> after;
    };
    // The accepted rows fix the grammar: blanks around the arrow are optional, state names may
    // hold spaces, "*" is stored as an empty from, and "when" comes before "after". A bare
    // parameter name means true, and "!x" and "x == false" both mean false, so "x, y == false, z
    // == true" gives true, false, true.
    const Case cases[] = {
        {"idle -> walk when isRun", true, "idle", "walk", {{"isRun", true}}, {}},
        {"walk->idle when !isRun", true, "walk", "idle", {{"isRun", false}}, {}},
        {"* -> bite 0 when isBite", true, "", "bite 0", {{"isBite", true}}, {}},
        {"bite 0 -> idle after 0.5", true, "bite 0", "idle", {}, 0.5},
        {"a -> b when x, y == false, z == true after 2",
         true,
         "a",
         "b",
         {{"x", true}, {"y", false}, {"z", true}},
         2.0},
        {"idle walk", false, "", "", {}, {}},
        {" -> walk when isRun", false, "", "", {}, {}},
        {"idle -> when isRun", false, "", "", {}, {}},
        {"idle -> walk", false, "", "", {}, {}},       // neither condition nor exit time
        {"idle -> walk when", false, "", "", {}, {}},  // an empty condition
        {"idle -> walk when a,", false, "", "", {}, {}},
        {"idle -> walk when a == maybe", false, "", "", {}, {}},
        {"idle -> walk after -1", false, "", "", {}, {}},
        {"idle -> walk after soon", false, "", "", {}, {}},
    };
    for (const Case& c : cases) {
        AnimatorTransition t;
        // The parser returns its complaint as text, and an empty string means success. The text is
        // printed on a mismatch so the failing row explains itself.
        std::string err = ParseAnimatorTransition(c.text, t);
        EXPECT_EQ(err.empty(), c.ok) << c.text << ": " << err;
        // After a refusal only the error counts; what the parser left in t is not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(t.from, c.from) << c.text;
        EXPECT_EQ(t.to, c.to) << c.text;
        EXPECT_EQ(t.conditions, c.conditions) << c.text;
        EXPECT_EQ(t.after, c.after) << c.text;
        // The printed form reads back as the same transition.
        AnimatorTransition again;
        // Format and parse must be inverses, so a change to one side's syntax has to be made on
        // the other as well. The comparison is between transitions, not texts: "walk->idle when
        // !isRun" need not print back with the same blanks.
        EXPECT_EQ(ParseAnimatorTransition(FormatAnimatorTransition(t), again), "");
        EXPECT_EQ(again, t) << FormatAnimatorTransition(t);
    }
}

// A parameter text is a name, optionally followed by "= true" or "= false". Without a value the
// default is false. An empty text, a name with a space in it and a value other than the two are
// refused.
TEST(AnimatorTexts, ParametersAreNamesWithAnOptionalDefault) {
    struct Case {
        const char* text;
        bool ok;
        AnimatorParameter want;
    };
    for (const Case& c :
         {Case{"isRun", true, {"isRun", false}}, Case{"isidle = true", true, {"isidle", true}},
          Case{"inwater=false", true, {"inwater", false}}, Case{"", false, {}},
          Case{"is run", false, {}}, Case{"isRun = yes", false, {}}}) {
        AnimatorParameter p;
        std::string err = ParseAnimatorParameter(c.text, p);
        EXPECT_EQ(err.empty(), c.ok) << c.text << ": " << err;
        if (c.ok) {
            EXPECT_EQ(p, c.want) << c.text;
        }
    }
}

TEST_F(AnimatorTest, TransitionsFollowTheParametersOncePerFrame) {
    Animator* a = makeDino();
    // Each step sets parameters, runs frames and names the state reached.
    struct Step {
        std::vector<std::pair<const char*, bool>> set;
        int frames;
        const char* state;
    };
    // The fall from run shows the rule of one transition a frame. With isRun already false,
    // clearing speedrun allows "run -> walk", and "walk -> idle" holds at once too, yet the first
    // frame stops at walk and the second reaches idle.
    const Step steps[] = {
        {{}, 3, "idle"},
        {{{"isRun", true}}, 0, "idle"},  // nothing moves between frames
        {{}, 1, "walk"},
        {{{"speedrun", true}}, 1, "run"},
        {{{"isRun", false}}, 5, "run"},  // "run" leaves only when speedrun is false
        {{{"speedrun", false}}, 1, "walk"},
        {{}, 1, "idle"},                 // one transition a frame: on to idle only now
        {{{"isRun", true}}, 3, "walk"},  // "walk -> run" needs speedrun as well
    };
    for (const Step& s : steps) {
        // Parameters are set before the frames run. The step with zero frames shows that SetBool
        // alone moves nothing; the change is acted on in the next frame.
        for (auto [name, value] : s.set) a->SetBool(name, value);
        for (int i = 0; i < s.frames; ++i) world.Frame(kDt);
        EXPECT_EQ(a->CurrentStateName(), s.state);
        EXPECT_TRUE(a->IsInState(s.state));
    }
    EXPECT_FALSE(a->IsInState("Idle"));  // names are exact
}

TEST_F(AnimatorTest, AnyStateTransitionWinsAndTheExitComesAfterItsTimeInScaledSeconds) {
    Animator* a = makeDino();
    a->SetBool("isRun", true);
    world.Frame(kDt);
    // The rest of the test needs walk as the starting state, because only from there do both
    // competing transitions apply.
    ASSERT_EQ(a->CurrentStateName(), "walk");
    // Both "walk -> idle" and "* -> bite 0" hold: the any-state one goes first.
    a->SetBool("isRun", false);
    a->SetBool("isBite", true);
    world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "bite 0");
    // Cleared so that the any-state transition no longer holds and only the exit time can move the
    // machine.
    a->SetBool("isBite", false);
    // Half a second at 1/60 s: still biting after 29 frames, out on the 30th.
    for (int i = 0; i < 29; ++i) world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "bite 0");
    world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "idle");

    // At time scale 0 the state's time stands still; conditions still count.
    ASSERT_TRUE(a->Play("bite 0"));
    // Each frame now adds 0 s to the time in the state, so 120 frames, two real seconds, bring the
    // exit no closer.
    world.setTimeScale(0.0f);
    for (int i = 0; i < 120; ++i) world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "bite 0");
    // At half scale a frame adds 1/120 s. After 59 frames the state has lasted about 0.492 s, and
    // the 60th brings it to 0.5 s, twice the frames needed at full scale.
    world.setTimeScale(0.5f);
    for (int i = 0; i < 59; ++i) world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "bite 0");
    world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "idle");
}

// If an any-state transition could lead from a state to itself, a parameter left true would reset
// the state's time in every frame and "after 0.5" would never be reached.
TEST_F(AnimatorTest, AnAnyStateTransitionDoesNotRestartTheStateItLeadsTo) {
    Animator* a = makeDino();
    a->SetBool("isBite", true);
    world.Frame(kDt);
    ASSERT_EQ(a->CurrentStateName(), "bite 0");
    // isBite stays true: the bite still ends on time rather than re-entering.
    for (int i = 0; i < 30; ++i) world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "idle");
}

TEST_F(AnimatorTest, UnknownParameterGetsAWarningAndChangesNothing) {
    Animator* a = makeDino();
    a->SetBool("isrun", true);  // not "isRun"
    EXPECT_EQ(countLines(log::Level::Warning, "Animator /Dino: parameter 'isrun' does not exist"),
              1);
    EXPECT_FALSE(a->GetBool("isRun"));
    EXPECT_FALSE(a->HasParameter("isrun"));
    // Reading an unknown parameter gives false and warns just as setting one does, so the count
    // below goes from 1 to 2. The warning is repeated on every use, and HasParameter adds none.
    EXPECT_FALSE(a->GetBool("isrun"));
    EXPECT_EQ(countLines(log::Level::Warning, "Animator /Dino: parameter 'isrun' does not exist"),
              2);
    world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "idle");
    EXPECT_TRUE(a->GetBool("isidle"));  // declared with a default of true
}

TEST_F(AnimatorTest, PlayingAnUnknownStateIsAnErrorAndTheStateStays) {
    Animator* a = makeDino();
    // State names are compared with their capitals, so "Bite 0" is not "bite 0". Play reports the
    // miss through its result as well as through the log.
    EXPECT_FALSE(a->Play("Bite 0"));
    EXPECT_EQ(countLines(log::Level::Error, "Animator /Dino: there is no state 'Bite 0'"), 1);
    EXPECT_EQ(a->CurrentStateName(), "idle");
}

// Three transitions are given and two are broken: one names a parameter with the wrong capital,
// the other a state that is not listed. Each costs only itself, and the third must still work.
TEST_F(AnimatorTest, ATransitionNamingSomethingUndeclaredIsLeftOutWithAnErrorLine) {
    GameObject* o = world.CreateObject("Person");
    auto* a = o->AddComponent<Animator>();
    a->parameters = {{"inpain", false}};
    a->states = {"walk", "pain"};
    a->transitions = parseAll(
        {"walk -> pain when inPain", "walk -> hurt when inpain", "walk -> pain when inpain"});
    a->Rebuild();
    EXPECT_EQ(countLines(log::Level::Error,
                         "Animator /Person: transition 'walk -> pain when inPain' names parameter "
                         "'inPain', which is "
                         "not declared; the transition is left out"),
              1);
    EXPECT_EQ(countLines(log::Level::Error,
                         "Animator /Person: transition 'walk -> hurt when inpain' names state "
                         "'hurt', which is not "
                         "declared; the transition is left out"),
              1);
    // The remaining transition has the same end states as the first dropped one, so reaching pain
    // proves the correct text survived.
    a->SetBool("inpain", true);
    world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "pain");
}

TEST_F(AnimatorTest, ASceneFileBuildsTheMachineAndABrokenTextFailsTheLoad) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("wf-animator-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write =
        [&](const char* name, const char* transition) {
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before LoadFile opens it. The transition text is spliced between two raw
            // strings and becomes the first entry of the "transitions" array.
            std::ofstream(dir / name)
                << R"({ "objects": [ { "name": "Dino", "components": [ { "class": "Animator",
              "parameters": ["isBite"], "states": ["idle", "bite 0"],
              "transitions": [")"
                << transition << R"(", "bite 0 -> idle after 0.5"] } ] } ] })";
        };
    write("good.json", "* -> bite 0 when isBite");
    // Only the arrow differs from the good file, so the failure can come from nothing but the
    // transition text.
    write("bad.json", "* => bite 0 when isBite");

    ASSERT_TRUE(world.LoadFile((dir / "good.json").string(), "Good"));
    auto* a = world.FindPath("/Dino")->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // No Rebuild is called here: loading the scene has already set the machine up in its first
    // state.
    EXPECT_EQ(a->CurrentStateName(), "idle");
    a->SetBool("isBite", true);
    world.Frame(kDt);
    EXPECT_EQ(a->CurrentStateName(), "bite 0");

    // Emptied so that the failed load can be held to exactly one line, which has to name the file,
    // the object and the field.
    log::Clear();
    EXPECT_FALSE(world.LoadFile((dir / "bad.json").string(), "Bad"));
    ASSERT_EQ(log::Lines().size(), 1u);
    const std::string& line = log::Lines()[0].text;
    EXPECT_NE(line.find("bad.json"), std::string::npos) << line;
    EXPECT_NE(line.find("/Dino"), std::string::npos) << line;
    EXPECT_NE(line.find("'transitions'"), std::string::npos) << line;
    EXPECT_NE(world.FindPath("/Dino"), nullptr);  // the good scene stays
    fs::remove_all(dir);
}
