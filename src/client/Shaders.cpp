/*
 * Assembles the GLSL source of the renderer's shaders and turns finished source into linked OpenGL
 * programs. The text is kept in pieces, and each builder function passes its pieces to join, which
 * puts the dialect's version lines in front of them. The order of the pieces matters, since GLSL
 * needs a function or macro to appear before its use. CompileProgram then takes one vertex text
 * and one fragment text, compiles both and links them, and returns 0 with a message when a step
 * fails. The builders only make strings, while CompileProgram needs a current OpenGL context.
 */
#include "Shaders.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "GL.h"

namespace engine::client {

namespace shaders {

namespace {

// Value noise on the plane: the ground's and the sand's mottling, the clouds.
const char* const kNoise = R"(float hash2(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash2(i), hash2(i + vec2(1.0, 0.0)), f.x), mix(hash2(i + vec2(0.0, 1.0)), hash2(i + vec2(1.0, 1.0)), f.x),
               f.y);
}
)";


// Instances: a model matrix whose upper 3x3 is a rotation times a scale,
// a colour, and (material, phase, unused, unused).
const char* const kSceneVertex = R"(layout(location = 0) in vec3 aPos;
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
out vec3 vLocal;  // the point in the part's own frame, in metres
flat out vec3 vLocalNormal;
flat out vec3 vSize;  // the part's extents in metres
flat out vec2 vPattern;  // the part's pattern seed and phase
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
    vSize = vec3(length(c0), length(c1), length(c2));
    vLocal = aPos * vSize;
    vLocalNormal = aNormal;
    vPattern = vec2(iExtra.z, iExtra.y);
    gl_Position = uViewProj * w;
}
)";

// sunLight wants a unit normal and returns the sun's share from 0 to 1. Faces turned away return 0
// before any look-up, and points outside the shadow map count as unshadowed, so the ground beyond
// it stays lit. The bias keeps a surface from shadowing itself. It grows as the light grazes,
// where depth changes faster across one texel: 0.0006 when facing the sun, 0.00155 at ndl 0.5,
// near 0.0025 edge-on.
const char* const kSceneFragmentHead = R"(in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vLight;
in vec3 vLocal;
flat in vec3 vLocalNormal;
flat in vec3 vSize;
flat in vec2 vPattern;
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
out vec4 fragColor;

float sunLight(vec3 n) {
    float ndl = dot(n, uToSun);
    if (ndl <= 0.0) return 0.0;
    if (uShadowTaps == 0) return ndl;
    vec3 s = vLight;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return ndl;
    float bias = mix(0.0025, 0.0006, ndl);
    // One look-up: a hard edge on a nearest-filtered map, a soft one on a
    // linear-filtered map (four texels compared and blended).
    return ndl * texture(uShadowMap, vec3(s.xy, s.z - bias));
}
)";

// On a road 8 m wide halfWidth is 4, so the kerb covers what lies 3.65 m or more from the centre
// and the white line runs from 3.25 to 3.45 m. Dashes are 3 m on, 3 m off, measured in world space
// so that they carry on across aligned pieces. Windows fade to an average colour as a cell nears
// pixel size, or they would shimmer: full detail up to 0.24 cells per pixel, none from 0.64. That
// average takes 0.3 of the lit colour because about 30% of upper windows are lit. Where glow is
// high, main takes away sunlight and adds the surface's own light.
const char* const kSceneFragmentSurfaces = R"(// 1 inside the band [a, b] of x, 0 outside, softened over a pixel.
float band(float x, float a, float b) {
    float w = max(fwidth(x), 1e-4);
    return clamp((x - a) / w + 0.5, 0.0, 1.0) * clamp((b - x) / w + 0.5, 0.0, 1.0);
}

