/*
 * Checks that the accessors of the ZKV_GameData singleton agree with the preference store on key,
 * type and default. EveryOperation builds a table of setter, expected stored value and getter; one
 * test checks it row by row, another stores all rows and then calls DeleteData. The other tests
 * cover a fresh store, the list shared by two accessor pairs, claim flags and damaged lists. The
 * singleton outlives a test, so the fixture opens the store on a fresh directory each time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/PrefArrayCodec.h"
#include "core/ZKV_GameData.h"
#include "engine/PrefTestSupport.h"

namespace {

using engine::Prefs;
using Ints = std::vector<std::int32_t>;

ZKV_GameData& Data() {
    return ZKV_GameData::Instance();
}

// One saved value: the key it must land on, how ZKV_GameData writes a test
// value, what the store must then hold, and what the getter must give back.
struct Saved {
    // The tables give this as literal text, not through ZKV_GameData::Key, so a changed key fails
    // the test. Odd spellings such as "garnade" and "Toturial" are the stored names and have to
    // stay: under another name the getter would no longer find existing data.
    std::string key;
    std::function<void()> set;
    Prefs::Stored stored;
    std::function<Prefs::Stored()> get;
};

// Lists are stored as encoded text. Getter results go through here too, so that both sides of a
// comparison have the stored form.
Prefs::Stored List(const Ints& values) {
    return prefcodec::EncodeIntArray(values);
}

// Every operation pair of ZKV_GameData, each with a value unlike its default.
std::vector<Saved> EveryOperation() {
    // The lambdas below outlive this function. They capture d by reference, but d itself refers to
    // the singleton, so they do not hold on to a local object.
    auto& d = Data();
    // Keys must be unique in this table: the DeleteData test runs all setters before it reads
    // anything back, so a second row for one key would overwrite the first.
    std::vector<Saved> all = {
        {"Gold", [&] { d.SetGold(11); }, 11, [&] { return Prefs::Stored(d.GetGold()); }},
        {"coins", [&] { d.SetCoins(12); }, 12, [&] { return Prefs::Stored(d.GetCoins()); }},
        {"healthKit", [&] { d.SetHealthKit(13); }, 13,
         [&] { return Prefs::Stored(d.GetHealthKit()); }},
        {"garnade", [&] { d.SetGrnade(14); }, 14, [&] { return Prefs::Stored(d.GetGarnade()); }},
        {"currentGun", [&] { d.SetCurrentGunIndex(4); }, 4,
         [&] { return Prefs::Stored(d.GetCurrentGunIndex()); }},
        {"UnlockLevelChase", [&] { d.SetCurrentChaselevel(6); }, 6,
         [&] { return Prefs::Stored(d.GetCurrentChaselevel()); }},
        {"UnlockLevelEsc", [&] { d.SetCurrentEscelevel(7); }, 7,
         [&] { return Prefs::Stored(d.GetCurrentEscelevel()); }},
        {"mode", [&] { d.SetCurrentMode(1); }, 1,
         [&] { return Prefs::Stored(d.GetCurrentMode()); }},
        {"PurchasedItem",
         [&] {
             d.SetPurchasedItemList(Ints{0, 3});
         },
         List({0, 3}), [&] { return List(d.GetPurchaseItemList()); }},
        {"Guns", [&] { d.SetGuns(3); }, 3, [&] { return Prefs::Stored(d.GetGuns()); }},
        {"SoundVolume", [&] { d.SetVolum(0.25f); }, 0.25f,
         [&] { return Prefs::Stored(d.GetVolum()); }},
        {"GraphicSetting", [&] { d.SetGraphicLevel(2); }, 2,
         [&] { return Prefs::Stored(d.GetGraphicLevel()); }},
        {"KillTen", [&] { d.SetAchievementProgressData("KillTen", 0.5f); }, 0.5f,
         [&] { return Prefs::Stored(d.GetAchievementProgressData("KillTen")); }},
        {"isKillTen", [&] { d.SetAchievemenClaim("isKillTen", true); }, 1,
         [&] { return Prefs::Stored(d.GetAchievemenClaim("isKillTen") ? 1 : 0); }},
        {"Player", [&] { d.SetPlayer(2); }, 2, [&] { return Prefs::Stored(d.GetPlayer()); }},
        {"purchaseItem", [&] { d.SetPurchasedPlayer(5); }, 5,
         [&] { return Prefs::Stored(d.GetPurchasedPlayer()); }},
        {"Ammo", [&] { d.SetAmmo(30); }, 30, [&] { return Prefs::Stored(d.getAmmo()); }},
        {"isFirstTimeRun", [&] { d.SetFirstTimeRun(1); }, 1,
         [&] { return Prefs::Stored(d.GetFirestTimeRun()); }},
        {"Toturial", [&] { d.SetToutial(1); }, 1, [&] { return Prefs::Stored(d.GetToutial()); }},
        {"senstivity", [&] { d.SetSenstivty(1.5f); }, 1.5f,
         [&] { return Prefs::Stored(d.GetSenstivty()); }},
    };
    // The video accessors have no index parameter, so these two arrays supply one; index 0 stands
    // for video 1.
    const std::function<void(int)> setVideo[] = {
        [&](int v) { d.SetWatchVideo1(v); }, [&](int v) { d.SetWatchVideo2(v); },
        [&](int v) { d.SetWatchVideo3(v); }, [&](int v) { d.SetWatchVideo4(v); },
        [&](int v) { d.SetWatchVideo5(v); }, [&](int v) { d.SetWatchVideo6(v); },
        [&](int v) { d.SetWatchVideo7(v); }};
    const std::function<int()> getVideo[] = {
        [&] { return d.GetWatchVideo1(); }, [&] { return d.GetWatchVideo2(); },
        [&] { return d.GetWatchVideo3(); }, [&] { return d.GetWatchVideo4(); },
        [&] { return d.GetWatchVideo5(); }, [&] { return d.GetWatchVideo6(); },
        [&] { return d.GetWatchVideo7(); }};
    for (int i = 0; i < 7; ++i) {
        // Here set and get are copied into the lambdas, since setVideo and getVideo are locals
        // that end with this function. For i = 0 the row is key "GetWatchVideo1" with value 20,
        // for i = 6 it is "GetWatchVideo7" with 26. The key starts with "Get" for the setter as
        // well.
        all.push_back({"GetWatchVideo" + std::to_string(i + 1),
                       [set = setVideo[i], i] { set(20 + i); }, 20 + i,
                       [get = getVideo[i]] { return Prefs::Stored(get()); }});
    }
    return all;
}

class ZKV_GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Open(dir.str());
        // Several tests count log lines, so whatever was logged before the test, or by opening the
        // store, has to go first.
        engine::log::Clear();
    }
    void TearDown() override { Prefs::Close(); }
    preftest::TempDir dir;
};

TEST_F(ZKV_GameDataTest, AFreshInstallReadsTheStartingValues) {
    EXPECT_EQ(Data().GetGold(), 0);
    EXPECT_EQ(Data().GetCoins(), 0);
    EXPECT_EQ(Data().GetCurrentChaselevel(), 1);  // level index 0 is open
    EXPECT_EQ(Data().GetCurrentEscelevel(), 1);
    EXPECT_EQ(Data().GetCurrentGunIndex(), 0);
    EXPECT_EQ(Data().GetVolum(), 1.0f);
    EXPECT_EQ(Data().GetGraphicLevel(), 0);
    // Read straight from the store with 0 as the fallback, so an absent key passes here as well as
    // a stored 0.
    EXPECT_EQ(Prefs::GetInt(ZKV_GameData::Key::Language, 0), 0);
    EXPECT_EQ(Data().GetPurchaseItemList(), Ints{0});  // creature 0 is owned
    EXPECT_EQ(Data().GetPurchaseItem2List(), Ints{0});
    EXPECT_EQ(Data().GetGuns(), -1);
    EXPECT_EQ(Data().GetSenstivty(), 3.0f);
    EXPECT_FALSE(Data().GetAchievemenClaim("isKillTen"));
    EXPECT_EQ(Data().GetAchievementProgressData("KillTen"), 0.0f);
    EXPECT_FALSE(Prefs::HasKey(ZKV_GameData::Key::LastRewardTime));
    // Reading keys that were never written is normal on a fresh install and must not log an error.
    EXPECT_EQ(preftest::ErrorLines(), 0);
}

TEST_F(ZKV_GameDataTest, EveryOperationStoresItsOwnKeyWithItsType) {
    for (const Saved& saved : EveryOperation()) {
        SCOPED_TRACE(saved.key);
        saved.set();
        // ASSERT rather than EXPECT, because the next line dereferences the result; a missing key
        // ends the whole test and the remaining rows are not tried.
        ASSERT_TRUE(Prefs::Get(saved.key).has_value()) << "nothing stored under the key";
        EXPECT_EQ(*Prefs::Get(saved.key), saved.stored);
        EXPECT_EQ(saved.get(), saved.stored);
    }
    EXPECT_EQ(preftest::ErrorLines(), 0);
}

TEST_F(ZKV_GameDataTest, BothOwnedListPairsShareOneStoredArray) {
    const std::function<void(const Ints&)> writers[] = {
        [](const Ints& v) { Data().SetPurchasedItemList(v); },
        [](const Ints& v) { Data().SetPurchasedItem2List(v); },
    };
    Ints items = {0};
    for (const auto& write : writers) {
        // The list grows before each write, to {0, 2} and then {0, 2, 4}, so a getter cannot pass
        // by returning what the previous writer stored.
        items.push_back(static_cast<std::int32_t>(items.size()) * 2);
        write(items);
        EXPECT_EQ(Data().GetPurchaseItemList(), items);
        EXPECT_EQ(Data().GetPurchaseItem2List(), items);
        EXPECT_EQ(Prefs::GetString("PurchasedItem"), prefcodec::EncodeIntArray(items));
    }
}

TEST_F(ZKV_GameDataTest, DeleteDataRemovesExactlyItsFourKeys) {
    const std::vector<Saved> all = EveryOperation();
    for (const Saved& saved : all) saved.set();
    Data().DeleteData();

    // Rows outside this set must keep both key and value. A new row in EveryOperation is therefore
    // expected to survive DeleteData unless its key is added here.
    const std::set<std::string> removed = {"coins", "Guns", "PurchasedItem", "Ammo"};
    for (const Saved& saved : all) {
        SCOPED_TRACE(saved.key);
        EXPECT_EQ(Prefs::HasKey(saved.key), removed.count(saved.key) == 0);
        if (removed.count(saved.key) == 0) {
            EXPECT_EQ(saved.get(), saved.stored);
        }
    }
    // Once their keys are gone, the getters fall back to the fresh-install defaults, which are not
    // all zero: Guns is -1 and the owned list is {0}.
    EXPECT_EQ(Data().GetCoins(), 0);
    EXPECT_EQ(Data().GetGuns(), -1);
    EXPECT_EQ(Data().GetPurchaseItemList(), Ints{0});
    EXPECT_EQ(Data().getAmmo(), 0);
}

// The cases overwrite one key in turn, so its type changes between them. A float 1.0 and the text
// "1" do not count as claimed, and the deletion comes last, when there is a value to delete.
TEST_F(ZKV_GameDataTest, AClaimFlagIsClaimedOnlyWhenStoredAsExactlyOne) {
    const std::pair<std::function<void()>, bool> cases[] = {
        {[] { Prefs::SetInt("isKillTen", 1); }, true},
        {[] { Prefs::SetInt("isKillTen", 0); }, false},
        {[] { Prefs::SetInt("isKillTen", 2); }, false},
        {[] { Prefs::SetInt("isKillTen", -1); }, false},
        {[] { Prefs::SetFloat("isKillTen", 1.0f); }, false},
        {[] { Prefs::SetString("isKillTen", "1"); }, false},
        {[] { Prefs::DeleteKey("isKillTen"); }, false},
    };
    for (const auto& [store, claimed] : cases) {
        store();
        // The cases hold functions, which say nothing in a failure message, so the stored value is
        // printed instead.
        EXPECT_EQ(Data().GetAchievemenClaim("isKillTen"), claimed)
            << testing::PrintToString(Prefs::Get("isKillTen"));
    }
}

TEST_F(ZKV_GameDataTest, ADamagedOwnedListReadsEmptyUntilWrittenAgain) {
    const std::pair<std::string, std::string> cases[] = {
        {"AQAAAA==", "Corrupt preference file for PurchasedItem"},
        {"AgAAAAA=", "PurchasedItem is not a Int32 array"},
        {"creature 0", "Corrupt preference file for PurchasedItem"},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        Prefs::SetString("PurchasedItem", text);
        engine::log::Clear();
        // An absent list reads as {0}, but a damaged one reads as empty, so creature 0 is not
        // owned either.
        EXPECT_TRUE(Data().GetPurchaseItemList().empty()) << "creature 0 still counts as owned";
        ASSERT_EQ(engine::log::Lines().size(), 1u);
        EXPECT_EQ(engine::log::Lines()[0].text, line);
        // Reading leaves the damaged text in place; only a setter replaces it.
        EXPECT_EQ(Prefs::GetString("PurchasedItem"), text) << "the damaged value was rewritten";

        Data().SetPurchasedItemList(Ints{0, 4});
        EXPECT_EQ(Data().GetPurchaseItem2List(), (Ints{0, 4}));
        // Still the one line from the first read: neither the new write nor the read through the
        // second accessor logged anything.
        EXPECT_EQ(engine::log::Lines().size(), 1u);
    }
}

}  // namespace
