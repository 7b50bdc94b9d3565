#pragma once
// What a platform layer (the desktop window in src/client; a browser page)
// takes from the engine besides the other public headers. A platform opens
// the device, hands the engine its input, pulls the world's sound, draws
// what the world holds and records the saved game; the game itself never
// includes this header.
//
// - Input: keys, touches and the mouse go in through InputDevice, and the
//   touch kit's axes and virtual keys (the on-screen controls, a keyboard's
//   or a game controller's stick) through TouchControls' device side; what
//   was last handed in for an axis reads back as ReportedAxis. The game
//   reads them as engine/Input.h says. Besides the platforms, `wildfang
//   run`, the autopilot and tests hand input in the same way.
// - Sound: an AudioPull hears every play of the world it is attached to and
//   mixes them into the platform's buffer when the device asks.
// - Drawing: the renderer reads the world between frames, never during one:
//   the scenes' objects with their looks and transforms (engine/World.h,
//   engine/Object.h), the cameras (engine/Camera.h), the animators' states
//   (engine/Animator.h), the widgets (engine/Widgets.h) and the touch kit's
//   on-screen controls declared below.
// - The saved game: SavedGameSnapshot, every stored key and value.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Reflect.h"

namespace engine {

class World;

// ------------------------------------------------------------------ input

// What the device reports. An empty string when accepted, else what is
// wrong (nothing changes then).
namespace InputDevice {
void SetKey(KeyCode key, bool down);
std::string TouchBegin(int finger, const Vec2& position);
std::string TouchMove(int finger, const Vec2& position);
std::string TouchEnd(int finger, bool cancelled = false);
bool FingerDown(int finger);
void SetMousePosition(const Vec2& position);
}  // namespace InputDevice

// The device side of the touch-controls kit: the joystick and the key
// buttons report here. Axis values are held within -1..1.
namespace TouchControls {
void SetAxis(std::string_view axis, float value);
void SetKey(std::string_view key, bool down);
}  // namespace TouchControls

// The touch-controls kit's on-screen controls, as scene data: children of
// the kit's object, each with a RectTransform. Headless runs only carry them
// (scripts drive the kit with `stick` and `vkey`); a platform draws them and
// turns touches on them into the kit's axes and virtual keys.

// The joystick: a touch that goes down inside its rect holds the stick; the
// stick follows the finger within the rect's inner circle and gives the two
// axes (each -1..1, +1 right and up); lifting the finger centres it.
// Scene data: "horizontalAxis", "verticalAxis".
class TouchJoystick final : public Component {
    WF_COMPONENT(TouchJoystick, Component)
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
};

// A key of the kit: held while a finger rests on it. SHORTCUT, when set, is a
// key of the device keyboard that holds it too (the keyboard key itself is
// reported as well). Scene data: "key", "shortcut".
class TouchKey final : public Component {
    WF_COMPONENT(TouchKey, Component)
public:
    std::string key;
    std::string shortcut;
};

namespace platform {

// The value last handed in for the kit's AXIS by TouchControls::SetAxis, not
// yet sampled into a frame; 0 for an axis never set.
float ReportedAxis(std::string_view axis);

// ------------------------------------------------------------------ sound

// Where a world's plays go to be heard. Told of every play as it starts and
// of every stop; a play that runs out ends by itself.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A play of CLIP on SOURCE: a one-shot (overlapping the others), or the
    // source's own clip started by Play (replacing its earlier one).
    virtual void Started(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) = 0;
    // Every play of SOURCE ends (Stop, or the source disabled or destroyed).
    virtual void Stopped(const AudioSource& source) = 0;
};

// Sends WORLD's plays to OUTPUT (none: nothing is heard). The output must
// outlive its use by the world, or be taken off first.
void SetAudioOutput(World& world, AudioOutput* output);

// The world's sound as samples: every play is heard with its clip made by
// the engine's synthesiser, at the source's volume times the play's volume
// scale times the listener's master volume. While the listener is paused,
// plays hold where they are (those that ignore the pause go on). Plays are
// taken only once Start has given the device's format.
class AudioPull final : public AudioOutput {
public:
    // The rate the clips are made at; another rate is resampled to.
    static constexpr int kPreferredRate = 44100;

    AudioPull() = default;
    AudioPull(const AudioPull&) = delete;
    AudioPull& operator=(const AudioPull&) = delete;
    ~AudioPull() override;

    // The device's format: RATE frames a second of CHANNELS interleaved
    // samples. With PREPARE_AHEAD the short clips are made on a thread of
    // their own, shortest first, so that a game frame that plays a clip the
    // first time does not make it; without, each clip is made on its first
    // play (a platform without threads).
    void Start(int rate, int channels, bool prepareAhead);

    void Started(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) override;
    void Stopped(const AudioSource& source) override;

    // Mixes the next FRAMES frames of every play into OUT (FRAMES times
    // channels() samples, each held within -1..1).
    void Mix(float* out, int frames);

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int voices() const { return static_cast<int>(voices_.size()); }
    // Clip names started since the start, in order (for tests).
    const std::vector<std::string>& started() const { return started_; }

private:
    using Samples = std::shared_ptr<const std::vector<float>>;
    struct Voice {
        Handle<AudioSource> source;
        Samples samples;
        std::size_t position = 0;
        float volumeScale = 1.0f;
        bool oneShot = true;
        bool loop = false;
    };
    Samples clip(const AudioClip& clip);
    // Makes CLIPS (at the device's rate) on the preparing thread.
    void prepare(std::vector<AudioClip> clips);
    void stopPreparing();

    bool running_ = false;
    int channels_ = 2;
    int rate_ = kPreferredRate;
    std::vector<Voice> voices_;
    std::map<std::string, Samples> clips_;
    // Clips made ahead by the preparing thread, with the length they were
    // made for.
    std::mutex preparedLock_;
    std::map<std::string, std::pair<float, Samples>> prepared_;
    std::atomic<bool> stopPreparing_{false};
    std::thread preparer_;
    std::vector<std::string> started_;
};

// -------------------------------------------------------------- saved game

// Every stored key with its value, in key order, as the saved game holds it
// now (a recording starts with these).
std::vector<std::pair<std::string, Prefs::Stored>> SavedGameSnapshot();

}  // namespace platform
}  // namespace engine
