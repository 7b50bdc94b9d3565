// Sections: drawing (the walk, each kind of widget, text, overlay, the open
// drop-down); icons; the pointer (hits, press, drag, release); the
// controller's focus; actions (the kit, buttons, scroll views), each
// recorded as a script line.
#include "WidgetLayer.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

#include "FontStack.h"
#include "Recorder.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Services.h"
#include "engine/World.h"

namespace engine::client {

namespace {

// Measured in a straight line from where the press began, not along its path, and the move must be
// greater than this: 12 pixels still end in a click, 13 scroll. drag() does not turn a scrolling
// press back into a click when the pointer returns.
constexpr float kDragToScroll = 12.0f;  // pixels a press inside a scroll view moves before it scrolls

ImU32 rgba(const Color& c, float alpha = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f), std::clamp(c.z, 0.0f, 1.0f),
               std::clamp(c.w * alpha, 0.0f, 1.0f)));
}

// All four edges count as inside, so a point on the border between two rects lies in both; hit()
// then settles it by draw order. A rect of no size still contains its own corner, which is why
// callers test the size of a clipped rect themselves.
bool contains(const Rect& r, const Vec2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Rects that do not meet give a size of 0, not a negative one: spans 0..10 and 20..30 make x0 = 20
// and x1 = 10, so the width becomes 0. Callers take width and height above 0 as "something is in
// sight".
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Rects count y from the bottom of the screen, so a positive BY.y moves the rect up.
Rect shifted(Rect r, const Vec2& by) {
    r.x += by.x;
    r.y += by.y;
    return r;
}

// Folds "not there" and "there but switched off" into one null, so that drawing needs a single
// test per component.
template <class T>
T* live(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// The name a script line uses for one component of one object: the object's path, a dot and the
// class, made into a single script word by the recorder.
std::string pathWord(const Component& c, const char* cls) {
    return Recorder::Word(c.gameObject().Path() + "." + cls);
}

// Whether O carries a widget component (the widget classes are final: a
// class compare per component is enough).
bool hasWidget(const GameObject& o) {
    // A new kind of widget has to be added here too, or one placed without a RectTransform goes
    // undrawn with no error logged.
    static const ClassInfo* const kWidgets[] = {
        &Image::StaticClass(),      &Text::StaticClass(),       &Button::StaticClass(),
        &Slider::StaticClass(),     &Toggle::StaticClass(),     &Dropdown::StaticClass(),
        &ScrollRect::StaticClass(), &TouchJoystick::StaticClass(), &TouchKey::StaticClass()};
    for (const auto& c : o.Components()) {
        const ClassInfo* cls = &c->GetClass();
        for (const ClassInfo* w : kWidgets)
            if (cls == w) return true;
    }
    return false;
}

// Index and generation together identify an object, so one with the same index but another
// generation gets its own report in visit().
std::pair<std::uint32_t, std::uint32_t> key(const GameObject& o) {
    return {o.handle().id().index, o.handle().id().generation};
}

}  // namespace

// ------------------------------------------------------------ drawing

void WidgetLayer::Draw(World& world, ImDrawList* dl, float scale) {
    // The list is borrowed for this call and dropped at its end. The drawing helpers use dl_
    // unchecked, so they may run only from inside Draw().
    dl_ = dl;
    scale_ = scale;
    screenH_ = static_cast<float>(Screen::height());
    canvasScale_ = RectTransform::CanvasScale();
    // The targets are rebuilt on each draw, and pointer, wheel and controller input between draws
    // is matched against these rects: input meets what was last on screen, not a newer layout.
    targets_.clear();
    drawn_.clear();
    if (audit_) *audit_ = Audit{};
    const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::width()), screenH_};
    // ImGui wants the upper left and lower right corners with y counted downwards, while rects
    // count it upwards; iy() flips it, so iy(0) is the bottom edge.
    dl_->PushClipRect(ImVec2(0, 0), ImVec2(ix(screen.width), iy(0)));
    // Draw order is also touch order: what a later scene or root draws lies on top, and hit()
    // searches the targets from the back.
    for (const auto& scene : world.Scenes())
        for (GameObject* root : scene->roots()) visit(*root, Walk{Vec2(0.0f), screen, {}});
    // The order of these steps matters. The open list comes after the widgets so that its rows
    // cover them and take the pointer first; settleFocus() needs the finished targets, rows
    // included; and the ring needs the focus settled for this draw.
    drawOverlay();
    drawOpenDropdown();
    settleFocus();
    drawFocus();
    dl_->PopClipRect();
    dl_ = nullptr;
}

void WidgetLayer::visit(GameObject& o, const Walk& walk) {
    // Returning here leaves out the whole subtree. The walk is copied, so what this object changes
    // reaches its descendants but not its siblings.
    if (!o.activeSelf() || o.destroyPending()) return;
    Walk inner = walk;
    RectTransform* rt = live<RectTransform>(o);
    if (rt) {
        // ScreenRect() gives the place as laid out, without scrolling; the shift gathered from the
        // scroll views above is added here, and the result is used for drawing and for touch
        // alike.
        const Rect r = shifted(rt->ScreenRect(), walk.shift);
        if (audit_) auditPath_ = o.Path();
        // The object itself is drawn with the outer walk, so a scroll view's own background is
        // neither shifted nor clipped by its own scrolling. Below a control, inControl keeps a
        // decorative image from taking the pointer away from it.
        if (drawWidget(o, r, walk)) inner.inControl = true;
        // With a travel of 400 and a position of 0.25, the children move up by 0.75 * 400 = 300
        // pixels. Nested views add up, as the shift is added to the one passed in.
        if (ScrollRect* sc = live<ScrollRect>(o)) {
            // The children are the content, clipped to the view: as laid out
            // at the top (vertical 1), moved up as the position falls.
            inner.shift.y += (1.0f - sc->verticalNormalizedPosition()) * scrollTravel(o);
            // The clip is kept twice: here for touch, so that content scrolled out of sight cannot
            // be pressed, and on ImGui's own stack for the pixels. Both must describe the same
            // area.
            inner.clip = intersect(walk.clip, r);
            inner.scroll = Handle<Component>(sc);
            dl_->PushClipRect(ImVec2(ix(inner.clip.x), iy(inner.clip.y + inner.clip.height)),
                              ImVec2(ix(inner.clip.x + inner.clip.width), iy(inner.clip.y)), true);
        }
    } else if (hasWidget(o) && reported_.insert(key(o)).second) {
        // insert() reports true just for a key that was not in the set yet, so the message appears
        // once per object instead of on each frame.
        log::Error("widget " + o.Path() + " has no RectTransform: it is not drawn");
    }
    // Children come after their parent, so they lie on top of it and are found before it by hit().
    const Transform& t = o.transform;
    for (std::size_t i = 0; i < t.ChildCount(); ++i) visit(t.GetChild(i)->gameObject(), inner);
    // The handle differs from the outer one exactly when this call entered a scroll view and
    // pushed its clip, so pushes and pops stay in balance.
    if (inner.scroll != walk.scroll && rt) dl_->PopClipRect();
}

// How far the content of a scroll view moves from its top to its bottom:
// until its lowest rect sits as far above the view's bottom as its highest
// sits below the view's top.
float WidgetLayer::scrollTravel(GameObject& o) const {
    // Both rects are taken as laid out, unscrolled, so the travel does not change while the view
    // scrolls.
    const auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return 0.0f;
    const Rect own = rt->ScreenRect();
    const Rect content = contentRect(o);
    // A view from 100 to 500 with content from -300 to 480 has a top padding of 20 and a travel of
    // 100 + 300 + 20 = 420. Fully scrolled, the content's lowest edge sits at 120, again 20 inside
    // the view.
    const float topPadding = std::max(0.0f, own.y + own.height - (content.y + content.height));
    // Content that fits with room to spare would give a negative distance; 0 means there is
    // nothing to scroll.
    return std::max(0.0f, own.y - content.y + topPadding);
}

// The box around the rects of all active descendants, found with an explicit stack instead of
// recursion. The order of the visits does not matter, since only the extremes are kept.
Rect WidgetLayer::contentRect(GameObject& o) const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<const GameObject*> stack;
    for (std::size_t i = 0; i < o.transform.ChildCount(); ++i) stack.push_back(&o.transform.GetChild(i)->gameObject());
    while (!stack.empty()) {
        const GameObject* c = stack.back();
        stack.pop_back();
        // Skipped before its children are pushed, so an inactive object takes its whole subtree
        // out of the box.
        if (!c->activeSelf()) continue;
        if (auto* rt = c->GetComponent<RectTransform>()) {
            const Rect r = rt->ScreenRect();
            // The first rect sets the box. Starting from the zeros above would stretch it to the
            // screen's corner.
            if (!any) x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
            any = true;
        }
        for (std::size_t i = 0; i < c->transform.ChildCount(); ++i)
            stack.push_back(&c->transform.GetChild(i)->gameObject());
    }
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// A and B are the upper left and lower right corners in the draw list's pixels, not in the units
// of a Rect.
void WidgetLayer::fillRect(const ImVec2& a, const ImVec2& b, const Color& c, float rounding, float alpha) {
    dl_->AddRectFilled(a, b, rgba(c, alpha), rounding);
    // The audit gets the area back in screen units with y upwards: at a scale of 2 on a screen 600
    // high, a lower edge of b.y = 200 becomes y = 600 - 100 = 500. Fully transparent fills are
    // left out. The running number is shared with controls, blockers and labels, so their drawing
    // order can be compared.
    if (audit_ && c.w * alpha > 0.0f)
        audit_->fills.push_back(Audit::Fill{Rect{a.x / scale_, screenH_ - b.y / scale_, (b.x - a.x) / scale_,
                                                 (b.y - a.y) / scale_},
                                            Color(c.x, c.y, c.z, std::clamp(c.w * alpha, 0.0f, 1.0f)),
                                            audit_->next++});
}

