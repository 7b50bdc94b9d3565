/*
 * Start looks up the Renderer once, and Update slides its texture by an offset worked out from the
 * clock.
 */
#include "frontend/ScrollArrow.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"

using namespace engine;

WF_REFLECT(ScrollArrow) {
    r.property<float>(
        "scrollSpeed", [](const ScrollArrow&) { return ScrollArrow::scrollSpeed; }, nullptr);
    WF_FIELDS(rend, ydirectionoffset);
}

void ScrollArrow::Start() {
    rend = GetComponent<Renderer>();
    if (!rend)
        log::Error(gameObject().Path() +
                   " ScrollArrow: the object has no Renderer; nothing scrolls");
}

void ScrollArrow::Update() {
    Renderer* r = rend.get();
    if (!r || !r->isVisible()) return;
    // Taken from total time, not added up per frame: at 10 s it is 5, however many frames were
    // skipped unseen.
    ydirectionoffset = Time::time() * scrollSpeed;
    r->material.SetTextureOffset("_MainTex", Vec2(0.0f, ydirectionoffset));
}
