#include "ads/AdsIds.h"

#include "ads/Lovin.h"

using namespace engine;

WF_REFLECT(AdsIds) {}

void AdsIds::Awake() {
    adsServiceId = Settings::Get("adsServiceId");
    applovinSdkKey = Settings::Get("applovinSdkKey");
    ads::NetworkA::Initialize(adsServiceId, false);
    Lovin::sdkKey = applovinSdkKey;
}
