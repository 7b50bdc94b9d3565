// The three simulated ad-network kits. Sections: settings; the module (one
// per world: what each network knows, the video showing, the events waiting
// for the next frame); network A; network B; network C; the simulation.
#include <deque>
#include <optional>

#include "engine/Ads.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"

namespace engine::ads {

namespace {

// ------------------------------------------------------------ settings

const char* letter(Network n) {
    switch (n) {
        case Network::A:
            return "A";
        case Network::B:
            return "B";
        case Network::C:
            return "C";
    }
    return "?";
}

// Builds names such as adNetworkAReady or adNetworkBVideoSeconds.
std::string settingKey(Network n, const char* what) {
    return std::string("adNetwork") + letter(n) + what;
}

// An empty value counts as not set and gives the fallback silently. The match is exact, so "True"
// is logged as an error and also gives the fallback.
bool readBool(const std::string& key, bool fallback) {
    std::string v = Settings::Get(key);
    if (v.empty()) return fallback;
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    log::Error("setting " + key + " is '" + v + "', not true or false; using " +
               (fallback ? "true" : "false"));
    return fallback;
}

double readSeconds(const std::string& key, double fallback) {
    std::string v = Settings::Get(key);
    if (v.empty()) return fallback;
    char* end = nullptr;
    double s = std::strtod(v.c_str(), &end);
    // The whole text must be a number: "30s" stops at the s and is refused. The comparison of s
    // with itself fails only for NaN. Negative values pass; BeginFrame treats them like 0.
    if (end == v.c_str() || *end != '\0' || !(s == s)) {
        log::Error("setting " + key + " is '" + v + "', not a number of seconds; using " +
                   std::to_string(fallback));
        return fallback;
    }
    return s;
}

Ending readEnding(const std::string& key) {
    std::string v = Settings::Get(key, "finished");
    if (v == "finished") return Ending::Finished;
    if (v == "skipped") return Ending::Skipped;
    if (v == "failed") return Ending::Failed;
    log::Error("setting " + key + " is '" + v +
               "', not finished, skipped or failed; using finished");
    return Ending::Finished;
}

// ------------------------------------------------------------ the module

constexpr double kLoadSeconds = 1.0;  // how long network B takes to answer a load
constexpr double kDefaultVideoSeconds = 30.0;

// The network functions below change this state and queue their reports with Later, so a game
// callback normally runs from BeginFrame and not inside the call that caused it. EndVideo and
// DeliverNetworkBEvent are the exceptions, as they flush at once.
class AdsModule final : public WorldModule {
public:
    explicit AdsModule(World&) {
        // The settings are read once, when the module is made; afterwards SetReady changes
        // readiness without touching them.
        for (Network n : {Network::A, Network::B, Network::C}) {
            Net& s = net(n);
            s.ready = readBool(settingKey(n, "Ready"), false);
            s.videoSeconds = readSeconds(settingKey(n, "VideoSeconds"), kDefaultVideoSeconds);
            s.outcome = readEnding(settingKey(n, "Outcome"));
        }
    }

    // ready is what the simulation offers and initialised is what the game has done; a network has
    // a video to show only when both are true.
    struct Net {
        bool ready = false;
        double videoSeconds = kDefaultVideoSeconds;
        Ending outcome = Ending::Finished;
        bool initialised = false;
    };
    // The single video on screen. Network B leaves placement empty, and only network A fills
    // optionsA.
    struct Showing {
        Network network;
        std::string placement;
        double elapsed = 0.0;
        NetworkA::ShowOptions optionsA;
    };
    struct Pending {
        double dueIn;  // seconds of unscaled time from now
        std::function<void()> deliver;
    };

    // Indexed by the numeric value of Network, so a further network needs a larger array.
    Net nets[3];
    std::optional<Showing> showing;
    std::deque<Pending> pending;
    // network B
    std::string receiver;
    // network C
    std::vector<std::string> placementsC;
    // Network C's listeners live here, so they belong to one world and go with it.
    UIEvent<> cInitialised;
    UIEvent<std::string> cStarted;
    UIEvent<std::string, NetworkC::AdFinishedEventArgs> cFinished;

