#pragma once
// What happens in play, turned into the window's effects: the game raises
// its events (core/GameEvents.h), this listens to them and keeps, for the
// next frame, what the window should play where it happened. The window
// knows nothing of the game; the game nothing of drawing.
//
//   a catch           a burst where the catch was, a splash too when it was
//                     in the water, and the gold it paid popping up
//   a prop struck     the gold it paid popping up (the dinosaur's strikes:
//                     the others copy a spark of their own)
//   a craft wrecked   a splash (the wreck's own model throws its pieces and
//                     smokes)
//   a police ram      pieces and a puff of smoke at the rammed creature
#include <vector>

#include "client/Effects.h"
#include "engine/Events.h"

namespace wildfang::app {

class GameEffects {
public:
    GameEffects();
    GameEffects(const GameEffects&) = delete;
    GameEffects& operator=(const GameEffects&) = delete;

    // Moves the effects asked for since the last call onto OUT.
    void Take(std::vector<engine::client::EffectRequest>& out);

private:
    std::vector<engine::client::EffectRequest> pending_;
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace wildfang::app
