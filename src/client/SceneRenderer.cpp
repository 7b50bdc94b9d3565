/*
 * Turns the active objects of a World, and the short effects asked for, into instanced GL draws
 * with shadows, sky, see-through passes and optional motion blur. Prepare reads the world: it
 * picks a camera, fits the light's box ahead of it, and gather sorts each part's instances into
 * buckets by material and mesh. Submit then takes no World: it uploads those buckets as one buffer
 * and draws the shadow map, the solid parts, the sky, water, the other see-through parts and the
 * blur, in that order. Init must have succeeded first, and Prepare must come before Submit, which
 * works from the buckets, prepared_ and frameUniforms_. Rig poses need memory between frames,
 * which tracked_ holds for each object, counted by frame_.
 */
#include "SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "GL.h"
#include "Shaders.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Services.h"
#include "engine/World.h"

namespace engine::client {

namespace {

// The sun and the sky.
const Vec3 kToSun = glm::normalize(Vec3(0.35f, 0.85f, -0.4f));
const Vec3 kSunColor(0.86f, 0.82f, 0.74f);
const Vec3 kSkyAmbient(0.46f, 0.5f, 0.58f);
const Vec3 kGroundAmbient(0.3f, 0.28f, 0.26f);
const Vec3 kZenith(0.3f, 0.52f, 0.9f);
// Doubles as the fog colour in sceneUniforms, so a change here must suit both the sky and the
// distant ground that fades into it.
const Vec3 kHorizon(0.7f, 0.81f, 0.94f);
const Vec3 kBelow(0.68f, 0.78f, 0.9f);
// The square around the camera's view that shadows are worked out in.
constexpr float kShadowRadius = 55.0f;

// These overloads write to the program in use, while PROGRAM serves just to look up the location:
// UseProgram(program) has to come first. A name the shader lacks gives location -1, which GL
// ignores without an error.
void uniform(unsigned program, const char* name, const Vec3& v) {
    gl::Uniform3fv(gl::GetUniformLocation(program, name), 1, glm::value_ptr(v));
}
void uniform(unsigned program, const char* name, const glm::mat4& m) {
    gl::UniformMatrix4fv(gl::GetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(m));
}
void uniform(unsigned program, const char* name, float f) {
    gl::Uniform1f(gl::GetUniformLocation(program, name), f);
}
void uniform(unsigned program, const char* name, int i) {
    gl::Uniform1i(gl::GetUniformLocation(program, name), i);
}

// The six clip planes of M in the space M maps from, each as (normal, offset) with its normal
// pointing inwards. A point is kept when -w <= x, y, z <= w, so each plane is the fourth row plus
// or minus another row. glm stores columns first, hence m[column][row] in the helper.
std::array<Vec4, 6> frustumPlanes(const glm::mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<Vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                             row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Unit normals make the dot product in inside() a true distance that can be compared with a
    // radius. The floor avoids a division by zero for a degenerate matrix.
    for (auto& plane : p) plane /= std::max(glm::length(Vec3(plane)), 1e-8f);
    return p;
}

// True unless the sphere lies wholly behind one plane. A sphere near a corner may pass though it
// is outside, which costs a needless draw but loses nothing that could be seen.
bool inside(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
    for (const auto& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

// Scale acts first, then rotation, then position. Built from one scale an axis, the matrix cannot
// hold the shear that a turned child of an unevenly scaled parent would have.
glm::mat4 objectMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.Rotation());
    m[3] = Vec4(t.Position(), 1.0f);
    return glm::scale(m, t.LossyScale());
}

// The unit cylinder turned so that its axis runs along AXIS (0 x, 1 y, 2 z).
glm::mat4 alongAxis(int axis) {
    // A quarter turn about z takes y to -x and leaves z alone; the one below, about x, takes y to
    // z and z to -y. The capsule code in addPart relies on which extents the cylinder's x and z
    // end up along.
    if (axis == 0) return glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1));
    if (axis == 2) return glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0));
    return glm::mat4(1.0f);
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    // The shadow program is the first thing Init makes, so without it there is nothing to delete.
    // After an Init that failed later on, the names still 0 are ignored by GL's delete calls. The
    // GL context must be current here.
    if (!shadowProgram_) return;
    gl::DeleteVertexArrays(kMeshCount, meshVao_);
    gl::DeleteBuffers(kMeshCount, meshVbo_);
    gl::DeleteBuffers(kMeshCount, meshIbo_);
    gl::DeleteBuffers(1, &instanceVbo_);
    gl::DeleteVertexArrays(1, &emptyVao_);
    for (unsigned p : scenePrograms_)
        if (p) gl::DeleteProgram(p);
    for (unsigned p : {shadowProgram_, skyProgram_, blendProgram_}) gl::DeleteProgram(p);
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) gl::DeleteTextures(1, &shadowTex_);
    if (historyTex_) gl::DeleteTextures(1, &historyTex_);
}

