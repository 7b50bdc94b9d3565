#pragma once
// Cameras, their image effects, renderers and materials. Headless runs draw
// nothing; these hold what the windowed client draws with.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

// Scene data: "fieldOfView", "nearClipPlane", "farClipPlane",
// "layerCullDistances" (up to 32 numbers, one per layer; the rest are 0).
class Camera final : public Component {
    WF_COMPONENT(Camera, Component)
public:
    static constexpr int kLayers = 32;

    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // The distance beyond which objects of each layer are not drawn; 0
    // means the far plane.
    const std::array<float, kLayers>& layerCullDistances() const { return cull_; }
    // Takes up to 32 distances, layer 0 first; missing layers get 0. More
    // than 32 gets an error line and the first 32 are used.
    void SetLayerCullDistances(const std::vector<float>& distances);

    // The first enabled camera tagged "MainCamera" on an active object.
    static Camera* main();

private:
    std::array<float, kLayers> cull_{};
};

// The motion-blur image effect of a camera: on while enabled.
class MotionBlur final : public Component {
    WF_COMPONENT(MotionBlur, Component)
public:
    float blurAmount = 0.8f;
};

// A lens flare: the glare a bright light throws into the camera, drawn
// where its object stands while the flare is enabled and the object active.
// Scene data: "brightness", "color", "fadeSpeed" (how fast the windowed
// client fades it in and out, per second; 0 switches it at once).
class LensFlare final : public Component {
    WF_COMPONENT(LensFlare, Component)
public:
    float brightness = 1.0f;
    Color color{1.0f, 0.95f, 0.8f, 1.0f};
    float fadeSpeed = 0.0f;

    // Shining: enabled on an active object.
    bool isShining() const { return isActiveAndEnabled(); }
};

// A material: a main texture and an offset per texture property. The
// properties a material has are listed in "textureProperties" (by default
// only "_MainTex", the main texture).
struct Material {
    std::string name;
    std::string mainTexture;
    std::vector<std::string> textureProperties{"_MainTex"};

    bool HasTexture(std::string_view property) const;
    // Offsets of a property the material does not have are left alone.
    void SetTextureOffset(std::string_view property, const Vec2& offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vec2& offset) { SetTextureOffset("_MainTex", offset); }

private:
    std::map<std::string, Vec2, std::less<>> offsets_;
};

// Draws its object with a material. Scene data: "material" (a name),
// "mainTexture", "textureProperties", "onScreen".
class Renderer final : public Component {
    WF_COMPONENT(Renderer, Component)
public:
    Material material;
    // Whether a camera sees the object; the windowed client sets it from
    // its cameras, headless runs and scripts set it by hand.
    bool onScreen = true;

    // Visible to some camera: enabled, on an active object, and on screen.
    bool isVisible() const { return isActiveAndEnabled() && onScreen; }
};

}  // namespace engine
