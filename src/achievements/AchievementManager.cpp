/*
 * Builds the achievement rows once at start, from stored progress and claims, and counts the
 * complete, unclaimed ones in a global shared with the rows. Each row then pays its own claim and
 * lowers that count, while the per-frame update here copies the balances and the count into the
 * texts.
 */
#include "achievements/AchievementManager.h"

#include "achievements/AchievementItem.h"
#include "achievements/AchievementUpdater.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/NumberText.h"
#include "engine/World.h"

using namespace engine;

WF_REFLECT_RECORD(Achievement) {
    WF_FIELDS(Name, Description, IconIncomplete, IconComplete, RewardPoints, TargetProgress);
}

WF_REFLECT(AchievementManager) {
    using C = AchievementManager;
    WF_FIELDS(Achievements, achivementPrefeb, achivementContainer, achivementList, money, Gold,
              notificationCircle, notificationCircleText);
    r.op("Close", &C::Close);
    r.op("LevelUp", &C::LevelUp);
}

void AchievementManager::Start() {
    // The count is global and outlives this object, so without the reset a second start would add
    // to the old total.
    ZKV_GlobalConstant::notificationCount = 0;
    for (std::size_t i = 0; i < Achievements.size(); ++i) addRow(i, Achievements[i]);
    // Must follow the loop, since addRow does the counting.
    SetActive(notificationCircle, ZKV_GlobalConstant::notificationCount != 0);
}

void AchievementManager::addRow(std::size_t i, const Achievement& a) {
    ZKV_GameData& data = ZKV_GameData::Instance();
    log::Info(std::to_string(i) + "III");
    GameObject* copy = Instantiate(achivementPrefeb, Vec3(0.0f), Quat(1, 0, 0, 0));
    AchievementItem* row = copy ? copy->GetComponent<AchievementItem>() : nullptr;
    if (!row) {
        log::Error(gameObject().Path() +
                   " AchievementManager: 'achivementPrefeb' gives no AchievementItem row; " +
                   "achievement '" + a.Name + "' is not listed");
        // A copy lacking the row component is removed, so no blank entry stays behind.
        if (copy) Destroy(copy);
        return;
    }
    achivementList.emplace_back(row);
    // The row reads this text back as its key for progress and claim, so it must be exactly the
    // achievement's name.
    if (Text* t = row->name.get()) t->SetText(a.Name);
    if (Text* t = row->Description.get()) t->SetText(a.Description);
    const float p = data.GetAchievementProgressData(a.Name);
    if (p >= a.TargetProgress) {
        if (Image* img = row->image.get()) img->sprite = a.IconComplete;
        if (data.GetAchievemenClaim(std::string(ZKV_GameData::Key::ClaimPrefix) + a.Name)) {
            SetActive(row->claimedImage, true);
        } else {
            // Matched by the one that AchievementItem::ClaimBtn takes off when the reward is paid.
            ZKV_GlobalConstant::notificationCount = ZKV_GlobalConstant::notificationCount + 1;
            SetActive(row->claimBtn, true);
        }
        SetActive(row->rewardImage, false);
        // Shows the target, not the stored value: 7 catches toward 5 read as 5.
        if (Text* t = row->curentProgress.get()) t->SetText(NumberText(a.TargetProgress));
    } else {
        SetActive(row->rewardImage, true);
        if (Image* img = row->image.get()) img->sprite = a.IconIncomplete;
        if (Text* t = row->curentProgress.get()) t->SetText(NumberText(p));
    }
    log::Info(NumberText(p) + "Name:" + a.Name);
    if (Text* t = row->target.get()) t->SetText(NumberText(a.TargetProgress));
    // ClaimBtn parses this text as the amount to pay and refuses anything but a whole number, so
    // add no unit or separator.
    if (Text* t = row->rewardText.get()) t->SetText(std::to_string(a.RewardPoints));
    // The row's Start divides by this to fill its bar; left at 0, the bar would show full.
    row->targetP = a.TargetProgress;
    if (Transform* container = achivementContainer.get())
        copy->transform.SetParent(container, false);
}

void AchievementManager::Update() {
    ZKV_GameData& data = ZKV_GameData::Instance();
    if (Text* t = money.get()) t->SetText(std::to_string(data.GetCoins()));
    if (Text* t = Gold.get()) t->SetText(std::to_string(data.GetGold()));
    if (Text* t = notificationCircleText.get())
        t->SetText(std::to_string(ZKV_GlobalConstant::notificationCount));
}

void AchievementManager::Close() {
    gameObject().SetActive(false);
}

void AchievementManager::LevelUp() {
    AchievementUpdater::Instance().Add("Kill 5 Enemy", 1.0f);
}
