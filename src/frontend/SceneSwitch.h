#pragma once
// Loads the scene at build index 1 `time` seconds after it starts.
#include "engine/Engine.h"

class SceneSwitch final : public engine::Component {
    WF_COMPONENT(SceneSwitch, engine::Component)
public:
    int time = 0;

    void Start() override;
    void Switch();
};
