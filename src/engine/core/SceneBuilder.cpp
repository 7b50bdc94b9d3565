// Scene, template, clip and build-list files (JSON).
//
// An object entry:
//   { "name": "Car2", "tag": "TrafficCar", "layer": 8, "active": true, "static": false,
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "components": [ { "class": "CarAiScript", "enabled": true, "target": "/Level3/Route/P9" } ],
//     "children": [ ... ] }
// or a copy of a template, with overrides:
//   { "template": "Person", "name": "Man1", "position": [...],
//     "set": { "MoveAiPointsScript": { "target": "/Level0/Route/P1" },
//              "Bones/Hips:Rigidbody": { "mass": 3 } } }
// References in a scene file are absolute paths ("/Level0/Route/P1"); in a
// template file they are paths relative to the template's root ("." is the
// root itself, "Bones/Hips" a descendant). Templates are named by file stem.
// A field whose type is a record takes an object of the record's fields
// ({ "TotalKill": 4, "plantBomb": 0 }); fields left out keep their defaults.
//
// Bounds of one load (a scene, or one template copy at run time), so that no
// file makes the builder recurse or allocate without end: objects nest at most
// kMaxObjectDepth deep from their root (template copies included), templates
// copy templates at most kMaxTemplateNesting deep, a load builds at most
// kMaxLoadValues JSON values (each template copy counted in full, before it is
// built), a look nests at most kMaxLookDepth deep (field values nest only as
// deep as their types). Numbers that a float cannot hold are refused, never
// turned into infinities.
#include "SceneBuilder.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "JsonReader.h"
#include "ValueConvert.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Paths.h"
#include "engine/References.h"
#include "engine/Reflect.h"
#include "engine/World.h"

