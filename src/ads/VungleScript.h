#pragma once
// The glue of ad network C: starts it with its app key and placement,
// survives every scene load, and listens to its events while enabled. A
// video started by the rewarded-video request pays when it is watched to
// the end; the master volume comes back to full when it ends.
//
// The app key and the placement are per-install settings ("vungleAppKey",
// "vunglePlacementID"), never written to the log.
#include <string>

#include "engine/Ads.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"

class VungleScript final : public engine::Component {
    WF_COMPONENT(VungleScript, engine::Component)
public:
    static std::string key;
    static std::string vunglePlacementID;
    // Set while a rewarded video of network C is playing; only then does a
    // finished video pay.
    static bool rewardedAd;
    static bool simpleAd;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void onInitializeEvent();
    void onAdStartedEvent(const std::string& placementID);
    void onAdFinishedEvent(const std::string& placementID,
                           const engine::ads::NetworkC::AdFinishedEventArgs& arg);

private:
    static engine::Handle<VungleScript> running_;
    bool duplicate_ = false;
    int initialised_ = 0, started_ = 0, finished_ = 0;  // listener ids, 0 when not subscribed
};
