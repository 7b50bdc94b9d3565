/*
 * Applies a fixed turn per update, not scaled by delta time.
 */
#include "world/CarRotate.h"

#include "engine/Math.h"

WF_REFLECT(CarRotate) {}

void CarRotate::Update() { transform().Rotate(engine::Vec3(0, 1, 0)); }
