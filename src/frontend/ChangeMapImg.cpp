#include "frontend/ChangeMapImg.h"

#include "engine/Log.h"
#include "level/LevelSession.h"

using namespace engine;

WF_REFLECT(ChangeMapImg) {
    WF_FIELDS(rend, MapImgList);
}

void ChangeMapImg::Start() {
    Renderer* r = rend.get();
    const int level = LevelSession::Chosen();
    if (!r) {
        log::Error(gameObject().Path() +
                   " ChangeMapImg: 'rend' is not set in the scene; no map picture");
    } else if (level < 0 || level >= static_cast<int>(MapImgList.size())) {
        log::Error(gameObject().Path() + " ChangeMapImg: 'MapImgList' has no entry " +
                   std::to_string(level) + "; the map picture stays");
    } else {
        r->material.mainTexture = MapImgList[level];
    }
}
