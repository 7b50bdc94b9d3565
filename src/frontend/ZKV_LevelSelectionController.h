#pragma once
// The level selection panel: one button per level of each track (chase and
// escape), the open ones made interactable when the panel starts, the gold
// balance, and a level started from its button.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"
#include "frontend/ZKV_SoundManager.h"

class ZKV_LevelSelectionController final : public engine::Component {
    WF_COMPONENT(ZKV_LevelSelectionController, engine::Component)
public:
    std::vector<engine::Handle<engine::Button>> levelButtons;  // chase track, level 0 first
    std::vector<engine::ObjectRef> locksImg;
    std::vector<engine::Handle<engine::Button>> levelButtons2;  // escape track
    std::vector<engine::ObjectRef> locksImg2;
    int unlocklevelChase = 0;
    int unlocklevelEsc = 0;
    int currentlevel = 0;
    engine::ObjectRef LoadingScreen;
    engine::Handle<ZKV_SoundManager> soundmanager;
    engine::Handle<engine::Text> totalGold;

    void Start() override;
    void Update() override;

    // Shows the loading screen, hides this panel, clicks, then records LEVELNUM.
    void levelBtnClick(int levelnum);
    void BtnBack();
    void UnlockLevelChase();
    void UnlockLevelEscap();

private:
    void open(std::vector<engine::Handle<engine::Button>>& buttons,
              std::vector<engine::ObjectRef>& locks, int count, const char* buttonsField,
              const char* locksField, bool chase);
};
