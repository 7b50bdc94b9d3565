#pragma once
// The level's loading bar: fills from 0.2 to full in 4 s of game time, then
// loads the level scene.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"

class loadingbarfill final : public engine::Component {
    WF_COMPONENT(loadingbarfill, engine::Component)
public:
    engine::Handle<engine::Image> loadingbar;

    void Start() override;
    void Update() override;
};
