// Widgets: the image's alpha cross-fade, the values held by sliders and
// drop-downs and when they raise their change events, button bindings, and
// the overlay label.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"

using namespace engine;

namespace {

// At this step 60 frames make one second, which the frame counts in the fade tests rely on.
constexpr double kDt = 1.0 / 60;

// Records every call of its operations as "Op" or "Op:ARG".
class WidgetCallProbe final : public Component {
    WF_COMPONENT(WidgetCallProbe, Component)
public:
    std::vector<std::string> calls;
    void Plain() { calls.push_back("Plain"); }
    void Named(std::string s) { calls.push_back("Named:" + s); }
    void Level(int n) { calls.push_back("Level:" + std::to_string(n)); }
    // The cast cuts off the fraction, so a slider value of 99.5 is recorded as "Amount:99".
    void Amount(float f) { calls.push_back("Amount:" + std::to_string(static_cast<int>(f))); }
};

// Bindings find operations by the names given here, not by the C++ method names, so an operation
// left out cannot be bound.
WF_REFLECT(WidgetCallProbe) {
    r.op("Plain", &WidgetCallProbe::Plain);
    r.op("Named", &WidgetCallProbe::Named);
    r.op("Level", &WidgetCallProbe::Level);
    r.op("Amount", &WidgetCallProbe::Amount);
}

// Starts a fade of `image` from its own update.
class FadeStarter final : public Component {
    WF_COMPONENT(FadeStarter, Component)
public:
    Handle<Image> image;
    bool armed = false;
    // The fade is asked for in the middle of a frame, which is what makes the update order of
    // starter and image matter. Clearing the flag afterwards limits it to one fade per arming;
    // otherwise each frame would start the fade anew.
    void Update() override {
        if (armed && image) image->CrossFadeAlpha(3.0f, 1.0f, true);
        armed = false;
    }
};

WF_REFLECT(FadeStarter) {}

// Leaving out `arg` makes a binding with no argument of its own. A slider or drop-down then passes
// its new value, while a button click has none to pass.
CallBinding bind(Component* target, const char* method, Value arg = {}) {
    return CallBinding{Handle<Component>(target), method, std::move(arg)};
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { log::Clear(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    // Makes a new object at each call, even when the name is already in use, so a loop gets a
    // fresh widget each time round.
    template <class T>
    T* widget(const char* name) {
        return world.CreateObject(name)->AddComponent<T>();
    }
    World world;
    // Members are initialised in the order they are declared, so this has to stay below `world`,
    // which it uses.
    WidgetCallProbe* probe = world.CreateObject("Handler")->AddComponent<WidgetCallProbe>();
};

}  // namespace

TEST_F(WidgetTest, CrossFadeMovesTheRawAlphaLinearlyAndShowsItHeldWithinZeroToOne) {
    struct Case {
        const char* what;
        float from, to, duration;
        bool ignoreTimeScale;
        float timeScale;
        int frames;
        float shown, raw;
    };
    // A fade from 0 to 3 in 1 s moves by 3 per second, so 10 frames give 10/60 * 3 = 0.5. From 3
    // to 0 in 1.5 s it moves by 2 per second: after 75 frames, 1.25 s, the raw alpha is 3 - 2.5 =
    // 0.5. Above 1 only the raw alpha shows the movement, which is why both are checked.
    const Case cases[] = {
        {"fade in, a sixth of a second", 0, 3, 1, true, 1, 10, 0.5f, 0.5f},
        {"fade in is opaque at a third of a second", 0, 3, 1, true, 1, 20, 1, 1},
        {"fade in ends at 3", 0, 3, 1, true, 1, 61, 1, 3},
        {"fade out from 3 is still white just before 1 s", 3, 0, 1.5f, true, 1, 59, 1,
         3 - 2 * 59.0f / 60},
        {"fade out from 3 starts to clear at 1 s", 3, 0, 1.5f, true, 1, 75, 0.5f, 0.5f},
        {"fade out ends at 0", 3, 0, 1.5f, true, 1, 90, 0, 0},
        {"ignoring the time scale, it runs at scale 0", 0, 3, 1, true, 0, 20, 1, 1},
        {"on scaled time it waits at scale 0", 0, 3, 1, false, 0, 60, 0, 0},
        {"on scaled time at half speed", 0, 3, 1, false, 0.5f, 60, 1, 1.5f},
    };
    for (const Case& c : cases) {
        // Each row has a world of its own, so neither the time scale nor an unfinished fade
        // carries over to the next.
        World w;
        auto* img = w.CreateObject("WhiteScreen")->AddComponent<Image>();
        img->SetAlpha(c.from);
        w.setTimeScale(c.timeScale);
        img->CrossFadeAlpha(c.to, c.duration, c.ignoreTimeScale);
        for (int i = 0; i < c.frames; ++i) w.Frame(kDt);
        EXPECT_NEAR(img->alpha(), c.shown, 1e-4) << c.what;
        EXPECT_NEAR(img->rawAlpha(), c.raw, 1e-4) << c.what;
    }
}

TEST_F(WidgetTest, AFadeMovesFromTheFrameAfterItWasAskedForWhateverTheUpdateOrder) {
    // One starter updates before the image, the other after it.
    auto* early = world.CreateObject("Early")->AddComponent<FadeStarter>();
    auto* img = widget<Image>("WhiteScreen");
    auto* late = world.CreateObject("Late")->AddComponent<FadeStarter>();
    // The first round leaves its fade unfinished at 0.5. The second therefore also needs SetAlpha
    // to end a running fade: the image updates before the late starter and would otherwise have
    // moved off 0 by the first check.
    for (FadeStarter* starter : {early, late}) {
        img->SetAlpha(0.0f);
        starter->image = img;
        starter->armed = true;
        frames(1);
        // Had the fade moved in the frame that asked for it, the early starter would give 3/60 =
        // 0.05 here and the late one 0. Starting a frame later makes both the same, and ten more
        // frames then bring 0.5.
        EXPECT_FLOAT_EQ(img->rawAlpha(), 0.0f) << starter->gameObject().name;
        frames(10);
        EXPECT_NEAR(img->rawAlpha(), 0.5f, 1e-4) << starter->gameObject().name;
    }
}

TEST_F(WidgetTest, AFadeStopsWhereItIsWhenTheImageIsDeactivatedAndJumpsWhenInactive) {
    auto* img = widget<Image>("WhiteScreen");
    img->SetAlpha(0.0f);
    img->CrossFadeAlpha(3.0f, 1.0f, true);
    frames(10);
    // Deactivating ends the fade rather than pausing it: the 10 frames before it reached 0.5, and
    // the 30 frames after the image is active again add nothing.
    img->gameObject().SetActive(false);
    frames(30);
    img->gameObject().SetActive(true);
    frames(30);
    EXPECT_NEAR(img->rawAlpha(), 0.5f, 1e-4);
    EXPECT_FALSE(img->fading());
    img->gameObject().SetActive(false);
    // An inactive image has no updates to carry a fade, so the target is taken at once and the
    // duration has no effect.
    img->CrossFadeAlpha(0.25f, 1.0f, true);
    EXPECT_FLOAT_EQ(img->rawAlpha(), 0.25f);
}

TEST_F(WidgetTest, ImageFillIsHeldWithinZeroToOne) {
    auto* img = widget<Image>("Bar");
    for (auto [set, want] :
         {std::pair{0.2f, 0.2f}, std::pair{1.3f, 1.0f}, std::pair{-1.0f, 0.0f}}) {
        img->SetFillAmount(set);
        EXPECT_FLOAT_EQ(img->fillAmount(), want) << set;
    }
}

TEST_F(WidgetTest, SliderHoldsItsValueInRangeAndReportsEachChange) {
    auto* s = widget<Slider>("Health");
    s->minValue = 0;
    s->maxValue = 100;
    s->onValueChanged.bindings = {bind(probe, "Amount")};  // gets the new value
    std::vector<float> heard;
    // Listener and binding hang on the same event; the listener keeps the exact float, while the
    // probe records only its whole part.
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    struct Step {
        float set;
        float value;
        bool changes;
    };
    // The value is first held in range and then compared with the present one. The first 150 goes
    // from 50 to 100 and raises the event; the second also becomes 100, equals what is held and
    // raises nothing.
    for (const Step& st : {Step{50, 50, true}, Step{150, 100, true}, Step{150, 100, false},
                           Step{100, 100, false}, Step{-3, 0, true}, Step{99.5f, 99.5f, true}}) {
        std::size_t before = heard.size();
        s->SetValue(st.set);
        EXPECT_FLOAT_EQ(s->value(), st.value) << st.set;
        EXPECT_EQ(heard.size() - before, st.changes ? 1u : 0u) << st.set;
        if (st.changes) {
            EXPECT_FLOAT_EQ(heard.back(), st.value);
        }
    }
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"Amount:50", "Amount:100", "Amount:0", "Amount:99"}));
    s->wholeNumbers = true;
    // With whole numbers on, the value is rounded before it is stored and reported, so 42.4 is
    // heard as 42.
    s->SetValue(42.4f);
    EXPECT_FLOAT_EQ(s->value(), 42.0f);
    // Had this call raised the event, the last value heard would be 7 and not 42.
    s->SetValueWithoutNotify(7);
    EXPECT_FLOAT_EQ(heard.back(), 42.0f);
}