void WidgetLayer::fillCircle(const ImVec2& centre, float radius, const Color& c, float alpha) {
    dl_->AddCircleFilled(centre, radius, rgba(c, alpha), 40);
    if (audit_ && c.w * alpha > 0.0f) {
        // The square inside the circle: what a label on it lies on.
        const float h = radius * 0.7071f;
        // H is half the side of that square: a radius of 10 gives 7.07, so a square about 14.14
        // wide, converted to screen units as in fillRect().
        audit_->fills.push_back(Audit::Fill{Rect{(centre.x - h) / scale_, screenH_ - (centre.y + h) / scale_,
                                                 2 * h / scale_, 2 * h / scale_},
                                            Color(c.x, c.y, c.z, std::clamp(c.w * alpha, 0.0f, 1.0f)),
                                            audit_->next++});
    }
}

bool WidgetLayer::drawWidget(GameObject& o, const Rect& r, const Walk& walk) {
    // One object may carry several of these, such as an image, a button and a text. They are drawn
    // in layers: the backing, the control's own marks, the wash for a pressed or disabled button,
    // and the text last so that nothing covers it.
    Image* img = live<Image>(o);
    Text* text = live<Text>(o);
    Button* button = live<Button>(o);
    Slider* slider = live<Slider>(o);
    Toggle* toggle = live<Toggle>(o);
    Dropdown* dropdown = live<Dropdown>(o);
    ScrollRect* scroll = live<ScrollRect>(o);
    TouchJoystick* joystick = live<TouchJoystick>(o);
    TouchKey* kitKey = live<TouchKey>(o);

    // A is the upper left and B the lower right corner in the list's pixels, which is why A takes
    // the rect's top edge, y + height.
    const ImVec2 a(ix(r.x), iy(r.y + r.height)), b(ix(r.x + r.width), iy(r.y));
    const float w = b.x - a.x, h = b.y - a.y;
    const bool round = joystick || kitKey;
    const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float radius = 0.5f * std::min(w, h);
    // A backing that covers at least nine tenths of the screen both ways keeps square corners, as
    // rounded ones would let the scene show through. Smaller ones round by a fifth of their
    // shorter side up to a limit: at scale 1, 100 by 40 gives 8 and 200 by 200 gives 18.
    const bool fullScreen = r.width >= 0.9f * static_cast<float>(Screen::width()) && r.height >= 0.9f * screenH_;
    const float rounding = fullScreen ? 0.0f : std::min(18.0f * scale_, 0.2f * std::min(w, h));
    auto pressedBy = [&](Kind kind, const Component* c) {
        // The shade follows the rule of release(): it shows while letting go would click. Sliding
        // off the rect or turning the press into a scroll lifts it.
        for (const auto& [id, cap] : captures_)
            if (cap.target.kind == kind && cap.target.component.get() == c && !cap.scrolling &&
                contains(cap.target.rect, cap.last))
                return true;
        return false;
    };
    auto push = [&](Kind kind, Component* c, const char* what) {
        // Rect and clip are stored apart because hit() requires a point to lie in both. The -1
        // says that the target is not a row of a drop-down list.
        targets_.push_back(Target{kind, Handle<Component>(c), r, walk.clip, walk.scroll, -1});
        drawn_.push_back(Drawn{o.Path(), what, r});
        if (audit_) audit_->controls.push_back(Audit::Control{auditPath_, what, r, walk.clip, audit_->next++});
    };

    if (slider) {
        const float t = slider->normalizedValue();
        // A slider's image is not drawn as a picture of its own; it lends its colour and fade to
        // the filled part.
        const Color fill = img ? img->color : Color(0.3f, 0.75f, 0.35f, 1.0f);
        const float alpha = img ? img->alpha() : 1.0f;
        fillRect(a, b, Color(0, 0, 0, 0.45f), h * 0.5f, alpha);
        // At 0 nothing is filled, as a rounded bar of no width would still leave a mark.
        if (t > 0) fillRect(a, ImVec2(a.x + w * t, b.y), fill, h * 0.5f, alpha);
        dl_->AddRect(a, b, rgba(Color(1, 1, 1, 0.5f), alpha), h * 0.5f, 0, 1.5f * scale_);
        // The knob shows just on a slider that can be moved, so a locked one reads as a plain
        // progress bar. With a radius of 0.7 of the height it sticks out above and below the bar.
        if (slider->interactable) dl_->AddCircleFilled(ImVec2(a.x + w * t, centre.y), h * 0.7f, rgba(Color(1, 1, 1, 0.95f), alpha));
        push(Kind::Slider, slider, "slider");
    } else if (joystick) {
        const Color base = img ? img->color : Color(1, 1, 1, 0.22f);
        const float alpha = img ? img->alpha() : 1.0f;
        fillCircle(centre, radius, base, alpha);
        dl_->AddCircle(centre, radius, rgba(Color(1, 1, 1, 0.6f), alpha), 48, 3.0f * scale_);
        // The stick sits under the thumb, or shows where the keyboard steers.
        Vec2 axes = stickHeld_ ? stick_
                               : Vec2(TouchControls::GetAxis(joystick->horizontalAxis),
                                      TouchControls::GetAxis(joystick->verticalAxis));
        // For axes of length 1 the knob touches the rim without crossing it, as 0.62 + 0.38 = 1.
        // The y axis points up while the list counts downwards, hence the minus.
        dl_->AddCircleFilled(ImVec2(centre.x + axes.x * radius * 0.62f, centre.y - axes.y * radius * 0.62f),
                             radius * 0.38f, rgba(Color(1, 1, 1, 0.85f), alpha), 32);
        push(Kind::Joystick, joystick, "joystick");
    } else if (img) {
        // The amount cuts a plain fill from the right, as in a health bar: 0.25 on a width of 200
        // draws the left 50. Icons and round keys ignore it.
        const float fill = std::clamp(img->fillAmount(), 0.0f, 1.0f);
        const float alpha = img->alpha();
        // Icons bring their own colours, so of the image's colour just the alpha is passed on.
        // Once the icon is drawn nothing else is to be done, which is why this branch is empty.
        if (drawIcon(img->sprite, a, b, alpha * img->color.w)) {
        } else if (round) {
            fillCircle(centre, radius, img->color, alpha);
        } else if (fill > 0) {
            fillRect(a, ImVec2(a.x + w * fill, b.y), img->color, rounding, alpha);
        }
        // A solid enough backing takes the pointer from what was drawn before it.
        if (!walk.inControl && !walk.scroll && !button && !toggle && !dropdown && !scroll && !kitKey &&
            img->color.w * alpha >= 0.5f && fill > 0) {
            // hit() finds nothing where a blocker lies on top, so a press there reaches no widget
            // beneath. It takes a combined alpha of at least 0.5: 0.8 * 0.6 = 0.48 lets presses
            // through. Images that belong to a control or lie in a scroll view are left out, since
            // they would take the press from the widget around them.
            targets_.push_back(Target{Kind::Blocker, Handle<Component>(img), r, walk.clip, walk.scroll, -1});
            if (audit_) audit_->blockers.push_back(Audit::Fill{intersect(r, walk.clip), img->color, audit_->next++});
        }
    } else if (button || dropdown) {
        // Without a live image a button or drop-down would have no body, so it gets a default
        // plate.
        fillRect(a, b, Color(0.22f, 0.3f, 0.42f, 0.92f), rounding);
    }
    if (toggle) {
        // The box sits at the left and leaves the rest of the width for a label: a toggle of 200
        // by 50 gets a box of 30, set in by 10.
        const float box = 0.6f * std::min(w, h);
        const float inset = 0.2f * std::min(w, h);
        const ImVec2 ba(a.x + inset, centre.y - box * 0.5f), bb(a.x + inset + box, centre.y + box * 0.5f);
        fillRect(ba, bb, Color(1, 1, 1, 0.95f), box * 0.15f);
        dl_->AddRect(ba, bb, rgba(Color(0.1f, 0.12f, 0.15f, 0.9f)), box * 0.15f, 0, 2.0f * scale_);
        if (toggle->isOn()) {
            // A tick, in a green a light box shows clearly.
            const ImVec2 p0(ba.x + box * 0.2f, ba.y + box * 0.52f), p1(ba.x + box * 0.42f, ba.y + box * 0.76f),
                p2(ba.x + box * 0.82f, ba.y + box * 0.24f);
            dl_->AddLine(p0, p1, rgba(Color(0.1f, 0.5f, 0.2f, 1)), box * 0.16f);
            dl_->AddLine(p1, p2, rgba(Color(0.1f, 0.5f, 0.2f, 1)), box * 0.16f);
        }
        push(Kind::Toggle, toggle, "toggle");
    }
    if (dropdown) {
        // The caption starts at 8% of the width and takes 75%, which ends it at 83% and leaves the
        // right end to the arrow.
        drawText(Rect{r.x + 0.08f * r.width, r.y, r.width * 0.75f, r.height}, dropdown->captionText(),
                 r.height * 0.45f, Color(1, 1, 1, 1), -1, walk.clip);
        const float s = h * 0.18f;
        const ImVec2 at(b.x - h * 0.45f, centre.y);
        dl_->AddTriangleFilled(ImVec2(at.x - s, at.y - s * 0.6f), ImVec2(at.x + s, at.y - s * 0.6f),
                               ImVec2(at.x, at.y + s * 0.8f), rgba(Color(1, 1, 1, 0.9f)));
        push(Kind::Dropdown, dropdown, "dropdown");
        // Refreshed on each draw, so the open list follows its drop-down when that moves or
        // scrolls. drawOpenDropdown() reads it after the walk.
        if (openDropdown_.get() == dropdown) openDropdownRect_ = r;
    }
    if (button) {
        if (!button->interactable) {
            // Greyed out with a light wash: dark labels stay readable on it.
            fillRect(a, b, Color(0.78f, 0.78f, 0.78f, 0.6f), rounding);
        } else if (pressedBy(Kind::Button, button)) {
            // Read while drawing, so the shade goes as soon as the press slides off or becomes a
            // scroll.
            fillRect(a, b, Color(0, 0, 0, 0.3f), rounding);
        }
        push(Kind::Button, button, "button");
    }
    if (kitKey) {
        // The count covers pointers and keyboard shortcuts alike, so the key darkens for either.
        if (keyHolders_[kitKey->key] > 0) fillCircle(centre, radius, Color(0, 0, 0, 0.3f));
        dl_->AddCircle(centre, radius, rgba(Color(1, 1, 1, 0.7f)), 40, 3.0f * scale_);
        push(Kind::Key, kitKey, "key");
    }
    // Pushed before the children are visited, so the widgets inside lie over it: a press on one of
    // them goes to that widget, and one between them drags the view.
    if (scroll) push(Kind::Scroll, scroll, "scroll");
    // Font sizes are in canvas units while drawText() takes screen pixels: a size of 36 at a
    // canvas scale of 2 is 18 pixels.
    if (text) drawText(r, text->text, static_cast<float>(text->fontSize) / canvasScale_, text->color, 0, walk.clip);
    if (img && !slider && !joystick && !button && !toggle && !dropdown && !scroll && !kitKey)
        drawn_.push_back(Drawn{o.Path(), "image", r});
    else if (text && !button && !kitKey)
        drawn_.push_back(Drawn{o.Path(), "text", r});
    // Tells visit() whether the children are parts of a control. A scroll view does not count, as
    // its children are widgets in their own right.
    return button || toggle || slider || dropdown || joystick || kitKey;
}

