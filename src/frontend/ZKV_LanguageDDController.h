#pragma once
// A language drop-down: the stored language shown at start (and applied
// when the drop-down showed another), and each change stored and applied.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"

class ZKV_LanguageDDController final : public engine::Component {
    WF_COMPONENT(ZKV_LanguageDDController, engine::Component)
public:
    enum class Language { English = 0, Chinese = 1, Japanese = 2, Korean = 3, Spanish = 4 };

    engine::Handle<engine::Dropdown> dropDown;
    int selectLanage = 0;

    void Start() override;
    void OnDestroy() override;
    // Stores and applies the drop-down's value when it is 0..4.
    void setlangauge(engine::Dropdown* change);

private:
    int listener_ = 0;
};
