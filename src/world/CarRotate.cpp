/*
 * Turns its object by a fixed angle in every Update, without using the frame time.
 */
#include "world/CarRotate.h"

WF_REFLECT(CarRotate) {}

void CarRotate::Update() { transform().Rotate(engine::Vec3(0, 1, 0)); }
