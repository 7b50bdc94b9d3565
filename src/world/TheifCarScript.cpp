/*
 * Keeps the thief's health as the fill of a bar image, with no separate number, so whatever
 * changes the fill changes the health. Start fills the bar and finds the level controller by tag;
 * police cars then call DemageTheifHealth and read health to see whether the thief is finished.
 */
#include "world/TheifCarScript.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/References.h"
#include "engine/World.h"
#include "level/LevelController.h"

using namespace engine;

WF_REFLECT(TheifCarScript) {
    WF_FIELDS(TheifHealthBar, gm);
    r.need("TheifHealthBar", &TheifCarScript::TheifHealthBar, "the thief cannot be worn down");
    r.op("DemageTheifHealth", &TheifCarScript::DemageTheifHealth);
    r.op("timespace", &TheifCarScript::timespace);
    r.op("timespace2", &TheifCarScript::timespace2);
}

void TheifCarScript::Start() {
    GameObject* controller = FindWithTag("GameManager");
    gm = controller ? controller->GetComponent<LevelController>() : nullptr;
    if (!gm) log::Error(gameObject().Path() + " TheifCarScript: no GameManager on an object tagged \"GameManager\"");
    if (Image* bar = TheifHealthBar.get()) {
        // Overrides any fill set in the scene.
        bar->SetFillAmount(1.0f);
    } else {
        ReportMissing(*this, "TheifHealthBar", "the thief cannot be worn down");
    }
}

void TheifCarScript::DemageTheifHealth(float demage) {
    log::Info("Police Car Hit Theif Car");
    // Subtracts from the current fill: 0.2 off a fill of 0.5 leaves 0.3.
    if (Image* bar = TheifHealthBar.get()) bar->SetFillAmount(bar->fillAmount() - demage);
}

float TheifCarScript::health() const {
    const Image* bar = TheifHealthBar.get();
    // Without a bar the car counts as unharmed, so rams never bring the health to zero.
    return bar ? bar->fillAmount() : 1.0f;
}

void TheifCarScript::timespace() {
    if (LevelController* g = gm.get()) g->FadeIn();
    Invoke("timespace2", 1.0f);
}

void TheifCarScript::timespace2() {
    if (LevelController* g = gm.get()) g->FadeOut();
}
