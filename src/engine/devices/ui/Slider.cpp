// Sliders.
#include <algorithm>
#include <cmath>

#include "WidgetSupport.h"
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(Slider) {
    WF_FIELDS(minValue, maxValue, wholeNumbers, interactable);
    r.property<float>(
        "value", [](const Slider& s) { return s.value(); },
        [](Slider& s, const float& v) {
            // The file may give the value before its range, so loading stores it unheld and raises
            // no event.
            if (ui::BuildingFromFile(s)) {
                s.SetValueWithoutNotify(v);
            } else {
                s.SetValue(v);
            }
        });
    r.property<ui::ValueBindings>(
        "onValueChanged",
        [](const Slider& s) { return ui::ValueBindings{s.onValueChanged.bindings}; },
        [](Slider& s, const ui::ValueBindings& b) { s.onValueChanged.bindings = b.list; });
    r.op("SetValue", &Slider::SetValue);
}

// Accepts limits in either order, since clamp needs the lower one first. NaN becomes the lower
// limit before clamping, because clamp would let it through.
float Slider::held(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    return held(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    // While the scene file is read the range may not be known yet: keep the
    // value as written; value() holds it in range.
    value_ = ui::BuildingFromFile(*this) ? v : held(v);
}

void Slider::SetValue(float v) {
    // Taken through value(), so an event is raised only when the new value differs from what
    // readers saw before.
    const float before = value();
    value_ = held(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

// Equal limits give 0 instead of dividing by zero. Reversed limits work too: from 10 to 0, a value
// of 7.5 gives (7.5 - 10) / (0 - 10) = 0.25.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return (value() - minValue) / (maxValue - minValue);
}

}  // namespace engine
