#pragma once
// Small components for the engine's own demo and test scenes: they report
// their lifecycle to the log, move, and run routines and delayed calls, so a
// script can watch the engine at work.
#include "engine/Engine.h"

namespace engine::demo {

// Logs "LABEL Awake", "LABEL OnEnable", "LABEL Start", ... for each callback.
class LifecycleProbe final : public Component {
    WF_COMPONENT(LifecycleProbe, Component)
public:
    std::string label = "probe";
    bool logUpdates = false;
    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;
    ObjectRef other;  // the object ActivateOther / DeactivateOther toggle

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void DeactivateSelf();
    void DestroySelf();
    void ActivateOther();
    void DeactivateOther();
};

// Moves its object by `velocity` metres per second each frame.
class Mover final : public Component {
    WF_COMPONENT(Mover, Component)
public:
    Vec3 velocity{0.0f};
    void Update() override;
};

// Logs "LABEL tick N" every `interval` seconds, `count` times, once begun;
// Ring() logs "LABEL ring" and can be reached by a delayed call.
class Ticker final : public Component {
    WF_COMPONENT(Ticker, Component)
public:
    std::string label = "ticker";
    float interval = 1.0f;
    int count = 3;
    int ticks = 0;
    bool beginOnStart = false;
    float ringAfter = -1.0f;  // schedules Ring at start when >= 0

    void Start() override;
    void Begin();
    void Ring();
    void RingIn(float seconds);

private:
    Routine Ticks();
};

// Copies `prefab` at its own position each time Spawn is called.
class Spawner final : public Component {
    WF_COMPONENT(Spawner, Component)
public:
    Template prefab;
    float lifetime = 0.0f;  // destroy each copy after this many seconds (0: keep)
    int spawned = 0;
    ObjectRef last;
    void Spawn();
};

// One offer of a Shelf: a plain record in component data.
struct Offer {
    WF_RECORD(Offer)
    int price = 0;
    std::string name = "unnamed";
    ObjectRef badge;
};

// Holds records, for the scene-file and script access to them.
class Shelf final : public Component {
    WF_COMPONENT(Shelf, Component)
public:
    std::vector<Offer> offers;
    Offer special;
    // The sum of the offers' prices, as code sees them.
    int Total() const;
};

}  // namespace engine::demo
