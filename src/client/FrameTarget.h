#pragma once
// The off-screen target a frame is drawn into (a colour texture the renderer
// reads back for its blends, and a depth buffer), and the steps of a frame's
// drawing that every platform takes around the scene.
#include <functional>
#include <vector>

#include "client/Effects.h"

struct ImFont;

namespace engine::client {

class FontStack;
class SceneRenderer;
class WidgetLayer;

class FrameTarget {
public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Makes (or remakes at a new size) the target of W x H pixels; false,
    // with an error line, when the driver cannot. Leaves the screen bound.
    bool Ensure(int w, int h);
    // Lets the GL objects go (while the context is current).
    void Release();

    unsigned framebuffer() const { return fbo_; }

private:
    unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    int w_ = 0, h_ = 0;
};

// The effects HOOK asks for this frame (ASKED is reused frame to frame), started on RENDERER.
void StartEffects(const std::function<void(std::vector<EffectRequest>&)>& hook,
                  std::vector<EffectRequest>& asked, SceneRenderer& renderer);

// Texts that showed a character the atlas lacks get it from the next frame on.
void RefreshFonts(FontStack& fonts, ImFont*& font, WidgetLayer& widgets);

}  // namespace engine::client
