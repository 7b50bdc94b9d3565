/*
 * Defines one pointer for each entry of WF_GL_FUNCTIONS, null until Load fills it.
 */
#include "GL.h"

#include <SDL.h>

namespace engine::client::gl {

#define WF_GL_DEFINE(type, name) type name = nullptr;
WF_GL_FUNCTIONS(WF_GL_DEFINE)
#undef WF_GL_DEFINE

bool Load(std::string& missing) {
    missing.clear();
// Entry Clear is looked up as "glClear"; two failures read "glClear, glFinish".
#define WF_GL_LOAD(type, name)                                                 \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));          \
    if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    WF_GL_FUNCTIONS(WF_GL_LOAD)
#undef WF_GL_LOAD
    return missing.empty();
}

}  // namespace engine::client::gl
