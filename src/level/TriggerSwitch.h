#pragma once
// The rescue switch. The pick button and the hospital ask for a step by
// writing the static case number and raising haveToCheck; the switch runs
// the step on its next frame. An even case 2k is the pickup of rescue level
// k (the instruction is typed out, the screen flashes white, level k's
// patient is hidden and its hospital marker shown); an odd case is the
// drop-off, which flashes the screen and completes the level 1.5 s later.
//
// The statics outlive the scene: each switch sets runningTask back to 1 when
// it starts, and a request still pending then is run by the new switch.
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/fwd.h"

namespace engine {
class AudioSource;
}

class GameManager;

class TriggerSwitch final : public engine::Component {
    WF_COMPONENT(TriggerSwitch, engine::Component)
public:
    // 0 until a switch starts; 1 while the patient waits; 2 once picked up.
    static int runningTask;
    // The step asked for: 2k the pickup of rescue level k, odd the drop-off.
    static int caseNumber;
    // A step has been asked for and not yet run.
    static bool haveToCheck;

    // What to show and what to hide when level k's patient is picked up.
    std::vector<engine::ObjectRef> LevelTriggerObject, LevelHideObject;
    engine::Handle<GameManager> gamemanager;
    engine::ObjectRef gameplaypanel;
    engine::ObjectRef instructionText;
    std::string str;
    engine::Handle<engine::AudioSource> srcBtnClick;

    static constexpr const char* kInstruction = "Well Done Now Shift The Patient In Hospital";

    void Start() override;
    void Update() override;

    void checkSwitch();
    engine::Routine AnimateText(std::string strComplete);
    void FadeOutScreen();
    void FadeOutScreen2();
    void CallLevelComplete();
    void PlaySound(const engine::AudioClip& audio);
    void Level1CompleteCam();

private:
    void pickup(int k);
    void dropOff();
    GameManager* manager(const char* what);
};
