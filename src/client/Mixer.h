#pragma once
// The client's sound: the world's plays, mixed by the engine's AudioPull, are
// heard through SDL audio.
//
// Mixing is done on the game's thread, once a frame, a little ahead of what
// the device has played. With no audio device SDL's dummy driver takes the
// sound, so a machine without sound (CI) runs the same way. The clips are
// made on a thread of their own as soon as the device opens, shortest first,
// so that a game frame that plays a clip the first time does not make it.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/Platform.h"

namespace engine::client {

class Mixer final {
public:
    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer();

    // Opens the device (or the dummy driver: at once when DUMMY, or when the
    // machine shows no sound card and no sound server). False only when not
    // even that opens; the game then runs silent.
    bool Open(bool dummy, std::string& error);
    const std::string& driver() const { return driver_; }

    // What the world's plays go to (see platform::SetAudioOutput).
    platform::AudioPull& pull() { return pull_; }
    const platform::AudioPull& pull() const { return pull_; }

    // Mixes what the device will play next, keeping about AHEAD seconds queued.
    void Pump(double ahead);

    long long framesMixed() const { return framesMixed_; }

private:
    platform::AudioPull pull_;
    SDL_AudioDeviceID device_ = 0;
    std::string driver_;
    std::vector<float> buffer_;
    long long framesMixed_ = 0;
};

}  // namespace engine::client
