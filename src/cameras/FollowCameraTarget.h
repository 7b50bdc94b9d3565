#pragma once
// On each of the level's creatures: when the creature is switched on, the
// level's follow camera follows this creature's camera point. The creatures
// share one follow camera; only the one that plays is switched on.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

class CameraSmoothFollowWithRotation;

class FollowCameraTarget final : public engine::Component {
    WF_COMPONENT(FollowCameraTarget, engine::Component)
public:
    engine::Handle<CameraSmoothFollowWithRotation> followCamera;
    engine::TransformRef cameraPoint;

    void OnEnable() override;
};
