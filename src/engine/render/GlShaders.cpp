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
out vec4 vShadowPos;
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
    vShadowPos = uShadowMatrix * world;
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
in vec4 vShadowPos;
#endif
uniform vec3 uFogColor;
uniform float uFacet;
uniform float uShadowBias;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

#ifdef SHADOWS
float Shadow(float ndl) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowBias * (1.0 + 2.0 * (1.0 - ndl));
    // One filtered tap (the comparison sampler blends the four nearest texels): hard shadows
    // whose stair steps are softened, at the price of a single lookup.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
#endif

void main() {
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

const char* const kWaterVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform float uWaterY;
uniform vec3 uQuad;  // centre x, centre z, half size
out vec3 vWorldPos;
void main() {
    vWorldPos = vec3(uQuad.x + aPosition.x * uQuad.z, uWaterY, uQuad.y + aPosition.z * uQuad.z);
    gl_Position = uViewProj * vec4(vWorldPos, 1.0);
}
)";

const char* const kWaterFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPos;
uniform sampler2D uGround;
uniform vec4 uGroundRect;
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
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

void main() {
    float ground = uWaterY - 100.0;
    vec2 uv = (vWorldPos.xz - uGroundRect.xy) / uGroundRect.zw;
    if (uHasGround == 1 && uv.x >= 0.0 && uv.y >= 0.0 && uv.x <= 1.0 && uv.y <= 1.0)
        ground = texture(uGround, uv).r;
    float depth = uWaterY - ground;
    float t = sqrt(clamp(depth / uDeepDepth, 0.0, 1.0));
    vec3 base = mix(uShallow.rgb, uDeep.rgb, t);
    float alpha = mix(uShallow.a, uDeep.a, t);

    // Small travelling waves, as slopes of a few sines.
    vec2 p = vWorldPos.xz;
    float gx = cos(p.x * 0.42 + uTime * 1.3) * 0.6 + cos((p.x + p.y) * 0.23 + uTime * 0.9) * 0.4;
    float gz = cos(p.y * 0.37 - uTime * 1.1) * 0.6 + cos((p.x - p.y) * 0.19 - uTime * 0.7) * 0.4;
    vec3 n = normalize(vec3(gx * 0.08, 1.0, gz * 0.08));
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndl = max(dot(n, uLightDir), 0.0);
    vec3 col = base * (uAmbientSky + uLightColor * ndl);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    col = mix(col, uSkyColor, fresnel * 0.55 * uReflection);
    vec3 h = normalize(uLightDir + v);
    col += uLightColor * pow(max(dot(n, h), 0.0), 160.0) * 0.9;
    alpha = max(alpha, fresnel * 0.8);

    // Foam where the water runs shallow on the shore.
    float foam = smoothstep(0.45, 0.05, depth) * (0.65 + 0.35 * sin(uTime * 2.0 + depth * 25.0 + p.x * 0.3));
    col = mix(col, (uAmbientSky + uLightColor) * 0.85, foam * 0.7);
    alpha = max(alpha, foam * 0.85);

    float dist = distance(vWorldPos, uCameraPos);
    float fog = clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    fragColor = vec4(mix(col, uFogColor, fog), mix(alpha, 1.0, fog));
}
)";

}  // namespace engine::glsl
