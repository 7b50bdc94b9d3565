/*
 * Counts contact and trigger callbacks by kind and remembers the latest other object. Each handler
 * raises its own counter and then calls note(), which stores the object and may write a log line.
 * Nothing here resets the counters, so they add up across separate touches.
 */
#include "ContactProbe.h"

#include "engine/Log.h"

namespace engine {

WF_REFLECT(ContactProbe) {
    r.field("label", &ContactProbe::label);
    r.field("logEvents", &ContactProbe::logEvents);
    r.field("contactBegins", &ContactProbe::contactBegins);
    r.field("contactPersists", &ContactProbe::contactPersists);
    r.field("contactEnds", &ContactProbe::contactEnds);
    r.field("triggerEnters", &ContactProbe::triggerEnters);
    r.field("triggerStays", &ContactProbe::triggerStays);
    r.field("triggerLeaves", &ContactProbe::triggerLeaves);
    r.field("lastOther", &ContactProbe::lastOther);
}

void ContactProbe::note(const Collision& hit, const char* what) {
    lastOther = hit.gameObject;
    // Comes after lastOther is set, so that field follows events even with logging off.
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
    // A null text keeps this out of the log: it arrives every step while the touch lasts.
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
