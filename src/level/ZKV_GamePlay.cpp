/*
 * Runs the in-level menu buttons and the game-over countdown. Buttons arrive as names in
 * gameplayBtnClick; the game-over one only sets isOver, which Update turns into the video offer
 * and a timer. When the timer runs out, the offer gives way to the game-over panel, while
 * IsRecoverHealth cancels the offer and rearms the sequence.
 */
#include "level/ZKV_GamePlay.h"

#include <cmath>

#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Audio.h"
#include "engine/Time.h"
#include "engine/Widgets.h"
#include "engine/World.h"

using namespace engine;

WF_REFLECT(ZKV_GamePlay) {
    WF_FIELDS(gameoOver_P, pause_P, watchVideoToContinue, countDownTimeText, countDownTime, isOver,
              temCount, isRun, countDownStart);
    r.op("gameplayBtnClick", &ZKV_GamePlay::gameplayBtnClick);
    r.op("IsRecoverHealth", &ZKV_GamePlay::IsRecoverHealth);
    r.op("ShowRewardedAd", &ZKV_GamePlay::ShowRewardedAd);
}

void ZKV_GamePlay::Start() {
    ZKV_GlobalConstant::currentTime = 0;
    ZKV_GlobalConstant::currentHealth = 0;
    temCount = countDownTime;
}

void ZKV_GamePlay::Update() {
    ZKV_GlobalConstant::isGameOver = isOver;
    // isRun latches the game over: isOver stays true for many frames, but the offer must open and
    // the countdown start only once.
    if (ZKV_GlobalConstant::isGameOver && !isRun) {
        isRun = true;
        SetActive(watchVideoToContinue, true);
        countDownStart = true;
    }
    // From 5, the text shows 5 down to 4.5, then 4 below that, and 0 once under 0.5. The frame
    // that reaches zero also passes the test below, so the panels swap at once.
    if (countDownStart && temCount >= 0) {
        temCount -= Time::deltaTime();
        // Whole seconds, halves rounded away from zero; never "-0".
        long shown = std::lround(temCount);
        if (Text* t = countDownTimeText.get()) t->SetText(std::to_string(shown == 0 ? 0 : shown));
    }
    if (countDownStart && temCount <= 0) {
        // Stops both countdown blocks; isRun stays set, so the offer does not reopen.
        countDownStart = false;
        SetActive(gameoOver_P, true);
        SetActive(watchVideoToContinue, false);
    }
}

void ZKV_GamePlay::gameplayBtnClick(const std::string& name) {
    ZKV_GameData& data = ZKV_GameData::Instance();
    if (name == "btnPause") {
        SetActive(pause_P, true);
        Time::setTimeScale(0.0f);
        if (data.GetVolum() > 0.0f) AudioListener::SetVolume(0.0f);
    } else if (name == "btnResume") {
        SetActive(pause_P, false);
        Time::setTimeScale(1.0f);
        AudioListener::SetVolume(data.GetVolum());
    } else if (name == "btnBackToMenu") {
        SceneManager::LoadScene(std::string(scenes::kMainMenu));
    } else if (name == "btnRestart") {
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
    } else if (name == "btnNextLevel") {
        ZKV_GlobalConstant::isNextLevelCome = true;
        SceneManager::LoadScene(std::string(scenes::kNextLevelMenu));
    } else if (name == "btnWatchVideoToCountinue") {
        ZKV_GlobalConstant::watchVideo = 8;
    } else if (name == "btnGameOver") {
        isOver = true;
    }
}

void ZKV_GamePlay::IsRecoverHealth() {
    // isOver has to fall together with isRun, or the next Update would open the offer again.
    isOver = false;
    isRun = false;
    countDownStart = false;
    temCount = countDownTime;
    SetActive(watchVideoToContinue, false);
}

void ZKV_GamePlay::ShowRewardedAd() {}
