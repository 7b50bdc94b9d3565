#pragma once
// The daily-reward panel: one tile per day of the calendar, the claim
// button, the time until the next reward, and the message of the reward
// just claimed. The controller sits outside the panel's canvas and stays
// active; the canvas is shown once the date is known.
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"

class DailyRewardUI;

class DailyRewardsInterface final : public engine::Component {
    WF_COMPONENT(DailyRewardsInterface, engine::Component)
public:
    engine::ObjectRef canvas;
    engine::Template dailyRewardTemplate;
    engine::TransformRef dailyRewardsGroup;
    engine::Handle<engine::ScrollRect> scrollRect;
    engine::ObjectRef panelReward;
    engine::Handle<engine::Text> textReward;
    engine::Handle<engine::Image> imageReward;
    engine::Handle<engine::Button> buttonClaim, buttonClose, buttonCloseReward;
    engine::ObjectRef buttonClaimGo, buttonCloseGo;
    engine::Handle<engine::Text> textTimeDue;
    engine::ObjectRef panelDebug;
    bool isDebug = false;
    bool readyToClaim = false;
    std::vector<engine::Handle<DailyRewardUI>> dailyRewardsUI;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void OnClaimPrize(int day);
    void OnInitialize(bool error, const std::string& errorMessage);

    void OnButtonClaim();
    void OnButtonCloseReward();
    void OnButtonClose();
    void OnResetClick();
    void OnAdvanceDayClick();
    void OnAdvanceHourClick();

private:
    void InitializeDailyRewardsUI();
    void UpdateUI();
    void SnapToReward();
    bool tilesBuilt_ = false;
    int claimListener_ = 0, initListener_ = 0;
};
