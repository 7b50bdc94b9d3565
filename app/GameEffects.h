#pragma once
// What happens in play, turned into the window's effects: the game raises
// its events (core/GameEvents.h), this listens to them and keeps, for the
// next frame, what the window should play where it happened. The window
// knows nothing of the game; the game nothing of drawing.
//
//   a catch         a burst where the catch was, a splash too when it was in
//                   the water, and the gold it paid popping up
//   a prop struck   the gold it paid popping up
//   a wreck         the blast's pieces and smoke, and a splash on the water
//   a police ram    a puff of dust and pieces at the rammed creature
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
