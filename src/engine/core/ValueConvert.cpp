// The one conversion from written values to engine values.
#include "ValueConvert.h"

#include "JsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/NumberText.h"
#include "engine/Object.h"

namespace engine::convert {

namespace {

using json_reader::Node;

// What differs between nlohmann's values and the scene reader's.
std::string_view textOf(const Json& j) { return j.get_ref<const std::string&>(); }
std::string_view textOf(const Node& j) { return j.text(); }
// Both forms of member need the key to be there: nlohmann's const [] is undefined for a missing
// key, and the Node form follows the pointer that find returns. Check with contains first.
const Json& member(const Json& j, const char* key) { return j[key]; }
const Node& member(const Node& j, const char* key) { return *j.find(key); }
// The two readers hand out keys as different string types; messages need a std::string from
// either.
std::string keyText(const std::string& key) { return key; }
std::string keyText(std::string_view key) { return std::string(key); }
// A binding's "class", or "" when it names none; a "class" that is not text
// is refused as nlohmann refuses it.
std::string classNamed(const Json& j) { return j.value("class", std::string()); }
std::string classNamed(const Node& j) {
    const Node* c = j.find("class");
    // No "class" at all means any component will do, which binding reads from the empty text.
    if (!c) return {};
    if (c->is_string()) return std::string(c->text());
    const char* kind = c->is_null()      ? "null"
                       : c->is_boolean() ? "boolean"
                       : c->is_number()  ? "number"
                       : c->is_array()   ? "array"
                                         : "object";
    // 302 is the id nlohmann gives a value of the wrong type. This refusal leaves as an exception
    // and not as a returned message, so it passes through the whole conversion up to the caller of
    // FromNode.
    throw nlohmann::json::type_error::create(302, std::string("type must be string, but is ") + kind, nullptr);
}

// Whether a number can become an Int without loss: 3 and 3.0 can, 3.5 cannot. The bound of 9e15
// lies just under 2^53, below which a double holds every whole number exactly, so the later cast
// to 64 bits neither overflows nor rounds.
template <class json>
bool isWhole(const json& j) {
    if (j.is_number_integer()) return true;
    if (!j.is_number_float()) return false;
    const double d = j.template get<double>();
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15;
}

// Two to four numbers as a vector or a colour. A number beyond a float's
// range does not become one: the conversion would be undefined.
template <class json>
bool numbers(const json& j, std::size_t min, std::size_t max, Vec4& out) {
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    // The fourth part starts at 1, so a colour written as [1, 0, 0] comes out opaque, as (1, 0, 0,
    // 1).
    out = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        const double d = j[i].template get<double>();
        // Written as a negated <= so that NaN is refused too; a plain > would let it through.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
        out[static_cast<int>(i)] = static_cast<float>(d);
    }
    return true;
}

// What is wrong with a vector or colour that NUMBERS refused, ending in the
// form it takes.
template <class json>
std::string badNumbers(const json& j, const char* form) {
    // Looks for a number that is too large before blaming the form: [1e39, 0, 0] has the right
    // shape for a Vec3, and only its first number is at fault. If no such number is found, the
    // message gives the form alone.
    if (j.is_array()) {
        for (const auto& e : j) {
            if (e.is_number() && !(std::fabs(e.template get<double>()) <=
                                   static_cast<double>(std::numeric_limits<float>::max())))
                return std::string("must be ") + form + ", each at most " +
                       NumberText(std::numeric_limits<float>::max()) + " in size, not " +
                       NumberText(e.template get<double>());
        }
    }
    return std::string("must be ") + form;
}

// Picks the kind from the way the value is written, for fields with no kind of their own and for
// binding arguments. The order of the tests decides: whole numbers come before other numbers, and
// short lists of numbers before lists in general. So 2.0 gives an Int, [1, 2] a Vector2, and [1]
// or ["a", "b"] a List.
template <class json>
std::string literal(const json& j, Value& out) {
    Vec4 v;
    if (j.is_null()) {
        out = Value{};
    } else if (j.is_boolean()) {
        out = Value::Bool(j.template get<bool>());
    } else if (j.is_number_unsigned() &&
               j.template get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        out = Value::Float(
            j.template get<double>());  // too big for a whole number; a field's range check refuses it
    } else if (isWhole(j)) {
        // nlohmann counts unsigned numbers as integers as well, so those above INT64_MAX must have
        // been taken out by the branch before this one, or they would wrap to negative here.
        out = Value::Int(j.is_number_integer() ? j.template get<std::int64_t>() : static_cast<std::int64_t>(j.template get<double>()));
    } else if (j.is_number()) {
        out = Value::Float(j.template get<double>());
    } else if (j.is_string()) {
        out = Value::String(j.template get<std::string>());
    } else if (numbers(j, 2, 4, v)) {
        // The length chooses the kind: two numbers make a Vector2, three a Vector and four a
        // Colour. Three numbers are therefore never a colour here; only a field declared as Color
        // reads them so.
        out = j.size() == 2 ? Value::Vector2(Vec2(v)) : j.size() == 3 ? Value::Vector(Vec3(v)) : Value::Colour(v);
    } else if (j.is_array()) {
        std::vector<Value> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Elements are converted by the same rules, so lists may nest and mix kinds. The first
            // bad element ends the conversion, before out is touched.
            auto err = literal(j[i], items[i]);
            if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
        }
        out = Value::List(std::move(items));
    } else {
        return "must be a number, true or false, text or a list";
    }
    return {};
}

