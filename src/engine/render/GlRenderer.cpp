/*
 * Turns the scene tree into one GL ES frame. Render gathers the active components into flat lists,
 * draws the preview cameras into their textures, then sets up view, lighting, shadow area and
 * focus for the main camera. CollectInstances sorts the meshes into batches behind one instance
 * buffer, from which the shadow, solid and see-through passes draw; sky, water, particles and
 * interface follow. The steps hand results on through members such as viewProj, lightDir and
 * shadowsOn, so their order matters. GPU copies of meshes, heightmaps and pictures are made on
 * first use, and the GL context must be current throughout, destruction included.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/geometry/Frustum.h"
#include "engine/geometry/Heightmap.h"
#include "engine/geometry/MeshPacking.h"
#include "engine/geometry/SightLine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/GlParticles.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShaders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneryRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/render/UiBatchRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiCanvas.h"

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

// Vertex attribute slots shared by every mesh draw. The model matrix takes four of them, 3 to 6,
// one per column, which is why the tint comes at 7.
constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrColor = 2, kAttrModel = 3, kAttrTint = 7;
/// Frames a cached mesh may go unused before its buffers are freed.
constexpr std::int64_t kEvictAfterFrames = 300;
/// Cells of the sky's screen grid (its gradient is worked out at their corners).
constexpr int kSkyGridX = 16, kSkyGridY = 12;

// Copied byte for byte into the instance buffer and read back through offsets in DrawBatches: 64
// bytes of matrix, then 16 of tint, 80 in all.
struct InstanceData {
    glm::mat4 model;
    glm::vec4 tint;
};

// One lit variant and its uniform locations, valid once Locate has run on a linked id. A uniform
// that a variant does not use gets -1, and GL ignores writes to that, so UseLit can set the same
// list for all variants.
struct LitProgram {
    GLuint id = 0;
    GLint viewProj, shadowMatrix, lightDir, lightColor, ambientSky, ambientGround, cameraPos, fogColor,
        fogRange, facet, shadowBias, shadowMap;
    void Locate() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambientSky = glGetUniformLocation(id, "uAmbientSky");
        ambientGround = glGetUniformLocation(id, "uAmbientGround");
        cameraPos = glGetUniformLocation(id, "uCameraPos");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fogRange = glGetUniformLocation(id, "uFogRange");
        facet = glGetUniformLocation(id, "uFacet");
        shadowBias = glGetUniformLocation(id, "uShadowBias");
        shadowMap = glGetUniformLocation(id, "uShadowMap");
    }
};

// For the shadow pass, which needs nothing but the light's transform.
struct DepthProgram {
    GLuint id = 0;
    GLint viewProj;
    void Locate() { viewProj = glGetUniformLocation(id, "uViewProj"); }
};

// Used for two programs, the plain sky and the one with stars, which DrawSky feeds with the same
// uniforms.
struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj, cameraPos, zenith, horizon, sunDir, sunColor, night, grid;
    void Locate() {
        grid = glGetUniformLocation(id, "uGrid");
        invViewProj = glGetUniformLocation(id, "uInvViewProj");
        cameraPos = glGetUniformLocation(id, "uCameraPos");
        zenith = glGetUniformLocation(id, "uZenith");
        horizon = glGetUniformLocation(id, "uHorizon");
        sunDir = glGetUniformLocation(id, "uSunDir");
        sunColor = glGetUniformLocation(id, "uSunColor");
        night = glGetUniformLocation(id, "uNight");
    }
};

// The water's program; DrawWater sets these uniforms anew for each surface.
struct WaterProgram {
    GLuint id = 0;
    GLint viewProj, waterY, quad, ground, groundRect, hasGround, shallow, deep, deepDepth, time, reflection,
        lightDir, lightColor, ambientSky, skyColor, cameraPos, fogColor, fogRange;
    void Locate() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        waterY = glGetUniformLocation(id, "uWaterY");
        quad = glGetUniformLocation(id, "uQuad");
        ground = glGetUniformLocation(id, "uGround");
        groundRect = glGetUniformLocation(id, "uGroundRect");
        hasGround = glGetUniformLocation(id, "uHasGround");
        shallow = glGetUniformLocation(id, "uShallow");
        deep = glGetUniformLocation(id, "uDeep");
        deepDepth = glGetUniformLocation(id, "uDeepDepth");
        time = glGetUniformLocation(id, "uTime");
        reflection = glGetUniformLocation(id, "uReflection");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambientSky = glGetUniformLocation(id, "uAmbientSky");
        skyColor = glGetUniformLocation(id, "uSkyColor");
        cameraPos = glGetUniformLocation(id, "uCameraPos");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fogRange = glGetUniformLocation(id, "uFogRange");
    }
};

// A mesh's buffers on the GPU. A vao of 0 means not made yet; version is the source mesh's at the
// time of upload and lastUsed the frame that last asked for it.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint32_t version = 0;
    std::int64_t lastUsed = 0;
};

/// A batch's instance lists: in the main view; casting in the shadow area; in the main view and in
/// front of the camera's focus (drawn see-through); in the main view and wholly outside the shadow
/// area (drawn without the shadow lookup: every pixel of theirs would find itself lit).
enum class BatchList { Visible, Casters, SeeThrough, Unshadowed };
// Must equal the number of BatchList entries, whose values index the arrays in Batch.
constexpr std::size_t kBatchLists = 4;

// All instances of one mesh in the current view. The slot outlives the frame so that its lists
// keep their capacity, but mesh is a plain pointer that CollectInstances resets and that holds for
// one collection only.
struct Batch {
    std::uint64_t meshId = 0;
    const Mesh* mesh = nullptr;
    std::array<std::vector<InstanceData>, kBatchLists> lists;  ///< by BatchList
    std::array<std::size_t, kBatchLists> offsets{};  ///< where each list starts in the instance buffer
    // The frame that last put an instance in here; BatchFor judges by it whether the slot may go
    // to another mesh.
    std::int64_t lastUsed = 0;

    std::vector<InstanceData>& List(BatchList which) { return lists[static_cast<std::size_t>(which)]; }
};

// A heightmap's texture. The address alone does not identify the map, since a new one may be
// allocated where an old one was, so the weak owner tells whether the original still lives.
struct HeightTexture {
    const Heightmap* map = nullptr;
    std::weak_ptr<const Heightmap> owner;
    GLuint texture = 0;
};

/// What one frame draws, gathered from the scene tree (vectors keep their capacity).
struct FrameScene {
    // The main camera: the one with the lowest depth among those without a target texture.
    const Camera* camera = nullptr;
    /// Cameras that draw into a picture (model previews).
    std::vector<const Camera*> targetCameras;
    const DirectionalLight* light = nullptr;
    const Environment* environment = nullptr;
    std::vector<const TerrainRenderer*> terrains;
    std::vector<const WaterSurface*> waters;
    std::vector<const MeshRenderer*> meshes;
    std::vector<const ParticleSystem*> particles;
    std::vector<const SceneryRenderer*> scenery;
    std::vector<const UiCanvas*> canvases;

    // The lists hold raw pointers into the scene, which may have changed since the last frame, so
    // Render calls this before gathering.
    void Clear() {
        camera = nullptr;
        targetCameras.clear();
        light = nullptr;
        environment = nullptr;
        terrains.clear();
        waters.clear();
        meshes.clear();
        particles.clear();
        scenery.clear();
        canvases.clear();
    }
};

void Uniform(GLint loc, const glm::vec3& v) {
    glUniform3fv(loc, 1, glm::value_ptr(v));
}
void Uniform(GLint loc, const glm::vec4& v) {
    glUniform4fv(loc, 1, glm::value_ptr(v));
}
// No transpose: glm stores columns first, as GL expects.
void Uniform(GLint loc, const glm::mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}

/// Horizontal distance from a point to a box (0 inside its footprint).
float FlatDistance(const glm::vec3& p, const Bounds& b) {
    // Each axis gives how far the point lies outside the box, 0 within its extent. Height counts
    // as well: 3 to the side and 4 above make 5.
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    const float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    return std::sqrt(dx * dx + dz * dz + dy * dy);
}

}  // namespace

// Everything behind the public class: GL objects, caches that live across frames, and the state of
// the view being drawn. The preview cameras and the main camera use the same view members one
// after the other.
struct GlRenderer::Impl {
    GlRendererSettings settings;
    // The window's size in pixels, kept at 1 or more by SetViewport.
    int width = 1, height = 1;
    /// The lit program's variants: the terrain, the bodies and scenery, and those drawn see-through.
    enum LitVariant { kFlat = 0, kFaceted = 1, kSeeThrough = 2 };
    /// [variant][without, with shadows]
    LitProgram litPrograms[3][2];
    DepthProgram depth;
    SkyProgram sky, starrySky;
    WaterProgram water;
    GlParticles particles;
    UiBatch ui;
    UiBatchRenderer uiRenderer;
    // Lets the interface look up a camera picture's texture while it draws. It captures this, so
    // an Impl must stay at one address.
    UiBatchRenderer::TargetTextures targetTextures = [this](const RenderTexture& t) {
        return TargetTexture(t);
    };
    // For the sky, which is drawn without any vertex attributes.
    GLuint emptyVao = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint instanceBuffer = 0;
    // In instances, not bytes.
    std::size_t instanceCapacity = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    /// The reduced-size target of the 3D scene (colour and depth), when the Environment asks for one.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    // The size the reduced target was made at; 0 while there is none.
    int sceneWidth = 0, sceneHeight = 0;
    // Keyed by mesh id. Entries are removed by EvictUnused once nothing has drawn them for a
    // while.
    std::unordered_map<std::uint64_t, GpuMesh> gpuMeshes;
    // Slots are reused but not removed, so a Batch reference is good only until the next BatchFor,
    // which may grow the vector.
    std::vector<Batch> batches;
    std::vector<InstanceData> staging;
    std::vector<HeightTexture> heightTextures;
    // Distance and chunk index, sorted by DrawTerrain.
    std::vector<std::pair<float, int>> visibleChunks;
    FrameScene frame;
    RenderStats stats;
    // Advances by one at the start of each Render and serves as the clock for the caches' ages.
    std::int64_t frameNumber = 0;

    // Per-frame view state.
    glm::mat4 viewProj{1.0f}, shadowMatrix{1.0f};
    // lightDir points towards the light, against the way it shines. These colours and directions
    // are rewritten by SetupLighting for each view.
    glm::vec3 cameraPos{0.0f}, lightDir{0.0f, 1.0f, 0.0f}, lightColor{1.0f}, ambientSky{0.5f},
        ambientGround{0.3f}, fogColor{0.5f}, zenith{0.2f, 0.45f, 0.85f};
    // Distances from the eye at which fog begins and at which it is complete.
    glm::vec2 fogRange{50.0f, 100.0f};
    float dayFactor = 1.0f;
    float detailScale = 1.0f;  ///< the Environment's detail distance scale, never 0
    bool shadowsOn = false;
    /// The camera's focus this frame: the sight line to its middle, and its own mesh renderers
    /// (sorted), which never go see-through.
    bool focusOn = false;
    SightLine sightLine;
    std::vector<const MeshRenderer*> focusParts;

    /// A camera's picture on the GPU: colour texture and depth, kept while its owner lives.
    struct Target {
        // Weak, so that this cache does not keep a picture alive that nobody else holds.
        std::weak_ptr<RenderTexture> owner;
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    // Keyed by address; TargetFor checks the owner before it trusts an entry.
    std::unordered_map<const RenderTexture*, Target> targets;

    // Resets the entry to zero names, which TargetFor reads as not made.
    static void FreeTarget(Target& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        t = Target{};
    }

    // Finds or makes the GPU side of a picture, with sides limited to 1..4096. The texture must
    // not be null.
    Target& TargetFor(const std::shared_ptr<RenderTexture>& texture) {
        Target& t = targets[texture.get()];
        const int w = std::clamp(texture->width, 1, 4096), h = std::clamp(texture->height, 1, 4096);
        // Remade when the size changed, or when the address now belongs to another picture than
        // the one the entry was made for.
        if (t.fbo != 0 && (t.owner.lock() != texture || t.width != w || t.height != h)) FreeTarget(t);
        if (t.fbo != 0) return t;
        t.owner = texture;
        t.width = w;
        t.height = h;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        // Logged when the target is made and not each frame, because the entry stays in the cache
        // and is returned early from then on.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("RENDER: a camera's picture of " + std::to_string(w) + " x " + std::to_string(h) +
                       " cannot be drawn into");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return t;
    }

    /// The cameras with a picture: only the meshes below their renderRoot, into their target.
    void RenderTargets() {
        // Pictures whose owner is gone are freed.
        for (auto it = targets.begin(); it != targets.end();) {
            // Erasing returns the next entry, so the iterator moves on only in the other branch.
            if (it->second.owner.expired()) {
                FreeTarget(it->second);
                it = targets.erase(it);
            } else {
                ++it;
            }
        }
        if (frame.targetCameras.empty()) return;
        std::vector<const MeshRenderer*> sceneMeshes;
        std::vector<const SceneryRenderer*> sceneScenery;
        // The full lists are set aside so that CollectInstances, which reads frame.meshes, sees
        // just one preview's meshes at a time. Scenery stays empty throughout, so previews show
        // none.
        sceneMeshes.swap(frame.meshes);
        sceneScenery.swap(frame.scenery);
        const bool sceneShadows = shadowsOn;
        // Without shadows the solid instances all land in the Visible list and UseLit picks the
        // variant without a lookup; no shadow map has been drawn at this point of the frame.
        shadowsOn = false;
        // Previews have no see-through pass. FindFocus decides this anew for the main view.
        focusOn = false;
        for (const Camera* camera : frame.targetCameras) {
            const GameObject* root = camera->renderRoot.Get();
            // Nothing to show: the camera is skipped and its picture stays as it was.
            if (root == nullptr) continue;
            frame.meshes.clear();
            for (const MeshRenderer* r : sceneMeshes) {
                // Walks up from the mesh's object; it belongs to the preview when the root is met
                // on the way, the root itself included.
                for (const GameObject* o = &r->Owner(); o != nullptr; o = o->Parent()) {
                    if (o == root) {
                        frame.meshes.push_back(r);
                        break;
                    }
                }
            }
            Target& t = TargetFor(camera->targetTexture);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glViewport(0, 0, t.width, t.height);
            const glm::vec4 clear = camera->targetTexture->clearColor;
            glClearColor(clear.r, clear.g, clear.b, clear.a);
            // Clearing depth obeys the depth mask, so writes must be on first.
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const float aspect = static_cast<float>(t.width) / static_cast<float>(t.height);
            viewProj = camera->ProjectionMatrix(aspect, camera->farClip) * camera->ViewMatrix();
            cameraPos = camera->GetTransform().Position();
            // Comes before the fog range below is set, because it writes a range of its own from
            // the far clip.
            SetupLighting(camera->farClip);
            // No fog in a preview.
            fogRange = glm::vec2(1e8f, 2e8f);
            const Frustum view(viewProj);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glDisable(GL_BLEND);
            // The second frustum is a filler: it is not consulted while shadowsOn is false.
            CollectInstances(view, view);
            UseLit(kFlat, 0.0f);
            DrawBatches(BatchList::Visible);
            // Advances once for each picture drawn, so that the picture's owner can tell when
            // there is a new one.
            ++camera->targetTexture->framesDrawn;
        }
        // The main view needs the complete lists and the shadow setting again.
        frame.meshes.swap(sceneMeshes);
        frame.scenery.swap(sceneScenery);
        shadowsOn = sceneShadows;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The name of the picture's colour texture, or 0 when no camera has drawn into it yet.
    unsigned TargetTexture(const RenderTexture& texture) const {
        const auto it = targets.find(&texture);
        return it != targets.end() ? it->second.color : 0;
    }

    // Frees the GL objects made here; the particle and interface members release their own
    // afterwards. Names still at 0 are ignored by GL, so a failed Init is cleaned up the same way.
    ~Impl() {
        for (auto& [key, t] : targets)
            FreeTarget(t);
        for (auto& [id, m] : gpuMeshes)
            FreeMesh(m);
        for (HeightTexture& h : heightTextures)
            glDeleteTextures(1, &h.texture);
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteBuffers(1, &quadVbo);
        glDeleteVertexArrays(1, &quadVao);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTexture);
        FreeSceneTarget();
        for (auto& row : litPrograms) {
            for (LitProgram& p : row)
                glDeleteProgram(p.id);
        }
        glDeleteProgram(depth.id);
        glDeleteProgram(sky.id);
        glDeleteProgram(starrySky.id);
        glDeleteProgram(water.id);
    }

    // Links the programs, then makes the geometry and the shadow map. The first failure returns
    // false with its reason in error, which must not be null, and leaves the rest to the
    // destructor.
    bool Init(std::string* error) {
        for (int variant = 0; variant < 3; ++variant) {
            for (int shadowed = 0; shadowed < 2; ++shadowed) {
                // The six variants come from one pair of sources: variant 1 with shadows, for
                // example, compiles with FACETED and SHADOWS defined.
                std::string defines = variant == kFaceted      ? "#define FACETED 1\n"
                                      : variant == kSeeThrough ? "#define SEETHROUGH 1\n"
                                                               : "";
                if (shadowed) defines += "#define SHADOWS 1\n";
                LitProgram& p = litPrograms[variant][shadowed];
                p.id = LinkGlProgram(glsl::WithDefines(glsl::kLitVertex, defines.c_str()).c_str(),
                                     glsl::WithDefines(glsl::kLitFragment, defines.c_str()).c_str(), error);
                if (p.id == 0) return false;
                p.Locate();
            }
        }
        depth.id = LinkGlProgram(glsl::kDepthVertex, glsl::kDepthFragment, error);
        if (depth.id == 0) return false;
        sky.id = LinkGlProgram(glsl::kSkyVertex, glsl::kSkyFragment, error);
        if (sky.id == 0) return false;
        // A program of its own instead of a switch in the shader, so the day sky does not pay for
        // the stars.
        starrySky.id = LinkGlProgram(
            glsl::kSkyVertex, glsl::WithDefines(glsl::kSkyFragment, "#define STARS 1\n").c_str(), error);
        if (starrySky.id == 0) return false;
        water.id = LinkGlProgram(glsl::kWaterVertex, glsl::kWaterFragment, error);
        if (water.id == 0) return false;
        if (!particles.Init(error)) return false;
        depth.Locate();
        sky.Locate();
        starrySky.Locate();
        water.Locate();

        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceBuffer);
        // Two triangles at height 0, from -1 to 1 in x and z. DrawWater passes the centre and half
        // size that stretch them to the surface.
        const float quad[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, -1, 1, 0, 1, -1, 0, 1};
        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadVbo);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(kAttrPosition);
        glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);

        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings.shadowMapSize, settings.shadowMapSize,
                     0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a lookup return the outcome of a depth comparison, which linear filtering then
        // blends between neighbouring texels. Without the comparison, GL ES does not allow a depth
        // texture to be filtered linearly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // Only depth is attached, so drawing and reading colour are both switched off for this
        // framebuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            *error = "the shadow map's framebuffer is incomplete";
            return false;
        }
        return true;
    }

    // Also clears the remembered size, so the next SceneTarget call builds a fresh target.
    void FreeSceneTarget() {
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneWidth = sceneHeight = 0;
    }

    /// The framebuffer the 3D scene is drawn into at w x h: the window's own (0) at full size, else
    /// a reduced target made (or remade) to that size; falls back to the window's when it cannot.
    GLuint SceneTarget(int w, int h) {
        // Full size needs no detour. An existing reduced target is kept for when the scale drops
        // again.
        if (w == width && h == height) return 0;
        if (sceneFbo != 0 && w == sceneWidth && h == sceneHeight) return sceneFbo;
        FreeSceneTarget();
        // Renderbuffers will do, as the result is copied to the window with a blit and not sampled
        // as a texture.
        glGenRenderbuffers(1, &sceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Nothing is remembered of the failed try, so the next frame makes another; meanwhile
        // Render draws at the window's size.
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            FreeSceneTarget();
            return 0;
        }
        sceneWidth = w;
        sceneHeight = h;
        return sceneFbo;
    }

    // Zeroes the entry too, so that a later Upload would make the buffers again.
    static void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = GpuMesh{};
    }

    /// The mesh's buffers, uploaded now when new or changed.
    GpuMesh& Upload(const Mesh& meshIn, bool instanced) {
        // An unknown id gets an empty entry here. Marking it used before the version check keeps
        // unchanged meshes from being evicted.
        GpuMesh& g = gpuMeshes[meshIn.Id()];
        g.lastUsed = frameNumber;
        // The common case: the buffers exist and the mesh has not changed since they were filled.
        if (g.vao != 0 && g.version == meshIn.Version()) return g;
        if (g.vao == 0) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        // Instanced meshes are drawn flat-shaded from each triangle's last corner: repacked, they
        // share corners and the vertex stage runs about once per triangle instead of three times.
        Mesh packed;
        if (instanced) packed = PackForFlatShading(meshIn);
        const Mesh& mesh = instanced ? packed : meshIn;
        const std::size_t n = mesh.VertexCount();
        // One buffer holds three blocks: all positions, all normals, all colours. With 100
        // vertices the normals start at byte 1200 and the colours at 2400.
        const std::size_t posBytes = n * sizeof(glm::vec3), colBytes = n * sizeof(Color32);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(posBytes * 2 + colBytes), nullptr,
                     GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(posBytes), mesh.positions.data());
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(posBytes), static_cast<GLsizeiptr>(posBytes),
                        mesh.normals.data());
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(posBytes * 2),
                        static_cast<GLsizeiptr>(colBytes), mesh.colors.data());
        glEnableVertexAttribArray(kAttrPosition);
        glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(kAttrNormal);
        glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(posBytes));
        glEnableVertexAttribArray(kAttrColor);
        glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0,
                              reinterpret_cast<void*>(posBytes * 2));
        // Model and tint advance once per instance; DrawBatches sets their pointers. For terrain
        // they stay disabled, so that the constant values DrawTerrain sets take effect.
        if (instanced) {
            for (GLuint i = 0; i < 5; ++i) {
                glEnableVertexAttribArray(kAttrModel + i);
                glVertexAttribDivisor(kAttrModel + i, 1);
            }
        }
        // The index buffer's binding is stored in the vertex array, so it has to happen while that
        // is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        // The source's version and not the packed copy's, since the next call compares with the
        // source.
        g.version = meshIn.Version();
        return g;
    }

    // Returns the map's texture, uploading it the first time the map is seen. The heights are not
    // read again after that, so a map counts as fixed for as long as it lives.
    GLuint HeightTextureFor(const std::shared_ptr<const Heightmap>& map) {
        for (HeightTexture& h : heightTextures) {
            // An equal address with an expired owner is a different map and must not match.
            if (h.map == map.get() && !h.owner.expired()) return h.texture;
        }
        // A heightmap that went away frees its slot for the new one.
        auto slot = std::find_if(heightTextures.begin(), heightTextures.end(),
                                 [](const HeightTexture& h) { return h.owner.expired(); });
        if (slot == heightTextures.end()) slot = heightTextures.insert(heightTextures.end(), HeightTexture{});
        if (slot->texture == 0) glGenTextures(1, &slot->texture);
        slot->map = map.get();
        slot->owner = map;
        glBindTexture(GL_TEXTURE_2D, slot->texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL converts the floats to half precision, a format that GL ES 3.0 can filter linearly,
        // which it does not promise for full floats.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R16F, map->SampleCountX(), map->SampleCountZ(), 0, GL_RED, GL_FLOAT,
                     map->Heights().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return slot->texture;
    }

    // Walks the tree depth first and sorts enabled components into the frame's lists. An inactive
    // object drops its whole subtree.
    void Gather(GameObject& object) {
        if (!object.ActiveSelf()) return;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* c = object.ComponentAt(i);
            if (!c->IsEnabled()) continue;
            if (auto* rc = ComponentCast<RenderComponent>(c)) {
                switch (rc->Kind()) {
                    case RenderKind::Camera: {
                        auto* cam = static_cast<const Camera*>(rc);
                        // A camera with a picture is not a candidate for the main view.
                        if (cam->targetTexture) {
                            frame.targetCameras.push_back(cam);
                        } else if (frame.camera == nullptr || cam->depth < frame.camera->depth) {
                            // Strictly lower depth wins, so of two equal cameras the first one met
                            // stays: depths 0, -1, -1 select the second.
                            frame.camera = cam;
                        }
                        break;
                    }
                    case RenderKind::DirectionalLight:
                        // The first enabled light in tree order is the one used.
                        if (frame.light == nullptr) frame.light = static_cast<const DirectionalLight*>(rc);
                        break;
                    case RenderKind::Mesh:
                        frame.meshes.push_back(static_cast<const MeshRenderer*>(rc));
                        break;
                    case RenderKind::Terrain:
                        frame.terrains.push_back(static_cast<const TerrainRenderer*>(rc));
                        break;
                    case RenderKind::Water:
                        frame.waters.push_back(static_cast<const WaterSurface*>(rc));
                        break;
                    case RenderKind::Particles:
                        frame.particles.push_back(static_cast<const ParticleSystem*>(rc));
                        break;
                    case RenderKind::Scenery:
                        frame.scenery.push_back(static_cast<const SceneryRenderer*>(rc));
                        break;
                    case RenderKind::UiCanvas:
                        frame.canvases.push_back(static_cast<const UiCanvas*>(rc));
                        break;
                    case RenderKind::UiElement:
                        break;  // drawn through its canvas
                }
            } else if (frame.environment == nullptr) {
                // Environment is not a render component, so it is looked for only among the
                // components that failed the first cast. Again the first one found counts.
                if (auto* env = ComponentCast<Environment>(c)) frame.environment = env;
            }
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            Gather(*object.Child(i));
    }

    // Finds the mesh's slot by id, else takes over a stale one, else adds one. Adding can move all
    // batches in memory, so callers must not hold an earlier reference across this call.
    Batch& BatchFor(const Mesh& mesh) {
        for (Batch& b : batches) {
            if (b.meshId == mesh.Id()) return b;
        }
        // A slot whose mesh has not been seen for a while is reused.
        for (Batch& b : batches) {
            // A slot last used in frame 10 is free from frame 311 on. Its lists are already empty,
            // as CollectInstances clears them all before it asks for slots.
            if (frameNumber - b.lastUsed > kEvictAfterFrames) {
                b.meshId = mesh.Id();
                return b;
            }
        }
        batches.emplace_back();
        batches.back().meshId = mesh.Id();
        return batches.back();
    }

    // Derives light, ambient, sky and fog values from the gathered light and Environment, with
    // fixed defaults where either is missing. It runs once per view, before anything that reads
    // lightDir or the colours.
    void SetupLighting(float farClip) {
        const Environment* env = frame.environment;
        const float brightness = env ? env->lightIntensity : 1.0f;
        // Both brightness sources multiply. A strength of 0.65 gives a dayFactor of (0.65 - 0.3) /
        // 0.7 = 0.5, half way between the night and day colours below.
        const float strength = brightness * (frame.light ? frame.light->intensity : 1.0f);
        const glm::vec3 sunColor = frame.light ? frame.light->color : glm::vec3(1.0f, 0.95f, 0.85f);
        glm::vec3 travel = frame.light ? frame.light->GetTransform().Forward() : glm::vec3(0.3f, -0.8f, 0.4f);
        // A light without a usable direction shines straight down, since normalising a zero vector
        // would spread NaN through the shading.
        if (glm::length(travel) < 1e-4f) travel = {0.0f, -1.0f, 0.0f};
        lightDir = -glm::normalize(travel);
        // The 0.3 of a night brightness reads as full night: moonlight is cool and weak.
        dayFactor = glm::clamp((strength - 0.3f) / 0.7f, 0.0f, 1.0f);
        // The mix chooses the tint and the strength then scales it, so the light still fades to
        // black at strength 0.
        lightColor = glm::mix(glm::vec3(0.62f, 0.74f, 1.0f) * 1.3f, sunColor * 0.92f, dayFactor) * strength;
        ambientSky = glm::mix(glm::vec3(0.20f, 0.27f, 0.46f), glm::vec3(0.40f, 0.45f, 0.54f), dayFactor);
        ambientGround = glm::mix(glm::vec3(0.08f, 0.10f, 0.17f), glm::vec3(0.24f, 0.22f, 0.17f), dayFactor);
        fogColor = env ? glm::vec3(env->fogColor) : glm::vec3(0.28f, 0.64f, 0.74f);
        const float exposure = env ? env->skyExposure : 1.0f;
        zenith = glm::vec3(0.16f, 0.42f, 0.82f) * exposure;
        // Fog is complete a little before the far clip, which hides the cut: a far clip of 130
        // gives 45.5 to 126.1.
        fogRange = {farClip * 0.35f, farClip * 0.97f};
        // Puts the start of the fog far beyond anything that is drawn, so the shaders need no
        // switch for it.
        if (env != nullptr && !env->fog) fogRange = glm::vec2(1e8f, 2e8f);
    }

    // Builds an orthographic view along the light that covers a square of side shadowArea, mostly
    // ahead of the camera. It needs frame.camera and the lightDir left by SetupLighting.
    void ComputeShadowMatrix() {
        const Transform& cam = frame.camera->GetTransform();
        glm::vec3 forward = cam.Forward();
        // Only the heading counts, so tilting the camera does not pull the area in. A camera
        // looking straight up or down has no heading and gets +z.
        forward.y = 0.0f;
        forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
        const float radius = settings.shadowArea * 0.5f;
        // Moved ahead because little behind the camera is seen: an area of 60 has radius 30 and
        // its centre 18 in front of the eye.
        const glm::vec3 centre = cam.Position() + forward * (radius * 0.6f);
        const glm::vec3 travel = -lightDir;
        // The up vector must not be parallel to the view direction, or lookAt breaks down; a
        // nearly vertical light uses z instead.
        const glm::vec3 up =
            std::abs(travel.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
        // Looking from the origin makes this a pure rotation, so the texel grid depends only on
        // the light. The camera's position enters through the centre c, which is snapped below.
        const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), travel, up);
        glm::vec3 c = glm::vec3(lightView * glm::vec4(centre, 1.0f));
        // Whole texels only, so the shadows do not shimmer as the camera moves.
        const float texel = 2.0f * radius / static_cast<float>(settings.shadowMapSize);
        // An area of 60 on a map of 2048 has texels of about 0.029; the centre moves in steps of
        // that size and each texel keeps covering the same ground.
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        constexpr float kDepthReach = 150.0f;
        // The view looks along -z, hence the sign. 150 to either side of the centre takes in
        // casters that stand between the light and the visible area.
        const glm::mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                          -c.z - kDepthReach, -c.z + kDepthReach);
        shadowMatrix = proj * lightView;
    }

    /// The focus object's mesh renderers and the sight line from the eye to their middle.
    void FindFocus(const Camera& camera) {
        // Starts from no focus, so each early return below leaves the see-through pass off.
        // cameraPos must already be the main camera's.
        focusOn = false;
        focusParts.clear();
        GameObject* focus = camera.focus.Get();
        // The parents are checked here because CollectFocusParts looks only from this object
        // downwards.
        if (focus == nullptr || !focus->ActiveInHierarchy()) return;
        Bounds body;
        CollectFocusParts(*focus, body);
        // An object without any drawn mesh has no middle to aim at.
        if (body.IsEmpty()) return;
        // IsFocusPart searches this list by halving, which needs it sorted.
        std::sort(focusParts.begin(), focusParts.end());
        sightLine = SightLine(cameraPos, body.Center());
        focusOn = true;
    }

    // Follows the same rules as Gather, active objects and enabled renderers, and grows body in
    // world space by each mesh found.
    void CollectFocusParts(const GameObject& object, Bounds& body) {
        if (!object.ActiveSelf()) return;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            const auto* r = ComponentCast<MeshRenderer>(object.ComponentAt(i));
            if (r == nullptr || !r->IsEnabled() || !r->GetMesh()) continue;
            focusParts.push_back(r);
            body.Encapsulate(r->LocalBounds().Transformed(r->GetTransform().LocalToWorldMatrix()));
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            CollectFocusParts(*object.Child(i), body);
    }

    // Valid only after FindFocus has sorted the list.
    bool IsFocusPart(const MeshRenderer* r) const {
        return std::binary_search(focusParts.begin(), focusParts.end(), r);
    }

    // Sorts every mesh and scenery copy into the batch lists by what the two frustums see, then
    // lays all lists end to end in the instance buffer. DrawBatches works on this result, so each
    // view calls it before drawing.
    void CollectInstances(const Frustum& view, const Frustum& shadow) {
        // The slots stay, along with their capacity; a null mesh marks those that nothing has
        // filled this time.
        for (Batch& b : batches) {
            for (std::vector<InstanceData>& list : b.lists)
                list.clear();
            b.mesh = nullptr;
        }
        for (const MeshRenderer* r : frame.meshes) {
            const std::shared_ptr<const Mesh>& mesh = r->GetMesh();
            if (!mesh || mesh->indices.empty()) continue;
            const glm::mat4 model = r->GetTransform().LocalToWorldMatrix();
            const Bounds world = r->LocalBounds().Transformed(model);
            const bool seen = view.Intersects(world);
            // Kept apart from casting: a mesh that casts nothing can still receive shadows and
            // then needs the lookup.
            const bool inShadowArea = shadowsOn && shadow.Intersects(world);
            const bool casts = inShadowArea && r->castShadows;
            // A mesh out of view still counts if its shadow may fall into view.
            if (!seen && !casts) continue;
            const Mesh* drawn = mesh.get();
            const Mesh* far = r->GetLodMesh().get();
            if (far != nullptr) {
                const glm::vec3 d = world.Center() - cameraPos;
                const float lodDistance = r->LodDistance() * detailScale;
                // Squares are compared to save the root. With a lodDistance of 40 and a
                // detailScale of 0.5, the coarse mesh takes over beyond 20.
                if (glm::dot(d, d) > lodDistance * lodDistance) drawn = far;
            }
            if (seen) {
                Batch& b = BatchFor(*drawn);
                b.mesh = drawn;
                b.lastUsed = frameNumber;
                // True when the mesh stands on the line from the eye to the focus and is not part
                // of the focus itself.
                const bool hides = focusOn && sightLine.Crosses(world) && !IsFocusPart(r);
                // See-through comes first, since hiding the focus matters more than saving a
                // shadow lookup.
                const BatchList which = hides                        ? BatchList::SeeThrough
                                        : shadowsOn && !inShadowArea ? BatchList::Unshadowed
                                                                     : BatchList::Visible;
                b.List(which).push_back({model, r->tint});
            }
            // A shadow shows only the outline, which the coarse mesh keeps at any distance.
            if (casts) {
                const Mesh* caster = far != nullptr ? far : mesh.get();
                // A lookup of its own: the caster may be another mesh than the one drawn, and so
                // live in another batch.
                Batch& b = BatchFor(*caster);
                b.mesh = caster;
                b.lastUsed = frameNumber;
                b.List(BatchList::Casters).push_back({model, r->tint});
            }
        }
        // Scenery: the copies in view join their meshes' batches.
        for (const SceneryRenderer* s : frame.scenery) {
            // Pass 0 collects the copies to be seen, pass 1 those that throw shadows, against the
            // shadow area instead of the view.
            for (int pass = 0; pass < (shadowsOn && s->castShadows ? 2 : 1); ++pass) {
                const Mesh* last = nullptr;
                Batch* batch = nullptr;
                s->ForEachVisible(
                    pass == 0 ? view : shadow, cameraPos, pass == 1,
                    [&](const Mesh& mesh, const SceneryInstance& i, const glm::vec4& sphere) {
                        // Runs of copies with the same mesh share one lookup. The pointer stays
                        // good between lookups because only BatchFor can move the batches.
                        if (&mesh != last) {
                            last = &mesh;
                            batch = &BatchFor(mesh);
                            batch->mesh = &mesh;
                            batch->lastUsed = frameNumber;
                        }
                        BatchList which = BatchList::Casters;
                        if (pass == 0) {
                            // The sphere holds the copy's centre in xyz and its radius in w.
                            const bool hides = focusOn && sightLine.Crosses(glm::vec3(sphere), sphere.w);
                            const bool unshadowed =
                                shadowsOn && !shadow.IntersectsSphere(glm::vec3(sphere), sphere.w);
                            which = hides        ? BatchList::SeeThrough
                                    : unshadowed ? BatchList::Unshadowed
                                                 : BatchList::Visible;
                        }
                        batch->List(which).push_back({i.model, i.tint});
                    },
                    detailScale);
            }
        }
        staging.clear();
        for (Batch& b : batches) {
            for (std::size_t l = 0; l < kBatchLists; ++l) {
                // Offsets count instances from the buffer's start: lists of 3, 2, 0 and 1 give 0,
                // 3, 5 and 5.
                b.offsets[l] = staging.size();
                staging.insert(staging.end(), b.lists[l].begin(), b.lists[l].end());
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const std::size_t bytes = staging.size() * sizeof(InstanceData);
        if (staging.size() > instanceCapacity) {
            // Allocates double the need, at least 64, so a slowly growing scene does not
            // reallocate each frame. The old contents are lost, which is fine as everything is
            // written again below.
            instanceCapacity = std::max<std::size_t>(staging.size() * 2, 64);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(InstanceData)),
                         nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging.data());
    }

    // Draws one list of each batch with a single instanced call per mesh. The caller has already
    // made the program current; this sets only geometry and instance data.
    void DrawBatches(BatchList which) {
        const bool casters = which == BatchList::Casters;
        for (Batch& b : batches) {
            const std::vector<InstanceData>& list = b.List(which);
            if (list.empty() || b.mesh == nullptr) continue;
            GpuMesh& g = Upload(*b.mesh, true);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            // Drawing always starts at instance 0, so the pointers are moved to where the list
            // begins. Offset 3 gives byte 240: the matrix columns sit at 240, 256, 272 and 288,
            // the tint at 304.
            const std::size_t base = b.offsets[static_cast<std::size_t>(which)] * sizeof(InstanceData);
            for (GLuint i = 0; i < 4; ++i) {
                glVertexAttribPointer(kAttrModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                      reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
            }
            glVertexAttribPointer(kAttrTint, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(list.size()));
            ++stats.drawCalls;
            stats.triangles +=
                static_cast<std::int64_t>(g.indexCount / 3) * static_cast<std::int64_t>(list.size());
            // Casters are left out, or a mesh that is both seen and casting would count twice.
            if (!casters) stats.meshInstances += static_cast<int>(list.size());
            if (which == BatchList::SeeThrough) stats.seeThroughInstances += static_cast<int>(list.size());
        }
        glBindVertexArray(0);
    }

    /// The terrain's chunks inside the frustum, at the level their distance from the eye asks; with
    /// a split, only those that reach into it (inside) or only those that do not.
    void DrawTerrain(const TerrainRenderer& t, const Frustum& frustum, bool countChunks, int lodBias,
                     const Frustum* split = nullptr, bool inside = true) {
        // Terrain is one vertex buffer for all chunks; each chunk and level is a range of its
        // index buffer, drawn with a call of its own.
        const TerrainMesh& tm = t.GetMesh();
        if (tm.Chunks().empty()) return;
        GpuMesh& g = Upload(tm.Geometry(), false);
        // Nearest first, so the depth test spares the shading of what lies behind.
        visibleChunks.clear();
        for (std::size_t i = 0; i < tm.Chunks().size(); ++i) {
            const TerrainMesh::Chunk& chunk = tm.Chunks()[i];
            if (!frustum.Intersects(chunk.bounds)) continue;
            // The same test with inside flipped gives the opposite half, so two calls cover each
            // visible chunk exactly once.
            if (split != nullptr && split->Intersects(chunk.bounds) != inside) continue;
            visibleChunks.push_back({FlatDistance(cameraPos, chunk.bounds), static_cast<int>(i)});
        }
        std::sort(visibleChunks.begin(), visibleChunks.end());
        // Not instanced: the model matrix and tint are constant attributes.
        glVertexAttrib4f(kAttrModel + 0, 1, 0, 0, 0);
        glVertexAttrib4f(kAttrModel + 1, 0, 1, 0, 0);
        glVertexAttrib4f(kAttrModel + 2, 0, 0, 1, 0);
        glVertexAttrib4f(kAttrModel + 3, 0, 0, 0, 1);
        glVertexAttrib4f(kAttrTint, 1, 1, 1, 1);
        // Upload left the model and tint arrays disabled in this vertex array, which is what makes
        // the constant values above apply.
        glBindVertexArray(g.vao);
        for (const auto& [distance, index] : visibleChunks) {
            const TerrainMesh::Chunk& chunk = tm.Chunks()[static_cast<std::size_t>(index)];
            // Dividing by the scale makes chunks seem farther away: at scale 0.5 a chunk 50 away
            // gets the level for 100. The shadow pass adds a bias of 1 for one coarser step.
            int lod = TerrainMesh::SelectLod(distance / detailScale, t.lodDistances) + lodBias;
            // The bias can push past the last level, which would index outside the chunk's ranges.
            lod = std::min(lod, TerrainMesh::kLodCount - 1);
            const TerrainMesh::IndexRange& range = chunk.lods[lod];
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<std::size_t>(range.first) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
            stats.triangles += range.count / 3;
            if (countChunks) ++stats.terrainChunks;
        }
        glBindVertexArray(0);
    }

    // Fills the shadow map with depth as the light sees it. It changes framebuffer and viewport,
    // and Render sets both again before it draws the scene.
    void ShadowPass(const Frustum& shadowFrustum) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, settings.shadowMapSize, settings.shadowMapSize);
        // Relies on depth writes being on, which Render ensures before it gets here.
        glClear(GL_DEPTH_BUFFER_BIT);
        // Pushes the stored depth slightly away from the light, more so on slopes, so that lit
        // surfaces do not shadow themselves.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depth.id);
        Uniform(depth.viewProj, shadowMatrix);
        for (const TerrainRenderer* t : frame.terrains) {
            if (t->castShadows) DrawTerrain(*t, shadowFrustum, false, 1);
        }
        DrawBatches(BatchList::Casters);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        stats.shadowPass = true;
    }

    /// Makes the lit program of the variant current (with the shadow lookup when shadows are on
    /// and shadowed is set) and sets its uniforms.
    void UseLit(LitVariant variant, float facet, bool shadowed = true) {
        // The shadow variant needs both: shadows on in this view, and a caller whose geometry can
        // lie in the shadow area.
        const LitProgram* lit = &litPrograms[variant][shadowsOn && shadowed ? 1 : 0];
        glUseProgram(lit->id);
        Uniform(lit->viewProj, viewProj);
        Uniform(lit->shadowMatrix, shadowMatrix);
        Uniform(lit->lightDir, lightDir);
        Uniform(lit->lightColor, lightColor);
        Uniform(lit->ambientSky, ambientSky);
        Uniform(lit->ambientGround, ambientGround);
        Uniform(lit->cameraPos, cameraPos);
        Uniform(lit->fogColor, fogColor);
        glUniform2f(lit->fogRange, fogRange.x, fogRange.y);
        glUniform1f(lit->facet, facet);
        glUniform1f(lit->shadowBias, 0.0006f);
        // Texture unit 0, where Render binds the shadow map before the first lit draw.
        glUniform1i(lit->shadowMap, 0);
    }

    void DrawSky(const glm::mat4& invViewProj) {
        // Stars only once night begins to fall: the day sky leaves them out of every pixel.
        const float night = 1.0f - dayFactor;
        // The stars' program takes over once dayFactor falls below 0.99.
        const SkyProgram& p = night > 0.01f ? starrySky : sky;
        glUseProgram(p.id);
        Uniform(p.invViewProj, invViewProj);
        Uniform(p.cameraPos, cameraPos);
        Uniform(p.zenith, zenith);
        // The horizon takes the fog's colour, so distant ground fades into the sky without a
        // visible edge.
        Uniform(p.horizon, fogColor);
        Uniform(p.sunDir, lightDir);
        Uniform(p.sunColor, lightColor * (0.4f + 0.6f * dayFactor));
        glUniform1f(p.night, night);
        glUniform2i(p.grid, kSkyGridX, kSkyGridY);
        // Sky at the far plane has exactly the cleared depth, which LESS would reject. Both depth
        // settings are put back after the draw.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        // Six vertices for each of the 16 x 12 cells, 1152 in all, with no buffer behind them.
        glDrawArrays(GL_TRIANGLES, 0, kSkyGridX * kSkyGridY * 6);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        ++stats.drawCalls;
        stats.triangles += kSkyGridX * kSkyGridY * 2;
    }

    // Draws one surface as a single blended quad, over what is already in the framebuffer. With a
    // heightmap it is centred on the map, otherwise on its own object; the height comes from the
    // object in both cases.
    void DrawWater(const WaterSurface& w, double time) {
        const float reflection = frame.environment ? frame.environment->reflectionIntensity : 1.0f;
        glUseProgram(water.id);
        Uniform(water.viewProj, viewProj);
        const glm::vec3 pos = w.GetTransform().Position();
        glUniform1f(water.waterY, pos.y);
        glm::vec2 centre{pos.x, pos.z};
        // Unit 1, so the shadow map on unit 0 stays bound.
        glActiveTexture(GL_TEXTURE1);
        if (w.ground) {
            const Heightmap& map = *w.ground;
            centre = (map.BoundsMin() + map.BoundsMax()) * 0.5f;
            glBindTexture(GL_TEXTURE_2D, HeightTextureFor(w.ground));
            // Grown by half a cell on each side: 65 samples, 2 apart and starting at 0, give a
            // rectangle from -1 with width 130, which puts sample 0 at 1/130, the middle of the
            // first texel.
            const float cell = map.CellSize();
            // Texel centres sit on the samples.
            glUniform4f(water.groundRect, map.BoundsMin().x - cell * 0.5f, map.BoundsMin().y - cell * 0.5f,
                        map.SampleCountX() * cell, map.SampleCountZ() * cell);
            glUniform1i(water.hasGround, 1);
        } else {
            glUniform1i(water.hasGround, 0);
        }
        glUniform1i(water.ground, 1);
        glUniform3f(water.quad, centre.x, centre.y, w.halfSize);
        Uniform(water.shallow, w.shallowColor);
        Uniform(water.deep, w.deepColor);
        // Held above zero, so a depth of 0 does not reach the shader.
        glUniform1f(water.deepDepth, std::max(w.deepDepth, 0.01f));
        // A float grows coarser as it gets larger, and the waves would begin to jerk; wrapping
        // each hour keeps the steps below a thousandth of a second.
        glUniform1f(water.time, static_cast<float>(std::fmod(time, 3600.0)));
        glUniform1f(water.reflection, reflection);
        Uniform(water.lightDir, lightDir);
        Uniform(water.lightColor, lightColor);
        Uniform(water.ambientSky, ambientSky);
        Uniform(water.skyColor, glm::mix(fogColor, zenith, 0.5f));
        Uniform(water.cameraPos, cameraPos);
        Uniform(water.fogColor, fogColor);
        glUniform2f(water.fogRange, fogRange.x, fogRange.y);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Particles are drawn later and are depth-tested; water that wrote depth would hide those
        // below its surface.
        glDepthMask(GL_FALSE);
        // The quad is visible from below as well.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(quadVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        ++stats.drawCalls;
        stats.triangles += 2;
    }

    /// World canvases (in the scene, depth-tested against it).
    void DrawWorldUi() {
        // Needs frame.camera, unlike DrawScreenUi.
        if (frame.canvases.empty()) return;
        const glm::mat4 eye = frame.camera->GetTransform().LocalToWorldMatrix();
        // Both builds fill the same batch, so this one has to be drawn before the second starts.
        if (UiCanvas::BuildWorld(ui, frame.canvases, viewProj, eye))
            stats.drawCalls +=
                uiRenderer.Draw(ui, viewProj, true, TextRenderer::Shared().Atlas(), targetTextures);
        // Head bars and marks over the bodies: not hidden by what stands in front.
        if (UiCanvas::BuildWorld(ui, frame.canvases, viewProj, eye, true))
            stats.drawCalls +=
                uiRenderer.Draw(ui, viewProj, false, TextRenderer::Shared().Atlas(), targetTextures);
    }

    /// Screen canvases, over everything, at the window's size.
    void DrawScreenUi() {
        if (frame.canvases.empty()) return;
        // Filling the batch also yields the matrix that maps its window coordinates to the screen.
        // No camera is involved, so this works in an empty scene too.
        const glm::mat4 screen = UiCanvas::BuildScreen(ui, frame.canvases, width, height);
        stats.drawCalls += uiRenderer.Draw(ui, screen, false, TextRenderer::Shared().Atlas(), targetTextures);
    }

    // Render calls this every 60 frames, so a mesh goes between 301 and 360 frames after its last
    // use.
    void EvictUnused() {
        for (auto it = gpuMeshes.begin(); it != gpuMeshes.end();) {
            if (frameNumber - it->second.lastUsed > kEvictAfterFrames) {
                FreeMesh(it->second);
                it = gpuMeshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Draws one complete frame. Each stage uses members set by the stages before it, so new work
    // has to go after the step that provides its inputs.
    void Render(const SceneManager& scenes, double time) {
        // Before anything else, so that whatever is used from here on is stamped with this frame.
        ++frameNumber;
        stats = RenderStats{};
        frame.Clear();
        for (std::size_t s = 0; s < scenes.SceneCount(); ++s) {
            const Scene& scene = scenes.SceneAt(s);
            for (std::size_t r = 0; r < scene.RootCount(); ++r)
                Gather(*scene.Root(r));
        }

        // The previews come first: they overwrite viewProj, the lighting and the batches, which
        // are all set again below, and the interface can then show pictures from this same frame.
        RenderTargets();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        // Without a main camera the window is cleared to black and only the screen's interface is
        // drawn, as in a scene that is all menu.
        if (frame.camera == nullptr) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawScreenUi();
            return;
        }
        stats.drewCamera = true;
        const Camera& camera = *frame.camera;
        const float farClip =
            camera.useEnvironmentFarClip && frame.environment ? frame.environment->farClip : camera.farClip;
        const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
        const glm::mat4 view = camera.ViewMatrix();
        const glm::mat4 proj = camera.ProjectionMatrix(aspect, farClip);
        viewProj = proj * view;
        cameraPos = camera.GetTransform().Position();
        // Must precede ComputeShadowMatrix, which reads lightDir; FindFocus in turn reads the
        // cameraPos set just above.
        SetupLighting(farClip);
        // A scene without an Environment has no shadows.
        shadowsOn = frame.environment != nullptr && frame.environment->shadows == ShadowMode::Hard;
        // The limits also keep the scale away from zero, by which DrawTerrain divides.
        detailScale = frame.environment != nullptr
                          ? std::clamp(frame.environment->detailDistanceScale, 0.05f, 10.0f)
                          : 1.0f;
        if (shadowsOn) ComputeShadowMatrix();
        FindFocus(camera);
        const Frustum viewFrustum(viewProj);
        // Built from an old matrix while shadows are off; the code that receives it checks
        // shadowsOn first.
        const Frustum shadowFrustum(shadowMatrix);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);

        // One collection serves the shadow pass and the main passes, so it has to come before
        // both.
        CollectInstances(viewFrustum, shadowFrustum);
        if (shadowsOn) ShadowPass(shadowFrustum);

        // The scene at the Environment's resolution scale: fewer pixels to shade, scaled up after.
        const float resolution =
            frame.environment != nullptr ? std::clamp(frame.environment->resolutionScale, 0.25f, 1.0f) : 1.0f;
        // 1280 at a scale of 0.5 gives 640. The lower limit of 1 keeps a tiny window from asking
        // for an empty target.
        const int drawWidth =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * resolution)));
        const int drawHeight =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * resolution)));
        const GLuint target = SceneTarget(drawWidth, drawHeight);
        // When the reduced target could not be made, the scene goes straight to the window and
        // must fill all of it.
        stats.sceneWidth = target != 0 ? drawWidth : width;
        stats.sceneHeight = target != 0 ? drawHeight : height;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, stats.sceneWidth, stats.sceneHeight);
        // Depth only: the sky covers every pixel the scene leaves (the colour clear would be one
        // more full-screen write for the rasteriser).
        glClear(GL_DEPTH_BUFFER_BIT);

        // Bound here because the uploads and target changes before may have left another texture
        // on this unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        UseLit(kFaceted, 0.55f);
        // With shadows, the chunks that reach into the shadow area first (the nearest), then the
        // rest without the lookup.
        for (const TerrainRenderer* t : frame.terrains)
            DrawTerrain(*t, viewFrustum, true, 0, shadowsOn ? &shadowFrustum : nullptr, true);
        // Without shadows the split above was null and all chunks are already drawn.
        if (shadowsOn) {
            UseLit(kFaceted, 0.55f, false);
            for (const TerrainRenderer* t : frame.terrains)
                DrawTerrain(*t, viewFrustum, true, 0, &shadowFrustum, false);
        }
        // The ground goes to the rasteriser now: a software rasteriser's threads start on a flushed
        // batch at once and draw it while the bodies, sky and water are still being prepared here.
        glFlush();
        UseLit(kFlat, 0.0f);
        DrawBatches(BatchList::Visible);
        if (shadowsOn) {
            // These instances lie wholly outside the shadow area, so the cheaper variant gives the
            // same picture.
            UseLit(kFlat, 0.0f, false);
            DrawBatches(BatchList::Unshadowed);
        }
        // Few copies, and a discarding shader: drawn after the solid ones.
        if (focusOn) {
            UseLit(kSeeThrough, 0.0f);
            DrawBatches(BatchList::SeeThrough);
        }

        // After the solid scene, so the depth test spares the sky's shading wherever something
        // covers it, and before the water and particles, which blend over it.
        DrawSky(glm::inverse(viewProj));
        for (const WaterSurface* w : frame.waters)
            DrawWater(*w, time);
        // Particles: blended billboards after the water.
        if (!frame.particles.empty()) {
            const Transform& eye = camera.GetTransform();
            stats.drawCalls += particles.Draw(
                frame.particles, {viewProj, cameraPos, eye.Right(), eye.Up(), fogColor, fogRange, dayFactor});
        }
        // Interface: world-space canvases (bars over heads) with the scene, then the screen's, over
        // everything at the window's own size.
        DrawWorldUi();
        if (target != 0) {
            // Reading and drawing are bound separately: the blit copies from the reduced target
            // into the window.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // A whole-number ratio doubles (or triples) each pixel: nearest copies it and costs a
            // software rasteriser a fraction of a filtered scale; any other ratio is filtered.
            const bool whole = width % drawWidth == 0 && height % drawHeight == 0 &&
                               width / drawWidth == height / drawHeight;
            // At 1280 x 720 a scale of 0.5 divides evenly by 2 both ways and is copied; 0.75 gives
            // 960 x 540, which does not divide evenly and is filtered.
            glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              whole ? GL_NEAREST : GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
        }
        // After the blit, so that text and controls are not scaled with the scene.
        DrawScreenUi();

        if (frameNumber % 60 == 0) EvictUnused();
    }

    // Copies the window's framebuffer into out as RGBA, with four bytes per pixel and the top row
    // first. out may already be changed when this returns false.
    bool ReadPixels(Image& out) {
        if (width <= 0 || height <= 0) return false;
        out.width = width;
        out.height = height;
        out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        if (glGetError() != GL_NO_ERROR) return false;
        // GL's rows start at the bottom; images start at the top.
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        std::vector<std::uint8_t> swap(row);
        // Swaps rows from both ends towards the middle; with 5 rows that is 0 with 4 and 1 with 3,
        // and row 2 stays in place.
        for (int y = 0; y < height / 2; ++y) {
            std::uint8_t* a = out.rgba.data() + y * row;
            std::uint8_t* b = out.rgba.data() + (height - 1 - y) * row;
            std::memcpy(swap.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, swap.data(), row);
        }
        // The window is opaque whatever alpha the drawing left behind.
        for (std::size_t i = 3; i < out.rgba.size(); i += 4)
            out.rgba[i] = 255;
        return true;
    }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> implIn) : impl(std::move(implIn)) {}
// Here and not in the header, since deleting Impl needs its full definition.
GlRenderer::~GlRenderer() = default;

// Makes a ready renderer or returns null with the reason. The caller's error may be null, unlike
// the one Init takes.
std::unique_ptr<GlRenderer> GlRenderer::Create(const GlRendererSettings& settings, std::string* error) {
    std::string reason;
    const GLubyte* version = glGetString(GL_VERSION);
    // GL returns no version string when no context is current on this thread, which makes this the
    // check before any other call.
    if (version == nullptr) {
        if (error) *error = "no current OpenGL ES context";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    // The texture is created from this value in Init, so the limits have to be applied first: 8192
    // becomes 4096.
    impl->settings.shadowMapSize = std::clamp(settings.shadowMapSize, 256, 4096);
    // Init writes its reason without a check, hence the local string. On failure impl goes out of
    // scope and frees what was already made.
    if (!impl->Init(&reason)) {
        if (error) *error = reason;
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

// A size of 0, as from a minimised window, becomes 1, which keeps the aspect ratio and the scaled
// sizes valid. Takes effect at the next Render.
void GlRenderer::SetViewport(int width, int height) {
    impl->width = std::max(width, 1);
    impl->height = std::max(height, 1);
}

void GlRenderer::Render(const SceneManager& scenes, double time) {
    impl->Render(scenes, time);
}

// A reference to the live counters: the next Render resets them, so copy what has to last.
const RenderStats& GlRenderer::Stats() const {
    return impl->stats;
}

bool GlRenderer::ReadPixels(Image& out) {
    return impl->ReadPixels(out);
}

// Blocks until GL has carried out everything issued so far.
void GlRenderer::Finish() {
    glFinish();
}

// Only hands the pending commands over and returns without waiting for them.
void GlRenderer::Flush() {
    glFlush();
}

std::string GlRenderer::Description() const {
    // Null without a current context, in which case a question mark stands in below.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

}  // namespace engine
