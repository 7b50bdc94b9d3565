// The scripted runner: parsing, references, values, comparisons and the
// command loop. Sections: registries; words; values; the script (references,
// values from words, comparisons); the runner's own commands; the run.
#include "engine/Runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/core/ValueConvert.h"
#include "engine/Engine.h"
#include "engine/NumberText.h"

namespace engine::runner {

// ------------------------------------------------------------ registries

namespace {
// These three tables are what a script line is matched against: execute finds the command here,
// rootPlace the start of a reference, componentMember the extra members. Each table is a local
// static, built at its first use, so a registration made during static initialisation finds it
// ready whatever the order of the translation units. Nothing here locks them.
std::map<std::string, CommandFn>& commands() {
    static std::map<std::string, CommandFn> c;
    return c;
}
// splitRef walks this table to find the longest registered name at the front of a reference, then
// rootPlace looks that name up before it tries tags, paths or classes, so a registered root hides
// a class of the same name.
std::map<std::string, Place>& roots() {
    static std::map<std::string, Place> r;
    return r;
}
// A vector keeps the order of registration, and a class may appear more than once. componentMember
// asks the entries in that order and takes the first one that accepts the name.
std::vector<std::pair<const ClassInfo*, MemberFn>>& members() {
    static std::vector<std::pair<const ClassInfo*, MemberFn>> m;
    return m;
}

// Thrown to abandon the current line from any depth of parsing or evaluation. Run catches it and
// stops with status 2, Session::RunLine prints it and carries on, and the resolver in execute
// turns it into a returned string. It does not derive from std::exception, so a handler for that
// type lets it through.
struct ScriptError {
    std::string text;
};
}  // namespace

// A second registration under the same name replaces the first, here and for roots.
void RegisterCommand(const std::string& name, CommandFn fn) { commands()[name] = std::move(fn); }
void RegisterRoot(const std::string& name, Place place) { roots()[name] = std::move(place); }
// Only the address of the class is kept, so the ClassInfo has to live as long as the table.
void RegisterMember(const ClassInfo& cls, MemberFn fn) { members().emplace_back(&cls, std::move(fn)); }

// ------------------------------------------------------------ words

namespace {

// Splits a line into words; quotes group, \" escapes a quote, # starts a comment.
std::vector<std::string> splitWords(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (quoted) {
            // Inside quotes a backslash escapes just a quote or another backslash. Before anything
            // else it is an ordinary character, so "a\n" keeps both the backslash and the n.
            if (ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (ch == '"') {
                quoted = false;
            } else {
                cur += ch;
            }
            continue;
        }
        if (ch == '"') {
            quoted = true;
            // Marking the word as begun at the quote lets "" produce an empty word. A closing
            // quote does not end the word either: a"b c"d is the one word ab cd.
            inWord = true;
        } else if (ch == '#') {
            // A # outside quotes ends the line even in the middle of a word: abc#def gives abc.
            break;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            // Runs of blanks add no empty words, since a word is stored only if one was begun. \r
            // counts as a blank, so a CRLF line ending leaves nothing on the last word.
            if (inWord) words.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += ch;
            inWord = true;
        }
    }
    // The error is only ever set, never cleared, so callers pass in an empty string. The
    // unfinished word is still returned with the others.
    if (quoted) error = "a quote is not closed";
    if (inWord) words.push_back(cur);
    return words;
}

// The whole text has to be a number: 12abc fails because strtod stops at the a. Whatever strtod
// reads is allowed, such as 1e3, but infinities, NaN and values too large for a double (1e999) are
// refused. OUT may be overwritten even when the result is false.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A number to 7 significant digits, in the engine's one form for numbers.
std::string fmtNumber(double v) { return NumberText(v, 7); }

// A whole number prints in full (12345678, not 1.234568e+07).
std::string fmtWhole(double v) {
    // The cast to long long is defined only within its range, which ends near 9.22e18, so larger
    // values print in the short form. The negated test sends NaN that way as well.
    if (!(std::fabs(v) < 9e18)) return fmtNumber(v);
    return NumberText(static_cast<long long>(v));
}

}  // namespace

// ------------------------------------------------------------ values

std::string Format(const Value& v) {
    switch (v.kind) {
        // Kind None stands for two things: a missing reference, and a preference that does not
        // exist, which is marked by the text "absent" in str. compare relies on the same mark.
        case Value::Kind::None: return v.str == "absent" ? "absent" : "none";
        case Value::Kind::Bool: return v.b ? "true" : "false";
        case Value::Kind::Int: return fmtWhole(v.num);
        case Value::Kind::Float: return fmtNumber(v.num);
        case Value::Kind::String:
        case Value::Kind::Template:
        case Value::Kind::Clip: return v.str;
        case Value::Kind::Vec2: return "(" + fmtNumber(v.vec.x) + ", " + fmtNumber(v.vec.y) + ")";
        case Value::Kind::Vec3:
            return "(" + fmtNumber(v.vec.x) + ", " + fmtNumber(v.vec.y) + ", " + fmtNumber(v.vec.z) + ")";
        case Value::Kind::Color:
            return "(" + fmtNumber(v.vec.x) + ", " + fmtNumber(v.vec.y) + ", " + fmtNumber(v.vec.z) + ", " +
                   fmtNumber(v.vec.w) + ")";
        case Value::Kind::Object: {
            // A value holds a handle id and not a pointer, so an object destroyed since the value
            // was read prints as none.
            auto* o = static_cast<GameObject*>(HandleTable::Get(v.ref));
            return o ? o->Path() : "none";
        }
        case Value::Kind::Component: {
            auto* c = static_cast<Component*>(HandleTable::Get(v.ref));
            return c ? c->gameObject().Path() + " " + c->GetClass().name : "none";
        }
        case Value::Kind::Call: {
            auto* c = static_cast<Component*>(HandleTable::Get(v.ref));
            return (c ? c->gameObject().Path() + " " + c->GetClass().name : std::string("none")) + "." + v.str;
        }
        case Value::Kind::Array: {
            std::string s = "[";
            for (std::size_t i = 0; i < v.items.size(); ++i) s += (i ? ", " : "") + Format(v.items[i]);
            return s + "]";
        }
        case Value::Kind::Record: {
            std::string s = "{";
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                // A field without a description, because the record type is unknown or has fewer
                // fields than the value, is printed under its position: {0: 1, 1: 2}.
                std::string name = v.rec && i < v.rec->fields.size() ? v.rec->fields[i].name : std::to_string(i);
                s += (i ? ", " : "") + name + ": " + Format(v.items[i]);
            }
            return s + "}";
        }
    }
    return "?";
}

namespace {

// True for none and for a handle that no longer leads to anything. An absent preference is not
// missing in this sense, which keeps `== none` and `== absent` apart.
bool isMissing(const Value& v) {
    if (v.kind == Value::Kind::None) return v.str != "absent";
    if (v.kind == Value::Kind::Object || v.kind == Value::Kind::Component) return HandleTable::Get(v.ref) == nullptr;
    return false;
}

}  // namespace

// ------------------------------------------------------------ the script

class Script {
public:
    // A Script turns words into Places, which are pairs of get and set functions that read the
    // world when called, and runs commands on them. It keeps references to the world and the
    // output stream, so both must outlive its commands.
    Script(World& world, const Options& opt, std::ostream& out)
        : world_(world), dt_(opt.dt), out_(out), maxFrames_(opt.maxFrames) {}

    // Counted by report alone. Run reads them for the summary line and the exit status.
    int passed = 0, failed = 0;

