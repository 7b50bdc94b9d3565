// Input: touch phases frame by frame, two fingers and the pointer, the
// keyboard, and the touch-controls kit's axes and virtual keys.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Platform.h"

using namespace engine;

namespace {

// One frame at 60 per second. The tests count frames, not time.
constexpr double kDt = 1.0 / 60;

// The world is built before SetUp runs, so clearing the log there also drops whatever building it
// logged.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { log::Clear(); }
    World world;
};

}  // namespace

TEST_F(InputTest, ATouchShowsEachReportInTheFramesThatFollow) {
    // Each step reports to the device, runs one frame, and names what that
    // frame sees of the touch.
    enum Do { Begin, Move, End, Cancel };
    struct Report {
        Do what;
        // Left at zero for End and Cancel, which report no position; the touch keeps its last one.
        Vec2 at{0.0f};
    };
    struct Step {
        std::vector<Report> reports;
        int count;
        TouchPhase phase;
        Vec2 position, delta;
    };
    // clang-format off
    const Step steps[] = {
        {{{Begin, {100, 200}}}, 1, TouchPhase::Began, {100, 200}, {0, 0}},
        {{}, 1, TouchPhase::Stationary, {100, 200}, {0, 0}},
        {{{Move, {130, 190}}}, 1, TouchPhase::Moved, {130, 190}, {30, -10}},
        {{}, 1, TouchPhase::Stationary, {130, 190}, {0, 0}},
        // Two moves between frames show as one, with the whole movement.
        {{{Move, {140, 190}}, {Move, {150, 200}}}, 1, TouchPhase::Moved, {150, 200}, {20, 10}},
        {{{Move, {150, 200}}}, 1, TouchPhase::Stationary, {150, 200}, {0, 0}},
        // A lift right after a move: the move shows first, then the lift.
        {{{Move, {160, 200}}, {End}}, 1, TouchPhase::Moved, {160, 200}, {10, 0}},
        {{}, 1, TouchPhase::Ended, {160, 200}, {0, 0}},
        {{}, 0, TouchPhase::Ended, {}, {}},
        // A begin and a cancel before one frame still show one after the other.
        {{{Begin, {5, 6}}, {Cancel}}, 1, TouchPhase::Began, {5, 6}, {0, 0}},
        {{}, 1, TouchPhase::Canceled, {5, 6}, {0, 0}},
        {{}, 0, TouchPhase::Canceled, {}, {}},
    };
    // clang-format on
    int n = 0;
    // The rows are one continuous story, so their order matters: each delta is measured from the
    // position the row before left. The first move goes from (100, 200) to (130, 190), hence (30,
    // -10).
    for (const Step& s : steps) {
        ++n;
        for (const Report& r : s.reports) {
            // Each device call answers with the reason it refused a report, or "" when it took it.
            // A refusal stops the test, as the later rows build on this one.
            std::string refused = r.what == Begin  ? InputDevice::TouchBegin(0, r.at)
                                  : r.what == Move ? InputDevice::TouchMove(0, r.at)
                                                   : InputDevice::TouchEnd(0, r.what == Cancel);
            ASSERT_EQ(refused, "") << "step " << n;
        }
        world.Frame(kDt);
        ASSERT_EQ(Input::touchCount(), s.count) << "step " << n;
        // With no touch left there is nothing to compare; the phase in such a row is only a
        // filler.
        if (s.count == 0) continue;
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0) << "step " << n;
        EXPECT_STREQ(TouchPhaseName(t.phase), TouchPhaseName(s.phase)) << "step " << n;
        EXPECT_EQ(t.position, s.position) << "step " << n;
        EXPECT_EQ(t.deltaPosition, s.delta) << "step " << n;
    }
}

TEST_F(InputTest, ASecondFingerComesAfterTheFirstAndThePointerFollowsTheFirstTouch) {
    InputDevice::SetMousePosition({1, 1});
    world.Frame(kDt);
    EXPECT_EQ(Input::mousePosition(), Vec3(1, 1, 0));
    InputDevice::TouchBegin(1, {900, 400});  // "touch2" down first
    world.Frame(kDt);
    // Finger 0 goes down second, so it gets index 1 below: touches are listed in the order they
    // began, not by finger number.
    InputDevice::TouchBegin(0, {300, 300});
    world.Frame(kDt);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vec3(900, 400, 0));
    InputDevice::TouchEnd(1);
    // Two frames, because a lifted touch is still listed in the first one, as ended, and gone only
    // in the second.
    world.Frame(kDt);
    world.Frame(kDt);
    ASSERT_EQ(Input::touchCount(), 1);
    // With the first touch gone, the pointer passes to the one still down.
    EXPECT_EQ(Input::mousePosition(), Vec3(300, 300, 0));
    InputDevice::TouchEnd(0);
    world.Frame(kDt);
    world.Frame(kDt);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vec3(300, 300, 0));  // left where the finger lifted
}

