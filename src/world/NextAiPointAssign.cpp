/*
 * Exposes the link to the next waypoint both as a field and through its accessors.
 */
#include "world/NextAiPointAssign.h"

WF_REFLECT(NextAiPointAssign) {
    WF_FIELDS(nextPoint);
    r.property<engine::TransformRef>(
        "NextPoint", [](const NextAiPointAssign& w) { return w.NextPoint(); },
        [](NextAiPointAssign& w, const engine::TransformRef& p) { w.SetNextPoint(p); });
}
