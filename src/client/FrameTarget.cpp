/*
 * Keeps an off-screen framebuffer at the size the caller asks for, and does two steps around the
 * scene's drawing: handing asked-for effects to the renderer, and renewing the font texture. The
 * three GL names are zero until the first Ensure and again after Release, so a later Ensure starts
 * afresh. Everything but StartEffects needs a current GL context.
 */
#include "FrameTarget.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "FontStack.h"
#include "GL.h"
#include "SceneRenderer.h"
#include "WidgetLayer.h"
#include "engine/Engine.h"

namespace engine::client {

bool FrameTarget::Ensure(int w, int h) {
    if (fbo_ && w == w_ && h == h_) return true;
    // Names are made only once: a new size gives the same objects new storage, so framebuffer()
    // keeps its value across a resize.
    if (!fbo_) gl::GenFramebuffers(1, &fbo_);
    if (!colorTex_) gl::GenTextures(1, &colorTex_);
    if (!depthRb_) gl::GenRenderbuffers(1, &depthRb_);
    gl::BindTexture(GL_TEXTURE_2D, colorTex_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter wants mipmaps; with only level 0 given, the texture would be
    // incomplete when sampled.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) log::Error("the frame's drawing target cannot be made");
    w_ = w;
    h_ = h;
    return ok;
}

void FrameTarget::Release() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (colorTex_) gl::DeleteTextures(1, &colorTex_);
    if (depthRb_) gl::DeleteRenderbuffers(1, &depthRb_);
    fbo_ = colorTex_ = depthRb_ = 0;
}

void StartEffects(const std::function<void(std::vector<EffectRequest>&)>& hook,
                  std::vector<EffectRequest>& asked, SceneRenderer& renderer) {
    if (!hook) return;
    // Without this, last frame's effects would start again.
    asked.clear();
    hook(asked);
    for (const EffectRequest& e : asked) renderer.AddEffect(e);
}

void RefreshFonts(FontStack& fonts, ImFont*& font, WidgetLayer& widgets) {
    if (!fonts.NeedsRebuild()) return;
    // The GL texture is a copy of the atlas, so it goes before the rebuild and is uploaded anew
    // after it.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    font = fonts.Rebuild(*ImGui::GetIO().Fonts);
    ImGui_ImplOpenGL3_CreateFontsTexture();
    widgets.SetFont(font);
}

}  // namespace engine::client
