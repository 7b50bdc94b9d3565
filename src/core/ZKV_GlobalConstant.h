#pragma once
// State that carries the player's choices and a few flags from one scene to
// the next within one run. Every field starts at its initial value when the
// application starts; loading a scene resets nothing. Values that must
// survive a restart are in the preference store instead (ZKV_GameData).
#include <string_view>

#include "engine/Reflect.h"

namespace engine {
struct ClassInfo;
template <class T>
class Reflector;
}  // namespace engine

class ZKV_GlobalConstant {
public:
    ZKV_GlobalConstant() = delete;
    static const engine::ClassInfo& StaticClass();
    static void WfDeclare(engine::Reflector<ZKV_GlobalConstant>& r);

    // Level index of the level to play (0 to 20). A level scene started
    // without the level selection plays level 0.
    static int selectedlevel;
    // Which reward the next completed rewarded video pays: 0 the single
    // video, 1 to 7 the coin shop's offers, 8 continuing a level.
    static int watchVideo;
    // The next menu scene opens straight on the level selection; the main
    // menu clears it when it starts.
    static bool isNextLevelCome;
    // The gameplay panel ZKV_GamePlay is in its game-over countdown.
    static bool isGameOver;
    // Achievements complete and not yet claimed.
    static int notificationCount;
    // The video store was opened from the creature store; closing it returns there.
    static bool isGunStor;
    // Tab the coin shop opens on.
    static bool isGoldPannel;
    static bool isCashPannel;
    static bool isFreeCashPannel;
    // The coin shop's video store is open.
    static bool isPause;
    // A creature has been bought since the creature store opened.
    static bool isbuyItem;
    // Shown by the creature store.
    static int ammoCount;
    // The rescue mission's loading bar may still be started at the picking point.
    static bool isloadingbaron;
    // Reset to 0 when ZKV_GamePlay starts.
    static float currentTime;
    static float currentHealth;
};

// Names of the scenes that components load. Scene names are exact and
// case-sensitive; the scene list registers both spellings of the level scene.
namespace scenes {
inline constexpr std::string_view kMainMenu = "ZKV_Menu1";
// The menu scene that opens on the level selection when isNextLevelCome is set.
inline constexpr std::string_view kNextLevelMenu = "ZKV_Menu";
// The level scene, as loaded by GameManager.
inline constexpr std::string_view kGameplay = "Gameplay";
// The same level scene, as loaded by the loading bar.
inline constexpr std::string_view kGamePlay = "GamePlay";
// Build index loaded by the timed scene switch.
inline constexpr int kAfterLaunchBuildIndex = 1;
}  // namespace scenes
