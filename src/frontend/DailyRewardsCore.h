#pragma once
// The generic base of the daily reward's shared object (T is the derived
// class): the one shared instance, and the game's current time, which comes
// from a world-clock web service or from the device clock and then runs on
// with the unscaled frame time.
//
// Settings: "worldClockHost" (the service's https address; the request goes
// to it followed by "/api/json/est/now"), "useWorldClockApi" (whether the
// service is asked at all; the device clock otherwise),
// "worldClockTimeoutSeconds" (per attempt) and "worldClockCaFile" (a PEM
// file of certificate authorities to trust instead of the system's).
#include <string>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "frontend/WorldClock.h"

template <class T>
class DailyRewardsCore : public engine::Component {
public:
    static constexpr const char* kWorldClockPath = "/api/json/est/now";
    // The largest answer the service may give.
    static constexpr std::size_t kMaxAnswerBytes = 16 * 1024;

    bool isSingleton = true;
    std::string worldClockUrl;
    std::string worldClockFMT = "yyyy-MM-dd'T'HH:mmzzz";
    bool useWorldClockApi = true;
    WorldClock worldClock;
    std::string errorMessage;
    bool isErrorConnect = false;
    engine::DateTime now;
    int maxRetries = 3;
    int connectrionRetries = 0;
    bool isInitialized = false;

    // Raised once the date start-up is over: (true, the error) when the
    // service could not be reached, else (false, "").
    static engine::UIEvent<bool, std::string> onInitialize;
    static engine::Handle<T> _instance;

    // The shared instance: the one in the loaded scenes, or a new one on an
    // object of its own.
    static T* instance();

    void Awake() override;
    void Update() override;
    // Brings `now` to this frame (once isInitialized): what Update does, for
    // a reader whose update may come first. Running it twice in a frame
    // changes nothing.
    void Advance();

    // Whether this is the shared instance (a later copy removes itself).
    bool isShared() const;

protected:
    DailyRewardsCore();
    // The date start-up: fetch the date (from the device clock, or from the
    // service with up to maxRetries retries: isErrorConnect and errorMessage
    // after the last), then on success drop its whole seconds and re-check the
    // rewards; last, raise onInitialize.
    engine::Routine InitializeDate();

private:
    // Reads the answer into `now`; returns what is wrong, or "".
    std::string TakeAnswer(const std::string& body);
    void Started(const engine::DateTime& t);

    bool duplicate_ = false;
    // `now` runs on from anchor_, set at anchorAt_ (unscaled seconds); a
    // change of `now` from outside since the last frame sets a new anchor.
    engine::DateTime anchor_, expected_;
    double anchorAt_ = 0.0, expectedAt_ = 0.0;
    // How far the device clock had been moved when `now` was last brought
    // in step with it.
    engine::DateTime::Ticks clockMoved_{0};
};
