/*
 * Turns its object around vehicleRoot by x degrees each frame, and blends x and the main camera's
 * field of view towards values chosen by touch. A single finger held still changes neither, so the
 * turn goes on at its last rate; two fingers count as rest.
 */
#include "cameras/SelectionCamMovemoment.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Time.h"

using namespace engine;

WF_REFLECT(SelectionCamMovemoment) {
    WF_FIELDS(vehicleRoot, cameraRotateSpeed, x);
}

void SelectionCamMovemoment::Update() {
    const float dt = Time::deltaTime();
    Camera* cam = Camera::main();
    if (Input::touchCount() == 1) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            // With speed 5, a move of 7 pixels is clamped to 2 and aims at 10 degrees a frame.
            x = math::Lerp(x, std::clamp(touch.deltaPosition.x, -2.0f, 2.0f) * cameraRotateSpeed,
                           dt * 3.0f);
            if (cam) {
                cam->fieldOfView = std::clamp(cam->fieldOfView, 50.0f, 60.0f);
                cam->fieldOfView = math::Lerp(cam->fieldOfView, 50.0f, dt);
            }
        }
    } else {
        // At speed 5 the resting turn settles at 0.1 degrees a frame.
        x = math::Lerp(x, cameraRotateSpeed * 0.02f, dt * 3.0f);
        if (cam) cam->fieldOfView = math::Lerp(cam->fieldOfView, 60.0f, dt);
    }
    if (Transform* root = vehicleRoot.get())
        transform().RotateAround(root->Position(), math::kUp, x);
}