TEST_F(WidgetTest, DropdownRaisesItsChangeOnlyWhenTheValueChanges) {
    auto* d = widget<Dropdown>("Language");
    d->options = {"English", "Chinese", "Japanese"};
    d->onValueChanged.bindings = {bind(probe, "Level")};
    struct Step {
        int set;
        int value;
        const char* call;  // nullptr: no change event
    };
    // Out-of-range indexes go to the nearest option: 7 becomes 2, the last of three, and -1
    // becomes 0. The first step sets the value the drop-down starts with, so no event is due.
    for (const Step& st : {Step{0, 0, nullptr}, Step{1, 1, "Level:1"}, Step{1, 1, nullptr},
                           Step{7, 2, "Level:2"}, Step{-1, 0, "Level:0"}}) {
        probe->calls.clear();
        d->SetValue(st.set);
        EXPECT_EQ(d->value(), st.value) << st.set;
        EXPECT_EQ(probe->calls,
                  st.call ? std::vector<std::string>{st.call} : std::vector<std::string>{})
            << st.set;
    }
    EXPECT_EQ(d->captionText(), "English");
    // With no options there is no last index to hold the value to; it has to end at 0, and the
    // caption must not read from the empty list.
    d->options.clear();
    d->SetValue(1);
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(d->captionText(), "");
}

