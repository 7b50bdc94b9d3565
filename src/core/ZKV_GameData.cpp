/*
 * Reads and writes the saved game values, binding each accessor to a key and the default an absent
 * key reads as. Integers pass through two small helpers, floats go straight to the store, and
 * lists and flags go through prefcodec. The object holds no data of its own, so the store is the
 * only shared state and a getter sees whatever was last written under its key, by any route. Gold
 * and coin writes also raise an event; the other setters only store. The block at the end exposes
 * a subset of the writers by name.
 */
#include "core/ZKV_GameData.h"

#include "core/GameEvents.h"
#include "core/PrefArrayCodec.h"
#include "engine/Events.h"
#include "engine/Prefs.h"
#include "engine/Reflect.h"


namespace {

using Prefs = engine::Prefs;
using Key = ZKV_GameData::Key;

// Absent owned-creature list reads as one element 0: creature 0 is owned.
constexpr std::int32_t kListDefaultValue = 0;
constexpr int kListDefaultSize = 1;

// An absent key reads as 0 unless the caller passes another default, so a getter without one
// cannot tell "never saved" from a saved 0.
int getInt(std::string_view key, int def = 0) {
    return Prefs::GetInt(key, def);
}
void setInt(std::string_view key, int value) {
    Prefs::SetInt(key, value);
}

}  // namespace

// The local static is built on the first call, and the language makes that initialisation happen
// once even if threads race for it.
ZKV_GameData& ZKV_GameData::Instance() {
    static ZKV_GameData instance;
    return instance;
}

int ZKV_GameData::GetGold() const {
    return getInt(Key::Gold);
}
// The old balance has to be read before the write, or the delta would come out as 0. The event
// follows the write, so a listener that calls GetGold sees the new balance. It is raised even when
// nothing changed, with delta 0.
void ZKV_GameData::SetGold(int gold) {
    const int before = getInt(Key::Gold);
    setInt(Key::Gold, gold);
    // Widened before subtracting, since the difference of two ints may not fit in one: from
    // -2000000000 to 2000000000 the delta is 4000000000.
    engine::Raise(game::GoldChanged{gold, std::int64_t{gold} - before});
}
int ZKV_GameData::GetCoins() const {
    return getInt(Key::Coins);
}
// Same order as SetGold: read, store, then raise. Going from 50 to 30 raises balance 30 with delta
// -20.
void ZKV_GameData::SetCoins(int coins) {
    const int before = getInt(Key::Coins);
    setInt(Key::Coins, coins);
    engine::Raise(game::CoinsChanged{coins, std::int64_t{coins} - before});
}
int ZKV_GameData::GetHealthKit() const {
    return getInt(Key::HealthKit);
}
void ZKV_GameData::SetHealthKit(int kit) {
    setInt(Key::HealthKit, kit);
}
int ZKV_GameData::GetGarnade() const {
    return getInt(Key::Garnade);
}
void ZKV_GameData::SetGrnade(int grande) {
    setInt(Key::Garnade, grande);
}
int ZKV_GameData::GetCurrentGunIndex() const {
    return getInt(Key::CurrentGun);
}
void ZKV_GameData::SetCurrentGunIndex(int gunIdex) {
    setInt(Key::CurrentGun, gunIdex);
}
int ZKV_GameData::GetCurrentChaselevel() const {
    return getInt(Key::UnlockLevelChase, 1);
}
void ZKV_GameData::SetCurrentChaselevel(int level) {
    setInt(Key::UnlockLevelChase, level);
}
// Defaults to 1 as the chase track does, but under its own key, so the two advance independently.
int ZKV_GameData::GetCurrentEscelevel() const {
    return getInt(Key::UnlockLevelEsc, 1);
}
void ZKV_GameData::SetCurrentEscelevel(int level) {
    setInt(Key::UnlockLevelEsc, level);
}
int ZKV_GameData::GetCurrentMode() const {
    return getInt(Key::Mode);
}
void ZKV_GameData::SetCurrentMode(int ModeValue) {
    setInt(Key::Mode, ModeValue);
}

