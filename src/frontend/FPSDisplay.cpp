/*
 * Averages the frame time in Update and draws it as text through a drawer that Awake registers
 * with Overlay. The callback goes through a handle, so it draws nothing once the display is gone,
 * and OnDestroy takes the drawer off again.
 */
#include "frontend/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/Widgets.h"

using namespace engine;

WF_REFLECT(FPSDisplay) {
    WF_FIELDS(deltaTime);
}

void FPSDisplay::Awake() {
    Handle<FPSDisplay> self(this);
    drawer_ = Overlay::AddDrawer(*this, [self] {
        if (FPSDisplay* d = self.get()) d->OnGUI();
    });
}

void FPSDisplay::OnDestroy() {
    Overlay::RemoveDrawer(drawer_);
}

void FPSDisplay::Update() {
    // Moves a tenth of the way to the newest frame time: from 0, with 20 ms frames, it reads 2,
    // then 3.8, then 5.42 ms.
    deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string FPSDisplay::Format(float seconds) {
    const double msec = seconds * 1000.0;
    const double fps = 1.0 / seconds;  // infinite while the smoothed time is still 0
    char buf[64];
    if (std::isinf(fps)) {
        std::snprintf(buf, sizeof buf, "%.1f ms (\u221e fps)", msec);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", msec, fps);
    }
    return buf;
}

void FPSDisplay::OnGUI() {
    const int w = Screen::width(), h = Screen::height();
    OverlayStyle style;
    style.alignment = TextAnchor::UpperLeft;
    // Multiplied before the integer division, since 2 / 100 alone would be 0: a height of 1080
    // gives 21.
    style.fontSize = h * 2 / 100;
    style.color = Color(0.0f, 0.0f, 0.5f, 1.0f);
    Overlay::Label(Rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h * 2 / 100)},
                   Format(deltaTime), style);
}
