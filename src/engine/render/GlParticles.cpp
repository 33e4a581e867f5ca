/*
 * Draws the live particles of the given systems as instanced, camera-facing quads. Init links the
 * shader pair, bakes five sprite shapes into one strip texture and records the quad's corners in a
 * vertex array; it has to succeed before the first Draw. Each Draw gathers billboards into two
 * lists by blend mode, sorts the blended list by distance, then uploads and draws each list
 * through the same instance buffer. On the way out it puts back blending, depth writes, culling
 * and the active texture unit, which the rest of the frame relies on.
 */
#include "engine/render/GlParticles.h"

#include "engine/render/ParticleSystem.h"

#include "engine/render/GlProgram.h"

#include <GLES3/gl3.h>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Moves each of the four corners (-1 or 1 on both axes) out from the particle's centre along the
// camera's right and up, turned by the rotation. With stretch above 0 the long axis follows the
// on-screen velocity instead: size 0.2, stretch 0.5 and speed 4 across the view give a half length
// of 0.1 * (1 + 2) = 0.3. A particle flying almost straight at the camera has no such direction
// and keeps its rotation. A sprite number outside 0..4 falls back to 0.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aVelRot;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aSpriteStretch;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uFogRange;
uniform float uSpriteInset;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    vec3 centre = aPosSize.xyz;
    vec3 toCam = normalize(uCameraPos - centre);
    float c = cos(aVelRot.w), s = sin(aVelRot.w);
    vec3 r = c * uRight + s * uUp;
    vec3 u = -s * uRight + c * uUp;
    vec2 half_ = vec2(aPosSize.w * 0.5);
    if (aSpriteStretch.y > 0.0) {
        // Streaks: the long side follows the velocity as the camera sees it.
        vec3 v = aVelRot.xyz - dot(aVelRot.xyz, toCam) * toCam;
        float len = length(v);
        if (len > 1e-4) {
            u = v / len;
            r = normalize(cross(u, toCam));
            half_.y *= 1.0 + aSpriteStretch.y * len;
        }
    }
    vec3 p = centre + r * aCorner.x * half_.x + u * aCorner.y * half_.y;
    gl_Position = uViewProj * vec4(p, 1.0);
    // Each sprite's shape is one cell of a strip texture; the corner picks the cell's corner.
    float sprite = floor(aSpriteStretch.x + 0.5);
    if (sprite < 0.0 || sprite > 4.0) sprite = 0.0;
    vUv = vec2((sprite + 0.5 + aCorner.x * uSpriteInset) / 5.0, 0.5 + aCorner.y * uSpriteInset);
    vColor = aColor;
    float fog = clamp((distance(uCameraPos, p) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vFog = fog * fog * (3.0 - 2.0 * fog);
}
)";

// The texture's red channel is the shape's coverage, multiplied by the particle's own alpha.
// Pixels below about one step of 255 are discarded, since they would cost a blend and change
// nothing. uAdditive is 0 or 1 and picks between the two results: only the puff is dimmed by
// uLight.
const char* const kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uSprites;
uniform vec3 uFogColor;
uniform float uLight;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    float a = texture(uSprites, vUv).r * vColor.a;
    if (a < 0.004) discard;
    // Glows fade into the fog instead of taking its colour.
    vec4 glow = vec4(vColor.rgb, a * (1.0 - vFog));
    vec4 puff = vec4(mix(vColor.rgb * uLight, uFogColor, vFog), a);
    fragColor = mix(puff, glow, uAdditive);
}
)";

/// Texels per sprite cell edge.
constexpr int kSpriteCell = 64;

/// Coverage of sprite kind at (x, y) in -1..1 across its square: 0 soft puff, 1 disc (a drop, a
/// bubble), 2 five-pointed star, 3 spark (hot core along a streak), 4 ring (a shock wave).
float SpriteAlpha(int kind, float x, float y) {
    // Smooth step from 0 at e0 to 1 at e1. The two edges must differ, as the span between them is
    // the divisor.
    const auto smooth = [](float e0, float e1, float v) {
        const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    // Runs from 0 at the centre to about 1.41 in the corners of the square, so a shape has to
    // reach zero by 1 to stay clear of the cell's edge.
    const float r = std::sqrt(x * x + y * y);
    switch (kind) {
        case 1:
            // Solid out to 0.75 of the radius, then a soft rim that ends at 1.
            return 1.0f - smooth(0.75f, 1.0f, r);
        case 2: {
            // The outline's radius swings between 0.05 and 0.95 five times per turn, which makes
            // the points; the next line softens it by 0.08 to either side.
            const float edge = 0.5f + 0.45f * std::cos(5.0f * std::atan2(y, x) + 1.5708f);
            return 1.0f - smooth(edge - 0.08f, edge + 0.08f, r);
        }
        case 3: {
            // Fades along x over the whole half width, while y stays full up to 0.3 before it
            // fades.
            const float a =
                (1.0f - smooth(0.0f, 1.0f, std::abs(x))) * (1.0f - smooth(0.3f, 1.0f, std::abs(y)));
            // The gain saturates everything above 0.625, which widens the fully bright core.
            return std::min(1.0f, a * 1.6f);
        }
        case 4:
            // Full within 0.08 of radius 0.78 and gone 0.2 away from it, so the ring lies between
            // 0.58 and 0.98.
            return 1.0f - smooth(0.08f, 0.2f, std::abs(r - 0.78f));
        default: {
            // The clamp matters because of the square that follows: in a corner r * r is near 2,
            // and (1 - 2) squared would come out as an opaque 1.
            const float k = std::clamp(1.0f - r * r, 0.0f, 1.0f);
            return k * k;
        }
    }
}

}  // namespace

