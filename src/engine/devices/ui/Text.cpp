// Text labels.
#include "engine/Widgets.h"

namespace engine {

WF_REFLECT(Text) {
    WF_FIELDS(text, color, fontSize);
}

}  // namespace engine
