#pragma once
// The coin shop: seven video offers that pay gold once their number of
// videos has been watched (counted across runs), a single-video button, and
// items exchanged for coins. It can also open as a pausing video panel that
// stops game time until it is closed.
#include "engine/Ads.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"
#include "frontend/ZKV_SoundManager.h"

class ZKV_InAppStore final : public engine::Component {
    WF_COMPONENT(ZKV_InAppStore, engine::Component)
public:
    enum class Type { Coins = 0, car = 1, gun = 2, garnade = 3, healthKit = 4, skin = 5 };

    // One item of the coin exchange.
    struct Items {
        WF_RECORD(Items)
        std::string name;
        engine::Handle<engine::Text> nameText;
        int priceItem = 0;  // in coins
        engine::Handle<engine::Text> priceItemText;
        int rewardItem = 0;  // an amount, or a creature index for creature items
        engine::Handle<engine::Text> rewardItemText;
        Type itemType = Type::Coins;
    };

    static constexpr int kOffers = 7;

    // The video offers, index k for offer number k + 1.
    std::vector<int> numberOfvideo;
    std::vector<int> reward;
    std::vector<engine::Handle<engine::Text>> watchvideoCount;
    std::vector<engine::Handle<engine::Text>> TotalWatchVideoText;
    std::vector<engine::Handle<engine::Text>> rewardText;

    std::vector<Items> ItemStore;
    bool isItemStoreUse = true;
    engine::ObjectRef btnItemStore;

    engine::ObjectRef FreeCoinsScrollView, ItemScrollView, videoStore, mainPannel, gunStore,
        erroPanel, notEnoughMoneyPannel;
    std::vector<engine::Handle<engine::Image>> allBtnImages;
    std::string normalImageUperButton, hoverImageUperButton;  // sprite names
    engine::Handle<engine::Text> money, gold;
    engine::Handle<ZKV_SoundManager> soundmanager;
    std::vector<std::int32_t> purcaseItemindexList;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void BtnClick(const std::string& name);
    void FreeCashBtnClick(int id);
    void ItemBtnClick(int id);
    void Watch1Success();
    void Watch2Success();
    void Watch3Success();
    void Watch4Success();
    void Watch5Success();
    void Watch6Success();
    void Watch7Success();
    // The placement of network A's rewarded videos.
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    // Asks the ad networks for a rewarded video: the first with one ready
    // (A, then B, then C) shows it; a finished video pays through Data.
    void ShowRewardedAd();
    // Network A's result: a log line, and the reward for a finished video.
    void HandleShowResult(engine::ads::NetworkA::ShowResult result);

private:
    void watchSuccess(int n);
    void showView(bool freeCoins, int highlighted);
    void highlight(int k);
    void setText(const std::vector<engine::Handle<engine::Text>>& labels, int k,
                 const std::string& text, const char* field);
};
