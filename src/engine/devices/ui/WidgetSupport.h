#pragma once
// Helpers shared by the widgets (engine internal).
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

namespace engine::ui {

// True while the component's object is being built from a scene or template
// file: the object joins its scene only once the whole file has been read.
// Values set then are the widget's initial state, so they raise no events
// and are held in range only once every field is known.
inline bool BuildingFromFile(const Component& c) {
    return c.gameObject().scene() == nullptr;
}

// The scene field of a value event's bindings (a slider's, toggle's or
// drop-down's onValueChanged): a binding may leave out "arg", and the
// operation then gets the new value.
struct ValueBindings {
    std::vector<CallBinding> list;
};

}  // namespace engine::ui

namespace engine {

template <>
struct FieldTraits<ui::ValueBindings> {
    static TypeDesc Type() {
        TypeDesc t = FieldTraits<std::vector<CallBinding>>::Type();
        t.passesValue = true;
        return t;
    }
    static Value To(const ui::ValueBindings& v) {
        return FieldTraits<std::vector<CallBinding>>::To(v.list);
    }
    static std::string From(ui::ValueBindings& out, const Value& v) {
        return FieldTraits<std::vector<CallBinding>>::From(out.list, v);
    }
};

}  // namespace engine
