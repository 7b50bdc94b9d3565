/*
 * Probes that turn input, sound, image fades, calls and application services into fields and
 * operations a script can reach. InputProbe copies the input state into its fields on every
 * update, so a script reads the values of the latest one. The others act mainly when one of their
 * operations is called, using whatever their fields hold at that moment.
 */
#include "support/DeviceProbes.h"

#include "engine/NumberText.h"

namespace engine::demo {

WF_REFLECT(InputProbe) {
    WF_FIELDS(key, vkey, touches, phase, phase2, finger, position, delta, pointer, horizontal,
              vertical, keyHeld, keyDown, vkeyHeld, vkeyDown, screenWidth, screenHeight);
}

// A touch is asked for only when the count says it exists; otherwise the phases read "none" and
// the finger -1. `position` and `delta` are not reset, so after the last touch ends they still
// hold its final values.
void InputProbe::Update() {
    touches = Input::touchCount();
    phase = touches > 0 ? TouchPhaseName(Input::GetTouch(0).phase) : "none";
    phase2 = touches > 1 ? TouchPhaseName(Input::GetTouch(1).phase) : "none";
    finger = touches > 0 ? Input::GetTouch(0).fingerId : -1;
    if (touches > 0) {
        Touch t = Input::GetTouch(0);
        position = Vec3(t.position, 0.0f);
        delta = Vec3(t.deltaPosition, 0.0f);
    }
    pointer = Input::mousePosition();
    horizontal = TouchControls::GetAxis("Horizontal");
    vertical = TouchControls::GetAxis("Vertical");
    keyHeld = Input::GetKey(key);
    keyDown = Input::GetKeyDown(key);
    vkeyHeld = TouchControls::GetKey(vkey);
    vkeyDown = TouchControls::GetKeyDown(vkey);
    screenWidth = Screen::width();
    screenHeight = Screen::height();
}

WF_REFLECT(SoundProbe) {
    WF_FIELDS(source, clip, volumeScale);
    r.op("Shot", &SoundProbe::Shot);
}

// An unset source is logged as an error with the object's path, so a wrongly wired scene shows up
// in the log.
void SoundProbe::Shot() {
    if (AudioSource* s = source.get()) {
        s->PlayOneShot(clip, volumeScale);
    } else {
        log::Error("SoundProbe " + gameObject().Path() + ": no source to play on");
    }
}

WF_REFLECT(FadeProbe) {
    WF_FIELDS(image);
    r.op("FadeIn", &FadeProbe::FadeIn);
    r.op("FadeOut", &FadeProbe::FadeOut);
}

// Like FadeOut, does nothing when no image is set.
void FadeProbe::FadeIn() {
    if (Image* i = image.get()) i->CrossFadeAlpha(3.0f, 1.0f, true);
}

void FadeProbe::FadeOut() {
    if (Image* i = image.get()) i->CrossFadeAlpha(0.0f, 1.5f, true);
}

WF_REFLECT(CallProbe) {
    WF_FIELDS(calls, last);
    r.op("Plain", &CallProbe::Plain);
    r.op("Named", &CallProbe::Named);
    r.op("Amount", &CallProbe::Amount);
}

// Each handler leaves its own kind of trace in `last`: this one its own name, the other two their
// argument as text. `calls` counts all three together, which also shows a repeated call with the
// same argument.
void CallProbe::Plain() {
    ++calls;
    last = "Plain";
}

void CallProbe::Named(std::string name) {
    ++calls;
    last = std::move(name);
}

void CallProbe::Amount(float value) {
    ++calls;
    last = NumberText(value);
}

WF_REFLECT(ServiceProbe) {
    WF_FIELDS(url, identifier);
    r.op("OpenStore", &ServiceProbe::OpenStore);
    r.op("Quit", &ServiceProbe::Quit);
}

// Read once at start, so `identifier` holds its initial value until then.
void ServiceProbe::Start() {
    identifier = Application::identifier();
}

void ServiceProbe::OpenStore() {
    Application::OpenURL(url);
}

void ServiceProbe::Quit() {
    Application::Quit();
}

}  // namespace engine::demo