// A damaged value comes back as an empty list, not as [0], so callers must not assume a first
// element.
std::vector<std::int32_t> ZKV_GameData::GetPurchaseItemList() const {
    return prefcodec::GetIntArray(Key::PurchasedItem, kListDefaultValue, kListDefaultSize);
}
// Replaces the whole array. To add creature 2 to [0], read the list, append and pass [0, 2], which
// is stored as the Base64 text of 9 bytes: the type byte and two elements of 4.
void ZKV_GameData::SetPurchasedItemList(std::span<const std::int32_t> items) {
    prefcodec::SetIntArray(Key::PurchasedItem, items);
}
std::vector<std::int32_t> ZKV_GameData::GetPurchaseItem2List() const {
    return prefcodec::GetIntArray(Key::PurchasedItem, kListDefaultValue, kListDefaultSize);
}
void ZKV_GameData::SetPurchasedItem2List(std::span<const std::int32_t> items) {
    prefcodec::SetIntArray(Key::PurchasedItem, items);
}

// The default of -1 keeps "nothing saved" apart from index 0.
int ZKV_GameData::GetGuns() const {
    return getInt(Key::Guns, -1);
}
void ZKV_GameData::SetGuns(int GunIndex) {
    setInt(Key::Guns, GunIndex);
}

// The method names count from 1 and the key array from 0, so number N uses element N - 1, up to
// element 6 for the seventh.
int ZKV_GameData::GetWatchVideo1() const {
    return getInt(Key::WatchVideo[0]);
}
int ZKV_GameData::GetWatchVideo2() const {
    return getInt(Key::WatchVideo[1]);
}
int ZKV_GameData::GetWatchVideo3() const {
    return getInt(Key::WatchVideo[2]);
}
int ZKV_GameData::GetWatchVideo4() const {
    return getInt(Key::WatchVideo[3]);
}
int ZKV_GameData::GetWatchVideo5() const {
    return getInt(Key::WatchVideo[4]);
}
int ZKV_GameData::GetWatchVideo6() const {
    return getInt(Key::WatchVideo[5]);
}
int ZKV_GameData::GetWatchVideo7() const {
    return getInt(Key::WatchVideo[6]);
}
void ZKV_GameData::SetWatchVideo1(int value) {
    setInt(Key::WatchVideo[0], value);
}
void ZKV_GameData::SetWatchVideo2(int value) {
    setInt(Key::WatchVideo[1], value);
}
void ZKV_GameData::SetWatchVideo3(int value) {
    setInt(Key::WatchVideo[2], value);
}
void ZKV_GameData::SetWatchVideo4(int value) {
    setInt(Key::WatchVideo[3], value);
}
void ZKV_GameData::SetWatchVideo5(int value) {
    setInt(Key::WatchVideo[4], value);
}
void ZKV_GameData::SetWatchVideo6(int value) {
    setInt(Key::WatchVideo[5], value);
}
void ZKV_GameData::SetWatchVideo7(int value) {
    setInt(Key::WatchVideo[6], value);
}

float ZKV_GameData::GetVolum() const {
    return Prefs::GetFloat(Key::SoundVolume, 1.0f);
}
// Stored as given, with no clamping; keeping the value in range is up to the caller.
void ZKV_GameData::SetVolum(float num) {
    Prefs::SetFloat(Key::SoundVolume, num);
}
int ZKV_GameData::GetGraphicLevel() const {
    return getInt(Key::GraphicSetting);
}
void ZKV_GameData::SetGraphicLevel(int num) {
    setInt(Key::GraphicSetting, num);
}

// The achievement's name is itself the key, so it must not equal one of the fixed keys: an
// achievement called "Ammo" would share its entry with the ammo count.
float ZKV_GameData::GetAchievementProgressData(std::string_view name) const {
    return Prefs::GetFloat(name, 0.0f);
}
void ZKV_GameData::SetAchievementProgressData(std::string_view name, float prograss) {
    Prefs::SetFloat(name, prograss);
}
// Passing the bare name without the prefix would address the progress float instead of the claim
// flag.
bool ZKV_GameData::GetAchievemenClaim(std::string_view name) const {
    return prefcodec::GetBool(name);
}
void ZKV_GameData::SetAchievemenClaim(std::string_view name, bool value) {
    prefcodec::SetBool(name, value);
}

