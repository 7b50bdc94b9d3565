#include "Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ClipSynth.h"
#include "engine/Log.h"

namespace engine::client {

Mixer::~Mixer() {
    stopPreparing();
    if (device_) SDL_CloseAudioDevice(device_);
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// Whether there is anything to play sound on: a sound card, or a sound
// server's socket. Asking the drivers when there is none fills the error
// stream with their complaints.
bool soundPossible() {
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;  // the user's choice
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
            if (std::filesystem::exists(std::string(run) + socket, ec)) return true;
    }
    return false;
}

// The samples of clip NAME of LENGTH seconds at RATE frames a second.
std::vector<float> makeClip(const std::string& name, float length, int rate) {
    auto mono = Synthesize(SoundKindFor(name), length > 0 ? length : 0.5f);
    if (rate != kSampleRate && rate > 0) {  // the device took another rate: resample
        std::vector<float> r(static_cast<std::size_t>(static_cast<double>(mono.size()) * rate / kSampleRate));
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = mono[std::min(mono.size() - 1, static_cast<std::size_t>(static_cast<double>(i) * kSampleRate / rate))];
        mono = std::move(r);
    }
    return mono;
}

// Clips longer than this (music) are made when first played, as before:
// making them ahead would keep the preparing thread busy for long.
constexpr float kLongestPrepared = 5.0f;

}  // namespace

void Mixer::prepare(std::vector<AudioClip> clips) {
    std::erase_if(clips, [](const AudioClip& c) { return c.length > kLongestPrepared; });
    std::stable_sort(clips.begin(), clips.end(), [](const AudioClip& a, const AudioClip& b) { return a.length < b.length; });
    const int rate = rate_;
    preparer_ = std::thread([this, clips = std::move(clips), rate] {
        for (const AudioClip& c : clips) {
            if (stopPreparing_) return;
            auto samples = std::make_shared<const std::vector<float>>(makeClip(c.name, c.length, rate));
            std::lock_guard<std::mutex> hold(preparedLock_);
            prepared_.emplace(c.name, std::make_pair(c.length, std::move(samples)));
        }
    });
}

void Mixer::stopPreparing() {
    stopPreparing_ = true;
    if (preparer_.joinable()) preparer_.join();
}

bool Mixer::Open(bool dummy, std::string& error) {
    if (dummy || !soundPossible()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    auto openDevice = [this]() {
        SDL_AudioSpec want{}, have{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) return false;
        channels_ = have.channels;
        rate_ = have.freq;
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
    SDL_PauseAudioDevice(device_, 0);
    if (!preparer_.joinable()) prepare(AllClips());
    return true;
}

std::shared_ptr<const std::vector<float>> Mixer::clip(const AudioClip& c) {
    auto& slot = clips_[c.name];
    if (!slot) {
        {
            std::lock_guard<std::mutex> hold(preparedLock_);
            if (auto it = prepared_.find(c.name); it != prepared_.end() && it->second.first == c.length)
                slot = it->second.second;
        }
        // Not made yet (or a clip of another length): made here.
        if (!slot) slot = std::make_shared<const std::vector<float>>(makeClip(c.name, c.length, rate_));
    }
    return slot;
}

void Mixer::Started(const AudioSource& source, const AudioClip& c, float volumeScale, bool oneShot) {
    if (!device_) return;
    Handle<AudioSource> h(const_cast<AudioSource*>(&source));
    if (!oneShot) {
        std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source == h; });
    }
    started_.push_back(c.name);
    voices_.push_back(Voice{h, clip(c), 0, volumeScale, oneShot, !oneShot && source.loop});
}

void Mixer::Stopped(const AudioSource& source) {
    Handle<AudioSource> h(const_cast<AudioSource*>(&source));
    std::erase_if(voices_, [&](const Voice& v) { return v.source == h; });
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels_, 0.0f);
    const float master = AudioListener::volume();
    const bool paused = AudioListener::pause();
    std::erase_if(voices_, [&](Voice& v) {
        const AudioSource* s = v.source.get();
        if (!s) return true;
        if (paused && !s->ignoreListenerPause) return false;  // holds where it is
        const float gain = std::clamp(s->volume, 0.0f, 1.0f) * std::max(v.volumeScale, 0.0f) * master;
        const auto& samples = *v.samples;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= samples.size()) {
                if (!v.loop || samples.empty()) return true;
                v.position = 0;
            }
            const float x = samples[v.position++] * gain;
            for (int c = 0; c < channels_; ++c) out[f * channels_ + c] += x;
        }
        return false;
    });
    for (int i = 0; i < frames * channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Pump(double ahead) {
    if (!device_) return;
    const double bytesPerFrame = sizeof(float) * static_cast<double>(channels_);
    const double queued = SDL_GetQueuedAudioSize(device_) / bytesPerFrame;
    const int want = static_cast<int>(std::ceil(ahead * rate_ - queued));
    if (want <= 0) return;
    buffer_.resize(static_cast<std::size_t>(want) * static_cast<std::size_t>(channels_));
    Mix(buffer_.data(), want);
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0)
        log::Warning(std::string("audio: ") + SDL_GetError());
    framesMixed_ += want;
}

}  // namespace engine::client