    // The frame limit is tested inside frame(), so this can throw part of the way through. The
    // frames already run stay run.
    void runFrames(long n) {
        for (long i = 0; i < n; ++i) frame();
    }

    // One frame, within the run's frame limit.
    void frame() {
        // A limit of 0 or less means no limit. The test comes before the frame, so with a limit of
        // 100 the hundredth frame still runs and the next request throws.
        if (maxFrames_ > 0 && framesRun_ >= maxFrames_)
            throw ScriptError{"the run's limit of " + std::to_string(maxFrames_) + " frames is reached"};
        ++framesRun_;
        world_.Frame(dt_);
    }

    // ---- references

    // Splits "A.B[2].C" into the root text and member steps, keeping "/a/b"
    // paths and "tag:X[1]" roots whole.
    struct Step {
        // Selects which of the other two fields counts: i for a step like [2], name for a step
        // like .position.
        bool index = false;
        std::string name;
        long i = 0;
    };

    static void splitRef(const std::string& ref, std::string& root, std::vector<Step>& steps) {
        std::size_t pos = 0;
        if (!ref.empty() && ref[0] == '/') {
            std::size_t lastSlash = ref.rfind('/');
            // The dot is searched for after the last slash, so earlier parts of a path may hold
            // dots: /a.b/c.position has the root /a.b/c. A [N] directly after a path is not split
            // off and stays in the root, as in /a/b[2].
            std::size_t dot = ref.find('.', lastSlash);
            root = ref.substr(0, dot);
            pos = dot == std::string::npos ? ref.size() : dot;
        } else {
            std::size_t cut = ref.find_first_of(".[");
            // "Class::field" roots keep their "::" part.
            if (auto colons = ref.find("::"); colons != std::string::npos && (cut == std::string::npos || colons < cut)) {
                cut = ref.find_first_of(".[", colons + 2);
            }
            // Registered roots may hold a dot ("time.scale", "audio.volume").
            for (const auto& [name, place] : roots()) {
                // The name must be followed by the end, a dot or a bracket, so time.scaleX is not
                // taken for time.scale.
                if (ref.compare(0, name.size(), name) == 0 &&
                    (ref.size() == name.size() || ref[name.size()] == '.' || ref[name.size()] == '[')) {
                    // Taking the maximum lets the longest registered name win, whatever order the
                    // table is walked in. For time.scale the first cut is 4, at the dot; the
                    // registered name raises it to 10, so the whole text becomes the root and no
                    // steps follow.
                    cut = std::max(cut == std::string::npos ? 0 : cut, name.size());
                }
            }
            root = ref.substr(0, cut);
            pos = cut == std::string::npos ? ref.size() : cut;
        }
        while (pos < ref.size()) {
            if (ref[pos] == '.') {
                std::size_t next = ref.find_first_of(".[", pos + 1);
                // "param:NAME" may hold dots in NAME? Names stop at the next '.' or '['.
                steps.push_back(Step{false, ref.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1), 0});
                pos = next == std::string::npos ? ref.size() : next;
            } else if (ref[pos] == '[') {
                std::size_t close = ref.find(']', pos);
                std::string idx = ref.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
                double n = -1;
                // The missing bracket is tested first, so the close + 1 further down never works
                // on npos. The upper bound is tested on the double, before the cast to long. The
                // index is read by parseNumber, so [1e1] means 10, while [-1] and [1.5] are
                // refused.
                if (close == std::string::npos || !parseNumber(idx, n) || n < 0 || n != std::floor(n) ||
                    n > static_cast<double>(kMaxIndex))
                    throw ScriptError{"'" + ref + "': an index must be [N] with N a whole number from 0 to " +
                                      std::to_string(kMaxIndex)};
                steps.push_back(Step{true, {}, static_cast<long>(n)});
                pos = close + 1;
            } else {
                // Reached when something other than a dot or a bracket follows a closed index, as
                // in a[1]b.
                throw ScriptError{"'" + ref + "' does not parse"};
            }
        }
    }

    // A read-only place that returns the same value each time. For an object or component that
    // value is a handle, so the place stays bound to the one found at resolution and reads as none
    // once it is gone.
    static Place constant(Value v) {
        return Place{[v] { return v; }, {}};
    }

    // Tries the kinds of root in a fixed order: registered name, tag, path, static field,
    // component class. It may take the first index step off STEPS, so the caller must walk STEPS
    // only after this returns.
    Place rootPlace(const std::string& root, std::vector<Step>& steps) {
        if (auto it = roots().find(root); it != roots().end()) return it->second;
        if (root.compare(0, 4, "tag:") == 0) {
            std::string tag = root.substr(4);
            long index = 0;
            // tag:X names one object and not a list, so its index has to be used up here; member()
            // would refuse to index an object. In tag:X[1].name the step [1] is removed and only
            // .name remains.
            if (!steps.empty() && steps.front().index) {
                index = steps.front().i;
                steps.erase(steps.begin());
            }
            // The search runs again at each read, and an index past the end gives a missing object
            // instead of an error. That is what lets `tag:X == none` be checked before such an
            // object exists or after the last one is gone.
            return Place{[this, tag, index] {
                             auto all = world_.FindAllWithTag(tag);
                             return index < static_cast<long>(all.size()) ? Value::Object(all[index]->handle().id())
                                                                         : Value::Object({});
                         },
                         {}};
        }
        if (root[0] == '/') {
            // Unlike a tag, a path has to lead to an object now, otherwise the line fails. The
            // object is looked up once and then held by its handle. Reading root[0] above is valid
            // because resolve refuses an empty root.
            GameObject* o = world_.FindPath(root);
            if (!o) throw ScriptError{"no scene object at " + root};
            return constant(Value::Object(o->handle().id()));
        }
        if (auto colons = root.find("::"); colons != std::string::npos) {
            std::string cls = root.substr(0, colons), name = root.substr(colons + 2);
            const ClassInfo* info = reflect::Find(cls);
            if (!info) throw ScriptError{"no class is named '" + cls + "'"};
            const StaticInfo* s = info->Static(name);
            if (!s) throw ScriptError{"class " + cls + " has no static field '" + name + "'"};
            // The setter is passed on as it is. If the class gives none it stays empty, and
            // setCommand reports that the field cannot be set.
            return Place{s->get, s->set};
        }
        if (const ClassInfo* info = reflect::Find(root)) {
            long index = 0;
            if (!steps.empty() && steps.front().index) {
                index = steps.front().i;
                steps.erase(steps.begin());
            }
            // A bare class name means the first component of that class in the world's list, and
            // Class[2] the third. Having too few of them is an error here, not a missing
            // reference.
            auto all = world_.FindComponents(*info, true);
            if (index >= static_cast<long>(all.size()))
                throw ScriptError{"there is no " + root + (index ? "[" + std::to_string(index) + "]" : "") +
                                  " in the loaded scenes"};
            return constant(Value::ComponentRef(all[index]->handle().id(), info));
        }
        throw ScriptError{"unknown reference '" + root + "'"};
    }

    Place objectMember(GameObject* o, const std::string& m) {
        // The closures below keep a handle instead of the pointer, because a Place can be read
        // after frames have run and the object may be gone by then. Going through obj() turns that
        // case into a script error in place of a dangling access.
        ObjectRef h(o);
        auto obj = [h]() -> GameObject* {
            GameObject* g = h.get();
            if (!g) throw ScriptError{"the object was destroyed"};
            return g;
        };
        // Builds the setter for each of the vector members from a pointer to the matching
        // Transform method. As with every setter of a Place, an empty string means success and any
        // other text is the error.
        auto vecSetter = [obj](void (Transform::*fn)(const Vec3&)) {
            return [obj, fn](const Value& v) -> std::string {
                if (v.kind != Value::Kind::Vec3) return "expects three numbers";
                (obj()->transform.*fn)(v.asVec3());
                return {};
            };
        };
        if (m == "active")
            return Place{[obj] { return Value::Bool(obj()->activeSelf()); },
                         [obj](const Value& v) -> std::string {
                             if (!v.isNumber()) return "expects true or false";
                             obj()->SetActive(v.asNumber() != 0);
                             return {};
                         }};
        if (m == "activeInHierarchy") return Place{[obj] { return Value::Bool(obj()->activeInHierarchy()); }, {}};
        if (m == "name")
            return Place{[obj] { return Value::String(obj()->name); },
                         [obj](const Value& v) -> std::string { return FieldTraits<std::string>::From(obj()->name, v); }};
        if (m == "tag")
            return Place{[obj] { return Value::String(obj()->tag); },
                         [obj](const Value& v) -> std::string { return FieldTraits<std::string>::From(obj()->tag, v); }};
        if (m == "layer")
            return Place{[obj] { return Value::Int(obj()->layer); },
                         [obj](const Value& v) -> std::string { return FieldTraits<int>::From(obj()->layer, v); }};
        // Uses the handle directly, because obj() would throw for exactly the object this is meant
        // to report on. An object waiting to be destroyed already counts as destroyed.
        if (m == "destroyed") return Place{[h] { return Value::Bool(!h || h->destroyPending()); }, {}};
        if (m == "parent")
            return Place{[obj] {
                             Transform* p = obj()->transform.Parent();
                             // An object at the top of the hierarchy has no parent, which reads as
                             // none and is not an error.
                             return Value::Object(p ? p->gameObject().handle().id() : HandleTable::Id{});
                         },
                         {}};
        if (m == "childCount") return Place{[obj] { return Value::Int(static_cast<std::int64_t>(obj()->transform.ChildCount())); }, {}};
        if (m == "child")
            return Place{[obj] {
                             // The list is rebuilt at each read, so child[0].name goes through the
                             // ordinary index step in member() and follows changes in the
                             // hierarchy.
                             std::vector<Value> items;
                             Transform& t = obj()->transform;
                             for (std::size_t i = 0; i < t.ChildCount(); ++i)
                                 items.push_back(Value::Object(t.GetChild(i)->gameObject().handle().id()));
                             return Value::List(std::move(items));
                         },
                         {}};
        if (m == "position") return Place{[obj] { return Value::Vector(obj()->transform.Position()); }, vecSetter(&Transform::SetPosition)};
        if (m == "localPosition")
            return Place{[obj] { return Value::Vector(obj()->transform.LocalPosition()); }, vecSetter(&Transform::SetLocalPosition)};
        if (m == "rotation") return Place{[obj] { return Value::Vector(obj()->transform.EulerAngles()); }, vecSetter(&Transform::SetEulerAngles)};
        if (m == "localRotation")
            return Place{[obj] { return Value::Vector(obj()->transform.LocalEulerAngles()); }, vecSetter(&Transform::SetLocalEulerAngles)};
        if (m == "localScale") return Place{[obj] { return Value::Vector(obj()->transform.LocalScale()); }, vecSetter(&Transform::SetLocalScale)};
        if (m == "forward") return Place{[obj] { return Value::Vector(obj()->transform.Forward()); }, {}};
        // Any other name may be a class, meaning the object's component of that class. The fixed
        // names above are tried first and hide a class of the same name. If the object has no such
        // component the value reads as none, so its absence can be tested.
        if (const ClassInfo* info = reflect::Find(m)) {
            const ClassInfo* cls = info;
            return Place{[obj, cls] {
                             Component* c = obj()->GetComponent(*cls);
                             return Value::ComponentRef(c ? c->handle().id() : HandleTable::Id{}, cls);
                         },
                         {}};
        }
        throw ScriptError{"a scene object has no member '" + m + "'"};
    }

    Place componentMember(Component* c, const std::string& m) {
        // Held by handle for the same reason as in objectMember: the component may be destroyed
        // between two uses of the place.
        Handle<Component> h(c);
        auto comp = [h]() -> Component* {
            Component* x = h.get();
            if (!x) throw ScriptError{"the component was destroyed"};
            return x;
        };
        if (m == "enabled")
            return Place{[comp] { return Value::Bool(comp()->enabled()); },
                         [comp](const Value& v) -> std::string {
                             if (!v.isNumber()) return "expects true or false";
                             comp()->SetEnabled(v.asNumber() != 0);
                             return {};
                         }};
        if (m == "object") return Place{[comp] { return Value::Object(comp()->gameObject().handle().id()); }, {}};
        // Names are tried from the most specific to the most general: enabled and object, the
        // declared fields, the registered members, then the members of the object. A field called
        // position therefore hides the object's position.
        if (const FieldInfo* f = c->GetClass().Field(m)) {
            Place p{[comp, f] { return f->get(*comp()); }, {}};
            // A field without a setter leaves p.set empty, which is how the rest of the runner
            // recognises a read-only place.
            if (f->set) p.set = [comp, f](const Value& v) { return f->set(*comp(), v); };
            return p;
        }
        for (auto& [cls, fn] : members()) {
            Place p;
            // IsA lets a member registered for a base class serve the classes derived from it. The
            // place is fresh for each attempt, so a function that declines the name leaves nothing
            // behind for the next one.
            if (c->GetClass().IsA(*cls) && fn(*c, m, p)) return p;
        }
        // Anything else is a member of the component's object.
        return objectMember(&c->gameObject(), m);
    }

    Place member(const Place& parent, const Step& step, const std::string& ref) {
        // The parent is read now just to learn its kind and choose the meaning of the step. The
        // place returned reads the parent again at each use, so it does not hold on to this value.
        Value v = parent.get();
        if (step.index) {
            if (v.kind != Value::Kind::Array) throw ScriptError{"'" + ref + "': [" + std::to_string(step.i) + "] of something that is not a list"};
            long i = step.i;
            if (i >= static_cast<long>(v.items.size()))
                throw ScriptError{"'" + ref + "': index " + std::to_string(i) + " is past the end (length " +
                                  std::to_string(v.items.size()) + ")"};
            // The length was checked above, but the list can shrink before the place is used, so
            // reading checks again and gives none.
            Place p{[parent, i] { Value a = parent.get(); return i < static_cast<long>(a.items.size()) ? a.items[i] : Value{}; }, {}};
            if (parent.set)
                p.set = [parent, i](const Value& nv) -> std::string {
                    // Lists, vectors and records are values, so one element is set by copying the
                    // whole, changing the copy and handing it to the parent's setter. The chain
                    // repeats upwards for nested steps. Without a settable parent the element is
                    // read-only too.
                    Value a = parent.get();
                    if (i >= static_cast<long>(a.items.size())) return "index past the end";
                    a.items[i] = nv;
                    return parent.set(a);
                };
            return p;
        }
        const std::string& m = step.name;
        if (v.kind == Value::Kind::Array && m == "length")
            return Place{[parent] { return Value::Int(static_cast<std::int64_t>(parent.get().items.size())); }, {}};
        if (v.width() > 0 && m.size() == 1 && std::string("xyzwrgba").find(m) != std::string::npos &&
            static_cast<int>(std::string("xyzwrgba").find(m) % 4) < v.width()) {
            // The eight letters are two names for the same four slots, so the position modulo 4 is
            // the slot: g is at 5, and 5 % 4 = 1, the same as y. The condition above also requires
            // the slot to exist, so .b works on three components but not on two.
            int axis = static_cast<int>(std::string("xyzwrgba").find(m) % 4);
            Place p{[parent, axis] { return Value::Float(parent.get().vec[axis]); }, {}};
            if (parent.set)
                p.set = [parent, axis](const Value& nv) -> std::string {
                    if (!nv.isNumber()) return "expects a number";
                    // Setting position.y to 5 on an object at (1, 2, 3) reads the vector, changes
                    // slot 1 and writes (1, 5, 3) back through the parent.
                    Value a = parent.get();
                    a.vec[axis] = static_cast<float>(nv.asNumber());
                    return parent.set(a);
                };
            return p;
        }
        if (v.kind == Value::Kind::Record && v.rec) {
            // The field name is turned into an index once, at resolution. Reading and writing then
            // check that index against the number of items the record holds at that moment.
            const int i = v.rec->Index(m);
            if (i < 0) throw ScriptError{"'" + ref + "': a " + v.rec->name + " has no field '" + m + "'"};
            Place p{[parent, i] {
                        Value a = parent.get();
                        return i < static_cast<int>(a.items.size()) ? a.items[i] : Value{};
                    },
                    {}};
            if (parent.set)
                p.set = [parent, i](const Value& nv) -> std::string {
                    Value a = parent.get();
                    if (i >= static_cast<int>(a.items.size())) return "the record changed";
                    a.items[i] = nv;
                    return parent.set(a);
                };
            return p;
        }
        if (v.kind == Value::Kind::Object) {
            auto* o = static_cast<GameObject*>(HandleTable::Get(v.ref));
            if (!o) {
                // `destroyed` is the one member a missing object still answers. Any other name on
                // it ends the line with an error, so a script cannot read on through a dead
                // reference unnoticed.
                if (m == "destroyed") return constant(Value::Bool(true));
                throw ScriptError{"'" + ref + "': ." + m + " of a missing object"};
            }
            return objectMember(o, m);
        }
        if (v.kind == Value::Kind::Component) {
            auto* c = static_cast<Component*>(HandleTable::Get(v.ref));
            if (!c) {
                if (m == "destroyed") return constant(Value::Bool(true));
                throw ScriptError{"'" + ref + "': ." + m + " of a missing component"};
            }
            return componentMember(c, m);
        }
        throw ScriptError{"'" + ref + "': " + KindName(v.kind) + " has no member '" + m + "'"};
    }

    // Resolves from left to right, each step wrapping the place before it. Every step reads its
    // parent's value, so resolving already touches the world and can fail on a missing object
    // halfway along. REF is passed on only for the error texts.
    Place resolve(const std::string& ref) {
        std::string root;
        std::vector<Step> steps;
        splitRef(ref, root, steps);
        if (root.empty()) throw ScriptError{"'" + ref + "' is not a reference"};
        Place p = rootPlace(root, steps);
        for (const auto& s : steps) p = member(p, s, ref);
        return p;
    }

    // The reference at the start of WORDS (some roots take two words).
    std::size_t takeRef(const std::vector<std::string>& w, std::size_t at, std::string& refText, Place& place) {
        // The result is the number of words used, 1 or 2, which callers add to their position to
        // find what follows. `expect pref K == 3` takes two words from position 1, so the operator
        // is at 3.
        if (at >= w.size()) throw ScriptError{"a reference is missing"};
        const std::string& first = w[at];
        if (first == "log" || first == "loglike") {
            if (at + 1 >= w.size()) throw ScriptError{first + " needs the text to count"};
            std::string text = w[at + 1];
            bool like = first == "loglike";
            refText = first + " \"" + text + "\"";
            place = Place{[text, like] {
                              // The count is made afresh at each read over the lines the log holds
                              // at that time. `log` wants the whole line to be equal, `loglike`
                              // only that the text occurs in it.
                              long n = 0;
                              for (const auto& l : log::Lines())
                                  if (like ? l.text.find(text) != std::string::npos : l.text == text) ++n;
                              return Value::Int(n);
                          },
                          {}};
            return 2;
        }
        if (first == "count") {
            if (at + 1 >= w.size() || w[at + 1].compare(0, 4, "tag:") != 0) throw ScriptError{"count takes tag:TAG"};
            std::string tag = w[at + 1].substr(4);
            refText = first + " " + w[at + 1];
            // A tag no object has counts as 0 and is not an error.
            place = Place{[this, tag] { return Value::Int(world_.CountWithTag(tag)); }, {}};
            return 2;
        }
        if (first == "pref") {
            if (at + 1 >= w.size()) throw ScriptError{"pref needs a key"};
            refText = first + " " + w[at + 1];
            place = prefPlace(w[at + 1]);
            return 2;
        }
        refText = first;
        place = resolve(first);
        return 1;
    }

    static Place prefPlace(const std::string& key) {
        // Readable only. A preference is written by the separate `set pref` form, where the type
        // is given in words, because a key that does not exist yet has no type to go by.
        return Place{[key] {
                         auto v = Prefs::Get(key);
                         if (!v) {
                             // A None value marked "absent" lets scripts tell a key that is not
                             // there from an empty string or a 0.
                             Value a;
                             a.str = "absent";
                             return a;
                         }
                         if (auto* i = std::get_if<std::int32_t>(&*v)) return Value::Int(*i);
                         if (auto* f = std::get_if<float>(&*v)) return Value::Float(*f);
                         return Value::String(std::get<std::string>(*v));
                     },
                     {}};
    }

    // ---- values from words

    // The value written in W[FROM..TO) for a place holding values of kind
    // HINT: "{REF}" is that reference's value, `none` a missing reference,
    // `absent` an absent preference; anything else goes through the one
    // conversion of written values, as scene files do. A HINT of None keeps
    // the value as written.
    Value parseValue(const std::vector<std::string>& w, std::size_t from, std::size_t to, Value::Kind hint) {
        if (from >= to) throw ScriptError{"a value is missing"};
        std::string first = w[from];
        std::string joined;
        // The words are joined by single spaces, so runs of blanks survive only inside quotes.
        for (std::size_t i = from; i < to; ++i) joined += (i > from ? " " : "") + w[i];
        if (first.size() >= 2 && first.front() == '{') {
            if (joined.back() != '}') throw ScriptError{"a {reference} value is not closed"};
            // The text between the braces is split into words a second time, after the outer
            // quotes are gone. A phrase inside therefore needs escaped quotes: "{log \"a b\"}"
            // arrives as {log "a b"} and yields the two words log and a b.
            std::string inner = joined.substr(1, joined.size() - 2);
            std::string err;
            std::vector<std::string> iw = splitWords(inner, err);
            std::string refText;
            Place p;
            std::size_t used = takeRef(iw, 0, refText, p);
            if (used != iw.size()) throw ScriptError{"'{" + inner + "}' holds more than one reference"};
            // The value keeps the kind it has at its source; the hint is not applied to it.
            return p.get();
        }
        // Only a lone word has this meaning; `none of it` is ordinary text. The test comes before
        // the conversion, so it holds for every hint, text included.
        if (to - from == 1 && first == "none") return Value{};
        if (to - from == 1 && first == "absent") {
            Value a;
            a.str = "absent";
            return a;
        }
        // A component is written as its object's path; the place picks the
        // component of its class.
        TypeDesc type{hint == Value::Kind::Component ? Value::Kind::Object : hint};
        // The kind alone does not say what the items of a list are, so a list is read without a
        // wanted type.
        if (hint == Value::Kind::Array) type.kind = Value::Kind::None;
        // Text bypasses WordsAsJson and goes in as a string, so a name such as 12 stays text and
        // does not become a number.
        const convert::Json j = hint == Value::Kind::String ? convert::Json(joined)
                                                              : convert::WordsAsJson({w.begin() + from, w.begin() + to});
        Value v;
        auto err = convert::FromJson(j, type, [this](std::string_view path) { return world_.FindPath(path); }, v);
        if (!err.empty()) throw ScriptError{"'" + joined + "' " + err};
        return v;
    }

    // ---- comparisons

    static bool numbersCompare(double a, const std::string& op, double b) {
        // The tolerance is absolute and the six operators agree on it: for finite numbers exactly
        // one of <, == and > holds. 1.00005 == 1 is true, and so 1.00005 > 1 is false. With a NaN
        // on either side all six are false, != included.
        const double tol = 1e-4;
        if (op == "==") return std::fabs(a - b) <= tol;
        if (op == "!=") return std::fabs(a - b) > tol;
        if (op == "<") return a < b - tol;
        if (op == "<=") return a <= b + tol;
        if (op == ">") return a > b + tol;
        if (op == ">=") return a >= b - tol;
        return false;
    }

    // The order of the cases matters: absent and missing values are settled first, so the later
    // cases see values that exist. Operators of order are false wherever only equality makes
    // sense, which includes objects and none.
    static bool compare(const Value& a, const std::string& op, const Value& b) {
        bool eqOp = op == "==" || op == "!=";
        auto eqResult = [&](bool equal) { return op == "==" ? equal : !equal; };
        // none / absent
        if (b.kind == Value::Kind::None) {
            bool aAbsent = a.kind == Value::Kind::None && a.str == "absent";
            bool bAbsent = b.str == "absent";
            // A destroyed object equals none. An absent preference equals absent but not none.
            bool match = bAbsent ? aAbsent : isMissing(a);
            return eqOp ? eqResult(match) : false;
        }
        if (isMissing(a) && (b.kind == Value::Kind::Object || b.kind == Value::Kind::Component))
            return eqOp ? eqResult(isMissing(b)) : false;
        // What is left here is an absent preference set against a real value: == is false and !=
        // is true, and it has no order.
        if (a.kind == Value::Kind::None) return eqOp ? eqResult(false) : false;
        if (a.isNumber() && b.isNumber()) return numbersCompare(a.asNumber(), op, b.asNumber());
        if (a.width() > 0 && b.width() > 0) {
            // Vectors of different width are compared over the shorter one, so two written numbers
            // check just x and y of a position.
            int n = std::min(a.width(), b.width());
            if (eqOp) {
                bool all = true;
                for (int i = 0; i < n; ++i) all = all && numbersCompare(a.vec[i], "==", b.vec[i]);
                // != is the reverse of "all equal", so one differing component is enough. The
                // operators of order need every component to agree: (1, 5) is neither < nor > (2,
                // 4).
                return eqResult(all);
            }
            for (int i = 0; i < n; ++i)
                if (!numbersCompare(a.vec[i], op, b.vec[i])) return false;
            return true;
        }
        if ((a.kind == Value::Kind::Object || a.kind == Value::Kind::Component) &&
            (b.kind == Value::Kind::Object || b.kind == Value::Kind::Component)) {
            HandleTable::Id ia, ib;
            ValueToObject(a, ia);
            ValueToObject(b, ib);
            // Two components are compared by their own handles, so two on the same object differ.
            // A component against an object is compared through the object it belongs to, which is
            // how a path can be written for a component.
            bool same = a.kind == b.kind ? a.ref == b.ref : ia == ib;
            return eqOp ? eqResult(same) : false;
        }
        // Everything else, lists and records among it, is compared as printed text. Numbers inside
        // are then equal when their printed digits are, and order is by characters, so "10" < "9".
        std::string sa = Format(a), sb = Format(b);
        if (op == "==") return sa == sb;
        if (op == "!=") return sa != sb;
        if (op == "<") return sa < sb;
        if (op == "<=") return sa <= sb;
        if (op == ">") return sa > sb;
        if (op == ">=") return sa >= sb;
        return false;
    }

    static bool isOp(const std::string& s) {
        return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
    }

    // "REF OP VALUE" from w[1..to); returns whether it holds and the actual value.
    bool check(const std::vector<std::string>& w, std::size_t to, Value& actual) {
        std::string refText;
        Place p;
        // The reference is resolved anew at each check, so `until` sees objects as they are in the
        // current frame and not those of its first look.
        std::size_t used = takeRef(w, 1, refText, p);
        std::size_t opAt = 1 + used;
        if (opAt >= to || !isOp(w[opAt])) throw ScriptError{"expected REF OP VALUE, with OP one of == != < <= > >="};
        actual = p.get();
        // Numbers and vectors compare as written; objects and text by kind.
        const bool byKind = actual.kind == Value::Kind::Object || actual.kind == Value::Kind::Component ||
                            actual.kind == Value::Kind::String;
        Value expected = parseValue(w, opAt + 1, to, byKind ? actual.kind : Value::Kind::None);
        return compare(actual, w[opAt], expected);
    }

    // A failed check is counted and printed but does not stop the script, unlike a ScriptError.
    // The actual value is shown only on failure.
    void report(bool ok, int lineNo, const std::string& text, const Value& actual) {
        if (ok) {
            ++passed;
            out_ << "ok " << lineNo << " " << text << "\n";
        } else {
            ++failed;
            out_ << "FAIL " << lineNo << " " << text << " (was " << Format(actual) << ")\n";
        }
        // Flushed line by line, so the results so far are already out if a later command brings
        // the process down.
        out_.flush();
    }

    // The frames S seconds take at the current frame length; WHAT names the
    // command in the error when S is negative or more than one command runs.
    long framesFor(double seconds, const std::string& what) const {
        if (seconds < 0) throw ScriptError{what + ": expected a number of seconds >= 0"};
        // Rounds up, so the frames cover at least the time asked for. The small allowance absorbs
        // rounding in the division: a quotient of 60.0000000001 gives 60 frames, not 61, while 2.5
        // gives 3.
        const double n = std::ceil(seconds / dt_ - 1e-6);
        // Checked on the double before the cast to long. Written as a negation so that NaN is
        // refused as well.
        if (!(n <= static_cast<double>(kMaxFramesPerCommand)))
            throw ScriptError{what + ": that is more than " + std::to_string(kMaxFramesPerCommand) + " frames of " +
                              fmtNumber(dt_) + " s, the most one command runs"};
        return n < 0 ? 0 : static_cast<long>(n);
    }

    // ---- commands

    // ---- commands

    // Runs one line through the command table.
    void execute(const std::vector<std::string>& w, int lineNo, const std::string& text) {
        // W is never empty here, since both callers skip lines without words.
        auto it = commands().find(w[0]);
        if (it == commands().end()) throw ScriptError{"unknown command '" + w[0] + "'"};
        // The callbacks give a command the runner's abilities without exposing Script: running
        // frames under the frame limit, resolving references, and changing the frame length for
        // the frames that follow. The resolver returns its error as text, so commands from
        // elsewhere need not know ScriptError.
        Context ctx{world_, dt_, [this](long n) { runFrames(n); },
                    [this](const std::string& ref, Place& out) -> std::string {
                        try {
                            out = resolve(ref);
                            return {};
                        } catch (const ScriptError& e) {
                            return e.text;
                        }
                    },
                    [this](double seconds) { dt_ = seconds; }, lineNo, text, this};
        std::vector<std::string> args(w.begin() + 1, w.end());
        // Commands report failure by a non-empty string, while the runner's own throw straight
        // through this call. Both end up as a ScriptError, so a caller handles one kind of
        // failure.
        std::string err = it->second(ctx, args);
        if (!err.empty()) throw ScriptError{err};
    }

    // The runner's own commands; W holds the command word first.
    static void need(const std::vector<std::string>& w, std::size_t n, const char* usage) {
        // N counts the command word itself, so `frames N` needs 2.
        if (w.size() < n) throw ScriptError{std::string("usage: ") + usage};
    }
    static double number(const std::string& s) {
        double v;
        if (!parseNumber(s, v)) throw ScriptError{"'" + s + "' is not a number"};
        return v;
    }

    void framesCommand(const std::vector<std::string>& w, const Context&) {
        need(w, 2, "frames N");
        double n = number(w[1]);
        // Fractions are refused and not rounded, and the upper bound is tested before the cast to
        // long.
        if (n < 0 || n != std::floor(n) || n > static_cast<double>(kMaxFramesPerCommand))
            throw ScriptError{"frames takes a whole number from 0 to " + std::to_string(kMaxFramesPerCommand) +
                              " (the most one command runs), not '" + w[1] + "'"};
        runFrames(static_cast<long>(n));
    }

    void secondsCommand(const std::vector<std::string>& w, const Context&) {
        need(w, 2, "seconds S");
        runFrames(framesFor(number(w[1]), "seconds " + w[1]));
    }

    void expectCommand(const std::vector<std::string>& w, const Context& ctx) {
        need(w, 4, "expect REF OP VALUE");
        Value actual;
        bool ok = check(w, w.size(), actual);
        report(ok, ctx.line, ctx.text, actual);
    }

    void untilCommand(const std::vector<std::string>& w, const Context& ctx) {
        need(w, 4, "until REF OP VALUE [within S]");
        std::size_t to = w.size();
        double within = 60.0;
        std::string withinText = "until (within 60, the default)";
        // Six words is the shortest line with a limit: until, REF, OP, VALUE, within, S. In a line
        // that long, a last-but-one word `within` is always read as the limit and never as part of
        // the value.
        if (w.size() >= 6 && w[w.size() - 2] == "within") {
            within = number(w.back());
            withinText = "within " + w.back();
            to = w.size() - 2;
        }
        long maxFrames = framesFor(within, withinText);
        Value actual;
        // Checked once before any frame, so a condition that already holds costs no time and
        // `within 0` still gets one look. With 2 frames allowed there are up to 3 checks.
        bool ok = check(w, to, actual);
        for (long f = 0; !ok && f < maxFrames; ++f) {
            frame();
            // Running out of time is a failed check, and the script goes on. A reference that does
            // not resolve, such as a path with no object yet, throws at once instead of being
            // waited for; a bare tag:X can be waited for because it reads as none.
            ok = check(w, to, actual);
        }
        report(ok, ctx.line, ctx.text, actual);
    }

    void loadCommand(const std::vector<std::string>& w, const Context&) {
        need(w, 2, "load SCENE");
        // A scene that fails to load stops the script, since the lines after it would act on the
        // wrong world.
        if (!world_.LoadNow(w[1])) throw ScriptError{"scene '" + w[1] + "' cannot be loaded (see the error above)"};
    }

    void printCommand(const std::vector<std::string>& w, const Context&) {
        need(w, 2, "print REF");
        std::string refText;
        Place p;
        takeRef(w, 1, refText, p);
        out_ << refText << " = " << Format(p.get()) << "\n";
        out_.flush();
    }

    // `log` and `loglike` count over the same log, so this starts their counts again from nothing.
    void clearlogCommand(const std::vector<std::string>&, const Context&) { log::Clear(); }

    void callCommand(const std::vector<std::string>& w, const Context&) {
        need(w, 2, "call REF METHOD [ARG...] or call Class::Method [ARG...]");
        const std::string& target = w[1];
        // A path may contain "::" in an object's name, so a target that starts with a slash is
        // never taken for a static operation.
        if (auto colons = target.find("::"); colons != std::string::npos && target[0] != '/') {
            std::string cls = target.substr(0, colons), name = target.substr(colons + 2);
            const ClassInfo* info = reflect::Find(cls);
            if (!info) throw ScriptError{"no class is named '" + cls + "'"};
            const StaticOpInfo* op = info->StaticOp(name);
            if (!op) throw ScriptError{"class " + cls + " has no static operation '" + name + "'"};
            // Without an argument the operation is given a None value. The declared parameter kind
            // decides how written words are read.
            Value arg = w.size() > 2 ? parseValue(w, 2, w.size(), op->param) : Value{};
            std::string err = op->invoke(arg);
            if (!err.empty()) throw ScriptError{"call " + target + ": " + err};
            return;
        }
        if (w.size() < 3) throw ScriptError{"usage: call REF METHOD [ARG...]"};
        Place p = resolve(target);
        Value v = p.get();
        const std::string& method = w[2];
        Component* comp = nullptr;
        const OpInfo* op = nullptr;
        if (v.kind == Value::Kind::Component) {
            comp = static_cast<Component*>(HandleTable::Get(v.ref));
            if (comp) op = comp->GetClass().Op(method);
        } else if (v.kind == Value::Kind::Object) {
            if (auto* o = static_cast<GameObject*>(HandleTable::Get(v.ref))) {
                for (auto& c : o->Components()) {
                    // On an object the operation goes to the first component, in the object's
                    // order, whose class has one of that name; the rest are not called. To reach
                    // another, the script names the component itself.
                    if ((op = c->GetClass().Op(method))) {
                        comp = c.get();
                        break;
                    }
                }
            }
        } else {
            throw ScriptError{"'" + target + "' names " + KindName(v.kind) + ", not a component"};
        }
        if (!comp) throw ScriptError{"'" + target + "' names nothing (missing or destroyed)"};
        if (!op) throw ScriptError{"class " + comp->GetClass().name + " has no operation '" + method + "'"};
        Value arg;
        // The number of arguments is checked both ways, so a forgotten argument and a surplus one
        // are reported before anything is called.
        if (op->param != Value::Kind::None) {
            if (w.size() < 4) throw ScriptError{"operation '" + method + "' takes an argument"};
            arg = parseValue(w, 3, w.size(), op->param);
        } else if (w.size() > 3) {
            throw ScriptError{"operation '" + method + "' takes no argument"};
        }
        std::string err = op->invoke(*comp, arg);
        if (!err.empty()) throw ScriptError{"call " + method + ": " + err};
    }

    void setCommand(const std::vector<std::string>& w, const Context&) {
        need(w, 3, "set REF VALUE...");
        // Taken before the general path, because prefPlace offers no setter. The type word is
        // required and may change the type a key had.
        if (w[1] == "pref") {
            if (w.size() < 4) throw ScriptError{"usage: set pref KEY int|float|string VALUE, or set pref KEY absent"};
            const std::string& key = w[2];
            const std::string& type = w[3];
            if (type == "absent") {
                Prefs::DeleteKey(key);
                return;
            }
            if (w.size() < 5) throw ScriptError{"set pref " + key + " " + type + " needs a value"};
            double num;
            if (type == "int") {
                if (!parseNumber(w[4], num) || num != std::floor(num)) throw ScriptError{"'" + w[4] + "' is not a whole number"};
                // A double holds every 32-bit integer exactly, so the range is tested there,
                // before a cast that would be undefined outside it. 2147483647 passes and
                // 2147483648 is refused.
                if (num < std::numeric_limits<std::int32_t>::min() || num > std::numeric_limits<std::int32_t>::max())
                    throw ScriptError{"'" + w[4] + "' is out of range for an int preference (-2147483648 to 2147483647)"};
                Prefs::SetInt(key, static_cast<std::int32_t>(num));
            } else if (type == "float") {
                if (!parseNumber(w[4], num)) throw ScriptError{"'" + w[4] + "' is not a number"};
                // Tested before narrowing, since a value like 1e39 does not fit in a float.
                if (std::fabs(num) > static_cast<double>(std::numeric_limits<float>::max()))
                    throw ScriptError{"'" + w[4] + "' is out of range for a float preference (at most 3.4e+38 either way)"};
                Prefs::SetFloat(key, static_cast<float>(num));
            } else if (type == "string") {
                std::string joined;
                for (std::size_t i = 4; i < w.size(); ++i) joined += (i > 4 ? " " : "") + w[i];
                Prefs::SetString(key, joined);
            } else {
                throw ScriptError{"set pref takes int, float, string or absent, not '" + type + "'"};
            }
            return;
        }
        std::string refText;
        Place p;
        std::size_t used = takeRef(w, 1, refText, p);
        if (!p.set) throw ScriptError{"'" + refText + "' cannot be set"};
        // The current value is read only for its kind, which tells parseValue how to read the
        // words: 12 becomes text for a name and a number for a layer.
        Value current = p.get();
        Value v = parseValue(w, 1 + used, w.size(), current.kind);
        std::string err = p.set(v);
        if (!err.empty()) throw ScriptError{"set " + refText + ": " + err};
    }

    void placeCommand(const std::vector<std::string>& w, const Context&) {
        need(w, 4, "place REF at REF2 [offset X Y Z]");
        if (w[2] != "at") throw ScriptError{"usage: place REF at REF2 [offset X Y Z]"};
        // Accepts a component as well and uses its object. The handle is looked up before the
        // pointer is returned, and no frame runs while this command holds the pointers, so they
        // stay valid to its end.
        auto objectOf = [&](const std::string& ref) {
            Value v = resolve(ref).get();
            HandleTable::Id id;
            if (!ValueToObject(v, id).empty() || !HandleTable::Get(id)) throw ScriptError{"'" + ref + "' is not a scene object"};
            return static_cast<GameObject*>(HandleTable::Get(id));
        };
        GameObject* obj = objectOf(w[1]);
        GameObject* at = objectOf(w[3]);
        // Positions keep to the range scene files allow them (a float's).
        const double range = static_cast<double>(std::numeric_limits<float>::max());
        Vec3 offset(0.0f);
        if (w.size() > 4) {
            // With an offset the line has exactly 8 words: place, REF, at, REF2, offset, X, Y, Z.
            if (w.size() != 8 || w[4] != "offset") throw ScriptError{"usage: place REF at REF2 [offset X Y Z]"};
            for (int i = 0; i < 3; ++i) {
                double n;
                if (!parseNumber(w[5 + i], n)) throw ScriptError{"'" + w[5 + i] + "' is not a number"};
                if (!(std::fabs(n) <= range))
                    throw ScriptError{"place: the offset " + w[5 + i] + " is beyond " + fmtNumber(range) +
                                      ", the range of positions"};
                offset[i] = static_cast<float>(n);
            }
        }
        // The offset is turned by the target's rotation but not scaled, so `offset 0 0 2` is two
        // units along the target's own z axis.
        const Vec3 to = at->transform.Position() + at->transform.Rotation() * offset;
        for (int i = 0; i < 3; ++i) {
            // Each part can be in range and the sum still overflow to infinity, as 3e38 + 3e38
            // does in a float. All three components are checked before the object is moved, so a
            // refused line leaves it where it was.
            if (!(std::fabs(static_cast<double>(to[i])) <= range))
                throw ScriptError{"place: " + w[1] + " would be beyond " + fmtNumber(range) +
                                  ", the range of positions, at " + w[3] + " with that offset"};
        }
        obj->transform.SetPosition(to);
    }

