#pragma once
// The level's controls that act on whichever creature plays (the one of
// GameManager's MainPlayers at its selectedplayer): the run button flips its
// fast run, the roar button its attack effect, and the grow and shrink
// buttons, shown only when the crocodile plays, change the crocodile's size
// on every frame they are held. A creature without such an operation
// ignores the control.
#include "engine/Engine.h"

class CreatureControls final : public engine::Component {
    WF_COMPONENT(CreatureControls, engine::Component)
public:
    engine::ObjectRef GrowButton, ShrinkButton;

    void Start() override;

    void SpeedRun();
    void Attack();
    void Grow();
    void Shrink();

private:
    // The creature that plays this level, while it is switched on.
    engine::GameObject* creature() const;
};
