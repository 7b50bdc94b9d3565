#pragma once
// Reflection: each component class declares its fields and public operations
// once, next to the class, so that scene files set fields by name, buttons
// and delayed calls reach operations by name, and the scripted runner reads
// and writes fields by name.
//
//   // Foo.h
//   class Foo final : public engine::Component {
//       WF_COMPONENT(Foo, engine::Component)
//   public:
//       float speed = 2;
//       void Jump();
//   };
//   // Foo.cpp
//   WF_REFLECT(Foo) {
//       WF_FIELDS(speed);
//       r.op("Jump", &Foo::Jump);
//   }
//
// WF_FIELDS(a, b, ...) declares each field under the name of its identifier,
// in the order given, exactly as r.field("a", &Foo::a) would; a field whose
// key differs from its member is declared with r.field("key", &Foo::member).
// A member of a base class is declared the same way. An operation that
// returns a routine starts it as a routine of the component when called.
//
// A plain record kept inside component data (one offer of a shop's list, one
// row of a table) declares its fields the same way, and then serves as a
// field type of its own: scene files give it as an object of fields, scripts
// read its fields as members (`Shop.offers[2].price`).
//
//   struct Offer {
//       WF_RECORD(Offer)
//       int price = 0;
//       std::string name;
//   };
//   WF_REFLECT_RECORD(Offer) {
//       WF_FIELDS(price, name);
//   }
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/NumberText.h"
#include "engine/Object.h"
#include "engine/Value.h"

namespace engine {

struct RecordInfo;

struct TypeDesc {
    Value::Kind kind = Value::Kind::None;
    bool isArray = false;
    const ClassInfo* (*componentClass)() = nullptr;  // for component references
    const RecordInfo* (*record)() = nullptr;         // for records
    // For click bindings of an event that passes a value (a slider's change):
    // an operation with a parameter may be bound without an argument.
    bool passesValue = false;
};

struct FieldInfo {
    std::string name;
    TypeDesc type;
    std::function<Value(const Component&)> get;
    // Returns an empty string on success, else what is wrong.
    std::function<std::string(Component&, const Value&)> set;  // empty for read-only
};

struct OpInfo {
    std::string name;
    Value::Kind param = Value::Kind::None;
    std::function<std::string(Component&, const Value&)> invoke;
};

struct StaticInfo {
    std::string name;
    TypeDesc type;
    std::function<Value()> get;
    std::function<std::string(const Value&)> set;
    std::function<void()> reset;  // back to the value the program started with
};

struct StaticOpInfo {
    std::string name;
    Value::Kind param = Value::Kind::None;
    std::function<std::string(const Value&)> invoke;
};

// A reference the class needs set in its scene data (see engine/References.h).
struct NeedInfo {
    std::string name;       // the field's reflected name
    std::string ifMissing;  // what is left undone without it ("skipped")
    std::function<bool(const Component&)> isSet;
};

// The contact and trigger callbacks of a component, as bits.
enum EventCallbacks : std::uint8_t {
    kCollisionEnterCallback = 1 << 0,
    kCollisionStayCallback = 1 << 1,
    kCollisionExitCallback = 1 << 2,
    kTriggerEnterCallback = 1 << 3,
    kTriggerStayCallback = 1 << 4,
    kTriggerExitCallback = 1 << 5,
    kAllEventCallbacks = (1 << 6) - 1,
};

struct ClassInfo {
    std::string name;
    const ClassInfo* (*base)() = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract and static-only classes
    bool (*isInstance)(const Component&) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;
    std::vector<StaticOpInfo> staticOps;
    std::vector<NeedInfo> needs;  // this class's own, not its bases'
    bool anyNeeds = false;        // this class or a base has needs
    // Which per-frame callbacks the class overrides; the world calls only those.
    bool hasFixedUpdate = true, hasUpdate = true, hasLateUpdate = true;
    // Which contact and trigger callbacks it overrides (EventCallbacks bits);
    // physics delivers an event only to objects with a component that has it.
    std::uint8_t eventCallbacks = kAllEventCallbacks;
    std::size_t size = 0;  // sizeof the component class
    // Where in the component its first declared object reference (a single
    // ObjectRef or TransformRef field) lies, or -1: the frame loop asks for
    // that object ahead of the component's update, on the rule that what a
    // component names first is what it looks at (followers name their target
    // first).
    std::ptrdiff_t firstReference = -1;

