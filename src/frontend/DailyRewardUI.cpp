/*
 * Fills one calendar tile from its day, reward and state fields. Initialize writes the captions
 * and the picture, Refresh only the background colour, so a new state needs Refresh and a new day
 * or reward needs Initialize. Widgets that are not there are skipped.
 */
#include "frontend/DailyRewardUI.h"

#include "engine/Localization.h"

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

namespace {
// "Day N" in the current language: the table's text with {0} as the day.
std::string dayCaption(int day) {
    std::string text = Localization::Translate("DailyDay");
    const std::string number = std::to_string(day);
    // Only the first {0} is replaced: "Day {0}" and a plain "Day" both give "Day 4" for day 4.
    if (const auto at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, number);
    } else {
        text += " " + number;
    }
    return text;
}
}  // namespace

// Each time the calendar opens, its captions show the language chosen since.
void DailyRewardUI::OnEnable() {
    // Day 0 means the tile has not been given a day yet, so its caption is left alone.
    if (Text* t = textDay.get(); t && day > 0) t->SetText(dayCaption(day));
}

void DailyRewardUI::Initialize() {
    if (Text* t = textDay.get()) t->SetText(dayCaption(day));
    if (Text* t = textReward.get()) {
        // With no amount, the unit alone is the caption, whatever showRewardName says.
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
