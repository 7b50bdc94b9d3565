#pragma once
// The widgets, drawn with Dear ImGui at their rects and driven by the
// pointer: every active widget of the loaded scenes in hierarchy order
// (images with their fill and alpha, text labels, sliders, buttons, toggles,
// drop-downs, scroll views, the touch-controls kit's joystick and keys),
// then the immediate-mode overlay, then an open drop-down's list.
//
// A pointer (the mouse, or a finger) that goes down on an interactive widget
// belongs to that widget until it lifts; one that lands elsewhere is the
// game's touch. What a widget does goes through the engine as a script
// would do it (a button's click runs its bindings as `click` does, the
// joystick sets the kit's axes as `stick` does), and each action is handed
// to the recorder as that script line.
//
// Layout rules beyond the RectTransform: a Text is centred in its rect and
// wrapped to its width; an Image whose sprite names one of the icons below
// (drawIcon) is drawn as that icon, in its own colours, at the image's
// alpha; an Image with a shown alpha of at least one half that is not part
// of a control or a scroll view's content takes the pointer from every
// widget drawn before it (a dialog's backing, a shade over the menu); a
// Slider draws its track, its fill (in the colour of an Image on the same
// object, if any) and, when interactable, a knob; a Toggle draws its box at
// the left of its rect, inset by a fifth of its height (a label beside it
// starts right of that); a Button with no Image gets a plain background, a
// light wash while it is not interactable; the kit's controls and keys
// are round. A ScrollRect clips its children to its rect and moves them by
// its vertical position. A widget component on an object without a
// RectTransform gets one error line and is not drawn.
//
// A game controller drives the menus through a focus: the interactable
// buttons, toggles, sliders and drop-downs that a press could reach (not
// under a shade or another widget; an item of a scroll view counts while the
// view itself can be reached) are the focusable ones. While the kit's
// joystick can be reached the controller plays instead. The focus starts on
// the first focusable widget in drawing order; when a change of panel hides
// it, it goes back to the most recent earlier focus that shows again (the
// button that opened the panel), or else to the new panel's first widget.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Widgets.h"

struct ImDrawList;
struct ImVec2;
struct ImFont;

namespace engine {
class World;
class GameObject;
class Component;
}  // namespace engine

namespace engine::client {

class FontStack;

class WidgetLayer {
public:
    using LineSink = std::function<void(const std::string&)>;
    explicit WidgetLayer(LineSink record) : record_(std::move(record)) {}

    void SetFont(ImFont* font) { font_ = font; }
    // Texts with characters the font lacks are told to STACK (which the
    // window rebuilds between frames).
    void SetFontStack(FontStack* stack) { fontStack_ = stack; }

    // What a draw put where, for the layout checks: every filled shape, label
    // and control in drawing order (screen pixels, origin bottom left).
    struct Audit {
        struct Fill {
            Rect rect;
            Color color;  // with the alpha it was drawn at
            int order;
        };
        struct Label {
            std::string path, text;
            Rect rect, clip;
            Vec2 extent;  // the widest line and the lines' height, in screen pixels
            Color color;
            int order;
            std::vector<char32_t> missing;  // characters the font has no glyph for
        };
        struct Control {
            std::string path, kind;
            Rect rect, clip;
            int order;
        };
        std::vector<Fill> fills;
        std::vector<Label> labels;
        std::vector<Control> controls;
        std::vector<Fill> blockers;  // shapes that take the pointer from what lies beneath
        int next = 0;
    };
    // While set, each Draw fills AUDIT afresh (nullptr: off).
    void SetAudit(Audit* audit) { audit_ = audit; }

    // Draws onto DL, whose units are SCALE per screen pixel; the screen is
    // the engine's (Screen::width x Screen::height).
    void Draw(World& world, ImDrawList* dl, float scale);

    // Pointer POINTER at P (screen pixels, origin bottom left). Down returns
    // whether a widget took it; Move and Up act only on a taken pointer.
    bool PointerDown(int pointer, const Vec2& p);
    void PointerMove(int pointer, const Vec2& p);
    void PointerUp(int pointer, const Vec2& p, bool cancelled);
    bool Owns(int pointer) const { return captures_.count(pointer) != 0; }
    // A wheel turn over a scroll view scrolls it (DY > 0: towards the top).
    void Wheel(const Vec2& p, float dy);
    // A keyboard key went down or up: holds a kit key whose shortcut it is
    // (one hidden for this creature too, while its kit shows).
    void Key(World& world, KeyCode key, bool down);
    // Lets go of everything held (the window lost the focus).
    void ReleaseAll();
    // Presses the first active, interactable button named NAME, as the
    // runner's `click` does. False when there is none.
    bool ClickNamed(World& world, const std::string& name);

    // While a finger holds the joystick the keyboard does not steer.
    bool JoystickHeld() const;

