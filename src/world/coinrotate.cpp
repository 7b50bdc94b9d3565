/*
 * Exposes three angles through reflection; Update applies them unscaled by elapsed time.
 */
#include "world/coinrotate.h"

#include "engine/Math.h"

WF_REFLECT(coinrotate) {
    WF_FIELDS(Rotationxaxis, Rotationyaxis, Rotationzaxis);
}

void coinrotate::Update() { transform().Rotate(engine::Vec3(Rotationxaxis, Rotationyaxis, Rotationzaxis)); }
