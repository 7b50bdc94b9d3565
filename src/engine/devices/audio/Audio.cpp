// Audio sources, the listener, and the module that moves plays on.
#include <algorithm>

#include "AudioModule.h"
#include "engine/Log.h"

namespace engine {

WF_REFLECT(AudioSource) {
    WF_FIELDS(clip, volume, loop, playOnAwake, ignoreListenerPause);
    r.op("Play", &AudioSource::Play);
    r.op("Stop", &AudioSource::Stop);
}

WF_REFLECT(AudioListener) {}

namespace {
// Plays shorter than this are over: sums of frame times are not exact.
constexpr double kOver = 1e-6;
}  // namespace

// ------------------------------------------------------------ AudioSource

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (!c.valid()) {
        log::Warning("AudioSource " + gameObject().Path() + ": PlayOneShot was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        log::Warning("AudioSource " + gameObject().Path() + ": cannot play '" + c.name +
                     "' while the source is disabled or its object inactive");
        return;
    }
    // Each one-shot keeps its own remaining seconds, so several can overlap, and they run beside
    // the main play.
    playing_.push_back(c.length);
    ++oneShots_;
    lastClip_ = c.name;
    lastVolumeScale_ = volumeScale;
    track();
    if (platform::AudioOutput* out = AudioModule::Get().output) out->Started(*this, c, volumeScale, true);
}

void AudioSource::Play() {
    if (!clip.valid()) {
        log::Warning("AudioSource " + gameObject().Path() + ": Play needs a clip assigned");
        return;
    }
    if (!isActiveAndEnabled()) {
        log::Warning("AudioSource " + gameObject().Path() + ": cannot play '" + clip.name +
                     "' while the source is disabled or its object inactive");
        return;
    }
    // There is one main play per source: calling Play again restarts it, while one-shots go on.
    main_ = clip.length;
    mainPlaying_ = true;
    lastClip_ = clip.name;
    lastVolumeScale_ = 1.0f;
    track();
    if (platform::AudioOutput* out = AudioModule::Get().output) out->Started(*this, clip, 1.0f, false);
}

void AudioSource::Stop() {
    // Must be read before the plays are cleared, since the output is told only if something was
    // playing.
    const bool any = isPlaying();
    playing_.clear();
    mainPlaying_ = false;
    main_ = 0.0;
    if (!any) return;
    // OnDisable also leads here, so a missing world or module is allowed for instead of going
    // through AudioModule::Get().
    if (World* w = World::CurrentOrNull())
        if (AudioModule* m = w->FindModule<AudioModule>(); m && m->output) m->output->Stopped(*this);
}

bool AudioSource::isPlaying() const {
    // A looping play counts as going on whatever time is left, until Advance or Stop clears
    // mainPlaying_.
    if (mainPlaying_ && (loop || main_ > kOver)) return true;
    return std::any_of(playing_.begin(), playing_.end(), [](double left) { return left > kOver; });
}

// Counts down the remaining seconds of all plays; AudioModule::BeginFrame calls it once a frame.
void AudioSource::Advance(double dt) {
    for (double& left : playing_) left -= dt;
    std::erase_if(playing_, [](double left) { return left <= kOver; });
    if (!mainPlaying_) return;
    main_ -= dt;
    if (main_ > kOver) return;
    if (!loop) {
        mainPlaying_ = false;
        main_ = 0.0;
        return;
    }
    // A long frame can span several rounds: with a 0.5 s clip, 0.1 s left and dt = 1.2, main_ goes
    // to -1.1 and then over -0.6 and -0.1 to 0.4. A clip of length zero would never get out of the
    // loop, hence the test.
    if (clip.length > 0.0f) {
        while (main_ <= kOver) main_ += clip.length;
    }
}

// Runs on each enabling, not just the first. Testing the clip here avoids Play's warning for a
// source that has none.
void AudioSource::OnEnable() {
    if (playOnAwake && clip.valid()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::track() {
    AudioModule::Get().Track(*this);
}

// ------------------------------------------------------------ AudioListener

float AudioListener::volume() {
    return AudioModule::Get().volume;
}

void AudioListener::SetVolume(float v) {
    // v != v is true only for NaN, which std::clamp would pass through.
    AudioModule::Get().volume = v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

bool AudioListener::pause() {
    return AudioModule::Get().paused;
}

void AudioListener::SetPause(bool paused) {
    AudioModule::Get().paused = paused;
}

// ------------------------------------------------------------ the module

void AudioModule::Track(AudioSource& source) {
    Handle<AudioSource> h(&source);
    // A source listed twice would be advanced twice a frame, so its plays would end early.
    if (std::find(sources_.begin(), sources_.end(), h) == sources_.end()) sources_.push_back(h);
}

// Moves the tracked plays on by unscaled time and forgets sources that are gone or have finished;
// the next play tracks them again. A paused source is not advanced, so it still counts as playing
// and stays listed.
void AudioModule::BeginFrame(float unscaledDt) {
    std::erase_if(sources_, [&](const Handle<AudioSource>& h) {
        AudioSource* s = h.get();
        if (!s) return true;
        if (!paused || s->ignoreListenerPause) s->Advance(unscaledDt);
        return !s->isPlaying();
    });
}

}  // namespace engine
