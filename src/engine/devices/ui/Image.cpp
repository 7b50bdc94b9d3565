// Images: fill, colour, sprite, and the display alpha with its cross-fade.
#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(Image) {
    WF_FIELDS(color, sprite);
    auto getFill = [](const Image& i) { return i.fillAmount(); };
    auto setFill = [](Image& i, const float& f) { i.SetFillAmount(f); };
    r.property<float>("fillAmount", getFill, setFill);
    r.property<float>("fill", getFill, setFill);
    r.property<float>(
        "alpha", [](const Image& i) { return i.alpha(); },
        [](Image& i, const float& a) { i.SetAlpha(a); });
    r.property<float>(
        "rawAlpha", [](const Image& i) { return i.rawAlpha(); }, nullptr);
    r.op("SetAlpha", &Image::SetAlpha);
}

void Image::SetFillAmount(float f) {
    fill_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

float Image::alpha() const {
    return std::clamp(alpha_, 0.0f, 1.0f);
}

void Image::SetAlpha(float a) {
    alpha_ = std::isnan(a) ? 0.0f : a;
    fade_.active = false;
}

void Image::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    if (std::isnan(target)) target = 0.0f;
    if (!(duration > 0.0f) || !isActiveAndEnabled()) {
        alpha_ = target;
        fade_.active = false;
        return;
    }
    fade_ = Fade{true, alpha_, target, duration, 0.0, ignoreTimeScale, Time::frameCount()};
}

void Image::Update() {
    // The frame that started the fade does not move it: it advances from
    // the next frame on, whichever order the updates of this frame ran in.
    if (!fade_.active || Time::frameCount() == fade_.startFrame) return;
    fade_.elapsed += fade_.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    double t = std::min(fade_.elapsed / fade_.duration, 1.0);
    alpha_ = static_cast<float>(fade_.from + (fade_.to - fade_.from) * t);
    if (t >= 1.0) {
        alpha_ = fade_.to;
        fade_.active = false;
    }
}

void Image::OnDisable() {
    fade_.active = false;
}

}  // namespace engine
