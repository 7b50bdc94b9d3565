#pragma once
// The hub of the menu scene: switches between the front-end panels on named
// buttons, opens the store pages for rating and for the maker's other games,
// keeps the master volume in step with the volume slider, shows the gold
// balance and the achievement badge, and quits on request. The balance
// labels follow the stored gold: whatever changed it during a frame (a
// daily reward, the coin shop, a claim), they show the new balance in that
// frame's drawing.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"
#include "frontend/ZKV_SoundManager.h"

class ZKV_Store;

class ZKV_MainMenu final : public engine::Component {
    WF_COMPONENT(ZKV_MainMenu, engine::Component)
public:
    engine::ObjectRef firstMenu, ModeSelection, weaponPannel, weaponPannel2, Levelselection,
        settingPannel, watchVideoPannel, quitPannel, AchievementPannel;
    engine::Handle<ZKV_Store> store;
    engine::Handle<engine::Slider> soundSlider;
    engine::Handle<ZKV_SoundManager> soundManager;
    engine::ObjectRef notificationCircle;
    engine::Handle<engine::Text> notificationCircleText;
    engine::Handle<engine::Text> TotalCoins, TotalCash;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Every button of the menu passes its own name; other names do nothing.
    void BtnClick(const std::string& name);
    void btn_More_Games();
    void CheckCoinsStart();

private:
    void showStoredVolume();
    static std::string storeHost();
    int shownGold_ = 0;
    bool shown_ = false;
};
