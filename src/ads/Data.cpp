#include "ads/Data.h"

#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"

using namespace engine;

WF_REFLECT(Data) { r.staticOp("RewardedAdWatched", &Data::RewardedAdWatched); }

void Data::Start() { DontDestroyOnLoad(&gameObject()); }

namespace {

// The coin shop in the loaded scenes: an active one first, else one on a
// hidden panel (a video may end after its panel was closed).
Component* findShop() {
    const ClassInfo* cls = reflect::Find("ZKV_InAppStore");
    if (!cls) return nullptr;
    World& w = World::Current();
    if (Component* c = w.FindComponent(*cls)) return c;
    return w.FindComponent(*cls, true);
}

}  // namespace

void Data::RewardedAdWatched() {
    int code = ZKV_GlobalConstant::watchVideo;
    Component* shop = findShop();
    if (code >= 1 && code <= 7) {
        if (!shop) {
            log::Error("Data.RewardedAdWatched: reward code " + std::to_string(code) +
                       " counts towards a coin-shop offer, but no ZKV_InAppStore is loaded; nothing is paid");
            return;
        }
        const std::string op = "Watch" + std::to_string(code) + "Success";
        if (const OpInfo* info = shop->GetClass().Op(op)) reflect::Call(*shop, *info, Value{});
    } else if (code == 0) {
        ZKV_GameData& data = ZKV_GameData::Instance();
        data.SetGold(data.GetGold() + kSingleVideoGold);
    }
}
