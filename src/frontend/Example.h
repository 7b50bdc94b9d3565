#pragma once
// A side arrow whose texture "SideArrowPng1" scrolls sideways by half its
// width per second, seen or not.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"

class Example final : public engine::Component {
    WF_COMPONENT(Example, engine::Component)
public:
    static constexpr float scrollSpeed = 0.5f;
    engine::Handle<engine::Renderer> rend;

    void Start() override;
    void Update() override;
};
