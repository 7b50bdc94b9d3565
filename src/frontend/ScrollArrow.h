#pragma once
// An arrow whose texture scrolls up by half its height per second, only
// while a camera sees it.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"

class ScrollArrow final : public engine::Component {
    WF_COMPONENT(ScrollArrow, engine::Component)
public:
    static constexpr float scrollSpeed = 0.5f;
    engine::Handle<engine::Renderer> rend;
    float ydirectionoffset = 0.0f;

    void Start() override;
    void Update() override;
};
