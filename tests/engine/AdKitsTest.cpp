// The simulated ad-network kits: each reports the way its own SDK does,
// after the call that caused it has returned, and one video shows at a time.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;
using namespace engine::ads;

namespace {

// Network B's receiver: keeps every event it gets.
class AdEventProbe final : public Component {
    WF_COMPONENT(AdEventProbe, Component)
public:
    std::vector<std::string> events;
    void onAppLovinEventReceived(const std::string& e) { events.push_back(e); }
};

// At 60 frames a second, 59 frames are about 0.983 s and 61 about 1.017 s. The timing tests stop a
// frame short of a limit and a frame past it, so rounding of the summed time does not matter.
constexpr double kFrame = 1.0 / 60.0;

class AdKits : public ::testing::Test {
protected:
    void SetUp() override {
        log::Clear();
        Settings::Clear();
    }
    // Also needed for the next test: its world member is built before its SetUp runs, so settings
    // left behind here would already be there for that world.
    void TearDown() override { Settings::Clear(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    // The world owns the probe, so the reference holds only until the world is replaced. The kit
    // is given the object's name, not a pointer.
    AdEventProbe& Receiver() {
        auto* p = world->CreateObject("AdReceiver")->AddComponent<AdEventProbe>();
        NetworkB::SetEventReceiver("AdReceiver");
        return *p;
    }
    // Held by pointer so that a test can destroy the world and start a new one halfway through.
    std::unique_ptr<World> world = std::make_unique<World>();
};

}  // namespace

// The probe type is local to this test, so its method has to be registered by name for the kit to
// reach it.
WF_REFLECT(AdEventProbe) {
    r.op("onAppLovinEventReceived", &AdEventProbe::onAppLovinEventReceived);
}

TEST_F(AdKits, NetworkAReportsEachEndingThroughTheCallbackOfItsShow) {
    std::vector<NetworkA::ShowResult> got;
    NetworkA::ShowOptions options{[&](NetworkA::ShowResult r) { got.push_back(r); }};
    // Readiness alone is not enough: the network must also be initialised before IsReady returns
    // true.
    SetReady(Network::A, true);
    EXPECT_FALSE(NetworkA::IsReady("rewardedVideo"));  // not initialised yet
    NetworkA::Initialize("1234567", false);
    ASSERT_TRUE(NetworkA::IsReady("rewardedVideo"));
    const std::pair<Ending, NetworkA::ShowResult> endings[] = {
        {Ending::Finished, NetworkA::ShowResult::Finished},
        {Ending::Skipped, NetworkA::ShowResult::Skipped},
        {Ending::Failed, NetworkA::ShowResult::Failed},
    };
    for (auto [ending, result] : endings) {
        got.clear();
        NetworkA::Show("rewardedVideo", options);
        Network showing;
        ASSERT_TRUE(VideoShowing(showing));
        EXPECT_EQ(showing, Network::A);
        Frames(3);
        EXPECT_TRUE(got.empty());  // a video shows until it ends
        ASSERT_TRUE(EndVideo(ending));
        // EndVideo runs the callback itself, so no frame is needed between ending the video and
        // seeing the result.
        EXPECT_EQ(got, std::vector<NetworkA::ShowResult>{result});
        EXPECT_FALSE(VideoShowing(showing));
    }
    // Nothing ready: the show fails, reported after the call.
    SetReady(Network::A, false);
    got.clear();
    NetworkA::Show("rewardedVideo", options);
    EXPECT_TRUE(got.empty());
    // A show that cannot start reports Failed on the next frame, not from inside Show.
    Frames(1);
    EXPECT_EQ(got, std::vector<NetworkA::ShowResult>{NetworkA::ShowResult::Failed});
    // With no video showing there is nothing to end, and EndVideo returns false.
    EXPECT_FALSE(EndVideo(Ending::Finished));
}

TEST_F(AdKits, AVideoEndsByItselfAfterItsLengthAsTheSettingsSay) {
    Settings::Set("adNetworkAReady", "true");
    Settings::Set("adNetworkAVideoSeconds", "0.5");
    Settings::Set("adNetworkAOutcome", "skipped");
    // The old world is destroyed before the new one is built; assigning the new one directly would
    // let both exist for a moment.
    world.reset();  // a new run reads the settings
    world = std::make_unique<World>();
    std::vector<NetworkA::ShowResult> got;
    NetworkA::Initialize("id", false);
    NetworkA::Show("rewardedVideo", {[&](NetworkA::ShowResult r) { got.push_back(r); }});
    world->setTimeScale(0.0f);  // videos run on unscaled time
    // The video lasts 0.5 s, which is 30 frames: after 29 there is no result, after 31 there is
    // one. The time scale of 0 would hold it up for good if it ran on scaled time.
    Frames(29);
    EXPECT_TRUE(got.empty());
    Frames(2);
    EXPECT_EQ(got, std::vector<NetworkA::ShowResult>{NetworkA::ShowResult::Skipped});
}

TEST_F(AdKits, NetworkBSendsItsEventsAsTextToTheNamedReceiver) {
    AdEventProbe& probe = Receiver();
    NetworkB::SetSdkKey("");
    NetworkB::InitializeSdk();
    // A load is answered a second later.
    NetworkB::LoadRewardedInterstitial();
    Frames(59);
    EXPECT_TRUE(probe.events.empty());
    Frames(2);
    // The load fails because network B has not been made ready yet; SetReady follows only after
    // this.
    EXPECT_EQ(probe.events, std::vector<std::string>{"LOADFAILED"});
    SetReady(Network::B, true);
    ASSERT_TRUE(NetworkB::IsIncentInterstitialReady());
    struct Case {
        Ending ending;
        std::vector<std::string> events;
    };
    // The endings share four of their five events and differ in the fourth: a reward, an early
    // close or a display failure. HIDDENREWARDED comes last even after a failure.
    const Case cases[] = {
        {Ending::Finished,
         {"DISPLAYEDREWARDED", "VIDEOBEGAN", "VIDEOSTOPPED", "REWARDAPPROVEDINFO|1|coins",
          "HIDDENREWARDED"}},
        {Ending::Skipped,
         {"DISPLAYEDREWARDED", "VIDEOBEGAN", "VIDEOSTOPPED", "USERCLOSEDEARLY", "HIDDENREWARDED"}},
        {Ending::Failed,
         {"DISPLAYEDREWARDED", "VIDEOBEGAN", "VIDEOSTOPPED", "DISPLAYFAILED", "HIDDENREWARDED"}},
    };
    for (const Case& c : cases) {
        probe.events.clear();
        NetworkB::ShowRewardedInterstitial();
        EXPECT_TRUE(probe.events.empty());
        // Ended before a frame has passed: the start still comes first.
        ASSERT_TRUE(EndVideo(c.ending));
        EXPECT_EQ(probe.events, c.events);
    }
    probe.events.clear();
    // Passes the text on unchanged and at once, with no frame in between and no check against the
    // known event names.
    DeliverNetworkBEvent("ANYTHING|at all");
    EXPECT_EQ(probe.events, std::vector<std::string>{"ANYTHING|at all"});
}

TEST_F(AdKits, NetworkBEventsWithoutAnActiveReceiverAreDropped) {
    AdEventProbe& probe = Receiver();
    // The object still exists under its name, but being inactive is enough for the event to be
    // dropped, with a log line that names the receiver.
    probe.gameObject().SetActive(false);
    DeliverNetworkBEvent("VIDEOBEGAN");
    EXPECT_TRUE(probe.events.empty());
    ASSERT_FALSE(log::Lines().empty());
    EXPECT_EQ(log::Lines().back().text,
              "ad network B: no active object named 'AdReceiver' receives its events");
}

TEST_F(AdKits, NetworkCRaisesItsEventsToTheListenersSubscribed) {
    int initialised = 0;
    std::vector<std::string> started;
    std::vector<bool> completed;
    NetworkC::onInitializeEvent().AddListener([&] { ++initialised; });
    NetworkC::onAdStartEvent().AddListener([&](std::string p) { started.push_back(p); });
    // AddListener returns a number that RemoveListener needs later to take out this one listener.
    int finished = NetworkC::onAdFinishedEvent().AddListener(
        [&](std::string p, NetworkC::AdFinishedEventArgs a) {
            completed.push_back(a.IsCompletedView);
        });
    SetReady(Network::C, true);
    NetworkC::Init("app key", {"REWARDED"});
    EXPECT_EQ(initialised, 0);
    Frames(1);
    EXPECT_EQ(initialised, 1);
    // Only placements named in Init can be available, even while the network is ready.
    EXPECT_FALSE(NetworkC::IsAdvertAvailable("OTHER"));
    ASSERT_TRUE(NetworkC::IsAdvertAvailable("REWARDED"));
    NetworkC::PlayAd("REWARDED");
    EndVideo(Ending::Finished);
    NetworkC::PlayAd("REWARDED");
    EndVideo(Ending::Skipped);
    // No frame ran between the calls, so ending a video also delivers its start event if that was
    // still pending.
    EXPECT_EQ(started, (std::vector<std::string>{"REWARDED", "REWARDED"}));
    EXPECT_EQ(completed, (std::vector<bool>{true, false}));
    NetworkC::onAdFinishedEvent().RemoveListener(finished);
    NetworkC::PlayAd("REWARDED");
    EndVideo(Ending::Finished);
    // The third video ended after the listener was removed, so the count stays at two.
    EXPECT_EQ(completed.size(), 2u);
}

TEST_F(AdKits, OneVideoShowsAtATime) {
    AdEventProbe& probe = Receiver();
    // All three networks are made ready and initialised, so the refusals below come from network
    // A's video already showing, not from a missing setup.
    for (Network n : {Network::A, Network::B, Network::C}) SetReady(n, true);
    NetworkA::Initialize("id", false);
    NetworkB::InitializeSdk();
    NetworkC::Init("key", {"P"});
    std::vector<NetworkA::ShowResult> got;
    NetworkA::Show("rewardedVideo", {[&](NetworkA::ShowResult r) { got.push_back(r); }});
    NetworkB::ShowRewardedInterstitial();
    NetworkC::PlayAd("P");
    Frames(1);
    EXPECT_EQ(probe.events, std::vector<std::string>{"DISPLAYFAILED"});
    Network showing;
    ASSERT_TRUE(VideoShowing(showing));
    EXPECT_EQ(showing, Network::A);
    // Ends the video of network A, the first to show; the refused calls have not replaced it or
    // its callback.
    EndVideo(Ending::Finished);
    EXPECT_EQ(got, std::vector<NetworkA::ShowResult>{NetworkA::ShowResult::Finished});
}
