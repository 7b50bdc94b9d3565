/*
 * Drives the main menu by turning panels on and off according to the name a button passes in.
 * Start resets the shared ZKV_GlobalConstant flags and can jump straight to the level list when a
 * next level was requested. The volume slider is loaded from the stored volume, feeds the audio
 * listener every frame, and is written back only when the player returns to the first menu. The
 * gold labels are rewritten only when the stored balance differs from the one last shown.
 */
#include "frontend/ZKV_MainMenu.h"

#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/References.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "frontend/ZKV_Store.h"

using namespace engine;

WF_REFLECT(ZKV_MainMenu) {
    using C = ZKV_MainMenu;
    WF_FIELDS(firstMenu, ModeSelection, weaponPannel, weaponPannel2, Levelselection, settingPannel,
              watchVideoPannel, quitPannel, AchievementPannel, store, soundSlider, soundManager,
              notificationCircle, notificationCircleText, TotalCoins, TotalCash);
    WF_NEEDS(firstMenu, ModeSelection, weaponPannel, weaponPannel2, Levelselection, settingPannel,
             watchVideoPannel, quitPannel, AchievementPannel, store);
    r.op("BtnClick", &C::BtnClick);
    r.op("btn_More_Games", &C::btn_More_Games);
    r.op("CheckCoinsStart", &C::CheckCoinsStart);
}

// Runs at start and whenever the settings panel opens. Update copies the slider to the listener,
// so loading the slider is enough to bring the audible volume to the stored value.
void ZKV_MainMenu::showStoredVolume() {
    if (Slider* s = soundSlider.get()) s->SetValue(ZKV_GameData::Instance().GetVolum());
}

// The store's scheme and host, from the settings.
std::string ZKV_MainMenu::storeHost() {
    return Settings::Get("storeWebHost");
}

void ZKV_MainMenu::Start() {
    AudioListener::SetPause(false);
    ZKV_GlobalConstant::isGoldPannel = false;
    ZKV_GlobalConstant::isFreeCashPannel = false;
    ZKV_GlobalConstant::isCashPannel = false;
    ZKV_GlobalConstant::isGunStor = false;
    // Must come before the first Update, which would otherwise apply whatever value the slider had
    // in the scene.
    showStoredVolume();
    if (ZKV_GlobalConstant::isNextLevelCome) {
        // The request is used up here, so the next time this menu starts it opens on the first
        // menu again.
        ZKV_GlobalConstant::isNextLevelCome = false;
        SetActiveOrReport(*this, firstMenu, false, "firstMenu");
        SetActiveOrReport(*this, Levelselection, true, "Levelselection");
    }
    soundManager = ZKV_SoundManager::Find(*this);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    CheckCoinsStart();
}

void ZKV_MainMenu::CheckCoinsStart() {
    // The balance is remembered as it is written, which gives LateUpdate the value to compare
    // with. Both labels show this same gold number.
    shownGold_ = ZKV_GameData::Instance().GetGold();
    shown_ = true;
    const std::string gold = std::to_string(shownGold_);
    if (Text* t = TotalCoins.get()) t->SetText(gold);
    if (Text* t = TotalCash.get()) t->SetText(gold);
}

// After the frame's updates, routines and delayed calls: a balance changed
// by any of them is on the labels before the frame is drawn.
void ZKV_MainMenu::LateUpdate() {
    // Without shown_, a balance of 0 would equal the initial shownGold_ and the labels would keep
    // their scene text. After that a change from 50 to 80 triggers one rewrite, and the following
    // frames do nothing.
    if (!shown_ || ZKV_GameData::Instance().GetGold() != shownGold_) CheckCoinsStart();
}

