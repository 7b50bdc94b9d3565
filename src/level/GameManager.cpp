/*
 * Runs one level from set-up to its end. Awake opens the level and loads its rules, Start places
 * and switches on the creature and level content, and OkbtnClick lets health begin to drain. From
 * then on Update drains health and watches two values: a kill target at zero leads to completion,
 * health at zero to failure. Both endings pass through delayed calls before their panel shows, and
 * flags keep the repeated calls from paying or reporting twice. Health and the chosen level live
 * in LevelSession, gold and progress in ZKV_GameData.
 */
#include "level/GameManager.h"

#include "core/GameEvents.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "creatures/DinoSaurController.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/References.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/Widgets.h"
#include "engine/World.h"
#include "level/LevelSession.h"

using namespace engine;

// Set in Awake and read by the other level scripts, which test it for null before use.
Handle<GameManager> GameManager::Instance;
float GameManager::CrocoHealthValue = 100.0f;

WF_REFLECT(GameManager) {
    WF_FIELDS(levelfail_panel, levelcomplete_panel, pause_P, ObjectivePanel, MainPlayers,
              SpawningPoints, Levels, selectedplayer, whiteScreen, mtnblur, SliderValue,
              HealthDecreValue, CanDecrementHealth, TargetLeftText, ActualTarget, GamePlayPanel,
              CFController, RunningBtn, DinoRoarSound, CountDown, isRun, LevelStartText,
              GameplayStartText, TotalGold, str);
    // SliderValue is not listed as needed: Update simply skips the health bar when there is none.
    WF_NEEDS(levelfail_panel, levelcomplete_panel, pause_P, ObjectivePanel, whiteScreen, mtnblur,
             TargetLeftText, GamePlayPanel, CFController, RunningBtn, DinoRoarSound, TotalGold);
    r.staticField("Instance", &GameManager::Instance);
    r.staticField("CrocoHealthValue", &GameManager::CrocoHealthValue);

    // Invoke is given waitLevelComplete, waitlevelfail and OffMotionBlur as strings, so a renamed
    // method must change here and in those calls together.
    r.op("TargetForEachLevel", &GameManager::TargetForEachLevel);
    r.op("HealthValueForEachLevel", &GameManager::HealthValueForEachLevel);
    r.op("TargetAssigner", &GameManager::TargetAssigner);
    r.op("CheckCoinsStart", &GameManager::CheckCoinsStart);
    r.op("OkbtnClick", &GameManager::OkbtnClick);
    r.op("GetReady", &GameManager::GetReady);
    r.op("AnimateText", &GameManager::AnimateText);
    r.op("GameplayAnimateText", &GameManager::GameplayAnimateText);
    r.op("TargetMinus", &GameManager::TargetMinus);
    r.op("RefreshCoinBar", &GameManager::RefreshCoinBar);
    r.op("CoinsAdd", &GameManager::CoinsAdd);
    r.op("LevelComplete", &GameManager::LevelComplete);
    r.op("LevelFailed", &GameManager::LevelFailed);
    r.op("waitLevelComplete", &GameManager::waitLevelComplete);
    r.op("waitlevelfail", &GameManager::waitlevelfail);
    r.op("CallWaitLevelFail", &GameManager::CallWaitLevelFail);
    r.op("WaitLevelComEffect", &GameManager::WaitLevelComEffect);
    r.op("CallWaitLevelComplete", &GameManager::CallWaitLevelComplete);
    r.op("FadeIn", &GameManager::FadeIn);
    r.op("FadeOut", &GameManager::FadeOut);
    r.op("OnMotionBlur", &GameManager::OnMotionBlur);
    r.op("OffMotionBlur", &GameManager::OffMotionBlur);
    r.op("CurrentPlayersOff", &GameManager::CurrentPlayersOff);
    r.op("gameplayBtnClick", &GameManager::gameplayBtnClick);
    r.op("Restart", &GameManager::Restart);
    r.op("CallingSpeedTrue", &GameManager::CallingSpeedTrue);
    r.op("DemageEscPlayerHealth", &GameManager::DemageEscPlayerHealth);
    r.op("FillLoadingBar", &GameManager::FillLoadingBar);
}

