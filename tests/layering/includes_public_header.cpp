// Game code builds against the engine's public headers.
#include "engine/Engine.h"
#include "level/GameManager.h"

int layeringProbe() { return engine::World::kFixedStep > 0 ? 0 : 1; }
