/*
 * Event subscriptions made in the constructor turn catches, strikes, wrecks and police hits into
 * effect requests. Each handler reads a position when it runs and queues plain coordinates, so a
 * queued request no longer depends on the object. Take appends the queue to the caller's list and
 * empties it, so each request is handed over once. The handlers capture this, so the object must
 * stay at one address while subscribed.
 */
#include "GameEffects.h"

#include "core/GameEvents.h"
#include "engine/World.h"

namespace wildfang::app {

namespace {

using engine::client::EffectKind;
using engine::client::EffectRequest;

EffectRequest at(EffectKind kind, const engine::Vec3& p, float amount) { return EffectRequest{kind, p.x, p.y, p.z, amount}; }

// Decided by tag alone, not by height or place: an object with another tag gets no splash.
bool inWater(const engine::GameObject& o) {
    return o.CompareTag("SwimingMan") || o.CompareTag("Boat") || o.CompareTag("jet");
}

}  // namespace

GameEffects::GameEffects() {
    subscriptions_.push_back(engine::Listen<game::Caught>([this](const game::Caught& c) {
        const engine::GameObject* what = c.what.get();
        if (!what) return;
        const engine::Vec3 p = what->transform.Position();
        pending_.push_back(at(EffectKind::Burst, p + engine::Vec3(0, 0.8f, 0), 1.5f));
        // The splash keeps the catch's x and z but has a fixed height: a catch at y = 3 still
        // splashes at 0.1.
        if (inWater(*what)) pending_.push_back(at(EffectKind::Splash, engine::Vec3(p.x, 0.1f, p.z), 1.0f));
        if (c.gold > 0) pending_.push_back(at(EffectKind::Coins, p + engine::Vec3(0, 1.0f, 0), static_cast<float>(c.gold)));
    }));
    // The other creatures' strikes copy a spark of their own (the scene's
    // PropSpark), which shows the gold already.
    subscriptions_.push_back(engine::Listen<game::Struck>([this](const game::Struck& s) {
        const engine::GameObject* what = s.what.get();
        if (!what || s.gold <= 0 || s.who != Creature::Dinosaur) return;
        pending_.push_back(at(EffectKind::Coins, what->transform.Position() + engine::Vec3(0, 0.5f, 0),
                              static_cast<float>(s.gold)));
    }));
    // A wreck's own model throws its pieces and smokes; on the water it splashes too.
    subscriptions_.push_back(engine::Listen<game::Wrecked>([this](const game::Wrecked& w) {
        const engine::GameObject* what = w.what.get();
        if (!what || !inWater(*what)) return;
        const engine::Vec3 p = what->transform.Position();
        pending_.push_back(at(EffectKind::Splash, engine::Vec3(p.x, 0.1f, p.z), 1.5f));
    }));
    subscriptions_.push_back(engine::Listen<game::EscapeHit>([this](const game::EscapeHit&) {
        // Nothing is read from the event, so the creature is found by its tag; without a world or
        // a tagged object nothing is queued.
        engine::World* world = engine::World::CurrentOrNull();
        const engine::GameObject* player = world ? world->FindWithTag("Player") : nullptr;
        if (!player) return;
        const engine::Vec3 p = player->transform.Position();
        pending_.push_back(at(EffectKind::Debris, p, 0.4f));
        pending_.push_back(at(EffectKind::Smoke, p, 0.5f));
    }));
}

void GameEffects::Take(std::vector<EffectRequest>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace wildfang::app