    Net& net(Network n) { return nets[static_cast<int>(n)]; }

    static AdsModule& Get() { return World::Current().Module<AdsModule>(); }

    // Queues DELIVER for the start of a later frame.
    void Later(std::function<void()> deliver, double dueIn = 0.0) {
        pending.push_back(Pending{dueIn, std::move(deliver)});
    }

    // Delivers what is due, in the order it was queued.
    void Flush() {
        // A delivery may queue more: those wait for a later flush.
        std::deque<Pending> now;
        // Swapping first gives this flush a fixed list. A delivery that calls Later then pushes to
        // the other deque and cannot disturb the loop or prolong it without end.
        now.swap(pending);
        while (!now.empty()) {
            Pending p = std::move(now.front());
            now.pop_front();
            if (p.dueIn <= 0.0) {
                p.deliver();
            } else {
                // Not due yet: it goes back with its remaining time unchanged, since only
                // BeginFrame counts time down.
                pending.push_back(std::move(p));
            }
        }
    }

    void BeginFrame(float unscaledDt) override {
        // Time is taken off before the flush. A load answer due in 1.0 s, at 0.25 s a frame, goes
        // 0.75, 0.5, 0.25, 0 and is delivered in the fourth frame.
        for (Pending& p : pending) p.dueIn -= unscaledDt;
        Flush();
        // This comes after the flush, so the reports of a video that runs out here wait for the
        // next frame. With a length of 0 or less a video never runs out by itself and stays until
        // EndVideo.
        if (showing && net(showing->network).videoSeconds > 0.0) {
            showing->elapsed += unscaledDt;
            if (showing->elapsed >= net(showing->network).videoSeconds)
                End(net(showing->network).outcome);
        }
    }

    // The three networks share one slot, so a video of any of them blocks the others. On false the
    // options are dropped, callback included, and the caller has to report the refusal.
    bool Begin(Network n, std::string placement, NetworkA::ShowOptions options = {}) {
        if (showing) {
            log::Warning(std::string("ad network ") + letter(n) + ": a video of network " +
                         letter(showing->network) + " is showing; this one does not start");
            return false;
        }
        showing = Showing{n, std::move(placement), 0.0, std::move(options)};
        return true;
    }

