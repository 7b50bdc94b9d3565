/*
 * Has no blast code of its own: after the same short delay it passes its own three settings to
 * creatures::Explode().
 */
#include "creatures/ExploreBody2.h"

#include "creatures/ExploreBody.h"

using namespace engine;

WF_REFLECT(ExploreBody2) {
    r.field("radius", &ExploreBody2::radius);
    r.field("power", &ExploreBody2::power);
    r.field("upforce", &ExploreBody2::upforce);
    r.op("addexplosion", &ExploreBody2::addexplosion);
}

void ExploreBody2::Start() { Invoke("addexplosion", 0.01f); }

void ExploreBody2::addexplosion() { creatures::Explode(*this, radius, power, upforce); }
