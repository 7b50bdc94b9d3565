// Platform services: screen, quality, language, and the application.
#include "engine/Services.h"

#include <algorithm>

#include "UrlOpener.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"

namespace engine {

namespace {

// What belongs to the running world: a fresh run starts from these.
class ServicesModule final : public WorldModule {
public:
    explicit ServicesModule(World&) {}
    int sleepTimeout = SleepTimeout::SystemSetting;
    int quality = 0;
    std::vector<std::string> urls;
    bool quit = false;
    bool reachable = true;

    static ServicesModule& Get() { return World::Current().Module<ServicesModule>(); }
};

// The screen size is the process's: it is known before any world exists.
int gWidth = 1280;
int gHeight = 720;
// Starts false, so OpenURL only records addresses until SetInteractive(true).
bool gInteractive = false;

bool handedToDesktop(std::string_view url) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the <= 0x20
        // test; the cast keeps it at 195.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

}  // namespace

// ------------------------------------------------------------ Screen

namespace Screen {
int width() {
    return gWidth;
}
int height() {
    return gHeight;
}

void SetResolution(int w, int h) {
    // Both sides are checked before either is stored, so a refused call leaves the old size whole.
    if (w <= 0 || h <= 0) {
        log::Error("Screen.SetResolution(" + std::to_string(w) + ", " + std::to_string(h) +
                   "): a size must be positive");
        return;
    }
    gWidth = w;
    gHeight = h;
}

int sleepTimeout() {
    return ServicesModule::Get().sleepTimeout;
}
void SetSleepTimeout(int seconds) {
    ServicesModule::Get().sleepTimeout = seconds;
}
}  // namespace Screen

// ------------------------------------------------------------ QualitySettings

namespace QualitySettings {
int GetQualityLevel() {
    return ServicesModule::Get().quality;
}

void SetQualityLevel(int level) {
    // A level out of range is reported and leaves the current one in place.
    if (level < 0 || level >= kLevels) {
        log::Error("QualitySettings.SetQualityLevel(" + std::to_string(level) +
                   "): levels are 0 to " + std::to_string(kLevels - 1));
        return;
    }
    ServicesModule::Get().quality = level;
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> n{"Low", "Medium", "High"};
    return n;
}
}  // namespace QualitySettings

// ------------------------------------------------------------ Application

namespace Application {
void OpenURL(std::string_view url) {
    // Recorded before the checks, so lastURL and openedURLs include addresses that were never
    // handed to the opener.
    ServicesModule::Get().urls.emplace_back(url);
    // Opening needs both an interactive process and the setting at exactly "true"; otherwise the
    // call ends silently.
    if (!gInteractive || Settings::Get("open_urls") != "true") return;
    if (!handedToDesktop(url)) {
        log::Warning(
            "Application.OpenURL: only http and https addresses are opened; not opening '" +
            std::string(url) + "'");
        return;
    }
    services::CurrentOpener()(std::string(url));
}

// Gives a copy, while openedURLs gives a reference into the current world's list, which later
// OpenURL calls extend.
std::optional<std::string> lastURL() {
    const auto& urls = ServicesModule::Get().urls;
    if (urls.empty()) return std::nullopt;
    return urls.back();
}

const std::vector<std::string>& openedURLs() {
    return ServicesModule::Get().urls;
}

void Quit() {
    // Only raises a flag in the current world, which quitRequested reads; nothing stops here.
    ServicesModule::Get().quit = true;
}
bool quitRequested() {
    return ServicesModule::Get().quit;
}

// Follows the one reachable flag, so a connected world reports the local network.
NetworkReachability internetReachability() {
    return internetReachable() ? NetworkReachability::ReachableViaLocalAreaNetwork
                               : NetworkReachability::NotReachable;
}
bool internetReachable() {
    return ServicesModule::Get().reachable;
}
void SetInternetReachable(bool reachable) {
    ServicesModule::Get().reachable = reachable;
}

std::string identifier() {
    return Settings::Get("package_id");
}

void SetInteractive(bool interactive) {
    gInteractive = interactive;
}
bool isInteractive() {
    return gInteractive;
}
}  // namespace Application

}  // namespace engine
