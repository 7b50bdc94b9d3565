#pragma once
// The objective panel between the level list and the loading screen: shows
// the chosen level's kill count and bomb count, leads on into the level or
// back to the list.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Localization.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"
#include "frontend/ZKV_SoundManager.h"

// The objective of one level index.
struct missionObjectiveDetail {
    WF_RECORD(missionObjectiveDetail)
    int TotalKill = 0;
    int plantBomb = 0;
    // The term of the text saying what the level asks (shown by
    // objectiveText when the panel has one).
    std::string objectiveTerm;
};

class ZKV_MissionObjective final : public engine::Component {
    WF_COMPONENT(ZKV_MissionObjective, engine::Component)
public:
    engine::Handle<engine::Text> missionText, PlantBombText;
    engine::ObjectRef levelMenu, loadingScreen;
    engine::Handle<ZKV_SoundManager> soundmanager;
    std::vector<missionObjectiveDetail> objective;  // one per level index
    // The label that says what the level asks (optional).
    engine::Handle<engine::Localize> objectiveText;

    void OnEnable() override;
    void Update() override;
    void BtnGO();
    void BtnBack();

private:
    int reportedLevel_ = -1;
};
