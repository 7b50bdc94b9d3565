#include "level/CheckTrigger.h"

#include "core/ZKV_GlobalConstant.h"
#include "level/LevelSession.h"

using namespace engine;

WF_REFLECT(CheckTrigger) {
    r.field("LevelNumber", &CheckTrigger::LevelNumber);
    r.field("rigbody", &CheckTrigger::rigbody);
    r.opFn("WakeUpVoiceOff", [](CheckTrigger& c) { c.StartRoutine(c.WakeUpVoiceOff()); });
}

void CheckTrigger::Start() {
    LevelNumber = LevelSession::Chosen();
    rigbody = GetComponent<Rigidbody>();
    ZKV_GlobalConstant::isloadingbaron = true;
}

Routine CheckTrigger::WakeUpVoiceOff() { co_await Wait(4.0); }
