/*
 * Logs the count before raising it, so the first click after Start logs 0, and 4 wraps to 1.
 */
#include "cameras/CamScript.h"

#include "engine/Log.h"

using namespace engine;

WF_REFLECT(CamScript) {
    WF_FIELDS(CamCount);
    r.op("BtnClick", &CamScript::BtnClick);
}

void CamScript::Start() {
    CamCount = 0;
}

void CamScript::BtnClick() {
    log::Info("cam click " + std::to_string(CamCount));
    CamCount = CamCount < 4 ? CamCount + 1 : 1;
}
