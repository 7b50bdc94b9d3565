/*
 * Registers scrollSpeed with a getter and no setter, beside two plain fields.
 */
#include "frontend/ScrollArrow1.h"

using namespace engine;

WF_REFLECT(ScrollArrow1) {
    r.property<float>(
        "scrollSpeed", [](const ScrollArrow1&) { return ScrollArrow1::scrollSpeed; }, nullptr);
    WF_FIELDS(rend, ydirectionoffset);
}
