/*
 * Runs a shop where watched videos count towards gold and coins are exchanged for gold or items.
 * The video buttons call ShowRewardedAd and leave an id in ZKV_GlobalConstant::watchVideo. Network
 * A's result comes back through a callback and, when finished, goes to Data::RewardedAdWatched.
 * The numbered success methods lead to watchSuccess, which counts a video and pays when an offer
 * is complete. Balances, counts and purchases live in ZKV_GameData; the labels only show copies of
 * them.
 */
#include "frontend/ZKV_InAppStore.h"

#include "ads/Data.h"
#include "ads/VungleScript.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/References.h"
#include "engine/Services.h"
#include "engine/Time.h"

using namespace engine;

// Sections: reflection; helpers; enable, start and each frame; buttons;
// the offers' counting; the item exchange; the rewarded video.

WF_REFLECT_RECORD(ZKV_InAppStore::Items) {
    WF_FIELDS(name, nameText, priceItem, priceItemText, rewardItem, rewardItemText, itemType);
}

WF_REFLECT(ZKV_InAppStore) {
    using C = ZKV_InAppStore;
    WF_FIELDS(numberOfvideo, reward, watchvideoCount, TotalWatchVideoText, rewardText, ItemStore,
              isItemStoreUse, btnItemStore, FreeCoinsScrollView, ItemScrollView, videoStore,
              mainPannel, gunStore, erroPanel, notEnoughMoneyPannel, allBtnImages,
              normalImageUperButton, hoverImageUperButton, money, gold, soundmanager,
              purcaseItemindexList);
    WF_NEEDS(btnItemStore, FreeCoinsScrollView, ItemScrollView, videoStore, mainPannel, gunStore,
             erroPanel, notEnoughMoneyPannel);
    r.op("BtnClick", &C::BtnClick);
    r.op("FreeCashBtnClick", &C::FreeCashBtnClick);
    r.op("ItemBtnClick", &C::ItemBtnClick);
    r.op("Watch1Success", &C::Watch1Success);
    r.op("Watch2Success", &C::Watch2Success);
    r.op("Watch3Success", &C::Watch3Success);
    r.op("Watch4Success", &C::Watch4Success);
    r.op("Watch5Success", &C::Watch5Success);
    r.op("Watch6Success", &C::Watch6Success);
    r.op("Watch7Success", &C::Watch7Success);
    r.op("ShowRewardedAd", &C::ShowRewardedAd);
    r.op("HandleShowResult", &C::HandleShowResult);
}

// ------------------------------------------------------------ helpers

namespace {
// True for every state but NotReachable: it tells that a network is there, not that an ad can be
// had.
bool connected() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}
}  // namespace

// An index outside the list and an empty handle are treated alike: the field is logged by name and
// the caller carries on, so one gap in the scene data does not stop the other labels.
void ZKV_InAppStore::setText(const std::vector<Handle<Text>>& labels, int k,
                             const std::string& text, const char* field) {
    if (k >= 0 && k < static_cast<int>(labels.size()) && labels[k]) {
        labels[k]->SetText(text);
    } else {
        log::Error(gameObject().Path() + " ZKV_InAppStore: '" + field + "' has no entry " +
                   std::to_string(k) + "; skipped");
    }
}

// K must not be negative, as only the upper end is compared; the callers pass 0, 2 or 3.
void ZKV_InAppStore::highlight(int k) {
    if (k < static_cast<int>(allBtnImages.size()) && allBtnImages[k]) {
        allBtnImages[k]->sprite = hoverImageUperButton;
    } else {
        log::Error(gameObject().Path() + " ZKV_InAppStore: 'allBtnImages' has no entry " +
                   std::to_string(k) + "; skipped");
    }
}

// Shows one view, hides the other, puts every tab back to normal, then
// highlights tab HIGHLIGHTED.
void ZKV_InAppStore::showView(bool freeCoins, int highlighted) {
    SetActiveOrReport(*this, freeCoins ? FreeCoinsScrollView : ItemScrollView, true,
              freeCoins ? "FreeCoinsScrollView" : "ItemScrollView");
    SetActiveOrReport(*this, freeCoins ? ItemScrollView : FreeCoinsScrollView, false,
              freeCoins ? "ItemScrollView" : "FreeCoinsScrollView");
    // All tabs are reset before one is highlighted, so the previous tab need not be remembered. In
    // the other order the reset would wipe the new highlight.
    for (const auto& img : allBtnImages)
        if (Image* i = img.get()) i->sprite = normalImageUperButton;
    highlight(highlighted);
}

// ------------------------------------------------------------ enable, start and each frame

