#pragma once
// The game's sounds, made at start instead of loaded: a bite, a scream, a
// roar, a bark, a click, a crash and a splash, picked by the clip's name
// ("Bite", "Scream" and "DeathCry", "Roar", "Bark", "Click", "Explosion",
// names holding "splash" or "water"); other names get a short tone.
#include <string>
#include <vector>

namespace engine {

inline constexpr int kSampleRate = 44100;

enum class SoundKind { Bite, Scream, Roar, Bark, Click, Crash, Splash, Tone };

SoundKind SoundKindFor(const std::string& clipName);

// Mono samples in -1..1, LENGTH seconds long (held within 0.05..8 s).
std::vector<float> Synthesize(SoundKind kind, float length);

}  // namespace engine
