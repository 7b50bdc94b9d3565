#pragma once
// A flickering light: the lens flare on the same object goes on and off in
// alternating spells of 0.3 s of game time. The flicker starts once, at the
// object's start; once the object is switched off it ends, and the flare
// keeps the state it had, even when the object comes back.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

class FlickeringLight final : public engine::Component {
    WF_COMPONENT(FlickeringLight, engine::Component)
public:
    static constexpr double kSpell = 0.3;

    engine::Handle<engine::LensFlare> FlareLens;

    void Start() override;

private:
    engine::Routine flicker();
};
