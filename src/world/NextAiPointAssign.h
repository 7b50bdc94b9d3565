#pragma once
// A waypoint of a route. The object carries the tag "AiPoint" and a trigger
// volume; a follower passing through the volume heads for `nextPoint` next.
// Routes can be open chains or loops; nothing here builds or checks them.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class NextAiPointAssign final : public engine::Component {
    WF_COMPONENT(NextAiPointAssign, engine::Component)
public:
    // The point to head for after this one; none ends the route here.
    engine::TransformRef nextPoint;

    engine::TransformRef NextPoint() const { return nextPoint; }
    void SetNextPoint(engine::TransformRef point) { nextPoint = point; }
};