bool SceneRenderer::Init(std::string& error) {
    using shaders::Dialect;
    // The table's order matters to the destructor: the shadow program has to stay first. Sky and
    // blend share one vertex shader, as both are drawn as a single triangle with no vertex data.
    struct Source {
        unsigned* program;
        std::string vs, fs;
        const char* name;
    } sources[] = {{&shadowProgram_, shaders::ShadowVertex(Dialect::Desktop), shaders::ShadowFragment(Dialect::Desktop),
                    "shadow"},
                   {&skyProgram_, shaders::SkyVertex(Dialect::Desktop), shaders::SkyFragment(Dialect::Desktop), "sky"},
                   {&blendProgram_, shaders::SkyVertex(Dialect::Desktop), shaders::BlendFragment(Dialect::Desktop),
                    "blend"}};
    for (auto& s : sources) {
        *s.program = CompileProgram(s.vs, s.fs, error);
        if (!*s.program) {
            // Puts the program's name before the text CompileProgram was given to fill, so the
            // caller can tell which shader failed.
            error = std::string("the ") + s.name + " program: " + error;
            return false;
        }
    }
    // The scene's fragment shader once for each material, its code a constant.
    const std::string vertex = shaders::SceneVertex(Dialect::Desktop);
    // scenePrograms_ is indexed by the material's code, the same number addInstance uses to choose
    // a bucket and drawMaterials to choose a program.
    for (int m = 0; m < kMaterials; ++m) {
        scenePrograms_[m] = CompileProgram(vertex, shaders::SceneFragment(Dialect::Desktop, m), error);
        if (!scenePrograms_[m]) {
            error = "the scene program: " + error;
            return false;
        }
    }
    // A core profile draws nothing without a vertex array bound, even when no attribute is read;
    // the sky and the blur use this empty one.
    gl::GenVertexArrays(1, &emptyVao_);
    gl::GenBuffers(1, &instanceVbo_);
    gl::GenVertexArrays(kMeshCount, meshVao_);
    gl::GenBuffers(kMeshCount, meshVbo_);
    gl::GenBuffers(kMeshCount, meshIbo_);
    for (int m = 0; m < kMeshCount; ++m) {
        const MeshData data = MakeMesh(static_cast<MeshId>(m));
        meshIndexCount_[m] = static_cast<int>(data.indices.size());
        // The vertex array has to be bound before the index buffer: it records that binding, and
        // drawBuckets relies on it by binding the vertex array alone.
        gl::BindVertexArray(meshVao_[m]);
        gl::BindBuffer(GL_ARRAY_BUFFER, meshVbo_[m]);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                       data.vertices.data(), GL_STATIC_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_[m]);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                       data.indices.data(), GL_STATIC_DRAW);
        // Each vertex is six floats, two groups of three, so the stride is 24 bytes and the second
        // group starts at byte 12. MakeMesh has to deliver this layout.
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                reinterpret_cast<void*>(3 * sizeof(float)));
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Attributes 2 to 7 are the six four-float groups of an Instance (four matrix columns,
        // colour, extra), stepped once an instance instead of once a vertex. Their pointers are
        // left to drawBuckets, since the offset of a bucket changes from frame to frame.
        for (unsigned a = 2; a < 8; ++a) {
            gl::EnableVertexAttribArray(a);
            gl::VertexAttribDivisor(a, 1);
        }
    }
    gl::BindVertexArray(0);
    if (gl::GetError() != GL_NO_ERROR) {
        error = "the mesh buffers cannot be made";
        return false;
    }
    return true;
}

// ------------------------------------------------------------ what is drawn

bool SceneRenderer::chooseCamera(World& world, int width, int height, View& view, Camera*& camera) {
    camera = nullptr;
    // There is no break, so with several active cameras the last one listed wins. Without any, the
    // result is false and VIEW is left as it was.
    for (Component* c : world.ComponentsOfClass(Camera::StaticClass()))
        if (c && c->isActiveAndEnabled()) camera = static_cast<Camera*>(c);
    if (!camera) return false;
    const Transform& t = camera->transform();
    // Keeps near above zero and far beyond near, without which the projection would divide by
    // zero.
    const float nearPlane = std::max(camera->nearClipPlane, 0.01f);
    view.farPlane = std::max(camera->farClipPlane, nearPlane + 1.0f);
    // The field of view is the vertical one of a 16:9 screen: a narrower
    // screen (a tablet, a phone held upright) widens it to keep that screen's
    // sideways view, so that the store's creature or the street ahead is not cut.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    float fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
    // Widens the half angle's tangent by the ratio of the two aspects. A field of 60 degrees on a
    // 4:3 screen becomes 2 * atan(0.577 * 1.333), about 75; at 9:16 the sum gives about 123 and
    // the cap holds it to 120.
    if (constexpr float kWide = 16.0f / 9.0f; aspect < kWide)
        fov = std::min(glm::degrees(2.0f * std::atan(std::tan(glm::radians(fov) * 0.5f) * kWide / aspect)), 120.0f);
    view.proj = glm::perspective(glm::radians(fov), aspect, nearPlane, view.farPlane);
    // Built from rotation and position alone, so a scale on the camera's object does not stretch
    // the view.
    glm::mat4 cameraWorld = glm::mat4_cast(t.Rotation());
    cameraWorld[3] = Vec4(t.Position(), 1.0f);
    // The world's z runs forward and a camera looks along its own z; GL's
    // view space looks down its -z: mirror z.
    view.view = glm::scale(glm::mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraWorld);
    view.viewProj = view.proj * view.view;
    view.eye = t.Position();
    view.forward = t.Forward();
    view.cull = camera->layerCullDistances();
    // Taken from the combined matrix, so the planes are in world space and can be tested against
    // an instance's centre directly.
    view.planes = frustumPlanes(view.viewProj);
    return true;
}

