#pragma once
// The start of a race: "3", "2", "1" and "Go" shown one after another for a
// second each, then all hidden.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

class RaceCountDown final : public engine::Component {
    WF_COMPONENT(RaceCountDown, engine::Component)
public:
    engine::ObjectRef text3, text2, text1, Go;
    std::string countdown;

    void Start() override;
    void Update() override;

private:
    engine::Routine count();
};
