#pragma once
// One row of the achievements list: icon, texts, progress bar, and the claim
// button that pays the reward once.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"

class AchievementItem final : public engine::Component {
    WF_COMPONENT(AchievementItem, engine::Component)
public:
    engine::Handle<engine::Image> image;
    engine::Handle<engine::Text> name, Description, rewardText, target, curentProgress;
    engine::Handle<engine::Image> progressSlider;
    engine::ObjectRef claimBtn, claimedImage, rewardImage;
    float targetP = 0.0f;

    void Start() override;
    // Pays the reward shown, marks the achievement claimed for good.
    void ClaimBtn();

private:
    std::string nameText() const;
};