private:
    // Not owned. Run destroys or releases the world before its Script goes out of scope, so the
    // destructor must not touch it.
    World& world_;
    double dt_;  // the length of the frames that follow
    std::ostream& out_;
    long maxFrames_;
    // Counts over the life of the Script and not per command, so the limit applies to all the
    // lines together.
    long framesRun_ = 0;
};

// ------------------------------------------------------------ the runner's own commands

namespace {

using OwnCommand = void (Script::*)(const std::vector<std::string>&, const Context&);

// Adapts a Script method to the form the command table holds. The name is captured as a pointer,
// so it has to outlive the table, as a string literal does.
void registerOwn(const char* name, OwnCommand fn) {
    RegisterCommand(name, [name, fn](Context& ctx, const std::vector<std::string>& args) -> std::string {
        // execute strips the command word from the arguments; it is put back so that the positions
        // match the usage texts: `frames 10` arrives as {10} and becomes {frames, 10}. The empty
        // result below always means success, because these methods throw their errors.
        std::vector<std::string> w{name};
        w.insert(w.end(), args.begin(), args.end());
        (ctx.script->*fn)(w, ctx);
        return {};
    });
}

}  // namespace

// The runner's own commands go into the same table as those added from elsewhere, so the command
// loop knows no special cases and a later registration of the same name would replace one of them.
WF_RUNNER_EXTENSION(registerRunnerCommands) {
    registerOwn("frames", &Script::framesCommand);
    registerOwn("seconds", &Script::secondsCommand);
    registerOwn("until", &Script::untilCommand);
    registerOwn("expect", &Script::expectCommand);
    registerOwn("load", &Script::loadCommand);
    registerOwn("call", &Script::callCommand);
    registerOwn("set", &Script::setCommand);
    registerOwn("place", &Script::placeCommand);
    registerOwn("print", &Script::printCommand);
    registerOwn("clearlog", &Script::clearlogCommand);

    // Looked up at each use, since these roots are registered independently of any world and one
    // process may see several worlds in turn. They are meant to be read while a world is current.
    auto world = [] { return World::CurrentOrNull(); };
    RegisterRoot("time.scale", Place{[world] { return Value::Float(world()->timeScale()); },
                                     [world](const Value& v) -> std::string {
                                         // The form !(x >= 0) also refuses NaN, which x < 0 would
                                         // let through. The range is checked before the value is
                                         // narrowed to float.
                                         if (!v.isNumber() || !(v.asNumber() >= 0) ||
                                             v.asNumber() > static_cast<double>(World::kMaxTimeScale))
                                             return "time.scale takes a number from 0 to " + fmtNumber(World::kMaxTimeScale);
                                         world()->setTimeScale(static_cast<float>(v.asNumber()));
                                         return {};
                                     }});
    RegisterRoot("time.time", Place{[world] { return Value::Float(world()->time()); }, {}});
    RegisterRoot("time.frame", Place{[world] { return Value::Int(static_cast<std::int64_t>(world()->frameCount())); }, {}});
    RegisterRoot("scene.name", Place{[world] { return Value::String(world()->ActiveScene().name()); }, {}});
    RegisterRoot("scene.index", Place{[world] { return Value::Int(world()->ActiveScene().buildIndex()); }, {}});
}