    // The video showing ends so; its network reports it its own way.
    void End(Ending ending);
};

// ------------------------------------------------------------ network B events

void deliverToReceiver(const std::string& text) {
    AdsModule& m = AdsModule::Get();
    if (m.receiver.empty()) return;  // nobody listens yet: the kit drops the event
    GameObject* target = nullptr;
    World::Current().ForEachObject([&](GameObject& o) {
        // The receiver is looked up by name at each delivery, so an object that was renamed,
        // deactivated or marked for destruction in the meantime is not chosen.
        if (o.activeInHierarchy() && !o.destroyPending() && o.name == m.receiver) {
            target = &o;
            return false;
        }
        return true;
    });
    if (!target) {
        log::Warning("ad network B: no active object named '" + m.receiver +
                     "' receives its events");
        return;
    }
    // Every component of the receiver with the operation gets the text.
    Handle<GameObject> keep(target);
    // The receivers are gathered before any is called, because an operation may add or destroy
    // components. The handles let the loop below skip one that an earlier call destroyed.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : target->Components()) {
        if (c && !c->destroyPending() && c->GetClass().Op(NetworkB::kReceiverOperation))
            receivers.emplace_back(c.get());
    }
    for (const auto& h : receivers) {
        Component* c = h.get();
        if (!c) continue;
        const OpInfo* op = c->GetClass().Op(NetworkB::kReceiverOperation);
        // A failed call is logged and the remaining receivers still get the text.
        std::string err = reflect::Call(*c, *op, Value::String(text));
        if (!err.empty())
            log::Error("ad network B: " + c->GetClass().name + "." +
                       std::string(NetworkB::kReceiverOperation) + ": " + err);
    }
}

// Only the text is stored. The receiver is the one set at delivery time, so SetEventReceiver still
// counts for events already queued.
void sendB(std::string text, double dueIn = 0.0) {
    AdsModule::Get().Later([t = std::move(text)] { deliverToReceiver(t); }, dueIn);
}

void AdsModule::End(Ending ending) {
    if (!showing) return;
    // The slot is emptied before any report is queued, so a callback that hears of the ending can
    // start the next video at once.
    Showing s = std::move(*showing);
    showing.reset();
    switch (s.network) {
        case Network::A: {
            auto cb = std::move(s.optionsA.resultCallback);
            NetworkA::ShowResult r = ending == Ending::Finished  ? NetworkA::ShowResult::Finished
                                     : ending == Ending::Skipped ? NetworkA::ShowResult::Skipped
                                                                 : NetworkA::ShowResult::Failed;
            if (cb) Later([cb, r] { cb(r); });
            break;
        }
        case Network::B:
            // The entries are queued without delay and arrive in this order. A skipped video gives
            // VIDEOSTOPPED, USERCLOSEDEARLY, HIDDENREWARDED; the reward event comes only with
            // Finished.
            sendB("VIDEOSTOPPED");
            if (ending == Ending::Finished) sendB("REWARDAPPROVEDINFO|1|coins");
            if (ending == Ending::Skipped) sendB("USERCLOSEDEARLY");
            if (ending == Ending::Failed) sendB("DISPLAYFAILED");
            sendB("HIDDENREWARDED");
            break;
        case Network::C: {
            NetworkC::AdFinishedEventArgs args;
            // Skipped and Failed look alike to network C's listeners: both give false, with the
            // seconds shown so far.
            args.IsCompletedView = ending == Ending::Finished;
            args.TimeWatched = s.elapsed;
            Later([placement = s.placement, args] {
                AdsModule::Get().cFinished.Invoke(placement, args);
            });
            break;
        }
    }
}

}  // namespace

// ------------------------------------------------------------ network A

namespace NetworkA {

void Initialize(std::string_view gameId, bool testMode) {
    AdsModule::Get().net(Network::A).initialised = true;
}

bool isInitialized() {
    return AdsModule::Get().net(Network::A).initialised;
}

bool IsReady(std::string_view placementId) {
    AdsModule& m = AdsModule::Get();
    const auto& n = m.net(Network::A);
    // Any placement name that is not empty will do. The answer stays true while a video is
    // showing, so Show can pass this test and still be refused by Begin.
    return n.initialised && n.ready && !placementId.empty();
}

void Show(std::string_view placementId, ShowOptions options) {
    AdsModule& m = AdsModule::Get();
    if (!IsReady(placementId)) {
        log::Warning("ad network A: no video is ready for placement '" + std::string(placementId) +
                     "'");
        // A refusal is also answered through the queue, so the caller's callback does not run
        // before Show has returned.
        if (auto cb = options.resultCallback) m.Later([cb] { cb(ShowResult::Failed); });
        return;
    }
    // Copied first, because the options are moved into Begin and their callback is no longer there
    // to report a refusal.
    auto cb = options.resultCallback;
    if (!m.Begin(Network::A, std::string(placementId), std::move(options))) {
        if (cb) m.Later([cb] { cb(ShowResult::Failed); });
    }
}

}  // namespace NetworkA

// ------------------------------------------------------------ network B