// Sorts one mesh instance into the bucket it is drawn from and, apart from that, into the shadow
// casters. VISIBLE is set to true when the instance is in view but is not reset otherwise, so a
// caller can pass one flag through all the parts of an object.
void SceneRenderer::addInstance(const glm::mat4& model, MeshId mesh, const Vec4& color, Material material, float phase,
                                const View& view, bool shadows, bool& visible, float pattern) {
    const Vec3 centre(model[3]);
    // Half the diagonal of the scaled unit cube, which bounds a mesh that fits that cube, however
    // it is turned. A sphere one unit across gets 0.87, so the coarse mesh below takes over beyond
    // about 60 units; under about 0.52 across it is used at every distance.
    const float radius = 0.5f * std::sqrt(glm::dot(Vec3(model[0]), Vec3(model[0])) +
                                          glm::dot(Vec3(model[1]), Vec3(model[1])) +
                                          glm::dot(Vec3(model[2]), Vec3(model[2])));
    // A small or far sphere is drawn with fewer faces: it looks the same and costs a quarter.
    if (mesh == kSphereMesh && (radius < 0.45f || glm::distance(centre, view.eye) > 40.0f * radius + 25.0f))
        mesh = kCoarseSphereMesh;
    // The fields must stay 24 floats in this order, because drawBuckets points the vertex
    // attributes at them by fixed offsets.
    Instance in;
    std::copy_n(glm::value_ptr(model), 16, in.model);
    in.color[0] = color.x;
    in.color[1] = color.y;
    in.color[2] = color.z;
    in.color[3] = color.w;
    in.extra[0] = static_cast<float>(static_cast<int>(material));
    in.extra[1] = phase;
    in.extra[2] = pattern;
    in.extra[3] = 0.0f;
    // See-through parts are drawn after the opaque ones.
    const bool clear = material == Material::Effect || material == Material::Smoke ||
                       (color.w < 0.99f && material != Material::Water);
    if (inside(view.planes, centre, radius)) {
        visible = true;
        // The code indexes the bucket arrays, so it is held within them.
        const int code = std::clamp(static_cast<int>(material), 0, kMaterials - 1);
        // Water goes with the see-through buckets whatever its alpha, and Submit draws it there
        // ahead of the rest. A faded part of an ordinary material keeps its own program and just
        // changes set.
        Bucket* b = material == Material::Water || clear ? clear_[code] : lit_[code];
        b[mesh].items.push_back(in);
    }
    // Flat, wide parts (the ground) have nothing below them to shade.
    const float sx = glm::length(Vec3(model[0])), sy = glm::length(Vec3(model[1])), sz = glm::length(Vec3(model[2]));
    // Over 20 units both ways and less than a tenth as high as its shorter side: a 30 by 30 slab 2
    // high counts as ground and casts nothing, one 4 high still casts.
    const bool ground = mesh != kSphereMesh && std::min(sx, sz) > 20.0f && sy < 0.1f * std::min(sx, sz);
    // Nor does a flat plane (a road, a lawn, a towel) cast a shadow worth its fill.
    const bool casts = mesh != kPlaneMesh && material != Material::Water && material != Material::Effect &&
                       material != Material::Smoke && material != Material::Glow && material != Material::Flash;
    // Tested against the light's box, not the camera's view: an object out of sight may still
    // throw its shadow into the picture. That is why this stands apart from the view test and
    // leaves VISIBLE alone.
    if (shadows && casts && color.w > 0.5f && !ground &&
        inside(lightPlanes_, centre, radius))
        casters_[mesh].items.push_back(in);
}

void SceneRenderer::addPart(const GameObject& o, const glm::mat4& world, const LookPart& part, const View& view,
                            bool shadows, bool& visible) {
    // A number from 0 to about 368 taken from the object's address: steady while the object lives,
    // and likely to differ between neighbours, so that they need not move in step. It is not the
    // same from one run to the next.
    const float phase = static_cast<float>(reinterpret_cast<std::uintptr_t>(&o) % 997) * 0.37f;
    if (part.shape == Shape::Rig) {
        // PoseRig appends, and pieces_ is a scratch list shared with gatherEffects, so it must be
        // emptied before each rig.
        pieces_.clear();
        // The rig gets WORLD without part.placed, as it is handed the whole part. The pose is
        // worked out before any view test, so an object behind the camera keeps its stride and its
        // age.
        PoseRig(part, world, poseOf(o, part, world), pieces_);
        for (const RigPiece& p : pieces_)
            addInstance(p.model, p.mesh, p.color, p.material, phase, view, shadows, visible);
        return;
    }
    if (part.shape == Shape::Place || part.shape == Shape::Model) return;  // expanded by the cache
    const glm::mat4 m = world * part.placed;
    // A zero extent would flatten the matrix to one that cannot be inverted; a sliver is drawn
    // instead.
    const Vec3 s = glm::max(part.size, Vec3(1e-4f));
    const Vec4& c = part.color;
    const Material mat = part.material;
    const float pattern = part.seed;
    switch (part.shape) {
        case Shape::Box: addInstance(glm::scale(m, s), kBoxMesh, c, mat, phase, view, shadows, visible, pattern); break;
        case Shape::Sphere: addInstance(glm::scale(m, s), kSphereMesh, c, mat, phase, view, shadows, visible); break;
        case Shape::Cylinder: addInstance(glm::scale(m, s), kCylinderMesh, c, mat, phase, view, shadows, visible); break;
        case Shape::Cone: addInstance(glm::scale(m, s), kConeMesh, c, mat, phase, view, shadows, visible); break;
        case Shape::Wedge: addInstance(glm::scale(m, s), kWedgeMesh, c, mat, phase, view, shadows, visible); break;
        case Shape::Plane:
            // A plane has no height, so the y of its size is ignored.
            addInstance(glm::scale(m, Vec3(s.x, 1.0f, s.z)), kPlaneMesh, c, mat, phase, view, shadows, visible, pattern);
            break;
        case Shape::Place:
        case Shape::Model:
        case Shape::Rig: break;
        case Shape::Capsule: {
            // A cylinder along the longest extent with a sphere at each end.
            const int axis = s.x >= s.y && s.x >= s.z ? 0 : (s.z >= s.y ? 2 : 1);
            // The width is the mean of the two shorter extents, and the caps take it from the
            // length. Size (1, 3, 1) gives axis y, across 1 and body 2, with spheres centred at -1
            // and +1: 3 in all. Three equal extents leave no body, just two spheres in one place.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float across = 0.5f * (s[u] + s[v]);
            const float body = std::max(s[axis] - across, 0.0f);
            // Turned onto its axis, the cylinder's own x and z lie along these extents.
            const float ex = axis == 1 ? s.x : s[u], ez = axis == 1 ? s.z : s[v];
            const Vec3 bodyScale(ex, body, ez), capScale(ex, across, ez);
            const glm::mat4 turned = m * alongAxis(axis);
            if (body > 0)
                addInstance(glm::scale(turned, bodyScale), kCylinderMesh, c, mat, phase, view, shadows, visible);
            for (float end : {-0.5f, 0.5f}) {
                const glm::mat4 cap = glm::translate(turned, Vec3(0, end * body, 0));
                addInstance(glm::scale(cap, capScale), kSphereMesh, c, mat, phase, view, shadows, visible);
            }
            break;
        }
    }
}

