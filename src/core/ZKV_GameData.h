#pragma once
// Typed access to the saved game data in the preference store: one pair of
// operations per saved value, each bound to one key, one type and one
// default. Nothing is cached: every read asks the store (served from memory)
// and every write reaches the disk before it returns.
//
// Read-modify-write (adding gold, counting videos) is the caller's: a Get
// followed by a Set of the new value.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Reflect.h"

namespace engine {
struct ClassInfo;
template <class T>
class Reflector;
}  // namespace engine

class ZKV_GameData {
public:
    // The writing operations by name, for scene events and scripts
    // (`call ZKV_GameData::SetGold 100`).
    static const engine::ClassInfo& StaticClass();
    static void WfDeclare(engine::Reflector<ZKV_GameData>& r);

    // The shared object, created on first use. It is never placed in a scene.
    static ZKV_GameData& Instance();
    ZKV_GameData(const ZKV_GameData&) = delete;
    ZKV_GameData& operator=(const ZKV_GameData&) = delete;

    // Every key the game stores, including those read and written directly
    // through engine::Prefs by the screens that own them.
    struct Key {
        static constexpr std::string_view Gold = "Gold";
        static constexpr std::string_view Coins = "coins";
        static constexpr std::string_view HealthKit = "healthKit";
        static constexpr std::string_view Garnade = "garnade";
        static constexpr std::string_view CurrentGun = "currentGun";
        static constexpr std::string_view UnlockLevelChase = "UnlockLevelChase";
        static constexpr std::string_view UnlockLevelEsc = "UnlockLevelEsc";
        static constexpr std::string_view Mode = "mode";
        static constexpr std::string_view PurchasedItem = "PurchasedItem";
        static constexpr std::string_view Guns = "Guns";
        static constexpr std::string_view WatchVideo[7] = {
            "GetWatchVideo1", "GetWatchVideo2", "GetWatchVideo3", "GetWatchVideo4",
            "GetWatchVideo5", "GetWatchVideo6", "GetWatchVideo7"};
        static constexpr std::string_view SoundVolume = "SoundVolume";
        static constexpr std::string_view GraphicSetting = "GraphicSetting";
        static constexpr std::string_view Language = "Language";  // integer, default 0
        // Achievement progress is keyed by the achievement's Name, its claim
        // flag by this prefix followed by the Name.
        static constexpr std::string_view ClaimPrefix = "is";
        static constexpr std::string_view LastRewardTime = "LastRewardTime";  // string, absent
        static constexpr std::string_view LastReward = "LastReward";          // integer, default 0
        static constexpr std::string_view UnlockLevel = "UnlockLevel";        // integer, default 1
        static constexpr std::string_view SelectedLevel = "selectedlevel";    // integer, default 1
        static constexpr std::string_view Player = "Player";
        static constexpr std::string_view PurchaseItem = "purchaseItem";
        static constexpr std::string_view Ammo = "Ammo";
        static constexpr std::string_view FirstTimeRun = "isFirstTimeRun";
        static constexpr std::string_view Toturial = "Toturial";
        static constexpr std::string_view Senstivity = "senstivity";
    };

    int GetGold() const;
    void SetGold(int gold);
    int GetCoins() const;
    void SetCoins(int coins);
    int GetHealthKit() const;
    void SetHealthKit(int kit);
    int GetGarnade() const;
    void SetGrnade(int grande);
    int GetCurrentGunIndex() const;
    void SetCurrentGunIndex(int gunIdex);
    // Number of open levels on the chase track (1 on a fresh install).
    int GetCurrentChaselevel() const;
    void SetCurrentChaselevel(int level);
    int GetCurrentEscelevel() const;
    void SetCurrentEscelevel(int level);
    int GetCurrentMode() const;
    void SetCurrentMode(int ModeValue);

    // Indices of the creatures owned, [0] on a fresh install. Both pairs use
    // the one stored array.
    std::vector<std::int32_t> GetPurchaseItemList() const;
    void SetPurchasedItemList(std::span<const std::int32_t> items);
    std::vector<std::int32_t> GetPurchaseItem2List() const;
    void SetPurchasedItem2List(std::span<const std::int32_t> items);

    int GetGuns() const;
    void SetGuns(int GunIndex);

    int GetWatchVideo1() const;
    int GetWatchVideo2() const;
    int GetWatchVideo3() const;
    int GetWatchVideo4() const;
    int GetWatchVideo5() const;
    int GetWatchVideo6() const;
    int GetWatchVideo7() const;
    void SetWatchVideo1(int value);
    void SetWatchVideo2(int value);
    void SetWatchVideo3(int value);
    void SetWatchVideo4(int value);
    void SetWatchVideo5(int value);
    void SetWatchVideo6(int value);
    void SetWatchVideo7(int value);

    float GetVolum() const;
    void SetVolum(float num);
    int GetGraphicLevel() const;
    void SetGraphicLevel(int num);

    float GetAchievementProgressData(std::string_view name) const;
    void SetAchievementProgressData(std::string_view name, float prograss);
    // NAME is the whole key, "is" prefix included.
    bool GetAchievemenClaim(std::string_view name) const;
    void SetAchievemenClaim(std::string_view name, bool value);

    int GetPlayer() const;
    void SetPlayer(int playerIndex);
    int GetPurchasedPlayer() const;
    void SetPurchasedPlayer(int itemId);
    int getAmmo() const;
    void SetAmmo(int ammo);
    int GetFirestTimeRun() const;
    void SetFirstTimeRun(int value);
    int GetToutial() const;
    void SetToutial(int num);
    float GetSenstivty() const;
    void SetSenstivty(float value);

    // Removes "coins", "Guns", "PurchasedItem" and "Ammo", in that order, and
    // nothing else.
    void DeleteData();

private:
    ZKV_GameData() = default;
};
