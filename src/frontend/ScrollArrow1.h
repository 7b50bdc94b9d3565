/*
 * Declares a component that keeps a renderer handle and an offset but overrides no Start or Update
 * to use them.
 */
#pragma once
// The fields of ScrollArrow, without its scrolling.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"

class ScrollArrow1 final : public engine::Component {
    WF_COMPONENT(ScrollArrow1, engine::Component)
public:
    static constexpr float scrollSpeed = 0.5f;
    engine::Handle<engine::Renderer> rend;
    float ydirectionoffset = 0.0f;
};
