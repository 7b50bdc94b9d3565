/*
 * Holds the GLSL sources of the scene, shadow, sky and blend programs, and turns a vertex and
 * fragment pair into a linked program. The scene and shadow programs read the same instance
 * records; the sky and blend programs share one vertex shader that needs no buffers. Attribute
 * locations, uniform names and material numbers are agreed with the renderer by hand. A uniform
 * renamed on one side raises no error and simply stays unset.
 */
#include "Shaders.h"

#include <vector>

#include "GL.h"

namespace engine::client {

namespace shaders {

// Instances: a model matrix whose upper 3x3 is a rotation times a scale,
// a colour, and (material, phase, unused, unused).
const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iExtra;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vLight;  // where the shadow map sees it (an orthographic view: exact per vertex)
flat out int vMaterial;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec3 p = aPos;
    int material = int(iExtra.x + 0.5);
    if (material == 2) p *= 1.0 + 0.14 * sin(uTime * 13.0 + iExtra.y);
    vec4 w = M * vec4(p, 1.0);
    // The normal matrix of a rotation times a scale: each column over its squared length.
    vec3 c0 = M[0].xyz, c1 = M[1].xyz, c2 = M[2].xyz;
    vNormal = c0 * (aNormal.x / max(dot(c0, c0), 1e-8)) + c1 * (aNormal.y / max(dot(c1, c1), 1e-8)) +
              c2 * (aNormal.z / max(dot(c2, c2), 1e-8));
    vWorld = w.xyz;
    vLight = (uLightViewProj * w).xyz * 0.5 + 0.5;
    vColor = iColor;
    vMaterial = material;
    gl_Position = uViewProj * w;
}
)";

// Shades by material, then fades into fog. sunLight returns the cosine to the sun times the shadow
// result; points outside the map count as lit. Its depth bias grows from 0.0006 facing the sun to
// 0.0025 at grazing angles, where self-shadowing is worst. Four taps sit 0.75 texel off centre to
// soften edges. Water derives its waves from world position, so neighbouring surfaces join without
// a seam. Effects ignore light and the instance's alpha. With fog from 100 to 500, a point 300
// away is half fog colour.
const char* const kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vLight;
flat in int vMaterial;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;           // start, end
uniform float uTime;
uniform int uShadowTaps;     // 0: no shadows
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColor;

float sunLight(vec3 n) {
    float ndl = dot(n, uToSun);
    if (ndl <= 0.0) return 0.0;
    if (uShadowTaps == 0) return ndl;
    vec3 s = vLight;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return ndl;
    float bias = mix(0.0025, 0.0006, ndl);
    float lit;
    if (uShadowTaps == 1) {
        lit = texture(uShadowMap, vec3(s.xy, s.z - bias));
    } else {
        float o = 0.75 * uShadowTexel;
        lit = 0.25 * (texture(uShadowMap, vec3(s.xy + vec2(-o, -o), s.z - bias)) +
                      texture(uShadowMap, vec3(s.xy + vec2(o, -o), s.z - bias)) +
                      texture(uShadowMap, vec3(s.xy + vec2(-o, o), s.z - bias)) +
                      texture(uShadowMap, vec3(s.xy + vec2(o, o), s.z - bias)));
    }
    return ndl * lit;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    vec3 color;
    float alpha = vColor.a;
    if (vMaterial == 1) {
        // Water: waves in the normal, the sun's glint, more opaque at grazing angles.
        float t = uTime;
        vec2 p = vWorld.xz;
        float dx = 0.09 * cos(p.x * 0.8 + t * 1.7) + 0.05 * cos(p.x * 1.9 - p.y * 0.7 + t * 2.3);
        float dz = 0.09 * cos(p.y * 0.9 + t * 1.3) + 0.05 * cos(p.y * 2.1 + p.x * 0.6 - t * 2.9);
        vec3 wn = normalize(vec3(-dx, 1.0, -dz));
        float diffuse = sunLight(wn) * 0.7;
        vec3 h = normalize(uToSun + v);
        float specular = pow(max(dot(wn, h), 0.0), 90.0) * 1.4;
        float fresnel = pow(1.0 - max(dot(wn, v), 0.0), 3.0);
        color = vColor.rgb * (mix(uGroundAmbient, uSkyAmbient, 0.8) + uSunColor * diffuse) +
                uSunColor * specular + uFogColor * fresnel * 0.35;
        alpha = clamp(0.72 + 0.25 * fresnel, 0.0, 1.0) * vColor.a;
    } else if (vMaterial == 2) {
        // Effects glow: no shading, brighter at their centre.
        float rim = abs(dot(n, v));
        color = vColor.rgb * (1.2 + 0.6 * rim);
        alpha = 0.55 + 0.35 * rim;
    } else {
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        color = vColor.rgb * (ambient + uSunColor * sunLight(n));
    }
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    color = mix(color, uFogColor, smoothstep(0.0, 1.0, fog));
    fragColor = vec4(color, alpha);
}
)";

