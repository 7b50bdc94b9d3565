#pragma once
// Small components for the engine's device test scenes: they show what the
// input devices report, play sounds and fade images on request, and count
// the calls that widgets make, so a script can watch the devices at work.
#include "engine/Engine.h"

namespace engine::demo {

// Copies what the input devices report in each frame into its fields.
class InputProbe final : public Component {
    WF_COMPONENT(InputProbe, Component)
public:
    std::string key = "h";      // a keyboard key to watch
    std::string vkey = "Fire";  // a virtual key of the kit to watch
    int touches = 0;
    std::string phase = "none";   // of the first touch
    std::string phase2 = "none";  // of the second touch
    int finger = -1;              // of the first touch
    Vec3 position{0.0f}, delta{0.0f}, pointer{0.0f};
    float horizontal = 0.0f, vertical = 0.0f;
    bool keyHeld = false, keyDown = false, vkeyHeld = false, vkeyDown = false;
    int screenWidth = 0, screenHeight = 0;

    void Update() override;
};

// Plays `clip` once on `source` at `volumeScale` when Shot is called.
class SoundProbe final : public Component {
    WF_COMPONENT(SoundProbe, Component)
public:
    Handle<AudioSource> source;
    AudioClip clip;
    float volumeScale = 1.0f;
    void Shot();
};

// Fades `image` the way the level's white screen does.
class FadeProbe final : public Component {
    WF_COMPONENT(FadeProbe, Component)
public:
    Handle<Image> image;
    void FadeIn();   // to 3 over 1 s, ignoring the time scale
    void FadeOut();  // to 0 over 1.5 s, ignoring the time scale
};

// Counts the calls widgets make and keeps the last argument.
class CallProbe final : public Component {
    WF_COMPONENT(CallProbe, Component)
public:
    int calls = 0;
    std::string last = "none";
    void Plain();
    void Named(std::string name);
    void Amount(float value);
};

// Asks the platform services for things.
class ServiceProbe final : public Component {
    WF_COMPONENT(ServiceProbe, Component)
public:
    std::string url = "https://example.com/store?id=com.wildfang.game";
    std::string identifier;
    void OpenStore();
    void Quit();
    void Start() override;
};

}  // namespace engine::demo
