#include "engine/render/GlShaders.h"

namespace engine::glsl {

std::string WithDefines(const char* source, const char* defines) {
    std::string text(source);
    const std::size_t line = text.find('\n');
    text.insert(line == std::string::npos ? text.size() : line + 1, defines);
    return text;
}

// Lit by vertex: the ambient and the direct light are worked out per corner. A software
// rasteriser pays for every value a pixel interpolates, so the variants carry only what they use:
// FACETED (the terrain) blends the smooth values with the flat ones of the triangle's provoking
// corner by uFacet; without it (the bodies and scenery, flat-shaded meshes whose corners share a
// normal) the flat values alone are passed. SHADOWS adds the shadow map position and lookup.
// SEETHROUGH draws a flat-shaded mesh with holes (what stands in front of the followed body).
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
#ifdef FACETED
out vec4 vAmbient;  // rgb: colour times ambient; a: fog
out vec4 vDirect;   // rgb: colour times direct light; a: n.l
#endif
flat out vec4 vAmbientFlat;
flat out vec4 vDirectFlat;
#ifdef SHADOWS
out vec3 vShadowPos;  // the shadow map is an orthographic view: no divide
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(model) * aNormal);
    vec3 color = (aColor * aTint).rgb;
    float ndl = max(dot(n, uLightDir), 0.0);
    float fog = clamp((distance(world.xyz, uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vec4 ambient = vec4(color * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5), fog * fog * (3.0 - 2.0 * fog));
    vec4 direct = vec4(color * uLightColor * ndl, ndl);
#ifdef FACETED
    vAmbient = ambient;
    vDirect = direct;
#endif
    vAmbientFlat = ambient;
    vDirectFlat = direct;
#ifdef SHADOWS
    vShadowPos = (uShadowMatrix * world).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2DShadow;
#ifdef FACETED
in vec4 vAmbient;
in vec4 vDirect;
#endif
flat in vec4 vAmbientFlat;
flat in vec4 vDirectFlat;
#ifdef SHADOWS
in vec3 vShadowPos;
#endif
uniform vec3 uFogColor;
uniform float uFacet;
uniform float uShadowBias;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

#ifdef SHADOWS
float Shadow(float ndl) {
    vec3 p = vShadowPos;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowBias * (1.0 + 2.0 * (1.0 - ndl));
    // One filtered tap (the comparison sampler blends the four nearest texels): hard shadows
    // whose stair steps are softened, at the price of a single lookup.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
#endif

void main() {
#ifdef SEETHROUGH
    // Screen-door see-through: one pixel in four is kept, on a fixed grid, so what stands behind
    // shows without blending or sorting. Only the few copies in front of the focus use it (a
    // discarding shader loses the early depth test).
    ivec2 cell = ivec2(gl_FragCoord.xy) & 1;
    if (cell.x + cell.y != 0) discard;
#endif
#ifdef FACETED
    vec4 ambient = mix(vAmbient, vAmbientFlat, uFacet);
    vec4 direct = mix(vDirect, vDirectFlat, uFacet);
#else
    vec4 ambient = vAmbientFlat;
    vec4 direct = vDirectFlat;
#endif
#ifdef SHADOWS
    vec3 lit = ambient.rgb + direct.rgb * (direct.a > 0.0 ? Shadow(direct.a) : 1.0);
#else
    vec3 lit = ambient.rgb + direct.rgb;
#endif
    fragColor = vec4(mix(lit, uFogColor, ambient.a), 1.0);
}
)";

const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A grid over the whole screen at the far plane. The gradient and the glow around the sun are
// worked out at the grid's corners (they change slowly across the screen); each pixel adds only
// the sun's disc and, in the night variant, the stars. The ray to a corner is kept unnormalised
// (w.xyz - eye * w.w is linear across the screen), so it interpolates exactly.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform ivec2 uGrid;
out vec3 vColor;
out vec3 vRay;
void main() {
    int cell = gl_VertexID / 6;
    int k = gl_VertexID - cell * 6;
    int ox = (k == 1 || k == 2 || k == 4) ? 1 : 0;
    int oy = (k == 2 || k == 4 || k == 5) ? 1 : 0;
    vec2 ndc = vec2(float(cell % uGrid.x + ox) / float(uGrid.x), float(cell / uGrid.x + oy) / float(uGrid.y)) * 2.0 - 1.0;
    vec4 w = uInvViewProj * vec4(ndc, 1.0, 1.0);
    vRay = w.xyz - uCameraPos * w.w;
    vec3 dir = normalize(vRay);
    float h = clamp(dir.y, 0.0, 1.0);
    vec3 col = mix(uHorizon, uZenith, pow(h, 0.6));
    float s = max(dot(dir, uSunDir), 0.0);
    vColor = col + uSunColor * (pow(s, 24.0) * 0.25);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vColor;
in vec3 vRay;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uNight;
out vec4 fragColor;

#ifdef STARS
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
#endif

void main() {
    vec3 dir = normalize(vRay);
    vec3 col = vColor + uSunColor * (smoothstep(0.9985, 0.9993, dot(dir, uSunDir)) * 1.5);
#ifdef STARS
    vec3 d = dir * 160.0;
    if (Hash(floor(d)) > 0.982) {
        float star = smoothstep(0.35, 0.0, length(fract(d) - 0.5));
        col += vec3(0.9, 0.95, 1.0) * star * uNight * smoothstep(0.02, 0.25, dir.y);
    }
#endif
    fragColor = vec4(col, 1.0);
}
)";

// The surface is flat, so whatever is linear in the world position (the wave phases, the ray
// to the eye, the place on the height texture) is worked out per corner and interpolated exactly;
// each pixel is left with the waves' slopes, the light and the depth lookup.
const char* const kWaterVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform float uWaterY;
uniform vec3 uQuad;  // centre x, centre z, half size
uniform vec4 uGroundRect;
uniform vec3 uCameraPos;
uniform float uTime;
out vec3 vToEye;
out vec2 vGroundUv;
out vec4 vPhase;
void main() {
    vec3 world = vec3(uQuad.x + aPosition.x * uQuad.z, uWaterY, uQuad.y + aPosition.z * uQuad.z);
    vToEye = uCameraPos - world;
    vGroundUv = (world.xz - uGroundRect.xy) / uGroundRect.zw;
    vec2 p = world.xz;
    vPhase = vec4(p.x * 0.42 + uTime * 1.3, (p.x + p.y) * 0.23 + uTime * 0.9, p.y * 0.37 - uTime * 1.1,
                  (p.x - p.y) * 0.19 - uTime * 0.7);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kWaterFragment = R"(#version 300 es
precision highp float;
in vec3 vToEye;
in vec2 vGroundUv;
in vec4 vPhase;
uniform sampler2D uGround;
uniform int uHasGround;
uniform float uWaterY;
uniform vec4 uShallow;
uniform vec4 uDeep;
uniform float uDeepDepth;
uniform float uTime;
uniform float uReflection;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

void main() {
    // Off the height texture the sea is deep.
    vec2 inside = step(vec2(0.0), vGroundUv) * step(vGroundUv, vec2(1.0));
    float onMap = float(uHasGround) * inside.x * inside.y;
    float ground = mix(uWaterY - 100.0, texture(uGround, vGroundUv).r, onMap);
    float depth = uWaterY - ground;
    float t = sqrt(clamp(depth / uDeepDepth, 0.0, 1.0));
    vec3 base = mix(uShallow.rgb, uDeep.rgb, t);
    float alpha = mix(uShallow.a, uDeep.a, t);

    // Small travelling waves, as slopes of a few sines.
    vec4 c = cos(vPhase);
    vec2 g = vec2(c.x * 0.6 + c.y * 0.4, c.z * 0.6 + c.w * 0.4);
    vec3 n = normalize(vec3(g.x * 0.08, 1.0, g.y * 0.08));
    float dist = length(vToEye);
    vec3 v = vToEye / dist;
    float ndl = max(dot(n, uLightDir), 0.0);
    vec3 col = base * (uAmbientSky + uLightColor * ndl);
    float f = 1.0 - max(dot(n, v), 0.0);
    f *= f;
    float fresnel = f * f;
    col = mix(col, uSkyColor, fresnel * 0.55 * uReflection);
    // The sun's glint: the 160th power by squaring (x^128 * x^32).
    float s = max(dot(n, normalize(uLightDir + v)), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;
    float s32 = s;
    s *= s; s *= s;
    col += uLightColor * (s * s32 * 0.9);
    alpha = max(alpha, fresnel * 0.8);

    // Foam where the water runs shallow on the shore.
    float foam = smoothstep(0.45, 0.05, depth);
    if (foam > 0.0) {
        foam *= 0.65 + 0.35 * sin(uTime * 2.0 + depth * 25.0 + vPhase.x * 0.714);
        col = mix(col, (uAmbientSky + uLightColor) * 0.85, foam * 0.7);
        alpha = max(alpha, foam * 0.85);
    }

    float fog = clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    fragColor = vec4(mix(col, uFogColor, fog), mix(alpha, 1.0, fog));
}
)";

}  // namespace engine::glsl