    const ClassInfo* Base() const { return base ? base() : nullptr; }
    bool IsA(const ClassInfo& other) const;
    // Searched in this class, then its bases.
    const FieldInfo* Field(std::string_view n) const;
    const OpInfo* Op(std::string_view n) const;
    const StaticInfo* Static(std::string_view n) const;
    const StaticOpInfo* StaticOp(std::string_view n) const;
};

// A record's fields, in the order it declares them (the order of a record
// Value's items).
struct RecordField {
    std::string name;
    TypeDesc type;
    std::function<Value(const void*)> get;
    std::function<std::string(void*, const Value&)> set;
};

struct RecordInfo {
    std::string name;
    std::vector<RecordField> fields;
    // The record as a default-made one holds it.
    std::function<Value()> defaults;
    // The index of the field named N, or -1.
    int Index(std::string_view n) const {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == n) return static_cast<int>(i);
        return -1;
    }
};

namespace reflect {
void Register(const ClassInfo& cls);
const ClassInfo* Find(std::string_view name);
std::vector<const ClassInfo*> All();
// Puts every registered static field back to its initial value.
void ResetStatics();
// Calls a reflected operation with the argument converted to its parameter.
std::string Call(Component& c, const OpInfo& op, const Value& arg);
}  // namespace reflect

// ---------------------------------------------------------------------------
// Conversions between C++ field types and Value.

std::string ValueToObject(const Value& v, HandleTable::Id& out);
std::string ValueToComponent(const Value& v, const ClassInfo& cls, HandleTable::Id& out);
std::string ValueToClip(const Value& v, AudioClip& out);
std::string ValueToCall(const Value& v, CallBinding& out);
std::string KindMismatch(Value::Kind want, const Value& got);
// What is wrong with D for a field that holds WHAT from LO to HI: a number
// outside a field's range is refused, since casting it would be undefined.
std::string NotInRange(double d, const char* what, const std::string& lo, const std::string& hi);

template <class T, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static TypeDesc Type() { return {Value::Kind::Bool}; }
    static Value To(const bool& v) { return Value::Bool(v); }
    static std::string From(bool& out, const Value& v) {
        if (!v.isNumber()) return KindMismatch(Value::Kind::Bool, v);
        out = v.asNumber() != 0.0;
        return {};
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static TypeDesc Type() { return {Value::Kind::Int}; }
    static Value To(const T& v) { return Value::Int(static_cast<std::int64_t>(v)); }
    static std::string From(T& out, const Value& v) {
        if (!v.isNumber()) return KindMismatch(Value::Kind::Int, v);
        const double d = v.asNumber();
        using L = std::numeric_limits<T>;
        // max() + 1 is a power of two, exact as a double even where max() is not.
        if (!(d >= static_cast<double>(L::min()) && d < static_cast<double>(L::max()) + 1.0))
            return NotInRange(d, "a whole number", NumberText(L::min()), NumberText(L::max()));
        out = static_cast<T>(d);
        return {};
    }
};

// Enumerations are set and read as their whole numbers.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static TypeDesc Type() { return {Value::Kind::Int}; }
    static Value To(const T& v) { return Value::Int(static_cast<std::int64_t>(v)); }
    static std::string From(T& out, const Value& v) {
        if (!v.isNumber()) return KindMismatch(Value::Kind::Int, v);
        std::underlying_type_t<T> n{};
        if (auto err = FieldTraits<std::underlying_type_t<T>>::From(n, v); !err.empty()) return err;
        out = static_cast<T>(n);
        return {};
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static TypeDesc Type() { return {Value::Kind::Float}; }
    static Value To(const T& v) { return Value::Float(static_cast<double>(v)); }
    static std::string From(T& out, const Value& v) {
        if (!v.isNumber()) return KindMismatch(Value::Kind::Float, v);
        const double d = v.asNumber();
        const T most = std::numeric_limits<T>::max();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(most))
            return NotInRange(d, "a finite number", NumberText(-most), NumberText(most));
        out = static_cast<T>(d);
        return {};
    }
};

