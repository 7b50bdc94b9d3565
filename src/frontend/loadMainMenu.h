#pragma once
// A loading screen that loads the main menu: at start it asks the scene
// loader of its own object to load "ZKV_Menu1".
#include "engine/Component.h"
#include "engine/Reflect.h"

class loadMainMenu final : public engine::Component {
    WF_COMPONENT(loadMainMenu, engine::Component)
public:
    void Start() override;
};
