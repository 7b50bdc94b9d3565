/*
 * Gives the daily rewards one shared object and a current time that keeps running. Awake applies
 * the settings and settles which copy is shared; InitializeDate then gets a date from the service
 * or the device and hands it to Started, which sets the anchor Advance counts from. Until Started
 * has run, Advance does nothing. CheckRewards runs on the finished date before onInitialize is
 * raised, so a listener finds the day on offer already worked out.
 */
#include "frontend/DailyRewardsCore.h"

#include <cstdlib>
#include <memory>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Web.h"
#include "engine/World.h"
#include "frontend/DailyRewards.h"
#include "frontend/RewardDates.h"

using namespace engine;

template <class T>
UIEvent<bool, std::string> DailyRewardsCore<T>::onInitialize;
template <class T>
Handle<T> DailyRewardsCore<T>::_instance;

namespace {

constexpr double kDefaultTimeoutSeconds = 5.0;

// The whole text must be one number: "5s" or "abc" gives the error and the default. The test is
// written as !(s > 0.0) so that NaN is refused along with 0 and negatives.
double timeoutSetting() {
    std::string v = Settings::Get("worldClockTimeoutSeconds");
    if (v.empty()) return kDefaultTimeoutSeconds;
    char* end = nullptr;
    double s = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || *end != '\0' || !(s > 0.0)) {
        log::Error("setting worldClockTimeoutSeconds is '" + v +
                   "', not a positive number of seconds; using 5");
        return kDefaultTimeoutSeconds;
    }
    return s;
}

}  // namespace

template <class T>
DailyRewardsCore<T>::DailyRewardsCore() {
    now = rewarddates::MinValue();
}

// A copy found in the scene is kept here even if its Awake has not run yet; that Awake then finds
// itself in _instance and goes on as the shared one.
template <class T>
T* DailyRewardsCore<T>::instance() {
    if (!_instance) {
        if (T* found = FindObjectOfType<T>()) {
            _instance = Handle<T>(found);
        } else {
            GameObject* o = World::Current().CreateObject(T::StaticClass().name);
            o->AddComponent<T>();  // its creation makes it the shared instance
        }
    }
    return _instance.get();
}

template <class T>
bool DailyRewardsCore<T>::isShared() const {
    return !duplicate_ && _instance.get() == static_cast<const T*>(this);
}