// ------------------------------------------------------------ the run

namespace {

// Trims spaces at both ends.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    std::size_t lead = s.find_first_not_of(" \t");
    return lead == std::string::npos ? std::string() : s.substr(lead);
}

}  // namespace

// Reads the settings a script carries in its leading comments. Blank lines are skipped and other
// comments ignored. Problems are put in h.error and not thrown, so the caller decides what to do
// about them.
Header ReadHeader(const std::string& script) {
    Header h;
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trimmed(line);
        if (t.empty()) continue;
        if (t[0] != '#') break;  // the first command ends the header
        std::string body = trimmed(t.substr(1));
        if (body.compare(0, 5, "args:") == 0) {
            std::string err;
            // The words follow the same quoting rules as commands, so # args: -x "a b" gives two
            // arguments. Several such lines add up, whereas a later exit line replaces an earlier
            // one.
            for (auto& word : splitWords(body.substr(5), err)) h.args.push_back(word);
            if (!err.empty()) h.error = "the '# args:' line: " + err;
        } else if (body.compare(0, 5, "exit:") == 0) {
            double n;
            std::string value = trimmed(body.substr(5));
            if (!parseNumber(value, n) || n < 0 || n > 255 || n != std::floor(n)) {
                h.error = "the '# exit:' line takes a status 0..255, not '" + value + "'";
            } else {
                h.expectedExit = static_cast<int>(n);
            }
        }
    }
    return h;
}

