/*
 * Moves a camera behind a target in the physics step and lets a one-finger drag change its yaw and
 * height. Start sets the swipe limits and begins two chained delays, and until both have run
 * following() holds back input and movement alike. Each FixedUpdate first turns the touch into
 * changes of rotationOffSet and height, then followTarget blends the camera towards them. Update
 * runs once a frame and passes on a touch begin that no physics step saw, through missedBegin_ and
 * missedBeginAt_.
 */
#include "cameras/CameraSmoothFollowWithRotation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/Widgets.h"

using namespace engine;

Handle<CameraSmoothFollowWithRotation> CameraSmoothFollowWithRotation::Instance;

namespace {
// Layers 8..11 are not drawn beyond this distance; the others reach the far plane.
constexpr int kFirstCulledLayer = 8;
constexpr int kLastCulledLayer = 11;
constexpr float kCulledLayerDistance = 200.0f;
constexpr float kCoastFactor = 0.9f;          // per physics step, after the drag moves
constexpr float kMinDragPixels = 0.001f;      // smaller movement keeps the last change
constexpr float kMinHeight = 0.0f, kMaxHeight = 10.0f;
constexpr float kStartHold = 0.1f;            // then makeCamMove
constexpr float kShowDelay = 0.2f;            // then shownful
}  // namespace

WF_REFLECT(CameraSmoothFollowWithRotation) {
    using C = CameraSmoothFollowWithRotation;
    r.staticField("Instance", &C::Instance);
    WF_FIELDS(_tFreeHandView, target, distance, height, rotationOffSet, rotationDamping,
              heightDamping, mf_FreeHandResponse, XTouchSwipeLowerLimit, XTouchSwipeHighrLimit,
              YTouchSwipeLowerLimit, YTouchSwipeHigherLimit, mv_InitialPos, isSingleTouch, xDiff,
              yDiff, xOffset, yOffset, startView, ShownFull, playui);
    r.op("SetTargetForCameraToFollow", &C::SetTargetForCameraToFollow);
    r.op("SpriteFade", &C::SpriteFade);
    r.op("OnSpriteFadeComplete", &C::OnSpriteFadeComplete);
    r.op("makeCamMove", &C::makeCamMove);
    r.op("shownful", &C::shownful);
    r.op("SetLayerClippingDistanceOnStart", &C::SetLayerClippingDistanceOnStart);
}

void CameraSmoothFollowWithRotation::Awake() { Instance = this; }

void CameraSmoothFollowWithRotation::Start() {
    SetLayerClippingDistanceOnStart();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // On a screen of 1000 by 500 pixels the area runs from 100 to about 889 across and from 62.5
    // to 450 in height.
    XTouchSwipeLowerLimit = w / 10.0f;
    XTouchSwipeHighrLimit = w - w / 9.0f;
    YTouchSwipeLowerLimit = h * 0.125f;
    YTouchSwipeHigherLimit = h - h / 10.0f;
    Invoke("makeCamMove", kStartHold);
    // Sets the target already during the hold; shownful calls this again, which takes up a
    // _tFreeHandView changed in the meantime.
    SetTargetForCameraToFollow();
    if (!target)
        log::Error(GetClass().name + " on " + gameObject().Path() +
                   ": _tFreeHandView is not set; the camera stays where it is");
}

void CameraSmoothFollowWithRotation::SetLayerClippingDistanceOnStart() {
    auto* cam = GetComponent<Camera>();
    if (!cam) {
        log::Error(GetClass().name + " on " + gameObject().Path() +
                   ": no Camera on the object; the layer draw distances stay as they are");
        return;
    }
    // Entries left at 0 keep the far plane, so only the culled layers get a distance of their own.
    std::vector<float> distances(Camera::kLayers, 0.0f);
    for (int layer = kFirstCulledLayer; layer <= kLastCulledLayer; ++layer) distances[layer] = kCulledLayerDistance;
    cam->SetLayerCullDistances(distances);
}

// Throws away the yaw and height that drags have built up, but leaves xOffset and yOffset alone,
// so a coasting camera goes on coasting.
void CameraSmoothFollowWithRotation::SetTargetForCameraToFollow() {
    target = _tFreeHandView;
    distance = 15.0f;
    height = 5.5f;
    rotationOffSet = Vec3(0.0f, 10.0f, 0.0f);
    rotationDamping = 3.0f;
    heightDamping = 2.0f;
}

void CameraSmoothFollowWithRotation::makeCamMove() {
    startView = false;
    Invoke("shownful", kShowDelay);
    log::Info("can move now.....");
}

void CameraSmoothFollowWithRotation::shownful() {
    ShownFull = true;
    SetTargetForCameraToFollow();
}

void CameraSmoothFollowWithRotation::SpriteFade(float value) { setImageAlpha(value, "SpriteFade"); }

void CameraSmoothFollowWithRotation::OnSpriteFadeComplete() { setImageAlpha(0.0f, "OnSpriteFadeComplete"); }

void CameraSmoothFollowWithRotation::setImageAlpha(float alpha, const char* op) {
    Image* image = playui ? playui->GetComponent<Image>() : nullptr;
    if (!image) {
        log::Error(GetClass().name + " on " + gameObject().Path() + ": " + op +
                   " needs playui set to an object with an Image");
        return;
    }
    image->color.w = alpha;  // red, green and blue stay
}

