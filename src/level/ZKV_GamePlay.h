#pragma once
// The front-end framework's own gameplay panel: pause, resume, restart, back
// to the menu, next level through the menu, and a game-over countdown that
// offers a video to continue before the game-over panel.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"

namespace engine {
class Text;
}

class ZKV_GamePlay final : public engine::Component {
    WF_COMPONENT(ZKV_GamePlay, engine::Component)
public:
    engine::ObjectRef gameoOver_P, pause_P, watchVideoToContinue;
    engine::Handle<engine::Text> countDownTimeText;
    float countDownTime = 5;
    bool isOver = false;
    float temCount = 0;
    bool isRun = false;
    bool countDownStart = false;

    void Start() override;
    void Update() override;
    void gameplayBtnClick(const std::string& name);
    void IsRecoverHealth();
    void ShowRewardedAd();
};
