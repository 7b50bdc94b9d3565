#pragma once
// A frame-time overlay: the smoothed frame time in milliseconds and the
// frame rate, in a thin dark-blue line at the top left of the screen.
#include "engine/Component.h"
#include "engine/Reflect.h"

class FPSDisplay final : public engine::Component {
    WF_COMPONENT(FPSDisplay, engine::Component)
public:
    float deltaTime = 0.0f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Puts the label on the overlay being drawn.
    void OnGUI();
    // The label's text for a smoothed frame time of SECONDS.
    static std::string Format(float seconds);

private:
    int drawer_ = 0;
};