// The surfaces with patterns of their own: the colour before lighting, and
// how much of it glows by itself (lit windows).
vec3 surface(int material, vec3 base, vec3 world, out float glow) {
    glow = 0.0;
    bool top = vLocalNormal.y > 0.5;
    // Across and along a face: for the sides, the horizontal and the height from the bottom.
    float h = abs(vLocalNormal.x) > 0.5 ? vLocal.z : vLocal.x;
    float v = vLocal.y + vSize.y * 0.5;
    if (material == 3) {
        // Asphalt: a kerb at each edge, a white edge line, a dashed centre line along the road.
        bool alongZ = vSize.z >= vSize.x;
        float across = alongZ ? vLocal.x : vLocal.z;
        float along = alongZ ? world.z : world.x;
        float halfWidth = (alongZ ? vSize.x : vSize.z) * 0.5;
        float e = halfWidth - abs(across);
        vec3 c = base * (0.85 + 0.3 * noise(world.xz * 0.8));
        c = mix(c, vec3(0.82), band(e, 0.55, 0.75) * 0.9);
        c = mix(c, vec3(0.9, 0.86, 0.6), band(abs(across), -1.0, 0.12) * step(fract(along / 6.0), 0.5));
        c = mix(c, vec3(0.68, 0.68, 0.66), step(e, 0.35));
        return c;
    }
    if (material == 4) {
        if (top) return base * 0.5;
        // Floors of 3.2 m, windows every 2.8 m; the ground floor has shop windows.
        vec2 cell = vec2(h / 2.8, v / 3.2);
        vec2 f = fract(cell);
        vec2 id = floor(cell) + vec2(vPattern.x * 13.0 + dot(vLocalNormal, vec3(3.0, 0.0, 7.0)), vPattern.x);
        float detail = clamp(1.6 - max(fwidth(cell.x), fwidth(cell.y)) * 2.5, 0.0, 1.0);
        bool ground = v < 3.2;
        float window = ground ? band(f.x, 0.06, 0.94) * band(v, 0.4, 2.7)
                              : band(f.x, 0.22, 0.78) * band(f.y, 0.3, 0.85);
        window *= step(v, vSize.y - 0.9);
        float lit = step(ground ? 0.4 : 0.7, hash2(id));
        vec3 glass = mix(vec3(0.14, 0.18, 0.25), vec3(0.42, 0.52, 0.64), 0.35 + 0.3 * hash2(id + 5.0));
        vec3 light = vec3(1.0, 0.86, 0.55) * (0.8 + 0.2 * hash2(id + 9.0));
        vec3 pane = mix(glass, light, lit);
        vec3 wall = base * (0.94 + 0.06 * step(0.9, f.y));
        vec3 average = mix(wall, mix(glass, light, 0.3), 0.3);
        glow = window * lit * detail * 0.85;
        return mix(average, mix(wall, pane, window), detail);
    }
    if (material == 5) return base * (0.8 + 0.32 * noise(world.xz * 0.15));
    if (material == 6) return base * (0.93 + 0.09 * noise(world.xz * 1.3));
    if (material == 7) {
        vec2 t = world.xz / 2.0;
        float detail = clamp(1.5 - max(fwidth(t.x), fwidth(t.y)) * 3.0, 0.0, 1.0);
        float joint = 1.0 - (1.0 - band(fract(t.x), 0.0, 0.04)) * (1.0 - band(fract(t.y), 0.0, 0.04));
        vec3 tile = base * (0.93 + 0.1 * hash2(floor(t)) - 0.12 * joint);
        return mix(base * 0.98, tile, detail);
    }
    if (material == 11) {
        if (top) return base * 0.8;
        float rib = 0.88 + 0.12 * step(0.5, fract(h * 2.2));
        float seam = 1.0 - 0.5 * band(fract(v / 2.6), 0.0, 0.04) * step(0.1, v);
        return base * rib * seam;
    }
    return base;
}