namespace engine {

using json = convert::Json;
using json_reader::Document;
using json_reader::Member;
using json_reader::Node;
using DocPtr = std::shared_ptr<const Document>;
namespace fs = std::filesystem;

namespace {

// The level scene, the biggest, nests objects 7 deep, copies templates 1 deep
// and builds 190,016 values (7,585 objects): the bounds stand far above it.
constexpr int kMaxObjectDepth = 64;
constexpr int kMaxTemplateNesting = 16;
constexpr std::uint64_t kMaxLoadValues = 2'000'000;
constexpr int kMaxLookDepth = 16;

// Parsed files, read once per run, and what else every copy of a template
// would otherwise work out again.
struct FileCache {
    // By path; the nodes stay put, so the paths can be pointed at.
    std::unordered_map<std::string, DocPtr> files;
    std::unordered_map<std::string, std::string> errors;
    std::unordered_map<std::string, bool> templateExists;
    // A "look" as checked text, by its node in a parsed file: every copy of a
    // template shares its text.
    std::unordered_map<const Node*, SharedText> looks;
    std::unordered_map<std::string, std::uint64_t>
        copyCosts;  // values one copy of a template builds, by path
};
// Never destroyed: freeing a run's parsed scenes node by node at exit costs
// more than the whole first frame, and the process is ending anyway.
FileCache& cache() {
    static FileCache& c = *new FileCache;
    return c;
}

// The parsed file at PATH, a file of KIND; STORED (when given) is the
// cache's own copy of the path, which lives as long as the run.
DocPtr readJson(const std::string& path, const files::Kind& kind, std::string& error,
                const std::string** stored = nullptr) {
    auto& c = cache();
    if (auto it = c.files.find(path); it != c.files.end()) {
        if (stored) *stored = &it->first;
        return it->second;
    }
    if (auto it = c.errors.find(path); it != c.errors.end()) {
        error = it->second;
        return nullptr;
    }
    std::string text;
    if (const files::Result read = files::ReadFile(path, kind, text); !read.ok()) {
        error = "file " + path + " " + read.why;
        return nullptr;
    }
    auto j = std::make_shared<Document>();
    std::string why;
    if (!json_reader::Parse(std::move(text), *j, why)) {
        error = "file " + path + " does not parse: " + why;
        c.errors[path] = error;
        return nullptr;
    }
    auto it = c.files.emplace(path, j).first;
    if (stored) *stored = &it->first;
    return j;
}

std::string templatePath(const std::string& name) { return paths::ScenesDir() + "/templates/" + name + ".json"; }

bool validName(std::string_view n) { return !n.empty() && n.find('/') == std::string_view::npos; }

// The text at KEY of object E, or "" when it has none (or something else).
std::string_view viewAt(const Node& e, std::string_view key) {
    const Node* v = e.find(key);
    return v && v->is_string() ? v->text() : std::string_view();
}
std::string textAt(const Node& e, std::string_view key) { return std::string(viewAt(e, key)); }

constexpr std::uint64_t kCountless = std::numeric_limits<std::uint64_t>::max();
std::uint64_t addCounts(std::uint64_t a, std::uint64_t b) {
    return a > kCountless - b ? kCountless : a + b;
}

// The template names that the entries below the root of template file J
// copy, one per copy.
std::vector<std::string> copiesIn(const Node& j) {
    std::vector<std::string> names;
    std::vector<const Node*> entries{&j};
    while (!entries.empty()) {
        const Node* e = entries.back();
        entries.pop_back();
        if (!e->is_object()) continue;
        if (e != &j && e->contains("template")) names.push_back(textAt(*e, "template"));
        if (const Node* ch = e->find("children"); ch && ch->is_array())
            for (const Node& c : *ch) entries.push_back(&c);
    }
    return names;
}

// The values one copy of template NAME builds: those of its file and, in
// full, of every template it copies. Worked out once per template by a walk
// of the templates without recursion. A template that cannot be read counts
// nothing (its copy fails on it), and so does one that copies itself, whose
// copy fails at the nesting bound.
std::uint64_t copyCost(const std::string& name) {
    auto& costs = cache().copyCosts;
    if (auto it = costs.find(templatePath(name)); it != costs.end()) return it->second;
    struct Step {
        std::string path;
        std::vector<std::string> copies;
        std::size_t next = 0;
        std::uint64_t cost = 0;
    };
    std::vector<Step> path;
    std::unordered_set<std::string> onPath;
    auto enter = [&](const std::string& file) {
        Step step{file, {}, 0, 0};
        std::string error;
        if (auto j = readJson(file, files::kTemplate, error)) {
            step.cost = j->values();
            step.copies = copiesIn(j->root());
        }
        onPath.insert(file);
        path.push_back(std::move(step));
    };
    enter(templatePath(name));
    for (;;) {
        Step& top = path.back();
        if (top.next < top.copies.size()) {
            const std::string& copied = top.copies[top.next++];
            if (!validName(copied)) continue;
            const std::string file = templatePath(copied);
            if (auto it = costs.find(file); it != costs.end()) {
                top.cost = addCounts(top.cost, it->second);
            } else if (!onPath.count(file)) {
                enter(file);
            }
            continue;
        }
        const std::uint64_t cost = top.cost;
        costs[top.path] = cost;
        onPath.erase(top.path);
        path.pop_back();
        if (path.empty()) return cost;
        path.back().cost = addCounts(path.back().cost, cost);
    }
}

}  // namespace

// ------------------------------------------------------------ assets

bool TemplateExists(const std::string& name) {
    if (!validName(name)) return false;
    const std::string path = templatePath(name);
    auto& known = cache().templateExists;
    if (auto it = known.find(path); it != known.end()) return it->second;
    std::error_code ec;
    return known[path] = fs::exists(path, ec);
}

namespace {

// scenes/clips.json as read once per run.
struct ClipList {
    std::map<std::string, float> clips;
    std::set<std::string> leftOut;  // names of broken entries
    bool unusable = false;          // the file is there but cannot be used
};

const ClipList& clipList() {
    static const ClipList list = [] {
        ClipList l;
        std::string error;
        const std::string path = paths::ScenesDir() + "/clips.json";
        auto doc = readJson(path, files::kClipList, error);
        if (!doc) {
            std::error_code ec;
            if (fs::exists(path, ec) || fs::is_symlink(path, ec)) {
                log::Error(error + "; no clip plays");
                l.unusable = true;
            }
            return l;
        }
        const Node* list = doc->root().find("clips");
        if (!list || !list->is_object()) {
            log::Error("file " + path + ": expected {\"clips\": {NAME: LENGTH, ...}}; no clip plays");
            l.unusable = true;
            return l;
        }
        for (const auto& [k, v] : list->items()) {
            const double length = v.is_number() ? v.get<double>() : -1.0;
            if (length >= 0.0 && length <= static_cast<double>(std::numeric_limits<float>::max())) {
                l.clips[std::string(k)] = static_cast<float>(length);
            } else {
                log::Error("file " + path + ": clip '" + std::string(k) +
                           "' needs a length in seconds (a finite number, 0 or more); it "
                           "is left out");
                l.leftOut.insert(std::string(k));
            }
        }
        return l;
    }();
    return list;
}

}  // namespace

std::optional<AudioClip> FindClip(const std::string& name) {
    const ClipList& l = clipList();
    auto it = l.clips.find(name);
    if (it == l.clips.end()) return std::nullopt;
    return AudioClip{name, it->second};
}

bool ClipLeftOut(const std::string& name) {
    const ClipList& l = clipList();
    return l.unusable || l.leftOut.count(name) > 0;
}

std::vector<AudioClip> AllClips() {
    std::vector<AudioClip> all;
    for (const auto& [name, length] : clipList().clips) all.push_back(AudioClip{name, length});
    return all;
}

// ------------------------------------------------------------ build list

const std::vector<SceneEntry>& World::BuildList() {
    if (buildListRead_) return buildList_;
    buildListRead_ = true;
    std::string error;
    std::string path = paths::ScenesDir() + "/build.json";
    auto doc = readJson(path, files::kBuildList, error);
    if (!doc) {
        log::Error(error);
        return buildList_;
    }
    const Node* scenes = doc->root().find("scenes");
    if (!scenes || !scenes->is_array()) {
        log::Error("file " + path + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
        return buildList_;
    }
    // A broken entry is left out; the others keep their places in the list
    // as their build indices.
    int index = 0;
    for (const Node& e : *scenes) {
        SceneEntry s;
        s.buildIndex = index++;
        const char* wrong = !e.is_object()              ? "is not an object"
                            : textAt(e, "name").empty() ? "needs a \"name\" of text"
                            : e.contains("file") && textAt(e, "file").empty()
                                ? "has a \"file\" that is not a file name"
                                : nullptr;
        if (wrong) {
            log::Error("file " + path + ": scene " + std::to_string(s.buildIndex) + " " + wrong +
                       "; it is left out");
            continue;
        }
        s.name = textAt(e, "name");
        s.file =
            paths::ScenesDir() + "/" + (e.contains("file") ? textAt(e, "file") : s.name + ".json");
        if (const Node* aliases = e.find("aliases"); aliases && aliases->is_array()) {
            for (const Node& a : *aliases)
                if (a.is_string()) s.aliases.push_back(a.get<std::string>());
        }
        buildList_.push_back(std::move(s));
    }
    return buildList_;
}

const SceneEntry* World::FindScene(std::string_view key) {
    const auto& list = BuildList();
    bool numeric = !key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos;
    if (numeric) {
        // A build index too large for any list is simply not in it.
        std::size_t idx = 0;
        const auto parsed = std::from_chars(key.data(), key.data() + key.size(), idx);
        if (parsed.ec != std::errc()) return nullptr;
        for (const auto& s : list)
            if (static_cast<std::size_t>(s.buildIndex) == idx) return &s;
        return nullptr;
    }
    for (const auto& s : list) {
        if (s.name == key) return &s;
        for (const auto& a : s.aliases)
            if (a == key) return &s;
    }
    return nullptr;
}

// ------------------------------------------------------------ building

namespace {

struct BuildError {
    std::string text;
};

// Where relative references of an entry are resolved from.
struct Context {
    std::string_view file;               // outlives the build
    GameObject* templateRoot = nullptr;  // null: absolute scene paths
    bool templateFile = false;           // FILE is a template's
};

struct PendingField {
    Component* component;
    const FieldInfo* field;
    const Node* value;
    const Context* ctx;  // lives as long as the build
};

}  // namespace

class SceneBuilder::Session {
public:
    Session(World& w) : world_(w) {}

    World& world_;
    std::vector<GameObject*> created_;
    std::vector<const Context*> createdIn_;  // the file each created object comes from
    std::vector<GameObject*> sceneRoots_;
    std::vector<PendingField> pending_;
    std::deque<Context> contexts_;  // of the templates copied, for their pending fields
    std::vector<DocPtr> keepAlive_;
    int depth_ = 0;            // templates being copied, one inside another
    std::uint64_t spent_ = 0;  // values this load builds, of kMaxLoadValues

    [[noreturn]] void fail(const Context& ctx, GameObject* obj, const std::string& what) {
        std::string where = ctx.templateFile ? "template file " : "scene file ";
        if (ctx.file.empty()) throw BuildError{what};
        throw BuildError{where + std::string(ctx.file) + ": " + (obj ? "object " + obj->Path() + ": " : std::string()) +
                         what};
    }

    // Counts VALUES more towards the load's bound, failing before they are
    // built: WHAT takes the load beyond it.
    void spend(std::uint64_t values, const Context& ctx, GameObject* at, const std::string& what) {
        spent_ = addCounts(spent_, values);
        if (spent_ > kMaxLoadValues)
            fail(ctx, at,
                 what + " takes the load beyond " + std::to_string(kMaxLoadValues) +
                     " values of scene data (objects, components, fields; every template copy in "
                     "full)");
    }

    GameObject* makeObject(std::string_view name, GameObject* parent, const Context& ctx) {
        int depth = 1;
        for (const GameObject* p = parent; p; p = p->transform.parent_) {
            if (++depth > kMaxObjectDepth)
                fail(ctx, parent,
                     "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep here");
        }
        GameObject* o = world_.newObject(std::string(name));
        created_.push_back(o);
        createdIn_.push_back(&ctx);
        if (parent) {
            o->transform.parent_ = parent;
            parent->transform.children_.push_back(o);
        }
        return o;
    }

    template <class Err>
    static Vec3 vec3(const Node& j, const char* what, const Err& err) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            err(std::string("'") + what + "' must be three numbers [x, y, z]");
        Vec3 v;
        for (int i = 0; i < 3; ++i) {
            const double d = j[static_cast<std::size_t>(i)].get<double>();
            if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
                err(std::string("'") + what + "' must be three numbers [x, y, z], each at most " +
                    NumberText(std::numeric_limits<float>::max()) + " in size, not " +
                    NumberText(d));
            v[i] = static_cast<float>(d);
        }
        return v;
    }

    void applyCommon(GameObject* o, const Node& e, const Context& ctx) {
        auto err = [&](const std::string& w) { fail(ctx, o, w); };
        for (const auto& [key, v] : e.items()) {
            if (key == "name" || key == "template" || key == "components" || key == "children" || key == "set") continue;
            if (key == "tag") {
                if (!v.is_string()) err("'tag' must be text");
                o->tag = v.get<std::string>();
            } else if (key == "layer") {
                if (!v.is_number_integer() || v.get<double>() < 0 || v.get<double>() > 31)
                    err("'layer' must be a whole number 0..31");
                o->layer = v.get<int>();
            } else if (key == "active") {
                if (!v.is_boolean()) err("'active' must be true or false");
                o->activeSelf_ = v.get<bool>();
            } else if (key == "static") {
                if (!v.is_boolean()) err("'static' must be true or false");
                o->isStatic = v.get<bool>();
            } else if (key == "position") {
                o->transform.localPosition_ = vec3(v, "position", err);
            } else if (key == "rotation") {
                o->transform.localRotation_ = math::Euler(vec3(v, "rotation", err));
            } else if (key == "scale") {
                o->transform.localScale_ = vec3(v, "scale", err);
            } else if (key == "look") {
                // Parsed files stay in memory, so a template's look is checked
                // once, and its text shared by all its copies.
                auto& text = cache().looks[&v];
                if (text.empty()) {
                    if (v.LookDepth() > kMaxLookDepth)
                        err("'look' nests more than " + std::to_string(kMaxLookDepth) + " deep");
                    text = std::string(v.LookText());
                }
                o->look = text;
            } else if (key == "comment") {
                // Free text for authors.
            } else {
                err("unknown key '" + std::string(key) + "'");
            }
        }
        o->transform.touch();
    }

    Component* addComponent(GameObject* o, const Node& c, const Context& ctx) {
        const Node* clsNode = c.find("class");
        if (!c.is_object() || !clsNode || !clsNode->is_string())
            fail(ctx, o, "each component needs a \"class\"");
        const std::string_view cls = clsNode->text();
        const ClassInfo* info = reflect::Find(cls);
        if (!info || !info->create) fail(ctx, o, "class '" + std::string(cls) + "' does not exist");
        std::unique_ptr<Component> comp = info->create();
        Component* raw = comp.get();
        raw->gameObject_ = o;
        raw->id_ = HandleTable::Add(raw);
        o->components_.push_back(std::move(comp));
        setFields(o, raw, c, ctx, true);
        return raw;
    }

    void setFields(GameObject* o, Component* comp, const Node& fields, const Context& ctx, bool skipClass) {
        for (const auto& [key, v] : fields.items()) {
            if (skipClass && key == "class") continue;
            if (key == "enabled") {
                if (!v.is_boolean()) fail(ctx, o, "'enabled' of " + comp->GetClass().name + " must be true or false");
                comp->enabled_ = v.get<bool>();
                continue;
            }
            const FieldInfo* f = comp->GetClass().Field(key);
            if (!f) fail(ctx, o, "class " + comp->GetClass().name + " has no field '" + std::string(key) + "'");
            if (!f->set)
                fail(ctx, o, "field '" + std::string(key) + "' of " + comp->GetClass().name + " cannot be set");
            pending_.push_back(PendingField{comp, f, &v, &ctx});
        }
    }

    GameObject* buildEntry(const Node& e, GameObject* parent, const Context& ctx) {
        if (!e.is_object()) fail(ctx, parent, "each object must be a JSON object");
        if (const Node* t = e.find("template")) return buildInstance(e, *t, parent, ctx);
        const std::string_view name = viewAt(e, "name");
        if (!validName(name)) fail(ctx, parent, "an object needs a \"name\" without '/'");
        GameObject* o = makeObject(name, parent, ctx);
        applyCommon(o, e, ctx);
        buildComponents(e, o, ctx);
        buildChildren(e, o, ctx);
        return o;
    }

    void buildComponents(const Node& e, GameObject* o, const Context& ctx) {
        const Node* list = e.find("components");
        if (!list) return;
        if (!list->is_array()) fail(ctx, o, "'components' must be a list");
        o->components_.reserve(o->components_.size() + list->size());
        for (const Node& c : *list) addComponent(o, c, ctx);
    }

    void buildChildren(const Node& e, GameObject* o, const Context& ctx) {
        const Node* list = e.find("children");
        if (!list) return;
        if (!list->is_array()) fail(ctx, o, "'children' must be a list");
        o->transform.children_.reserve(o->transform.children_.size() + list->size());
        for (const Node& c : *list) buildEntry(c, o, ctx);
    }

    GameObject* buildTemplateTree(const std::string& name, GameObject* parent, const Context& from) {
        if (++depth_ > kMaxTemplateNesting)
            fail(from, parent, "templates nest too deeply (a template that copies itself?)");
        if (!validName(name)) fail(from, parent, "template name '" + name + "' is not valid");
        std::string error;
        std::string path = templatePath(name);
        const std::string* stored = nullptr;
        auto doc = readJson(path, files::kTemplate, error, &stored);
        if (!doc) {
            if (!TemplateExists(name)) error = "template '" + name + "' does not exist (" + path + ")";
            fail(from, parent, error);
        }
        keepAlive_.push_back(doc);
        const Node* j = &doc->root();
        Context& ctx = contexts_.emplace_back(Context{*stored, nullptr, true});
        // The outermost copy pays for the copies inside it (a copy made at
        // run time names its own file).
        if (depth_ == 1)
            spend(copyCost(name), from.file.empty() ? ctx : from, parent,
                  "copying template '" + name + "'");
        // The template root is the context of its own relative references.
        if (!j->is_object()) fail(ctx, parent, "a template file holds one object");
        const std::string_view rootName = j->contains("name") ? viewAt(*j, "name") : std::string_view(name);
        if (!validName(rootName))
            fail(ctx, parent, "a template's root needs a \"name\" without '/'");
        GameObject* root = makeObject(rootName, parent, ctx);
        ctx.templateRoot = root;
        applyCommon(root, *j, ctx);
        buildComponents(*j, root, ctx);
        buildChildren(*j, root, ctx);
        --depth_;
        return root;
    }

    GameObject* buildInstance(const Node& e, const Node& tmpl, GameObject* parent, const Context& ctx) {
        if (!tmpl.is_string()) fail(ctx, parent, "'template' must be a template name");
        GameObject* root = buildTemplateTree(std::string(tmpl.text()), parent, ctx);
        if (const Node* name = e.find("name")) {
            if (!name->is_string() || !validName(name->text()))
                fail(ctx, root, "an object needs a \"name\" without '/'");
            root->name = name->text();
        }
        applyCommon(root, e, ctx);
        buildComponents(e, root, ctx);
        if (const Node* set = e.find("set")) {
            if (!set->is_object()) fail(ctx, root, "'set' must map \"[path:]Class\" to fields");
            for (const auto& [target, fields] : set->items()) {
                std::string_view objPath, cls = target;
                if (auto colon = target.rfind(':'); colon != std::string_view::npos) {
                    objPath = target.substr(0, colon);
                    cls = target.substr(colon + 1);
                }
                GameObject* obj = root;
                if (!objPath.empty()) {
                    Transform* t = root->transform.Find(objPath);
                    if (!t) fail(ctx, root, "'set' names " + std::string(objPath) + ", which is not in the template");
                    obj = &t->gameObject();
                }
                const ClassInfo* info = reflect::Find(cls);
                Component* comp = info ? obj->GetComponent(*info) : nullptr;
                if (!comp)
                    fail(ctx, obj, "'set' names a " + std::string(cls) + " component, which the object does not have");
                if (!fields.is_object()) fail(ctx, obj, "'set' values must be objects of fields");
                setFields(obj, comp, fields, ctx, false);
            }
        }
        buildChildren(e, root, ctx);
        return root;
    }

    // ---- references

    GameObject* resolvePath(std::string_view path, const Context& ctx) {
        if (ctx.templateRoot) {
            if (path.empty() || path == "." || path == "/") return ctx.templateRoot;
            Transform* t = ctx.templateRoot->transform.Find(path);
            return t ? &t->gameObject() : nullptr;
        }
        if (path.size() < 2 || path[0] != '/' || path.back() == '/') return nullptr;
        return absolute(path);
    }

    // The object at absolute PATH ("/A/B/C"). Every object exists by the time
    // references are resolved, so each path prefix is looked up once.
    GameObject* absolute(std::string_view path) {
        if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
        const auto slash = path.rfind('/');
        const std::string_view name = path.substr(slash + 1);
        GameObject* found = nullptr;
        if (slash == 0) {
            for (GameObject* r : sceneRoots_) {
                if (r->name == name) {
                    found = r;
                    break;
                }
            }
        } else if (!name.empty()) {
            if (GameObject* parent = absolute(path.substr(0, slash))) {
                for (GameObject* c : parent->transform.children_) {
                    if (c->name == name) {
                        found = c;
                        break;
                    }
                }
            }
        }
        byPath_.emplace(std::string(path), found);
        return found;
    }
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, GameObject*, PathHash, std::equal_to<>> byPath_;

    Value convertField(const Node& written, const PendingField& pf, GameObject* o) {
        const Node* j = &written;
        if (j->is_look()) {
            // A field named "look": its value as nodes, read again from its text.
            auto doc = std::make_shared<Document>();
            std::string why;
            json_reader::Parse(std::string(j->LookText()), *doc, why, false);
            keepAlive_.push_back(doc);
            j = &doc->root();
        }
        Value v;
        auto err = convert::FromNode(*j, pf.field->type, [&](std::string_view path) { return resolvePath(path, *pf.ctx); }, v);
        if (!err.empty()) fail(*pf.ctx, o, "field '" + pf.field->name + "' " + err);
        return v;
    }

    void resolveAll() {
        for (const auto& pf : pending_) {
            GameObject* o = &pf.component->gameObject();
            Value v = convertField(*pf.value, pf, o);
            std::string err = pf.field->set(*pf.component, v);
            if (!err.empty()) fail(*pf.ctx, o, "field '" + pf.field->name + "': " + err);
        }
    }

    // What each component says is wrong with its data, now that every object
    // and field is in place; a reference it needs that names nothing is an
    // error line, and the load goes on.
    void checkComponents() {
        for (std::size_t i = 0; i < created_.size(); ++i) {
            for (const auto& c : created_[i]->components_) {
                if (std::string problem = c->SceneDataProblem(); !problem.empty())
                    fail(*createdIn_[i], created_[i], problem);
            }
        }
        for (GameObject* o : created_)
            for (const auto& c : o->components_) references::CheckNeeded(*c);
    }

    // Hands the built components to the world's lists.
    void commit() {
        for (GameObject* o : created_)
            for (auto& c : o->components_) world_.registerComponent(c.get());
    }

    void discard() {
        for (GameObject* o : created_) {
            o->components_.clear();
            o->transform.children_.clear();
            std::size_t idx = o->objIndex_;
            auto& objs = world_.objects_;
            if (idx < objs.size() && objs[idx].get() == o) {
                std::swap(objs[idx], objs.back());
                objs[idx]->objIndex_ = idx;
                objs.pop_back();
            }
        }
        created_.clear();
        createdIn_.clear();
    }
};

void SceneBuilder::ForgetFiles() { cache() = FileCache{}; }

bool SceneBuilder::BuildScene(const std::string& file, std::vector<GameObject*>& roots, std::string& error) {
    auto doc = readJson(file, files::kScene, error);
    if (!doc) {
        error = "scene " + error;
        return false;
    }
    const Node* j = &doc->root();
    Session s(world_);
    Context ctx{file, nullptr};
    try {
        const Node* objects = j->find("objects");
        if (!objects || !objects->is_array())
            throw BuildError{"scene file " + file + ": expected {\"objects\": [...]}"};
        s.spend(doc->values(), ctx, nullptr, "the file alone");
        for (const Node& e : *objects) s.sceneRoots_.push_back(s.buildEntry(e, nullptr, ctx));
        s.resolveAll();
        s.checkComponents();
    } catch (const BuildError& e) {
        s.discard();
        error = e.text;
        return false;
    } catch (const json::exception& e) {
        s.discard();
        error = "scene file " + file + ": " + e.what();
        return false;
    }
    s.commit();
    roots = s.sceneRoots_;
    return true;
}

GameObject* SceneBuilder::BuildTemplate(const std::string& name, std::string& error) {
    Session s(world_);
    GameObject* root = nullptr;
    try {
        root = s.buildTemplateTree(name, nullptr, Context{"", nullptr});
        s.resolveAll();
        s.checkComponents();
    } catch (const BuildError& e) {
        s.discard();
        error = "cannot copy template '" + name + "': " + e.text;
        return nullptr;
    } catch (const json::exception& e) {
        s.discard();
        error = "template '" + name + "': " + e.what();
        return nullptr;
    }
    s.commit();
    return root;
}

}  // namespace engine
