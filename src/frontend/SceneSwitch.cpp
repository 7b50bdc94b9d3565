/*
 * Start schedules Switch by name after `time` whole seconds, and Switch then loads the scene.
 */
#include "frontend/SceneSwitch.h"

#include "core/ZKV_GlobalConstant.h"

using namespace engine;

WF_REFLECT(SceneSwitch) {
    r.field("time", &SceneSwitch::time);
    r.op("Switch", &SceneSwitch::Switch);
}

void SceneSwitch::Start() {
    Invoke("Switch", static_cast<float>(time));
}

void SceneSwitch::Switch() {
    SceneManager::LoadScene(scenes::kAfterLaunchBuildIndex);
}
