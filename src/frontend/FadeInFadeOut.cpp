/*
 * Clears the white screen's alpha at start, then moves it to 3 or 0 through one shared fade, which
 * reports a missing image.
 */
#include "frontend/FadeInFadeOut.h"

#include "engine/Log.h"
#include "engine/References.h"

using namespace engine;

WF_REFLECT(FadeInFadeOut) {
    WF_FIELDS(whiteScreen);
    r.need("whiteScreen", &FadeInFadeOut::whiteScreen, "no fade");
    r.op("FadeIn", &FadeInFadeOut::FadeIn);
    r.op("FadeOut", &FadeInFadeOut::FadeOut);
}

void FadeInFadeOut::Start() {
    if (Image* img = whiteScreen.get()) img->SetAlpha(0.0f);
}

void FadeInFadeOut::FadeIn() {
    fade(3.0f);
}

void FadeInFadeOut::FadeOut() {
    fade(0.0f);
}

void FadeInFadeOut::fade(float target) {
    if (Image* img = whiteScreen.get()) {
        // Falling from 3 to 0, alpha stays at 1 or more for two seconds.
        img->CrossFadeAlpha(target, 3.0f, true);
    } else {
        ReportMissing(*this, "whiteScreen", "no fade");
    }
}
