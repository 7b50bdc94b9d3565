#pragma once
// The client's sound: every play the game starts is heard through SDL audio,
// with its clip made by ClipSynth, at the source's volume times the play's
// volume scale times the listener's master volume. While the listener is
// paused, plays hold where they are (those that ignore the pause go on).
//
// Mixing is done on the game's thread, once a frame, a little ahead of what
// the device has played. With no audio device SDL's dummy driver takes the
// sound, so a machine without sound (CI) runs the same way. The clips are
// made on a thread of their own as soon as the device opens, shortest first,
// so that a game frame that plays a clip the first time does not make it.
#include <SDL.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Handle.h"
#include "engine/devices/audio/AudioModule.h"

namespace engine::client {

class Mixer final : public AudioOutput {
public:
    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer() override;

    // Opens the device (or the dummy driver: at once when DUMMY, or when the
    // machine shows no sound card and no sound server). False only when not
    // even that opens; the game then runs silent.
    bool Open(bool dummy, std::string& error);
    const std::string& driver() const { return driver_; }

    void Started(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) override;
    void Stopped(const AudioSource& source) override;

    // Mixes what the device will play next, keeping about AHEAD seconds queued.
    void Pump(double ahead);

    // Mixes the next FRAMES frames of every play into OUT (interleaved
    // channels); Pump hands them to the device.
    void Mix(float* out, int frames);
    int channels() const { return channels_; }

    int voices() const { return static_cast<int>(voices_.size()); }
    long long framesMixed() const { return framesMixed_; }
    // Clip names started since the start, in order (for tests).
    const std::vector<std::string>& started() const { return started_; }

private:
    struct Voice {
        Handle<AudioSource> source;
        std::shared_ptr<const std::vector<float>> samples;
        std::size_t position = 0;
        float volumeScale = 1.0f;
        bool oneShot = true;
        bool loop = false;
    };
    using Samples = std::shared_ptr<const std::vector<float>>;
    Samples clip(const AudioClip& clip);
    // Makes CLIPS (at the device's rate) on the preparing thread.
    void prepare(std::vector<AudioClip> clips);
    void stopPreparing();

    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
    int rate_ = 44100;
    std::string driver_;
    std::vector<Voice> voices_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
    // Clips made ahead by the preparing thread, with the length they were
    // made for.
    std::mutex preparedLock_;
    std::map<std::string, std::pair<float, Samples>> prepared_;
    std::atomic<bool> stopPreparing_{false};
    std::thread preparer_;
    std::vector<float> buffer_;
    std::vector<std::string> started_;
    long long framesMixed_ = 0;
};

}  // namespace engine::client
