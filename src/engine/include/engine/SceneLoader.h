#pragma once
// The scene loader: loads a scene behind a loading screen.
//
// The loader's object is the loading screen. Asking it to load a scene shows
// that object, runs its progress bar from 0 to 1 over `minimumSeconds` of
// unscaled time (so the screen is seen, and loads work at time scale 0 too),
// and then asks the world for the load, which happens at the start of the
// next frame. Scene data: "minimumSeconds", "progressBar" (an Image whose
// fill shows the progress; optional).
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

class Image;

class SceneLoader final : public Component {
    WF_COMPONENT(SceneLoader, Component)
public:
    float minimumSeconds = 1.0f;
    Handle<Image> progressBar;

    // The loader of OBJ's loading screen: its SceneLoader, added when it has none.
    static SceneLoader& Of(GameObject& obj);

    // Loads SCENE (a name or a build index) behind this loading screen. A
    // scene the build list does not have is an error line and nothing
    // happens. A request while another is under way replaces its target and
    // keeps its progress.
    void LoadScene(std::string_view scene);

    // The scene asked for ("" when none), and the progress 0..1 towards it.
    const std::string& target() const { return target_; }
    float progress() const;
    // The world has been asked for the load.
    bool requested() const { return requested_; }

    void Update() override;

private:
    void show();
    std::string target_;
    double elapsed_ = 0.0;
    bool requested_ = false;
};

}  // namespace engine