void ZKV_InAppStore::OnEnable() {
    // Runs at each enabling, so the shop reopens on the free-coins view whatever was showing when
    // it was disabled.
    ZKV_GlobalConstant::isGoldPannel = false;
    ZKV_GlobalConstant::isFreeCashPannel = false;
    ZKV_GlobalConstant::isCashPannel = false;
    showView(true, 0);
}

void ZKV_InAppStore::Start() {
    ZKV_GameData& data = ZKV_GameData::Instance();
    if (!isItemStoreUse) SetActiveOrReport(*this, btnItemStore, false, "btnItemStore");
    // Getters in offer order, so that index k reaches the count of offer k + 1. The order must
    // agree with the tables in watchSuccess.
    static int (ZKV_GameData::*const counts[kOffers])() const = {
        &ZKV_GameData::GetWatchVideo1, &ZKV_GameData::GetWatchVideo2, &ZKV_GameData::GetWatchVideo3,
        &ZKV_GameData::GetWatchVideo4, &ZKV_GameData::GetWatchVideo5, &ZKV_GameData::GetWatchVideo6,
        &ZKV_GameData::GetWatchVideo7};
    for (int k = 0; k < kOffers; ++k)
        setText(watchvideoCount, k, std::to_string((data.*counts[k])()), "watchvideoCount");
    if (Text* t = money.get()) t->SetText(std::to_string(data.GetCoins()));
    for (int k = 0; k < kOffers; ++k) {
        // Checked here because numberOfvideo[k] is read before setText is entered, and setText
        // guards only the label list.
        if (k < static_cast<int>(numberOfvideo.size())) {
            setText(TotalWatchVideoText, k, std::to_string(numberOfvideo[k]),
                    "TotalWatchVideoText");
        } else {
            log::Error(gameObject().Path() + " ZKV_InAppStore: 'numberOfvideo' has no entry " +
                       std::to_string(k) + "; skipped");
        }
    }
    // Goes by the length of reward, not kOffers: a reward without a label is logged by setText,
    // and a missing reward is passed over here.
    for (int k = 0; k < static_cast<int>(reward.size()); ++k) {
        std::string shown = "$";  // 50 shows as $50
        shown += std::to_string(reward[k]);
        setText(rewardText, k, shown, "rewardText");
    }
    // Unlike the offers' labels, an unset price or reward label is skipped without a log line.
    for (const Items& item : ItemStore) {
        if (Text* t = item.priceItemText.get()) t->SetText(std::to_string(item.priceItem));
        if (Text* t = item.rewardItemText.get()) t->SetText(std::to_string(item.rewardItem));
    }
    soundmanager = ZKV_SoundManager::Find(*this);
}

void ZKV_InAppStore::Update() {
    ZKV_GameData& data = ZKV_GameData::Instance();
    // Polled every frame, so ItemBtnClick can change the balances without touching a label. The
    // money label shows coins; the gold label shows gold.
    if (Text* t = money.get()) t->SetText(std::to_string(data.GetCoins()));
    if (Text* t = gold.get()) t->SetText(std::to_string(data.GetGold()));
}

// ------------------------------------------------------------ buttons

void ZKV_InAppStore::BtnClick(const std::string& name) {
    // Names are compared exactly, case included. One that matches no branch does nothing and makes
    // no sound.
    if (name == "FreeCoins") {
        showView(true, 2);
        PlayClick(soundmanager);
    } else if (name == "Items") {
        showView(false, 3);
        PlayClick(soundmanager);
        PlayClick(soundmanager);
    } else if (name == "watc1") {
        if (connected()) {
            ShowRewardedAd();
            // Shares the slot that FreeCashBtnClick fills with its id, so an id left by an earlier
            // offer does not stand for this video.
            ZKV_GlobalConstant::watchVideo = 0;
        } else {
            SetActiveOrReport(*this, erroPanel, true, "erroPanel");
        }
        PlayClick(soundmanager);
    } else if (name == "BtnWatchVideoPannel") {
        // The time scale and isPause are set together here and undone together by "btnCancel".
        Time::setTimeScale(0.0f);
        ZKV_GlobalConstant::isPause = true;
        SetActiveOrReport(*this, videoStore, true, "videoStore");
        SetActiveOrReport(*this, mainPannel, false, "mainPannel");
        PlayClick(soundmanager);
        if (Text* t = money.get()) t->SetText(std::to_string(ZKV_GameData::Instance().GetCoins()));
    } else if (name == "btnCancel") {
        // Closing goes back to the main panel and resumes the game, unless isGunStor is set. Then
        // it goes back to the gun store, uses up the flag, and leaves the pause and time scale as
        // they are.
        const ObjectRef* target = &mainPannel;
        const char* field = "mainPannel";
        if (ZKV_GlobalConstant::isGunStor) {
            ZKV_GlobalConstant::isGunStor = false;
            target = &gunStore;
            field = "gunStore";
        } else {
            ZKV_GlobalConstant::isPause = false;
            Time::setTimeScale(1.0f);
        }
        SetActiveOrReport(*this, videoStore, false, "videoStore");
        SetActiveOrReport(*this, *target, true, field);
        PlayClick(soundmanager);
    } else if (name == "btnErrorOk") {
        // One button serves both messages, so both panels are hidden without asking which was
        // open.
        SetActiveOrReport(*this, erroPanel, false, "erroPanel");
        SetActiveOrReport(*this, notEnoughMoneyPannel, false, "notEnoughMoneyPannel");
        PlayClick(soundmanager);
    }
}

