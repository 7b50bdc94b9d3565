#pragma once
// The level's follow camera. It keeps behind the point it follows at a fixed
// horizontal distance and a damped height; one finger dragged across the
// middle of the screen turns it around that point (sideways) and raises or
// lowers it (up and down), and after the finger lifts it coasts to a stop.
// It moves only in the physics step, and only from 0.3 s after start.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"

class CameraSmoothFollowWithRotation final : public engine::Component {
    WF_COMPONENT(CameraSmoothFollowWithRotation, engine::Component)
public:
    // The camera registers itself here when it is created.
    static engine::Handle<CameraSmoothFollowWithRotation> Instance;

    engine::TransformRef _tFreeHandView;  // the point to follow, set in the scene
    engine::TransformRef target;          // the point being followed, copied from _tFreeHandView

    // The follow values; SetTargetForCameraToFollow puts them back to these.
    float distance = 15.0f;             // horizontal distance behind the target
    float height = 5.5f;                // height above the target, held within 0..10
    engine::Vec3 rotationOffSet{0.0f, 10.0f, 0.0f};  // y: yaw subtracted from the target's
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;

    float mf_FreeHandResponse = 0.1f;  // degrees of yaw and metres of height per pixel of drag
    // The swipe area in pixels; a drag starts only strictly inside it.
    float XTouchSwipeLowerLimit = 0.0f, XTouchSwipeHighrLimit = 0.0f;
    float YTouchSwipeLowerLimit = 0.0f, YTouchSwipeHigherLimit = 0.0f;

    engine::Vec3 mv_InitialPos{0.0f};  // pointer position at the previous step of a drag
    bool isSingleTouch = false;        // a drag begun inside the swipe area is going on
    float xDiff = 0.0f, yDiff = 0.0f;      // pointer movement since the previous step
    float xOffset = 0.0f, yOffset = 0.0f;  // yaw and height change per step; decays by 0.9
    bool startView = true;   // start-up hold, cleared 0.1 s after start
    bool ShownFull = false;  // set 0.3 s after start; nothing moves before
    engine::ObjectRef playui;  // the object whose image the fade operations change

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void SetTargetForCameraToFollow();
    // The image on playui keeps its colour and takes VALUE as alpha.
    void SpriteFade(float value);
    void OnSpriteFadeComplete();
    // The two steps of the start-up delay (delayed calls by these names).
    void makeCamMove();
    void shownful();
    // Layers 8 to 11 are not drawn beyond 200 m; the others up to the far plane.
    void SetLayerClippingDistanceOnStart();

private:
    bool following() const { return !startView && ShownFull && target; }
    void OnFreeHandModeTouch();
    void dragStep();
    void followTarget(const engine::Transform& t, float dt);
    void setImageAlpha(float alpha, const char* op);

    // Touch phases change once a frame, physics steps do not come every
    // frame: a touch seen begun in a frame without a step counts as begun
    // at the next step.
    bool stepSawBegin_ = false;
    bool missedBegin_ = false;
    engine::Vec2 missedBeginAt_{0.0f};  // where that touch began
};
