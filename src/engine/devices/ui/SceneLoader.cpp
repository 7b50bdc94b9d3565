/*
 * Shows a loading screen for a minimum time and then asks the world for the target scene.
 * LoadScene() checks and stores the target and activates the object; Update() then counts the
 * time, fills the bar and sends the request once. The requested_ flag separates the waiting phase
 * from the time after that request.
 */
#include "engine/SceneLoader.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Widgets.h"
#include "engine/World.h"

namespace engine {

WF_REFLECT(SceneLoader) {
    WF_FIELDS(minimumSeconds, progressBar);
    r.property<std::string>(
        "target", [](const SceneLoader& l) { return l.target(); }, nullptr);
    r.property<float>(
        "progress", [](const SceneLoader& l) { return l.progress(); }, nullptr);
    r.op("LoadScene", &SceneLoader::LoadScene);
}

SceneLoader& SceneLoader::Of(GameObject& obj) {
    if (auto* l = obj.GetComponent<SceneLoader>()) return *l;
    return *obj.AddComponent<SceneLoader>();
}

// An unknown name leaves an earlier target in place. While waiting, a new target replaces the old
// one without restarting the clock.
void SceneLoader::LoadScene(std::string_view scene) {
    World& world = gameObject().world();
    if (!world.FindScene(scene)) {
        log::Error(gameObject().Path() + " SceneLoader: there is no scene '" + std::string(scene) +
                   "' in the build list; nothing is loaded");
        return;
    }
    target_ = std::string(scene);
    if (requested_) {
        // The first request is already on its way; send the new target after it.
        world.RequestLoad(target_);
        return;
    }
    show();
}

// With minimumSeconds 2 and 0.5 seconds elapsed this is 0.25; a minimum of zero or less gives 1
// without dividing.
float SceneLoader::progress() const {
    if (target_.empty()) return 0.0f;
    if (minimumSeconds <= 0.0f) return 1.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / minimumSeconds));
}

void SceneLoader::show() {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    if (Image* bar = progressBar.get()) bar->SetFillAmount(progress());
    // A screen that is already up (or needs no time) loads in this frame's update.
}

void SceneLoader::Update() {
    if (target_.empty() || requested_) return;
    // Unscaled time keeps the screen moving when the game's time scale is 0.
    elapsed_ += Time::unscaledDeltaTime();
    if (Image* bar = progressBar.get()) bar->SetFillAmount(progress());
    if (elapsed_ >= minimumSeconds) {
        requested_ = true;
        gameObject().world().RequestLoad(target_);
    }
}

}  // namespace engine