void ZKV_MainMenu::Update() {
    // Applied live, so the player hears the level while dragging; nothing is stored at this point.
    if (Slider* s = soundSlider.get()) AudioListener::SetVolume(s->value());
    if (Text* t = notificationCircleText.get())
        t->SetText(std::to_string(ZKV_GlobalConstant::notificationCount));
    // Only hides the badge; a count above 0 leaves its active state as it is.
    if (ZKV_GlobalConstant::notificationCount == 0) SetActive(notificationCircle, false);
}

void ZKV_MainMenu::BtnClick(const std::string& name) {
    if (name == "btnPlay") {
        SetActiveOrReport(*this, firstMenu, false, "firstMenu");
        SetActiveOrReport(*this, weaponPannel, true, "weaponPannel");
        if (ZKV_Store* s = store.get()) {
            // Checks the shown creature against the owned list again, so the panel opens with the
            // select button, or falls back to creature 0.
            s->ResetItem();
        } else {
            ReportMissing(*this, "store");
        }
    } else if (name == "btnSetting") {
        SetActiveOrReport(*this, firstMenu, false, "firstMenu");
        SetActiveOrReport(*this, settingPannel, true, "settingPannel");
        showStoredVolume();
    } else if (name == "btnRateUs") {
        Application::OpenURL(storeHost() + "/store/apps/details?id=" + Application::identifier());
    } else if (name == "btnMore") {
        Application::OpenURL(storeHost() +
                             "/store/apps/developer?id=" + Settings::Get("moreGamesAccount"));
    } else if (name == "btnFreeCoins") {
        SetActiveOrReport(*this, firstMenu, false, "firstMenu");
        SetActiveOrReport(*this, watchVideoPannel, true, "watchVideoPannel");
    } else if (name == "btnQuit") {
        SetActiveOrReport(*this, firstMenu, false, "firstMenu");
        SetActiveOrReport(*this, quitPannel, true, "quitPannel");
    } else if (name == "btnNo") {
        SetActiveOrReport(*this, firstMenu, true, "firstMenu");
        SetActiveOrReport(*this, quitPannel, false, "quitPannel");
    } else if (name == "btnYes") {
        Application::Quit();
    } else if (name == "btnBackMenu") {
        SetActiveOrReport(*this, settingPannel, false, "settingPannel");
        SetActiveOrReport(*this, weaponPannel, false, "weaponPannel");
        SetActiveOrReport(*this, firstMenu, true, "firstMenu");
        // The one place in this menu that stores the volume. It also runs on the way back from the
        // weapon panel, where the slider still holds its last value.
        if (Slider* s = soundSlider.get()) ZKV_GameData::Instance().SetVolum(s->value());
    } else if (name == "btnAchievement") {
        SetActiveOrReport(*this, firstMenu, false, "firstMenu");
        SetActiveOrReport(*this, AchievementPannel, true, "AchievementPannel");
    } else if (name == "btnAchievementBack") {
        SetActiveOrReport(*this, firstMenu, true, "firstMenu");
        SetActiveOrReport(*this, AchievementPannel, false, "AchievementPannel");
    } else if (name == "mode1") {
        // Mode 0 is the chase track and 1 the escape track. The mode is stored before the weapon
        // panel is shown, so code that runs on its activation already reads the new one.
        ZKV_GameData::Instance().SetCurrentMode(0);
        SetActiveOrReport(*this, ModeSelection, false, "ModeSelection");
        SetActiveOrReport(*this, weaponPannel, true, "weaponPannel");
    } else if (name == "mode2") {
        ZKV_GameData::Instance().SetCurrentMode(1);
        SetActiveOrReport(*this, weaponPannel2, true, "weaponPannel2");
        SetActiveOrReport(*this, ModeSelection, false, "ModeSelection");
    } else {
        return;  // not a button of this menu: no sound either
    }
    PlayClick(soundManager);
}

// Uses a different account setting from "btnMore" and plays no click.
void ZKV_MainMenu::btn_More_Games() {
    Application::OpenURL(storeHost() +
                         "/store/apps/developer?id=" + Settings::Get("moreGamesAccount2"));
}