template <>
struct FieldTraits<std::string> {
    static TypeDesc Type() { return {Value::Kind::String}; }
    static Value To(const std::string& v) { return Value::String(v); }
    static std::string From(std::string& out, const Value& v);
};

template <>
struct FieldTraits<Vec2> {
    static TypeDesc Type() { return {Value::Kind::Vec2}; }
    static Value To(const Vec2& v) { return Value::Vector2(v); }
    static std::string From(Vec2& out, const Value& v) {
        if (v.kind != Value::Kind::Vec2) return KindMismatch(Value::Kind::Vec2, v);
        out = v.asVec2();
        return {};
    }
};

template <>
struct FieldTraits<Vec3> {
    static TypeDesc Type() { return {Value::Kind::Vec3}; }
    static Value To(const Vec3& v) { return Value::Vector(v); }
    static std::string From(Vec3& out, const Value& v) {
        if (v.kind != Value::Kind::Vec3) return KindMismatch(Value::Kind::Vec3, v);
        out = v.asVec3();
        return {};
    }
};

template <>
struct FieldTraits<Vec4> {
    static TypeDesc Type() { return {Value::Kind::Color}; }
    static Value To(const Vec4& v) { return Value::Colour(v); }
    static std::string From(Vec4& out, const Value& v) {
        if (v.kind != Value::Kind::Color && v.kind != Value::Kind::Vec3) return KindMismatch(Value::Kind::Color, v);
        out = v.kind == Value::Kind::Color ? v.vec : Vec4(v.asVec3(), 1.0f);
        return {};
    }
};

template <>
struct FieldTraits<ObjectRef> {
    static TypeDesc Type() { return {Value::Kind::Object}; }
    static Value To(const ObjectRef& v) { return Value::Object(v.id()); }
    static std::string From(ObjectRef& out, const Value& v) {
        HandleTable::Id id;
        auto err = ValueToObject(v, id);
        if (err.empty()) out = ObjectRef(id);
        return err;
    }
};

template <>
struct FieldTraits<TransformRef> {
    static TypeDesc Type() { return {Value::Kind::Object}; }
    static Value To(const TransformRef& v) { return Value::Object(v.object().id()); }
    static std::string From(TransformRef& out, const Value& v) {
        HandleTable::Id id;
        auto err = ValueToObject(v, id);
        if (err.empty()) out = TransformRef(ObjectRef(id));
        return err;
    }
};

template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const ClassInfo* Cls() { return &C::StaticClass(); }
    static TypeDesc Type() { return {Value::Kind::Component, false, &Cls}; }
    static Value To(const Handle<C>& v) { return Value::ComponentRef(v.id(), Cls()); }
    static std::string From(Handle<C>& out, const Value& v) {
        HandleTable::Id id;
        auto err = ValueToComponent(v, C::StaticClass(), id);
        if (err.empty()) out = Handle<C>(id);
        return err;
    }
};

template <>
struct FieldTraits<Template> {
    static TypeDesc Type() { return {Value::Kind::Template}; }
    static Value To(const Template& v) { return Value::TemplateName(v.name); }
    static std::string From(Template& out, const Value& v);
};

template <>
struct FieldTraits<AudioClip> {
    static TypeDesc Type() { return {Value::Kind::Clip}; }
    static Value To(const AudioClip& v) { return Value::ClipName(v.name); }
    static std::string From(AudioClip& out, const Value& v) { return ValueToClip(v, out); }
};

template <>
struct FieldTraits<CallBinding> {
    static TypeDesc Type() { return {Value::Kind::Call}; }
    static Value To(const CallBinding& v);
    static std::string From(CallBinding& out, const Value& v) { return ValueToCall(v, out); }
};

template <class T>
concept ReflectedRecord = requires { { T::RecordClass() } -> std::same_as<const RecordInfo&>; };

