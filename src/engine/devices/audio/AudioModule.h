#pragma once
// The audio module of a world (engine internal): the listener's state and the
// sources with a play going on, moved on at the start of every frame.
#include <vector>

#include "engine/Audio.h"
#include "engine/World.h"

namespace engine {

// Where the plays go to be heard: the windowed client's mixer. Headless runs
// have none. Told of every play as it starts and of every stop; a play that
// runs out ends by itself.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A play of CLIP on SOURCE: a one-shot (overlapping the others), or the
    // source's own clip started by Play (replacing its earlier one).
    virtual void Started(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) = 0;
    // Every play of SOURCE ends (Stop, or the source disabled or destroyed).
    virtual void Stopped(const AudioSource& source) = 0;
};

class AudioModule final : public WorldModule {
public:
    explicit AudioModule(World&) {}

    float volume = 1.0f;
    bool paused = false;
    AudioOutput* output = nullptr;

    void Track(AudioSource& source);
    void BeginFrame(float unscaledDt) override;

    static AudioModule& Get() { return World::Current().Module<AudioModule>(); }

private:
    std::vector<Handle<AudioSource>> sources_;
};

}  // namespace engine
