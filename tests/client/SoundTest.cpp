// The synthesised clips and the mixer, on SDL's dummy audio driver (no
// window, no sound card).
#include <gtest/gtest.h>

#include <cmath>

#include "Mixer.h"
#include "engine/devices/audio/ClipSynth.h"
#include "engine/Engine.h"

namespace wildfang::testing {
namespace {

using engine::client::Mixer;
using engine::SoundKind;

// Checks the synthesiser on its own, then the mixer through a world. The first test maps clip
// names to sound kinds and measures the samples made for them. The fixture opens a Mixer and makes
// its pull the world's audio output, so a play on the AudioSource becomes a voice there. peak()
// calls Mix directly, and the tests judge plays by their loudest sample and by the voice count.
TEST(ClipSynth, EachSoundIsAudibleFillsItsClipAndStaysInRange) {
    struct Case {
        const char* clip;
        SoundKind kind;
        float length;
    } cases[] = {{"Bite", SoundKind::Bite, 1.0f},        {"Scream", SoundKind::Scream, 1.6f},
                 {"DeathCry", SoundKind::Scream, 1.2f},  {"Roar", SoundKind::Roar, 2.0f},
                 {"Bark", SoundKind::Bark, 0.8f},        {"Click", SoundKind::Click, 0.2f},
                 {"Explosion", SoundKind::Crash, 2.5f},  {"WaterSplash", SoundKind::Splash, 1.0f},
                 {"Whatever", SoundKind::Tone, 0.5f}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::SoundKindFor(c.clip), c.kind) << c.clip;
        const auto samples = engine::Synthesize(c.kind, c.length);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(c.length * engine::kSampleRate)) << c.clip;
        float peak = 0, energy = 0;
        for (float v : samples) {
            peak = std::max(peak, std::fabs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0f) << c.clip;
        // This is the root mean square over the whole clip, so a single loud sample in a long
        // silence does not pass as sound.
        EXPECT_GT(std::sqrt(energy / static_cast<float>(samples.size())), 0.01f) << c.clip << " is silent";
    }
    // The same sound every run.
    EXPECT_EQ(engine::Synthesize(SoundKind::Crash, 0.5f), engine::Synthesize(SoundKind::Crash, 0.5f));
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its audio starts, so it has to be set before Open.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(mixer_.Open(true, error)) << error;
        engine::platform::SetAudioOutput(world_, &mixer_.pull());
        source_ = world_.CreateObject("Source")->AddComponent<engine::AudioSource>();
    }
    void TearDown() override { engine::platform::SetAudioOutput(world_, nullptr); }
    // The loudest sample of the next N frames.
    float peak(int n = 2048) {
        // Mix writes one float per channel for each frame: 2048 frames in stereo need 4096 floats.
        std::vector<float> out(static_cast<std::size_t>(n * mixer_.pull().channels()));
        // Mixing moves the plays on, so two calls of peak() hear different stretches of a clip.
        mixer_.pull().Mix(out.data(), n);
        float p = 0;
        for (float v : out) p = std::max(p, std::fabs(v));
        return p;
    }
    // Declared before the world, so it is destroyed after it.
    Mixer mixer_;
    engine::World world_;
    engine::AudioSource* source_ = nullptr;
    const engine::AudioClip bite_{"Bite", 1.0f};
};

TEST_F(MixerTest, UsesTheDummyDriverWithoutADevice) {
    EXPECT_EQ(mixer_.driver(), "dummy");
    mixer_.Pump(0.05);
    EXPECT_GT(mixer_.framesMixed(), 0);
}

TEST_F(MixerTest, APlayIsHeardAtTheSourceVolumeTimesItsScaleTimesTheMasterVolume) {
    source_->PlayOneShot(bite_, 1.0f);
    ASSERT_EQ(mixer_.pull().voices(), 1);
    const float full = peak();
    EXPECT_GT(full, 0.3f);
    // Ends the first play, so that the next one is measured alone and from the clip's start, over
    // the same frames as the full one.
    mixer_.pull().Stopped(*source_);

    source_->PlayOneShot(bite_, 0.5f);
    EXPECT_NEAR(peak(), full * 0.5f, 1e-4);
    mixer_.pull().Stopped(*source_);

    source_->volume = 0.5f;
    engine::AudioListener::SetVolume(0.5f);
    source_->PlayOneShot(bite_, 1.0f);
    // Source 0.5 times scale 1.0 times master 0.5 leaves a quarter of the full peak.
    EXPECT_NEAR(peak(), full * 0.25f, 1e-4);
    engine::AudioListener::SetVolume(0.0f);
    // No new play is started here: the master volume also acts on a play already under way.
    EXPECT_EQ(peak(), 0.0f);
}

TEST_F(MixerTest, APausedListenerHoldsThePlaysExceptThoseThatIgnoreThePause) {
    source_->PlayOneShot(bite_, 1.0f);
    engine::AudioListener::SetPause(true);
    EXPECT_EQ(peak(), 0.0f);
    EXPECT_EQ(mixer_.pull().voices(), 1) << "a paused play is held, not dropped";
    // The flag is set after the play began and still frees it, so it is not fixed at the start of
    // a play.
    source_->ignoreListenerPause = true;
    EXPECT_GT(peak(), 0.0f);
    engine::AudioListener::SetPause(false);
}

TEST_F(MixerTest, StopAndDisablingEndThePlaysAndAPlayRunsOut) {
    source_->PlayOneShot(bite_, 1.0f);
    source_->PlayOneShot(bite_, 1.0f);
    EXPECT_EQ(mixer_.pull().voices(), 2);
    source_->Stop();
    EXPECT_EQ(mixer_.pull().voices(), 0);
    source_->PlayOneShot(bite_, 1.0f);
    source_->SetEnabled(false);
    EXPECT_EQ(mixer_.pull().voices(), 0);
    source_->SetEnabled(true);
    source_->PlayOneShot(engine::AudioClip{"Click", 0.2f}, 1.0f);
    // Called only to move the mix on by a quarter of a second of frames; the peak is not used.
    peak(engine::kSampleRate / 4);
    EXPECT_EQ(mixer_.pull().voices(), 0) << "a 0.2 s click is over after a quarter of a second";
    // The list keeps the names of plays that were stopped or ran out, in the order they started.
    EXPECT_EQ(mixer_.pull().started(), (std::vector<std::string>{"Bite", "Bite", "Bite", "Click"}));
}

}  // namespace
}  // namespace wildfang::testing
