#pragma once
// A dynamically typed value: what reflection reads and writes, what scene
// files and scripts convert to, and what operations take as an argument.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

struct ClassInfo;
struct RecordInfo;

struct Value {
    enum class Kind {
        None,       // no value (an operation without argument)
        Bool,
        Int,
        Float,
        String,
        Vec2,
        Vec3,
        Color,      // four floats r, g, b, a
        Object,     // a scene object (also used for transforms)
        Component,  // a component; cls is its class
        Template,   // a template name
        Clip,       // an audio clip name
        Call,       // a click binding: ref/cls name a component, str the operation, items[0] the argument
        Array,
        Record,     // a plain record: items holds its fields in the order rec declares them
    };

    Kind kind = Kind::None;
    bool b = false;
    double num = 0.0;
    std::string str;
    Vec4 vec{0.0f};
    HandleTable::Id ref{};
    const ClassInfo* cls = nullptr;
    const RecordInfo* rec = nullptr;
    std::vector<Value> items;

    static Value Bool(bool v) { Value x; x.kind = Kind::Bool; x.b = v; return x; }
    static Value Int(std::int64_t v) { Value x; x.kind = Kind::Int; x.num = static_cast<double>(v); return x; }
    static Value Float(double v) { Value x; x.kind = Kind::Float; x.num = v; return x; }
    static Value String(std::string v) { Value x; x.kind = Kind::String; x.str = std::move(v); return x; }
    static Value Vector2(const Vec2& v) { Value x; x.kind = Kind::Vec2; x.vec = Vec4(v, 0.0f, 0.0f); return x; }
    static Value Vector(const Vec3& v) { Value x; x.kind = Kind::Vec3; x.vec = Vec4(v, 0.0f); return x; }
    static Value Colour(const Vec4& v) { Value x; x.kind = Kind::Color; x.vec = v; return x; }
    static Value Object(HandleTable::Id id) { Value x; x.kind = Kind::Object; x.ref = id; return x; }
    static Value ComponentRef(HandleTable::Id id, const ClassInfo* c) { Value x; x.kind = Kind::Component; x.ref = id; x.cls = c; return x; }
    static Value TemplateName(std::string n) { Value x; x.kind = Kind::Template; x.str = std::move(n); return x; }
    static Value ClipName(std::string n) { Value x; x.kind = Kind::Clip; x.str = std::move(n); return x; }
    static Value List(std::vector<Value> v) { Value x; x.kind = Kind::Array; x.items = std::move(v); return x; }
    static Value Record(const RecordInfo* r, std::vector<Value> fields) { Value x; x.kind = Kind::Record; x.rec = r; x.items = std::move(fields); return x; }

    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float || kind == Kind::Bool; }
    double asNumber() const { return kind == Kind::Bool ? (b ? 1.0 : 0.0) : num; }
    Vec3 asVec3() const { return Vec3(vec); }
    Vec2 asVec2() const { return Vec2(vec); }
    // How many numbers a vector or colour holds (0 for other kinds).
    int width() const { return kind == Kind::Vec2 ? 2 : kind == Kind::Vec3 ? 3 : kind == Kind::Color ? 4 : 0; }
};

const char* KindName(Value::Kind k);

}  // namespace engine
