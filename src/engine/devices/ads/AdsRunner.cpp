// `wildfang run` commands of the simulated ad networks:
//   ads ready NET...   exactly these networks (A, B, C) have a video ready
//   ads none           no network has one
//   ads finish | ads skip | ads fail   the video showing ends so
//   ads event TEXT     TEXT reaches network B's receiver as an event
// and the root `ads.showing` (the network whose video is showing, or none).
#include "engine/Ads.h"
#include "engine/Log.h"
#include "engine/Runner.h"

namespace engine {

namespace {

std::string adsCommand(runner::Context&, const std::vector<std::string>& a) {
    const char* usage =
        "usage: ads ready NET... | ads none | ads finish | ads skip | ads fail | ads event TEXT";
    if (a.empty()) return usage;
    const std::string& what = a[0];
    if (what == "ready" || what == "none") {
        if (what == "none" && a.size() != 1) return "usage: ads none";
        if (what == "ready" && a.size() < 2) return "usage: ads ready NET... (A, B or C)";
        bool want[3] = {false, false, false};
        for (std::size_t i = 1; i < a.size(); ++i) {
            if (a[i] == "A" || a[i] == "a")
                want[0] = true;
            else if (a[i] == "B" || a[i] == "b")
                want[1] = true;
            else if (a[i] == "C" || a[i] == "c")
                want[2] = true;
            else
                return "ads ready: '" + a[i] + "' is not a network (A, B or C)";
        }
        ads::SetReady(ads::Network::A, want[0]);
        ads::SetReady(ads::Network::B, want[1]);
        ads::SetReady(ads::Network::C, want[2]);
        return {};
    }
    if (what == "finish" || what == "skip" || what == "fail") {
        if (a.size() != 1) return "usage: ads " + what;
        ads::Ending e = what == "finish" ? ads::Ending::Finished
                        : what == "skip" ? ads::Ending::Skipped
                                         : ads::Ending::Failed;
        if (!ads::EndVideo(e)) log::Warning("ads " + what + ": no video is showing");
        return {};
    }
    if (what == "event") {
        if (a.size() < 2) return "usage: ads event TEXT";
        std::string text;
        for (std::size_t i = 1; i < a.size(); ++i) text += (i > 1 ? " " : "") + a[i];
        ads::DeliverNetworkBEvent(text);
        return {};
    }
    return usage;
}

}  // namespace

WF_RUNNER_EXTENSION(registerAds) {
    runner::RegisterCommand("ads", adsCommand);
    runner::RegisterRoot("ads.showing", {[] {
                                             ads::Network n;
                                             if (!ads::VideoShowing(n)) return Value{};
                                             const char* names[] = {"A", "B", "C"};
                                             return Value::String(names[static_cast<int>(n)]);
                                         },
                                         {}});
}

}  // namespace engine