template <class T>
void DailyRewardsCore<T>::Awake() {
    if (Settings::Has("worldClockHost"))
        worldClockUrl = Settings::Get("worldClockHost") + kWorldClockPath;
    if (Settings::Has("useWorldClockApi")) {
        std::string v = Settings::Get("useWorldClockApi");
        // Any text but "true" or "1" turns the service off, "True" included.
        useWorldClockApi = v == "true" || v == "1";
    }
    if (isSingleton) DontDestroyOnLoad(&gameObject());
    T* existing = _instance.get();
    if (existing && existing != static_cast<T*>(this)) {
        // The first instance stays for the whole run; later copies go.
        duplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    _instance = Handle<T>(static_cast<T*>(this));
}

template <class T>
void DailyRewardsCore<T>::Update() {
    Advance();
}

template <class T>
void DailyRewardsCore<T>::Advance() {
    if (!isInitialized || duplicate_) return;
    // The offset is compared as well, so a change of offset alone also counts. The new value is
    // taken as set at the last frame's time: 10:00:00 moved to 11:00:00 reads 11:00:00.5 half a
    // second later.
    if (now != expected_ || now.offset != expected_.offset) {
        // Set from outside (a debug button, a script) since the last frame.
        anchor_ = now;
        anchorAt_ = expectedAt_;
    }
    if (!useWorldClockApi) {
        // The device clock was moved (its date changed): the game's clock
        // follows it, as it would on the next start.
        DateTime::Ticks moved = DeviceClock::Moved();
        if (moved != clockMoved_) {
            // Only the difference since the last look is added: when Moved() goes from 0 to 1
            // hour, anchor_ gains that hour once.
            anchor_ = anchor_ + (moved - clockMoved_);
            clockMoved_ = moved;
        }
    }
    expectedAt_ = Time::unscaledTime();
    // Counting from the anchor instead of adding up frame times keeps rounding from piling up: an
    // anchor of 10:00:00 set at 12.0 s gives 10:00:03.5 at 15.5 s.
    now = anchor_ + std::chrono::round<DateTime::Ticks>(
                        std::chrono::duration<double>(expectedAt_ - anchorAt_));
    expected_ = now;
}

template <class T>
void DailyRewardsCore<T>::Started(const DateTime& t) {
    now = t;
    anchor_ = t;
    expected_ = t;
    anchorAt_ = expectedAt_ = Time::unscaledTime();
    clockMoved_ = DeviceClock::Moved();
    isInitialized = true;
}

// The clock is started only when every check has passed; worldClock already holds the parsed
// answer even if its date is then refused.
template <class T>
std::string DailyRewardsCore<T>::TakeAnswer(const std::string& body) {
    WorldClock answer;
    if (std::string err = WorldClock::FromJson(body, answer); !err.empty()) return err;
    worldClock = answer;
    if (answer.currentDateTime.empty()) return "the answer has no currentDateTime";
    DateTime t;
    if (!rewarddates::ParseWorldClock(answer.currentDateTime, t))
        return "currentDateTime '" + answer.currentDateTime + "' is not a date in the form " +
               worldClockFMT;
    // A date the game could not store back is a wrong answer, not the time.
    if (std::string wrong = rewarddates::OutOfRange(t); !wrong.empty())
        return "currentDateTime '" + answer.currentDateTime + "' cannot be the time: " + wrong;
    // The service gives whole minutes: the seconds come from the device.
    Started(t + std::chrono::seconds(rewarddates::Second(DeviceClock::Now())));
    log::Info("World Clock Time: " + rewarddates::FormatLogTime(now));
    return {};
}

template <class T>
Routine DailyRewardsCore<T>::InitializeDate() {
    // The date fetch.
    if (useWorldClockApi && worldClockUrl.empty()) {
        log::Warning(
            "DailyRewards: no world-clock address is set (setting worldClockHost); the device "
            "clock is used");
        // Advance reads this flag too: from here on it follows moves of the device clock.
        useWorldClockApi = false;
    }
    if (!useWorldClockApi) {
        Started(DeviceClock::Now());
    } else {
        WebRequest::Options options;
        options.timeoutSeconds = timeoutSetting();
        options.maxBytes = kMaxAnswerBytes;
        options.caFile = Settings::Get("worldClockCaFile");
        // A refused answer counts as a failed attempt just like a connection error. With
        // maxRetries 3 and the counter at 0 there are up to four requests: three failures raise
        // the counter to 3, and the fourth ends the loop.
        while (true) {
            std::unique_ptr<WebRequest> request = WebRequest::Get(worldClockUrl, options);
            while (!request->isDone()) co_await NextFrame();
            std::string error = request->error();
            if (error.empty()) error = TakeAnswer(request->text());
            if (error.empty()) break;
            if (connectrionRetries >= maxRetries) {
                isErrorConnect = true;
                log::Error("Error Loading World Clock:" + error);
                errorMessage = error;
                break;
            }
            ++connectrionRetries;
            log::Error("Error Loading World Clock. Retrying connection " +
                       std::to_string(connectrionRetries));
        }
    }
    // What the fetch found.
    if (!isErrorConnect) {
        // The seconds go (the service gives whole minutes); what is left of
        // the second stays, so the game's clock keeps in step with the device's.
        now = now - std::chrono::seconds(rewarddates::Second(now));
        // When the subtraction above changed now, expected_ stays behind, so the next Advance
        // takes the lowered value as its new anchor.
        static_cast<T*>(this)->CheckRewards();
        onInitialize.Invoke(false, "");
    } else {
        onInitialize.Invoke(true, errorMessage);
    }
}

template class DailyRewardsCore<DailyRewards>;
