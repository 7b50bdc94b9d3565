/*
 * Components that leave traces a script can check: log lines, counters and references to the
 * objects they made. Their fields and operations are registered by name through the reflection
 * blocks, and the operations call the same methods that C++ code would. Ticker spreads its work
 * over time with a routine and delayed calls, while Spawner acts at once and may schedule the end
 * of its copy.
 */
#include "support/DemoComponents.h"

namespace engine::demo {

WF_REFLECT(LifecycleProbe) {
    WF_FIELDS(label, logUpdates, updates, fixedUpdates, lateUpdates, other);
    r.op("DeactivateSelf", &LifecycleProbe::DeactivateSelf);
    r.op("DestroySelf", &LifecycleProbe::DestroySelf);
    r.op("ActivateOther", &LifecycleProbe::ActivateOther);
    r.op("DeactivateOther", &LifecycleProbe::DeactivateOther);
}

void LifecycleProbe::Awake() { log::Info(label + " Awake"); }
void LifecycleProbe::OnEnable() { log::Info(label + " OnEnable"); }
void LifecycleProbe::Start() { log::Info(label + " Start"); }
void LifecycleProbe::FixedUpdate() { ++fixedUpdates; }
// Counts every call but logs only on request, since a line per frame would bury the other
// callbacks.
void LifecycleProbe::Update() {
    ++updates;
    if (logUpdates) log::Info(label + " Update");
}
void LifecycleProbe::LateUpdate() { ++lateUpdates; }
void LifecycleProbe::OnDisable() { log::Info(label + " OnDisable"); }
void LifecycleProbe::OnDestroy() { log::Info(label + " OnDestroy"); }
void LifecycleProbe::DeactivateSelf() { gameObject().SetActive(false); }
void LifecycleProbe::DestroySelf() { Destroy(&gameObject()); }
void LifecycleProbe::ActivateOther() {
    if (other) other->SetActive(true);
}
void LifecycleProbe::DeactivateOther() {
    if (other) other->SetActive(false);
}

WF_REFLECT(Mover) { WF_FIELDS(velocity); }

void Mover::Update() { transform().Translate(velocity * Time::deltaTime(), Space::World); }

WF_REFLECT(Ticker) {
    WF_FIELDS(label, interval, count, ticks, beginOnStart, ringAfter);
    r.op("Begin", &Ticker::Begin);
    r.op("Ring", &Ticker::Ring);
    r.op("RingIn", &Ticker::RingIn);
}

void Ticker::Start() {
    if (beginOnStart) Begin();
    // The method is given as a string, so renaming Ring is not caught by the compiler here.
    if (ringAfter >= 0.0f) Invoke("Ring", ringAfter);
}

void Ticker::Begin() { StartRoutine(Ticks()); }

void Ticker::Ring() { log::Info(label + " ring"); }

void Ticker::RingIn(float seconds) { Invoke("Ring", seconds); }

// Waits before each tick, so the first comes one interval after Begin, and a count of 0 gives
// none. `i` belongs to this run, while `ticks` adds up over all runs.
Routine Ticker::Ticks() {
    for (int i = 1; i <= count; ++i) {
        co_await Wait(interval);
        ++ticks;
        log::Info(label + " tick " + std::to_string(i));
    }
}

WF_REFLECT(Spawner) {
    WF_FIELDS(prefab, lifetime, spawned, last);
    r.op("Spawn", &Spawner::Spawn);
}

void Spawner::Spawn() {
    GameObject* copy = Instantiate(prefab, transform().Position(), transform().Rotation());
    // Without a copy, `spawned` and `last` keep their values, so the numbers in the names have no
    // gaps.
    if (!copy) return;
    ++spawned;
    copy->name += std::to_string(spawned);
    last = copy;
    if (lifetime > 0.0f) Destroy(copy, lifetime);
}

WF_REFLECT_RECORD(Offer) {
    WF_FIELDS(price, name, badge);
}

WF_REFLECT(Shelf) {
    WF_FIELDS(offers, special);
    r.property<int>("total", [](const Shelf& s) { return s.Total(); }, nullptr);
}

// Adds up the list only; `special` is left out. Offers priced 3 and 4 give 7.
int Shelf::Total() const {
    int sum = 0;
    for (const Offer& o : offers) sum += o.price;
    return sum;
}

}  // namespace engine::demo
