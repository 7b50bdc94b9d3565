/*
 * Stores the chosen graphics level and language and applies each at once to the engine. At start
 * the stored graphics level is read back, shown on the three toggles and applied; the language is
 * only handled when its button is pressed.
 */
#include "frontend/ZKV_Setting.h"

#include "core/ZKV_GameData.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Services.h"

using namespace engine;

WF_REFLECT(ZKV_Setting) {
    WF_FIELDS(graphicCheckBox, soundmanager);
    r.op("LowQuailty", &ZKV_Setting::LowQuailty);
    r.op("MediumQuailty", &ZKV_Setting::MediumQuailty);
    r.op("HighQuailty", &ZKV_Setting::HighQuailty);
    r.op("setlangauge", &ZKV_Setting::setlangauge);
}

const char* ZKV_Setting::LanguageName(Language l) {
    switch (l) {
        case Language::English:
            return "English";
        case Language::Chinese:
            return "Chinese";
        case Language::Japanese:
            return "Japanese";
        case Language::Korean:
            return "Korean";
        case Language::Spanish:
            return "Spanish";
        case Language::French:
            return "French";
    }
    // Reached only by a value cast from outside the enum; English is the fallback.
    return "English";
}

void ZKV_Setting::Start() {
    soundmanager = ZKV_SoundManager::Find(*this);
    const int level = ZKV_GameData::Instance().GetGraphicLevel();
    log::Info(std::to_string(level));
    // A stored level outside 0..2 leaves both the toggles and the engine's quality untouched.
    if (level < 0 || level > 2) return;
    for (int k = 0; k < 3; ++k) {
        if (k < static_cast<int>(graphicCheckBox.size()) && graphicCheckBox[k]) {
            // Exactly one toggle matches: level 1 gives off, on, off. A missing toggle is logged
            // and the others are still set.
            graphicCheckBox[k]->SetIsOn(k == level);
        } else {
            log::Error(gameObject().Path() + " ZKV_Setting: 'graphicCheckBox' has no entry " +
                       std::to_string(k) + "; skipped");
        }
    }
    QualitySettings::SetQualityLevel(level);
}

void ZKV_Setting::LowQuailty() {
    ZKV_GameData::Instance().SetGraphicLevel(0);
    QualitySettings::SetQualityLevel(0);
    log::Info("L");
    PlayClick(soundmanager);
}

void ZKV_Setting::MediumQuailty() {
    log::Info("M");
    ZKV_GameData::Instance().SetGraphicLevel(1);
    QualitySettings::SetQualityLevel(1);
    PlayClick(soundmanager);
}

void ZKV_Setting::HighQuailty() {
    ZKV_GameData::Instance().SetGraphicLevel(2);
    QualitySettings::SetQualityLevel(2);
    log::Info("H");
    PlayClick(soundmanager);
}

void ZKV_Setting::setlangauge(int lang) {
    // Checked before anything is stored, so a bad number neither reaches the preferences nor the
    // cast to Language.
    if (lang < 0 || lang > 5) return;
    Prefs::SetInt(ZKV_GameData::Key::Language, lang);
    Localization::SetLanguage(LanguageName(static_cast<Language>(lang)));
    PlayClick(soundmanager);
}
