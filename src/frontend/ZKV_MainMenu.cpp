#include "frontend/ZKV_MainMenu.h"

#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "frontend/ZKV_Store.h"

using namespace engine;

WF_REFLECT(ZKV_MainMenu) {
    using C = ZKV_MainMenu;
    WF_FIELDS(firstMenu, ModeSelection, weaponPannel, weaponPannel2, Levelselection, settingPannel,
              watchVideoPannel, quitPannel, AchievementPannel, store, soundSlider, soundManager,
              notificationCircle, notificationCircleText, TotalCoins, TotalCash);
    r.op("BtnClick", &C::BtnClick);
    r.op("btn_More_Games", &C::btn_More_Games);
    r.op("CheckCoinsStart", &C::CheckCoinsStart);
}

void ZKV_MainMenu::setActive(const ObjectRef& obj, bool active, const char* field) {
    if (!SetActive(obj, active))
        log::Error(gameObject().Path() + " ZKV_MainMenu: '" + field +
                   "' is not set in the scene; skipped");
}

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
    showStoredVolume();
    if (ZKV_GlobalConstant::isNextLevelCome) {
        ZKV_GlobalConstant::isNextLevelCome = false;
        setActive(firstMenu, false, "firstMenu");
        setActive(Levelselection, true, "Levelselection");
    }
    soundManager = ZKV_SoundManager::Find(*this);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    CheckCoinsStart();
}

void ZKV_MainMenu::CheckCoinsStart() {
    shownGold_ = ZKV_GameData::Instance().GetGold();
    shown_ = true;
    const std::string gold = std::to_string(shownGold_);
    if (Text* t = TotalCoins.get()) t->SetText(gold);
    if (Text* t = TotalCash.get()) t->SetText(gold);
}

// After the frame's updates, routines and delayed calls: a balance changed
// by any of them is on the labels before the frame is drawn.
void ZKV_MainMenu::LateUpdate() {
    if (!shown_ || ZKV_GameData::Instance().GetGold() != shownGold_) CheckCoinsStart();
}

void ZKV_MainMenu::Update() {
    if (Slider* s = soundSlider.get()) AudioListener::SetVolume(s->value());
    if (Text* t = notificationCircleText.get())
        t->SetText(std::to_string(ZKV_GlobalConstant::notificationCount));
    if (ZKV_GlobalConstant::notificationCount == 0) SetActive(notificationCircle, false);
}

void ZKV_MainMenu::BtnClick(const std::string& name) {
    if (name == "btnPlay") {
        setActive(firstMenu, false, "firstMenu");
        setActive(weaponPannel, true, "weaponPannel");
        if (ZKV_Store* s = store.get()) {
            s->ResetItem();
        } else {
            log::Error(gameObject().Path() +
                       " ZKV_MainMenu: 'store' is not set in the scene; skipped");
        }
    } else if (name == "btnSetting") {
        setActive(firstMenu, false, "firstMenu");
        setActive(settingPannel, true, "settingPannel");
        showStoredVolume();
    } else if (name == "btnRateUs") {
        Application::OpenURL(storeHost() + "/store/apps/details?id=" + Application::identifier());
    } else if (name == "btnMore") {
        Application::OpenURL(storeHost() +
                             "/store/apps/developer?id=" + Settings::Get("moreGamesAccount"));
    } else if (name == "btnFreeCoins") {
        setActive(firstMenu, false, "firstMenu");
        setActive(watchVideoPannel, true, "watchVideoPannel");
    } else if (name == "btnQuit") {
        setActive(firstMenu, false, "firstMenu");
        setActive(quitPannel, true, "quitPannel");
    } else if (name == "btnNo") {
        setActive(firstMenu, true, "firstMenu");
        setActive(quitPannel, false, "quitPannel");
    } else if (name == "btnYes") {
        Application::Quit();
    } else if (name == "btnBackMenu") {
        setActive(settingPannel, false, "settingPannel");
        setActive(weaponPannel, false, "weaponPannel");
        setActive(firstMenu, true, "firstMenu");
        if (Slider* s = soundSlider.get()) ZKV_GameData::Instance().SetVolum(s->value());
    } else if (name == "btnAchievement") {
        setActive(firstMenu, false, "firstMenu");
        setActive(AchievementPannel, true, "AchievementPannel");
    } else if (name == "btnAchievementBack") {
        setActive(firstMenu, true, "firstMenu");
        setActive(AchievementPannel, false, "AchievementPannel");
    } else if (name == "mode1") {
        ZKV_GameData::Instance().SetCurrentMode(0);
        setActive(ModeSelection, false, "ModeSelection");
        setActive(weaponPannel, true, "weaponPannel");
    } else if (name == "mode2") {
        ZKV_GameData::Instance().SetCurrentMode(1);
        setActive(weaponPannel2, true, "weaponPannel2");
        setActive(ModeSelection, false, "ModeSelection");
    } else {
        return;  // not a button of this menu: no sound either
    }
    PlayClick(soundManager);
}

void ZKV_MainMenu::btn_More_Games() {
    Application::OpenURL(storeHost() +
                         "/store/apps/developer?id=" + Settings::Get("moreGamesAccount2"));
}