// Brings a script to plain \n line ends without a byte order mark, so that splitting it with
// getline gives the lines an editor shows, whichever system it was saved on.
std::string ScriptText(std::string raw) {
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    if (raw.find('\r') == std::string::npos) return raw;
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            text += raw[i];
        } else {
            text += '\n';
            // \r\n is one line end and a lone \r is one as well: a\r\nb becomes a\nb, while a\r\rb
            // becomes a\n\nb.
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        }
    }
    return text;
}

// Lines with only blanks or a comment do not count. A line with an unclosed quote does, because
// splitWords still returns its words.
bool HasCommand(const std::string& text) {
    std::istringstream in(text);
    std::string line, err;
    while (std::getline(in, line))
        if (!splitWords(line, err).empty()) return true;
    return false;
}

// The sink keeps a reference to OUT, so it must be replaced or reset before that stream is
// destroyed. Flushing each line keeps log lines in order with the runner's results, which go to
// the same stream.
void InstallLogSink(std::ostream& out) {
    log::SetSink([&out](log::Level level, std::string_view text) {
        out << (level == log::Level::Error ? "error: " : "log: ") << text << "\n";
        out.flush();
    });
}

namespace {
// The world a run kept at its end (Options::keepWorldAtEnd), reachable from
// here until the process ends.
World* gKeptWorld = nullptr;
}  // namespace

