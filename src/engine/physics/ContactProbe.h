#pragma once
// A small component for test scenes and scripts: counts the contact and
// trigger events its object receives and, when asked, logs the begins and
// ends ("Box contact begins with Ground", "Walker trigger leaves Gate").
#include "engine/Physics.h"

namespace engine {

class ContactProbe final : public Component {
    WF_COMPONENT(ContactProbe, Component)
public:
    std::string label;  // empty: the object's name
    bool logEvents = true;
    int contactBegins = 0, contactPersists = 0, contactEnds = 0;
    int triggerEnters = 0, triggerStays = 0, triggerLeaves = 0;
    ObjectRef lastOther;  // the other object of the latest event

    void OnCollisionEnter(const Collision& hit) override;
    void OnCollisionStay(const Collision& hit) override;
    void OnCollisionExit(const Collision& hit) override;
    void OnTriggerEnter(const Collision& hit) override;
    void OnTriggerStay(const Collision& hit) override;
    void OnTriggerExit(const Collision& hit) override;

private:
    void note(const Collision& hit, const char* what);
};

}  // namespace engine
