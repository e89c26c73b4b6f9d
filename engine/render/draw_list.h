// draw_list — what the 3D view draws this frame, as batches of instances, with no OpenGL.
//
// The builder walks the enabled MeshRenderers, keeps only those whose bounding sphere meets
// the camera's frustum, and turns each into the meshes of its recipe. Copies that share a mesh,
// a level of detail and a material become one batch: one instanced draw call. Opaque batches
// come nearest first and their copies front to back, so the depth test rejects what hides
// behind them; translucent ones come far to near. Small copies choose coarser levels of detail
// as they shrink on screen; smaller still, a copy drawn as one mesh becomes a card pictured
// from the impostor atlas (two triangles instead of dozens), and it fades out (screen-door)
// before it would be a few pixels big.
// Shadow casters are gathered from the sun's box around the camera, whether or not the camera
// sees them, as long as their shadow can fall inside the camera's view. Copies outside that box
// are batched apart as unshadowed: no pixel of theirs can be in a shadow, so they are drawn
// without looking the shadow map up (a software renderer pays for a look-up on every pixel,
// whatever it finds). The OpenGL renderer
// submits the list; tests inspect it headless.
// Depends on: mesh_library, impostor_atlas, frustum, engine/core (world, components),
// engine/physics (terrain).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/frustum.h"
#include "engine/render/impostor_atlas.h"
#include "engine/render/mesh_library.h"

namespace engine {

class World;
class Material;
class MeshRenderer;

struct DrawView {
    Mat4 viewProjection{1.0f};        // of the camera
    Vec3 eye{0.0f};                   // camera position
    float viewportHeight = 720.0f;    // pixels
    float tanHalfFov = 0.57735f;      // tan of half the vertical field of view
    float fadePixels = 3.0f;          // copies this tall on screen vanish; twice as tall: solid
    float cardPixels = 60.0f;         // copies no larger (radius) become impostor cards; 0 never
    bool shadows = false;             // gather shadow casters
    Mat4 shadowViewProjection{1.0f};  // the sun's box, when `shadows`
    Vec3 sunDirection{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
};

struct DrawInstance {
    Mat4 model;         // object to world
    Vec4 color;         // material colour × tint
    float fade;         // 1 drawn whole, towards 0 dissolving
    float cell = 0.0f;  // impostor cards: the cell of the mesh's block that pictures this view
};

struct DrawBatch {
    MeshId mesh = kNoMesh;               // in the library
    int lod = 0;                         // level of detail of `mesh`
    const Material* material = nullptr;  // texture, offset, lighting; null uses vertex colours
    bool mirrored = false;               // negative scale: triangles wind the other way
    bool card = false;                   // impostor cards of `mesh` (lod and material unused)
    bool shadowed = false;               // some copy meets the sun's box: look its shadow up
    uint32_t first = 0;                  // first instance in DrawList::instances
    uint32_t count = 0;                  // instances
};

struct DrawListStats {
    int renderers = 0;        // enabled renderers looked at
    int culled = 0;           // outside the camera's frustum
    int faded = 0;            // too small on screen to draw
    int drawn = 0;            // renderers with at least one piece drawn
    int cards = 0;            // of those, drawn as impostor cards
    int triangles = 0;        // in the camera's batches
    int shadowTriangles = 0;  // in the shadow casters' batches
};

struct DrawList {
    std::vector<DrawInstance> instances;   // every batch's copies, batch after batch
    std::vector<DrawBatch> opaque;         // nearest first
    std::vector<DrawBatch> translucent;    // farthest first
    std::vector<DrawBatch> shadowCasters;  // opaque copies with castShadows in the sun's box
    DrawListStats stats;

    void clear();
};

class DrawListBuilder {
public:
    explicit DrawListBuilder(MeshLibrary& library) : library_(library) {}

    void build(const World& world, const DrawView& view, DrawList& out);
    MeshLibrary& library() { return library_; }
    ImpostorAtlas& impostors() { return impostors_; }

private:
    struct Item {
        MeshId mesh;
        int lod;
        const Material* material;
        bool mirrored;
        bool card;          // an impostor card
        bool shadowed;      // meets the sun's box, so the shadow map may darken it
        float distance;     // to the eye, for ordering
        uint32_t instance;  // in `instances_`
    };
    const MeshRecipe* resolve(MeshRenderer& renderer);
    void place(MeshRenderer& renderer, const MeshRecipe& recipe);
    void emit(std::vector<Item>& items, std::vector<DrawBatch>& batches, bool farFirst,
              bool ignoreMaterial, int& triangles, DrawList& out);

    MeshLibrary& library_;
    ImpostorAtlas impostors_;                          // blocks of the meshes drawn as cards
    std::vector<MeshRenderer*> renderers_;             // scratch
    std::vector<Item> opaque_, translucent_, shadow_;  // scratch
    std::vector<DrawInstance> instances_;              // scratch, before batching
    std::vector<std::string> warned_;                  // unknown mesh names, logged once
};

}  // namespace engine
