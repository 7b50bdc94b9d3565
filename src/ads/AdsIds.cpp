#include "ads/AdsIds.h"

#include "ads/Lovin.h"
#include "engine/Ads.h"
#include "engine/Settings.h"

using namespace engine;

WF_REFLECT(AdsIds) {}

void AdsIds::Awake() {
    // The networks start once a run: a later copy (the menu's) leaves them be.
    if (ads::NetworkA::isInitialized()) return;
    adsServiceId = Settings::Get("adsServiceId");
    applovinSdkKey = Settings::Get("applovinSdkKey");
    ads::NetworkA::Initialize(adsServiceId, false);
    Lovin::sdkKey = applovinSdkKey;
}