int ZKV_GameData::GetPlayer() const {
    return getInt(Key::Player);
}
void ZKV_GameData::SetPlayer(int playerIndex) {
    setInt(Key::Player, playerIndex);
}
// A single integer under "purchaseItem", separate from the "PurchasedItem" array of owned
// creatures; DeleteData removes the array but leaves this one.
int ZKV_GameData::GetPurchasedPlayer() const {
    return getInt(Key::PurchaseItem);
}
void ZKV_GameData::SetPurchasedPlayer(int itemId) {
    setInt(Key::PurchaseItem, itemId);
}
int ZKV_GameData::getAmmo() const {
    return getInt(Key::Ammo);
}
void ZKV_GameData::SetAmmo(int ammo) {
    setInt(Key::Ammo, ammo);
}
int ZKV_GameData::GetFirestTimeRun() const {
    return getInt(Key::FirstTimeRun);
}
void ZKV_GameData::SetFirstTimeRun(int value) {
    setInt(Key::FirstTimeRun, value);
}
int ZKV_GameData::GetToutial() const {
    return getInt(Key::Toturial);
}
void ZKV_GameData::SetToutial(int num) {
    setInt(Key::Toturial, num);
}
float ZKV_GameData::GetSenstivty() const {
    return Prefs::GetFloat(Key::Senstivity, 3.0f);
}
void ZKV_GameData::SetSenstivty(float value) {
    Prefs::SetFloat(Key::Senstivity, value);
}

// Deleting rather than writing zeros brings the defaults back: afterwards coins and ammo read 0,
// guns -1 and the owned list [0]. It bypasses SetCoins, so no CoinsChanged is raised and a
// listener tracking the balance is not told.
void ZKV_GameData::DeleteData() {
    Prefs::DeleteKey(Key::Coins);
    Prefs::DeleteKey(Key::Guns);
    Prefs::DeleteKey(Key::PurchasedItem);
    Prefs::DeleteKey(Key::Ammo);
}

// Each entry goes through the ordinary setter, so a scripted SetGold raises GoldChanged too. The
// strings are what scenes and scripts refer to, so renaming one breaks its callers. The list,
// video and achievement setters are not registered here. The plus sign turns each captureless
// lambda into a plain function pointer.
WF_REFLECT_STATICS(ZKV_GameData) {
    r.staticOp("SetGold", +[](int v) { Instance().SetGold(v); });
    r.staticOp("SetCoins", +[](int v) { Instance().SetCoins(v); });
    r.staticOp("SetHealthKit", +[](int v) { Instance().SetHealthKit(v); });
    r.staticOp("SetGrnade", +[](int v) { Instance().SetGrnade(v); });
    r.staticOp("SetCurrentGunIndex", +[](int v) { Instance().SetCurrentGunIndex(v); });
    r.staticOp("SetCurrentChaselevel", +[](int v) { Instance().SetCurrentChaselevel(v); });
    r.staticOp("SetCurrentEscelevel", +[](int v) { Instance().SetCurrentEscelevel(v); });
    r.staticOp("SetCurrentMode", +[](int v) { Instance().SetCurrentMode(v); });
    r.staticOp("SetGuns", +[](int v) { Instance().SetGuns(v); });
    r.staticOp("SetVolum", +[](float v) { Instance().SetVolum(v); });
    r.staticOp("SetGraphicLevel", +[](int v) { Instance().SetGraphicLevel(v); });
    r.staticOp("SetPlayer", +[](int v) { Instance().SetPlayer(v); });
    r.staticOp("SetPurchasedPlayer", +[](int v) { Instance().SetPurchasedPlayer(v); });
    r.staticOp("SetAmmo", +[](int v) { Instance().SetAmmo(v); });
    r.staticOp("SetFirstTimeRun", +[](int v) { Instance().SetFirstTimeRun(v); });
    r.staticOp("SetToutial", +[](int v) { Instance().SetToutial(v); });
    r.staticOp("SetSenstivty", +[](float v) { Instance().SetSenstivty(v); });
    r.staticOp("DeleteData", +[] { Instance().DeleteData(); });
}