// The stream is created first because the Script keeps a reference to it. The one Script serves
// all lines, so a changed frame length and the frame count carry over from line to line.
Session::Session(World& world, double dt) : out_(std::make_unique<std::ostringstream>()) {
    Options opt;
    opt.dt = dt;
    script_ = std::make_unique<Script>(world, opt, *out_);
}

// Defined here because destroying the unique_ptr to Script needs the complete class, which exists
// only in this source file.
Session::~Session() = default;

std::string Session::RunLine(const std::string& line) {
    ++lineNo_;
    // Emptied and not replaced, since the Script still refers to this same stream object.
    out_->str({});
    out_->clear();
    std::ostringstream& out = *out_;
    InstallLogSink(out);
    // Resets the sink on every way out, including exceptions, so the log never keeps a reference
    // to the stream between calls.
    struct SinkReset {
        ~SinkReset() { log::SetSink({}); }
    } sinkReset;
    std::string parseErr;
    auto words = splitWords(line, parseErr);
    if (!parseErr.empty()) {
        out << "error: script " << lineNo_ << ": " << parseErr << "\n";
        return out.str();
    }
    if (words.empty()) return {};
    std::string text = line;
    // Drops a trailing comment from the text that is echoed in results. A # inside quotes is not a
    // comment, so a line with any quote is echoed whole. The words themselves were already split
    // correctly above.
    if (auto hash = text.find('#'); hash != std::string::npos && text.find('"') == std::string::npos)
        text = text.substr(0, hash);
    text = trimmed(text);
    try {
        script_->execute(words, lineNo_, text);
    } catch (const ScriptError& e) {
        // The error becomes part of the returned text and the session stays usable, whereas Run
        // stops at the first one.
        out << "error: script " << lineNo_ << ": " << e.text << "\n";
    }
    return out.str();
}