// ------------------------------------------------------------ helpers

GameObject* GameManager::entry(const std::vector<ObjectRef>& list, int index, const char* field) {
    // A bad index and an empty entry both give null, so callers test the pointer and carry on
    // without that object.
    if (index >= 0 && index < static_cast<int>(list.size()) && list[index]) return list[index].get();
    ReportOnce(*this, std::string(field) + "[]",
               "'" + std::string(field) + "' has no entry " + std::to_string(index) + "; skipped");
    return nullptr;
}

// ------------------------------------------------------------ set-up

void GameManager::Awake() {
    // CreatureControls::Start depends on Instance and selectedplayer, both of which are settled
    // here.
    Instance = this;
    selectedplayer = ZKV_GameData::Instance().GetCurrentGunIndex();
    level_ = LevelSession::Current().Open(*this);
    // A saved index beyond the list falls back to creature 0: with 5 creatures, 5 is already out
    // of range.
    if (selectedplayer < 0 || selectedplayer >= static_cast<int>(MainPlayers.size())) {
        log::Error("creature index " + std::to_string(selectedplayer) + " is not in MainPlayers (" +
                   std::to_string(MainPlayers.size()) + " creatures); playing creature 0");
        selectedplayer = 0;
    }
    // The rule has to be loaded before TargetAssigner writes it to the label.
    TargetForEachLevel(level_);
    TargetAssigner();
    CheckCoinsStart();
}

void GameManager::Start() {
    // Health holds still until OkbtnClick, so reading the objective costs the player nothing.
    CanDecrementHealth = false;
    LevelSession::setHealth(100.0f);
    HealthValueForEachLevel(level_);
    SetActiveOrReport(*this, ObjectivePanel, true, "ObjectivePanel");
    TargetAssigner();
    // A finished or paused level leaves the time scale at 0, and btnNextLevel loads the scene
    // without resetting it; time would stay frozen without this.
    Time::setTimeScale(1.0f);
    // Undoes the audio pause that waitlevelfail sets.
    AudioListener::SetPause(false);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    isRun = true;
    log::Info("Selected Player is===" + std::to_string(selectedplayer));
    GameObject* creature = entry(MainPlayers, selectedplayer, "MainPlayers");
    // A level without a spawn point is reported, and its creature is still switched on, wherever
    // the scene placed it.
    const bool hasSpawn = level_ < static_cast<int>(SpawningPoints.size()) && SpawningPoints[level_];
    if (creature && hasSpawn) {
        Transform& spawn = *SpawningPoints[level_];
        creature->transform.SetPosition(spawn.Position());
        creature->transform.SetRotation(spawn.Rotation());
    } else if (!hasSpawn) {
        ReportMissing(*this, "SpawningPoints");
    }
    // Switched on only after the move, so the creature first becomes active at its spawn point.
    if (creature) creature->SetActive(true);
    if (GameObject* content = entry(Levels, level_, "Levels")) content->SetActive(true);
}

void GameManager::TargetForEachLevel(int currentlevelon) {
    // A level outside the table leaves the target as it was; valid indices run from 0 to
    // kLevelCount - 1.
    if (currentlevelon < 0 || currentlevelon >= kLevelCount) return;
    ActualTarget = kLevelRules[currentlevelon].killTarget;
}

void GameManager::HealthValueForEachLevel(int currentlevelon) {
    if (currentlevelon < 0 || currentlevelon >= kLevelCount) return;
    // Health lost per second: at a rate of 2, the starting 100 would last 50 s.
    HealthDecreValue = kLevelRules[currentlevelon].healthPerSecond;
}

void GameManager::TargetAssigner() {
    if (Text* t = TargetLeftText.get()) {
        t->SetText(std::to_string(ActualTarget));
    } else {
        ReportMissing(*this, "TargetLeftText");
    }
}

void GameManager::CheckCoinsStart() {
    if (Text* t = TotalGold.get()) {
        t->SetText(std::to_string(ZKV_GameData::Instance().GetGold()));
    } else {
        ReportMissing(*this, "TotalGold");
    }
}

