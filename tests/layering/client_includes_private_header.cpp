// The windowed client must not reach the engine's insides: this file must not build.
#include "engine/devices/audio/AudioModule.h"

int clientLayeringProbe() { return 0; }
