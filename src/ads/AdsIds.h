#pragma once
// Holds the ad networks' identifiers and starts network A; hands network
// B's SDK key to Lovin. In the launch scene (and the menu scenes, whose copy
// does nothing once the networks are started), created before any start
// callback of it runs, so Lovin finds the key when it starts.
//
// The identifiers are per-install settings ("adsServiceId",
// "applovinSdkKey" in config/settings.json), never written to the log and
// not readable by name from scripts.
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"

class AdsIds final : public engine::Component {
    WF_COMPONENT(AdsIds, engine::Component)
public:
    std::string adsServiceId;
    std::string applovinSdkKey;

    void Awake() override;
};