// ALIGN: -1 left, 0 centre, 1 right; the text is centred vertically and
// wrapped to the rect's width.
void WidgetLayer::drawText(const Rect& r, const std::string& text, float sizePx, const Color& color, int align,
                           const Rect& clip) {
    // Invisible text is not laid out, and it leaves no label in the audit either.
    if (text.empty() || color.w <= 0.0f) return;
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    if (fontStack_) fontStack_->Want(text);
    const float size = std::max(sizePx, 1.0f) * scale_;
    const float width = ix(r.width);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The comparison includes the end of the text so that a closing newline counts: "a\n" gives
    // two lines, the second one empty, which moves the centred block up by half a line.
    while (start <= text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            if (sp == std::string::npos) sp = para.size();
            const std::string word = para.substr(i, sp - i);
            const std::string trial = line.empty() ? word : line + " " + word;
            // Words are added while the line still fits. A word that is too wide by itself is kept
            // whole on its own line and runs over the rect, because an empty line takes any word.
            if (!line.empty() && font->CalcTextSizeA(size, FLT_MAX, 0, trial.c_str()).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = trial;
            }
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    const float lineH = size * 1.15f;
    // The block of lines is centred in the height: at size 20 a line takes 23, so two lines in a
    // rect 100 high start (100 - 46) / 2 = 27 below its top. Text taller than the rect spills over
    // equally above and below.
    float y = iy(r.y + r.height) + (ix(r.height) - lineH * static_cast<float>(lines.size())) * 0.5f;
    // Light text gets a drop shadow to stand out from what is behind it.
    const bool light = 0.3f * color.x + 0.59f * color.y + 0.11f * color.z > 0.5f;
    // The shadow's alpha follows the text's, so fading text does not leave a dark ghost behind.
    const ImU32 shadow = rgba(Color(0, 0, 0, 0.55f * color.w));
    const ImU32 col = rgba(color);
    float widest = 0.0f;
    for (const auto& line : lines) {
        const float lw = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x;
        widest = std::max(widest, lw);
        const float x = align < 0 ? ix(r.x) : align > 0 ? ix(r.x + r.width) - lw : ix(r.x) + (width - lw) * 0.5f;
        const float off = std::max(1.0f, size * 0.05f);
        // Drawn before the text itself, which then lies over it. The offset grows with the size
        // but is at least one pixel.
        if (light) dl_->AddText(font, size, ImVec2(x + off, y + off), shadow, line.c_str());
        dl_->AddText(font, size, ImVec2(x, y), col, line.c_str());
        y += lineH;
    }
    if (audit_) {
        Audit::Label l{auditPath_, text, r, clip, Vec2(widest / scale_, lineH * static_cast<float>(lines.size()) / scale_),
                       color, audit_->next++, {}};
        std::set<char32_t> cs;
        FontStack::AddGlyphs(text, cs);
        // Control characters such as newlines need no glyph. Characters above 0xFFFF count as
        // missing without a lookup: ImWchar has 16 bits in ImGui's default build, and the cast
        // would turn them into a different character.
        for (char32_t c : cs)
            if (c >= 0x20 && (c > 0xFFFF || !font->FindGlyphNoFallback(static_cast<ImWchar>(c)))) l.missing.push_back(c);
        audit_->labels.push_back(std::move(l));
    }
}

void WidgetLayer::drawOverlay() {
    // Overlay rects count y from the top of the screen, in pixels.
    for (const OverlayItem& item : Overlay::Draw()) {
        // The alignment counts row by row from the upper left, three to a row: 5 gives column 2
        // and row 1, so right and middle.
        const int a = static_cast<int>(item.style.alignment);
        const int column = a % 3, row = a / 3;
        // Turned into a rect with y from the bottom: an item at y = 10 with a height of 30 on a
        // screen 600 high starts at 600 - 10 - 30 = 560.
        const Rect r{item.rect.x, screenH_ - item.rect.y - item.rect.height, item.rect.width, item.rect.height};
        ImFont* font = font_ ? font_ : ImGui::GetFont();
        const float size = static_cast<float>(std::max(item.style.fontSize, 1)) * scale_;
        // Measured with the same wrap width that AddText() gets below; with another one the
        // centred and right-aligned cases would be placed by the wrong size.
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, ix(r.width), item.text.c_str());
        const float x = column == 0 ? ix(r.x) : column == 1 ? ix(r.x) + (ix(r.width) - extent.x) * 0.5f : ix(r.x + r.width) - extent.x;
        const float top = iy(r.y + r.height);
        const float y = row == 0 ? top : row == 1 ? top + (ix(r.height) - extent.y) * 0.5f : top + ix(r.height) - extent.y;
        dl_->AddText(font, size, ImVec2(x, y), rgba(item.style.color), item.text.c_str(), nullptr, ix(r.width));
        drawn_.push_back(Drawn{item.text, "overlay", r});
    }
}

void WidgetLayer::drawOpenDropdown() {
    // The cast holds because openDropdown_ is set just from targets of the kind Dropdown.
    auto* d = static_cast<Dropdown*>(openDropdown_.get());
    if (!d || !d->isActiveAndEnabled() || d->options.empty()) {
        // A list whose drop-down went away, was switched off or ran out of options closes itself
        // here, before any row is drawn or can be pressed.
        openDropdown_.reset();
        return;
    }
    const Rect& at = openDropdownRect_;
    for (std::size_t i = 0; i < d->options.size(); ++i) {
        // Rows hang below the drop-down, each as high as it: for one at y = 300 with a height of
        // 40, option 0 lies at 260 and option 1 at 220.
        const Rect row{at.x, at.y - at.height * static_cast<float>(i + 1), at.width, at.height};
        const bool chosen = static_cast<int>(i) == d->value();
        dl_->AddRectFilled(ImVec2(ix(row.x), iy(row.y + row.height)), ImVec2(ix(row.x + row.width), iy(row.y)),
                           rgba(chosen ? Color(0.25f, 0.45f, 0.75f, 0.97f) : Color(0.12f, 0.16f, 0.24f, 0.97f)));
        drawText(Rect{row.x + 0.08f * row.width, row.y, row.width * 0.85f, row.height}, d->options[i],
                 row.height * 0.45f, Color(1, 1, 1, 1), -1, Rect{0, 0, static_cast<float>(Screen::width()), screenH_});
        const Rect screen{0, 0, static_cast<float>(Screen::width()), screenH_};
        // The rows share the drop-down's component and differ by option alone. Their clip is the
        // whole screen, so a list opened inside a scroll view can reach past it, and the empty
        // scroll handle keeps a drag on a row from scrolling that view.
        targets_.push_back(Target{Kind::DropdownOption, openDropdown_, row, screen, {}, static_cast<int>(i)});
    }
}

// ------------------------------------------------------------ icons

