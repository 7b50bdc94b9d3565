#pragma once
// On the escaping player of an escape level: entering the level's
// destination volume (tag "Destination") completes the level, whatever the
// kill target and health say.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"

class GameManager;

class EscapePlayer final : public engine::Component {
    WF_COMPONENT(EscapePlayer, engine::Component)
public:
    engine::Handle<GameManager> gm;

    void Start() override;
    void OnTriggerEnter(const engine::Collision& hit) override;
};
