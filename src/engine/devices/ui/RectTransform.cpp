// Widget rectangles on the canvas and on the screen.
#include <algorithm>

#include "engine/Services.h"
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(RectTransform) {
    WF_FIELDS(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

// Canvas units per screen pixel. Taking the larger ratio makes the canvas at least kCanvasHeight
// high and kCanvasMinWidth wide. A screen without a size gives 1, which avoids dividing by zero.
float RectTransform::CanvasScale() {
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0) return 1.0f;
    return std::max(kCanvasHeight / static_cast<float>(h), kCanvasMinWidth / static_cast<float>(w));
}

Vec2 RectTransform::CanvasSize() {
    const float k = CanvasScale();
    return Vec2(static_cast<float>(std::max(Screen::width(), 1)) * k, static_cast<float>(std::max(Screen::height(), 1)) * k);
}

// Recurses to the nearest ancestor that has a RectTransform, passing over those without one; with
// none, the parent is the whole canvas.
Rect RectTransform::CanvasRect() const {
    Rect parent{0.0f, 0.0f, CanvasSize().x, CanvasSize().y};
    for (Transform* p = transform().Parent(); p; p = p->Parent()) {
        if (auto* pr = p->gameObject().GetComponent<RectTransform>()) {
            parent = pr->CanvasRect();
            break;
        }
    }
    const Vec2 lo(parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height);
    const Vec2 hi(parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height);
    const Vec2 size = (hi - lo) + sizeDelta;
    const Vec2 reference = lo + pivot * (hi - lo);
    // Puts the pivot point at the reference point plus anchoredPosition. On one axis, with a
    // parent from 0 to 100, anchors and pivot 0.5, sizeDelta 20 and anchoredPosition 10, the
    // reference is 50 and the corner 50 + 10 - 10 = 50.
    const Vec2 corner = reference + anchoredPosition - pivot * size;
    return Rect{corner.x, corner.y, size.x, size.y};
}

Rect RectTransform::ScreenRect() const {
    const Rect c = CanvasRect();
    const float k = 1.0f / CanvasScale();
    return Rect{c.x * k, c.y * k, c.width * k, c.height * k};
}

// Takes a point in screen pixels; the edges count as inside.
bool RectTransform::Contains(const Vec2& p) const {
    const Rect r = ScreenRect();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace engine
