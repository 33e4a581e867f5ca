/*
 * Draws a batch of interface quads with OpenGL ES 3, one draw call per range shown, in the batch's
 * order so later quads blend over earlier ones. The first Draw with something in it creates the
 * Gpu state: programs, buffers and textures. Each Draw then sets the uniforms, refreshes the glyph
 * texture if its version changed, uploads vertices and indices, and walks the ranges, switching
 * program and texture as needed. Glyphs stay on texture unit 1 and sprites on unit 0. Draw, and
 * the destruction of a renderer that has drawn, need a current GL context.
 */
#include "engine/render/UiBatchRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShaders.h"
#include "engine/resources/ImageFile.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiBatch.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

// One program per kind of quad (SPRITE, GLYPHS or neither: solid), each reading only the
// texture its pixels need: a software rasteriser would run every branch for every pixel.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec2 uGlyphSize;
#if defined(SPRITE) || defined(GLYPHS)
out vec2 vUv;
#endif
// One colour per quad (every corner of a quad carries it): nothing to interpolate per pixel.
flat out vec4 vColor;
void main() {
#if defined(GLYPHS)
    vUv = aUv / uGlyphSize;
#elif defined(SPRITE)
    vUv = aUv;
#endif
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A glyph texel is a single coverage value that scales only alpha, while a sprite texel scales all
// four channels. The discard limit of 0.003 lies below 1/255 (about 0.0039), so a solid quad with
// the faintest non-zero alpha byte is still drawn.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uSprite;
uniform sampler2D uGlyphs;
#if defined(SPRITE) || defined(GLYPHS)
in vec2 vUv;
#endif
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#if defined(SPRITE)
    c *= texture(uSprite, vUv);
#elif defined(GLYPHS)
    c.a *= texture(uGlyphs, vUv).r;
#endif
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

// A location is -1 where the program does not use that uniform, such as uGlyphSize outside the
// glyph program. GL ignores writes to -1, so Draw sets them all without checking.
struct UiProgram {
    GLuint id = 0;
    GLint viewProj = -1, glyphSize = -1, sprite = -1, glyphs = -1;
};

}  // namespace

struct UiBatchRenderer::Gpu {
    // Remembers a failed Init, so later frames neither compile the shaders again nor repeat the
    // error in the log.
    bool failed = false;
    /// By UiFill: sprite, glyph, solid.
    UiProgram programs[3];
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Counted in elements, not bytes; they grow to the largest batch seen and never shrink.
    std::size_t vertexCapacity = 0, indexCapacity = 0;
    GLuint white = 0, glyphTexture = 0;
    // Starts at the largest value, so a first atlas with any smaller version counts as changed and
    // is uploaded.
    std::uint64_t glyphVersion = ~std::uint64_t{0};
    int glyphHeight = 0;
    std::unordered_map<const SpriteAtlas*, GLuint> atlasTextures;

    // Also runs after a failed Init: names that are still 0 are ignored by the GL delete calls.
    ~Gpu() {
        for (auto& [atlas, tex] : atlasTextures)
            glDeleteTextures(1, &tex);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &glyphTexture);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
        for (const UiProgram& p : programs)
            glDeleteProgram(p.id);
    }

    bool Init(std::string* error) {
        // Same order as UiFill, because Draw uses a range's fill directly as the program index.
        const char* const defines[3] = {"#define SPRITE 1\n", "#define GLYPHS 1\n", ""};
        for (int kind = 0; kind < 3; ++kind) {
            UiProgram& p = programs[kind];
            p.id = LinkGlProgram(glsl::WithDefines(kUiVertex, defines[kind]).c_str(),
                                 glsl::WithDefines(kUiFragment, defines[kind]).c_str(), error);
            if (p.id == 0) {
                *error = "UI program: " + *error;
                return false;
            }
            p.viewProj = glGetUniformLocation(p.id, "uViewProj");
            p.glyphSize = glGetUniformLocation(p.id, "uGlyphSize");
            p.sprite = glGetUniformLocation(p.id, "uSprite");
            p.glyphs = glGetUniformLocation(p.id, "uGlyphs");
        }

        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        // The vertex array records the index buffer binding, and each glVertexAttribPointer
        // records the vertex buffer bound at that moment, so both buffers are bound before the
        // attributes are described.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        // Normalised: a colour byte of 128 reaches the shader as about 0.502.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glBindVertexArray(0);

        const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
        white = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, whitePixel);
        // Only the name is made here; UploadGlyphs gives it storage once the atlas size is known.
        glGenTextures(1, &glyphTexture);
        return true;
    }

    static GLuint MakeTexture(int w, int h, GLenum internal, GLenum format, const void* pixels) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
                     pixels);
        // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture
        // would be incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return tex;
    }

    /// The atlas's image as a texture, read from its PNG the first time (white when unreadable).
    GLuint TextureFor(const SpriteAtlas* atlas) {
        if (atlas == nullptr) return white;
        auto it = atlasTextures.find(atlas);
        if (it != atlasTextures.end()) return it->second;
        std::string error;
        GLuint tex = 0;
        if (auto image = ReadPng(atlas->ImageFile(), &error)) {
            tex = MakeTexture(image->width, image->height, GL_RGBA8, GL_RGBA, image->rgba.data());
        } else {
            Log::Warning("UI: [" + atlas->Source() + "] image " + atlas->ImageFile().string() +
                         " unreadable (" + error + "); its sprites draw white");
            tex = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, "\xff\xff\xff\xff");
        }
        atlasTextures.emplace(atlas, tex);
        return tex;
    }

    void UploadGlyphs(const GlyphAtlasImage& glyphs) {
        // An atlas of zero width returns without recording its version, so it is still uploaded
        // once it has pixels.
        if (glyphs.version == glyphVersion || glyphs.width == 0) return;
        glBindTexture(GL_TEXTURE_2D, glyphTexture);
        // Rows are tightly packed, one byte per pixel. With GL's default alignment of 4, a row 5
        // pixels wide would be read as 8 bytes and the glyphs would come out slanted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A new height needs new storage, as does the first upload since glyphHeight starts at 0;
        // otherwise the pixels are overwritten in place.
        if (glyphs.height != glyphHeight) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs.width, glyphs.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         glyphs.pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glyphHeight = glyphs.height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glyphs.width, glyphs.height, GL_RED, GL_UNSIGNED_BYTE,
                            glyphs.pixels.data());
        }
        glyphVersion = glyphs.version;
    }
};

