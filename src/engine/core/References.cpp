/*
 * Logs errors about unset references and other faults of a component, each once per component and
 * key within a world. ReportOnce and ReportMissing both pass through firstReport, which asks the
 * current world's module, so they share one set of keys: a key used by one silences the other for
 * that component.
 */
#include "engine/References.h"

#include <string>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/World.h"

namespace engine {

namespace {

// What this world has reported already: one entry per component and key.
class ReportedReferences final : public WorldModule {
public:
    explicit ReportedReferences(World&) {}
    // True the first time for OWNER and KEY.
    bool First(const Component& owner, std::string_view key) {
        const HandleTable::Id id = owner.handle().id();
        // The colons keep ids apart: index 1, generation 23 gives "1:23:", while 12 and 3 give
        // "12:3:".
        std::string k = std::to_string(id.index) + ':' + std::to_string(id.generation) + ':';
        k.append(key);
        return seen_.insert(std::move(k)).second;
    }

private:
    std::unordered_set<std::string> seen_;
};

bool firstReport(const Component& owner, std::string_view key) {
    World* w = World::CurrentOrNull();
    // With no current world nothing is remembered, so every call reports.
    return !w || w->Module<ReportedReferences>().First(owner, key);
}

std::string prefix(const Component& owner) {
    return owner.gameObject().Path() + " " + owner.GetClass().name + ": ";
}

}  // namespace

void ReportOnce(const Component& owner, std::string_view key, std::string_view text) {
    if (!firstReport(owner, key)) return;
    std::string line = prefix(owner);
    line.append(text);
    log::Error(line);
}

void ReportMissing(const Component& owner, std::string_view field, std::string_view ifMissing) {
    if (!firstReport(owner, field)) return;
    std::string line = prefix(owner) + "'";
    line.append(field);
    line += "' is not set in the scene";
    if (!ifMissing.empty()) {
        line += "; ";
        line.append(ifMissing);
    }
    log::Error(line);
}

// False means SetActive failed, even when the error was logged earlier and is not repeated.
bool SetActiveOrReport(const Component& owner, const ObjectRef& obj, bool active, std::string_view field) {
    if (SetActive(obj, active)) return true;
    ReportMissing(owner, field);
    return false;
}

namespace references {

void CheckNeeded(const Component& c) {
    const ClassInfo& own = c.GetClass();
    // Only the component's own class is asked here, so anyNeeds must also cover needs declared by
    // its bases, or the walk below never reaches them.
    if (!own.anyNeeds) return;
    for (const ClassInfo* cls = &own; cls; cls = cls->Base())
        for (const NeedInfo& n : cls->needs)
            if (!n.isSet(c)) ReportMissing(c, n.name, n.ifMissing);
}

}  // namespace references

}  // namespace engine
