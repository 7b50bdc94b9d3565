#pragma once
// A white screen that fades in and out over 3 s, whatever the time scale.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"

class FadeInFadeOut final : public engine::Component {
    WF_COMPONENT(FadeInFadeOut, engine::Component)
public:
    engine::Handle<engine::Image> whiteScreen;

    void Start() override;
    // Towards an alpha of 3 over 3 s: fully covered after the first second.
    void FadeIn();
    void FadeOut();

private:
    void fade(float target);
};
