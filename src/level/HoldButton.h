#pragma once
// A button that acts on every frame a finger holds it: while a touch lies on
// its rect (the object's RectTransform), its "onHold" bindings run once a
// frame. For controls that act for as long as they are pressed, such as the
// crocodile's grow and shrink buttons.
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

class HoldButton final : public engine::Component {
    WF_COMPONENT(HoldButton, engine::Component)
public:
    bool interactable = true;
    std::vector<engine::CallBinding> onHold;

    // A touch that has begun and not ended lies on the rect.
    bool IsHeld() const;
    void Update() override;
};
