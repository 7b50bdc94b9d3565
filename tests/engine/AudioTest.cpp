// Audio sources and the listener: how long plays last, overlapping
// one-shots, the listener's pause, and sources that play when activated.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60;
const AudioClip kBeep{"Beep", 0.5f};  // 30 frames at 1/60 s
// 90 frames at 1/60 s, three times the length of the beep.
const AudioClip kScream{"Scream", 1.5f};

// Gives each test a World of its own and short ways to run frames and make sources.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { log::Clear(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    // The default name matters to the log checks, where the source appears as /Speaker.
    AudioSource* source(const char* name = "Speaker") {
        return world.CreateObject(name)->AddComponent<AudioSource>();
    }
    World world;
};

}  // namespace

TEST_F(AudioTest, OneShotsOverlapAndTheSourcePlaysUntilTheLastEnds) {
    AudioSource* s = source();
    EXPECT_FALSE(s->isPlaying());
    // The first beep covers frames 1 to 30 and the second, begun after 20, covers 21 to 50. The
    // source is therefore still playing after 20 + 10 + 19 = 49 frames and silent after the 50th.
    s->PlayOneShot(kBeep, 0.7f);
    EXPECT_TRUE(s->isPlaying());
    frames(20);
    s->PlayOneShot(kBeep);  // the first one goes on under it
    frames(10);             // the first ended here, 30 frames after it began
    EXPECT_TRUE(s->isPlaying());
    frames(19);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotPlays(), 2);
    EXPECT_EQ(s->lastClip(), "Beep");
    // The second call gave no volume scale, so the default of 1 has replaced the earlier 0.7.
    EXPECT_FLOAT_EQ(s->lastVolumeScale(), 1.0f);
}

TEST_F(AudioTest, PlaysRunOnUnscaledTimeAndStandStillWhileTheListenerIsPaused) {
    AudioSource* s = source();
    AudioSource* menu = source("Menu");
    menu->ignoreListenerPause = true;
    world.setTimeScale(0.0f);  // game time stopped: sounds still play out
    s->PlayOneShot(kBeep);
    menu->PlayOneShot(kBeep);
    frames(10);
    // The speaker has used 10 of its 30 frames. The next 100 add nothing to it, while the menu
    // source ignores the pause and finishes. After the pause 19 frames bring the speaker to 29,
    // and one more ends it.
    AudioListener::SetPause(true);
    frames(100);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(menu->isPlaying());
    AudioListener::SetPause(false);
    frames(19);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayAndStopTheAssignedClip) {
    AudioSource* s = source();
    s->clip = kScream;
    s->Play();
    s->PlayOneShot(kBeep);
    frames(45);
    EXPECT_TRUE(s->isPlaying());
    // Half of the 90 frames were already played. A restart makes the sound last 90 more, where a
    // play that simply went on would end after 45.
    s->Play();  // starts the clip over
    frames(89);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotPlays(), 1);  // Play is not a one-shot

    s->loop = true;
    s->Play();
    s->PlayOneShot(kBeep);
    // More than five lengths of the clip, and far past the one-shot, so only the loop can still be
    // sounding.
    frames(500);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();  // ends the loop and the one-shots
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, ASoundObjectPlaysEachTimeItIsActivatedAndStopsWhenDeactivated) {
    GameObject* death = world.CreateObject("DeathSound");
    // Switched off before the source is added, so that clip and playOnAwake are in place when the
    // object first becomes active.
    death->SetActive(false);
    auto* s = death->AddComponent<AudioSource>();
    s->clip = kScream;
    s->playOnAwake = true;
    frames(5);
    EXPECT_FALSE(s->isPlaying());
    death->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->lastClip(), "Scream");
    frames(30);
    death->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    death->SetActive(true);
    // A play resumed from frame 30 would have only 60 frames left, so sound after 89 shows that
    // activation starts the clip from the beginning.
    frames(89);
    EXPECT_TRUE(s->isPlaying());  // a full play again
}

// Each of the three refusals leaves one log line, in call order, and none of them counts as a
// one-shot.
TEST_F(AudioTest, ASourceThatIsOffOrHasNoClipPlaysNothingAndSaysSo) {
    AudioSource* s = source();
    s->SetEnabled(false);
    s->PlayOneShot(kBeep);
    s->SetEnabled(true);
    s->PlayOneShot(AudioClip{});
    s->Play();  // no clip assigned
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotPlays(), 0);
    ASSERT_EQ(log::Lines().size(), 3u);
    EXPECT_EQ(log::Lines()[0].text,
              "AudioSource /Speaker: cannot play 'Beep' while the source is disabled or its object "
              "inactive");
    EXPECT_EQ(log::Lines()[1].text, "AudioSource /Speaker: PlayOneShot was given no clip");
    EXPECT_EQ(log::Lines()[2].text, "AudioSource /Speaker: Play needs a clip assigned");
}

TEST_F(AudioTest, MasterVolumeIsHeldWithinZeroToOne) {
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
    // Pairs of the value set and the value read back: -0.5 is raised to 0 and 1.5 is lowered to 1,
    // while values inside the range, 0 included, are kept.
    const std::pair<float, float> cases[] = {
        {0.7f, 0.7f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {0.0f, 0.0f}};
    for (auto [set, want] : cases) {
        AudioListener::SetVolume(set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), want) << set;
    }
}

TEST(AudioWorlds, EachWorldStartsWithFullVolumeAndNoPause) {
    {
        // The listener is reached through static functions, so its settings could leak from one
        // world into the next. The block ends this world before the second one is made.
        World first;
        AudioListener::SetVolume(0.2f);
        AudioListener::SetPause(true);
    }
    World second;
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
}
