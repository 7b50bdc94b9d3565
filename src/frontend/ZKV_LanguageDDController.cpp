#include "frontend/ZKV_LanguageDDController.h"

#include "core/ZKV_GameData.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/References.h"
#include "frontend/ZKV_Setting.h"

using namespace engine;

WF_REFLECT(ZKV_LanguageDDController) {
    WF_FIELDS(dropDown, selectLanage);
    r.need("dropDown", &ZKV_LanguageDDController::dropDown, "");
    // From a binding of the drop-down's change event (which passes the new
    // value); the value shown is what counts.
    r.opFnArg<int>("setlangauge",
                   [](ZKV_LanguageDDController& c, int) { c.setlangauge(c.dropDown.get()); });
}

void ZKV_LanguageDDController::Start() {
    Dropdown* dd = dropDown.get();
    if (!dd) {
        ReportMissing(*this, "dropDown", "");
        return;
    }
    // Registered first, so that showing the stored language applies it when
    // the drop-down showed another.
    Handle<ZKV_LanguageDDController> self(this);
    listener_ = dd->onValueChanged.AddListener([self](int) {
        if (ZKV_LanguageDDController* c = self.get()) c->setlangauge(c->dropDown.get());
    });
    selectLanage = Prefs::GetInt(ZKV_GameData::Key::Language, 0);
    // A language the drop-down does not list (French, chosen with the
    // buttons) is left alone: held to the last option it would switch the
    // game to another language.
    if (selectLanage >= 0 && selectLanage < static_cast<int>(dd->options.size()))
        dd->SetValue(selectLanage);
}

void ZKV_LanguageDDController::OnDestroy() {
    if (Dropdown* dd = dropDown.get()) dd->onValueChanged.RemoveListener(listener_);
}

void ZKV_LanguageDDController::setlangauge(Dropdown* change) {
    if (!change) return;
    const int v = change->value();
    if (v < 0 || v > 4) return;
    Prefs::SetInt(ZKV_GameData::Key::Language, v);
    Localization::SetLanguage(ZKV_Setting::LanguageName(static_cast<ZKV_Setting::Language>(v)));
}
