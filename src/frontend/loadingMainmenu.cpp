/*
 * Loads the main menu scene from Start, through its own object's loader.
 */
#include "frontend/loadingMainmenu.h"

#include "core/ZKV_GlobalConstant.h"
#include "engine/SceneLoader.h"

using namespace engine;

WF_REFLECT(loadingMainmenu) {}

void loadingMainmenu::Start() {
    SceneLoader::Of(gameObject()).LoadScene(scenes::kMainMenu);
}
