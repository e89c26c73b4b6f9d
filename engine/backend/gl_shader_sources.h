// gl_shader_sources — the GLSL 3.30 programs of the renderer.
//
// Lit instanced meshes (one sun, lit per corner, with a shadow map looked up per pixel,
// hemispheric ambient, linear fog, tinted optional texture with offset and tiling, screen-door
// fade), impostor cards (the same light per pixel from pictured normals) and the pictures
// they are drawn from, the shadow depth pass, the sky
// (a gradient from horizon to zenith with a sun disc, drawn as one full-screen triangle), particle
// billboards (soft round sprites) and the UI (solid, textured and distance-field text quads in
// pixel coordinates).
#pragma once

namespace engine::shaders {

inline constexpr const char* kGlslVersion = "#version 330 core\n";

// What the vertex programs of lit surfaces share: how a copy's placement turns its normals,
// and the fog. Goes after the #version line (and any #define) of a vertex program.
inline constexpr const char* kVertexFunctions = R"(
uniform vec3 uCameraPosition;
uniform bool uFog;
uniform vec2 uFogRange;
// The cofactor matrix is the inverse transpose times the determinant: normals keep their
// direction under any scale once normalised, and turn back out under a mirroring one.
mat3 normalMatrix(mat3 m) {
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return cofactor * sign(dot(m[0], cofactor[0]));
}
float fogAmount(vec3 world) {
    if (!uFog) return 0.0;
    float d = length(world - uCameraPosition);
    return clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
}
)";

// The mesh vertex program after kGlslVersion and kVertexFunctions.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in float iFade;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec2 uTexOffset;
uniform vec2 uTexScale;
uniform bool uVertexColor;
uniform float uShadowNormalOffset;
uniform bool uUnlit;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
out vec4 vAmbientLit;  // the colour under the sky's light alone, and its alpha
out vec3 vSunLit;      // what the sun adds where it is not shadowed
out vec2 vUv;
out vec2 vFadeFog;     // screen-door fade, fog amount
out vec3 vShadow;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(normalMatrix(mat3(iModel)) * aNormal);
    vec4 base = uVertexColor ? iColor * aColor : iColor;
    // Lit per corner: the shapes are flat-faced and the sun is a direction, so only round
    // shapes shade a little differently from a per-pixel light, and each pixel is cheaper.
    if (uUnlit) {
        vAmbientLit = base;
        vSunLit = vec3(0.0);
    } else {
        float sky = 0.55 + 0.45 * n.y;
        vAmbientLit = vec4(base.rgb * uAmbient * sky, base.a);
        vSunLit = base.rgb * uSunColor * max(dot(n, -uSunDirection), 0.0);
    }
    vUv = aUv * uTexScale + uTexOffset;
    vFadeFog = vec2(iFade, fogAmount(world.xyz));
    // Looking the shadow up a little off the surface keeps lit faces from shadowing themselves.
    vec3 lookup = world.xyz + n * uShadowNormalOffset;
    vShadow = (uShadowMatrix * vec4(lookup, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// What every lit surface's fragment program shares: the sun's shadow look-up and the
// screen-door fade. Goes after the #version line (and any #define) of a fragment program.
// Without SHADOWED nothing is looked up: a software renderer runs a branch's look-up for every
// pixel even where the branch is not taken, so surfaces that no shadow can reach (outside the
// sun's box, or in a frame with no shadow map) get a program without one.
inline constexpr const char* kSurfaceFunctions = R"(
#ifndef SHADOWED
float sunVisibility(vec3 s) {
    return 1.0;
}
#else
uniform sampler2DShadow uShadowMap;
float sunVisibility(vec3 s) {
    if (any(lessThan(s, vec3(0.0))) || any(greaterThan(s, vec3(1.0)))) return 1.0;
    // Shadows thin out towards the edge of the sun's box instead of ending in a line.
    vec2 edge = min(s.xy, 1.0 - s.xy);
    float reach = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, texture(uShadowMap, s), reach);
}
#endif
// Screen-door fade: far small copies dissolve without blending or sorting. The 4 × 4
// ordered-dither threshold is made of the pixel position's low bits, not looked up.
bool screenDoorDrops(float fade) {
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    int m = p.x ^ p.y;
    int threshold = ((m & 1) << 3) | ((p.y & 1) << 2) | (m & 2) | ((p.y >> 1) & 1);
    return fade * 16.0 <= float(threshold) + 0.5;
}
)";

