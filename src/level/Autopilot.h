#pragma once
// Plays a level the way a player would, through the touch-controls kit's
// joystick only: heads for the nearest person still walking, slows down to
// turn tighter when the person is off to the side, and steers around props,
// trees and cars that stand between it and the person. It does nothing while
// the touch controls are hidden (eating, death, panels).
#include "engine/Engine.h"

class Autopilot {
public:
    // Sets the joystick for the coming frame.
    void Steer(engine::World& world);

private:
    engine::ObjectRef target_;
    float stuckFor_ = 0.0f;
    engine::Vec3 lastPosition_{0.0f};
    float detourSign_ = 1.0f;
    float detourLeft_ = 0.0f;
};
