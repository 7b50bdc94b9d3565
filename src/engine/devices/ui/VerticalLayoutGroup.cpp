/*
 * Stacks the active child rectangles downward from the parent's top edge. Layout() places them and
 * remembers the rows in laidOut_; LateUpdate() compares that list with the current children and
 * lays out again when it differs.
 */
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(VerticalLayoutGroup) {
    WF_FIELDS(spacing, paddingTop, fitHeight);
    r.op("Layout", &VerticalLayoutGroup::Layout);
}

namespace {
std::vector<RectTransform*> rows(const Transform& t) {
    std::vector<RectTransform*> out;
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeSelf() || child.destroyPending()) continue;
        if (auto* rect = child.GetComponent<RectTransform>()) out.push_back(rect);
    }
    return out;
}
}  // namespace

void VerticalLayoutGroup::Layout() {
    laidOut_.clear();
    float y = -paddingTop;
    for (RectTransform* rect : rows(transform())) {
        laidOut_.push_back(rect);
        rect->anchorMin = Vec2(0.5f, 1.0f);
        rect->anchorMax = Vec2(0.5f, 1.0f);
        rect->pivot = Vec2(0.5f, 1.0f);
        // With padding 10, spacing 5 and rows 20 and 30 high, the rows sit at -10 and -35, and y
        // ends at -70.
        rect->anchoredPosition = Vec2(0.0f, y);
        y -= rect->sizeDelta.y + spacing;
    }
    if (fitHeight) {
        if (auto* own = GetComponent<RectTransform>()) {
            // Takes off the spacing after the last row: 70 - 5 = 65 in that example.
            const float height = laidOut_.empty() ? paddingTop : -y - spacing;
            own->sizeDelta.y = height;
        }
    }
}

void VerticalLayoutGroup::OnEnable() {
    Layout();
}

void VerticalLayoutGroup::LateUpdate() {
    const auto now = rows(transform());
    bool same = now.size() == laidOut_.size();
    // Notices rows added, removed or reordered, but not a changed height or spacing; those need a
    // call to Layout().
    for (std::size_t i = 0; same && i < now.size(); ++i) same = now[i] == laidOut_[i];
    if (!same) Layout();
}

}  // namespace engine
