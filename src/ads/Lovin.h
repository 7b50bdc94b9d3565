#pragma once
// The glue of ad network B: starts it at launch, survives every scene load,
// and receives every event of the network as a text. A reward event,
// "REWARDAPPROVEDINFO|AMOUNT|...", pays through Data; the video's start and
// stop turn the master volume down and up; failed loads are asked again,
// up to 100 times until an event arrives while the menu scene is active.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"

class Lovin final : public engine::Component {
    WF_COMPONENT(Lovin, engine::Component)
public:
    // Network B's SDK key, handed over by AdsIds (never logged).
    static std::string sdkKey;

    // Build index of the menu scene, where the reload attempts start again.
    int MenuSceneName = 1;
    // Reloads asked for after failed loads.
    int count = 0;

    void Awake() override;
    void Start() override;
    void onAppLovinEventReceived(const std::string& ev);

private:
    static engine::Handle<Lovin> running_;
    bool duplicate_ = false;
};