TEST_F(WidgetTest, ToggleRaisesItsChangeOnlyWhenFlipped) {
    auto* t = widget<Toggle>("Low");
    std::vector<bool> heard;
    t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    t->SetIsOn(true);  // already on
    t->SetIsOn(false);
    // A click on a working toggle flips it back on and raises the event. The refused click further
    // down must leave no entry, so the list ends with two.
    EXPECT_TRUE(t->Click());
    t->interactable = false;
    EXPECT_FALSE(t->Click());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(WidgetTest, ButtonClickRunsItsBindingsWithTheirArgumentsThenItsListeners) {
    auto* b = widget<Button>("btnPause");
    std::vector<std::string> order;
    // Arguments are converted to the type the operation takes: the integer 7 reaches Named as the
    // text "7", and the float 3 reaches Level as the integer 3.
    b->onClick.bindings = {bind(probe, "Named", Value::String("btnPause")), bind(probe, "Plain"),
                           bind(probe, "Named", Value::Int(7)),
                           bind(probe, "Level", Value::Float(3))};
    // The listener notes how many calls the probe has had by then. A count of 4 shows that all the
    // bindings ran before it.
    b->onClick.AddListener(
        [&] { order.push_back("listener saw " + std::to_string(probe->calls.size())); });
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"Named:btnPause", "Plain", "Named:7", "Level:3"}));
    EXPECT_EQ(order, (std::vector<std::string>{"listener saw 4"}));
}

TEST_F(WidgetTest, AButtonThatIsOffDoesNotClick) {
    struct Case {
        const char* what;
        bool interactable, enabled, active;
    };
    // Each row turns off one of the three conditions and leaves the other two on, so each of them
    // is shown to be enough to stop the click.
    for (const Case& c :
         {Case{"not interactable", false, true, true}, Case{"disabled", true, false, true},
          Case{"inactive", true, true, false}}) {
        auto* b = widget<Button>("btn");
        b->onClick.bindings = {bind(probe, "Plain")};
        b->interactable = c.interactable;
        b->SetEnabled(c.enabled);
        b->gameObject().SetActive(c.active);
        EXPECT_FALSE(b->Click()) << c.what;
    }
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(WidgetTest, ABindingToAComponentThatIsGoneIsSkippedWithAnErrorLine) {
    auto* gone = world.CreateObject("Gone")->AddComponent<WidgetCallProbe>();
    auto* b = widget<Button>("btn");
    // Three of the four bindings cannot run: the target is gone, the operation is unknown, or an
    // argument is missing. The good one stands between them to show that a failure skips only its
    // own binding.
    b->onClick.bindings = {bind(gone, "Plain"), bind(probe, "Plain"), bind(probe, "NoSuchOp"),
                           bind(probe, "Level")};
    // Destroying takes effect with the frame that follows; after it the binding's handle no longer
    // leads to a component, and the click has to cope with that.
    Destroy(&gone->gameObject());
    frames(1);
    b->Click();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Plain"}));
    // The lines are read by position, in the order of the bindings. SetUp cleared the log, so
    // exactly three also means that nothing else was logged.
    ASSERT_EQ(log::Lines().size(), 3u);
    EXPECT_EQ(log::Lines()[0].text,
              "a widget binding to 'Plain' names a component that no longer exists; skipped");
    EXPECT_EQ(log::Lines()[1].text,
              "a widget binding names /Handler WidgetCallProbe.NoSuchOp, which is not an "
              "operation; skipped");
    EXPECT_EQ(log::Lines()[2].text,
              "a widget binding to /Handler WidgetCallProbe.Level gives no argument, and the "
              "operation needs one; skipped");
}

TEST_F(WidgetTest, ValuesFromASceneFileAreTheInitialStateAndRaiseNoEvents) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time from overwriting each other's
    // file.
    fs::path file =
        fs::temp_directory_path() / ("wf-widgets-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded. The slider's value stands before its limits on purpose: 150 must not be
    // held to a range that has not been read yet.
    std::ofstream(file) << R"({ "objects": [
        { "name": "Handler", "components": [ { "class": "WidgetCallProbe" } ] },
        { "name": "Volume", "components": [ { "class": "Slider", "value": 150, "minValue": 100, "maxValue": 200,
            "onValueChanged": [ { "target": "/Handler", "method": "Amount" } ] } ] },
        { "name": "Language", "components": [ { "class": "Dropdown", "value": 2, "options": ["a", "b", "c"],
            "onValueChanged": [ { "target": "/Handler", "method": "Level" } ] } ] },
        { "name": "Low", "components": [ { "class": "Toggle", "isOn": false,
            "onValueChanged": [ { "target": "/Handler", "method": "Plain" } ] } ] } ] })";
    ASSERT_TRUE(world.LoadFile(file.string(), "Widgets"));
    fs::remove(file);
    auto* handler = world.FindPath("/Handler")->GetComponent<WidgetCallProbe>();
    auto* slider = world.FindPath("/Volume")->GetComponent<Slider>();
    auto* dropdown = world.FindPath("/Language")->GetComponent<Dropdown>();
    EXPECT_FLOAT_EQ(slider->value(), 150.0f);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_FALSE(world.FindPath("/Low")->GetComponent<Toggle>()->isOn());
    EXPECT_TRUE(handler->calls.empty());
    // These changes do reach the handler, which shows that the bindings were loaded and that the
    // silence before was not due to missing ones.
    dropdown->SetValue(0);
    slider->SetValue(120);
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"Level:0", "Amount:120"}));
}