// The mesh fragment program after kGlslVersion, any #define and kSurfaceFunctions.
inline constexpr const char* kMeshFragment = R"(
in vec4 vAmbientLit;
in vec3 vSunLit;
in vec2 vUv;
in vec2 vFadeFog;
in vec3 vShadow;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    if (vFadeFog.x < 1.0 && screenDoorDrops(vFadeFog.x)) discard;
    vec4 color = vec4(vAmbientLit.rgb + vSunLit * sunVisibility(vShadow), vAmbientLit.a);
#ifdef TEXTURED
    // Textures keep their top row first, as decoded: v runs down the image.
    color *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#endif
    fragColor = vec4(mix(color.rgb, uFogColor, vFadeFog.y), color.a);
}
)";

// Goes before kSurfaceFunctions in the variants that look the sun's shadow up.
inline constexpr const char* kShadowedDefine = "#define SHADOWED 1\n";

// Software renderers run both sides of a branch for every pixel, so the texture look-up is
// compiled in only where a texture is drawn: this goes after the #version line of the
// textured variant of the mesh program.
inline constexpr const char* kTexturedDefine = "#define TEXTURED 1\n";

// Impostor cards, after kGlslVersion, the cell layout of ImpostorAtlas as #defines
// (CELLS_PER_SIDE, CELLS_PER_MESH, and each cell's direction and card axes: CELL_TOWARDS,
// CELL_RIGHT, CELL_UP) and kVertexFunctions. A card is the part of the quad (−1..1, −1..1) of the
// picture of cell `iCell` that the picture covers (its bounds, per cell, in `uCardBounds`: a
// software renderer shades every pixel of a card, seen or not, so the empty margins are left out):
// it stands across the direction that cell was taken from, shrunk to the size it would have at the
// centre of the mesh's bounding sphere, and moved towards the camera by the sine of its elevation
// in radii: seen from above, the picture of what stands on the ground then never sinks into it, and
// seen from the side, the card stays in the middle of its copy for what stands beside it. Its depth
// stays the card's: writing each pixel's pictured depth would cost a software renderer its early
// depth test, more than the card saves. Each pixel's stored normal (in the cell's own axes) is
// turned into the world for the light, and its shadow is looked up where the picture says the
// surface is: the shadow map position is linear along the view, so the vertices hand over its step.
inline constexpr const char* kCardVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in float iFade;
layout(location = 10) in float iCell;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform sampler2D uCardBounds;  // per cell: the covered part of its picture, 0..1
uniform vec3 uCardCentre;   // of the mesh's bounding sphere, mesh units
uniform float uCardRadius;  // of that sphere
out vec2 vUv;
out vec2 vFadeFog;
out vec3 vShadow;
flat out vec3 vShadowStep;   // its change per radius behind the card
flat out float vLift;        // how many radii the card stands in front of the centre
flat out vec4 vColor;
flat out mat3 vCellToWorld;  // the cell's axes to world directions, for normals
void main() {
    int cell = int(iCell + 0.5);
    ivec2 at = ivec2(cell % CELLS_PER_SIDE, cell / CELLS_PER_SIDE);
    vec4 bounds = texelFetch(uCardBounds, at, 0);
    vec2 inCell = mix(bounds.xy, bounds.zw, aPosition.xy * 0.5 + 0.5);
    vec2 onCard = inCell * 2.0 - 1.0;
    int local = cell % CELLS_PER_MESH;
    vec3 towards = CELL_TOWARDS[local];
    vec3 right = CELL_RIGHT[local];
    vec3 up = CELL_UP[local];
    vec3 centre = (iModel * vec4(uCardCentre, 1.0)).xyz;
    float lift = towards.y;  // radii in front of the centre
    vec3 front = (iModel * vec4(uCardCentre + towards * (uCardRadius * lift), 1.0)).xyz;
    float shrink = length(uCameraPosition - front) / max(length(uCameraPosition - centre), 1e-4);
    vec3 corner = uCardCentre + towards * (uCardRadius * lift) +
                  (right * onCard.x + up * onCard.y) * (uCardRadius * shrink);
    vec4 world = iModel * vec4(corner, 1.0);
    mat3 m = mat3(iModel);
    vCellToWorld = normalMatrix(m) * mat3(right, up, towards);
    vColor = iColor;
    vLift = lift;
    vUv = (vec2(at) + inCell) / float(CELLS_PER_SIDE);
    vFadeFog = vec2(iFade, fogAmount(world.xyz));
    vec3 back = m * (towards * uCardRadius);
    vShadow = (uShadowMatrix * vec4(world.xyz + normalize(back) * uShadowNormalOffset, 1.0)).xyz;
    vShadowStep = (uShadowMatrix * vec4(back, 0.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// After kGlslVersion, the layout #defines and kSurfaceFunctions. The atlas holds colours and
// normals premultiplied by coverage (mipmaps average them with the empty texels around), so
// both are divided by it again.
inline constexpr const char* kCardFragment = R"(
in vec2 vUv;
in vec2 vFadeFog;
in vec3 vShadow;
flat in vec3 vShadowStep;
flat in float vLift;
flat in vec4 vColor;
flat in mat3 vCellToWorld;
uniform sampler2D uCardColors;
uniform sampler2D uCardNormals;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 picture = texture(uCardColors, vUv);
    if (picture.a < 0.5) discard;
    if (vFadeFog.x < 1.0 && screenDoorDrops(vFadeFog.x)) discard;
    vec3 stored = texture(uCardNormals, vUv).xyz / picture.a * 2.0 - 1.0;
    // The picture says how far in front of the centre the surface is.
    float back = vLift - stored.z;
    vec2 flat2 = stored.xy;
    vec3 n = normalize(vCellToWorld * vec3(flat2, sqrt(max(1.0 - dot(flat2, flat2), 0.0))));
    vec3 base = vColor.rgb * picture.rgb / picture.a;
    vec3 lit = base * uAmbient * (0.55 + 0.45 * n.y) +
               base * uSunColor * max(dot(n, -uSunDirection), 0.0) *
                   sunVisibility(vShadow - vShadowStep * back);
    fragColor = vec4(mix(lit, uFogColor, vFadeFog.y), 1.0);
}
)";

// Takes the pictures of the atlas: a mesh seen straight along a cell's direction, its
// vertex colours, and its normals in the cell's axes with the depth (−1 a radius behind the
// centre, 1 in front), all premultiplied by coverage (1). The cell's view spans 2 radii in
// front of the centre to 2 behind, so window depth 0.25..0.75 is −1..1.
inline constexpr const char* kCardBakeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;  // the cell's orthographic view of the mesh
uniform mat3 uToCell;          // mesh directions to the cell's axes
out vec3 vNormal;
out vec3 vColor;
void main() {
    vNormal = uToCell * aNormal;
    vColor = aColor.rgb;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kCardBakeFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
layout(location = 0) out vec4 color;
layout(location = 1) out vec4 normal;
void main() {
    vec3 n = normalize(vNormal);
    color = vec4(vColor, 1.0);
    normal = vec4(n.xy * 0.5 + 0.5, clamp(1.5 - 2.0 * gl_FragCoord.z, 0.0, 1.0), 1.0);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = dir.y;
    vec3 color = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, 0.55))
                           : mix(uHorizon, uHorizon * 0.6, clamp(-up * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, -uSunDirection), 0.0);
    color += uSunColor * (smoothstep(0.9985, 0.9993, sun) + 0.25 * pow(sun, 64.0));
    fragColor = vec4(color, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * smoothstep(1.0, 0.35, r);
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = int(aMode + 0.5);
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vMode;
uniform sampler2D uFont;
uniform sampler2D uImage;
uniform float uEdge;
out vec4 fragColor;
void main() {
    if (vMode == 1) {
        fragColor = vColor * texture(uImage, vUv);
    } else if (vMode == 2) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.7, 0.004);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(uEdge - w, uEdge + w, d));
    } else {
        fragColor = vColor;
    }
}
)";

}  // namespace engine::shaders
