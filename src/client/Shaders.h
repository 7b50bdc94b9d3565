#pragma once
// The scene renderer's GLSL, made from shared parts (the value noise is
// written once, for the ground and the clouds), for desktop OpenGL 3.3 or
// OpenGL ES 3.0, and a small program wrapper.
#include <string>

namespace engine::client {

namespace shaders {

enum class Dialect { Desktop, Es };

// Instances: a model matrix whose upper 3x3 is a rotation times a scale, a
// colour, and (material, phase, pattern, unused).
std::string SceneVertex(Dialect dialect);
// The scene's fragment shader for one material code (Looks.h), which it
// carries as a constant, so that it holds only that material's branch.
std::string SceneFragment(Dialect dialect, int material);
std::string ShadowVertex(Dialect dialect);
std::string ShadowFragment(Dialect dialect);
// A screen-covering triangle; the sky behind the scene, or the previous
// frame over it (the motion blur).
std::string SkyVertex(Dialect dialect);
std::string SkyFragment(Dialect dialect);
std::string BlendFragment(Dialect dialect);

}  // namespace shaders

// A linked program; 0 when it failed (ERROR says why).
unsigned CompileProgram(const std::string& vertex, const std::string& fragment, std::string& error);

}  // namespace engine::client