// Defined here, where Gpu is a complete type, because destroying the gpu pointer needs its full
// definition.
UiBatchRenderer::UiBatchRenderer() = default;
UiBatchRenderer::~UiBatchRenderer() = default;

int UiBatchRenderer::Draw(const UiBatch& batch, const glm::mat4& viewProj, bool depthTest,
                          const GlyphAtlasImage& glyphs, const TargetTextures& targets) {
    const std::vector<UiVertex>& vertices = batch.Vertices();
    const std::vector<std::uint32_t>& indices = batch.Indices();
    // An empty batch returns before any GL object is created.
    if (indices.empty()) return 0;
    if (!gpu) {
        gpu = std::make_unique<Gpu>();
        std::string error;
        if (!gpu->Init(&error)) {
            Log::Error("UI: no interface drawing: " + error);
            gpu->failed = true;
        }
    }
    if (gpu->failed) return 0;
    Gpu& g = *gpu;
    // Uniform values belong to one program, so each of them needs its own copy. The glyph size is
    // at least 1, which keeps the vertex shader from dividing by zero when the atlas is empty.
    for (const UiProgram& p : g.programs) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform2f(p.glyphSize, static_cast<float>(std::max(glyphs.width, 1)),
                    static_cast<float>(std::max(glyphs.height, 1)));
        glUniform1i(p.sprite, 0);
        glUniform1i(p.glyphs, 1);
    }
    // Unit 1 must be active first, since UploadGlyphs binds to whichever unit is current.
    glActiveTexture(GL_TEXTURE1);
    g.UploadGlyphs(glyphs);
    glBindTexture(GL_TEXTURE_2D, g.glyphTexture);

    // Bound before the uploads: the index buffer binding is part of the vertex array, so the index
    // calls below act on this array's buffer.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const std::size_t vbytes = vertices.size() * sizeof(UiVertex),
                      ibytes = indices.size() * sizeof(std::uint32_t);
    // Fresh storage for every upload (the old one stays with the draws that still read it): the
    // world's bars and the screen's panels share the buffers in one frame, and writing into
    // storage a pending draw reads would make the driver wait for it.
    g.vertexCapacity = std::max({g.vertexCapacity, vertices.size(), std::size_t{256}});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertexCapacity * sizeof(UiVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices.data());
    // The smallest sizes match: 256 vertices and 384 indices both hold 64 quads of four corners
    // and two triangles.
    g.indexCapacity = std::max({g.indexCapacity, indices.size(), std::size_t{384}});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indexCapacity * sizeof(std::uint32_t)),
                 nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());

    glEnable(GL_BLEND);
    // Alpha has its own source factor of 1 so that coverage builds up correctly in a target with
    // alpha: a quad of 0.5 over an empty pixel leaves 0.5, where the colour factors would leave
    // 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // Quads may be hidden by the scene but write no depth, so they cannot hide each other and the
    // range order decides what is on top.
    glDepthMask(GL_FALSE);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    int calls = 0;
    // TextureFor may create and bind a texture inside the loop; on unit 1 that would replace the
    // glyph atlas.
    glActiveTexture(GL_TEXTURE0);
    // Matches no fill, so the first range drawn selects its program whatever the uniform loop left
    // in use.
    int current = -1;
    for (const UiBatch::Range& r : batch.Ranges()) {
        if (r.indexCount == 0) continue;
        if (r.fill == UiFill::Sprite) {
            GLuint texture = 0;
            if (r.target != nullptr) {
                // Without a lookup function the range is skipped, just like a target whose texture
                // is 0.
                texture = targets ? targets(*r.target) : 0;
                // Not drawn yet: nothing to show.
                if (texture == 0) continue;
            } else {
                texture = g.TextureFor(r.atlas);
            }
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        const int kind = static_cast<int>(r.fill);
        if (kind != current) {
            glUseProgram(g.programs[kind].id);
            current = kind;
        }
        // With an index buffer bound, the last argument is a byte offset: firstIndex 6 becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(r.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(r.firstIndex) * sizeof(std::uint32_t)));
        ++calls;
    }
    // Sets fixed values rather than restoring what the caller had: depth test and writes on,
    // culling on, blending off. The last program and textures stay bound.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    return calls;
}

}  // namespace engine