template <ReflectedRecord T>
struct FieldTraits<T> {
    static const RecordInfo* Info() { return &T::RecordClass(); }
    static TypeDesc Type() {
        TypeDesc t{Value::Kind::Record};
        t.record = &Info;
        return t;
    }
    static Value To(const T& v) {
        const RecordInfo& info = T::RecordClass();
        std::vector<Value> items;
        items.reserve(info.fields.size());
        for (const auto& f : info.fields) items.push_back(f.get(&v));
        return Value::Record(&info, std::move(items));
    }
    // Fields the value does not hold keep what OUT holds.
    static std::string From(T& out, const Value& v) {
        if (v.kind != Value::Kind::Record) return KindMismatch(Value::Kind::Record, v);
        const RecordInfo& info = T::RecordClass();
        T result = out;
        for (std::size_t i = 0; i < v.items.size() && i < info.fields.size(); ++i) {
            // A record of another kind is taken field by field, by name.
            int at = static_cast<int>(i);
            if (v.rec && v.rec != &info) {
                if (i >= v.rec->fields.size()) break;
                at = info.Index(v.rec->fields[i].name);
                if (at < 0) return "field '" + v.rec->fields[i].name + "' is not a field of " + info.name;
            }
            auto err = info.fields[at].set(&result, v.items[i]);
            if (!err.empty()) return "field '" + info.fields[at].name + "': " + err;
        }
        out = std::move(result);
        return {};
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static TypeDesc Type() {
        TypeDesc t = FieldTraits<E>::Type();
        t.isArray = true;
        return t;
    }
    static Value To(const std::vector<E>& v) {
        std::vector<Value> items;
        items.reserve(v.size());
        for (const auto& e : v) items.push_back(FieldTraits<E>::To(e));
        return Value::List(std::move(items));
    }
    static std::string From(std::vector<E>& out, const Value& v) {
        if (v.kind != Value::Kind::Array) return KindMismatch(Value::Kind::Array, v);
        std::vector<E> result(v.items.size());
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            auto err = FieldTraits<E>::From(result[i], v.items[i]);
            if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
        }
        out = std::move(result);
        return {};
    }
};

template <class A>
using ArgType = std::remove_cvref_t<A>;

template <class A>
Value::Kind ParamKind() {
    using T = ArgType<A>;
    if constexpr (std::is_same_v<T, std::string_view>) {
        return Value::Kind::String;
    } else {
        return FieldTraits<T>::Type().kind;
    }
}

template <class A>
std::string ConvertArg(const Value& v, ArgType<A>& out) {
    return FieldTraits<ArgType<A>>::From(out, v);
}

// ---------------------------------------------------------------------------
// Declaring a class.

// The byte offset of a data member within its class. Under the Itanium C++
// ABI (GCC and Clang on Linux) a pointer to a data member holds exactly that.
template <class T, class F>
std::ptrdiff_t OffsetOf(F T::*member) {
    static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "a data member pointer is its offset (Itanium C++ ABI)");
    std::ptrdiff_t offset;
    std::memcpy(&offset, &member, sizeof offset);
    return offset;
}

template <class T>
class Reflector {
public:
    using Class = T;

    explicit Reflector(ClassInfo& info) : info_(info) {}

    // A field of T or of one of its bases (whose member pointer names the base).
    template <class F, class U>
        requires std::is_base_of_v<U, T>
    void field(const char* name, F U::*inherited) {
        F T::*member = inherited;
        if constexpr (std::is_same_v<F, ObjectRef> || std::is_same_v<F, TransformRef>) {
            if (info_.firstReference < 0) info_.firstReference = OffsetOf(member);
        }
        info_.fields.push_back(FieldInfo{
            name, FieldTraits<F>::Type(),
            [member](const Component& c) { return FieldTraits<F>::To(static_cast<const T&>(c).*member); },
            [member](Component& c, const Value& v) { return FieldTraits<F>::From(static_cast<T&>(c).*member, v); }});
    }

    // The reference MEMBER, declared as the field NAME, is needed: a scene or
    // template copy that leaves it unset gets one error line at load, saying
    // IFMISSING is what happens without it.
    template <class F, class U>
        requires std::is_base_of_v<U, T>
    void need(const char* name, F U::*inherited, const char* ifMissing = "skipped") {
        using Target = std::remove_pointer_t<decltype(std::declval<const F&>().get())>;
        static_assert(std::is_same_v<F, ObjectRef> || std::is_same_v<F, TransformRef> ||
                          std::is_same_v<F, Handle<Target>>,
                      "a needed reference is an ObjectRef, a TransformRef or a component handle");
        F T::*member = inherited;
        info_.needs.push_back(NeedInfo{name, ifMissing, [member](const Component& c) {
                                           return static_cast<bool>(static_cast<const T&>(c).*member);
                                       }});
    }

