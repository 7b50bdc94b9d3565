// Videos watched towards an offer are counted across restarts of the game:
// two runs of the real program on one data folder, through the launch scene
// and the real ad networks.
#include <gtest/gtest.h>

#include "ProgramRun.h"

TEST(AdsRestart, VideosOfAnOfferAreCountedAcrossRuns) {
    programrun::ProgramRun run;
    ASSERT_TRUE(run.ready()) << run.program() << " (set WILDFANG_TEST_BIN to the wildfang program)";
    // Offer 3 needs three videos and pays 200 gold.
    ASSERT_EQ(run.Run("until scene.name == ZKV_Menu1 within 5\n"
                      "click btnFreeCoins\n"
                      "frames 1\n"
                      "ads ready B\n"
                      "click btnOffer3\n"
                      "ads finish\n"
                      "ads ready A\n"
                      "click btnOffer3\n"
                      "ads finish\n"
                      "click btnOffer3\n"
                      "ads skip\n"
                      "expect ZKV_InAppStore.watchvideoCount[2].text == 2\n"),
              0)
        << run.output();
    ASSERT_EQ(run.Run("until scene.name == ZKV_Menu1 within 5\n"
                      "click btnFreeCoins\n"
                      "frames 1\n"
                      "expect ZKV_InAppStore.watchvideoCount[2].text == 2\n"
                      "expect pref Gold == absent\n"
                      "ads ready C\n"
                      "click btnOffer3\n"
                      "ads finish\n"
                      "expect pref Gold == 200\n"
                      "expect ZKV_InAppStore.watchvideoCount[2].text == 0\n"),
              0)
        << run.output();
}