TEST_F(InputTest, ReportsThatDoNotFitTheFingerAreRefusedAndOutOfRangeTouchesAreBlank) {
    // A refused report comes back as a text to show, not as a log line or a crash.
    EXPECT_EQ(InputDevice::TouchMove(0, {1, 1}), "finger 0 is not down; begin a touch first");
    EXPECT_EQ(InputDevice::TouchEnd(1), "finger 1 is not down; begin a touch first");
    EXPECT_EQ(InputDevice::TouchBegin(0, {1, 1}), "");
    EXPECT_EQ(InputDevice::TouchBegin(0, {2, 2}), "finger 0 is already down; lift it first");
    // Only the refusal is checked for this finger number, not its wording.
    EXPECT_NE(InputDevice::TouchBegin(10, {2, 2}), "");
    world.Frame(kDt);
    log::Clear();
    // One finger is down, so index 1 is just past the end. The caller gets a touch with finger -1
    // and one logged line.
    Touch t = Input::GetTouch(1);
    EXPECT_EQ(t.fingerId, -1);
    ASSERT_EQ(log::Lines().size(), 1u);
    EXPECT_EQ(log::Lines()[0].text, "Input.GetTouch(1): there are 1 touches this frame");
}

TEST_F(InputTest, KeysAreHeldFromTheNextFrameWithDownAndUpInTheirFirstFrame) {
    // Reporting a key only tells the device; Input shows it once world.Frame has run, which is why
    // the next check is still false.
    InputDevice::SetKey(KeyCode::H, true);
    EXPECT_FALSE(Input::GetKey("h"));
    world.Frame(kDt);
    EXPECT_TRUE(Input::GetKey("h"));
    EXPECT_TRUE(Input::GetKey(KeyCode::H));
    EXPECT_TRUE(Input::GetKeyDown("h"));
    world.Frame(kDt);
    EXPECT_TRUE(Input::GetKey("h"));
    EXPECT_FALSE(Input::GetKeyDown("h"));
    InputDevice::SetKey(KeyCode::H, false);
    world.Frame(kDt);
    EXPECT_FALSE(Input::GetKey("h"));
    EXPECT_TRUE(Input::GetKeyUp("h"));
    world.Frame(kDt);
    EXPECT_FALSE(Input::GetKeyUp("h"));

    log::Clear();
    // Asked twice on purpose, to see that the second time logs nothing more.
    EXPECT_FALSE(Input::GetKey("hyper"));
    EXPECT_FALSE(Input::GetKey("hyper"));
    ASSERT_EQ(log::Lines().size(), 1u);  // once per name
    EXPECT_EQ(log::Lines()[0].text, "Input: there is no key named 'hyper'");
}

TEST(InputKeyNames, KeysGoByTheirOwnNameOrTheirCodeName) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Either name has to match exactly: "space" and "Space" are the two names of one key, while
    // "SPACE" is neither and gives None, as does an empty name.
    for (const Case& c :
         {Case{"h", KeyCode::H}, Case{"H", KeyCode::H}, Case{"space", KeyCode::Space},
          Case{"Space", KeyCode::Space}, Case{"left shift", KeyCode::LeftShift},
          Case{"LeftShift", KeyCode::LeftShift}, Case{"up", KeyCode::UpArrow},
          Case{"7", KeyCode::Alpha7}, Case{"f12", KeyCode::F12}, Case{"SPACE", KeyCode::None},
          Case{"", KeyCode::None}}) {
        EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
    }
    // The way back gives the key's own name, not its code name.
    EXPECT_EQ(KeyName(KeyCode::LeftShift), "left shift");
}

TEST_F(InputTest, TheKitsAxesAreHeldWithinMinusOneToOneAndItsKeysHaveEdges) {
    EXPECT_EQ(TouchControls::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(TouchControls::GetAxis("Vertical"), 0.0f);
    // A value inside the range passes unchanged, -0.25 here; the 3 on the next line lies outside
    // it and reads back as 1.
    TouchControls::SetAxis("Horizontal", -0.25f);
    TouchControls::SetAxis("Vertical", 3.0f);
    TouchControls::SetKey("Fire", true);
    EXPECT_EQ(TouchControls::GetAxis("Vertical"), 0.0f);  // seen from the next frame
    world.Frame(kDt);
    EXPECT_EQ(TouchControls::GetAxis("Horizontal"), -0.25f);
    EXPECT_EQ(TouchControls::GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(TouchControls::GetKey("Fire"));
    EXPECT_TRUE(TouchControls::GetKeyDown("Fire"));
    EXPECT_FALSE(TouchControls::GetKey("fire"));  // names are exact
    world.Frame(kDt);
    EXPECT_EQ(TouchControls::GetAxis("Vertical"), 1.0f);  // held until changed
    EXPECT_FALSE(TouchControls::GetKeyDown("Fire"));
    TouchControls::SetKey("Fire", false);
    // The release shows as an edge in this frame, just as the press did in its first.
    world.Frame(kDt);
    EXPECT_TRUE(TouchControls::GetKeyUp("Fire"));

    log::Clear();
    // An axis name in the wrong case is an unknown axis: it reads as 0 and logs a line, although
    // "Horizontal" still holds -0.25.
    EXPECT_EQ(TouchControls::GetAxis("horizontal"), 0.0f);
    ASSERT_EQ(log::Lines().size(), 1u);
    EXPECT_EQ(log::Lines()[0].text, "TouchControls: there is no axis named 'horizontal'");
}
