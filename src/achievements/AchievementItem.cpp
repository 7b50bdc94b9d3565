#include "achievements/AchievementItem.h"

#include <charconv>

#include "core/GameEvents.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

using namespace engine;

WF_REFLECT(AchievementItem) {
    using C = AchievementItem;
    WF_FIELDS(image, name, Description, rewardText, target, curentProgress, progressSlider,
              claimBtn, claimedImage, rewardImage, targetP);
    r.op("ClaimBtn", &C::ClaimBtn);
}

std::string AchievementItem::nameText() const {
    return name ? name->text : std::string();
}

void AchievementItem::Start() {
    Image* bar = progressSlider.get();
    if (!bar) return;
    const float progress = ZKV_GameData::Instance().GetAchievementProgressData(nameText());
    // A target of 0 or less is complete from the start: a full bar.
    const float share = targetP > 0.0f ? progress / targetP : 1.0f;
    // Added to the fill the bar already has: progress 2 of 5 raises it by 0.4.
    bar->SetFillAmount(bar->fillAmount() + share);
}

void AchievementItem::ClaimBtn() {
    ZKV_GameData& data = ZKV_GameData::Instance();
    const std::string key = std::string(ZKV_GameData::Key::ClaimPrefix) + nameText();
    // Paid once: a claim that reaches here again (the button is hidden after
    // the first) pays nothing.
    if (data.GetAchievemenClaim(key)) return;
    const std::string shown = rewardText ? rewardText->text : std::string();
    int reward = 0;
    auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), reward);
    if (ec != std::errc() || end != shown.data() + shown.size()) {
        log::Error(gameObject().Path() + " AchievementItem: the reward '" + shown +
                   "' is not a whole number; the achievement cannot be claimed");
        return;
    }
    // The reward and the claim are saved as one.
    const engine::Prefs::Transaction claim;
    data.SetGold(data.GetGold() + reward);
    SetActive(claimBtn, false);
    SetActive(claimedImage, true);
    ZKV_GlobalConstant::notificationCount = ZKV_GlobalConstant::notificationCount - 1;
    data.SetAchievemenClaim(key, true);
    engine::Raise(game::RewardClaimed{game::RewardKind::Achievement, nameText(), reward});
}
