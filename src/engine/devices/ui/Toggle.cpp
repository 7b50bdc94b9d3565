// Toggles.
#include "WidgetSupport.h"
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(Toggle) {
    WF_FIELDS(interactable);
    r.property<bool>(
        "isOn", [](const Toggle& t) { return t.isOn(); },
        [](Toggle& t, const bool& on) {
            // A state read from the file is the starting state, so it raises no event.
            if (ui::BuildingFromFile(t)) {
                t.SetIsOnWithoutNotify(on);
            } else {
                t.SetIsOn(on);
            }
        });
    r.property<ui::ValueBindings>(
        "onValueChanged",
        [](const Toggle& t) { return ui::ValueBindings{t.onValueChanged.bindings}; },
        [](Toggle& t, const ui::ValueBindings& b) { t.onValueChanged.bindings = b.list; });
    r.op("SetIsOn", &Toggle::SetIsOn);
    r.op("Click", &Toggle::Click);
}

// The new state is stored before the event, so a listener that sets the same state again returns
// at the check instead of looping.
void Toggle::SetIsOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    onValueChanged.Invoke(on_);
}

// Only clicks are refused on a toggle that is inactive or not interactable; SetIsOn() from code
// still works.
bool Toggle::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    SetIsOn(!on_);
    return true;
}

}  // namespace engine
