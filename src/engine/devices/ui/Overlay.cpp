// The immediate-mode overlay and its text label.
#include <algorithm>

#include "engine/Widgets.h"
#include "engine/World.h"

namespace engine {

namespace {

// Overlay state kept by the world. Drawers stay registered from one pass to the next, while items
// holds just the labels gathered since the last Draw() began.
class OverlayModule final : public WorldModule {
public:
    explicit OverlayModule(World&) {}
    struct Drawer {
        int id;
        Handle<Component> owner;
        std::function<void()> draw;
    };
    std::vector<Drawer> drawers;
    std::vector<OverlayItem> items;
    // Incremented before use, so the first id is 1 and 0 is not handed out at the start.
    int nextId = 0;
    bool drawing = false;

    static OverlayModule& Get() { return World::Current().Module<OverlayModule>(); }
};

}  // namespace

namespace Overlay {

// The returned id is what RemoveDrawer() needs. The owner is held by handle, so a drawer does not
// keep a dangling pointer to it.
int AddDrawer(Component& owner, std::function<void()> draw) {
    auto& m = OverlayModule::Get();
    m.drawers.push_back({++m.nextId, Handle<Component>(&owner), std::move(draw)});
    return m.nextId;
}

void RemoveDrawer(int id) {
    std::erase_if(OverlayModule::Get().drawers, [id](const auto& d) { return d.id == id; });
}

// Meant to be called from a drawer: Draw() empties the list first, so a label added outside a pass
// is gone at the next one.
void Label(const Rect& rect, std::string_view text, const OverlayStyle& style) {
    OverlayModule::Get().items.push_back(OverlayItem{rect, std::string(text), style});
}

// Rebuilds the label list by running the drawers in the order they were added. The result refers
// to the module's own list, so the next Draw() changes it; copy it to keep it.
const std::vector<OverlayItem>& Draw() {
    auto& m = OverlayModule::Get();
    m.items.clear();
    std::erase_if(m.drawers, [](const auto& d) { return !d.owner; });
    // A drawer may add or remove drawers: run the ones there were.
    auto now = m.drawers;
    for (const auto& d : now) {
        // Looked up again for each drawer, since an earlier one in this pass may have destroyed or
        // disabled the owner. A drawer removed during the pass still runs once, from the copy.
        Component* c = d.owner.get();
        if (c && c->isActiveAndEnabled()) d.draw();
    }
    return m.items;
}

const std::vector<OverlayItem>& Items() {
    return OverlayModule::Get().items;
}

}  // namespace Overlay

WF_REFLECT(OverlayLabel) {
    WF_FIELDS(text);
    r.property<float>(
        "x", [](const OverlayLabel& l) { return l.rect.x; },
        [](OverlayLabel& l, const float& v) { l.rect.x = v; });
    r.property<float>(
        "y", [](const OverlayLabel& l) { return l.rect.y; },
        [](OverlayLabel& l, const float& v) { l.rect.y = v; });
    r.property<float>(
        "width", [](const OverlayLabel& l) { return l.rect.width; },
        [](OverlayLabel& l, const float& v) { l.rect.width = v; });
    r.property<float>(
        "height", [](const OverlayLabel& l) { return l.rect.height; },
        [](OverlayLabel& l, const float& v) { l.rect.height = v; });
    r.property<int>(
        "fontSize", [](const OverlayLabel& l) { return l.style.fontSize; },
        [](OverlayLabel& l, const int& v) { l.style.fontSize = v; });
    r.property<Vec4>(
        "color", [](const OverlayLabel& l) { return l.style.color; },
        [](OverlayLabel& l, const Vec4& v) { l.style.color = v; });
}

// Registers once for the label's lifetime. Disabling the label needs no removal, because Draw()
// skips inactive owners. The rectangle, text and style are read at drawing time, so changed fields
// show in the next pass.
void OverlayLabel::Awake() {
    Handle<OverlayLabel> self(this);
    drawer_ = Overlay::AddDrawer(*this, [self] {
        if (OverlayLabel* l = self.get()) Overlay::Label(l->rect, l->text, l->style);
    });
}

void OverlayLabel::OnDestroy() {
    Overlay::RemoveDrawer(drawer_);
}

}  // namespace engine