void GameManager::OkbtnClick() {
    // From here on Update drains health.
    CanDecrementHealth = true;
    SetActiveOrReport(*this, CFController, true, "CFController");
    SetActiveOrReport(*this, RunningBtn, true, "RunningBtn");
    SetActiveOrReport(*this, DinoRoarSound, true, "DinoRoarSound");
}

// Shows four count-down objects for one second each, hiding the one before as the next appears. A
// missing entry is reported but still takes its second, so the count lasts 4 s either way.
Routine GameManager::GetReady() {
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0 && i - 1 < CountDown.size() && CountDown[i - 1]) CountDown[i - 1]->SetActive(false);
        if (i < CountDown.size() && CountDown[i]) {
            CountDown[i]->SetActive(true);
        } else {
            ReportMissing(*this, "CountDown");
        }
        co_await Wait(1.0);
    }
    // The loop hides entries 0 to 2 only, since each is hidden by its successor; the last one has
    // none.
    if (CountDown.size() > 3 && CountDown[3]) CountDown[3]->SetActive(false);
}

// Writes the text one character every 0.1 s, so "Ready" takes half a second. The text is taken by
// value because the routine outlives the call that started it. Both label routines build in the
// single field str, so they must not run at the same time.
Routine GameManager::typeOut(std::string strComplete, ObjectRef label) {
    str.clear();
    for (char ch : strComplete) {
        str += ch;
        // Looked up again for each character, as the label may be gone after a wait.
        if (GameObject* o = label.get()) {
            if (Text* t = o->GetComponent<Text>()) t->SetText(str);
        }
        co_await Wait(0.1);
    }
}

Routine GameManager::AnimateText(std::string strComplete) { return typeOut(std::move(strComplete), LevelStartText); }

Routine GameManager::GameplayAnimateText(std::string strComplete) {
    return typeOut(std::move(strComplete), GameplayStartText);
}

// ------------------------------------------------------------ the level loop

void GameManager::Update() {
    if (CanDecrementHealth) {
        if (Slider* s = SliderValue.get()) s->SetValue(LevelSession::health());  // the value before this frame's loss
        LevelSession::setHealth(LevelSession::health() - HealthDecreValue * Time::deltaTime());
    }
    // Stays true on every later frame once the target reaches 0, so LevelComplete has to bear
    // being called repeatedly.
    if (ActualTarget <= 0) LevelComplete();
    if (LevelSession::health() <= 0) {
        if (DinoSaurController* dino = DinoSaurController::Instance.get()) dino->CrocodileDied();
        // While time stands still a new failure routine could never come due;
        // starting one every frame would only pile them up.
        if (Time::timeScale() > 0.0f) StartRoutine(CallWaitLevelFail());
    }
}

void GameManager::TargetMinus() {
    // Stops at 0: a target of 1 becomes 0, and a further kill leaves it there.
    ActualTarget = ActualTarget - 1 < 0 ? 0 : ActualTarget - 1;
    TargetAssigner();
}

void GameManager::RefreshCoinBar(int coinadd) {
    ZKV_GameData& data = ZKV_GameData::Instance();
    // Saved first and then read back, so the label shows the stored total. A negative amount takes
    // gold away.
    data.SetGold(data.GetGold() + coinadd);
    if (Text* t = TotalGold.get()) {
        t->SetText(std::to_string(data.GetGold()));
    } else {
        ReportMissing(*this, "TotalGold");
    }
}

void GameManager::CoinsAdd() {
    // isRun is set once in Start and cleared here, so a level pays its 500 gold a single time
    // although LevelComplete runs every frame after the last kill.
    if (!isRun) return;
    isRun = false;
    ZKV_GameData& data = ZKV_GameData::Instance();
    data.SetGold(data.GetGold() + 500);
}

// ------------------------------------------------------------ completion and failure

