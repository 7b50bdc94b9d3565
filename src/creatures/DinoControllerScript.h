#pragma once
// The second dinosaur: a simpler controller. Moves from the touch-controls
// kit's joystick like the first, bites a person it touches only while the
// kit's key C is held (the kill counts at the bite), smashes trucks and cars
// into wrecks and sparks environment props. It reaches the level controller
// through a reference set in the scene; no death, no fast run, no gold.
#include <vector>

#include "creatures/CreatureSteps.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/fwd.h"

namespace engine {
class Animator;
}  // namespace engine
class LevelController;

class DinoControllerScript final : public engine::Component {
    WF_COMPONENT(DinoControllerScript, engine::Component)
public:
    engine::Handle<engine::Animator> anim;
    engine::Handle<LevelController> managerScript;  // the level controller whose target drops
    std::vector<engine::ObjectRef> MouthPeople;  // only the first entry is used
    engine::ObjectRef RotatingCamera, CFController;
    engine::Template EnvPropsHitSpark;
    engine::ObjectRef EnvPropsHitSound, VehiclesExplosionSound;
    engine::Template BlastVehicleClone1;  // the wreck of a truck
    engine::Template BlastVehicleClone2;  // the wreck of a car

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& hit) override;
    void OnCollisionStay(const engine::Collision& hit) override;

private:
    bool bite(engine::GameObject& person);
    void smashVehicle(engine::GameObject& vehicle);
    void sparkProp(engine::GameObject& prop);
    engine::Routine DinoDelay();
    engine::Routine Delay(engine::ObjectRef obj);
    engine::Routine ExplosionSoundOff();

    float moveHorizontal = 0;
    float moveVertical = 0;
    float speedmove = 25;
    float rotatespeed = 40;
    std::string _name;
};
