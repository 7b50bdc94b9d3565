#pragma once
// On a trigger volume: shows an object (a button, a hint) while the
// creature (tag "Player") is inside, and hides it again when the creature
// leaves or the volume is switched off.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"

class ShowWhileInside final : public engine::Component {
    WF_COMPONENT(ShowWhileInside, engine::Component)
public:
    engine::ObjectRef shown;
    std::string whoTag = "Player";

    void OnTriggerEnter(const engine::Collision& hit) override;
    void OnTriggerExit(const engine::Collision& hit) override;
    void OnDisable() override;

private:
    bool isWho(const engine::Collision& hit) const;
    int inside_ = 0;  // colliders of the creature in the volume
};