void ZKV_InAppStore::FreeCashBtnClick(int id) {
    // Without a connection it returns before watchVideo is written, so the id of the last request
    // stays.
    if (!connected()) {
        SetActiveOrReport(*this, erroPanel, true, "erroPanel");
        return;
    }
    ShowRewardedAd();
    // Set after the request: the networks report the outcome later.
    ZKV_GlobalConstant::watchVideo = id;
}

// ------------------------------------------------------------ the offers' counting

void ZKV_InAppStore::watchSuccess(int n) {
    using Get = int (ZKV_GameData::*)() const;
    using Set = void (ZKV_GameData::*)(int);
    // Both tables are indexed by offer number less one; a getter and its setter must sit at the
    // same place, or one offer's count would be written to another.
    static const Get gets[kOffers] = {&ZKV_GameData::GetWatchVideo1, &ZKV_GameData::GetWatchVideo2,
                                      &ZKV_GameData::GetWatchVideo3, &ZKV_GameData::GetWatchVideo4,
                                      &ZKV_GameData::GetWatchVideo5, &ZKV_GameData::GetWatchVideo6,
                                      &ZKV_GameData::GetWatchVideo7};
    static const Set sets[kOffers] = {&ZKV_GameData::SetWatchVideo1, &ZKV_GameData::SetWatchVideo2,
                                      &ZKV_GameData::SetWatchVideo3, &ZKV_GameData::SetWatchVideo4,
                                      &ZKV_GameData::SetWatchVideo5, &ZKV_GameData::SetWatchVideo6,
                                      &ZKV_GameData::SetWatchVideo7};
    // N must be 1 to 7, as the tables are read unchecked. Offer 3 gives k = 2, hence
    // GetWatchVideo3, numberOfvideo[2] and reward[2].
    const int k = n - 1;
    ZKV_GameData& data = ZKV_GameData::Instance();
    // The count and the payment it completes are saved as one.
    const engine::Prefs::Transaction payment;
    (data.*sets[k])((data.*gets[k])() + 1);
    // The scene lists may be shorter than kOffers, so both are checked before either is read. The
    // count has already gone up by then.
    if (k < static_cast<int>(numberOfvideo.size()) && k < static_cast<int>(reward.size())) {
        // With 3 videos required and a reward of 50, the first two calls leave counts of 1 and 2.
        // The third reaches 3, adds 50 gold and puts the count back to 0 for another round.
        if ((data.*gets[k])() == numberOfvideo[k]) {
            data.SetGold(data.GetGold() + reward[k]);
            (data.*sets[k])(0);
        }
    } else {
        log::Error(gameObject().Path() + " ZKV_InAppStore: offer " + std::to_string(n) +
                   " has no required number or reward in the scene; the video is counted, nothing "
                   "is paid");
    }
    // Read again from the store, so a call that has just paid shows 0 and not the number reached.
    setText(watchvideoCount, k, std::to_string((data.*gets[k])()), "watchvideoCount");
    if (Text* t = gold.get()) t->SetText(std::to_string(data.GetGold()));
}

// This and the six methods below each pass a fixed number, which keeps watchSuccess within its
// tables.
void ZKV_InAppStore::Watch1Success() {
    watchSuccess(1);
}
void ZKV_InAppStore::Watch2Success() {
    watchSuccess(2);
}
void ZKV_InAppStore::Watch3Success() {
    watchSuccess(3);
}
void ZKV_InAppStore::Watch4Success() {
    watchSuccess(4);
}
void ZKV_InAppStore::Watch5Success() {
    watchSuccess(5);
}
void ZKV_InAppStore::Watch6Success() {
    watchSuccess(6);
}
void ZKV_InAppStore::Watch7Success() {
    watchSuccess(7);
}

// ------------------------------------------------------------ the item exchange