// Looks up an object by its path. Null is a valid answer, no object, so a caller that allows null
// must test out as well as the returned message.
template <class json>
std::string objectAt(const json& j, const FindObject& find, GameObject*& out) {
    out = nullptr;
    if (j.is_null()) return {};
    if (!j.is_string()) return "must be an object path or null";
    const std::string_view path = textOf(j);
    // With no lookup function given, every path is reported as not existing.
    out = find ? find(path) : nullptr;
    if (!out) return "names " + std::string(path) + ", which does not exist";
    return {};
}

// Turns a written binding into a Call value: the target component, its class, the operation's name
// and one argument. Object and operation are both looked up now, so a misspelt name is refused
// while the file is being read and not when the call is made. The target must already exist with
// its components.
template <class json>
std::string binding(const json& j, const TypeDesc& type, const FindObject& find, Value& out) {
    if (!j.is_object() || !j.contains("target") || !member(j, "target").is_string() || !j.contains("method") ||
        !member(j, "method").is_string())
        return "must be {\"target\": PATH, \"method\": NAME[, \"class\": CLASS][, \"arg\": VALUE]}";
    GameObject* target = nullptr;
    // The target was checked to be text, so success here means a real object and the loop below
    // may follow the pointer.
    if (auto err = objectAt(member(j, "target"), find, target); !err.empty()) return err;
    const std::string path = member(j, "target").template get<std::string>();
    const std::string method = member(j, "method").template get<std::string>();
    const std::string wanted = classNamed(j);
    Component* comp = nullptr;
    const OpInfo* op = nullptr;
    // The first component in order that has the operation wins. Where two components share an
    // operation name, "class" picks between them, and it must equal the class name exactly.
    for (const auto& c : target->Components()) {
        if (!c || (!wanted.empty() && c->GetClass().name != wanted)) continue;
        if (const OpInfo* candidate = c->GetClass().Op(method)) {
            comp = c.get();
            op = candidate;
            break;
        }
    }
    if (!comp) return "names operation '" + method + "' on " + path + ", which has no such operation";
    Value arg;
    if (j.contains("arg") && !member(j, "arg").is_null()) {
        const json& a = member(j, "arg");
        if (!(a.is_boolean() || a.is_number() || a.is_string())) return "'arg' must be a number, text or true/false";
        // Only a boolean, number or text gets this far, and literal takes each of those, so its
        // message needs no check.
        literal(a, arg);
    }
    // An operation with a parameter may go without "arg" only where the field's type passes a
    // value itself.
    if (op->param != Value::Kind::None && arg.kind == Value::Kind::None && !type.passesValue)
        return "operation '" + method + "' needs an argument";
    out = Value{};
    out.kind = Value::Kind::Call;
    // The component is kept as a handle id, not as a pointer.
    out.ref = comp->handle().id();
    out.cls = &comp->GetClass();
    out.str = method;
    // Pushed even when no argument was written, so a Call holds exactly one item, of kind None in
    // that case.
    out.items.push_back(arg);
    return {};
}

