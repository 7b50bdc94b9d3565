/*
 * Turns the text events of ad network B into volume changes, payments and reloads. Awake settles
 * which copy runs, and Start then keeps that object and starts the network, so sdkKey must be set
 * before Start. From there on the events arrive at onAppLovinEventReceived, which reloads after a
 * payment or a failed load.
 */
#include "ads/Lovin.h"

#include <charconv>
#include <vector>

#include "ads/Data.h"
#include "ads/RunningGlue.h"
#include "engine/Ads.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/World.h"

using namespace engine;

std::string Lovin::sdkKey;
Handle<Lovin> Lovin::running_;

WF_REFLECT(Lovin) {
    WF_FIELDS(MenuSceneName, count);
    r.op("onAppLovinEventReceived", &Lovin::onAppLovinEventReceived);
}

namespace {

constexpr int kMaxReloads = 100;

// Empty fields are kept: "A|5|" gives "A", "5" and "", while a text without a bar gives one field.
std::vector<std::string> splitFields(const std::string& ev) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (true) {
        std::size_t bar = ev.find('|', from);
        fields.push_back(
            ev.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return fields;
        from = bar + 1;
    }
}

// A decimal number, the whole of TEXT ("5", "-2", "10.5").
bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    double v = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so the p == end test refuses "5x".
    // The fixed format takes no exponent, which refuses "1e3" as well.
    auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    return ec == std::errc() && p == end;
}

}  // namespace

void Lovin::Awake() {
    duplicate_ = !ClaimRunning(*this, running_);
}

void Lovin::Start() {
    if (duplicate_) return;
    DontDestroyOnLoad(&gameObject());
    ads::NetworkB::SetSdkKey(sdkKey);
    ads::NetworkB::InitializeSdk();
    ads::NetworkB::LoadRewardedInterstitial();
    ads::NetworkB::SetEventReceiver(gameObject().name);
}

void Lovin::onAppLovinEventReceived(const std::string& ev) {
    if (duplicate_) return;
    if (!Application::internetReachable()) return;
    // The reset comes before the load-failure test below, so a failure in the menu scene is
    // counted as 1.
    if (SceneManager::GetActiveScene().buildIndex() == MenuSceneName) count = 0;
    if (ev.find("REWARDAPPROVEDINFO") != std::string::npos) {
        std::vector<std::string> fields = splitFields(ev);
        if (fields.size() < 2 || !isNumber(fields[1])) {
            log::Warning("Lovin: reward event '" + ev +
                         "' has no amount as its second field; ignored");
            return;
        }
        // Volume returns before the third field is checked, so a reward event that pays nothing
        // still ends the silence.
        AudioListener::SetVolume(1.0f);
        if (fields.size() < 3) {
            log::Warning("Lovin: reward event '" + ev + "' has no third field; nothing is paid");
            return;
        }
        Data::RewardedAdWatched();
        ads::NetworkB::LoadRewardedInterstitial();
    }
    if (ev == "VIDEOBEGAN") AudioListener::SetVolume(0.0f);
    if (ev == "VIDEOSTOPPED") AudioListener::SetVolume(1.0f);
    if (ev == "LOADFAILED" && count < kMaxReloads) {
        ++count;
        ads::NetworkB::LoadRewardedInterstitial();
    }
}