// Owns the GL objects, the uniform locations and the scratch lists, which are cleared but not
// released between frames so that a steady particle count allocates nothing.
struct GlParticles::Impl {
    GLuint program = 0, vao = 0, cornerVbo = 0, instanceVbo = 0, sprites = 0;
    // Counted in billboards, not bytes.
    std::size_t instanceCapacity = 0;
    GLint viewProj = -1, cameraPos = -1, right = -1, up = -1, fogRange = -1, fogColor = -1, light = -1,
          additive = -1, spriteSampler = -1, spriteInset = -1;
    // This frame's billboards by blend mode; order and sorted below hold only the blended ones on
    // their way to the far-to-near order.
    std::vector<ParticleBillboard> alpha, additiveList;
    std::vector<std::pair<float, std::size_t>> order;
    std::vector<ParticleBillboard> sorted;

    // Needs the GL context to be current. GL ignores the name 0, so this also works after an Init
    // that stopped halfway.
    ~Impl() {
        glDeleteBuffers(1, &cornerVbo);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteTextures(1, &sprites);
        glDeleteProgram(program);
    }

    // Builds program, sprite strip and vertex array in that order. error must point to a string,
    // as a failure writes to it.
    bool Init(std::string* error) {
        program = LinkGlProgram(kParticleVertex, kParticleFragment, error);
        if (program == 0) {
            *error = "particle program: " + *error;
            return false;
        }
        viewProj = glGetUniformLocation(program, "uViewProj");
        cameraPos = glGetUniformLocation(program, "uCameraPos");
        right = glGetUniformLocation(program, "uRight");
        up = glGetUniformLocation(program, "uUp");
        fogRange = glGetUniformLocation(program, "uFogRange");
        fogColor = glGetUniformLocation(program, "uFogColor");
        light = glGetUniformLocation(program, "uLight");
        additive = glGetUniformLocation(program, "uAdditive");
        spriteSampler = glGetUniformLocation(program, "uSprites");
        spriteInset = glGetUniformLocation(program, "uSpriteInset");

        // The shapes as a strip of cells, one per kind: a pixel then samples its shape once
        // instead of working out every kind's formula.
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(kSpriteCell * 5 * kSpriteCell));
        for (int kind = 0; kind < 5; ++kind) {
            for (int y = 0; y < kSpriteCell; ++y) {
                for (int x = 0; x < kSpriteCell; ++x) {
                    // Samples at texel centres: x = 0 gives -0.984 and x = 63 gives 0.984, so the
                    // shape is symmetric in its cell.
                    const float u = (static_cast<float>(x) + 0.5f) / kSpriteCell * 2.0f - 1.0f;
                    const float v = (static_cast<float>(y) + 0.5f) / kSpriteCell * 2.0f - 1.0f;
                    const float a = std::clamp(SpriteAlpha(kind, u, v), 0.0f, 1.0f);
                    // The cells lie side by side, so one row spans all five, 320 texels: kind 2, x
                    // 3, y 1 lands at 320 + 128 + 3 = 451.
                    texels[static_cast<std::size_t>(y * kSpriteCell * 5 + kind * kSpriteCell + x)] =
                        static_cast<std::uint8_t>(std::lround(a * 255.0f));
                }
            }
        }
        glGenTextures(1, &sprites);
        glBindTexture(GL_TEXTURE_2D, sprites);
        // The rows are single bytes without padding; alignment 1 reads them correctly whatever the
        // cell size.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSpriteCell * 5, kSpriteCell, 0, GL_RED, GL_UNSIGNED_BYTE,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);

