#pragma once
// Glides towards a display point: a tenth of the remaining way each frame,
// taking the point's rotation at once, until it is there.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class CameraFollowPoints final : public engine::Component {
    WF_COMPONENT(CameraFollowPoints, engine::Component)
public:
    engine::TransformRef target;

    void Update() override;
};
