#include "cameras/FollowCameraTarget.h"

#include "cameras/CameraSmoothFollowWithRotation.h"
#include "engine/Log.h"

using namespace engine;

WF_REFLECT(FollowCameraTarget) {
    WF_FIELDS(followCamera, cameraPoint);
}

void FollowCameraTarget::OnEnable() {
    CameraSmoothFollowWithRotation* cam = followCamera.get();
    if (!cam || !cameraPoint) {
        log::Error(gameObject().Path() + " FollowCameraTarget: '" +
                   (cam ? "cameraPoint" : "followCamera") +
                   "' is not set in the scene; the follow camera keeps its point");
        return;
    }
    cam->_tFreeHandView = cameraPoint;
    // A camera that follows already switches at once; one that has not
    // started takes the point at its start.
    if (cam->target) cam->target = cameraPoint;
}
