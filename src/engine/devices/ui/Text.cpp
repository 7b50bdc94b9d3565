// Text labels.
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(Text) {
    r.field("text", &Text::text);
    r.field("color", &Text::color);
    r.field("fontSize", &Text::fontSize);
}

}  // namespace engine
