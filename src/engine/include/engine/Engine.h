#pragma once
// The engine's public face for game code: include this, never the engine's
// internals or the libraries under it.
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
