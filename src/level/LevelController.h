#pragma once
// What the world actors and the second dinosaur may ask of the level's
// controller through a reference set in the scene (`gamemanager`, `gm`,
// `managerScript`): the level's fades, its completion, switching the player
// off for a cut-scene, and counting a kill. GameManager is the one
// implementation; this header lets those components hold and call it
// without depending on it.
#include "engine/Component.h"
#include "engine/Reflect.h"

class LevelController : public engine::Component {
    WF_COMPONENT(LevelController, engine::Component)
public:
    virtual void FadeIn() = 0;
    virtual void FadeOut() = 0;
    virtual void LevelComplete() = 0;
    virtual void CurrentPlayersOff() = 0;
    virtual void DemageEscPlayerHealth(float demage) = 0;
    // The kill target drops by one, not below 0, and its label follows.
    virtual void TargetMinus() = 0;
    // The kill target still left (ActualTarget).
    virtual int TargetLeft() const = 0;
};
