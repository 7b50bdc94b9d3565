// Scroll views.
#include <algorithm>
#include <cmath>

#include "engine/Widgets.h"

namespace engine {

namespace {
// Stores a scroll view's two positions as fractions from 0 to 1. Reflected writes and direct calls
// pass through the same setters, where held01() limits the number and turns NaN into 0, which
// clamp alone would let through. The short and long field names share one getter and setter.
float held01(float p) {
    return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
}
}  // namespace

WF_REFLECT(ScrollRect) {
    auto getV = [](const ScrollRect& s) { return s.verticalNormalizedPosition(); };
    auto setV = [](ScrollRect& s, const float& p) { s.SetVerticalNormalizedPosition(p); };
    r.property<float>("verticalNormalizedPosition", getV, setV);
    r.property<float>("vertical", getV, setV);
    auto getH = [](const ScrollRect& s) { return s.horizontalNormalizedPosition(); };
    auto setH = [](ScrollRect& s, const float& p) { s.SetHorizontalNormalizedPosition(p); };
    r.property<float>("horizontalNormalizedPosition", getH, setH);
    r.property<float>("horizontal", getH, setH);
}

void ScrollRect::SetVerticalNormalizedPosition(float p) {
    verticalPos_ = held01(p);
}

void ScrollRect::SetHorizontalNormalizedPosition(float p) {
    horizontalPos_ = held01(p);
}

}  // namespace engine