void GameManager::LevelComplete() {
    // Reached from Update, from the cut-scene, from the escape destination and from
    // CallWaitLevelComplete. The play controls go at once; the panel follows a second later in
    // waitLevelComplete.
    SetActiveOrReport(*this, GamePlayPanel, false, "GamePlayPanel");
    SetActiveOrReport(*this, CFController, false, "CFController");
    SetActiveOrReport(*this, RunningBtn, false, "RunningBtn");
    SetActiveOrReport(*this, DinoRoarSound, false, "DinoRoarSound");
    // Both tests matter: waitLevelComplete empties completion_ while Update keeps calling this
    // method, and without the flag the next frame would fill it again.
    if (!completeScheduled_ && !completion_) completion_.emplace();
    CoinsAdd();
    // Later entries would schedule runs that change nothing: one is enough.
    if (!completeScheduled_) {
        completeScheduled_ = true;
        Invoke("waitLevelComplete", 1.0f);
    }
}

void GameManager::waitLevelComplete() {
    // Stops the level behind the panel; with no game time passing, health no longer drains in
    // Update.
    Time::setTimeScale(0.0f);
    ZKV_GameData& data = ZKV_GameData::Instance();
    int n = data.GetCurrentChaselevel();
    // Progress moves on only when the newest level was played. With Chosen() at 4 and a saved
    // value of 5, 6 is stored; replaying level 2 gives 3, which does not match, and changes
    // nothing.
    if (LevelSession::Chosen() + 1 == n) data.SetCurrentChaselevel(n + 1);
    completion_.reset();
    SetActiveOrReport(*this, levelcomplete_panel, true, "levelcomplete_panel");
    // Arms the ambulance's contact again for a later level.
    ZKV_GlobalConstant::isloadingbaron = true;
    Raise(game::LevelCompleted{level_, ActualTarget});
}

// Together with the second waited in CallWaitLevelFail, the panel comes about 3 s after health
// runs out.
void GameManager::LevelFailed() { Invoke("waitlevelfail", 2.0f); }

Routine GameManager::CallWaitLevelFail() {
    co_await Wait(1.0);
    LevelFailed();
}

// Stops the drain first, so health cannot run out during the effect. The panel then comes after 6
// s here, 4 s in CallWaitLevelComplete and 1 s in LevelComplete, 11 s in all.
Routine GameManager::WaitLevelComEffect() {
    CanDecrementHealth = false;
    co_await Wait(6.0);
    StartRoutine(CallWaitLevelComplete());
}

Routine GameManager::CallWaitLevelComplete() {
    co_await Wait(4.0);
    LevelComplete();
}

void GameManager::waitlevelfail() {
    log::Info("Level_Fail_is Called");
    SetActiveOrReport(*this, GamePlayPanel, false, "GamePlayPanel");
    SetActiveOrReport(*this, CFController, true, "CFController");
    SetActiveOrReport(*this, RunningBtn, false, "RunningBtn");
    SetActiveOrReport(*this, DinoRoarSound, false, "DinoRoarSound");
    SetActiveOrReport(*this, levelfail_panel, true, "levelfail_panel");
    // Lasts until Restart, btnBackToMenu or the next level's Start lifts it.
    AudioListener::SetPause(true);
    // Update starts a failure routine on every frame with health at 0, so this method runs many
    // times; the flag limits the event to one per level.
    if (!failReported_) {
        failReported_ = true;
        Raise(game::LevelFailed{level_});
    }
}

// ------------------------------------------------------------ fades and effects

void GameManager::FadeIn() {
    if (Image* img = whiteScreen.get()) {
        img->CrossFadeAlpha(3.0f, 1.0f, true);
    } else {
        ReportMissing(*this, "whiteScreen");
    }
}

void GameManager::FadeOut() {
    if (Image* img = whiteScreen.get()) {
        img->CrossFadeAlpha(0.0f, 1.5f, true);
    } else {
        ReportMissing(*this, "whiteScreen");
    }
}

void GameManager::OnMotionBlur() {
    if (MotionBlur* m = mtnblur.get()) {
        m->SetEnabled(true);
    } else {
        ReportMissing(*this, "mtnblur");
    }
    // Nothing here cancels an earlier switch-off: with calls at 0 s and 3 s, the blur ends at 4 s.
    Invoke("OffMotionBlur", 4.0f);
}

