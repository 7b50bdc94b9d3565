/*
 * Start queues Switch by its registered name, so the string given to Invoke and the op name must
 * match.
 */
#include "frontend/SceneSwitch.h"

#include "core/ZKV_GlobalConstant.h"
#include "engine/World.h"

using namespace engine;

WF_REFLECT(SceneSwitch) {
    WF_FIELDS(time);
    r.op("Switch", &SceneSwitch::Switch);
}

void SceneSwitch::Start() {
    Invoke("Switch", static_cast<float>(time));
}

void SceneSwitch::Switch() {
    SceneManager::LoadScene(scenes::kAfterLaunchBuildIndex);
}
