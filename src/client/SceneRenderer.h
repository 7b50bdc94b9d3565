#pragma once
// Draws the 3D scene as the active camera sees it: every active object's
// look, lit by one sun with shadows by quality level (none at quality 0),
// objects beyond their layer's cull distance left out, water surfaces and
// effects with their own materials, the sky behind, and the motion-blur
// effect while the camera's MotionBlur is enabled.
//
// The active camera is the last enabled Camera on an active object, in the
// order the cameras were made: a camera switched on over the main one (a
// catch camera) is the one shown. With no camera only the sky is drawn.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Looks.h"
#include "Meshes.h"
#include "Rigs.h"
#include "client/Effects.h"
#include "engine/Math.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace engine::client {

class SceneRenderer {
public:
    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    // Needs a current OpenGL 3.3 context. False, with ERROR, when a shader
    // or a buffer cannot be made.
    bool Init(std::string& error);

    // Draws into the framebuffer FRAMEBUFFER (WIDTH x HEIGHT pixels). The
    // motion-blur effect keeps the previous frame in a texture of its own.
    // The same as Prepare, then Submit.
    void Draw(World& world, unsigned framebuffer, int width, int height, double time);

    // The two halves of Draw. Prepare reads the world (the camera, every
    // look, the effects) and writes each Renderer's onScreen; it makes no GL
    // call. Submit draws what the last Prepare gathered, touching only GL and
    // the renderer's own data, so the world may run its next frame on
    // another thread meanwhile.
    void Prepare(World& world, int width, int height, double time);
    void Submit(unsigned framebuffer);

    // Plays EFFECT from the next frame drawn until it has played out. At most
    // kMaxEffects play at once: a new one beyond them ends the oldest.
    void AddEffect(const EffectRequest& effect);
    static constexpr std::size_t kMaxEffects = 48;

    // Of the last frame prepared (draw calls: of the last one submitted).
    struct Stats {
        int instances = 0;      // parts drawn by the camera
        int shadowCasters = 0;  // parts drawn into the shadow map
        int drawCalls = 0;      // of the last frame submitted
        int shadowMapSize = 0;  // 0: shadows off
        int effects = 0;        // effects asked for that are playing
        bool camera = false;
        bool motionBlur = false;
    };
    const Stats& stats() const { return stats_; }

private:
    struct Instance {
        float model[16];
        float color[4];
        float extra[4];  // material, phase
    };
    struct Bounds {
        Vec3 centre;
        float radius;
    };
    struct Bucket {
        std::vector<Instance> items;
        std::size_t offset = 0;  // where its instances start in this frame's upload
    };
    static constexpr int kMaterials = 12;
    struct View {
        glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
        Vec3 eye{0.0f};
        Vec3 forward{0.0f, 0.0f, 1.0f};
        float farPlane = 1000.0f;
        std::array<float, 32> cull{};
        std::array<Vec4, 6> planes{};
    };

    bool chooseCamera(World& world, int width, int height, View& view, Camera*& camera);
    void gather(World& world, const View& view, bool shadows, const glm::mat4& lightViewProj);
    void clearBuckets();
    void addPart(const GameObject& o, const glm::mat4& world, const LookPart& part, const View& view, bool shadows,
                 bool& visible);
    void addInstance(const glm::mat4& model, MeshId mesh, const Vec4& color, Material material, float phase,
                     const View& view, bool shadows, bool& visible, float pattern = 0.0f);
    // What a rig needs to know of its object this frame; keeps the object's movement.
    RigPose poseOf(const GameObject& o, const LookPart& rig, const glm::mat4& world);
    int drawBuckets(Bucket (&buckets)[kMeshCount]);
    // Draws the buckets of every material of SET, each with its own program.
    int drawMaterials(Bucket (&set)[kMaterials][kMeshCount], bool waterOnly, bool skipWater);
    void sceneUniforms(unsigned program);
    void drawSky(const View& view, bool hasCamera);
    void renderShadowMap(const glm::mat4& lightViewProj);
    void ensureShadowMap(int size);
    void ensureHistory(int width, int height);
    void motionBlur(unsigned framebuffer, int width, int height, float amount);
    void uploadInstances();

    void gatherEffects(const View& view, bool shadows);

    struct Effect {
        LookPart rig;        // the effect's rig part (Rigs.h), its colours and material
        glm::mat4 world{1.0f};
        float lifetime = 1.0f;
        double start = -1.0;  // the time of the first frame it is drawn in
    };
    std::vector<Effect> effects_;

    LookCache looks_;
    unsigned meshVao_[kMeshCount] = {};
    unsigned meshVbo_[kMeshCount] = {};
    unsigned meshIbo_[kMeshCount] = {};
    int meshIndexCount_[kMeshCount] = {};
    unsigned instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    // One program for each material: each shades only its own surface.
    unsigned scenePrograms_[kMaterials] = {};
    bool programReady_[kMaterials] = {};
    unsigned shadowProgram_ = 0, skyProgram_ = 0, blendProgram_ = 0;
    unsigned emptyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    unsigned historyTex_ = 0;
    int historyW_ = 0, historyH_ = 0;
    bool historyValid_ = false;

    // This frame's parts, by material then mesh, and the shadow casters.
    Bucket lit_[kMaterials][kMeshCount], clear_[kMaterials][kMeshCount], casters_[kMeshCount];
    // What Submit needs of the frame that Prepare gathered, besides the buckets.
    struct Prepared {
        int width = 0, height = 0;
        bool hasCamera = false;
        float blurAmount = 0.0f;
    } prepared_;
    struct FrameUniforms {
        View view;
        glm::mat4 lightViewProj{1.0f};
        int mapSize = 0;
    } frameUniforms_;
    std::vector<Instance> upload_;
    std::vector<const GameObject*> visibleObjects_;
    // How each object drawn by a rig moves, from frame to frame.
    struct Tracked {
        Vec3 last{0.0f};
        float speed = 0.0f, travelled = 0.0f;
        double since = 0.0;         // when it came on
        std::uint64_t frame = 0;    // the frame it was last drawn in
        std::vector<Vec3> trail;    // a snake's head, newest first
    };
    // By the object's handle (its slot and generation): an object made later
    // where a gone one was starts afresh.
    std::unordered_map<std::uint64_t, Tracked> tracked_;
    std::vector<RigPiece> pieces_;
    std::uint64_t frame_ = 0;
    double lastTime_ = 0.0;
    glm::mat4 lightViewProj_{1.0f};
    std::array<Vec4, 6> lightPlanes_{};
    double time_ = 0.0;
    Stats stats_;
};

}  // namespace engine::client
