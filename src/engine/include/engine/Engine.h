#pragma once
// Every public header of the engine the game uses, for code that wants them
// all (tests, tools). Game files include the headers of what they use, and
// engine/fwd.h for classes they only point to (tools/engine_includes.py
// keeps them so); nobody includes the engine's internals or the libraries
// under it.
#include "engine/Ads.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/SceneLoader.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Web.h"
#include "engine/Widgets.h"
#include "engine/World.h"
