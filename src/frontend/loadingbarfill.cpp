/*
 * Advances a bar by game time and loads the level once it is full. The image's own fill is the
 * only record of progress, so without the image no load follows.
 */
#include "frontend/loadingbarfill.h"

#include "core/ZKV_GlobalConstant.h"
#include "engine/Log.h"
#include "engine/References.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

WF_REFLECT(loadingbarfill) {
    WF_FIELDS(loadingbar);
    r.need("loadingbar", &loadingbarfill::loadingbar, "the level cannot load");
}

void loadingbarfill::Start() {
    if (Image* bar = loadingbar.get()) {
        // The remaining 0.8 at 0.2 per second makes the 4 s.
        bar->SetFillAmount(0.2f);
    } else {
        ReportMissing(*this, "loadingbar", "the level cannot load");
    }
}

void loadingbarfill::Update() {
    Image* bar = loadingbar.get();
    if (!bar) return;
    // The image holds its fill at 1, so the bar ends exactly full.
    bar->SetFillAmount(bar->fillAmount() + Time::deltaTime() * 0.2f);
    if (bar->fillAmount() == 1.0f) SceneManager::LoadScene(scenes::kGamePlay);
}
