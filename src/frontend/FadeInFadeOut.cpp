#include "frontend/FadeInFadeOut.h"

#include "engine/Log.h"

using namespace engine;

WF_REFLECT(FadeInFadeOut) {
    WF_FIELDS(whiteScreen);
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
        img->CrossFadeAlpha(target, 3.0f, true);
    } else {
        log::Error(gameObject().Path() +
                   " FadeInFadeOut: 'whiteScreen' is not set in the scene; no fade");
    }
}