    // ---- a game controller on the menus
    enum class Pad { Up, Down, Left, Right, Accept, Back, Less, More };
    // Whether the controller drives the menus, as of the last draw: some
    // widget can take the focus and no kit joystick can be reached.
    bool PadDrivesMenus() const { return padMenus_; }
    // A press of the d-pad (or the stick pushed): the focus moves to the
    // nearest focusable widget that way. Accept presses the focused widget
    // (a drop-down opens, its focused option is picked); Back presses the
    // panel's back or close button (an open drop-down closes); Less and More
    // (the shoulders) step the focused slider, or page the scroll view the
    // focus lies in. Returns whether the press did something.
    bool PadPress(World& world, Pad press);
    // Scrolls the scroll view of the focus (or the only one in reach) by
    // DY screen pixels (DY > 0: towards the top), as the right stick does.
    void PadScroll(float dyPixels);
    // The focused widget's object path, "" while nothing is focused.
    std::string FocusPath() const;

    // The rect each widget of the last draw was drawn at (tests look here).
    struct Drawn {
        std::string path;
        std::string kind;
        Rect rect;  // screen pixels, origin bottom left
    };
    const std::vector<Drawn>& drawn() const { return drawn_; }

private:
    enum class Kind { Button, Toggle, Slider, Dropdown, DropdownOption, Scroll, Joystick, Key, Blocker };
    struct Target {
        Kind kind;
        Handle<Component> component;
        Rect rect;
        Rect clip;
        Handle<Component> scroll;  // the scroll view it lies in
        int option = -1;
    };
    struct Capture {
        Target target;
        Vec2 start{0.0f}, last{0.0f};
        bool scrolling = false;
    };
    struct Walk {
        Vec2 shift{0.0f};
        Rect clip;
        Handle<Component> scroll;
        bool inControl = false;  // beneath a button, toggle, slider, drop-down or kit control
    };

    void visit(GameObject& o, const Walk& walk);
    // Draws O's widgets at R; true when one of them is a control.
    bool drawWidget(GameObject& o, const Rect& r, const Walk& walk);
    void drawText(const Rect& r, const std::string& text, float sizePx, const Color& color, int align,
                  const Rect& clip);
    void fillRect(const ImVec2& a, const ImVec2& b, const Color& c, float rounding, float alpha = 1.0f);
    void fillCircle(const ImVec2& centre, float radius, const Color& c, float alpha = 1.0f);
    bool drawIcon(const std::string& sprite, const ImVec2& a, const ImVec2& b, float alpha);
    void drawCreatureCard(const std::string& kind, const ImVec2& a, const ImVec2& b, float alpha);
    void drawOverlay();
    void drawOpenDropdown();
    void settleFocus();
    void drawFocus();
    const Target* focusTarget() const;
    void setFocus(const Target& t);
    Component* focusScroll() const;
    const Target* hit(const Vec2& p) const;
    void press(Capture& c, const Vec2& p);
    void drag(Capture& c, const Vec2& p);
    void release(Capture& c, const Vec2& p, bool cancelled);
    void setStick(const Vec2& axes);
    void holdKey(const std::string& key, int holders);
    void clickButton(Button& b);
    void scrollBy(Component& scroll, float dyPixels);
    Rect contentRect(GameObject& o) const;
    float scrollTravel(GameObject& o) const;

    // ImGui coordinates of a screen rect.
    float ix(float x) const { return x * scale_; }
    float iy(float y) const { return (screenH_ - y) * scale_; }

    LineSink record_;
    ImFont* font_ = nullptr;
    FontStack* fontStack_ = nullptr;
    Audit* audit_ = nullptr;
    std::string auditPath_;  // the object whose widgets are being drawn, while auditing
    ImDrawList* dl_ = nullptr;
    float scale_ = 1.0f;
    float screenH_ = 0.0f;
    float canvasScale_ = 1.0f;
    std::vector<Target> targets_;
    std::vector<Drawn> drawn_;
    std::map<int, Capture> captures_;
    std::map<std::string, int> keyHolders_;    // kit key -> fingers and keyboard keys on it
    std::map<KeyCode, std::string> shortcutHeld_;  // keyboard key -> the kit key it holds
    Handle<Component> openDropdown_;
    Rect openDropdownRect_;
    std::set<std::pair<std::uint32_t, std::uint32_t>> reported_;  // objects told to have no rect
    bool stickHeld_ = false;
    Vec2 stick_{0.0f};

    // The controller's focus: a component, or an option of the open drop-down.
    std::vector<Target> focusable_;  // as of the last draw, in drawing order
    std::set<std::pair<std::uint32_t, std::uint32_t>> lastFocusable_;  // those of the draw before, by handle
    Handle<Component> focus_;
    int focusOption_ = -1;
    std::vector<Handle<Component>> focusTrail_;  // earlier focuses, the latest last
    bool padMenus_ = false;
    bool focusShown_ = false;  // drawn once the controller has been used on a menu
};

}  // namespace engine::client
