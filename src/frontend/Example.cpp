#include "frontend/Example.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"

using namespace engine;

WF_REFLECT(Example) {
    r.property<float>(
        "scrollSpeed", [](const Example&) { return Example::scrollSpeed; }, nullptr);
    WF_FIELDS(rend);
}

void Example::Start() {
    rend = GetComponent<Renderer>();
    if (!rend)
        log::Error(gameObject().Path() + " Example: the object has no Renderer; nothing scrolls");
}

void Example::Update() {
    // A material without that texture property is left alone by the material itself.
    if (Renderer* r = rend.get())
        r->material.SetTextureOffset("SideArrowPng1", Vec2(Time::time() * scrollSpeed, 0.0f));
}
