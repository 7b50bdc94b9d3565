/*
 * Opens the levels the player has reached and starts the one picked. The start-up code reads the
 * reached counts and the mode from ZKV_GameData, and the mode decides which track's buttons are
 * opened. Both tracks go through the same helper, which pairs each button with the lock image at
 * the same index. A level button hands over to the loading screen and leaves the chosen number in
 * LevelSession, while the gold label is refreshed every frame.
 */
#include "frontend/ZKV_LevelSelectionController.h"

#include "core/ZKV_GameData.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/References.h"
#include "level/LevelSession.h"

using namespace engine;

WF_REFLECT(ZKV_LevelSelectionController) {
    using C = ZKV_LevelSelectionController;
    WF_FIELDS(levelButtons, locksImg, levelButtons2, locksImg2, unlocklevelChase, unlocklevelEsc,
              currentlevel, LoadingScreen, soundmanager, totalGold);
    r.need("LoadingScreen", &C::LoadingScreen, "");
    r.op("levelBtnClick", &C::levelBtnClick);
    r.op("BtnBack", &C::BtnBack);
    r.op("UnlockLevelChase", &C::UnlockLevelChase);
    r.op("UnlockLevelEscap", &C::UnlockLevelEscap);
}

void ZKV_LevelSelectionController::Start() {
    ZKV_GameData& data = ZKV_GameData::Instance();
    currentlevel = Prefs::GetInt(ZKV_GameData::Key::SelectedLevel, 1);
    unlocklevelChase = data.GetCurrentChaselevel();
    unlocklevelEsc = data.GetCurrentEscelevel();
    // Any stored mode other than 0 opens the escape track; 0 opens the chase track.
    if (data.GetCurrentMode() != 0) {
        UnlockLevelEscap();
    } else {
        UnlockLevelChase();
    }
    soundmanager = ZKV_SoundManager::Find(*this);
}

// The count is read again here instead of trusting the field, so a call made after Start opens
// levels reached since then.
void ZKV_LevelSelectionController::UnlockLevelChase() {
    unlocklevelChase = ZKV_GameData::Instance().GetCurrentChaselevel();
    log::Info("unlocklevelChase" + std::to_string(unlocklevelChase));
    open(levelButtons, locksImg, unlocklevelChase, "levelButtons", "locksImg", true);
}

void ZKV_LevelSelectionController::UnlockLevelEscap() {
    unlocklevelEsc = ZKV_GameData::Instance().GetCurrentEscelevel();
    log::Info("unlocklevelEsc" + std::to_string(unlocklevelEsc));
    open(levelButtons2, locksImg2, unlocklevelEsc, "levelButtons2", "locksImg2", false);
}

// Opens the first COUNT buttons of a track; a count past the last button
// opens them all.
void ZKV_LevelSelectionController::open(std::vector<Handle<Button>>& buttons,
                                        std::vector<ObjectRef>& locks, int count,
                                        const char* buttonsField, const char* locksField,
                                        bool chase) {
    // With a count of 3 and ten buttons, indices 0, 1 and 2 are opened; a count of 0 opens none.
    // Buttons past the count keep the state the scene gave them, as nothing here closes one.
    for (int i = 0; i < count && i < static_cast<int>(buttons.size()); ++i) {
        if (chase) {
            log::Info(std::to_string(count) + "& Current Level" + std::to_string(currentlevel));
        } else {
            log::Info("Iteration" + std::to_string(i));
        }
        if (Button* b = buttons[i].get()) {
            b->interactable = true;
        } else {
            log::Error(gameObject().Path() + " ZKV_LevelSelectionController: '" + buttonsField +
                       "' has no entry " + std::to_string(i) + "; skipped");
        }
        // The size test must come first, since it keeps locks[i] from reading past the end. The
        // lock is handled even when its button was missing.
        if (i >= static_cast<int>(locks.size()) || !SetActive(locks[i], false))
            log::Error(gameObject().Path() + " ZKV_LevelSelectionController: '" + locksField +
                       "' has no entry " + std::to_string(i) + "; skipped");
    }
}

void ZKV_LevelSelectionController::levelBtnClick(int levelnum) {
    if (!SetActive(LoadingScreen, true)) ReportMissing(*this, "LoadingScreen", "");
    gameObject().SetActive(false);
    PlayClick(soundmanager);
    // Written last: the loading screen's activation sees the previous level,
    // its start and updates the new one.
    LevelSession::Choose(levelnum);
}

void ZKV_LevelSelectionController::BtnBack() {
    PlayClick(soundmanager);
}

void ZKV_LevelSelectionController::Update() {
    if (Text* t = totalGold.get()) t->SetText(std::to_string(ZKV_GameData::Instance().GetGold()));
}
