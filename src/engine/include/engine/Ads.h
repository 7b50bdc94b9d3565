#pragma once
// Rewarded-video ad networks: three kits behind one interface, each with the
// contract of its own SDK.
//
//   Network A, the engine's own advertisement module: initialise, ready
//     check per placement, show with a result callback (failed, skipped,
//     finished).
//   Network B: SDK key, initialise, load a rewarded video, ready check,
//     show; every event reaches the receiver object named at set-up as a
//     text, through its operation `onAppLovinEventReceived`.
//   Network C: initialise with an app key and placements, availability per
//     placement, play; initialised, ad-started and ad-finished events.
//
// The kits are simulated. Each is configured by settings (read when the
// world first uses the kits):
//   adNetworkAReady / adNetworkBReady / adNetworkCReady   "true" or "false":
//       whether the network has a video to show
//   adNetworkAVideoSeconds / ...B... / ...C...   how long a video plays, in
//       seconds of unscaled time; 0 or less: until the runner ends it
//   adNetworkAOutcome / ...B... / ...C...   how a video that plays to its
//       length ends: "finished", "skipped" or "failed"
// and driven by the runner's `ads` commands. One video shows at a time; a
// video that is showing pauses nothing by itself.
//
// Kits report on the game's thread: what a call causes is delivered at the
// start of a later frame (after the call has returned), in the order it
// happened. An ending that the runner asks for is delivered at once, after
// anything still waiting. Identifiers and keys handed to the kits are never
// logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Widgets.h"

namespace engine::ads {

enum class Network { A, B, C };

// How a video that was showing ended.
enum class Ending { Finished, Skipped, Failed };

namespace NetworkA {
enum class ShowResult { Failed, Skipped, Finished };
struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};
void Initialize(std::string_view gameId, bool testMode);
bool isInitialized();
// A video is ready for PLACEMENTID: initialised, and the network has one.
bool IsReady(std::string_view placementId);
// Shows a video; its result reaches OPTIONS.resultCallback. A show that
// cannot start (not ready, or a video already showing) reports Failed.
void Show(std::string_view placementId, ShowOptions options = {});
}  // namespace NetworkA

namespace NetworkB {
// The operation of the receiver object that gets every event as a text.
inline constexpr std::string_view kReceiverOperation = "onAppLovinEventReceived";

// Events, as the kit sends them:
//   "LOADEDREWARDED" / "LOADFAILED"   a load asked for earlier succeeded or failed
//   "DISPLAYEDREWARDED", "VIDEOBEGAN"   a video started
//   "VIDEOSTOPPED"   the video stopped (however it ended)
//   "REWARDAPPROVEDINFO|AMOUNT|CURRENCY"   it was watched to the end
//   "USERCLOSEDEARLY"   it was skipped
//   "DISPLAYFAILED"   it could not be shown or broke off
//   "HIDDENREWARDED"   the video screen closed
void SetSdkKey(std::string_view key);
void InitializeSdk();
bool isInitialized();
// Asks for a rewarded video; the kit answers with LOADEDREWARDED or LOADFAILED.
void LoadRewardedInterstitial();
bool IsIncentInterstitialReady();
void ShowRewardedInterstitial();
// Names the scene object whose components get the events (the first active
// object with that name when an event is delivered).
void SetEventReceiver(std::string_view objectName);
}  // namespace NetworkB

namespace NetworkC {
// The result record of an ad-finished event.
struct AdFinishedEventArgs {
    bool IsCompletedView = false;  // watched to the end
    bool WasCallToActionClicked = false;
    double TimeWatched = 0.0;  // seconds
};
void Init(std::string_view appId, const std::vector<std::string>& placements);
bool isInitialized();
// Initialised with PLACEMENT, and the network has a video.
bool IsAdvertAvailable(std::string_view placement);
void PlayAd(std::string_view placement);

// Subscribe with AddListener (keep the id), unsubscribe with RemoveListener.
UIEvent<>& onInitializeEvent();
UIEvent<std::string>& onAdStartEvent();
UIEvent<std::string, AdFinishedEventArgs>& onAdFinishedEvent();
}  // namespace NetworkC

// ---- the simulation, for the runner and tests

// Which networks have a video to show (`ads ready NET...`, `ads none`).
void SetReady(Network network, bool ready);
bool isReady(Network network);
// The network whose video is showing, if any.
bool VideoShowing(Network& network);
// Ends the video showing (`ads finish|skip|fail`); false when none is.
bool EndVideo(Ending ending);
// Delivers TEXT to network B's receiver now (`ads event TEXT`).
void DeliverNetworkBEvent(std::string_view text);

}  // namespace engine::ads