namespace {

// True when a body below O (its bones) is no longer kinematic: it has gone limp.
bool limpBelow(const GameObject& o, int depth) {
    // O's own body is not looked at. A child with a kinematic body ends the search down its
    // branch; children without a body are searched further until DEPTH runs out, so poseOf's depth
    // of 2 reaches three levels down.
    const Transform& t = o.transform;
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        const GameObject& c = t.GetChild(i)->gameObject();
        if (const Rigidbody* b = c.GetComponent<Rigidbody>()) {
            if (!b->isKinematic()) return true;
        } else if (depth > 0 && limpBelow(c, depth - 1)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Gathers what a rig needs to know and brings the object's record in tracked_ up to date. Movement
// is counted once a frame: for a second rig on the same object k.frame already equals frame_, so
// neither branch below runs again.
RigPose SceneRenderer::poseOf(const GameObject& o, const LookPart& rig, const glm::mat4& world) {
    RigPose pose;
    const auto id = o.handle().id();
    // The generation fills the upper half of the key, so a new object that reuses an old index
    // does not inherit the old one's stride and trail.
    Tracked& k = tracked_[static_cast<std::uint64_t>(id.generation) << 32 | id.index];
    const Vec3 at(world[3]);
    // A clock that stands still or runs back gives 0, and a long stall counts as a quarter of a
    // second at most.
    const float dt = static_cast<float>(std::clamp(time_ - lastTime_, 0.0, 0.25));
    // Last posed in frame 10 and now in 11, the record goes on; in 12 it starts afresh. An object
    // that was inactive, or beyond its layer's cull distance, therefore also restarts when it
    // comes back.
    if (k.frame + 1 < frame_ || k.frame == 0) {
        // New, or back on after a while: its effects start again.
        k = Tracked{};
        k.last = at;
        k.since = time_;
    } else if (k.frame + 1 == frame_) {
        Vec3 d = at - k.last;
        // Only movement over the ground counts, so a fall or a jump does not drive the legs.
        d.y = 0;
        const float moved = glm::length(d);
        k.travelled += moved;
        // Eases towards the new speed so that uneven frames do not make the gait jitter. At 60
        // frames a second each frame closes about 13 percent of the gap; from an eighth of a
        // second up the new value is taken whole. With dt at 0 the old speed stays, which avoids a
        // division by zero.
        if (dt > 0) k.speed = glm::mix(k.speed, moved / dt, std::min(dt * 8.0f, 1.0f));
        k.last = at;
    }
    k.frame = frame_;
    const auto kind = static_cast<RigKind>(rig.kind);
    if (kind == RigKind::Snake) {
        const Vec3 head(world * rig.placed * Vec4(RigHeadPoint(kind), 1.0f));
        // A point is added once the head is more than 0.25 from the newest one, so the trail
        // measures distance, not frames, and a resting snake keeps its shape. The front may lag
        // behind the head by that much.
        if (k.trail.empty() || glm::distance(k.trail.front(), head) > 0.25f) {
            k.trail.insert(k.trail.begin(), head);
            if (k.trail.size() > 48) k.trail.pop_back();
        }
        // The pose borrows the trail from tracked_, so it has to be used before that record
        // changes or is erased.
        pose.trail = &k.trail;
    }
    if (const Animator* a = o.GetComponent<Animator>()) {
        pose.state = a->CurrentStateName();
        pose.stateTime = static_cast<float>(a->CurrentStateTime());
    }
    pose.speed = k.speed;
    pose.travelled = k.travelled;
    // Wrapped each hour so that a float still resolves steps under a millisecond; time_ itself is
    // a double.
    pose.time = static_cast<float>(std::fmod(time_, 3600.0));
    pose.age = static_cast<float>(time_ - k.since);
    // Objects that share a name share this number, and so the look that hangs on it.
    pose.variety = static_cast<unsigned>(std::hash<std::string>{}(o.name));
    if (kind == RigKind::Person) pose.limp = limpBelow(o, 2);
    return pose;
}

void SceneRenderer::clearBuckets() {
    // Prepare also calls this when there is no camera, so that Submit does not upload the
    // instances of an earlier frame.
    for (int k = 0; k < kMaterials; ++k)
        for (int m = 0; m < kMeshCount; ++m) {
            lit_[k][m].items.clear();
            clear_[k][m].items.clear();
        }
    for (int m = 0; m < kMeshCount; ++m) casters_[m].items.clear();
}

void SceneRenderer::gather(World& world, const View& view, bool shadows, const glm::mat4& lightViewProj) {
    clearBuckets();
    visibleObjects_.clear();
    // Has to advance before the first poseOf, which compares it with each record. It stands still
    // in frames without a camera, so those do not make the rigs start again.
    ++frame_;
    // Objects no rig has drawn for a while are forgotten.
    if (frame_ % 256 == 0)
        for (auto it = tracked_.begin(); it != tracked_.end();)
            it = frame_ - it->second.frame > 8 ? tracked_.erase(it) : std::next(it);
    lightViewProj_ = lightViewProj;
    // addInstance reads these planes, so they must be set before anything is gathered.
    lightPlanes_ = frustumPlanes(lightViewProj);
    // Active objects only: an inactive one hides its whole subtree.
    std::vector<const GameObject*> stack;
    // Roots are pushed last to first, as children are below, so that the stack gives them back in
    // their own order.
    for (const auto& scene : world.Scenes())
        for (auto it = scene->roots().rbegin(); it != scene->roots().rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf()) continue;
        const Transform& t = o->transform;
        // Children are pushed before the look is checked: an object that draws nothing, or is
        // beyond its cull distance, still has its children visited.
        for (std::size_t i = t.ChildCount(); i-- > 0;) stack.push_back(&t.GetChild(i)->gameObject());
        if (o->look.empty()) continue;
        const auto& parts = looks_.Get(*o);
        if (parts.empty()) continue;
        // A distance of 0 means no limit, and a layer outside 0 to 31 gets that too instead of
        // reading past the table. The distance is measured to the object's position, not to its
        // nearest edge.
        const float cull = o->layer >= 0 && o->layer < 32 ? view.cull[static_cast<std::size_t>(o->layer)] : 0.0f;
        if (cull > 0 && glm::distance(t.Position(), view.eye) > cull) continue;
        const glm::mat4 world = objectMatrix(t);
        bool visible = false;
        for (const auto& part : parts) {
            if (part.limp) {
                // Drawn only once the body has gone limp.
                const Rigidbody* body = o->GetComponent<Rigidbody>();
                // Here the object's own body decides, unlike the search below it in poseOf. An
                // object without a body never counts as limp.
                if (!body || body->isKinematic()) continue;
            }
            addPart(*o, world, part, view, shadows, visible);
        }
        if (visible) visibleObjects_.push_back(o);
    }
    gatherEffects(view, shadows);
    // A lens flare that shines glows where its light stands.
    for (Component* c : world.ComponentsOfClass(LensFlare::StaticClass())) {
        const auto* flare = static_cast<const LensFlare*>(c);
        if (!flare || !flare->isShining()) continue;
        // Brightness 0 gives 0.6 and brightness 1 gives 2.0, multiplied by the scale of the
        // flare's object.
        const float size = 0.6f + 1.4f * std::max(flare->brightness, 0.0f);
        bool seen = false;
        // Casts no shadow, and SEEN is thrown away: a glow in view does not make its object count
        // as on screen.
        addInstance(glm::scale(objectMatrix(flare->transform()), Vec3(size)), kSphereMesh,
                    Vec4(Vec3(flare->color), 0.55f * std::clamp(flare->color.w, 0.0f, 1.0f)), Material::Effect, 0.0f,
                    view, false, seen);
    }
    // Renderers know whether a camera sees their object.
    std::sort(visibleObjects_.begin(), visibleObjects_.end());
    for (Component* c : world.ComponentsOfClass(Renderer::StaticClass())) {
        // Renderers on objects without a look are passed over, so their onScreen keeps whatever
        // value it had.
        if (!c || c->gameObject().look.empty()) continue;
        static_cast<Renderer*>(c)->onScreen =
            std::binary_search(visibleObjects_.begin(), visibleObjects_.end(), &c->gameObject());
    }
}

// ------------------------------------------------------------ effects asked for

void SceneRenderer::AddEffect(const EffectRequest& e) {
    const Vec3 at(e.x, e.y, e.z);
    // A NaN would pass through the clamp below and spoil the whole matrix, so a request with any
    // number that is not finite is dropped.
    if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z) || !std::isfinite(e.amount)) return;
    struct Look {
        RigKind rig;
        Vec4 color, color2;
        Material material;
        float lifetime;  // one play of its rig
    };
    // Starts out as a burst; the other kinds replace the whole look. The amount is a scale from
    // 0.25 to 4, except for coins, where it is a quantity.
    Look look{RigKind::Burst, {0.75f, 0.02f, 0.02f, 1}, {1.0f, 0.85f, 0.3f, 1}, Material::Effect, 0.85f};
    float size = std::clamp(e.amount, 0.25f, 4.0f);
    int copies = 1;
    switch (e.kind) {
        case EffectKind::Burst: break;
        case EffectKind::Coins:
            look = {RigKind::Coins, {1.0f, 0.8f, 0.15f, 1}, {1.0f, 0.95f, 0.6f, 1}, Material::Glow, 1.15f};
            // From 100 up a second handful is thrown; the size stays 1 however large the amount.
            copies = e.amount >= 100.0f ? 2 : 1;
            size = 1.0f;
            break;
        case EffectKind::Splash:
            look = {RigKind::Splash, {0.85f, 0.93f, 1.0f, 1}, {1, 1, 1, 1}, Material::Effect, 0.75f};
            break;
        case EffectKind::Debris:
            look = {RigKind::Debris, {0.12f, 0.1f, 0.09f, 1}, {0.5f, 0.3f, 0.15f, 1}, Material::Lit, 2.5f};
            break;
        case EffectKind::Smoke:
            look = {RigKind::Smoke, {0.12f, 0.11f, 0.1f, 1}, {0.5f, 0.5f, 0.52f, 1}, Material::Smoke, 3.0f};
            break;
    }
    for (int i = 0; i < copies; ++i) {
        // New effects go on at the back, so the first is the one asked for longest ago, and it
        // gives way when the list is full.
        if (effects_.size() >= kMaxEffects) effects_.erase(effects_.begin());
        Effect fx;
        fx.rig.shape = Shape::Rig;
        fx.rig.kind = static_cast<int>(look.rig);
        fx.rig.color = look.color;
        fx.rig.color2 = look.color2;
        fx.rig.material = look.material;
        fx.lifetime = look.lifetime;
        // A second handful turned half round, so that it does not hide in the first.
        fx.world = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), glm::radians(97.0f * static_cast<float>(i)),
                                          Vec3(0, 1, 0)),
                              Vec3(size));
        effects_.push_back(fx);
    }
}

