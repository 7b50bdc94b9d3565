/*
 * Leaves for the main menu at start, through its own object's scene loader.
 */
#include "frontend/loadMainMenu.h"

#include "core/ZKV_GlobalConstant.h"
#include "engine/SceneLoader.h"

using namespace engine;

WF_REFLECT(loadMainMenu) {}

void loadMainMenu::Start() {
    SceneLoader::Of(gameObject()).LoadScene(scenes::kMainMenu);
}
