/*
 * At start, uses the chosen level as an index into the picture list and gives that entry to the
 * renderer's material; a missing renderer or an index outside the list is logged and changes
 * nothing.
 */
#include "frontend/ChangeMapImg.h"

#include "engine/Log.h"
#include "engine/References.h"
#include "level/LevelSession.h"

using namespace engine;

WF_REFLECT(ChangeMapImg) {
    WF_FIELDS(rend, MapImgList);
    r.need("rend", &ChangeMapImg::rend, "no map picture");
}

void ChangeMapImg::Start() {
    Renderer* r = rend.get();
    const int level = LevelSession::Chosen();
    if (!r) {
        ReportMissing(*this, "rend", "no map picture");
    } else if (level < 0 || level >= static_cast<int>(MapImgList.size())) {
        log::Error(gameObject().Path() + " ChangeMapImg: 'MapImgList' has no entry " +
                   std::to_string(level) + "; the map picture stays");
    } else {
        r->material.mainTexture = MapImgList[level];
    }
}
