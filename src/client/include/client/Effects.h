#pragma once
// Effects the program asks the window to play where something happened in
// play, as plain data: a kind, a point in the world and an amount. The
// window draws each once, from the frame after it is asked for, and lets it
// go when it has played out. (The game's own events are turned into these
// by the program, which knows them; the window does not.)
#include <cstdint>

namespace engine::client {

enum class EffectKind : std::uint8_t {
    Burst,   // someone caught: a spray of red and a puff (amount: its size, 1 a person's)
    Coins,   // gold popping up (amount: the gold; 100 or more throws a second handful)
    Splash,  // something hit the water (amount: its size)
    Debris,  // a blast's pieces flying and a flash (amount: its size)
    Smoke,   // a puff of dark smoke rising (amount: its size)
};

struct EffectRequest {
    EffectKind kind = EffectKind::Burst;
    float x = 0, y = 0, z = 0;
    float amount = 1;
};

}  // namespace engine::client
