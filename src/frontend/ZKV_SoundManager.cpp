/*
 * Plays the button click through one audio source and lets screens look up the scene's sound
 * manager.
 */
#include "frontend/ZKV_SoundManager.h"

#include "engine/Log.h"
#include "engine/References.h"
#include "engine/World.h"

using namespace engine;

WF_REFLECT(ZKV_SoundManager) {
    WF_FIELDS(btnSoundSource, btnSoundClip);
    r.need("btnSoundSource", &ZKV_SoundManager::btnSoundSource, "no click");
    r.op("btnClickSound", &ZKV_SoundManager::btnClickSound);
}

void ZKV_SoundManager::btnClickSound() {
    AudioSource* source = btnSoundSource.get();
    // A missing source is reported on each press and the click is dropped.
    if (!source) {
        ReportMissing(*this, "btnSoundSource", "no click");
        return;
    }
    source->PlayOneShot(btnSoundClip, 0.7f);
}

Handle<ZKV_SoundManager> ZKV_SoundManager::Find(const Component& who) {
    ZKV_SoundManager* found = FindObjectOfType<ZKV_SoundManager>();
    if (!found)
        log::Error(who.gameObject().Path() + " " + who.GetClass().name +
                   ": the scene has no ZKV_SoundManager; its buttons play no click");
    // With no manager found the handle is empty, and PlayClick then does nothing.
    return Handle<ZKV_SoundManager>(found);
}
