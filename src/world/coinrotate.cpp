/*
 * Turns an object by a fixed step per frame: 2 degrees at 60 frames a second makes 120 degrees a
 * second.
 */
#include "world/coinrotate.h"

WF_REFLECT(coinrotate) {
    r.field("Rotationxaxis", &coinrotate::Rotationxaxis);
    r.field("Rotationyaxis", &coinrotate::Rotationyaxis);
    r.field("Rotationzaxis", &coinrotate::Rotationzaxis);
}

void coinrotate::Update() { transform().Rotate(engine::Vec3(Rotationxaxis, Rotationyaxis, Rotationzaxis)); }
