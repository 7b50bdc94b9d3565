/*
 * Deactivates one list of objects and activates another in a single call, logging entries that
 * name no object and carrying on with the rest.
 */
#include "engine/Log.h"
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(PanelSwitch) {
    WF_FIELDS(hide, show);
    r.op("Switch", &PanelSwitch::Switch);
}

void PanelSwitch::Switch() {
    auto apply = [this](const std::vector<ObjectRef>& list, bool active, const char* field) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!SetActive(list[i], active))
                log::Error(gameObject().Path() + " PanelSwitch: '" + field + "' entry " +
                           std::to_string(i) + " names no object; skipped");
        }
    };
    // Hiding goes first, so an object in both lists ends up active.
    apply(hide, false, "hide");
    apply(show, true, "show");
}

}  // namespace engine
