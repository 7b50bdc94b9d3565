/*
 * Each callback raises its own counter and then passes the hit to note, which remembers the other
 * object and writes the log line if one is due.
 */
#include "ContactProbe.h"

#include "engine/Log.h"

namespace engine {

WF_REFLECT(ContactProbe) {
    WF_FIELDS(label, logEvents, contactBegins, contactPersists, contactEnds, triggerEnters,
              triggerStays, triggerLeaves, lastOther);
}

// lastOther is set before the early return, so it also follows stays and probes with logging off.
// The stay callbacks pass a null WHAT, which keeps them out of the log whatever logEvents says.
void ContactProbe::note(const Collision& hit, const char* what) {
    lastOther = hit.gameObject;
    if (!logEvents || !what) return;
    log::Info((label.empty() ? gameObject().name : label) + " " + what + " " +
              hit.gameObject->name);
}

void ContactProbe::OnCollisionEnter(const Collision& hit) {
    ++contactBegins;
    note(hit, "contact begins with");
}

void ContactProbe::OnCollisionStay(const Collision& hit) {
    ++contactPersists;
    note(hit, nullptr);
}

void ContactProbe::OnCollisionExit(const Collision& hit) {
    ++contactEnds;
    note(hit, "contact ends with");
}

void ContactProbe::OnTriggerEnter(const Collision& hit) {
    ++triggerEnters;
    note(hit, "trigger enters");
}

void ContactProbe::OnTriggerStay(const Collision& hit) {
    ++triggerStays;
    note(hit, nullptr);
}

void ContactProbe::OnTriggerExit(const Collision& hit) {
    ++triggerLeaves;
    note(hit, "trigger leaves");
}

}  // namespace engine
