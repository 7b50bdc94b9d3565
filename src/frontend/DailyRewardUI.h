#pragma once
// One day's tile of the daily-reward panel, copied from a template: its day
// number, its reward, and a background colour that tells claimable and
// claimed days from those still to come.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"
#include "frontend/Reward.h"

class DailyRewardUI final : public engine::Component {
    WF_COMPONENT(DailyRewardUI, engine::Component)
public:
    enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

    engine::Handle<engine::Text> textDay, textReward;
    engine::Handle<engine::Image> imageRewardBackground, imageReward;
    // Show the unit after the amount.
    bool showRewardName = true;
    engine::Color colorClaim{0.3f, 0.8f, 0.3f, 1.0f};
    engine::Color colorUnclaimed{1.0f, 1.0f, 1.0f, 1.0f};
    int day = 0;
    Reward reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_AVAILABLE;

    void Awake() override;
    void OnEnable() override;
    void Initialize();
    void Refresh();
};
