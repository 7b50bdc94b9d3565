// Game code must not reach the engine's insides: this file must not build.
#include "engine/core/Scheduler.h"

int layeringProbe() { return 0; }