// The icons the scenes name by sprite, drawn from shapes so that no picture
// file is needed. Each fits the square centred in the rect [A, B]; returns
// false for a sprite that is not an icon (the image is a plain fill then).
bool WidgetLayer::drawIcon(const std::string& sprite, const ImVec2& a, const ImVec2& b, float alpha) {
    if (sprite.empty()) return false;
    // The shapes are sized by the shorter side, so an icon in a wide rect stays round instead of
    // being stretched.
    const float s = std::min(b.x - a.x, b.y - a.y);
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float r = s * 0.5f;
    auto col = [&](float R, float G, float B, float A = 1.0f) { return rgba(Color(R, G, B, A), alpha); };
    auto at = [&](float x, float y) { return ImVec2(c.x + x * r, c.y + y * r); };  // y down, in radii
    const float line = std::max(1.0f, s * 0.08f);

    // The two coins share their shapes and differ in colour: a dark rim, a lighter face over it, a
    // ring and a highlight at the upper left. Later shapes cover earlier ones, so the order
    // counts.
    if (sprite == "icon_gold" || sprite == "icon_coin") {
        const bool gold = sprite == "icon_gold";
        dl_->AddCircleFilled(c, r * 0.95f, gold ? col(0.78f, 0.52f, 0.05f) : col(0.45f, 0.5f, 0.6f), 32);
        dl_->AddCircleFilled(c, r * 0.78f, gold ? col(1.0f, 0.82f, 0.2f) : col(0.8f, 0.85f, 0.92f), 32);
        dl_->AddCircle(c, r * 0.58f, gold ? col(0.82f, 0.58f, 0.08f) : col(0.5f, 0.56f, 0.66f), 32, line * 0.8f);
        dl_->AddCircleFilled(at(-0.3f, -0.32f), r * 0.14f, col(1, 1, 1, 0.7f), 12);
        return true;
    }
    if (sprite == "icon_target") {
        dl_->AddCircle(c, r * 0.8f, col(0.95f, 0.25f, 0.2f), 32, line);
        dl_->AddCircle(c, r * 0.42f, col(0.95f, 0.25f, 0.2f), 24, line);
        dl_->AddCircleFilled(c, r * 0.14f, col(0.95f, 0.25f, 0.2f), 12);
        // The four ticks run from the edge of the square in to 0.55, crossing the outer ring at
        // 0.8.
        dl_->AddLine(at(0, -1), at(0, -0.55f), col(1, 1, 1), line);
        dl_->AddLine(at(0, 1), at(0, 0.55f), col(1, 1, 1), line);
        dl_->AddLine(at(-1, 0), at(-0.55f, 0), col(1, 1, 1), line);
        dl_->AddLine(at(1, 0), at(0.55f, 0), col(1, 1, 1), line);
        return true;
    }
    if (sprite == "icon_health") {
        const ImU32 red = col(0.9f, 0.15f, 0.2f);
        dl_->AddCircleFilled(at(-0.4f, -0.3f), r * 0.45f, red, 20);
        dl_->AddCircleFilled(at(0.4f, -0.3f), r * 0.45f, red, 20);
        // The triangle's upper corners lie at 0.84, just inside the outer edge of the two discs at
        // 0.4 + 0.45 = 0.85, so the three shapes join into one heart.
        dl_->AddTriangleFilled(at(-0.84f, -0.12f), at(0.84f, -0.12f), at(0, 0.85f), red);
        dl_->AddCircleFilled(at(-0.45f, -0.42f), r * 0.13f, col(1, 1, 1, 0.6f), 10);
        return true;
    }
    if (sprite == "icon_ammo") {
        dl_->AddRectFilled(at(-0.28f, -0.2f), at(0.28f, 0.85f), col(0.85f, 0.62f, 0.2f), r * 0.08f);
        dl_->AddTriangleFilled(at(-0.28f, -0.2f), at(0.28f, -0.2f), at(0, -0.9f), col(0.7f, 0.45f, 0.3f));
        dl_->AddRectFilled(at(-0.32f, 0.62f), at(0.32f, 0.85f), col(0.6f, 0.42f, 0.1f));
        return true;
    }
    if (sprite == "lock") {
        // With y counted downwards, the angles from pi to two pi run over the top, which makes the
        // bow. The two lines carry its ends down to 0.05, and the body, drawn after them from 0
        // on, hides where they stop.
        dl_->PathArcTo(at(0, -0.2f), r * 0.38f, 3.14159f, 6.28318f, 16);
        dl_->PathStroke(col(0.85f, 0.87f, 0.9f), 0, line * 1.3f);
        dl_->AddLine(at(-0.38f, -0.2f), at(-0.38f, 0.05f), col(0.85f, 0.87f, 0.9f), line * 1.3f);
        dl_->AddLine(at(0.38f, -0.2f), at(0.38f, 0.05f), col(0.85f, 0.87f, 0.9f), line * 1.3f);
        dl_->AddRectFilled(at(-0.62f, 0.0f), at(0.62f, 0.85f), col(0.25f, 0.27f, 0.3f), r * 0.12f);
        dl_->AddCircleFilled(at(0, 0.38f), r * 0.13f, col(0.9f, 0.8f, 0.3f), 10);
        return true;
    }
    if (sprite == "claimed") {
        dl_->AddLine(at(-0.55f, 0.0f), at(-0.15f, 0.45f), col(0.35f, 0.85f, 0.4f), line * 1.6f);
        dl_->AddLine(at(-0.15f, 0.45f), at(0.6f, -0.45f), col(0.35f, 0.85f, 0.4f), line * 1.6f);
        return true;
    }
    if (sprite == "achievement_locked" || sprite == "achievement_done") {
        const bool done = sprite == "achievement_done";
        const ImU32 metal = done ? col(1.0f, 0.8f, 0.2f) : col(0.55f, 0.58f, 0.62f);
        dl_->AddCircleFilled(c, r * 0.98f, done ? col(0.35f, 0.22f, 0.05f) : col(0.16f, 0.18f, 0.2f), 32);
        // From 0 to pi the arc runs along the bottom, as y counts downwards, and filling it gives
        // the bowl of the cup. The rectangles add the rim, stem and foot, the small circles the
        // handles.
        dl_->PathArcTo(at(0, -0.3f), r * 0.45f, 0.0f, 3.14159f, 16);
        dl_->PathFillConvex(metal);
        dl_->AddRectFilled(at(-0.45f, -0.5f), at(0.45f, -0.3f), metal);
        dl_->AddRectFilled(at(-0.08f, 0.1f), at(0.08f, 0.45f), metal);
        dl_->AddRectFilled(at(-0.35f, 0.42f), at(0.35f, 0.58f), metal, r * 0.05f);
        dl_->AddCircle(at(-0.5f, -0.25f), r * 0.16f, metal, 12, line * 0.7f);
        dl_->AddCircle(at(0.5f, -0.25f), r * 0.16f, metal, 12, line * 0.7f);
        return true;
    }
    // What follows the prefix of 7 characters names the creature. This answers true for an unknown
    // name as well: the card's ground is drawn without a silhouette, and the caller adds no plain
    // fill.
    if (sprite.rfind("detail_", 0) == 0) {
        drawCreatureCard(sprite.substr(7), a, b, alpha);
        return true;
    }
    if (sprite == "place_town") {
        // The backdrop fills the whole rect, while the buildings keep to the centred square.
        dl_->AddRectFilled(a, b, col(0.55f, 0.72f, 0.9f), r * 0.1f);
        const float xs[] = {-0.9f, -0.45f, -0.05f, 0.4f};
        const float hs[] = {0.3f, -0.45f, 0.05f, -0.2f};
        const ImU32 wall[] = {col(0.75f, 0.45f, 0.35f), col(0.4f, 0.45f, 0.55f), col(0.85f, 0.75f, 0.5f),
                              col(0.55f, 0.35f, 0.4f)};
        // The heights are the tops of the buildings with y downwards, so -0.45 is the tallest.
        // Windows start 0.12 below the top and repeat each 0.28 while above 0.8: a top of 0.3
        // gives two rows, at 0.42 and 0.70.
        for (int k = 0; k < 4; ++k) {
            dl_->AddRectFilled(at(xs[k], hs[k]), at(xs[k] + 0.42f, 0.95f), wall[k]);
            for (float y = hs[k] + 0.12f; y < 0.8f; y += 0.28f)
                dl_->AddRectFilled(at(xs[k] + 0.1f, y), at(xs[k] + 0.3f, y + 0.12f), col(1, 0.92f, 0.5f));
        }
        return true;
    }
    if (sprite == "place_beach") {
        dl_->AddRectFilled(a, b, col(0.5f, 0.78f, 0.95f), r * 0.1f);
        dl_->AddCircleFilled(at(0.5f, -0.5f), r * 0.25f, col(1, 0.85f, 0.25f), 16);
        dl_->AddRectFilled(at(-1, 0.05f), at(1, 0.45f), col(0.15f, 0.45f, 0.8f));
        dl_->AddRectFilled(at(-1, 0.45f), at(1, 1), col(0.93f, 0.83f, 0.55f));
        dl_->AddLine(at(-0.55f, 0.75f), at(-0.45f, -0.35f), col(0.45f, 0.3f, 0.15f), line);
        // Three leaves fan out from the top of the trunk, at angles of -1, 0 and 1 radians.
        for (float d : {-0.5f, 0.0f, 0.5f})
            dl_->AddTriangleFilled(at(-0.45f, -0.35f), at(-0.45f + 0.5f * std::cos(d * 2.0f), -0.35f + 0.3f * std::sin(d * 2.0f) + 0.1f),
                                   at(-0.45f + 0.45f * std::cos(d * 2.0f + 0.3f), -0.2f + 0.3f * std::sin(d * 2.0f)),
                                   col(0.2f, 0.6f, 0.25f));
        return true;
    }
    if (sprite == "place_harbour") {
        dl_->AddRectFilled(a, b, col(0.6f, 0.7f, 0.8f), r * 0.1f);
        dl_->AddRectFilled(at(-1, 0.3f), at(1, 1), col(0.12f, 0.3f, 0.55f));
        // The quay comes after the water and overlaps it by 0.05, so no gap shows between them;
        // the containers then stand on its upper edge at 0.15.
        dl_->AddRectFilled(at(-1, 0.15f), at(0.1f, 0.35f), col(0.45f, 0.45f, 0.45f));
        dl_->AddRectFilled(at(-0.8f, -0.05f), at(-0.4f, 0.15f), col(0.85f, 0.3f, 0.2f));
        dl_->AddRectFilled(at(-0.35f, -0.05f), at(0.05f, 0.15f), col(0.2f, 0.55f, 0.7f));
        dl_->AddLine(at(0.55f, 0.3f), at(0.55f, -0.8f), col(0.95f, 0.7f, 0.1f), line);
        dl_->AddLine(at(0.1f, -0.75f), at(0.9f, -0.75f), col(0.95f, 0.7f, 0.1f), line);
        dl_->AddLine(at(0.2f, -0.75f), at(0.2f, -0.3f), col(0.2f, 0.2f, 0.2f), line * 0.5f);
        return true;
    }
    return false;
}

