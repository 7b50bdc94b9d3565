#include "ads/Data.h"

#include "ads/RunningGlue.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Widgets.h"
#include "engine/World.h"
#include "frontend/ZKV_InAppStore.h"

using namespace engine;

WF_REFLECT(Data) {
    r.staticOp("RewardedAdWatched", &Data::RewardedAdWatched);
}

Handle<Data> Data::running_;

void Data::Awake() {
    duplicate_ = !ClaimRunning(*this, running_);
}

void Data::Start() {
    if (!duplicate_) DontDestroyOnLoad(&gameObject());
}

namespace {

// The coin shop in the loaded scenes: an active one first, else one on a
// hidden panel (the player may have closed the shop while the video played).
ZKV_InAppStore* findShop() {
    if (auto* shop = FindObjectOfType<ZKV_InAppStore>()) return shop;
    return FindObjectOfType<ZKV_InAppStore>(true);
}

}  // namespace

void Data::RewardedAdWatched() {
    const int code = ZKV_GlobalConstant::watchVideo;
    ZKV_InAppStore* shop = findShop();
    if (code >= 1 && code <= 7 && !shop) {
        log::Error("Data.RewardedAdWatched: reward code " + std::to_string(code) +
                   " counts a video of a coin-shop offer, but no ZKV_InAppStore is loaded; nothing "
                   "is paid");
        return;
    }
    switch (code) {
        case 1:
            shop->Watch1Success();
            break;
        case 2:
            shop->Watch2Success();
            break;
        case 3:
            shop->Watch3Success();
            break;
        case 4:
            shop->Watch4Success();
            break;
        case 5:
            shop->Watch5Success();
            break;
        case 6:
            shop->Watch6Success();
            break;
        case 7:
            shop->Watch7Success();
            break;
        case 0: {
            ZKV_GameData& data = ZKV_GameData::Instance();
            const engine::Prefs::Transaction payment;  // synced before it shows
            data.SetGold(data.GetGold() + kSingleVideoGold);
            if (Text* label = shop ? shop->gold.get() : nullptr)
                label->SetText(std::to_string(data.GetGold()));
            break;
        }
        default:
            break;  // 8 (the level's continue button) and any other code pay nothing here
    }
}
