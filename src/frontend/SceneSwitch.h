#pragma once
// Loads the scene at build index 1 `time` seconds after it starts.
#include "engine/Component.h"
#include "engine/Reflect.h"

class SceneSwitch final : public engine::Component {
    WF_COMPONENT(SceneSwitch, engine::Component)
public:
    int time = 0;

    void Start() override;
    void Switch();
};
