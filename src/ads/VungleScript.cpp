/*
 * Starts ad network C from the one running copy and pays for rewarded videos watched to the end.
 * Awake must run before OnEnable and Start, since both read duplicate_ to keep a second copy from
 * subscribing or initialising. The static flags say what kind of video is on, and the finish event
 * reads and then clears them.
 */
#include "ads/VungleScript.h"

#include "ads/Data.h"
#include "ads/RunningGlue.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"

using namespace engine;

std::string VungleScript::key;
std::string VungleScript::vunglePlacementID;
bool VungleScript::rewardedAd = false;
bool VungleScript::simpleAd = false;
Handle<VungleScript> VungleScript::running_;

WF_REFLECT(VungleScript) {
    r.staticField("rewardedAd", &VungleScript::rewardedAd);
    r.staticField("simpleAd", &VungleScript::simpleAd);
    r.op("onInitializeEvent", &VungleScript::onInitializeEvent);
}

void VungleScript::Awake() {
    duplicate_ = !ClaimRunning(*this, running_);
}

void VungleScript::Start() {
    if (duplicate_) return;
    DontDestroyOnLoad(&gameObject());
    // Static settings: nothing in the game assigns them.
    key = Settings::Get("vungleAppKey");
    vunglePlacementID = Settings::Get("vunglePlacementID");
    std::vector<std::string> placements{vunglePlacementID};
    ads::NetworkC::Init(key, placements);
}

void VungleScript::OnEnable() {
    if (duplicate_) return;
    // The listeners capture a handle instead of a bare this, and test it before each call, so an
    // event that comes after the component is gone does nothing.
    Handle<VungleScript> self(this);
    initialised_ = ads::NetworkC::onInitializeEvent().AddListener([self] {
        if (self) self->onInitializeEvent();
    });
    started_ = ads::NetworkC::onAdStartEvent().AddListener([self](std::string placement) {
        if (self) self->onAdStartedEvent(placement);
    });
    finished_ = ads::NetworkC::onAdFinishedEvent().AddListener(
        [self](std::string placement, ads::NetworkC::AdFinishedEventArgs arg) {
            if (self) self->onAdFinishedEvent(placement, arg);
        });
}

void VungleScript::OnDisable() {
    ads::NetworkC::onInitializeEvent().RemoveListener(initialised_);
    ads::NetworkC::onAdStartEvent().RemoveListener(started_);
    ads::NetworkC::onAdFinishedEvent().RemoveListener(finished_);
    // The ids are zeroed so that no old subscription is taken for a current one.
    initialised_ = started_ = finished_ = 0;
}

void VungleScript::onInitializeEvent() {
    log::Info("onInitializeEvent");
}

void VungleScript::onAdStartedEvent(const std::string&) {
    log::Info("onAdStartedEvent");
}

void VungleScript::onAdFinishedEvent(const std::string&,
                                     const ads::NetworkC::AdFinishedEventArgs& arg) {
    // Payment has to come before the flags are cleared, because rewardedAd decides it. A video
    // broken off early pays nothing but still clears both flags, so the next one starts fresh.
    if (arg.IsCompletedView && rewardedAd) Data::RewardedAdWatched();
    simpleAd = false;
    rewardedAd = false;
    AudioListener::SetVolume(1.0f);
}
