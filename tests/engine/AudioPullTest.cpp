// The platform's audio pull without any device: which plays it takes, and
// how long a clip lasts at the device's format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"

using namespace engine;

namespace {

// Drives an AudioPull by hand, with Start giving the format a device would. SetAudioOutput links
// the world to the pull, a source's play then becomes a voice in it, and repeated Mix calls of 256
// frames use the voice up. Counting those frames measures a clip's length without a clock. A play
// is taken only once both the link and the format are in place.
class AudioPullTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Listener volume and pause are static, not part of this fixture's world, so each test
        // sets them to known values first.
        AudioListener::SetVolume(1.0f);
        AudioListener::SetPause(false);
        source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override { platform::SetAudioOutput(world, nullptr); }
    // Frames mixed, in blocks of 256, until the pull holds no voice (at most LIMIT).
    int framesUntilSilent(int limit) {
        std::vector<float> out(static_cast<std::size_t>(256 * pull.channels()));
        int mixed = 0;
        // The limit ends the loop for a voice that never runs out. Whole blocks are counted, so
        // the result can pass it: a limit of 22050 stops at 87 * 256 = 22272.
        while (pull.voices() > 0 && mixed < limit) {
            pull.Mix(out.data(), 256);
            mixed += 256;
        }
        return mixed;
    }
    platform::AudioPull pull;  // outlives the world's use of it
    World world;
    AudioSource* source = nullptr;
};

TEST_F(AudioPullTest, TakesNoPlayBeforeTheDeviceFormatIsGivenNorAfterItIsTakenOff) {
    platform::SetAudioOutput(world, &pull);
    source->PlayOneShot(AudioClip{"Bite", 0.5f}, 1.0f);
    EXPECT_EQ(pull.voices(), 0) << "no format yet: nothing to mix into";
    pull.Start(platform::AudioPull::kPreferredRate, 2, false);
    source->PlayOneShot(AudioClip{"Bite", 0.5f}, 1.0f);
    EXPECT_EQ(pull.voices(), 1);
    platform::SetAudioOutput(world, nullptr);
    source->PlayOneShot(AudioClip{"Bite", 0.5f}, 1.0f);
    // Unlinking does not drop the voice already held; it only keeps the later play from arriving.
    EXPECT_EQ(pull.voices(), 1) << "a world without an output sends it nothing";
    EXPECT_EQ(pull.started(), std::vector<std::string>{"Bite"});
}

TEST_F(AudioPullTest, AClipLastsItsLengthAtEveryRateAndEveryChannelCount) {
    struct Case {
        int rate;
        int channels;
    };
    for (const Case c : {Case{44100, 2}, Case{48000, 2}, Case{22050, 1}, Case{96000, 6}}) {
        // A new pull for each case, so no voice or format carries over. It must be unlinked before
        // the end of the loop body destroys it.
        platform::AudioPull fresh;
        platform::SetAudioOutput(world, &fresh);
        fresh.Start(c.rate, c.channels, false);
        source->PlayOneShot(AudioClip{"Click", 0.25f}, 1.0f);
        ASSERT_EQ(fresh.voices(), 1) << c.rate;
        std::vector<float> out(static_cast<std::size_t>(256 * c.channels));
        int mixed = 0;
        float loudest = 0.0f;
        // One second of frames is the cap, four times the clip's length.
        while (fresh.voices() > 0 && mixed < c.rate) {
            fresh.Mix(out.data(), 256);
            mixed += 256;
            for (float v : out) {
                ASSERT_LE(std::abs(v), 1.0f);
                loudest = std::max(loudest, std::abs(v));
            }
        }
        platform::SetAudioOutput(world, nullptr);
        EXPECT_GT(loudest, 0.0f) << c.rate;
        // A quarter of a second, give or take the last block.
        EXPECT_GE(mixed, c.rate / 4) << c.rate << " Hz, " << c.channels << " channels";
        // At 44100 Hz the clip has 11025 frames, which takes 44 blocks or 11264 frames, within the
        // bound of 11281.
        EXPECT_LE(mixed, c.rate / 4 + 256) << c.rate << " Hz, " << c.channels << " channels";
    }
}

TEST_F(AudioPullTest, ALoopingPlayGoesOnUntilItsSourceStops) {
    platform::SetAudioOutput(world, &pull);
    pull.Start(22050, 1, false);
    source->loop = true;
    source->clip = AudioClip{"Tone", 0.1f};
    source->Play();
    // The clip is 2205 frames long at this rate, so reaching the limit takes about ten passes
    // through it.
    EXPECT_GE(framesUntilSilent(22050), 22050);
    EXPECT_EQ(pull.voices(), 1) << "a second of a 0.1 s loop: still playing";
    source->Stop();
    EXPECT_EQ(pull.voices(), 0);
}

}  // namespace