void ZKV_InAppStore::ItemBtnClick(int id) {
    // The id is an index into ItemStore handed in by the caller, so both ends are checked before
    // the entry is read.
    if (id < 0 || id >= static_cast<int>(ItemStore.size())) {
        log::Error(gameObject().Path() + " ZKV_InAppStore: 'ItemStore' has no entry " +
                   std::to_string(id) + "; nothing bought");
        return;
    }
    const Items& item = ItemStore[id];
    // Compared as a number because the enum can hold a value that names no enumerator. The test
    // relies on Coins being the lowest and skin the highest; a type added beyond them needs this
    // range and the switch below extended.
    const int type = static_cast<int>(item.itemType);
    if (type < static_cast<int>(Type::Coins) || type > static_cast<int>(Type::skin)) {
        // Charging for an item that gives nothing would lose the coins.
        log::Error(gameObject().Path() + " ZKV_InAppStore: item " + std::to_string(id) +
                   " has type " + std::to_string(type) +
                   ", which is not an item type 0..5; nothing bought");
        return;
    }
    ZKV_GameData& data = ZKV_GameData::Instance();
    // Exactly enough is enough: a price of 100 with 100 coins goes through and leaves 0. A refusal
    // returns before anything is changed.
    if (data.GetCoins() < item.priceItem) {
        SetActiveOrReport(*this, notEnoughMoneyPannel, true, "notEnoughMoneyPannel");
        return;
    }
    // The coins and what they buy are saved as one.
    const engine::Prefs::Transaction exchange;
    data.SetCoins(data.GetCoins() - item.priceItem);
    switch (item.itemType) {
        case Type::Coins:
            // The price came out of coins, but this type pays into gold.
            data.SetGold(data.GetGold() + item.rewardItem);
            break;
        // Both types share one purchase list, where rewardItem is an entry to append and not an
        // amount. The list is fetched afresh before the append, since writing back an old copy
        // would drop purchases made since.
        case Type::gun:
        case Type::car:
            // Appended even when owned already.
            purcaseItemindexList = data.GetPurchaseItemList();
            purcaseItemindexList.push_back(item.rewardItem);
            data.SetPurchasedItemList(purcaseItemindexList);
            break;
        case Type::garnade:
            // An amount added to the stock: holding 2 and buying 5 gives 7.
            data.SetGrnade(data.GetGarnade() + item.rewardItem);
            break;
        case Type::healthKit:
            data.SetHealthKit(data.GetHealthKit() + item.rewardItem);
            break;
        case Type::skin:
            break;
    }
}

// ------------------------------------------------------------ the rewarded video

namespace {
// Network A's result, also when the shop that asked is gone by then.
void networkAResult(ads::NetworkA::ShowResult result) {
    switch (result) {
        case ads::NetworkA::ShowResult::Failed:
            log::Error("The ad failed to be shown.");
            break;
        case ads::NetworkA::ShowResult::Skipped:
            log::Info("The ad was skipped before reaching the end.");
            break;
        case ads::NetworkA::ShowResult::Finished:
            // Only a finished video gets here; failed and skipped ones are just logged. No shop
            // member is used, which lets it run without a shop.
            Data::RewardedAdWatched();
            log::Info("The ad was successfully shown.");
            break;
    }
}
}  // namespace

// The first network with a video ready shows it: A, then B, then C.
// Nothing ready: nothing happens.
void ZKV_InAppStore::ShowRewardedAd() {
    // Readiness is asked in order and the first yes ends the search, so one call starts at most
    // one video.
    if (ads::NetworkA::IsReady(kRewardedPlacement)) {
        // The callback holds a handle and not a bare pointer, because the shop may be destroyed
        // while the video plays. Its get() then gives null and the result is handled without the
        // shop, so a finished video still counts.
        Handle<ZKV_InAppStore> self(this);
        ads::NetworkA::Show(kRewardedPlacement, {[self](ads::NetworkA::ShowResult result) {
                                if (ZKV_InAppStore* shop = self.get()) {
                                    shop->HandleShowResult(result);
                                } else {
                                    networkAResult(result);
                                }
                            }});
    } else if (ads::NetworkB::IsIncentInterstitialReady()) {
        ads::NetworkB::ShowRewardedInterstitial();
    } else if (ads::NetworkC::IsAdvertAvailable(VungleScript::vunglePlacementID)) {
        ads::NetworkC::PlayAd(VungleScript::vunglePlacementID);
        // Only this branch raises the flag and mutes; the listener's volume covers the whole
        // game's sound, not just the shop's.
        VungleScript::rewardedAd = true;
        AudioListener::SetVolume(0.0f);
    }
}

// Adds nothing of the shop's own, so both arms of the callback in ShowRewardedAd have the same
// effect.
void ZKV_InAppStore::HandleShowResult(ads::NetworkA::ShowResult result) {
    networkAResult(result);
}
