#pragma once
// User-interface widgets: text labels, images, sliders, buttons, toggles,
// drop-downs, scroll views, and the immediate-mode overlay. A panel is a
// plain scene object that is activated and deactivated.
//
// Events (a button's click, a slider's change, ...) run the bindings of the
// scene first, then the listeners added in code. A binding in a scene file:
//
//   "onClick": [ { "target": "/GameManager", "method": "gameplayBtnClick", "arg": "btnPause" },
//                { "target": "/GameManager", "method": "OkbtnClick" } ]
//
// runs an operation of a component of the target object ("class" picks the
// class when several have that operation). An operation that takes a
// parameter gets "arg" converted to it; without an "arg", an operation with
// a parameter bound to a slider, toggle or drop-down gets the new value.
//
// Values that scene files set are the widget's initial state and raise no
// events; the same values set later (from code or from a script) do.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

namespace ui {
// Runs each binding; ARG is what an operation with a parameter gets when
// the binding has no argument of its own. A binding whose component is gone
// or whose operation is missing gets an error line and is skipped.
void RunBindings(const std::vector<CallBinding>& bindings, const Value& arg);
}  // namespace ui

// A widget event carrying ARGS (nothing, or the new value).
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // From the scene file.
    std::vector<CallBinding> bindings;

    // Adds a listener; returns an id for RemoveListener. A listener that
    // refers to a component should hold a handle, not a pointer.
    int AddListener(Listener fn) {
        listeners_.emplace_back(++nextId_, std::move(fn));
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    // Removes the listeners added in code; the scene's bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        Value arg;
        if constexpr (sizeof...(Args) == 1) {
            ((arg = FieldTraits<std::remove_cvref_t<Args>>::To(args)), ...);
        }
        ui::RunBindings(bindings, arg);
        // A listener may add or remove listeners: run the ones there were.
        auto now = listeners_;
        for (const auto& l : now) l.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

// A rectangle: x, y of one corner, width and height. Overlay rects count y
// from the top of the screen (as overlay code lays out text); widget rects
// count it from the bottom (as touches do).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const Rect&) const = default;
};

// ---------------------------------------------------------------- RectTransform

// Where a widget sits on the screen, for drawing it and for hitting it with
// a touch. Widgets are laid out on a canvas of the screen's aspect, origin
// at the bottom left, that is never less than kCanvasMinWidth x
// kCanvasHeight units: 1280 x 720 on a 16:9 screen; on a wider one it is
// 720 high and wider; on a squarer or upright one (a tablet, a phone held
// upright) 1280 wide and higher. So a layout made for 1280 x 720 fits
// every screen whole.
//
// A rect is placed within its parent rect: the nearest ancestor object with
// a RectTransform, or the whole canvas. Its anchors are fractions of the
// parent rect; the anchor box they span, grown by sizeDelta, is its size; its
// pivot (a fraction of its own size) sits at anchoredPosition from the point
// of the anchor box the pivot names. So with the defaults (anchors and pivot
// at the centre) "anchoredPosition" and "sizeDelta" are the rect's centre
// offset and size; anchors [0, 0] and [1, 1] with sizeDelta [0, 0] fill the
// parent.
//
// Scene data: "anchorMin", "anchorMax", "pivot", "anchoredPosition",
// "sizeDelta" (each two numbers).
class RectTransform final : public Component {
    WF_COMPONENT(RectTransform, Component)
public:
    static constexpr float kCanvasHeight = 720.0f;
    static constexpr float kCanvasMinWidth = 1280.0f;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // The rect in canvas units (origin bottom left): x, y of its lower left
    // corner, its width and height.
    Rect CanvasRect() const;
    // The same in screen pixels, origin bottom left (as touches are).
    Rect ScreenRect() const;
    // Whether a screen point (pixels, origin bottom left) lies inside.
    bool Contains(const Vec2& screenPoint) const;

    // Canvas units per screen pixel, and the canvas size, for the current screen.
    static float CanvasScale();
    static Vec2 CanvasSize();
};

// ---------------------------------------------------------------- Text

class Text final : public Component {
    WF_COMPONENT(Text, Component)
public:
    std::string text;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    int fontSize = 14;

    void SetText(std::string t) { text = std::move(t); }
};

// ---------------------------------------------------------------- Image

// An image with a fill amount (held within 0..1), a colour, a sprite, and a
// display alpha of its own (the canvas alpha, separate from the colour's).
// Scene data: "sprite", "color", "fillAmount", "alpha" (the initial display
// alpha, raw).
class Image final : public Component {
    WF_COMPONENT(Image, Component)
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sprite;

    float fillAmount() const { return fill_; }
    void SetFillAmount(float f);

    // The display alpha as shown: the raw value held within 0..1.
    float alpha() const;
    // The raw value, which a cross-fade may take beyond 1 (or below 0).
    float rawAlpha() const { return alpha_; }
    // Sets the display alpha at once, ending a cross-fade.
    void SetAlpha(float a);

    // Moves the display alpha linearly from its current raw value to TARGET
    // over DURATION seconds, without clamping: fading to 3 over 1 s shows
    // fully opaque after a third of a second. The fade advances once in
    // each frame after this call (in this image's update) by the frame's
    // scaled time, or its unscaled time when IGNORETIMESCALE (then it runs
    // at time scale 0 too). A new fade replaces a running one. A duration
    // of 0 or less, or an image that is inactive or disabled, takes the
    // target at once; deactivating the image stops a fade where it is.
    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
    bool fading() const { return fade_.active; }

