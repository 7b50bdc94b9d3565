/*
 * Carries out the pickup and drop-off of a rescue on request: a caller sets the static caseNumber
 * and haveToCheck, and Update hands the request to checkSwitch. A pickup fades the screen, swaps
 * the level's two objects and types an instruction; a drop-off fades, hides the gameplay panel and
 * completes the level. The later half of each step is started by name with Invoke.
 */
#include "level/TriggerSwitch.h"

#include "core/GameEvents.h"
#include "engine/Assets.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/References.h"
#include "engine/Widgets.h"
#include "level/GameManager.h"

using namespace engine;

// Statics outlive the scene and are shared by all instances; Start puts runningTask back to 1.
int TriggerSwitch::runningTask = 0;
int TriggerSwitch::caseNumber = 0;
bool TriggerSwitch::haveToCheck = false;

WF_REFLECT(TriggerSwitch) {
    WF_FIELDS(LevelTriggerObject, LevelHideObject, gamemanager, gameplaypanel, instructionText, str,
              srcBtnClick);
    r.need("gamemanager", &TriggerSwitch::gamemanager, "no fade and no level completion");
    r.need("gameplaypanel", &TriggerSwitch::gameplaypanel, "");
    r.need("srcBtnClick", &TriggerSwitch::srcBtnClick, "no click sound");
    r.staticField("runningTask", &TriggerSwitch::runningTask);
    r.staticField("caseNumber", &TriggerSwitch::caseNumber);
    r.staticField("haveToCheck", &TriggerSwitch::haveToCheck);
    r.op("checkSwitch", &TriggerSwitch::checkSwitch);
    r.op("AnimateText", &TriggerSwitch::AnimateText);
    r.op("FadeOutScreen", &TriggerSwitch::FadeOutScreen);
    r.op("FadeOutScreen2", &TriggerSwitch::FadeOutScreen2);
    r.op("CallLevelComplete", &TriggerSwitch::CallLevelComplete);
    r.op("PlaySound", &TriggerSwitch::PlaySound);
    r.op("Level1CompleteCam", &TriggerSwitch::Level1CompleteCam);
}

// On a missing controller this reports what is lost, such as "no fade", and returns null; callers
// skip that part and carry on.
GameManager* TriggerSwitch::manager(const char* what) {
    GameManager* gm = gamemanager.get();
    if (!gm) ReportMissing(*this, "gamemanager", std::string("no ") + what);
    return gm;
}

void TriggerSwitch::Start() {
    runningTask = 1;
    Raise(game::MissionStepped{game::MissionStep::PatientWaiting});
}

void TriggerSwitch::Update() {
    if (!haveToCheck) return;
    // Cleared before the step so that one request runs it once, not every frame; checkSwitch
    // clears it too, as it can be called directly.
    haveToCheck = false;
    checkSwitch();
}

void TriggerSwitch::checkSwitch() {
    haveToCheck = false;
    const int c = caseNumber;
    // Cases 0 to 21 pair up for levels 0 to 10: 6 is the pickup of level 3 and 7 its drop-off.
    if (c < 0 || c > 21) return;
    if (c % 2 == 0) {
        pickup(c / 2);
    } else {
        dropOff();
    }
}

void TriggerSwitch::pickup(int k) {
    StartRoutine(AnimateText(kInstruction));
    if (GameManager* gm = manager("fade")) gm->FadeIn();
    Invoke("FadeOutScreen", 1.0f);
    // Both lists need a set entry at k, or neither object changes, so one is never hidden without
    // the other being shown.
    const bool listed = k < static_cast<int>(LevelHideObject.size()) &&
                        k < static_cast<int>(LevelTriggerObject.size()) && LevelHideObject[k] &&
                        LevelTriggerObject[k];
    if (listed) {
        LevelHideObject[k]->SetActive(false);
        LevelTriggerObject[k]->SetActive(true);
    } else {
        log::Error(gameObject().Path() + " TriggerSwitch: no LevelTriggerObject and LevelHideObject entry " +
                   std::to_string(k) + " for the pickup of rescue level " + std::to_string(k) +
                   "; nothing shown or hidden");
    }
    haveToCheck = false;
    // Set even when nothing was swapped. PickButtonClicked acts only at 1, so it cannot ask for a
    // second pickup.
    runningTask = 2;
    Raise(game::MissionStepped{game::MissionStep::PatientAboard});
}

void TriggerSwitch::dropOff() {
    if (GameManager* gm = manager("fade")) gm->FadeIn();
    Invoke("FadeOutScreen2", 1.0f);
    // Half a second after the fade out begins.
    Invoke("CallLevelComplete", 1.5f);
    if (!SetActive(gameplaypanel, false)) ReportMissing(*this, "gameplaypanel", "");
    Raise(game::MissionStepped{game::MissionStep::PatientDelivered});
}

Routine TriggerSwitch::AnimateText(std::string strComplete) {
    str.clear();
    GameObject* o = instructionText.get();
    Text* label = o ? o->GetComponent<Text>() : nullptr;
    if (!label && !strComplete.empty())
        ReportOnce(*this, "instructionText",
                   "'instructionText' is not set to an object with a Text; the instruction is not shown");
    for (char ch : strComplete) {
        str += ch;
        // Looked up again for each character, since the object may be gone after a wait.
        if (GameObject* live = instructionText.get()) {
            if (Text* t = live->GetComponent<Text>()) t->SetText(str);
        }
        // At 0.3 seconds a character, 20 characters take about 6 seconds.
        co_await Wait(0.3);
    }
}

void TriggerSwitch::FadeOutScreen() {
    if (GameManager* gm = manager("fade")) gm->FadeOut();
    if (!SetActive(gameplaypanel, true)) ReportMissing(*this, "gameplaypanel", "");
}

// Unlike FadeOutScreen, leaves the gameplay panel hidden, as the level is about to complete.
void TriggerSwitch::FadeOutScreen2() {
    if (GameManager* gm = manager("fade")) gm->FadeOut();
}

void TriggerSwitch::CallLevelComplete() {
    if (GameManager* gm = manager("level completion")) gm->LevelComplete();
}

// The clip passed in is ignored; the source plays the one it holds.
void TriggerSwitch::PlaySound(const AudioClip&) {
    if (AudioSource* src = srcBtnClick.get()) {
        src->Play();
    } else {
        ReportMissing(*this, "srcBtnClick", "no click sound");
    }
}

void TriggerSwitch::Level1CompleteCam() {}
