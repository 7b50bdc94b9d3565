#pragma once
// Plays the short click that front-end buttons play after their action.
// One sits in each scene with such buttons; the screens find it when they
// start and keep it in a field of their own.
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"

class ZKV_SoundManager final : public engine::Component {
    WF_COMPONENT(ZKV_SoundManager, engine::Component)
public:
    engine::Handle<engine::AudioSource> btnSoundSource;
    engine::AudioClip btnSoundClip;

    // Plays the click once at 0.7 of the source's volume; quick presses overlap.
    void btnClickSound();

    // The scene's sound manager, for a screen's Start. A scene without one
    // gets one error line naming WHO, and its buttons play no click.
    static engine::Handle<ZKV_SoundManager> Find(const engine::Component& who);
};

// Plays the click of SOUND when it is set (before a screen's Start has found
// its sound manager there is none yet, and no click).
inline void PlayClick(const engine::Handle<ZKV_SoundManager>& sound) {
    if (ZKV_SoundManager* s = sound.get()) s->btnClickSound();
}
