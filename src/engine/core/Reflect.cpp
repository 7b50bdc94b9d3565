/*
 * Keeps the tables of reflected classes by name and converts loosely typed Values into what a
 * typed field stores. Member look-ups start at a class and climb through Base(), so inherited
 * members are found as well. The converters hand back an empty string on success and otherwise a
 * message to show the user, with the result in an out parameter. Except for Component, a class has
 * to be registered before Find can return it.
 */
#include "engine/Reflect.h"

#include <cstdio>
#include <map>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

const char* KindName(Value::Kind k) {
    switch (k) {
        case Value::Kind::None: return "nothing";
        case Value::Kind::Bool: return "a boolean";
        case Value::Kind::Int: return "a whole number";
        case Value::Kind::Float: return "a number";
        case Value::Kind::String: return "text";
        case Value::Kind::Vec2: return "two numbers";
        case Value::Kind::Vec3: return "a vector";
        case Value::Kind::Color: return "a colour";
        case Value::Kind::Object: return "a scene object";
        case Value::Kind::Component: return "a component";
        case Value::Kind::Template: return "a template";
        case Value::Kind::Clip: return "an audio clip";
        case Value::Kind::Call: return "a click binding";
        case Value::Kind::Array: return "a list";
        case Value::Kind::Record: return "a record";
    }
    return "?";
}

std::string KindMismatch(Value::Kind want, const Value& got) {
    return std::string("expects ") + KindName(want) + ", not " + KindName(got.kind);
}

// The bounds arrive as text already formatted by the caller; with "a number", "0" and "31" the
// message opens "must be a number from 0 to 31, not", followed by the refused value.
std::string NotInRange(double d, const char* what, const std::string& lo, const std::string& hi) {
    return std::string("must be ") + what + " from " + lo + " to " + hi + ", not " +
           NumberText(d);
}

// Compares record addresses, not names, so each class needs exactly one ClassInfo. A class counts
// as being itself.
bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->Base())
        if (c == &other) return true;
    return false;
}

// The most derived class is searched first, so a field hides one of the same name in a base. The
// pointer leads into the class's own record, and the scene builder holds on to it until references
// are resolved, so the field list must not change meanwhile.
const FieldInfo* ClassInfo::Field(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->Base())
        for (const auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::Op(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->Base())
        for (const auto& o : c->ops)
            if (o.name == n) return &o;
    return nullptr;
}

const StaticInfo* ClassInfo::Static(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->Base())
        for (const auto& s : c->statics)
            if (s.name == n) return &s;
    return nullptr;
}

const StaticOpInfo* ClassInfo::StaticOp(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->Base())
        for (const auto& s : c->staticOps)
            if (s.name == n) return &s;
    return nullptr;
}