namespace NetworkB {

// The key is only handed over: the simulated network accepts any, an empty
// one included.
void SetSdkKey(std::string_view) {}

void InitializeSdk() {
    AdsModule::Get().net(Network::B).initialised = true;
}

bool isInitialized() {
    return AdsModule::Get().net(Network::B).initialised;
}

void LoadRewardedInterstitial() {
    AdsModule& m = AdsModule::Get();
    // The outcome is fixed now and reported after kLoadSeconds; a SetReady in between does not
    // change it.
    bool ok = m.net(Network::B).initialised && m.net(Network::B).ready;
    sendB(ok ? "LOADEDREWARDED" : "LOADFAILED", kLoadSeconds);
}

bool IsIncentInterstitialReady() {
    const auto& n = AdsModule::Get().net(Network::B);
    // Follows the simulated readiness alone: no earlier load is required.
    return n.initialised && n.ready;
}

void ShowRewardedInterstitial() {
    AdsModule& m = AdsModule::Get();
    // Begin is tried only when a video is ready. A refusal sends DISPLAYFAILED alone, without the
    // VIDEOSTOPPED and HIDDENREWARDED that follow a video that ran.
    if (!IsIncentInterstitialReady() || !m.Begin(Network::B, "")) {
        sendB("DISPLAYFAILED");
        return;
    }
    sendB("DISPLAYEDREWARDED");
    sendB("VIDEOBEGAN");
}

void SetEventReceiver(std::string_view objectName) {
    // An empty name turns delivery off: events that come due meanwhile are dropped, not kept.
    AdsModule::Get().receiver = std::string(objectName);
}

}  // namespace NetworkB

// ------------------------------------------------------------ network C

namespace NetworkC {

void Init(std::string_view appId, const std::vector<std::string>& placements) {
    AdsModule& m = AdsModule::Get();
    m.net(Network::C).initialised = true;
    // A second Init replaces the placement list and does not add to it.
    m.placementsC = placements;
    // As the event is queued, a listener added right after Init in the same frame still hears it.
    m.Later([] { AdsModule::Get().cInitialised.Invoke(); });
}

bool isInitialized() {
    return AdsModule::Get().net(Network::C).initialised;
}

bool IsAdvertAvailable(std::string_view placement) {
    AdsModule& m = AdsModule::Get();
    const auto& n = m.net(Network::C);
    if (!n.initialised || !n.ready) return false;
    for (const auto& p : m.placementsC)
        if (p == placement) return true;
    return false;
}

// A refusal is only logged: neither the start event nor the finish event follows, so callers
// should ask IsAdvertAvailable first.
void PlayAd(std::string_view placement) {
    AdsModule& m = AdsModule::Get();
    if (!IsAdvertAvailable(placement)) {
        log::Warning("ad network C: no video is available for the placement asked for");
        return;
    }
    if (!m.Begin(Network::C, std::string(placement))) return;
    // The name is copied because the view may no longer be valid when the event is delivered.
    m.Later([p = std::string(placement)] { AdsModule::Get().cStarted.Invoke(p); });
}

UIEvent<>& onInitializeEvent() {
    return AdsModule::Get().cInitialised;
}
UIEvent<std::string>& onAdStartEvent() {
    return AdsModule::Get().cStarted;
}
UIEvent<std::string, AdFinishedEventArgs>& onAdFinishedEvent() {
    return AdsModule::Get().cFinished;
}

}  // namespace NetworkC

// ------------------------------------------------------------ the simulation

void SetReady(Network network, bool ready) {
    // Affects later checks and shows only; a video already showing goes on.
    AdsModule::Get().net(network).ready = ready;
}

bool isReady(Network network) {
    return AdsModule::Get().net(network).ready;
}

// On false the argument is left as it was, so read it only after true.
bool VideoShowing(Network& network) {
    AdsModule& m = AdsModule::Get();
    if (!m.showing) return false;
    network = m.showing->network;
    return true;
}

bool EndVideo(Ending ending) {
    AdsModule& m = AdsModule::Get();
    if (!m.showing) return false;
    // What the show started (network B's VIDEOBEGAN, network C's started
    // event) is delivered before the ending; answers to loads keep their time.
    m.Flush();
    if (!m.showing) return false;  // it ended meanwhile
    m.End(ending);
    // Delivers the ending's reports now, so their effects are visible when this returns and no
    // frame has to pass.
    m.Flush();
    return true;
}

void DeliverNetworkBEvent(std::string_view text) {
    // Events already due go out first, so the given text cannot overtake them.
    AdsModule::Get().Flush();
    deliverToReceiver(std::string(text));
}

}  // namespace engine::ads