// A creature's card: its silhouette in its colours on a light ground, for
// the store's detail picture and the daily reward's creature days.
void WidgetLayer::drawCreatureCard(const std::string& kind, const ImVec2& a, const ImVec2& b, float alpha) {
    const float s = std::min(b.x - a.x, b.y - a.y);
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float r = s * 0.5f;
    auto col = [&](float R, float G, float B, float A = 1.0f) { return rgba(Color(R, G, B, A), alpha); };
    auto at = [&](float x, float y) { return ImVec2(c.x + x * r, c.y + y * r); };
    auto ellipse = [&](float x, float y, float rx, float ry, ImU32 colour) {
        // A polygon of 24 corners, 15 degrees apart, with centre and radii in units of the card's
        // half side. ImGui's filler used here needs convex shapes, which an ellipse is.
        ImVec2 pts[24];
        for (int i = 0; i < 24; ++i) {
            const float t = 6.2831853f * static_cast<float>(i) / 24.0f;
            pts[i] = at(x + rx * std::cos(t), y + ry * std::sin(t));
        }
        dl_->AddConvexPolyFilled(pts, 24, colour);
    };
    auto quad = [&](ImVec2 p0, ImVec2 p1, ImVec2 p2, ImVec2 p3, ImU32 colour) { dl_->AddQuadFilled(p0, p1, p2, p3, colour); };
    dl_->AddRectFilled(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), col(0.78f, 0.88f, 0.84f), r * 0.12f);
    // The strip of ground begins at 0.62, which is where the legs of the two dinosaurs end, so
    // they stand on its edge.
    dl_->AddRectFilled(ImVec2(c.x - r, c.y + r * 0.62f), ImVec2(c.x + r, c.y + r), col(0.55f, 0.7f, 0.5f), r * 0.12f,
                       ImDrawFlags_RoundCornersBottom);
    const ImU32 eye = col(1, 1, 1);
    if (kind == "dinosaur") {
        const ImU32 skin = col(0.25f, 0.55f, 0.2f), dark = col(0.16f, 0.38f, 0.12f);
        // Tail, body, neck and head overlap in the same colour and merge into one outline; mouth,
        // arm and eye come later so that they stay visible.
        dl_->AddTriangleFilled(at(-0.3f, -0.05f), at(-0.3f, 0.25f), at(-0.95f, 0.35f), skin);
        ellipse(-0.02f, 0.1f, 0.42f, 0.28f, skin);
        quad(at(0.15f, -0.1f), at(0.35f, -0.5f), at(0.5f, -0.35f), at(0.35f, 0.05f), skin);
        ellipse(0.55f, -0.48f, 0.27f, 0.16f, skin);
        dl_->AddLine(at(0.45f, -0.38f), at(0.8f, -0.36f), dark, std::max(1.0f, r * 0.04f));
        dl_->AddRectFilled(at(-0.2f, 0.3f), at(-0.04f, 0.62f), dark);
        dl_->AddRectFilled(at(0.1f, 0.3f), at(0.26f, 0.62f), skin);
        dl_->AddLine(at(0.32f, 0.0f), at(0.46f, 0.12f), dark, r * 0.06f);
        dl_->AddCircleFilled(at(0.58f, -0.54f), r * 0.045f, eye, 8);
    } else if (kind == "dinosaur2") {
        const ImU32 skin = col(0.6f, 0.28f, 0.15f), frill = col(0.85f, 0.6f, 0.2f), horn = col(0.95f, 0.92f, 0.8f);
        dl_->AddTriangleFilled(at(-0.4f, -0.05f), at(-0.4f, 0.22f), at(-0.95f, 0.25f), skin);
        ellipse(-0.05f, 0.08f, 0.5f, 0.27f, skin);
        // The frill is drawn between body and head, so it lies behind the one and over the other.
        ellipse(0.42f, -0.12f, 0.22f, 0.28f, frill);
        ellipse(0.6f, 0.02f, 0.24f, 0.16f, skin);
        dl_->AddTriangleFilled(at(0.55f, -0.12f), at(0.65f, -0.1f), at(0.95f, -0.35f), horn);
        dl_->AddTriangleFilled(at(0.78f, -0.04f), at(0.84f, 0.02f), at(0.98f, -0.12f), horn);
        for (float x : {-0.38f, -0.16f, 0.08f, 0.3f}) dl_->AddRectFilled(at(x, 0.25f), at(x + 0.13f, 0.62f), skin);
        dl_->AddCircleFilled(at(0.62f, -0.03f), r * 0.045f, eye, 8);
    } else if (kind == "crocodile") {
        const ImU32 skin = col(0.2f, 0.42f, 0.15f), belly = col(0.55f, 0.6f, 0.3f);
        dl_->AddTriangleFilled(at(-0.5f, 0.12f), at(-0.5f, 0.32f), at(-0.98f, 0.32f), skin);
        ellipse(-0.05f, 0.22f, 0.5f, 0.13f, skin);
        quad(at(0.35f, 0.12f), at(0.95f, 0.2f), at(0.95f, 0.3f), at(0.35f, 0.33f), skin);
        dl_->AddLine(at(0.5f, 0.26f), at(0.94f, 0.25f), belly, std::max(1.0f, r * 0.025f));
        // Five small triangles, their bases on the back and their tips above it, make the ridge.
        for (float x : {-0.4f, -0.25f, -0.1f, 0.05f, 0.2f})
            dl_->AddTriangleFilled(at(x, 0.11f), at(x + 0.12f, 0.11f), at(x + 0.06f, 0.02f), skin);
        for (float x : {-0.35f, -0.15f, 0.1f, 0.28f}) dl_->AddRectFilled(at(x, 0.3f), at(x + 0.09f, 0.45f), skin);
        dl_->AddCircleFilled(at(0.42f, 0.13f), r * 0.05f, col(0.95f, 0.85f, 0.2f), 8);
    } else if (kind == "snake") {
        const ImU32 skin = col(0.8f, 0.68f, 0.12f);
        ImVec2 pts[28];
        // Dividing by 27 puts the last of the 28 points at t = 1, so the body spans x from -0.85
        // to 0.6 in full and ends where the head begins to cover it.
        for (int i = 0; i < 28; ++i) {
            const float t = static_cast<float>(i) / 27.0f;
            pts[i] = at(-0.85f + 1.45f * t, 0.3f + 0.22f * std::sin(t * 9.0f));
        }
        dl_->AddPolyline(pts, 28, skin, 0, r * 0.2f);
        ellipse(0.68f, 0.05f, 0.2f, 0.13f, skin);
        dl_->AddLine(at(0.86f, 0.07f), at(1.0f, 0.1f), col(0.85f, 0.15f, 0.15f), std::max(1.0f, r * 0.03f));
        dl_->AddCircleFilled(at(0.72f, 0.0f), r * 0.045f, col(0.1f, 0.1f, 0.1f), 8);
    }
}

// ------------------------------------------------------------ the pointer

const WidgetLayer::Target* WidgetLayer::hit(const Vec2& p) const {
    // Searched from the back, as what was drawn last lies on top. The handle is tested because a
    // component may have gone since the draw. A blocker ends the search with null, so that nothing
    // beneath it is found.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
        if (it->component && contains(it->rect, p) && contains(it->clip, p))
            return it->kind == Kind::Blocker ? nullptr : &*it;
    return nullptr;
}

bool WidgetLayer::PointerDown(int pointer, const Vec2& p) {
    focusShown_ = false;  // a pointer in use: the controller's focus hides until it is used again
    // A second press of a pointer that is already held changes nothing; the first capture stays
    // until PointerUp() or ReleaseAll() ends it.
    if (captures_.count(pointer)) return true;
    const Target* t = hit(p);
    // An open drop-down's list takes the next touch: one on an option picks
    // it, one on the drop-down closes it, one anywhere else only closes it.
    if (openDropdown_ && !(t && t->kind == Kind::DropdownOption) && !(t && t->component == openDropdown_)) {
        // The touch that closes the list is used up: true is returned and no capture made, so a
        // widget under it is not pressed by accident.
        openDropdown_.reset();
        return true;
    }
    if (!t) return false;
    // The target is copied, as targets_ is rebuilt on each draw and the pointer T would not
    // outlive that. From here on the press works with the rect it began on.
    Capture c{*t, p, p, false};
    press(c, p);
    captures_[pointer] = c;
    return true;
}

