/*
 * Gives the state that outlives a scene change its single definition and its starting values, and
 * registers the address of each field under a text name. Code that assigns a field and scene data
 * that names it therefore reach the same variable, with no copy to keep in step.
 */
#include "core/ZKV_GlobalConstant.h"

#include "engine/Reflect.h"

int ZKV_GlobalConstant::selectedlevel = 0;
// Starts at 1, the first coin shop offer, so a video finished before anything has chosen a reward
// pays that one and not the single video, which is 0.
int ZKV_GlobalConstant::watchVideo = 1;
bool ZKV_GlobalConstant::isNextLevelCome = false;
bool ZKV_GlobalConstant::isGameOver = false;
int ZKV_GlobalConstant::notificationCount = 0;
bool ZKV_GlobalConstant::isGunStor = false;
bool ZKV_GlobalConstant::isGoldPannel = false;
bool ZKV_GlobalConstant::isCashPannel = false;
bool ZKV_GlobalConstant::isFreeCashPannel = false;
bool ZKV_GlobalConstant::isPause = false;
bool ZKV_GlobalConstant::isbuyItem = false;
int ZKV_GlobalConstant::ammoCount = 0;
// The one flag that starts true: the loading bar can be started without another scene having to
// allow it first.
bool ZKV_GlobalConstant::isloadingbaron = true;
float ZKV_GlobalConstant::currentTime = 0.0f;
float ZKV_GlobalConstant::currentHealth = 0.0f;

// The statics by name, for scene data and the scripted runner
// (ZKV_GlobalConstant::selectedlevel, ...).
WF_REFLECT_STATICS(ZKV_GlobalConstant) {
    // The text is what scene data and scripts look up, so renaming a field in C++ must leave its
    // string unchanged.
    r.staticField("selectedlevel", &ZKV_GlobalConstant::selectedlevel);
    r.staticField("watchVideo", &ZKV_GlobalConstant::watchVideo);
    r.staticField("isNextLevelCome", &ZKV_GlobalConstant::isNextLevelCome);
    r.staticField("isGameOver", &ZKV_GlobalConstant::isGameOver);
    r.staticField("notificationCount", &ZKV_GlobalConstant::notificationCount);
    r.staticField("isGunStor", &ZKV_GlobalConstant::isGunStor);
    r.staticField("isGoldPannel", &ZKV_GlobalConstant::isGoldPannel);
    r.staticField("isCashPannel", &ZKV_GlobalConstant::isCashPannel);
    r.staticField("isFreeCashPannel", &ZKV_GlobalConstant::isFreeCashPannel);
    r.staticField("isPause", &ZKV_GlobalConstant::isPause);
    r.staticField("isbuyItem", &ZKV_GlobalConstant::isbuyItem);
    r.staticField("ammoCount", &ZKV_GlobalConstant::ammoCount);
    r.staticField("isloadingbaron", &ZKV_GlobalConstant::isloadingbaron);
    r.staticField("currentTime", &ZKV_GlobalConstant::currentTime);
    r.staticField("currentHealth", &ZKV_GlobalConstant::currentHealth);
}
