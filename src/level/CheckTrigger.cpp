/*
 * Records the chosen level and its own body at start, and sets the shared flag that
 * AmbulanceScript uses up on contact.
 */
#include "level/CheckTrigger.h"

#include "core/ZKV_GlobalConstant.h"
#include "level/LevelSession.h"

using namespace engine;

WF_REFLECT(CheckTrigger) {
    WF_FIELDS(LevelNumber, rigbody);
    r.op("WakeUpVoiceOff", &CheckTrigger::WakeUpVoiceOff);
}

void CheckTrigger::Start() {
    LevelNumber = LevelSession::Chosen();
    rigbody = GetComponent<Rigidbody>();
    ZKV_GlobalConstant::isloadingbaron = true;
}

Routine CheckTrigger::WakeUpVoiceOff() { co_await Wait(4.0); }
