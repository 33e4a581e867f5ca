#include "engine/render/GlShaders.h"

namespace engine::glsl {

// Lit by vertex: the ambient and the direct light are worked out per corner, both smooth and
// (flat) from the triangle's provoking corner; the faceted look blends the two by uFacet. Only the
// shadow lookup is left to each pixel.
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
uniform int uShadows;
out vec4 vAmbient;  // rgb: colour times ambient; a: fog
out vec4 vDirect;   // rgb: colour times direct light; a: n.l
flat out vec4 vAmbientFlat;
flat out vec4 vDirectFlat;
out vec4 vShadowPos;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(model) * aNormal);
    vec3 color = (aColor * aTint).rgb;
    float ndl = max(dot(n, uLightDir), 0.0);
    float fog = clamp((distance(world.xyz, uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vAmbient = vec4(color * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5), fog * fog * (3.0 - 2.0 * fog));
    vDirect = vec4(color * uLightColor * ndl, ndl);
    vAmbientFlat = vAmbient;
    vDirectFlat = vDirect;
    vShadowPos = uShadows == 0 ? vec4(0.0) : uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec4 vAmbient;
in vec4 vDirect;
flat in vec4 vAmbientFlat;
flat in vec4 vDirectFlat;
in vec4 vShadowPos;
uniform vec3 uFogColor;
uniform float uFacet;
uniform int uShadows;
uniform float uShadowBias;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float Shadow(float ndl) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowBias * (1.0 + 2.0 * (1.0 - ndl));
    // One filtered tap (the comparison sampler blends the four nearest texels): hard shadows
    // whose stair steps are softened, at the price of a single lookup.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

void main() {
    vec4 ambient = mix(vAmbient, vAmbientFlat, uFacet);
    vec4 direct = mix(vDirect, vDirectFlat, uFacet);
    vec3 lit = ambient.rgb + direct.rgb * (uShadows != 0 && direct.a > 0.0 ? Shadow(direct.a) : 1.0);
    fragColor = vec4(mix(lit, uFogColor, vAmbient.a), 1.0);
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

// One triangle over the whole screen at the far plane; the view direction of each pixel picks the
// gradient, the sun or moon and, at night, the stars.
const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uNight;
out vec4 fragColor;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCameraPos);
    float h = clamp(dir.y, 0.0, 1.0);
    vec3 col = mix(uHorizon, uZenith, pow(h, 0.6));
    float s = max(dot(dir, uSunDir), 0.0);
    col += uSunColor * (smoothstep(0.9985, 0.9993, s) * 1.5 + pow(s, 24.0) * 0.25);
    if (uNight > 0.0) {
        vec3 d = dir * 160.0;
        vec3 cell = floor(d);
        float r = Hash(cell);
        if (r > 0.982) {
            float star = smoothstep(0.35, 0.0, length(fract(d) - 0.5));
            col += vec3(0.9, 0.95, 1.0) * star * uNight * smoothstep(0.02, 0.25, dir.y);
        }
    }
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
