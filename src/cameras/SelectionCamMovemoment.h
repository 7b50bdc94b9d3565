#pragma once
// A touch-driven turntable for a selection screen: a sideways drag turns
// the view (up to 2 x cameraRotateSpeed degrees a frame) and zooms the main
// camera in towards 50 degrees; at rest it turns slowly and the field of
// view drifts back to 60. The turn is per frame, not per second.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class SelectionCamMovemoment final : public engine::Component {
    WF_COMPONENT(SelectionCamMovemoment, engine::Component)
public:
    engine::TransformRef vehicleRoot;
    float cameraRotateSpeed = 5.0f;
    float x = 0.0f;

    void Update() override;
};
