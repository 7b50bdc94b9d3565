// The client's OpenGL functions on WebGL 2 (OpenGL ES 3.0): each one the
// browser's own, looked up once the context exists, in place of the desktop
// client's SDL loader (GL.cpp).
//
// The renderer's shaders are written for OpenGL 3.3 core; OpenGL ES 3.0's
// GLSL takes the same language under its own first line and default
// precisions, which the shader source is given here as it is handed over.
#include <EGL/egl.h>

#include <cstring>
#include <string>
#include <vector>

#include "GL.h"

namespace engine::client::gl {

#define WF_GL_DEFINE(type, name) type name = nullptr;
WF_GL_FUNCTIONS(WF_GL_DEFINE)
#undef WF_GL_DEFINE

namespace {

PFNGLSHADERSOURCEPROC browserShaderSource = nullptr;

constexpr const char* kDesktopVersion = "#version 330 core";
constexpr const char* kBrowserHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

// Hands over SOURCES with a desktop first line made OpenGL ES 3.0's.
void shaderSourceForBrowser(GLuint shader, GLsizei count, const GLchar* const* sources,
                                       const GLint* lengths) {
    std::string all;
    for (GLsizei i = 0; i < count; ++i) {
        if (!sources[i]) continue;
        all += lengths && lengths[i] >= 0 ? std::string(sources[i], static_cast<std::size_t>(lengths[i]))
                                          : std::string(sources[i]);
    }
    if (all.rfind(kDesktopVersion, 0) == 0) {
        std::size_t eol = all.find('\n');
        all = kBrowserHeader + (eol == std::string::npos ? std::string() : all.substr(eol + 1));
    }
    const GLchar* text = all.c_str();
    browserShaderSource(shader, 1, &text, nullptr);
}

}  // namespace

bool Load(std::string& missing) {
    missing.clear();
#define WF_GL_LOAD(type, name)                                                    \
    name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));                 \
    if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    WF_GL_FUNCTIONS(WF_GL_LOAD)
#undef WF_GL_LOAD
    if (ShaderSource) {
        browserShaderSource = ShaderSource;
        ShaderSource = shaderSourceForBrowser;
    }
    return missing.empty();
}

}  // namespace engine::client::gl