namespace reflect {

namespace {
// A static inside the function is built on first use, so registering works even while other files'
// globals are still being initialised. The ordered map is also what makes All() list classes by
// name.
std::map<std::string, const ClassInfo*, std::less<>>& registry() {
    static std::map<std::string, const ClassInfo*, std::less<>> r;
    return r;
}

// The same classes by name, for look-ups (scene files name a class for
// every component); the names are those of the classes' own records.
std::unordered_map<std::string_view, const ClassInfo*>& byName() {
    // The keys are views of the records' name text, not copies: a registered ClassInfo must
    // outlive this table and keep its name unchanged.
    static std::unordered_map<std::string_view, const ClassInfo*> r;
    return r;
}
}  // namespace

// Registering a name twice makes the later class win in both tables, yet the key in byName() still
// views the first record's text, so that record has to stay alive too.
void Register(const ClassInfo& cls) {
    registry()[cls.name] = &cls;
    byName()[cls.name] = &cls;
}

const ClassInfo* Find(std::string_view name) {
    // The base class is answered directly, so it is found whether or not it was registered.
    if (name == "Component") return &Component::StaticClass();
    auto& known = byName();
    auto it = known.find(name);
    return it == known.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> All() {
    std::vector<const ClassInfo*> out;
    for (auto& [k, v] : registry()) out.push_back(v);
    return out;
}

// Visits just the statics each registered class declares itself; inherited ones are reset through
// the base's own registration. Statics without a reset function keep their value.
void ResetStatics() {
    for (auto& [k, v] : registry())
        for (const auto& s : v->statics)
            if (s.reset) s.reset();
}

std::string Call(Component& c, const OpInfo& op, const Value& arg) { return op.invoke(c, arg); }

}  // namespace reflect

// None clears the reference, while a kind that doesn't fit leaves out untouched.
std::string ValueToObject(const Value& v, HandleTable::Id& out) {
    switch (v.kind) {
        case Value::Kind::Object:
            out = v.ref;
            return {};
        case Value::Kind::Component: {
            // A component stands for its object.
            auto* c = static_cast<Component*>(HandleTable::Get(v.ref));
            // A component that no longer exists yields an empty reference, not an error.
            out = c ? c->gameObject().handle().id() : HandleTable::Id{};
            return {};
        }
        case Value::Kind::None:
            out = {};
            return {};
        default:
            return KindMismatch(Value::Kind::Object, v);
    }
}

std::string ValueToComponent(const Value& v, const ClassInfo& cls, HandleTable::Id& out) {
    if (v.kind == Value::Kind::None) {
        out = {};
        return {};
    }
    if (v.kind == Value::Kind::Object) {
        auto* o = static_cast<GameObject*>(HandleTable::Get(v.ref));
        // An object that is gone becomes an empty reference without complaint, whereas a live
        // object lacking the component is an error.
        if (!o) {
            out = {};
            return {};
        }
        Component* c = o->GetComponent(cls);
        if (!c) return "object " + o->Path() + " has no " + cls.name + " component";
        out = c->handle().id();
        return {};
    }
    if (v.kind != Value::Kind::Component) return KindMismatch(Value::Kind::Component, v);
    auto* c = static_cast<Component*>(HandleTable::Get(v.ref));
    // The class can be checked only while the component exists; a stale reference passes through
    // with its id as it is.
    if (c && !c->GetClass().IsA(cls)) return "a " + c->GetClass().name + " is not a " + cls.name;
    out = v.ref;
    return {};
}

std::string ValueToClip(const Value& v, AudioClip& out) {
    // No value and an empty name both mean "no clip", so they clear the field before the clip list
    // is consulted.
    if (v.kind == Value::Kind::None || ((v.kind == Value::Kind::Clip || v.kind == Value::Kind::String) && v.str.empty())) {
        out = AudioClip{};
        return {};
    }
    if (v.kind != Value::Kind::Clip && v.kind != Value::Kind::String) return KindMismatch(Value::Kind::Clip, v);
    // Only the name is taken from the value; the length comes from the clip list.
    auto clip = FindClip(v.str);
    if (!clip) return "no clip is named '" + v.str + "'";
    out = *clip;
    return {};
}

std::string ValueToCall(const Value& v, CallBinding& out) {
    if (v.kind != Value::Kind::Call) return KindMismatch(Value::Kind::Call, v);
    out.target = Handle<Component>(v.ref);
    out.method = v.str;
    // A binding carries at most one argument, as the first item; without one it gets a default
    // Value, whose kind the callee sees.
    out.arg = v.items.empty() ? Value{} : v.items[0];
    return {};
}

std::string FieldTraits<std::string>::From(std::string& out, const Value& v) {
    switch (v.kind) {
        case Value::Kind::String:
        case Value::Kind::Template:
        case Value::Kind::Clip:
            out = v.str;
            return {};
        // Whole numbers of size 9e18 or more skip the integer form, because long long ends near
        // 9.22e18 and casting a larger double to it is undefined.
        case Value::Kind::Int:
        case Value::Kind::Float: {
            // As the runner prints it, so that text set from a number
            // compares equal to that number's printed form.
            out = v.kind == Value::Kind::Int && std::fabs(v.num) < 9e18
                      ? NumberText(static_cast<long long>(v.num))
                      : NumberText(v.num, 7);
            return {};
        }
        default:
            return KindMismatch(Value::Kind::String, v);
    }
}

std::string FieldTraits<Template>::From(Template& out, const Value& v) {
    if (v.kind != Value::Kind::Template && v.kind != Value::Kind::String && v.kind != Value::Kind::None)
        return KindMismatch(Value::Kind::Template, v);
    // An empty name is accepted as "no template"; any other must have a template file now, so a
    // misspelt name fails here and not when it is first copied.
    if (!v.str.empty() && !TemplateExists(v.str)) return "no template is named '" + v.str + "'";
    out = Template{v.str};
    return {};
}

Value FieldTraits<CallBinding>::To(const CallBinding& b) {
    Value v;
    v.kind = Value::Kind::Call;
    v.ref = b.target.id();
    Component* c = b.target.get();
    // The class is known only while the target lives; for a dead one cls is null though ref still
    // holds its id.
    v.cls = c ? &c->GetClass() : nullptr;
    v.str = b.method;
    v.items.push_back(b.arg);
    return v;
}

}  // namespace engine