// Declared ahead because the three call each other: record converts its fields with fromJson,
// fromJson its elements with one, and one comes back to record for nested records.
template <class json>
std::string one(const json& j, const TypeDesc& type, const FindObject& find, Value& out);
template <class json>
std::string fromJson(const json& in, const TypeDesc& type, const FindObject& find, Value& out);

// An object of a record's fields; fields left out keep a default-made
// record's values.
template <class json>
std::string record(const json& j, const TypeDesc& type, const FindObject& find, Value& out) {
    const RecordInfo* rec = type.record ? type.record() : nullptr;
    if (!rec) return "has a type that cannot be written";
    if (!j.is_object()) return "must be an object of " + rec->name + " fields";
    Value v = rec->defaults ? rec->defaults() : Value::Record(rec, {});
    // Makes a slot for every field, so that the index found below is valid even if the defaults
    // hold fewer items, or none.
    v.items.resize(rec->fields.size());
    for (const auto& [key, e] : j.items()) {
        const int i = rec->Index(key);
        if (i < 0) return "names '" + keyText(key) + "', which is not a field of " + rec->name;
        // Messages gather their place on the way out, as in "field 'points' element 2 must be a
        // number".
        if (auto err = fromJson(e, rec->fields[i].type, find, v.items[i]); !err.empty())
            return "field '" + keyText(key) + "' " + err;
    }
    // The record is built aside and moved over only when complete, so a bad field leaves out as it
    // was.
    out = std::move(v);
    return {};
}

// Converts a single value to the kind its field declares, refusing what does not fit. A kind of
// None takes whatever literal makes of the value.
template <class json>
std::string one(const json& j, const TypeDesc& type, const FindObject& find, Value& out) {
    Vec4 v;
    switch (type.kind) {
        case Value::Kind::None: return literal(j, out);
        case Value::Kind::Bool:
            if (j.is_boolean()) out = Value::Bool(j.template get<bool>());
            else if (j.is_number()) out = Value::Bool(j.template get<double>() != 0);
            else return "must be true or false";
            return {};
        case Value::Kind::Int:
            if (!isWhole(j)) return "must be a whole number";
            return literal(j, out);
        case Value::Kind::Float:
            if (!j.is_number()) return "must be a number";
            // Whole numbers are widened, so 2 fills a Float field as 2.0.
            out = Value::Float(j.template get<double>());
            return {};
        case Value::Kind::String:
            if (!j.is_string()) return "must be text";
            out = Value::String(j.template get<std::string>());
            return {};
        case Value::Kind::Vec2:
            if (!numbers(j, 2, 2, v)) return badNumbers(j, "two numbers [x, y]");
            out = Value::Vector2(Vec2(v));
            return {};
        case Value::Kind::Vec3:
            if (!numbers(j, 3, 3, v)) return badNumbers(j, "three numbers [x, y, z]");
            out = Value::Vector(Vec3(v));
            return {};
        case Value::Kind::Color:
            if (!numbers(j, 3, 4, v)) return badNumbers(j, "[r, g, b] or [r, g, b, a]");
            out = Value::Colour(v);
            return {};
        case Value::Kind::Object: {
            GameObject* o = nullptr;
            if (auto err = objectAt(j, find, o); !err.empty()) return err;
            // A null path gives an empty id, a reference to nothing, and is no error.
            out = Value::Object(o ? o->handle().id() : HandleTable::Id{});
            return {};
        }
        case Value::Kind::Component: {
            // A field that names no class of its own looks for the base class Component.
            const ClassInfo* cls = type.componentClass ? type.componentClass() : &Component::StaticClass();
            GameObject* o = nullptr;
            if (auto err = objectAt(j, find, o); !err.empty()) return err;
            if (!o) {
                // Even an empty reference carries the class it was declared with.
                out = Value::ComponentRef({}, cls);
                return {};
            }
            Component* c = o->GetComponent(*cls);
            if (!c) return "names " + j.template get<std::string>() + ", which has no " + cls->name + " component";
            out = Value::ComponentRef(c->handle().id(), cls);
            return {};
        }
        case Value::Kind::Template:
            // Null and empty text both mean no template, and are settled before the existence
            // check, which would otherwise look for a template with an empty name.
            if (j.is_null() || (j.is_string() && j.template get<std::string>().empty())) {
                out = Value::TemplateName("");
                return {};
            }
            if (!j.is_string()) return "must be a template name";
            if (!TemplateExists(j.template get<std::string>())) return "names template '" + j.template get<std::string>() + "', which does not exist";
            out = Value::TemplateName(j.template get<std::string>());
            return {};
        case Value::Kind::Clip:
            if (j.is_null() || (j.is_string() && j.template get<std::string>().empty())) {
                out = Value::ClipName("");
                return {};
            }
            if (!j.is_string()) return "must be a clip name";
            // A clip that cannot be found has two outcomes: one left out of the list becomes the
            // empty name, and the object still builds, while a name the list never had is an
            // error.
            if (!FindClip(j.template get<std::string>())) {
                // A broken entry of the list has had its error line: no clip plays.
                if (ClipLeftOut(j.template get<std::string>())) {
                    out = Value::ClipName("");
                    return {};
                }
                return "names clip '" + j.template get<std::string>() + "', which is not in clips.json";
            }
            out = Value::ClipName(j.template get<std::string>());
            return {};
        case Value::Kind::Call: return binding(j, type, find, out);
        case Value::Kind::Array: return literal(j, out);
        case Value::Kind::Record: return record(j, type, find, out);
    }
    return "has a type that cannot be written";
}

