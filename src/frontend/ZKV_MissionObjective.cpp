/*
 * Shows the kill count, bomb count and objective text of the level held in LevelSession, and moves
 * on to the loading screen or back to the level list. The level is read again every frame, so the
 * panel follows a new choice without being told.
 */
#include "frontend/ZKV_MissionObjective.h"

#include "engine/Log.h"
#include "engine/References.h"
#include "level/LevelSession.h"

using namespace engine;

WF_REFLECT_RECORD(missionObjectiveDetail) {
    WF_FIELDS(TotalKill, plantBomb, objectiveTerm);
}

WF_REFLECT(ZKV_MissionObjective) {
    using C = ZKV_MissionObjective;
    WF_FIELDS(missionText, PlantBombText, levelMenu, loadingScreen, soundmanager, objective,
              objectiveText);
    r.need("levelMenu", &C::levelMenu, "");
    r.need("loadingScreen", &C::loadingScreen, "");
    r.op("BtnGO", &C::BtnGO);
    r.op("BtnBack", &C::BtnBack);
}

// The lookup is repeated each time the panel is enabled, not just once.
void ZKV_MissionObjective::OnEnable() {
    log::Info(std::to_string(LevelSession::Chosen()) + "Level");
    soundmanager = ZKV_SoundManager::Find(*this);
}

void ZKV_MissionObjective::Update() {
    const int level = LevelSession::Chosen();
    if (level < 0 || level >= static_cast<int>(objective.size())) {
        // Update runs every frame, so an index is reported once: level 12 with ten entries logs
        // one line, then stays quiet until another bad index appears.
        if (reportedLevel_ != level) {
            reportedLevel_ = level;
            log::Error(gameObject().Path() + " ZKV_MissionObjective: 'objective' has no entry " +
                       std::to_string(level) + "; skipped");
        }
        return;
    }
    const missionObjectiveDetail& o = objective[level];
    if (Text* t = missionText.get()) t->SetText(std::to_string(o.TotalKill));
    if (Text* t = PlantBombText.get()) t->SetText(std::to_string(o.plantBomb));
    // The term is set only when it differs, which avoids setting the same one again every frame.
    if (Localize* l = objectiveText.get();
        l && !o.objectiveTerm.empty() && l->term() != o.objectiveTerm)
        l->SetTerm(o.objectiveTerm);
}

void ZKV_MissionObjective::BtnGO() {
    if (!SetActive(loadingScreen, true)) ReportMissing(*this, "loadingScreen", "");
}

void ZKV_MissionObjective::BtnBack() {
    if (!SetActive(levelMenu, true)) ReportMissing(*this, "levelMenu", "");
    gameObject().SetActive(false);
    PlayClick(soundmanager);
}