    // A computed member: GET(const T&) -> F, SET(T&, const F&).
    template <class F, class G, class S>
    void property(const char* name, G get, S set) {
        FieldInfo fi{name, FieldTraits<F>::Type(),
                     [get](const Component& c) { return FieldTraits<F>::To(get(static_cast<const T&>(c))); },
                     {}};
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            fi.set = [set](Component& c, const Value& v) {
                F tmp{};
                auto err = FieldTraits<F>::From(tmp, v);
                if (err.empty()) set(static_cast<T&>(c), tmp);
                return err;
            };
        }
        info_.fields.push_back(std::move(fi));
    }

    // A setting behind an accessor and a setter of T: property("radius",
    // &SphereCollider::radius, &SphereCollider::SetRadius).
    template <class R, class A>
    void property(const char* name, R (T::*get)() const, void (T::*set)(A)) {
        using F = std::remove_cvref_t<R>;
        property<F>(
            name, [get](const T& c) { return (c.*get)(); },
            [set](T& c, const F& v) { (c.*set)(v); });
    }

    // An operation; one that returns a routine starts it as a routine of the
    // component, so its body runs at once up to its first wait.
    template <class R>
    void op(const char* name, R (T::*fn)()) {
        info_.ops.push_back(OpInfo{name, Value::Kind::None, [fn](Component& c, const Value&) {
                                       finish(c, [&] { return (static_cast<T&>(c).*fn)(); });
                                       return std::string();
                                   }});
    }

    template <class R, class A>
    void op(const char* name, R (T::*fn)(A)) {
        info_.ops.push_back(OpInfo{name, ParamKind<A>(), [fn](Component& c, const Value& v) {
                                       ArgType<A> arg{};
                                       if constexpr (std::is_same_v<ArgType<A>, std::string_view>) {
                                           std::string s;
                                           auto err = FieldTraits<std::string>::From(s, v);
                                           if (!err.empty()) return err;
                                           finish(c, [&] { return (static_cast<T&>(c).*fn)(s); });
                                       } else {
                                           auto err = ConvertArg<A>(v, arg);
                                           if (!err.empty()) return err;
                                           finish(c, [&] { return (static_cast<T&>(c).*fn)(arg); });
                                       }
                                       return std::string();
                                   }});
    }

    // An operation written as a function of the component: FN(T&).
    template <class Fn>
    void opFn(const char* name, Fn fn) {
        info_.ops.push_back(OpInfo{name, Value::Kind::None, [fn](Component& c, const Value&) {
                                       fn(static_cast<T&>(c));
                                       return std::string();
                                   }});
    }

    // An operation with one argument written as a function: FN(T&, A).
    template <class A, class Fn>
    void opFnArg(const char* name, Fn fn) {
        info_.ops.push_back(OpInfo{name, ParamKind<A>(), [fn](Component& c, const Value& v) {
                                       ArgType<A> arg{};
                                       auto err = ConvertArg<A>(v, arg);
                                       if (!err.empty()) return err;
                                       fn(static_cast<T&>(c), arg);
                                       return std::string();
                                   }});
    }

    template <class F>
    void staticField(const char* name, F* ptr) {
        F initial = *ptr;
        info_.statics.push_back(StaticInfo{
            name, FieldTraits<F>::Type(), [ptr]() { return FieldTraits<F>::To(*ptr); },
            [ptr](const Value& v) { return FieldTraits<F>::From(*ptr, v); },
            [ptr, initial]() { *ptr = initial; }});
    }

    template <class R>
    void staticOp(const char* name, R (*fn)()) {
        info_.staticOps.push_back(StaticOpInfo{name, Value::Kind::None, [fn](const Value&) {
                                                   fn();
                                                   return std::string();
                                               }});
    }

    template <class R, class A>
    void staticOp(const char* name, R (*fn)(A)) {
        info_.staticOps.push_back(StaticOpInfo{name, ParamKind<A>(), [fn](const Value& v) {
                                                   ArgType<A> arg{};
                                                   auto err = ConvertArg<A>(v, arg);
                                                   if (!err.empty()) return err;
                                                   fn(arg);
                                                   return std::string();
                                               }});
    }