// Each material's program is compiled with its code as MATERIAL, so that
// it carries only its own branch.
const int kMaterial = MATERIAL;

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    vec3 color;
    float alpha = vColor.a;
    if (kMaterial == 1) {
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
        float swell = 0.94 + 0.1 * sin(p.x * 0.35 + p.y * 0.15 + t * 1.1);
        color = vColor.rgb * swell * (mix(uGroundAmbient, uSkyAmbient, 0.8) + uSunColor * diffuse) +
                uSunColor * specular + uFogColor * fresnel * 0.35;
        alpha = clamp(0.72 + 0.25 * fresnel, 0.0, 1.0) * vColor.a;
    } else if (kMaterial == 8) {
        color = vColor.rgb * 1.15;
    } else if (kMaterial == 9) {
        float on = step(0.0, sin(uTime * 9.0 + vPattern.y + vLocal.x * 2.0));
        color = vColor.rgb * mix(0.25, 1.6, on);
    } else if (kMaterial == 10) {
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.7);
        color = vColor.rgb * (ambient + 0.5 * uSunColor * max(dot(n, uToSun), 0.0) + 0.25);
        alpha = vColor.a * pow(abs(dot(n, v)), 1.5);
    } else if (kMaterial == 2) {
        // Effects glow: no shading, brighter at their centre.
        float rim = abs(dot(n, v));
        color = vColor.rgb * (1.2 + 0.6 * rim);
        alpha = 0.55 + 0.35 * rim;
    } else {
        float glow;
        vec3 base = surface(kMaterial, vColor.rgb, vWorld, glow);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        color = base * (ambient + uSunColor * sunLight(n) * (1.0 - glow)) + base * glow * 0.6;
    }
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    color = mix(color, uFogColor, smoothstep(0.0, 1.0, fog));
    fragColor = vec4(color, alpha);
}
)";

// The attribute locations match those of kSceneVertex, with the normal's location 1 left out, so
// one vertex layout can feed both. The light matrix is applied to the same world position from
// which the scene shader computes vLight, and the two must stay in step or shadows will slide off
// their casters.
const char* const kShadowVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// The depth comes from gl_Position alone, so no colour is written. The empty main is still needed
// because an OpenGL ES 3.0 program must have a fragment shader to link.
const char* const kShadowFragment = R"(void main() {}
)";

// A triangle covering the screen at the far plane (drawn after the opaque
// parts, it shades only what they left uncovered). Its corners carry the
// view rays, so each pixel only normalises its own.
const char* const kSkyVertex = R"(uniform mat4 uInvViewProj;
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

// Kept apart from main so that the noise functions can be placed between the two. vRay arrives
// unnormalised on purpose: the raw rays interpolate linearly over the triangle, while unit rays
// from the corners would give wrong directions in between.
const char* const kSkyFragmentHead = R"(in vec2 vNdc;
in vec3 vRay;
uniform vec3 uToSun;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform int uHasCamera;
out vec4 fragColor;
)";

// With no camera there is no view ray to trust, so the colour runs by screen height from uHorizon
// at the bottom to uZenith at the top. Dividing by dir.y projects the ray onto a flat sheet. The
// test against 0.02 keeps that divisor away from zero, and cover also starts from 0 at 0.02, so no
// edge shows there. Below the horizon uBelow takes over fully once dir.y reaches -0.25. The sun is
// a cosine test, so uToSun must have unit length: full brightness within about 1.8 degrees, fading
// out by about 3.1.
const char* const kSkyFragmentMain = R"(void main() {
    if (uHasCamera == 0) {
        fragColor = vec4(mix(uHorizon, uZenith, vNdc.y * 0.5 + 0.5), 1.0);
        return;
    }
    vec3 dir = normalize(vRay);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uZenith, sqrt(up));
    // Clouds: noise on a sheet high above, thinning toward the horizon.
    if (dir.y > 0.02) {
        vec2 q = dir.xz / dir.y * 0.9;
        float c = noise(q) * 0.65 + noise(q * 2.7 + 7.0) * 0.35;
        float cover = smoothstep(0.5, 0.8, c) * smoothstep(0.02, 0.25, dir.y);
        sky = mix(sky, vec3(0.97, 0.97, 0.99), cover * 0.85);
    }
    sky = mix(sky, uBelow, clamp(-dir.y * 4.0, 0.0, 1.0));
    float sun = dot(dir, uToSun);
    sky += vec3(1.0, 0.9, 0.7) * (smoothstep(0.9985, 0.9995, sun) * 1.5 + smoothstep(0.8, 1.0, sun) * 0.12);
    fragColor = vec4(sky, 1.0);
}
)";