// The entry to the recursion, used for whole fields and for the fields of records. A list field
// converts each element with the same type; any other goes straight to one. If an element fails,
// out keeps its old value, as the list is collected aside first.
template <class json>
std::string fromJson(const json& in, const TypeDesc& type, const FindObject& find, Value& out) {
    if (!type.isArray) return one(in, type, find, out);
    if (!in.is_array()) return "must be a list";
    TypeDesc item = type;
    item.isArray = false;
    std::vector<Value> items(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        auto err = one(in[i], item, find, items[i]);
        if (!err.empty()) return "element " + std::to_string(i) + " " + err;
    }
    out = Value::List(std::move(items));
    return {};
}

}  // namespace

// Returns empty text on success, or else what is wrong, worded to follow the name of the field:
// "must be a whole number". A "class" in a binding that is not text throws instead.
std::string FromJson(const Json& in, const TypeDesc& type, const FindObject& find, Value& out) {
    return fromJson(in, type, find, out);
}

// Runs the same templates as FromJson, so both kinds of input follow one set of rules.
std::string FromNode(const Node& in, const TypeDesc& type, const FindObject& find, Value& out) {
    return fromJson(in, type, find, out);
}

// Reads separate words as the JSON value they most likely stand for. One word becomes a boolean, a
// number or text; several become a list if all are numbers, and otherwise one text joined by
// spaces. So 1 2 3 gives [1, 2, 3], while go 3 gives "go 3".
Json WordsAsJson(const std::vector<std::string>& words) {
    auto number = [](const std::string& s, double& d) {
        if (s.empty()) return false;
        char* end = nullptr;
        d = std::strtod(s.c_str(), &end);
        // The whole word must be used up, so "3px" stays text, and so do "inf" and "nan", which
        // strtod would accept.
        return end && *end == '\0' && std::isfinite(d);
    };
    auto asJson = [](double d) {
        // Whole values are stored as integers, so "3" and "3.0" both give 3; from 9e15 up they
        // stay floating.
        return d == std::floor(d) && std::fabs(d) < 9e15 ? Json(static_cast<std::int64_t>(d)) : Json(d);
    };
    double d;
    if (words.size() == 1) {
        const std::string& w = words[0];
        if (w == "true") return true;
        if (w == "false") return false;
        if (number(w, d)) return asJson(d);
        return w;
    }
    Json list = Json::array();
    std::string joined;
    // No words at all end as empty text, not as an empty list.
    bool allNumbers = !words.empty();
    for (const auto& w : words) {
        joined += (joined.empty() ? "" : " ") + w;
        // After the first word that is no number the rest are only joined, and the list begun so
        // far is dropped at the end.
        if (allNumbers && number(w, d)) {
            list.push_back(asJson(d));
        } else {
            allNumbers = false;
        }
    }
    return allNumbers ? list : Json(joined);
}

}  // namespace engine::convert