void WidgetLayer::PointerMove(int pointer, const Vec2& p) {
    auto it = captures_.find(pointer);
    if (it == captures_.end()) return;
    // drag() has to run before LAST is updated, since scrolling moves by the difference between
    // the two.
    drag(it->second, p);
    it->second.last = p;
}

void WidgetLayer::PointerUp(int pointer, const Vec2& p, bool cancelled) {
    auto it = captures_.find(pointer);
    if (it == captures_.end()) return;
    Capture c = it->second;
    // The capture is taken out before release() runs, because a click can set off game code:
    // should that call ReleaseAll(), this press is not released twice.
    captures_.erase(it);
    c.last = p;
    release(c, p, cancelled);
}

void WidgetLayer::press(Capture& c, const Vec2& p) {
    // The handle gives null once the component is gone, and the press then does nothing.
    Component* comp = c.target.component.get();
    if (!comp) return;
    switch (c.target.kind) {
        // Sliders and joysticks answer at once, jumping to the point pressed, and a key is held
        // from here on. Buttons, toggles and drop-downs wait for release(), so sliding off can
        // still call them off.
        case Kind::Slider: drag(c, p); break;
        case Kind::Joystick: drag(c, p); break;
        case Kind::Key: {
            const std::string& k = static_cast<TouchKey*>(comp)->key;
            holdKey(k, keyHolders_[k] + 1);
            break;
        }
        default: break;
    }
}

// Called for each move and also by press() for the first point. Sliders and joysticks are exempt
// from turning into a scroll because the movement is their input.
void WidgetLayer::drag(Capture& c, const Vec2& p) {
    Component* comp = c.target.component.get();
    if (!comp) return;
    const Rect& r = c.target.rect;
    // A press on something inside a scroll view that moves far enough
    // scrolls the view instead.
    if (!c.scrolling && c.target.scroll && c.target.kind != Kind::Slider && c.target.kind != Kind::Joystick &&
        glm::distance(p, c.start) > kDragToScroll) {
        c.scrolling = true;
        // The press no longer holds the key, so it gives up its share now. release() skips
        // scrolling captures for the same reason, otherwise the count would drop twice.
        if (c.target.kind == Kind::Key) holdKey(static_cast<TouchKey*>(comp)->key, keyHolders_[static_cast<TouchKey*>(comp)->key] - 1);
    }
    if (c.scrolling || c.target.kind == Kind::Scroll) {
        // A press on the view itself scrolls from the first pixel, while one that began on a
        // widget inside has passed the threshold first.
        Component* view = c.target.kind == Kind::Scroll ? comp : c.target.scroll.get();
        // Positions count y upwards, so a finger moving up gives a positive amount and the content
        // follows it.
        if (view) scrollBy(*view, p.y - c.last.y);
        return;
    }
    switch (c.target.kind) {
        case Kind::Slider: {
            auto* s = static_cast<Slider*>(comp);
            if (!s->interactable || r.width <= 0) return;
            const float t = std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f);
            // On a slider at x = 100 and 200 wide, with values from 0 to 10, a pointer at 170
            // gives t = 0.35 and 3.5, which becomes 4 with whole numbers.
            float v = s->minValue + (s->maxValue - s->minValue) * t;
            if (s->wholeNumbers) v = std::round(v);
            // Moves that leave the value as it was are not recorded, so holding still adds no
            // lines to the script.
            if (v == s->value()) return;
            record_("call " + pathWord(*s, "Slider") + " SetValue " + Recorder::Number(v));
            s->SetValue(v);
            break;
        }
        case Kind::Joystick: {
            const Vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
            const float radius = 0.5f * std::min(r.width, r.height);
            // Measured in radii from the centre, with y upwards. Anything further out is cut back
            // to length 1 and keeps its direction: two radii to the right give (1, 0).
            Vec2 d = radius > 0 ? (p - centre) / radius : Vec2(0.0f);
            if (glm::length(d) > 1.0f) d = glm::normalize(d);
            stickHeld_ = true;
            setStick(d);
            break;
        }
        default: break;
    }
}

void WidgetLayer::release(Capture& c, const Vec2& p, bool cancelled) {
    Component* comp = c.target.component.get();
    if (!comp) return;
    // A click needs the pointer to be let go inside the rect the press began on, without a scroll
    // or a cancel. The rest of the switch decides what must happen regardless, such as centring
    // the stick.
    const bool inside = !cancelled && !c.scrolling && contains(c.target.rect, p);
    switch (c.target.kind) {
        case Kind::Button:
            if (inside) clickButton(*static_cast<Button*>(comp));
            break;
        case Kind::Toggle:
            if (inside && static_cast<Toggle*>(comp)->interactable) {
                record_("call " + pathWord(*comp, "Toggle") + " Click");
                static_cast<Toggle*>(comp)->Click();
            }
            break;
        case Kind::Dropdown:
            if (inside && static_cast<Dropdown*>(comp)->interactable) {
                // A press on the open drop-down closes it. That works because PointerDown() leaves
                // the list open for exactly this target.
                openDropdown_ = openDropdown_ == c.target.component ? Handle<Component>() : c.target.component;
                openDropdownRect_ = c.target.rect;
            }
            break;
        case Kind::DropdownOption: {
            auto* d = static_cast<Dropdown*>(comp);
            // Choosing the option already set just closes the list, with no script line and no
            // change event.
            if (inside && d->interactable && c.target.option != d->value()) {
                record_("call " + pathWord(*d, "Dropdown") + " SetValue " + std::to_string(c.target.option));
                d->SetValue(c.target.option);
            }
            // The list closes even when the press on a row is let go elsewhere or cancelled.
            openDropdown_.reset();
            break;
        }
        case Kind::Joystick:
            // The stick springs back even when cancelled, so the player does not keep walking.
            // With the flag cleared, the knob is drawn from the current axes again.
            stickHeld_ = false;
            setStick(Vec2(0.0f));
            break;
        case Kind::Key:
            // A press that turned into a scroll already gave up the key in drag().
            if (!c.scrolling) {
                const std::string& k = static_cast<TouchKey*>(comp)->key;
                holdKey(k, keyHolders_[k] - 1);
            }
            break;
        default: break;
    }
}

void WidgetLayer::Wheel(const Vec2& p, float dy) {
    // Looks for the topmost scroll view under the pointer and passes over the other targets, so
    // the wheel works with the pointer on a button inside the view.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (it->kind == Kind::Scroll && it->component && contains(it->rect, p) && contains(it->clip, p)) {
            // Positive DY brings the content down and shows what is further up, at 40 pixels per
            // unit.
            scrollBy(*it->component.get(), -dy * 40.0f);
            return;
        }
    }
}

void WidgetLayer::Key(World& world, KeyCode k, bool down) {
    if (down) {
        // A held key may report further presses; they must not add holders, since there will be
        // one release.
        if (shortcutHeld_.count(k)) return;
        auto take = [&](TouchKey* kk) {
            if (kk->shortcut.empty() || KeyCodeFromName(kk->shortcut) != k) return false;
            // Remembers which kit key this press took, so the release lets go of the same one even
            // if the widgets have changed in the meantime.
            shortcutHeld_[k] = kk->key;
            holdKey(kk->key, keyHolders_[kk->key] + 1);
            return true;
        };
        // Keys on screen go first, so where two share a shortcut, the visible one gets it.
        for (const Target& t : targets_)
            if (t.kind == Kind::Key && t.component && take(static_cast<TouchKey*>(t.component.get()))) return;
        // A kit key hidden for this creature still answers its keyboard
        // shortcut while the kit it belongs to is shown.
        for (Component* c : world.FindComponents(TouchKey::StaticClass(), true)) {
            // The test asks for an active parent and an enabled component, not for the key's own
            // object to be active: that is what lets a hidden key answer.
            const Transform* parent = c->gameObject().transform.Parent();
            if (c->enabled() && parent && parent->gameObject().activeInHierarchy() &&
                !c->gameObject().destroyPending() && take(static_cast<TouchKey*>(c)))
                return;
        }
    } else if (auto it = shortcutHeld_.find(k); it != shortcutHeld_.end()) {
        // Copied, because erasing the entry destroys the string that holdKey() still needs.
        const std::string held = it->second;
        shortcutHeld_.erase(it);
        holdKey(held, keyHolders_[held] - 1);
    }
}

void WidgetLayer::ReleaseAll() {
    // Works on copies, since PointerUp() erases from the original and would upset the loop.
    // Passing cancelled means that no button clicks, yet held keys are let go and the stick is
    // centred.
    auto captures = captures_;
    for (auto& [id, c] : captures) PointerUp(id, c.last, true);
    auto keys = shortcutHeld_;
    for (auto& [k, name] : keys) {
        shortcutHeld_.erase(k);
        holdKey(name, keyHolders_[name] - 1);
    }
}

bool WidgetLayer::JoystickHeld() const {
    // True just while a pointer holds the joystick; steering by keyboard does not count.
    return stickHeld_;
}

// ------------------------------------------------------------ the controller's focus