        // In triangle-strip order: the four corners form two triangles without an index buffer.
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &cornerVbo);
        glGenBuffers(1, &instanceVbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Attributes 1 to 4 advance once per billboard instead of once per corner. Their pointers
        // are not set here but by Upload, so nothing can be drawn before it has run.
        for (GLuint a = 1; a <= 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return true;
    }

    // Fills the instance buffer from the list and points attributes 1 to 4 at it. The caller must
    // have bound the vertex array, because that is where the pointers are recorded.
    void Upload(const std::vector<ParticleBillboard>& list) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Grows to twice the need, at least 256: a list of 300 reserves 600, and a later one of
        // 500 fits without a new allocation.
        if (list.size() > instanceCapacity) {
            instanceCapacity = std::max<std::size_t>(list.size() * 2, 256);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(instanceCapacity * sizeof(ParticleBillboard)), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleBillboard)),
                        list.data());
        constexpr GLsizei stride = sizeof(ParticleBillboard);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleBillboard, position)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleBillboard, velocity)));
        // Four bytes normalised to 0..1, unlike the float attributes around it.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleBillboard, color)));
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleBillboard, sprite)));
    }
};

// position/size and velocity/rotation are read as two vec4s: keep the fields packed that way.
static_assert(offsetof(ParticleBillboard, size) == offsetof(ParticleBillboard, position) + 12);
static_assert(offsetof(ParticleBillboard, rotation) == offsetof(ParticleBillboard, velocity) + 12);
// Sprite and stretch are read as one vec2 in the same way.
static_assert(offsetof(ParticleBillboard, stretch) == offsetof(ParticleBillboard, sprite) + 4);

// Only the empty holder is made here; GL is first called in Init.
GlParticles::GlParticles() : impl(std::make_unique<Impl>()) {}
// Defined here because deleting Impl needs its complete type, which the header does not have.
GlParticles::~GlParticles() = default;

bool GlParticles::Init(std::string* error) {
    return impl->Init(error);
}

// Collects, sorts and draws. The systems' pointers must not be null; they are used only during the
// call.
int GlParticles::Draw(const std::vector<const ParticleSystem*>& systems, const ParticleView& view) {
    lastCount = 0;
    Impl& m = *impl;
    m.alpha.clear();
    m.additiveList.clear();
    for (const ParticleSystem* s : systems) {
        if (s->Particles().empty()) continue;
        s->AppendBillboards(s->settings.blend == ParticleBlend::Additive ? m.additiveList : m.alpha);
    }
    // Nothing alive: leaves before any GL state is touched, with a count of 0.
    if (m.alpha.empty() && m.additiveList.empty()) return 0;

    // Blended puffs far to near, so nearer smoke covers farther smoke.
    m.order.clear();
    for (std::size_t i = 0; i < m.alpha.size(); ++i) {
        const glm::vec3 d = m.alpha[i].position - view.cameraPos;
        // The negated squared distance makes an ascending sort run far to near: particles 2 and 5
        // away get the keys -4 and -25, so the farther one comes first. The index settles ties,
        // which keeps equal distances in a fixed order.
        m.order.push_back({-glm::dot(d, d), i});
    }
    std::sort(m.order.begin(), m.order.end());
    m.sorted.clear();
    for (const auto& [key, i] : m.order)
        m.sorted.push_back(m.alpha[i]);

    glUseProgram(m.program);
    glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(m.cameraPos, 1, glm::value_ptr(view.cameraPos));
    glUniform3fv(m.right, 1, glm::value_ptr(view.cameraRight));
    glUniform3fv(m.up, 1, glm::value_ptr(view.cameraUp));
    glUniform2f(m.fogRange, view.fogRange.x, view.fogRange.y);
    glUniform3fv(m.fogColor, 1, glm::value_ptr(view.fogColor));
    // Unlit puffs: full colour by day, a moonlit share at night.
    glUniform1f(m.light, 0.35f + 0.65f * view.dayFactor);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m.sprites);
    glUniform1i(m.spriteSampler, 2);
    // Half a cell less half a texel: the corners stay inside their own cell.
    glUniform1f(m.spriteInset, 0.5f - 0.5f / kSpriteCell);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Tested against the scene but not written, or one transparent quad would cut holes into those
    // drawn behind it later.
    glDepthMask(GL_FALSE);
    // A quad shows whichever way its corners wind.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m.vao);
    int draws = 0;
    // Pass 0 draws the sorted puffs, pass 1 the glows; the pass number is also the value of
    // uAdditive. Glows are left unsorted because adding light gives the same sum in any order.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<ParticleBillboard>& list = pass == 0 ? m.sorted : m.additiveList;
        if (list.empty()) continue;
        // Overwrites what the previous pass uploaded. GL keeps commands in order, so the earlier
        // draw still sees its own data.
        m.Upload(list);
        glUniform1f(m.additive, static_cast<float>(pass));
        if (pass == 0) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
        ++draws;
        lastCount += static_cast<int>(list.size());
    }
    // Hands back the state the passes after this one expect: unit 0 active, culling and depth
    // writes on, blending off.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return draws;
}

}  // namespace engine