void SceneRenderer::gatherEffects(const View& view, bool shadows) {
    // Finished effects go before any are posed, so no rig is asked for an age beyond its lifetime.
    // Those not yet started have a negative start and are kept.
    std::erase_if(effects_, [&](const Effect& fx) { return fx.start >= 0 && time_ - fx.start > fx.lifetime; });
    for (Effect& fx : effects_) {
        // The clock starts in the first frame that gathers the effect, not when it was asked for,
        // so it opens at age 0 even after a wait.
        if (fx.start < 0) fx.start = time_;
        // An effect belongs to no object, so state, speed, variety and trail keep their defaults.
        RigPose pose;
        pose.time = static_cast<float>(std::fmod(time_, 3600.0));
        pose.age = static_cast<float>(time_ - fx.start);
        pieces_.clear();
        PoseRig(fx.rig, fx.world, pose, pieces_);
        bool visible = false;
        for (const RigPiece& p : pieces_) addInstance(p.model, p.mesh, p.color, p.material, 0.0f, view, shadows, visible);
    }
    stats_.effects = static_cast<int>(effects_.size());
}

// ------------------------------------------------------------ drawing

void SceneRenderer::uploadInstances() {
    // Lays all the buckets end to end in one array and notes where each begins. Offsets count
    // instances, not bytes; drawBuckets multiplies them out.
    upload_.clear();
    auto add = [&](Bucket& b) {
        b.offset = upload_.size();
        upload_.insert(upload_.end(), b.items.begin(), b.items.end());
    };
    for (int k = 0; k < kMaterials; ++k)
        for (int m = 0; m < kMeshCount; ++m) {
            add(lit_[k][m]);
            add(clear_[k][m]);
        }
    for (int m = 0; m < kMeshCount; ++m) add(casters_[m]);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Counts at least one instance, so the buffer is not given a size of zero when nothing is in
    // view.
    const std::size_t bytes = std::max<std::size_t>(upload_.size(), 1) * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        // Doubling leaves room to grow: a need of 9,600 bytes reserves 19,200, and the buffer is
        // not enlarged again until that is passed.
        instanceCapacity_ = bytes * 2;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Asking for storage afresh, even at the same size, lets the driver hand out new memory
        // instead of waiting for draws that still read the last frame's instances.
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (!upload_.empty())
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data());
}