void CameraSmoothFollowWithRotation::FixedUpdate() {
    if (!following()) return;  // holding at start, or nothing to follow
    // Input comes before movement, so a drag takes effect in the same step.
    OnFreeHandModeTouch();
    followTarget(*target, Time::fixedDeltaTime());
}

void CameraSmoothFollowWithRotation::Update() {
    // Runs after this frame's physics steps: remember a begin none of them saw.
    if (following() && !stepSawBegin_ && Input::touchCount() == 1) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Began) {
            missedBegin_ = true;
            missedBeginAt_ = touch.position;
        }
    }
    // Cleared once a frame, so the flag speaks only for the steps run since the previous Update.
    stepSawBegin_ = false;
}

void CameraSmoothFollowWithRotation::OnFreeHandModeTouch() {
    // The missed begin is used up here even when the touch is gone by now; otherwise it could
    // start a drag at some later touch.
    const bool missedBegin = std::exchange(missedBegin_, false);
    if (Input::touchCount() == 1) {
        const Touch touch = Input::GetTouch(0);
        const bool lifted = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (touch.phase == TouchPhase::Began) stepSawBegin_ = true;
        const bool began = touch.phase == TouchPhase::Began;
        // A touch that began and lifted before any step saw it is a tap and starts no drag.
        const bool justBegan = began || (missedBegin && !lifted);
        // Where it began: the pointer now, or where the missed begin was.
        const Vec2 start = began ? Vec2(Input::mousePosition()) : missedBeginAt_;
        // Without a fresh or missed begin, start holds an old position; the result counts only
        // together with justBegan.
        const bool insideArea = start.x > XTouchSwipeLowerLimit && start.x < XTouchSwipeHighrLimit &&
                                start.y > YTouchSwipeLowerLimit && start.y < YTouchSwipeHigherLimit;
        if (justBegan && insideArea) {
            // For a missed begin this is the older position, so the first dragStep takes in the
            // way the finger has moved since.
            mv_InitialPos = Vec3(began ? touch.position : missedBeginAt_, 0.0f);
            isSingleTouch = true;
            dragStep();
        } else if (lifted) {
            isSingleTouch = false;
        } else if (isSingleTouch) {
            dragStep();
        }
        // A touch that began outside the area never drags, wherever it goes.
    } else {
        // No finger, or more than one, ends the drag; the offsets stay, which is what lets the
        // camera coast.
        isSingleTouch = false;
    }
    // After release the last change keeps shrinking: the camera coasts.
    xOffset *= kCoastFactor;
    yOffset *= kCoastFactor;
    rotationOffSet.x = 0.0f;
    // This minus and the one in followTarget cancel out: dragging to the right raises the wanted
    // yaw.
    rotationOffSet.y -= xOffset;
    // A growing pointer y lowers the camera, and the clamp stops it at either end of the range.
    height = std::clamp(height - yOffset, kMinHeight, kMaxHeight);
}

void CameraSmoothFollowWithRotation::dragStep() {
    const Vec3 pointer = Input::mousePosition();
    xDiff = pointer.x - mv_InitialPos.x;
    yDiff = pointer.y - mv_InitialPos.y;
    // Storing the pointer makes the differences count from step to step, not from where the drag
    // began.
    mv_InitialPos = Vec3(pointer.x, pointer.y, 0.0f);
    // A move of 10 pixels at response 0.1 gives 1. The decay in OnFreeHandModeTouch makes that 0.9
    // degrees in this step, then 0.81 and so on, about 9 in all if no further movement follows. A
    // resting finger leaves the old value to shrink in the same way.
    if (std::fabs(xDiff) > kMinDragPixels) xOffset = xDiff * mf_FreeHandResponse;
    if (std::fabs(yDiff) > kMinDragPixels) yOffset = yDiff * mf_FreeHandResponse;
}

void CameraSmoothFollowWithRotation::followTarget(const Transform& t, float dt) {
    Transform& cam = transform();
    const Vec3 targetPos = t.Position();
    // A target yaw of 90 with the starting offset of 10 asks for 80.
    const float wantedYaw = t.EulerAngles().y - rotationOffSet.y;
    const float wantedHeight = targetPos.y + height;
    // With damping 2 and a step of 0.02 s, 4 percent of the height gap closes per step; the yaw
    // below, with damping 3, closes 6 percent.
    const float currentHeight = math::Lerp(cam.Position().y, wantedHeight, heightDamping * dt);
    const float currentYaw = math::LerpAngle(cam.EulerAngles().y, wantedYaw, rotationDamping * dt);

    // Behind the target at the horizontal distance, along the blended yaw ...
    Vec3 pos = targetPos + math::Euler(0.0f, currentYaw, 0.0f) * Vec3(0.0f, 0.0f, -distance);
    // ... pulled a little towards the point above the target ...
    pos = math::Lerp(pos, Vec3(targetPos.x, targetPos.y + distance, targetPos.z), 0.5f * dt);
    // ... at the damped height.
    pos.y = currentHeight;
    // The position must be set before LookAt, which aims from where the camera stands.
    cam.SetPosition(pos);
    cam.LookAt(targetPos, math::kUp);
}
