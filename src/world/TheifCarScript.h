#pragma once
// On the thief's car of a chase level (tag "TheifPlayer"): owns the thief's
// health bar, which the police cars wear down ram by ram.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"

class LevelController;

class TheifCarScript final : public engine::Component {
    WF_COMPONENT(TheifCarScript, engine::Component)
public:
    // 1 full, 0 wrecked; the image holds its fill within 0..1.
    engine::Handle<engine::Image> TheifHealthBar;
    engine::Handle<LevelController> gm;

    void Start() override;

    void DemageTheifHealth(float demage);
    void timespace();
    void timespace2();

    // The bar's fill, or 1 when the scene gave the car no bar.
    float health() const;
};