// One instanced call for each mesh that has instances; returns the number of calls. The caller
// sets the program and the depth, blend and cull state, and uploadInstances must have run for
// these buckets.
int SceneRenderer::drawBuckets(Bucket (&buckets)[kMeshCount]) {
    int calls = 0;
    for (int m = 0; m < kMeshCount; ++m) {
        const std::size_t n = buckets[m].items.size();
        if (n == 0) continue;
        gl::BindVertexArray(meshVao_[m]);
        // VertexAttribPointer records whichever buffer is bound here, so this has to come before
        // the pointers are set.
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // The bucket's start is worked into the pointers, as this draw call has no argument for a
        // first instance. Group a lies 16 * a bytes into each Instance.
        for (unsigned a = 0; a < 6; ++a)
            gl::VertexAttribPointer(
                2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<void*>(buckets[m].offset * sizeof(Instance) + a * 4 * sizeof(float)));
        // The indices come from the buffer recorded in the vertex array and are 16 bits wide, as
        // Init uploaded them.
        gl::DrawElementsInstanced(GL_TRIANGLES, meshIndexCount_[m], GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(n));
        ++calls;
    }
    return calls;
}

// Sets what is the same for every instance of a frame. The program must already be in use.
void SceneRenderer::sceneUniforms(unsigned program) {
    const View& view = frameUniforms_.view;
    const int mapSize = frameUniforms_.mapSize;
    uniform(program, "uViewProj", view.viewProj);
    uniform(program, "uEye", view.eye);
    uniform(program, "uToSun", kToSun);
    uniform(program, "uSunColor", kSunColor);
    uniform(program, "uSkyAmbient", kSkyAmbient);
    uniform(program, "uGroundAmbient", kGroundAmbient);
    uniform(program, "uFogColor", kHorizon);
    // Haze from an eighth of the far plane, thick before its end: the edge
    // of the ground fades into the horizon.
    gl::Uniform2f(gl::GetUniformLocation(program, "uFog"), view.farPlane * 0.12f, view.farPlane * 0.85f);
    uniform(program, "uTime", static_cast<float>(std::fmod(time_, 3600.0)));
    uniform(program, "uShadowTaps", mapSize == 0 ? 0 : 1);
    uniform(program, "uLightViewProj", frameUniforms_.lightViewProj);
    // Texture unit 1, where Submit binds the shadow map.
    uniform(program, "uShadowMap", 1);
}

