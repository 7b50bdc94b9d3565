#pragma once
// The level's controls that act on whichever creature plays (the one of
// GameManager's MainPlayers at its selectedplayer): the run button flips its
// fast run, the roar button its attack effect, and the grow and shrink
// buttons, shown only when the crocodile plays, change the crocodile's size
// on every frame they are held. The kit's fire key (H) shows only for the
// creatures whose controllers read it (the snake), its bite key (C) only for
// those that bite on it (the crocodile and the second dinosaur). A creature
// without such an operation ignores the control.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"

class CreatureControls final : public engine::Component {
    WF_COMPONENT(CreatureControls, engine::Component)
public:
    engine::ObjectRef GrowButton, ShrinkButton, FireKey, BiteKey;

    void Start() override;

    void SpeedRun();
    void Attack();
    void Grow();
    void Shrink();

private:
    // The creature that plays this level, while it is switched on.
    engine::GameObject* creature() const;
};
