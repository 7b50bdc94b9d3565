#pragma once
// A button counter: 1, 2, 3, 4 and round again.
#include "engine/Component.h"
#include "engine/Reflect.h"

class CamScript final : public engine::Component {
    WF_COMPONENT(CamScript, engine::Component)
public:
    int CamCount = 0;

    void Start() override;
    void BtnClick();
};