// Uses the scene shader's locations for position and matrix, so the same vertex arrays serve both
// passes. The matrix must be the one the scene pass gets as uLightViewProj, or the depths compared
// there would not correspond. The scene shader's pulsing is left out, since effects do not enter
// the caster buckets.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// Empty because the map holds depth alone, which the rasteriser writes without help.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// A triangle covering the screen at the far plane (drawn after the opaque
// parts, it shades only what they left uncovered). Its corners carry the
// view rays, so each pixel only normalises its own.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec2 vNdc;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Without a camera there are no view rays, so the colour runs from horizon to zenith by screen
// height. Otherwise it follows the ray's direction: the square root makes the sky leave the
// horizon tone quickly, with a height of 0.25 already halfway to the zenith, and a ray reaches
// uBelow in full at -0.25. The sun is a disc that fades out between about 1.8 and 3.1 degrees from
// its centre, inside a faint halo that reaches about 37 degrees.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
in vec3 vRay;
uniform vec3 uToSun;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform int uHasCamera;
out vec4 fragColor;
void main() {
    if (uHasCamera == 0) {
        fragColor = vec4(mix(uHorizon, uZenith, vNdc.y * 0.5 + 0.5), 1.0);
        return;
    }
    vec3 dir = normalize(vRay);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uZenith, sqrt(up));
    sky = mix(sky, uBelow, clamp(-dir.y * 4.0, 0.0, 1.0));
    float sun = dot(dir, uToSun);
    sky += vec3(1.0, 0.9, 0.7) * (smoothstep(0.9985, 0.9995, sun) * 1.5 + smoothstep(0.8, 1.0, sun) * 0.12);
    fragColor = vec4(sky, 1.0);
}
)";

// The previous frame over this one, for the motion-blur effect.
const char* const kBlendFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uImage;
uniform float uAmount;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uImage, vNdc * 0.5 + 0.5).rgb, uAmount);
}
)";

}  // namespace shaders

namespace {

// Returns a shader that the caller must delete, or 0 with the compiler's log in ERROR. On success
// ERROR is left as it was.
unsigned compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = gl::CreateShader(kind);
    gl::ShaderSource(s, 1, &source, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The length GL reports includes the closing zero. If there is no log, the single zeroed
        // character still makes a valid empty string for the message below.
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        gl::GetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        // The caller gets only 0 and could not free the shader itself.
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Compiles both stages and links them. The caller owns the returned program; 0 means failure, with
// ERROR naming the stage, and by then everything made here has been released.
unsigned CompileProgram(const char* vertex, const char* fragment, std::string& error) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        gl::DeleteShader(vs);
        return 0;
    }
    const GLuint p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    gl::LinkProgram(p);
    // An attached shader is only marked for deletion and lives as long as the program holds it.
    // Doing this before the status check covers success and failure alike.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    // Two stages that compile alone can still fail together, for example when the fragment shader
    // reads an input that the vertex shader does not write.
    if (!ok) {
        GLint len = 0;
        gl::GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        gl::GetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::client
