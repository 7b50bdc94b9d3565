// Drop-down lists.
#include <algorithm>

#include "WidgetSupport.h"
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(Dropdown) {
    WF_FIELDS(options, interactable);
    r.property<int>(
        "value", [](const Dropdown& d) { return d.value(); },
        [](Dropdown& d, const int& v) {
            // During loading the options may not have been read yet, so the number is kept as
            // written and no event is raised. Later writes go through SetValue().
            if (ui::BuildingFromFile(d)) {
                d.SetValueWithoutNotify(v);
            } else {
                d.SetValue(v);
            }
        });
    r.property<ui::ValueBindings>(
        "onValueChanged",
        [](const Dropdown& d) { return ui::ValueBindings{d.onValueChanged.bindings}; },
        [](Dropdown& d, const ui::ValueBindings& b) { d.onValueChanged.bindings = b.list; });
    r.property<std::string>(
        "captionText", [](const Dropdown& d) { return d.captionText(); }, nullptr);
    r.op("SetValue", &Dropdown::SetValue);
}

// Limits an index to the options: with three of them, 7 becomes 2 and -1 becomes 0. The empty case
// returns early because clamp needs an upper bound that is not below the lower one.
int Dropdown::held(int v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

// Limits again on reading, because value_ may be a raw number from the file or the options may
// have shrunk since.
int Dropdown::value() const {
    return held(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    // While the scene file is read the options may not be known yet.
    value_ = ui::BuildingFromFile(*this) ? v : held(v);
}

void Dropdown::SetValue(int v) {
    if (options.empty()) return;
    // Compares with the value readers saw, not the raw one: if 9 was loaded for three options,
    // SetValue(2) raises no event.
    const int before = value();
    value_ = held(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

std::string Dropdown::captionText() const {
    return options.empty() ? std::string() : options[static_cast<std::size_t>(value())];
}

}  // namespace engine
