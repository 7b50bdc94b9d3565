/*
 * Schedules one blast 0.01 s after start and passes its own numbers to the shared
 * creatures::Explode.
 */
#include "creatures/ExploreBody2.h"

#include "creatures/ExploreBody.h"

using namespace engine;

WF_REFLECT(ExploreBody2) {
    WF_FIELDS(radius, power, upforce);
    r.op("addexplosion", &ExploreBody2::addexplosion);
}

void ExploreBody2::Start() { Invoke("addexplosion", 0.01f); }

void ExploreBody2::addexplosion() { creatures::Explode(*this, radius, power, upforce); }
