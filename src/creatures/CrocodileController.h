#pragma once
// The crocodile: lives on land and in water. Moves from the touch-controls
// kit's joystick like the dinosaur, eats people, animals and swimmers for 10
// health each (the kill target drops 6 s after the meal; no gold), smashes
// jets and boats into wrecks and throws their rider out, removes the
// environment props it touches, shows a splash while it swims forward, grows
// and shrinks, and has its own death and level-complete poses. The close-up
// camera is shown only for the meal that takes the level's last target.
#include <vector>

#include "creatures/CreatureSteps.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/fwd.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

class CrocodileController final : public engine::Component {
    WF_COMPONENT(CrocodileController, engine::Component)
public:
    // The crocodile last started.
    static engine::Handle<CrocodileController> Instance;

    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::AudioSource> adiosrc;
    // Growth and shrink rate: the fraction of the current size per second.
    float scalingFactor = 0.5f;
    engine::ObjectRef MainCamera, RotatingCamera, CFController;
    engine::ObjectRef MouthObj;                  // mouth point for people and swimmers
    engine::ObjectRef MouthObj2;                 // mouth point for animals
    std::vector<engine::ObjectRef> MouthPeople;  // only the first entry is used
    engine::ObjectRef BloodParticles, WaterSplash;
    engine::Template SmashedJet, SmashedBoat, BoatMan, BoatMan2;
    engine::AudioClip CrocoAttackSound, BoatAttackSound;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& hit) override;
    void OnCollisionStay(const engine::Collision& hit) override;
    void OnCollisionExit(const engine::Collision& hit) override;

    void CrocodileDied();
    void OnLevelCompleteEffect();
    void SpeedRunTrue();
    void ScaleSize();
    void BackToOrignalSize();

private:
    void animation();
    void growthKey();
    void grow(float by);
    void eat(engine::GameObject& prey, const engine::Collision& hit);
    void smash(engine::GameObject& craft);
    void keyBite(engine::GameObject& person);
    engine::Routine Delay(engine::ObjectRef obj);

    float moveHorizontal = 0;
    float moveVertical = 0;
    float speedmove = 5;
    float rotatespeed = 50;
    bool isspeedrun = false;
    bool inwater = false;
    std::string _name;
    engine::Vec3 offset{0.0f, 2.0f, 0.0f};
    engine::Vec3 orignalScale{1.0f};
    engine::Vec3 BiggerSize{1.5f, 1.5f, 1.5f};
};