    void Update() override;
    void OnDisable() override;

private:
    struct Fade {
        bool active = false;
        float from = 0.0f;
        float to = 0.0f;
        double duration = 0.0;
        double elapsed = 0.0;
        bool unscaled = false;
        std::uint64_t startFrame = 0;
    };
    float fill_ = 1.0f;
    float alpha_ = 1.0f;
    Fade fade_;
};

// ---------------------------------------------------------------- Slider

// A value held within minValue..maxValue (rounded when wholeNumbers).
// Scene data: "minValue", "maxValue", "wholeNumbers", "value",
// "interactable", "onValueChanged".
class Slider final : public Component {
    WF_COMPONENT(Slider, Component)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    UIEvent<float> onValueChanged;

    // The value held in the current range.
    float value() const;
    // Sets the value (held in range); raises onValueChanged with the new
    // value when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

private:
    float held(float v) const;
    float value_ = 0.0f;
};

// ---------------------------------------------------------------- Button

// Scene data: "interactable", "onClick".
class Button final : public Component {
    WF_COMPONENT(Button, Component)
public:
    bool interactable = true;
    UIEvent<> onClick;

    // A press: runs onClick when the button is enabled, its object active
    // and it is interactable. Returns whether it ran.
    bool Click();
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

// ---------------------------------------------------------------- Toggle

// Scene data: "isOn", "interactable", "onValueChanged".
class Toggle final : public Component {
    WF_COMPONENT(Toggle, Component)
public:
    bool interactable = true;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return on_; }
    // Raises onValueChanged with the new state when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { on_ = on; }
    // A press: flips isOn when enabled, active and interactable.
    bool Click();

private:
    bool on_ = true;
};

// ---------------------------------------------------------------- Dropdown

// A list of option texts and the index of the chosen one, held within the
// list. Scene data: "options", "value", "interactable", "onValueChanged".
class Dropdown final : public Component {
    WF_COMPONENT(Dropdown, Component)
public:
    std::vector<std::string> options;
    bool interactable = true;
    UIEvent<int> onValueChanged;

    int value() const;
    // Sets the chosen index (held within the options); raises
    // onValueChanged with the new index only when it changes. With no
    // options there is nothing to choose and nothing changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // The text of the chosen option ("" with no options).
    std::string captionText() const;

private:
    int held(int v) const;
    int value_ = 0;
};

// ---------------------------------------------------------------- ScrollRect

// A scroll view. Positions are held within 0..1; vertical 1 is the top.
// Scene data: "verticalNormalizedPosition", "horizontalNormalizedPosition".
class ScrollRect final : public Component {
    WF_COMPONENT(ScrollRect, Component)
public:
    float verticalNormalizedPosition() const { return verticalPos_; }
    void SetVerticalNormalizedPosition(float p);
    float horizontalNormalizedPosition() const { return horizontalPos_; }
    void SetHorizontalNormalizedPosition(float p);

private:
    float verticalPos_ = 1.0f;
    float horizontalPos_ = 0.0f;
};

// ---------------------------------------------------------------- VerticalLayoutGroup

// Stacks the active children of its object that have a RectTransform in a
// column down from the top of its own rect, `spacing` apart, each centred
// and keeping its size; with fitHeight its own height becomes the column's.
// It lays out when enabled and whenever its children have changed (rows
// added at run time, say). Scene data: "spacing", "paddingTop", "fitHeight".
class VerticalLayoutGroup final : public Component {
    WF_COMPONENT(VerticalLayoutGroup, Component)
public:
    float spacing = 0.0f;
    float paddingTop = 0.0f;
    bool fitHeight = false;

    void Layout();
    void OnEnable() override;
    void LateUpdate() override;

private:
    std::vector<const void*> laidOut_;  // the children of the last layout, in order
};

// ---------------------------------------------------------------- PanelSwitch

// Switches panels from a button without code of its own: Switch() hides
// every object of `hide`, then shows every object of `show`. Bound as one of
// a button's onClick bindings. Scene data: "hide", "show" (lists of objects).
class PanelSwitch final : public Component {
    WF_COMPONENT(PanelSwitch, Component)
public:
    std::vector<ObjectRef> hide;
    std::vector<ObjectRef> show;
    void Switch();
};

// ---------------------------------------------------------------- overlay


enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct OverlayStyle {
    int fontSize = 14;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct OverlayItem {
    Rect rect;
    std::string text;
    OverlayStyle style;
};

// The immediate-mode overlay: drawers run each time it is drawn (the
// windowed client draws it after the frame; headless runs never do) and put
// labels on it.
namespace Overlay {
// Runs DRAW at each overlay draw while OWNER is enabled on an active object;
// forgotten once OWNER is destroyed. Returns an id for RemoveDrawer.
int AddDrawer(Component& owner, std::function<void()> draw);
void RemoveDrawer(int id);
// Puts a label on the overlay being drawn.
void Label(const Rect& rect, std::string_view text, const OverlayStyle& style = {});
// Draws the overlay: clears it, runs the drawers, and returns the labels.
const std::vector<OverlayItem>& Draw();
// The labels of the last draw.
const std::vector<OverlayItem>& Items();
}  // namespace Overlay

// A text label on the overlay. Scene data: "text", "x", "y", "width",
// "height", "fontSize", "color".
class OverlayLabel final : public Component {
    WF_COMPONENT(OverlayLabel, Component)
public:
    std::string text;
    Rect rect{0.0f, 0.0f, 200.0f, 20.0f};
    OverlayStyle style;

    void Awake() override;
    void OnDestroy() override;

private:
    int drawer_ = 0;
};

}  // namespace engine