private:
    // Runs CALL; a routine it returns is started, owned by C.
    template <class Call>
    static void finish(Component& c, Call&& call) {
        if constexpr (std::is_same_v<std::invoke_result_t<Call>, Routine>) {
            c.StartRoutine(call());
        } else {
            call();
        }
    }

    ClassInfo& info_;
};

template <class T, class Base>
ClassInfo BuildClass(const char* name, void (*declare)(Reflector<T>&)) {
    ClassInfo info;
    info.name = name;
    if constexpr (!std::is_same_v<Base, void>) {
        info.base = [] { return &Base::StaticClass(); };
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        // &T::Update has type void (Component::*)() exactly when no class
        // between Component and T declares its own Update.
        info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        using Event = void (Component::*)(const Collision&);
        info.eventCallbacks = static_cast<std::uint8_t>(
            (std::is_same_v<decltype(&T::OnCollisionEnter), Event> ? 0 : kCollisionEnterCallback) |
            (std::is_same_v<decltype(&T::OnCollisionStay), Event> ? 0 : kCollisionStayCallback) |
            (std::is_same_v<decltype(&T::OnCollisionExit), Event> ? 0 : kCollisionExitCallback) |
            (std::is_same_v<decltype(&T::OnTriggerEnter), Event> ? 0 : kTriggerEnterCallback) |
            (std::is_same_v<decltype(&T::OnTriggerStay), Event> ? 0 : kTriggerStayCallback) |
            (std::is_same_v<decltype(&T::OnTriggerExit), Event> ? 0 : kTriggerExitCallback));
        info.size = sizeof(T);
    }
    Reflector<T> r(info);
    declare(r);
    info.anyNeeds = !info.needs.empty() || (info.base && info.base()->anyNeeds);
    return info;
}

template <class T>
class RecordReflector {
public:
    using Class = T;

    explicit RecordReflector(RecordInfo& info) : info_(info) {}

    template <class F, class U>
        requires std::is_base_of_v<U, T>
    void field(const char* name, F U::*inherited) {
        F T::*member = inherited;
        info_.fields.push_back(RecordField{
            name, FieldTraits<F>::Type(),
            [member](const void* p) { return FieldTraits<F>::To(static_cast<const T*>(p)->*member); },
            [member](void* p, const Value& v) { return FieldTraits<F>::From(static_cast<T*>(p)->*member, v); }});
    }

private:
    RecordInfo& info_;
};

template <class T>
RecordInfo BuildRecord(const char* name, void (*declare)(RecordReflector<T>&)) {
    RecordInfo info;
    info.name = name;
    RecordReflector<T> r(info);
    declare(r);
    return info;
}

// The class a reflector (R, as decltype(r)) declares: WF_FIELDS names members through it.
template <class R>
using ReflectedClass = typename std::remove_cvref_t<R>::Class;

struct ClassRegistrar {
    explicit ClassRegistrar(const ClassInfo& (*get)()) { reflect::Register(get()); }
};

}  // namespace engine

// In a component class body (first line): declares its class record.
#define WF_COMPONENT(T, Base)                                                       \
public:                                                                             \
    using Super = Base;                                                             \
    static const ::engine::ClassInfo& StaticClass();                                \
    const ::engine::ClassInfo& GetClass() const override { return StaticClass(); } \
    static void WfDeclare(::engine::Reflector<T>& r);                               \
                                                                                    \
private:

// In the body of a class made only of static fields and operations (never
// instantiated), with WF_REFLECT_STATICS in its .cpp file.
#define WF_STATICS(T)                                \
public:                                              \
    static const ::engine::ClassInfo& StaticClass(); \
    static void WfDeclare(::engine::Reflector<T>& r); \
                                                     \
private:

// In the class's .cpp file: the body declares fields and operations on `r`.
#define WF_REFLECT(T)                                                                            \
    const ::engine::ClassInfo& T::StaticClass() {                                                \
        static const ::engine::ClassInfo info = ::engine::BuildClass<T, T::Super>(#T, &T::WfDeclare); \
        return info;                                                                             \
    }                                                                                            \
    static const ::engine::ClassRegistrar wf_registrar_##T(&T::StaticClass);                     \
    void T::WfDeclare([[maybe_unused]] ::engine::Reflector<T>& r)

// In a plain record (first line): declares its field list.
#define WF_RECORD(T)                                           \
public:                                                        \
    static const ::engine::RecordInfo& RecordClass();          \
    static void WfDeclareRecord(::engine::RecordReflector<T>& r);

// In the record's .cpp file: the body declares its fields on `r`.
#define WF_REFLECT_RECORD(T)                                                              \
    const ::engine::RecordInfo& T::RecordClass() {                                        \
        static const ::engine::RecordInfo info = [] {                                     \
            ::engine::RecordInfo i = ::engine::BuildRecord<T>(#T, &T::WfDeclareRecord);   \
            i.defaults = [] { return ::engine::FieldTraits<T>::To(T{}); };                \
            return i;                                                                     \
        }();                                                                              \
        return info;                                                                      \
    }                                                                                     \
    void T::WfDeclareRecord([[maybe_unused]] ::engine::RecordReflector<T>& r)

#define WF_REFLECT_STATICS(T)                                                                   \
    const ::engine::ClassInfo& T::StaticClass() {                                               \
        static const ::engine::ClassInfo info = ::engine::BuildClass<T, void>(#T, &T::WfDeclare); \
        return info;                                                                            \
    }                                                                                           \
    static const ::engine::ClassRegistrar wf_registrar_##T(&T::StaticClass);                    \
    void T::WfDeclare([[maybe_unused]] ::engine::Reflector<T>& r)

// In a WF_REFLECT or WF_REFLECT_RECORD body: declares each named member as a
// field under the name of its identifier, in the order given.
//   WF_FIELDS(anim, MainCamera, speedmove);
// is r.field("anim", &C::anim); r.field("MainCamera", &C::MainCamera); ...
#define WF_FIELDS(...) WF_FOR_EACH_(WF_FIELD_, __VA_ARGS__) static_assert(true)
#define WF_FIELD_(member) r.field(#member, &::engine::ReflectedClass<decltype(r)>::member);

// In a WF_REFLECT body, after the fields: the named references are needed
// (engine/References.h); a missing one is "skipped".
#define WF_NEEDS(...) WF_FOR_EACH_(WF_NEED_, __VA_ARGS__) static_assert(true)
#define WF_NEED_(member) r.need(#member, &::engine::ReflectedClass<decltype(r)>::member);

// WF_FOR_EACH_(M, a, b, ...) is M(a) M(b) ...: each rescan of WF_EXPAND_
// takes one more argument, 256 at most.
#define WF_PARENS_ ()
#define WF_EXPAND_(...) WF_EXPAND4_(WF_EXPAND4_(WF_EXPAND4_(WF_EXPAND4_(__VA_ARGS__))))
#define WF_EXPAND4_(...) WF_EXPAND3_(WF_EXPAND3_(WF_EXPAND3_(WF_EXPAND3_(__VA_ARGS__))))
#define WF_EXPAND3_(...) WF_EXPAND2_(WF_EXPAND2_(WF_EXPAND2_(WF_EXPAND2_(__VA_ARGS__))))
#define WF_EXPAND2_(...) WF_EXPAND1_(WF_EXPAND1_(WF_EXPAND1_(WF_EXPAND1_(__VA_ARGS__))))
#define WF_EXPAND1_(...) __VA_ARGS__
#define WF_FOR_EACH_(macro, ...) __VA_OPT__(WF_EXPAND_(WF_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define WF_FOR_EACH_STEP_(macro, first, ...) \
    macro(first) __VA_OPT__(WF_FOR_EACH_AGAIN_ WF_PARENS_(macro, __VA_ARGS__))
#define WF_FOR_EACH_AGAIN_() WF_FOR_EACH_STEP_
