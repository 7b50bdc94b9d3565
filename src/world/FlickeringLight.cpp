/*
 * Finds the lens flare at start and hands it to an endless routine that toggles it, so a full
 * on-off cycle takes two waits.
 */
#include "world/FlickeringLight.h"

#include "engine/Log.h"

using namespace engine;

WF_REFLECT(FlickeringLight) { WF_FIELDS(FlareLens); }

void FlickeringLight::Start() {
    FlareLens = GetComponent<LensFlare>();
    if (!FlareLens) {
        log::Error(gameObject().Path() + " FlickeringLight: no LensFlare on the object; nothing flickers");
        return;
    }
    StartRoutine(flicker());
}

Routine FlickeringLight::flicker() {
    for (;;) {
        co_await Wait(kSpell);
        // Resolved anew after each wait, because the flare may be gone by then; the routine then
        // ends.
        if (LensFlare* flare = FlareLens.get()) {
            flare->SetEnabled(!flare->enabled());
        } else {
            co_return;
        }
    }
}