namespace {

Vec2 middle(const Rect& r) {
    return Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

std::string lowered(std::string s) {
    // The cast matters: std::tolower() is undefined for negative values, which bytes beyond ASCII
    // are where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The focusable widgets of this draw, whether the controller plays or drives
// the menus, and where the focus is (see the header).
void WidgetLayer::settleFocus() {
    // The previous draw's set is kept so that widgets which have just appeared can be told from
    // those that were already there.
    lastFocusable_.clear();
    for (const Target& t : focusable_) lastFocusable_.insert({t.component.id().index, t.component.id().generation});
    focusable_.clear();
    // A widget counts as reachable when a press at that point would land on it and not on
    // something over it. The option is compared too, as all rows of a list share one component.
    auto reaches = [&](const Target& t, const Vec2& p) {
        const Target* h = hit(p);
        return h && h->component == t.component && h->kind == t.kind && h->option == t.option;
    };
    // A scroll view is in reach when a press at its middle lands on it or on its content.
    auto scrollInReach = [&](const Handle<Component>& view) {
        for (const Target& t : targets_) {
            if (t.kind != Kind::Scroll || t.component != view) continue;
            const Rect vis = intersect(t.rect, t.clip);
            const Target* h = vis.width > 0 && vis.height > 0 ? hit(middle(vis)) : nullptr;
            return h && (h->component == view || h->scroll == view);
        }
        return false;
    };
    bool listOpen = false, joystick = false;
    // While a list is open, its rows alone can take the focus; it behaves like a small dialog.
    for (const Target& t : targets_) listOpen = listOpen || t.kind == Kind::DropdownOption;
    for (const Target& t : targets_) {
        Component* c = t.component.get();
        if (!c) continue;
        const Rect vis = intersect(t.rect, t.clip);
        if (t.kind == Kind::Joystick) {
            // A joystick covered by a menu is not reachable, and so does not keep the controller
            // in play mode.
            joystick = joystick || (vis.width > 0 && reaches(t, middle(vis)));
            continue;
        }
        bool usable = false;
        switch (t.kind) {
            case Kind::Button: usable = !listOpen && static_cast<Button*>(c)->IsInteractable(); break;
            case Kind::Toggle: usable = !listOpen && static_cast<Toggle*>(c)->interactable; break;
            case Kind::Slider: usable = !listOpen && static_cast<Slider*>(c)->interactable; break;
            case Kind::Dropdown: usable = !listOpen && static_cast<Dropdown*>(c)->interactable; break;
            case Kind::DropdownOption: usable = static_cast<Dropdown*>(c)->interactable; break;
            default: break;
        }
        if (!usable) continue;
        // Content scrolled out of the view counts while the view is in reach:
        // the focus scrolls it into sight.
        const bool seen = vis.width > 1 && vis.height > 1;
        // A widget in sight must answer a press at the middle of its visible part. One that is
        // scrolled out, or visible by a pixel or less, cannot be tested so; its scroll view is
        // tested instead.
        if (seen ? reaches(t, middle(vis)) : (t.scroll && scrollInReach(t.scroll))) focusable_.push_back(t);
    }
    // The controller drives the menus when there is something to focus and no joystick in reach.
    padMenus_ = !joystick && !focusable_.empty();
    // With nothing to focus, the old focus is kept, so it is still there if its widget shows again
    // later.
    if (focusable_.empty() || focusTarget()) return;

    // The focus is gone from sight: an option of a list that closed goes back
    // to its drop-down; anything else goes to the latest earlier focus that
    // shows again, dropping those made after it, or to the first widget.
    if (focusOption_ >= 0) {
        // The rows share the drop-down's component, so clearing the option is enough to move the
        // focus back to it.
        focusOption_ = -1;
        if (focusTarget()) return;
    }
    if (focus_) {
        // Taken out before it is added, so a widget is in the trail once, at its latest place.
        // Beyond 16 entries the oldest is dropped.
        std::erase(focusTrail_, focus_);
        focusTrail_.push_back(focus_);
        if (focusTrail_.size() > 16) focusTrail_.erase(focusTrail_.begin());
    }
    // Searched from the latest entry back. With a trail of A, B, C where just A and B show, B gets
    // the focus and the trail shrinks to A.
    for (std::size_t i = focusTrail_.size(); i-- > 0;) {
        focus_ = focusTrail_[i];
        if (focus_ && focusTarget()) {
            focusTrail_.resize(i);
            return;
        }
    }
    // The first widget of the panel drawn last among those that are new (a
    // dialog over a menu, not the menu; the menu at first, not its top bar).
    const Target* first = &focusable_.front();
    const Target* newest = nullptr;
    for (const Target& t : focusable_)
        if (!lastFocusable_.count({t.component.id().index, t.component.id().generation})) newest = &t;
    // NEWEST is the new widget drawn last, so the one on top. The focus goes to the first new
    // widget under the same parent, not to that last one; with no parent, to the first new one of
    // all.
    if (newest) {
        const Transform* panel = newest->component->gameObject().transform.Parent();
        for (const Target& t : focusable_) {
            if (lastFocusable_.count({t.component.id().index, t.component.id().generation})) continue;
            if (!panel || t.component->gameObject().transform.IsChildOf(*panel)) {
                first = &t;
                break;
            }
        }
    }
    if (listOpen) {
        // The list opens on its chosen option.
        for (const Target& t : focusable_)
            if (t.kind == Kind::DropdownOption && t.option == static_cast<Dropdown*>(t.component.get())->value()) first = &t;
    }
    // If nothing above chose otherwise, this is the first focusable widget in draw order.
    focus_ = first->component;
    focusOption_ = first->option;
}

const WidgetLayer::Target* WidgetLayer::focusTarget() const {
    // The pointer returned leads into focusable_ and is valid until settleFocus() rebuilds it, so
    // it must not be kept across draws.
    if (!focus_) return nullptr;
    for (const Target& t : focusable_)
        if (t.component == focus_ && t.option == focusOption_) return &t;
    return nullptr;
}

std::string WidgetLayer::FocusPath() const {
    // Empty without a focus. For a row of a list the option's index follows: the third one ends in
    // #2.
    const Target* t = focusTarget();
    if (!t) return "";
    std::string path = t->component->gameObject().Path();
    if (t->option >= 0) {
        // Appended in two steps: GCC 12's optimiser warns of an overlapping
        // copy in "#" + std::to_string(...), which cannot happen.
        path += '#';
        path += std::to_string(t->option);
    }
    return path;
}

// A ring around the focus, light over dark so that it shows on light and
// dark widgets alike.
void WidgetLayer::drawFocus() {
    // Hidden after a pointer was used, until the next controller press, and hidden while the
    // controller plays.
    const Target* t = focusShown_ && padMenus_ ? focusTarget() : nullptr;
    if (!t) return;
    const Rect r = t->kind == Kind::DropdownOption ? t->rect : intersect(t->rect, t->clip);
    const float pad = 5.0f * scale_;
    const ImVec2 a(ix(r.x) - pad, iy(r.y + r.height) - pad), b(ix(r.x + r.width) + pad, iy(r.y) + pad);
    const float rounding = std::min(20.0f * scale_, 0.25f * std::min(b.x - a.x, b.y - a.y));
    // The dark ring is 7 wide and the light one 3.5 along the same line, which leaves 1.75 of dark
    // on either side.
    dl_->AddRect(a, b, rgba(Color(0.05f, 0.05f, 0.08f, 0.9f)), rounding, 0, 7.0f * scale_);
    dl_->AddRect(a, b, rgba(Color(1.0f, 1.0f, 1.0f, 1.0f)), rounding, 0, 3.5f * scale_);
}

void WidgetLayer::setFocus(const Target& t) {
    focus_ = t.component;
    focusOption_ = t.option;
    // Content of a scroll view scrolls until the focus is in sight.
    Component* view = t.scroll.get();
    if (!view || t.kind == Kind::DropdownOption) return;
    const float margin = 8.0f;
    // How far the widget reaches past the lower and the upper edge of its clip. In a clip from 100
    // to 500, a widget from 40 to 90 gives below = 60, so the content moves up by 68 with the
    // margin. One too large for the view is aligned by its lower edge.
    const float below = t.clip.y - t.rect.y;
    const float above = t.rect.y + t.rect.height - (t.clip.y + t.clip.height);
    if (below > 0) scrollBy(*view, below + margin);
    else if (above > 0) scrollBy(*view, -(above + margin));
}

// The scroll view the focus lies in, or else the first one in reach.
Component* WidgetLayer::focusScroll() const {
    if (const Target* f = focusTarget(); f && f->scroll) return f->scroll.get();
    for (const Target& t : targets_) {
        if (t.kind != Kind::Scroll || !t.component) continue;
        const Rect vis = intersect(t.rect, t.clip);
        if (vis.width <= 0 || vis.height <= 0) continue;
        // A view under a dialog fails this test, so the controller does not scroll what is
        // covered.
        const Target* h = hit(middle(vis));
        if (h && (h->component == t.component || h->scroll == t.component)) return t.component.get();
    }
    return nullptr;
}

void WidgetLayer::PadScroll(float dyPixels) {
    // The sign is turned as for the wheel: a positive amount shows what is further up.
    if (Component* view = focusScroll()) scrollBy(*view, -dyPixels);
}

bool WidgetLayer::PadPress(World&, Pad press) {
    focusShown_ = true;
    // With no focus the press is answered with false, which tells the caller that nothing here
    // used it. The ring is switched on before that, even so.
    const Target* f = focusTarget();
    if (!f) return false;
    switch (press) {
        case Pad::Up:
        case Pad::Down:
        case Pad::Left:
        case Pad::Right: {
            // The nearest that way, a step sideways counting twice a step ahead.
            const Vec2 dir = press == Pad::Up ? Vec2(0, 1) : press == Pad::Down ? Vec2(0, -1)
                           : press == Pad::Left ? Vec2(-1, 0) : Vec2(1, 0);
            // Only widgets whose middle lies beyond the focus's edge that way count.
            const Vec2 from = middle(f->rect);
            // Half the focus's size along the way, so the comparison below starts from its edge
            // and not its middle. A widget overlapping it heavily is thus not taken for a
            // neighbour.
            const float edge = 0.5f * (dir.x != 0 ? f->rect.width : f->rect.height);
            const Target* best = nullptr;
            float bestScore = FLT_MAX;
            for (const Target& t : focusable_) {
                if (&t == f) continue;
                const Vec2 d = middle(t.rect) - from;
                const float ahead = glm::dot(d, dir);
                if (ahead <= edge + 1.0f) continue;
                // Those level with the focus (their rects overlap it across the
                // way) come first, then those within 45 degrees of it, then the rest.
                const float aside = std::fabs(d.x * dir.y - d.y * dir.x);
                const bool level = dir.x != 0 ? t.rect.y < f->rect.y + f->rect.height && f->rect.y < t.rect.y + t.rect.height
                                              : t.rect.x < f->rect.x + f->rect.width && f->rect.x < t.rect.x + t.rect.width;
                const float tier = level ? 0.0f : aside <= ahead ? 1.0f : 2.0f;
                // The tier outweighs any distance on a screen: a level widget 300 ahead scores
                // 300, while one 50 ahead and 40 aside, not level, scores 1000000 + 50 + 80. On a
                // tie the one drawn first wins.
                const float score = tier * 1e6f + ahead + 2.0f * aside;
                if (score < bestScore) bestScore = score, best = &t;
            }
            if (!best) return false;
            setFocus(*best);
            return true;
        }
        case Pad::Accept: {
            Component* c = f->component.get();
            switch (f->kind) {
                case Kind::Button: clickButton(*static_cast<Button*>(c)); return true;
                case Kind::Toggle:
                    // No test for interactable is needed here, as settleFocus() lists just the
                    // toggles that are.
                    record_("call " + pathWord(*c, "Toggle") + " Click");
                    static_cast<Toggle*>(c)->Click();
                    return true;
                case Kind::Dropdown:
                    openDropdown_ = f->component;
                    openDropdownRect_ = f->rect;
                    // The rows do not exist until the next draw. The focus is set to the chosen
                    // option ahead of time, so settleFocus() finds it there once the list is
                    // drawn.
                    focusOption_ = static_cast<Dropdown*>(c)->value();
                    return true;
                case Kind::DropdownOption: {
                    auto* d = static_cast<Dropdown*>(c);
                    const int option = f->option;
                    // The list is closed and the focus handed back to the drop-down before the
                    // value changes, so code set off by the change finds both settled.
                    openDropdown_.reset();
                    focusOption_ = -1;
                    if (option != d->value()) {
                        record_("call " + pathWord(*d, "Dropdown") + " SetValue " + std::to_string(option));
                        d->SetValue(option);
                    }
                    return true;
                }
                default: return false;
            }
        }
        case Pad::Back: {
            // Back on an open list closes it and keeps the value; the panel around it stays open.
            if (openDropdown_) {
                openDropdown_.reset();
                focusOption_ = -1;
                return true;
            }
            // The panel's way back, by its button's name; a lone OK closes its message.
            static const char* const kWays[] = {"resume", "close", "cancel", "back"};
            // Looked for among the focus's own panel first, then everywhere in reach.
            auto wayBack = [&](const Transform* panel) -> Button* {
                std::vector<Button*> buttons;
                for (const Target& t : focusable_)
                    if (t.kind == Kind::Button && (!panel || t.component->gameObject().transform.IsChildOf(*panel)))
                        buttons.push_back(static_cast<Button*>(t.component.get()));
                auto named = [&](auto&& matches) -> Button* {
                    for (Button* b : buttons)
                        if (matches(lowered(b->gameObject().name))) return b;
                    return nullptr;
                };
                Button* way = nullptr;
                // The order of the words is the order of preference: with both a close and a back
                // button, close wins whichever was drawn first. Matching part of the name finds
                // "BtnClose" too, as names are compared in lower case.
                for (const char* w : kWays)
                    if (!way) way = named([w](const std::string& n) { return n.find(w) != std::string::npos; });
                // Compared as a whole name, because "no" as a part would also match names such as
                // "notes".
                if (!way) way = named([](const std::string& n) { return n == "btnno" || n == "no"; });
                // An OK button beside others may confirm something, so it counts as the way back
                // just when it is the single button searched.
                if (!way && buttons.size() == 1 &&
                    lowered(buttons[0]->gameObject().name).find("ok") != std::string::npos)
                    way = buttons[0];
                return way;
            };
            const Transform* panel = f->component->gameObject().transform.Parent();
            Button* way = panel ? wayBack(panel) : nullptr;
            if (!way) way = wayBack(nullptr);
            if (!way) return false;
            clickButton(*way);
            return true;
        }
        case Pad::Less:
        case Pad::More: {
            const float sign = press == Pad::More ? 1.0f : -1.0f;
            if (f->kind == Kind::Slider) {
                auto* s = static_cast<Slider*>(f->component.get());
                // Ten presses cross the range. With whole numbers the step is at least 1: a range
                // of 0 to 4 gives 0.4, which rounds to 0 and would not move at all.
                float step = (s->maxValue - s->minValue) / 10.0f;
                if (s->wholeNumbers) step = std::max(1.0f, std::round(step));
                // std::clamp() needs its lower bound first, so the bounds are sorted in case the
                // minimum is above the maximum.
                float v = std::clamp(s->value() + sign * step, std::min(s->minValue, s->maxValue),
                                     std::max(s->minValue, s->maxValue));
                if (s->wholeNumbers) v = std::round(v);
                if (v == s->value()) return false;
                record_("call " + pathWord(*s, "Slider") + " SetValue " + Recorder::Number(v));
                s->SetValue(v);
                return true;
            }
            Component* view = focusScroll();
            if (!view) return false;
            const auto* rt = view->gameObject().GetComponent<RectTransform>();
            // A page is four fifths of the view's height, so the last fifth stays in sight as a
            // guide.
            const float page = rt ? 0.8f * rt->ScreenRect().height : 200.0f;
            scrollBy(*view, sign * page);
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------ actions

void WidgetLayer::setStick(const Vec2& axes) {
    // A stick held still adds no script lines; each line stands for a change of the axes.
    if (axes == stick_) return;
    stick_ = axes;
    TouchControls::SetAxis("Horizontal", axes.x);
    TouchControls::SetAxis("Vertical", axes.y);
    record_("stick " + Recorder::Number(axes.x) + " " + Recorder::Number(axes.y));
}

void WidgetLayer::holdKey(const std::string& k, int holders) {
    // The caller passes the new number of holders. The key goes down at the first one and up after
    // the last: a thumb and a shortcut together count 1, 2, 1, 0 and give one down and one up. The
    // floor at 0 keeps a surplus release from swallowing the next press.
    holders = std::max(holders, 0);
    const int before = keyHolders_[k];
    keyHolders_[k] = holders;
    if ((before > 0) == (holders > 0)) return;
    record_("vkey " + Recorder::Word(k) + (holders > 0 ? " down" : " up"));
    TouchControls::SetKey(k, holders > 0);
}

void WidgetLayer::clickButton(Button& b) {
    if (!b.IsInteractable()) return;
    // `click NAME` presses the first active, interactable button of that
    // name; another one of the same name is pressed by its path.
    Button* first = nullptr;
    // Returning false ends the search at the first match. The conditions must stay the same as in
    // ClickNamed(), or a recorded click would press another button when replayed.
    b.gameObject().world().ForEachObject([&](GameObject& o) {
        if (o.name != b.gameObject().name || !o.activeInHierarchy() || o.destroyPending()) return true;
        if (auto* other = o.GetComponent<Button>(); other && other->IsInteractable()) {
            first = other;
            return false;
        }
        return true;
    });
    if (first == &b) {
        record_("click " + Recorder::Word(b.gameObject().name));
    } else {
        record_("call " + pathWord(b, "Button") + " Click");
    }
    // Clicked after it is recorded, so lines caused by the click follow it in the script. B is not
    // used afterwards, as the click may remove it.
    b.Click();
}

bool WidgetLayer::ClickNamed(World& world, const std::string& name) {
    Button* found = nullptr;
    world.ForEachObject([&](GameObject& o) {
        if (o.name != name || !o.activeInHierarchy() || o.destroyPending()) return true;
        // Objects of that name without an interactable button are passed over and the search goes
        // on. The click then takes the same way as a touch and is recorded too.
        if (auto* b = o.GetComponent<Button>(); b && b->IsInteractable()) found = b;
        return found == nullptr;
    });
    if (found) clickButton(*found);
    return found != nullptr;
}

void WidgetLayer::scrollBy(Component& view, float dyPixels) {
    auto& s = static_cast<ScrollRect&>(view);
    // At least 1, as content that fits has a travel of 0 and the division below needs more.
    const float travel = std::max(1.0f, scrollTravel(s.gameObject()));
    // Moving the content up shows what is further down: the position falls.
    const float v = std::clamp(s.verticalNormalizedPosition() - dyPixels / travel, 0.0f, 1.0f);
    // At either end the clamp leaves the position unchanged, and pushing on records nothing.
    if (v == s.verticalNormalizedPosition()) return;
    record_("set " + pathWord(s, "ScrollRect") + ".vertical " + Recorder::Number(v));
    s.SetVerticalNormalizedPosition(v);
}

}  // namespace engine::client
