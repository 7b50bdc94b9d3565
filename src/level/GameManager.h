#pragma once
// The controller of one level: reads the chosen level and creature, sets the
// kill target and health drain from the per-level table (LevelRules.h),
// places the creature, drains health each frame, counts kills, pays gold,
// and ends the level completed or failed. Also the level's in-play buttons.
//
// Sections of GameManager.cpp: set-up; the level loop; completion and
// failure; fades and effects; buttons.
#include <optional>

#include "engine/Camera.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "engine/fwd.h"
#include "level/LevelController.h"
#include "level/LevelRules.h"

namespace engine {
class Image;
class Slider;
class Text;
class MotionBlur;
}  // namespace engine

class GameManager final : public LevelController {
    WF_COMPONENT(GameManager, LevelController)
public:
    static engine::Handle<GameManager> Instance;
    static float CrocoHealthValue;

    engine::ObjectRef levelfail_panel, levelcomplete_panel, pause_P, ObjectivePanel;
    std::vector<engine::ObjectRef> MainPlayers;
    std::vector<engine::TransformRef> SpawningPoints;
    std::vector<engine::ObjectRef> Levels;
    int selectedplayer = 0;
    engine::Handle<engine::Image> whiteScreen;
    engine::Handle<engine::MotionBlur> mtnblur;
    engine::Handle<engine::Slider> SliderValue;
    float HealthDecreValue = 0;
    bool CanDecrementHealth = false;
    engine::Handle<engine::Text> TargetLeftText;
    int ActualTarget = 0;
    engine::ObjectRef GamePlayPanel, CFController, RunningBtn, DinoRoarSound;
    std::vector<engine::ObjectRef> CountDown;
    bool isRun = false;
    engine::ObjectRef LevelStartText, GameplayStartText;
    engine::Handle<engine::Text> TotalGold;
    std::string str;

    void Awake() override;
    void Start() override;
    void Update() override;

    void TargetForEachLevel(int currentlevelon);
    void HealthValueForEachLevel(int currentlevelon);
    void TargetAssigner();
    void CheckCoinsStart();
    void OkbtnClick();
    engine::Routine GetReady();
    engine::Routine AnimateText(std::string strComplete);
    engine::Routine GameplayAnimateText(std::string strComplete);

    void TargetMinus() override;
    void RefreshCoinBar(int coinadd);
    void CoinsAdd();
    void LevelComplete() override;
    void LevelFailed();
    void waitLevelComplete();
    void waitlevelfail();
    engine::Routine CallWaitLevelFail();
    engine::Routine WaitLevelComEffect();
    engine::Routine CallWaitLevelComplete();
    void FadeIn() override;
    void FadeOut() override;
    void OnMotionBlur();
    void OffMotionBlur();
    void CurrentPlayersOff() override;

    void gameplayBtnClick(const std::string& name);
    void Restart();
    void CallingSpeedTrue();
    void DemageEscPlayerHealth(float demage) override;
    void FillLoadingBar();

    int TargetLeft() const override { return ActualTarget; }

    // The level index this level plays (selectedlevel, held within 0..20).
    int level() const { return level_; }

private:
    engine::GameObject* entry(const std::vector<engine::ObjectRef>& list, int index, const char* field);
    engine::Routine typeOut(std::string strComplete, engine::ObjectRef label);

    int level_ = 0;
    bool completeScheduled_ = false;
    // From the completion's payout to the unlock a second later: both are
    // saved as one when the panel shows.
    std::optional<engine::Prefs::Transaction> completion_;
    bool failReported_ = false;
};
