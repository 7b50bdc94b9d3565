#pragma once
// Audio: sources that play clips, and the listener's master volume and pause.
//
// There is no mixer behind this in a headless run: what counts is which
// plays are going on. A play lasts its clip's length (scenes/clips.json) of
// unscaled frame time; the time of every play stands still while the
// listener is paused (unless the source ignores the pause). Plays advance at
// the start of each frame, so a play of 0.5 s started in frame k is still
// going on in frame k + 29 (at 1/60 s frames) and over in frame k + 30.
//
// Scene data of an AudioSource: "clip" (a clip name), "volume" (0..1),
// "loop", "playOnAwake" (play the clip each time the source becomes enabled
// on an active object, e.g. a death sound object that plays when
// activated), "ignoreListenerPause".
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

class AudioSource final : public Component {
    WF_COMPONENT(AudioSource, Component)
public:
    AudioClip clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool ignoreListenerPause = false;

    // Plays CLIP once on top of whatever this source is playing; plays
    // overlap. A missing clip, or a source that is disabled or inactive,
    // gets a warning line and plays nothing.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    // Plays the assigned clip from its start (replacing an earlier Play,
    // not the one-shots); a looping clip plays until stopped.
    void Play();
    // Ends every play of this source, one-shots included.
    void Stop();
    // While any play of this source lasts.
    bool isPlaying() const;

    // What the scripted runner shows: one-shot plays started since the
    // start, and the clip and volume scale of the last play started (Play
    // counts as a volume scale of 1).
    int oneShotPlays() const { return oneShots_; }
    const std::string& lastClip() const { return lastClip_; }
    float lastVolumeScale() const { return lastVolumeScale_; }

    void OnEnable() override;
    void OnDisable() override;

    // Moves every play on by DT seconds (the audio module, once a frame).
    void Advance(double dt);

private:
    void track();
    std::vector<double> playing_;  // seconds left of each one-shot
    double main_ = 0.0;            // seconds left of the clip started by Play
    bool mainPlaying_ = false;
    int oneShots_ = 0;
    std::string lastClip_;
    float lastVolumeScale_ = 0.0f;
};

// The listener: the master volume and the pause flag, global to the game
// and kept across scene loads. It can also sit on a camera as a component.
class AudioListener final : public Component {
    WF_COMPONENT(AudioListener, Component)
public:
    // Master volume, held within 0..1.
    static float volume();
    static void SetVolume(float v);
    // While paused no play advances (sources that ignore the pause aside).
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine
