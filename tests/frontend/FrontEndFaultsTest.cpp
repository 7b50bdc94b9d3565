// Front-end components on damaged scene data or saves: an error line and a
// sane fallback, never a read out of range or a purchase that gives nothing.
#include <gtest/gtest.h>

#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Engine.h"
#include "frontend/ZKV_InAppStore.h"
#include "frontend/ZKV_LanguageDDController.h"
#include "frontend/ZKV_MissionObjective.h"
#include "frontend/ZKV_Store.h"

using namespace engine;

namespace {

int errors() {
    int n = 0;
    for (const auto& l : log::Lines()) n += l.level == log::Level::Error;
    return n;
}

class FrontEndFaults : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Close();
        for (const char* k : {"Gold", "coins", "currentGun", "Language", "PurchasedItem", "mode"})
            Prefs::DeleteKey(k);
        ZKV_GlobalConstant::selectedlevel = 0;
        log::Clear();
    }
    void TearDown() override { ZKV_GlobalConstant::selectedlevel = 0; }
    World world;
};

}  // namespace

TEST_F(FrontEndFaults, TheStoreHoldsCreatureIndexesWithinItsRoster) {
    auto* store = world.CreateObject("Store")->AddComponent<ZKV_Store>();
    store->Items = {ObjectRef(world.CreateObject("A")), ObjectRef(world.CreateObject("B"))};
    store->price = {0, 10};
    // Past the last creature: the last one, stored, nothing else.
    store->SelectedGun(5);
    EXPECT_EQ(store->index, 1);
    EXPECT_EQ(ZKV_GameData::Instance().GetCurrentGunIndex(), 1);
    // Below the first: an error line, nothing changes.
    log::Clear();
    store->SelectedGun(-1);
    EXPECT_EQ(store->index, 1);
    EXPECT_EQ(errors(), 1);
    // A price list shorter than the roster: no charge for what has no price.
    store->price = {0};
    ZKV_GameData::Instance().SetGold(100);
    log::Clear();
    store->Buy();
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 100);
    EXPECT_EQ(ZKV_GameData::Instance().GetPurchaseItemList(), (std::vector<std::int32_t>{0}));
    EXPECT_GE(errors(), 1);
}

TEST_F(FrontEndFaults, AStoredModeOtherThanTheTwoTracksStillLandsAPurchase) {
    auto* store = world.CreateObject("Store")->AddComponent<ZKV_Store>();
    store->Items = {ObjectRef(world.CreateObject("A")), ObjectRef(world.CreateObject("B"))};
    store->price = {0, 10};
    store->index = 1;
    ZKV_GameData::Instance().SetCurrentMode(7);
    ZKV_GameData::Instance().SetGold(10);
    store->Buy();
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 0);
    EXPECT_EQ(ZKV_GameData::Instance().GetPurchaseItemList(), (std::vector<std::int32_t>{0, 1}));
}

TEST_F(FrontEndFaults, ShopItemsOutOfRangeOrOfNoKnownTypeBuyNothing) {
    auto* shop = world.CreateObject("Shop")->AddComponent<ZKV_InAppStore>();
    ZKV_InAppStore::Items bad;
    bad.priceItem = 5;
    bad.rewardItem = 100;
    bad.itemType = static_cast<ZKV_InAppStore::Type>(9);
    shop->ItemStore = {bad};
    ZKV_GameData::Instance().SetCoins(50);
    log::Clear();  // the bare shop's views, named on enabling it
    shop->ItemBtnClick(0);
    shop->ItemBtnClick(1);
    shop->ItemBtnClick(-1);
    EXPECT_EQ(ZKV_GameData::Instance().GetCoins(), 50);
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 0);
    EXPECT_EQ(errors(), 3);
}

TEST_F(FrontEndFaults, AnObjectiveForALevelTheListLacksIsOneErrorLine) {
    auto* objective = world.CreateObject("Objective")->AddComponent<ZKV_MissionObjective>();
    auto* text = world.CreateObject("Kills")->AddComponent<Text>();
    objective->missionText = text;
    objective->objective = {missionObjectiveDetail{4, 1, ""}};
    ZKV_GlobalConstant::selectedlevel = 3;
    log::Clear();
    for (int i = 0; i < 5; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(errors(), 1);
    ZKV_GlobalConstant::selectedlevel = 0;
    world.Frame(1.0 / 60);
    EXPECT_EQ(text->text, "4");
}

TEST_F(FrontEndFaults, TheLanguageDropDownAppliesOnlyWhatItLists) {
    GameObject* o = world.CreateObject("Languages");
    auto* dd = o->AddComponent<Dropdown>();
    dd->options = {"English", "中文", "日本語", "한국어", "Español", "Français"};
    auto* controller = o->AddComponent<ZKV_LanguageDDController>();
    controller->dropDown = dd;
    // Showing what it already shows changes nothing.
    Localization::SetLanguage("Korean");
    world.Frame(1.0 / 60);
    EXPECT_EQ(Localization::CurrentLanguage(), "Korean");
    EXPECT_FALSE(Prefs::HasKey("Language"));
    dd->SetValue(2);
    EXPECT_EQ(Localization::CurrentLanguage(), "Japanese");
    EXPECT_EQ(Prefs::GetInt("Language"), 2);
    // Its languages stop at Spanish: a sixth option does nothing.
    dd->SetValue(5);
    EXPECT_EQ(Localization::CurrentLanguage(), "Japanese");
    EXPECT_EQ(Prefs::GetInt("Language"), 2);
}
