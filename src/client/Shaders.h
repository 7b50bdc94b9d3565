#pragma once
// GLSL 3.30 sources of the scene renderer, and a small program wrapper.
#include <string>

namespace engine::client {

namespace shaders {
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kBlendFragment;
}  // namespace shaders

// A linked program; 0 when it failed (ERROR says why).
unsigned CompileProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace engine::client
