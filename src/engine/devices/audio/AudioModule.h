#pragma once
// The audio module of a world (engine internal): the listener's state and the
// sources with a play going on, moved on at the start of every frame.
#include <vector>

#include "engine/Audio.h"
#include "engine/Platform.h"
#include "engine/World.h"

namespace engine {

class AudioModule final : public WorldModule {
public:
    explicit AudioModule(World&) {}

    float volume = 1.0f;
    bool paused = false;
    // The platform's sound (none in headless runs).
    platform::AudioOutput* output = nullptr;

    void Track(AudioSource& source);
    void BeginFrame(float unscaledDt) override;

    static AudioModule& Get() { return World::Current().Module<AudioModule>(); }

private:
    std::vector<Handle<AudioSource>> sources_;
};

}  // namespace engine