TEST_F(WidgetTest, OverlayLabelsAreDrawnWhileActive) {
    GameObject* o = world.CreateObject("FPS");
    auto* label = o->AddComponent<OverlayLabel>();
    label->text = "16.7 ms (60 fps)";
    label->rect = Rect{0, 0, 1280, 14};
    const auto& items = Overlay::Draw();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(items[0].rect, (Rect{0, 0, 1280, 14}));
    // The label drops out of the next Draw without a frame in between.
    o->SetActive(false);
    EXPECT_TRUE(Overlay::Draw().empty());
}

TEST_F(WidgetTest, RectsAreLaidOutInTheirParentAndScaledToTheScreenByHeight) {
    // The canvas is always 720 high here, so the scale is 1080 / 720 = 1.5 and the width 1920 /
    // 1.5 = 1280.
    Screen::SetResolution(1920, 1080);  // a 16:9 screen: the canvas is 1280 x 720
    GameObject* panel = world.CreateObject("Panel");
    auto* pr = panel->AddComponent<RectTransform>();
    pr->anchorMin = {0, 0};
    pr->anchorMax = {1, 1};
    pr->sizeDelta = {0, 0};  // fills the canvas
    GameObject* button = world.CreateObject("Button", &panel->transform);
    auto* br = button->AddComponent<RectTransform>();
    br->anchorMin = br->anchorMax = {1, 0};  // the lower right corner
    br->pivot = {1, 0};
    br->anchoredPosition = {-20, 10};
    br->sizeDelta = {200, 100};

    EXPECT_EQ(pr->CanvasRect(), (Rect{0, 0, 1280, 720}));
    // The anchor is the parent's corner at (1280, 0). The offset puts the pivot, the button's own
    // lower right corner, at (1260, 10), and the width of 200 puts the left edge at 1060.
    EXPECT_EQ(br->CanvasRect(), (Rect{1060, 10, 200, 100}));
    // The canvas rectangle times 1.5: 1060 gives 1590, 10 gives 15, and the size becomes 300 x
    // 150. Contains takes screen points, so x = 1580 lies just left of the button.
    EXPECT_EQ(br->ScreenRect(), (Rect{1590, 15, 300, 150}));
    EXPECT_TRUE(br->Contains({1600, 20}));
    EXPECT_FALSE(br->Contains({1580, 20}));

    Screen::SetResolution(2400, 1080);  // a wider phone: the canvas widens, the height stays
    // The scale is still 1.5, so the canvas is 2400 / 1.5 = 1600 wide. The button keeps its
    // distance from the right edge: 1600 - 20 - 200 = 1380.
    EXPECT_EQ(br->CanvasRect(), (Rect{1600 - 220, 10, 200, 100}));
    // The resolution is not part of the fixture's world and would stay in force for tests that run
    // later.
    Screen::SetResolution(1280, 720);
}