// Returns 0 when every check passed, 1 when any failed, and 2 when the run could not start or a
// line stopped it.
int Run(const Options& opt, std::istream& in, std::ostream& out, std::ostream& err) {
    InstallLogSink(out);
    struct SinkReset {
        ~SinkReset() { log::SetSink({}); }
    } sinkReset;

    // Written as a negation so that a NaN frame length is refused too. framesFor divides by this
    // value.
    if (!(opt.dt >= World::kMinFrameLength && opt.dt <= World::kMaxFrameLength)) {
        err << "error: script 0: the frame length " << fmtNumber(opt.dt) << " s is out of range ("
            << fmtNumber(World::kMinFrameLength) << " to " << fmtNumber(World::kMaxFrameLength) << " s)\n";
        return 2;
    }
    // Held by pointer so that finish can choose the moment the world is destroyed, or give it up
    // without destroying it. After finish the script may be used only for its counts, as its
    // reference to the world may no longer be valid.
    auto worldPtr = std::make_unique<World>();
    World& world = *worldPtr;
    Script script(world, opt, out);
    // The world's shutdown callbacks log nothing to the run's output: the
    // summary must be the last line.
    auto finish = [&worldPtr, &opt] {
        log::SetSink([](log::Level, std::string_view) {});
        if (opt.keepWorldAtEnd) {
            // Releasing the pointer means the world's destructor does not run at all, and the
            // global keeps it reachable.
            gKeptWorld = worldPtr.release();
            return;
        }
        worldPtr.reset();
    };
    std::string first = opt.scene.empty() ? "0" : opt.scene;
    if (!world.LoadNow(first)) {
        // The world is shut down before the error is written, on this path and on the ones below,
        // so nothing its callbacks do can follow the message.
        finish();
        err << "error: script 0: the first scene '" << first << "' cannot be loaded\n";
        return 2;
    }
    std::string line;
    int lineNo = 0;
    // The line that stops the run, in the documented form, then where it is.
    auto lineError = [&](const std::string& what) {
        err << "error: script " << lineNo << ": " << what << "\n";
        if (!opt.scriptPath.empty()) err << opt.scriptPath << ":" << lineNo << ": " << trimmed(line) << "\n";
        return 2;
    };
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message is the line's number
        // in the script.
        ++lineNo;
        std::string parseErr;
        auto words = splitWords(line, parseErr);
        if (!parseErr.empty()) {
            finish();
            return lineError(parseErr);
        }
        if (words.empty()) continue;
        std::string text = line;
        if (auto hash = text.find('#'); hash != std::string::npos && text.find('"') == std::string::npos) text = text.substr(0, hash);
        text = trimmed(text);
        try {
            script.execute(words, lineNo, text);
        } catch (const ScriptError& e) {
            // Results and errors go to separate streams, so the results are pushed out first to
            // keep the order when both lead to the same place.
            out.flush();
            finish();
            return lineError(e.text);
        }
    }
    finish();
    out << script.passed << " passed, " << script.failed << " failed\n";
    out.flush();
    // Failed checks do not stop the loop, so this status covers the whole script.
    return script.failed > 0 ? 1 : 0;
}

}  // namespace engine::runner