// Draws the buckets material by material, so that each program is switched to at most once a call.
// With waterOnly just the water is drawn, with skipWater all but the water.
int SceneRenderer::drawMaterials(Bucket (&set)[kMaterials][kMeshCount], bool waterOnly, bool skipWater) {
    int calls = 0;
    for (int k = 0; k < kMaterials; ++k) {
        const bool water = k == static_cast<int>(Material::Water);
        if ((waterOnly && !water) || (skipWater && water)) continue;
        bool any = false;
        for (int m = 0; m < kMeshCount; ++m) any = any || !set[k][m].items.empty();
        // Skips a material with no instances, which saves both the program switch and its
        // uniforms.
        if (!any) continue;
        gl::UseProgram(scenePrograms_[k]);
        // A program keeps its uniforms when another is used, so they are set once a frame, even
        // for a material drawn in both the solid and the see-through pass. Submit clears these
        // flags, or last frame's camera would remain.
        if (!programReady_[k]) {
            sceneUniforms(scenePrograms_[k]);
            programReady_[k] = true;
        }
        calls += drawBuckets(set[k]);
    }
    return calls;
}

void SceneRenderer::ensureShadowMap(int size) {
    // One hard look-up at 1024 texels; at 2048 one filtered look-up, which
    // compares the four nearest texels and blends them (a soft edge for the
    // price of one call).
    const GLint filter = size >= 2048 ? GL_LINEAR : GL_NEAREST;
    // The texture is made again only when the quality level changes its size; the filter hangs on
    // the size alone, so it cannot be out of date here.
    if (size == shadowSize_) return;
    if (!shadowTex_) gl::GenTextures(1, &shadowTex_);
    if (!shadowFbo_) gl::GenFramebuffers(1, &shadowFbo_);
    gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
    // Sixteen bits of depth: steps of 5 mm over the light's 320 m, far finer
    // than the bias, and half the memory to clear, write and read of 24.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a look-up return the outcome of comparing a given depth with the stored one, not the
    // depth itself. This is what allows the linear filter to blend four results.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    // With no colour attached, the framebuffer has to be told not to write or read colour, or
    // desktop GL may call it incomplete.
    gl::DrawBuffers(1, &none);  // a depth-only target (as OpenGL ES 3.0 has it too)
    gl::ReadBuffer(GL_NONE);
    shadowSize_ = size;
}

void SceneRenderer::renderShadowMap(const glm::mat4& lightViewProj) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::Viewport(0, 0, shadowSize_, shadowSize_);
    // A clear obeys the depth mask, which is not set here: it relies on the mask having been
    // turned back on by the frame before.
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    // Both sides of every face are drawn, so thin or open meshes cast a shadow whichever way they
    // face the light.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, more on slanting faces, so that a lit
    // surface does not shade itself in stripes.
    gl::PolygonOffset(1.5f, 3.0f);
    gl::UseProgram(shadowProgram_);
    uniform(shadowProgram_, "uLightViewProj", lightViewProj);
    stats_.drawCalls += drawBuckets(casters_);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::drawSky(const View& view, bool hasCamera) {
    // Behind everything: only where nothing was drawn (the depth buffer is
    // still at the far plane there).
    if (hasCamera) {
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LEQUAL);
    } else {
        gl::Disable(GL_DEPTH_TEST);
    }
    gl::Disable(GL_CULL_FACE);
    // The sky leaves the depth buffer alone, so the see-through parts drawn after it are still
    // tested against the solid ones.
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(skyProgram_);
    uniform(skyProgram_, "uInvViewProj", glm::inverse(view.viewProj));
    uniform(skyProgram_, "uToSun", kToSun);
    uniform(skyProgram_, "uZenith", kZenith);
    uniform(skyProgram_, "uHorizon", kHorizon);
    uniform(skyProgram_, "uBelow", kBelow);
    uniform(skyProgram_, "uHasCamera", hasCamera ? 1 : 0);
    gl::BindVertexArray(emptyVao_);
    // Three vertices with no attributes: the vertex shader has to place them from their index
    // alone.
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Depth writes are restored, but the depth test and culling stay as set here, so Submit sets
    // them again after this call.
    gl::DepthMask(GL_TRUE);
}

void SceneRenderer::ensureHistory(int width, int height) {
    if (historyTex_ && historyW_ == width && historyH_ == height) return;
    if (!historyTex_) gl::GenTextures(1, &historyTex_);
    gl::BindTexture(GL_TEXTURE_2D, historyTex_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Needed beyond the choice of filter: GL's default expects mipmaps, and without them the
    // texture could not be sampled.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    historyW_ = width;
    historyH_ = height;
    // New storage has undefined contents, so it must not be blended until a frame has been copied
    // in.
    historyValid_ = false;
}

// Lays the last kept image over the new frame, then keeps the result. What is kept is already a
// mix, so older frames linger and fade by degrees instead of vanishing after one.
void SceneRenderer::motionBlur(unsigned framebuffer, int width, int height, float amount) {
    ensureHistory(width, height);
    // Both the target of the blend and the source of the copy below, so it is bound even when
    // there is no image to blend yet.
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (historyValid_) {
        gl::Disable(GL_DEPTH_TEST);
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl::UseProgram(blendProgram_);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, historyTex_);
        uniform(blendProgram_, "uImage", 0);
        // Stops at 0.75 so that the new frame can still show through: an amount of 1 passes 0.75,
        // one of 0.4 passes 0.3.
        uniform(blendProgram_, "uAmount", std::clamp(amount, 0.0f, 1.0f) * 0.75f);
        gl::BindVertexArray(emptyVao_);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        gl::Disable(GL_BLEND);
    }
    // Bound again because the branch above may have been skipped, and ensureHistory returns
    // without binding when the size has not changed.
    gl::BindTexture(GL_TEXTURE_2D, historyTex_);
    gl::CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    historyValid_ = true;
}

void SceneRenderer::Draw(World& world, unsigned framebuffer, int width, int height, double time) {
    Prepare(world, width, height, time);
    Submit(framebuffer);
}

