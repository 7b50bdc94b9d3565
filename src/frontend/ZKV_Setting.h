#pragma once
// The settings panel's graphics quality toggles and language buttons: each
// choice is stored and applied at once.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"
#include "frontend/ZKV_SoundManager.h"

class ZKV_Setting final : public engine::Component {
    WF_COMPONENT(ZKV_Setting, engine::Component)
public:
    enum class Language {
        English = 0,
        Chinese = 1,
        Japanese = 2,
        Korean = 3,
        Spanish = 4,
        French = 5
    };

    std::vector<engine::Handle<engine::Toggle>> graphicCheckBox;  // low, medium, high
    engine::Handle<ZKV_SoundManager> soundmanager;

    void Start() override;
    void LowQuailty();
    void MediumQuailty();
    void HighQuailty();
    // Stores and applies language LANG (0..5); any other value does nothing.
    void setlangauge(int lang);

    // The localization package's name of a member of Language.
    static const char* LanguageName(Language l);
};
