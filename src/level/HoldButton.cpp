/*
 * Polls the touches anew each frame and runs the bindings while one rests on the rect, so no press
 * state is kept between frames.
 */
#include "level/HoldButton.h"

#include "engine/Input.h"
#include "engine/Value.h"
#include "engine/Widgets.h"

using namespace engine;

WF_REFLECT(HoldButton) {
    WF_FIELDS(interactable, onHold);
    r.property<bool>(
        "held", [](const HoldButton& b) { return b.IsHeld(); }, nullptr);
}

bool HoldButton::IsHeld() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return false;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        // A lifted finger can still be listed with its final phase, and must not count as holding.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (rect->Contains(t.position)) return true;
    }
    return false;
}

void HoldButton::Update() {
    if (interactable && IsHeld()) ui::RunBindings(onHold, Value());
}
