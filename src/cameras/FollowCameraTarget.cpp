#include "cameras/FollowCameraTarget.h"

#include "cameras/CameraSmoothFollowWithRotation.h"
#include "engine/Log.h"
#include "engine/References.h"

using namespace engine;

WF_REFLECT(FollowCameraTarget) {
    WF_FIELDS(followCamera, cameraPoint);
    r.need("followCamera", &FollowCameraTarget::followCamera, "the follow camera keeps its point");
    r.need("cameraPoint", &FollowCameraTarget::cameraPoint, "the follow camera keeps its point");
}

void FollowCameraTarget::OnEnable() {
    CameraSmoothFollowWithRotation* cam = followCamera.get();
    if (!cam || !cameraPoint) {
        ReportMissing(*this, cam ? "cameraPoint" : "followCamera", "the follow camera keeps its point");
        return;
    }
    cam->_tFreeHandView = cameraPoint;
    // A camera that follows already switches at once; one that has not
    // started takes the point at its start.
    if (cam->target) cam->target = cameraPoint;
}
