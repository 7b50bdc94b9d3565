// Buttons.
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(Button) {
    WF_FIELDS(interactable);
    // Only the bindings list is replaced, not the onClick event itself.
    r.property<std::vector<CallBinding>>(
        "onClick", [](const Button& b) { return b.onClick.bindings; },
        [](Button& b, const std::vector<CallBinding>& v) { b.onClick.bindings = v; });
    r.op("Click", &Button::Click);
}

// Returns whether the click was taken; a refused click runs no bindings.
bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