void GameManager::OffMotionBlur() {
    // No report here, since OnMotionBlur has already made one for a missing effect.
    if (MotionBlur* m = mtnblur.get()) m->SetEnabled(false);
}

void GameManager::CurrentPlayersOff() {
    // Switches off the same two objects that Start switched on, found by the same indices.
    if (GameObject* c = entry(MainPlayers, selectedplayer, "MainPlayers")) c->SetActive(false);
    if (GameObject* l = entry(Levels, level_, "Levels")) l->SetActive(false);
}

// ------------------------------------------------------------ buttons

void GameManager::gameplayBtnClick(const std::string& name) {
    // Buttons are told apart by name alone, so each name must match the string its button sends;
    // an unknown one does nothing.
    ZKV_GameData& data = ZKV_GameData::Instance();
    if (name == "btnPause") {
        SetActiveOrReport(*this, pause_P, true, "pause_P");
        SetActiveOrReport(*this, CFController, false, "CFController");
        SetActiveOrReport(*this, RunningBtn, false, "RunningBtn");
        SetActiveOrReport(*this, DinoRoarSound, false, "DinoRoarSound");
        Time::setTimeScale(0.0f);
        // Only the listener is muted. The saved volume stays in ZKV_GameData, from which btnResume
        // restores it.
        if (data.GetVolum() > 0.0f) AudioListener::SetVolume(0.0f);
    } else if (name == "btnResume") {
        SetActiveOrReport(*this, pause_P, false, "pause_P");
        SetActiveOrReport(*this, CFController, true, "CFController");
        SetActiveOrReport(*this, RunningBtn, true, "RunningBtn");
        SetActiveOrReport(*this, DinoRoarSound, true, "DinoRoarSound");
        Time::setTimeScale(1.0f);
        AudioListener::SetVolume(data.GetVolum());
    } else if (name == "btnBackToMenu") {
        // Pausing or completing the level left the time scale at 0, which would otherwise carry
        // over into the menu.
        Time::setTimeScale(1.0f);
        AudioListener::SetPause(false);
        SceneManager::LoadScene(std::string(scenes::kMainMenu));
    } else if (name == "btnRestart") {
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
        SetActiveOrReport(*this, CFController, false, "CFController");
        SetActiveOrReport(*this, RunningBtn, false, "RunningBtn");
        AudioListener::SetVolume(1.0f);
        Time::setTimeScale(1.0f);
    } else if (name == "btnNextLevel") {
        // Levels count from 0, so kLevelCount - 1 is the last.
        if (LevelSession::Chosen() >= kLevelCount - 1) {
            // There is no level after the last one: back to the menu instead.
            SceneManager::LoadScene(std::string(scenes::kMainMenu));
            return;
        }
        // Chosen before the load, because the gameplay scene is the same for the next level and
        // Awake takes its level from LevelSession.
        LevelSession::Choose(LevelSession::Chosen() + 1);
        log::Info("selectedlevel Value On Next Button" + std::to_string(LevelSession::Chosen()));
        SceneManager::LoadScene(std::string(scenes::kGameplay));
    } else if (name == "btnWatchVideoToCountinue") {
        ZKV_GlobalConstant::watchVideo = 8;
    } else if (name == "btnGameOver") {
        // Nothing: the game-over countdown belongs to the framework's panel.
    } else if (name == "btnpick") {
        log::Info("Button Pick Clicked & Patient Is Picked");
    }
}

void GameManager::Restart() {
    // Clears a stopped clock and the audio pause left by failure, then loads the scene again with
    // the chosen level unchanged.
    Time::setTimeScale(1.0f);
    AudioListener::SetPause(false);
    SceneManager::LoadScene(std::string(scenes::kGameplay));
}

void GameManager::CallingSpeedTrue() {
    // Does nothing when no dinosaur controller exists, as with other creatures in play.
    if (DinoSaurController* dino = DinoSaurController::Instance.get()) dino->FlipSpeedRun();
}

void GameManager::DemageEscPlayerHealth(float) { log::Info("Police Car Hit Theif Car"); }

void GameManager::FillLoadingBar() {}