// The previous frame over this one, for the motion-blur effect.
const char* const kBlendFragment = R"(in vec2 vNdc;
uniform sampler2D uImage;
uniform float uAmount;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uImage, vNdc * 0.5 + 0.5).rgb, uAmount);
}
)";

// The first lines of every shader: the language version and, for OpenGL
// ES, the precision of each kind of value (ES gives samplers of depth
// comparisons none by default).
std::string header(Dialect dialect) {
    // GLSL accepts nothing but blanks and comments before the version directive, so this text has
    // to lead every shader.
    if (dialect == Dialect::Desktop) return "#version 330 core\n";
    // An ES fragment shader has no default precision for float and would not compile without one.
    // Its int and sampler2D defaults are lower than highp.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

// Appends the parts in the order given and puts nothing between them, so each part must end with
// its own newline. Otherwise a following line could run into a directive such as a define. The
// views are read only during the call.
std::string join(Dialect dialect, std::initializer_list<std::string_view> parts) {
    std::string text = header(dialect);
    for (std::string_view p : parts) text += p;
    return text;
}

}  // namespace

std::string SceneVertex(Dialect d) { return join(d, {kSceneVertex}); }
// Makes one text per material. For material 4 the line after the header is "#define MATERIAL 4",
// which kMaterial picks up as a constant, letting the compiler drop the branches of the other
// materials.
std::string SceneFragment(Dialect d, int material) {
    const std::string define = "#define MATERIAL " + std::to_string(material) + "\n";
    // The define must precede kSceneFragmentSurfaces, which reads it, and so must the head with
    // sunLight and kNoise with hash2 and noise, which that last piece calls.
    return join(d, {define, kSceneFragmentHead, kNoise, kSceneFragmentSurfaces});
}
std::string ShadowVertex(Dialect d) { return join(d, {kShadowVertex}); }
std::string ShadowFragment(Dialect d) { return join(d, {kShadowFragment}); }
std::string SkyVertex(Dialect d) { return join(d, {kSkyVertex}); }
// The noise goes after the head and before the main that calls it. It uses no inputs or uniforms,
// so the scene and the sky can share it.
std::string SkyFragment(Dialect d) { return join(d, {kSkyFragmentHead, kNoise, kSkyFragmentMain}); }
// Reads vNdc, which of the vertex texts here only SkyVertex writes, so the two belong in one
// program. It maps -1..1 to texture coordinates 0..1.
std::string BlendFragment(Dialect d) { return join(d, {kBlendFragment}); }

}  // namespace shaders

namespace {

// Returns a shader that the caller must delete, or 0 after writing the driver's log to error. On
// success error is left as it was.
unsigned compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = gl::CreateShader(kind);
    // A null length array means the source is read up to its terminating zero. OpenGL copies the
    // text, so the pointer need not outlive this call.
    gl::ShaderSource(s, 1, &source, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the terminating zero and may be 0 when there is no log. At
        // least one zeroed char is kept, so log.data() is a valid, possibly empty, C string either
        // way.
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        gl::GetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Returns a program that the caller owns, or 0 with error naming the step that failed: "vertex
// shader: ", "fragment shader: " or "link: ". The vertex text is compiled first, so when both are
// broken only its log is reported.
unsigned CompileProgram(const std::string& vertex, const std::string& fragment, std::string& error) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex.c_str(), error);
    if (!vs) return 0;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment.c_str(), error);
    if (!fs) {
        // No program holds the vertex shader yet, so it would leak if it were not deleted here.
        gl::DeleteShader(vs);
        return 0;
    }
    const GLuint p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    gl::LinkProgram(p);
    // Deleting an attached shader only marks it, and OpenGL frees it along with the program. Doing
    // this straight after linking means the paths below have just the program to clean up.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    // Linking finds faults that neither compile can see, such as a fragment input that the vertex
    // shader does not write.
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        gl::GetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        // This also releases the two shaders marked for deletion above, so a failed link leaves no
        // OpenGL objects behind.
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::client
