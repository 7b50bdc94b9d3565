#include "frontend/DailyRewardUI.h"

using namespace engine;

WF_REFLECT(DailyRewardUI) {
    WF_FIELDS(textDay, textReward, imageRewardBackground, imageReward, showRewardName, colorClaim,
              colorUnclaimed, day, reward, state);
    r.op("Initialize", &DailyRewardUI::Initialize);
    r.op("Refresh", &DailyRewardUI::Refresh);
}

void DailyRewardUI::Awake() {
    if (Image* i = imageReward.get()) colorUnclaimed = i->color;
}

void DailyRewardUI::Initialize() {
    if (Text* t = textDay.get()) t->SetText("Day " + std::to_string(day));
    if (Text* t = textReward.get()) {
        if (reward.reward > 0) {
            t->SetText(showRewardName ? std::to_string(reward.reward) + " " + reward.unit
                                      : std::to_string(reward.reward));
        } else {
            t->SetText(reward.unit);
        }
    }
    if (Image* i = imageReward.get()) i->sprite = reward.sprite;
}

void DailyRewardUI::Refresh() {
    Image* bg = imageRewardBackground.get();
    if (!bg) return;
    bg->color = state == DailyRewardState::UNCLAIMED_UNAVAILABLE ? colorUnclaimed : colorClaim;
}
