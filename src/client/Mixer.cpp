/*
 * Opens an SDL audio device in queue mode and keeps it fed with sound mixed by AudioPull. Open
 * must succeed before Pump does anything; after that, Pump tops the queue up from the calling
 * thread.
 */
#include "Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace engine::client {

// The device is closed before the subsystem it belongs to is shut down.
Mixer::~Mixer() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// Whether there is anything to play sound on: a sound card, or a sound
// server's socket. Asking the drivers when there is none fills the error
// stream with their complaints.
bool soundPossible() {
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;  // the user's choice
    // With an error code passed in, exists reports a failure as false instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
            if (std::filesystem::exists(std::string(run) + socket, ec)) return true;
    }
    return false;
}

}  // namespace

bool Mixer::Open(bool dummy, std::string& error) {
    if (dummy || !soundPossible()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    auto openDevice = [this]() {
        SDL_AudioSpec want{}, have{};
        want.freq = platform::AudioPull::kPreferredRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        // A null callback selects queueing, and 0 allowed changes makes SDL convert if the
        // hardware differs.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) return false;
        pull_.Start(have.freq, have.channels, true);
        return true;
    };
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openDevice();
    if (!ok) {
        // No device: the dummy driver takes the sound.
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openDevice();
    }
    if (!ok) {
        error = std::string("no audio, not even SDL's dummy driver: ") + SDL_GetError();
        return false;
    }
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    // SDL opens devices paused, so nothing is heard until this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// Works in frames, one sample per channel. At 48000 Hz with AHEAD 0.1 the goal is 4800; 24000
// queued stereo bytes are 3000 frames, so 1800 are mixed.
void Mixer::Pump(double ahead) {
    if (!device_) return;
    const double bytesPerFrame = sizeof(float) * static_cast<double>(pull_.channels());
    const double queued = SDL_GetQueuedAudioSize(device_) / bytesPerFrame;
    const int want = static_cast<int>(std::ceil(ahead * pull_.rate() - queued));
    if (want <= 0) return;
    // The buffer is a member so that its memory is reused between calls.
    buffer_.resize(static_cast<std::size_t>(want) * static_cast<std::size_t>(pull_.channels()));
    pull_.Mix(buffer_.data(), want);
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0)
        log::Warning(std::string("audio: ") + SDL_GetError());
    framesMixed_ += want;
}

}  // namespace engine::client
