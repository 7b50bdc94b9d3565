// The windowed client builds against the engine's public headers.
#include "client/Window.h"
#include "engine/Engine.h"
#include "engine/Platform.h"

int clientLayeringProbe() { return engine::platform::AudioPull::kPreferredRate > 0 ? 0 : 1; }
