// The platform's sound: the world's plays mixed into the device's buffer.
#include <algorithm>
#include <cmath>

#include "AudioModule.h"
#include "ClipSynth.h"
#include "engine/Assets.h"
#include "engine/Platform.h"

namespace engine::platform {

static_assert(AudioPull::kPreferredRate == kSampleRate, "clips are made at the preferred rate");

// The module keeps a bare pointer, so the output must stay alive until another one or null is set.
// It hears only of plays started from then on.
void SetAudioOutput(World& world, AudioOutput* output) {
    world.Module<AudioModule>().output = output;
}

// The preparing thread uses this object's members, and destroying a std::thread that is still
// joinable ends the program.
AudioPull::~AudioPull() {
    stopPreparing();
}

namespace {

// The samples of clip NAME of LENGTH seconds at RATE frames a second.
std::vector<float> makeClip(const std::string& name, float length, int rate) {
    auto mono = Synthesize(SoundKindFor(name), length > 0 ? length : 0.5f);
    // Each new sample takes the original at or just before its time, without blending. At half of
    // kSampleRate, r has half as many samples and r[i] is mono[2 * i]; the min keeps rounding from
    // reaching past the end.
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

void AudioPull::Start(int rate, int channels, bool prepareAhead) {
    rate_ = rate;
    channels_ = channels;
    running_ = true;
    // rate_ must be set by now, as prepare copies it. Assigning to a thread that is still joinable
    // would end the program, so a second Start does not prepare again.
    if (prepareAhead && !preparer_.joinable()) prepare(AllClips());
}

void AudioPull::prepare(std::vector<AudioClip> clips) {
    std::erase_if(clips, [](const AudioClip& c) { return c.length > kLongestPrepared; });
    // Shortest first, so that many clips are ready early and a long one does not hold up the rest.
    std::stable_sort(clips.begin(), clips.end(), [](const AudioClip& a, const AudioClip& b) { return a.length < b.length; });
    const int rate = rate_;
    // The thread works on its own copies of the list and the rate. The lock is taken only to store
    // a finished clip, so clip() does not wait while samples are being made.
    preparer_ = std::thread([this, clips = std::move(clips), rate] {
        for (const AudioClip& c : clips) {
            if (stopPreparing_) return;
            auto samples = std::make_shared<const std::vector<float>>(makeClip(c.name, c.length, rate));
            std::lock_guard<std::mutex> hold(preparedLock_);
            prepared_.emplace(c.name, std::make_pair(c.length, std::move(samples)));
        }
    });
}

void AudioPull::stopPreparing() {
    // The flag goes first, so that the join waits for no more than the clip being made; the thread
    // looks at it between clips.
    stopPreparing_ = true;
    if (preparer_.joinable()) preparer_.join();
}

// Looks in clips_, then among the prepared clips, and makes the samples itself if neither has
// them. clips_ is not touched by the preparing thread, so only the look into prepared_ needs the
// lock.
AudioPull::Samples AudioPull::clip(const AudioClip& c) {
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

void AudioPull::Started(const AudioSource& source, const AudioClip& c, float volumeScale, bool oneShot) {
    if (!running_) return;
    Handle<AudioSource> h(const_cast<AudioSource*>(&source));
    if (!oneShot) {
        // A source has one main voice, so a new Play replaces it; one-shot voices are left to
        // finish.
        std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source == h; });
    }
    started_.push_back(c.name);
    voices_.push_back(Voice{h, clip(c), 0, volumeScale, oneShot, !oneShot && source.loop});
}

void AudioPull::Stopped(const AudioSource& source) {
    Handle<AudioSource> h(const_cast<AudioSource*>(&source));
    std::erase_if(voices_, [&](const Voice& v) { return v.source == h; });
}

// Adds each voice to OUT, which holds frames * channels_ interleaved floats; in stereo, frame 3 is
// out[6] and out[7]. Walks voices_ without a lock, so Started and Stopped must not run at the same
// time.
void AudioPull::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels_, 0.0f);
    const float master = AudioListener::volume();
    const bool paused = AudioListener::pause();
    std::erase_if(voices_, [&](Voice& v) {
        const AudioSource* s = v.source.get();
        if (!s) return true;
        if (paused && !s->ignoreListenerPause) return false;  // holds where it is
        // volumeScale has no upper bound here, so a one-shot may be louder than its source's
        // volume.
        const float gain = std::clamp(s->volume, 0.0f, 1.0f) * std::max(v.volumeScale, 0.0f) * master;
        const auto& samples = *v.samples;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= samples.size()) {
                // Ends a voice in mid-buffer, keeping what it has added: 6 samples in buffers of 4
                // frames play 4, then 2, and then the voice goes. The empty test keeps a looping
                // voice from reading a sample that is not there.
                if (!v.loop || samples.empty()) return true;
                v.position = 0;
            }
            const float x = samples[v.position++] * gain;
            for (int c = 0; c < channels_; ++c) out[f * channels_ + c] += x;
        }
        return false;
    });
    // Voices add up, so two peaks of 0.6 give 1.2, which is cut to 1.
    for (int i = 0; i < frames * channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine::platform
