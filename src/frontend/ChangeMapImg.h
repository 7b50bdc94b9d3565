#pragma once
// The map picture of the chosen level: at start, the main texture of the
// renderer's material becomes the level's entry of MapImgList.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"

class ChangeMapImg final : public engine::Component {
    WF_COMPONENT(ChangeMapImg, engine::Component)
public:
    engine::Handle<engine::Renderer> rend;
    std::vector<std::string> MapImgList;  // texture names, one per level index

    void Start() override;
};
