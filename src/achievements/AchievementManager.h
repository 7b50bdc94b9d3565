#pragma once
// The achievements list: one row per achievement with its progress, target
// and reward; complete ones offer a claim. Also counts the complete and
// unclaimed ones for the badge.
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"

class AchievementItem;

// One achievement. Its name is also the key its progress is stored under.
struct Achievement {
    WF_RECORD(Achievement)
    std::string Name;
    std::string Description;
    std::string IconIncomplete, IconComplete;  // sprite names
    int RewardPoints = 0;
    float TargetProgress = 0.0f;
};

class AchievementManager final : public engine::Component {
    WF_COMPONENT(AchievementManager, engine::Component)
public:
    std::vector<Achievement> Achievements;
    engine::Template achivementPrefeb;  // the row template, carrying AchievementItem
    engine::TransformRef achivementContainer;
    std::vector<engine::Handle<AchievementItem>> achivementList;
    engine::Handle<engine::Text> money, Gold;
    engine::ObjectRef notificationCircle;
    engine::Handle<engine::Text> notificationCircleText;

    void Start() override;
    void Update() override;
    void Close();
    // Adds 1 to the progress of "Kill 5 Enemy".
    void LevelUp();

private:
    void addRow(std::size_t i, const Achievement& a);
};