void SceneRenderer::Prepare(World& world, int width, int height, double time) {
    // The gap between the two times is the step poseOf derives speeds from.
    lastTime_ = time_;
    time_ = time;
    // Submit counts the draw calls, so until it runs the last count is carried across the reset.
    const int drawCalls = stats_.drawCalls;
    stats_ = Stats{};
    stats_.drawCalls = drawCalls;  // of the last frame submitted
    View view;
    Camera* camera = nullptr;
    const bool hasCamera = chooseCamera(world, width, height, view, camera);
    stats_.camera = hasCamera;

    // Shadows by quality: none at 0, a map of 1024 texels with one hard
    // look-up at 1, 2048 with one filtered (four-texel) look-up at 2.
    const int quality = QualitySettings::GetQualityLevel();
    // Negative levels count as 0, and levels above 2 get the same 2048 map as level 2.
    const int mapSize = !hasCamera || quality <= 0 ? 0 : (quality == 1 ? 1024 : 2048);
    glm::mat4 lightViewProj(1.0f);
    if (mapSize > 0) {
        // The box is centred 33 units ahead of the eye, not on it, so that more of it covers what
        // the camera sees.
        Vec3 focus = view.eye + view.forward * (kShadowRadius * 0.6f);
        // Whole texels only, so that shadow edges do not crawl as the camera moves.
        const float texel = 2.0f * kShadowRadius / static_cast<float>(mapSize);
        const glm::mat4 lightView = glm::lookAt(focus + kToSun * 150.0f, focus, Vec3(0, 1, 0));
        Vec4 f = lightView * Vec4(focus, 1.0f);
        Vec2 snap(std::floor(f.x / texel) * texel - f.x, std::floor(f.y / texel) * texel - f.y);
        const glm::mat4 proj = glm::ortho(-kShadowRadius + snap.x, kShadowRadius + snap.x, -kShadowRadius + snap.y,
                                          kShadowRadius + snap.y, 1.0f, 320.0f);
        lightViewProj = proj * lightView;
    }
    if (hasCamera) {
        gather(world, view, mapSize > 0, lightViewProj);
    } else {
        clearBuckets();
    }
    if (mapSize > 0) {
        for (int m = 0; m < kMeshCount; ++m) stats_.shadowCasters += static_cast<int>(casters_[m].items.size());
        stats_.shadowMapSize = mapSize;
    }
    for (int k = 0; k < kMaterials; ++k)
        for (int m = 0; m < kMeshCount; ++m)
            stats_.instances += static_cast<int>(lit_[k][m].items.size() + clear_[k][m].items.size());
    const MotionBlur* blur = camera ? camera->GetComponent<MotionBlur>() : nullptr;
    stats_.motionBlur = blur && blur->isActiveAndEnabled();

    prepared_ = Prepared{};
    prepared_.width = width;
    prepared_.height = height;
    prepared_.hasCamera = hasCamera;
    // The flag is true only when BLUR was found, so the pointer is not followed when it is null.
    prepared_.blurAmount = stats_.motionBlur ? blur->blurAmount : 0.0f;
    // VIEW is a local, so Submit gets its own copy together with the light's matrix and the map
    // size; all three must belong to the same frame.
    frameUniforms_.view = view;
    frameUniforms_.lightViewProj = lightViewProj;
    frameUniforms_.mapSize = mapSize;
}

void SceneRenderer::Submit(unsigned framebuffer) {
    const int width = prepared_.width, height = prepared_.height;
    const bool hasCamera = prepared_.hasCamera;
    const View& view = frameUniforms_.view;
    const int mapSize = frameUniforms_.mapSize;
    stats_.drawCalls = 0;
    // Comes before both passes, since the shadow map and the scene read their instances from this
    // one buffer.
    uploadInstances();
    if (mapSize > 0) {
        ensureShadowMap(mapSize);
        renderShadowMap(frameUniforms_.lightViewProj);
    }

    // Bound after the shadow pass, which leaves its own framebuffer and viewport set.
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::Viewport(0, 0, width, height);
    gl::DepthMask(GL_TRUE);
    // Colour is not cleared: each pixel is covered by a solid part or by the sky.
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    if (!hasCamera) {
        drawSky(view, false);
        return;
    }

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);  // the mirrored view turns every face around
    for (bool& ready : programReady_) ready = false;
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
    // Back to unit 0, because later texture binds act on the active unit and would otherwise
    // replace the shadow map on unit 1.
    gl::ActiveTexture(GL_TEXTURE0);

    // Solid parts go before the sky, so the sky is shaded just where they left a gap.
    stats_.drawCalls += drawMaterials(lit_, false, false);
    drawSky(view, true);
    // drawSky has changed the depth comparison and turned culling off, so both are set again.
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a half-clear part over
    // alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would leave 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through parts are tested against the solid ones but write no depth, so they do not cut
    // holes in each other. They are not sorted by distance.
    gl::DepthMask(GL_FALSE);
    stats_.drawCalls += drawMaterials(clear_, true, false);
    // Water is drawn with its back faces culled; the other see-through parts show both sides.
    gl::Disable(GL_CULL_FACE);
    stats_.drawCalls += drawMaterials(clear_, false, true);
    // Must be turned on again before the frame ends: the next shadow pass clears its depth without
    // setting the mask.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_DEPTH_TEST);
    gl::FrontFace(GL_CCW);

    if (stats_.motionBlur) {
        motionBlur(framebuffer, width, height, prepared_.blurAmount);
    } else {
        // Forgets the kept image, so that blur switched on again later does not start by blending
        // in an old picture.
        historyValid_ = false;
    }
    gl::BindVertexArray(0);
}

}  // namespace engine::client
