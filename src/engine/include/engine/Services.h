#pragma once
// Platform services: the screen, quality levels, the localization package's
// current language, and the application (URLs, quitting, reachability, its
// package identifier). Everything but the screen size belongs to the running
// world, so each run (and each test's world) starts from the defaults.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The localization package's current language is set through here too.
#include "engine/Localization.h"

namespace engine {

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
// The device's own setting: the value before the game sets one.
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

namespace Screen {
// The screen size in pixels: --screen WxH, by default 1280x720.
int width();
int height();
// Sizes of 0 or less get an error line and change nothing.
void SetResolution(int width, int height);

// Seconds without input before the screen dims, or a SleepTimeout value.
int sleepTimeout();
void SetSleepTimeout(int seconds);
}  // namespace Screen

namespace QualitySettings {
inline constexpr int kLevels = 3;  // 0 low, 1 medium, 2 high
int GetQualityLevel();
// A level outside 0..2 gets an error line and changes nothing.
void SetQualityLevel(int level);
const std::vector<std::string>& names();
}  // namespace QualitySettings

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

namespace Application {
// Asks the platform to open URL. Every request is recorded. In an
// interactive build, and only when the setting "open_urls" is "true", an
// http or https address is handed to the desktop's opener (xdg-open) as one
// argument of its own, never through a shell; headless runs only record.
void OpenURL(std::string_view url);
// The last URL the game asked to open, if any, and every one in order.
std::optional<std::string> lastURL();
const std::vector<std::string>& openedURLs();

// Asks the application to quit; the windowed client ends after the frame.
void Quit();
bool quitRequested();

NetworkReachability internetReachability();
bool internetReachable();
// What the device reports (`net on|off` of the runner); reachable at the start.
void SetInternetReachable(bool reachable);

// The application's package identifier: the setting "package_id".
std::string identifier();

// Set by the windowed client; headless runs are not interactive.
void SetInteractive(bool interactive);
bool isInteractive();
}  // namespace Application

}  // namespace engine
