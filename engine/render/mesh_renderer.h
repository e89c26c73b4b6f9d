// mesh_renderer — what an object looks like: a mesh and its materials.
//
// The mesh is named: a primitive ("box", "sphere", "cylinder", "capsule", "plane"), the
// terrain of a TerrainCollider on the object ("terrain"), or one of the renderer's assembled
// models ("car", "bus", "figure", ...). Several materials colour the sub-parts of a model in
// order. Many copies of one mesh and material cost one draw call; `tint` varies the colour of
// each copy. Headless runs keep the data; the OpenGL renderer draws it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/reflection_fwd.h"
#include "engine/render/frustum.h"

namespace engine {

struct MeshRecipe;

// What the draw list remembers of a renderer between frames: its resolved mesh and its world
// bounds, kept until the object's pose changes (the placement itself is the object's cached
// world matrix). A copied renderer starts empty.
struct MeshRendererCache {
    MeshRendererCache() = default;
    MeshRendererCache(const MeshRendererCache&) {}
    MeshRendererCache& operator=(const MeshRendererCache&) { return *this; }

    std::string meshName;                // the name `recipe` was resolved from
    const MeshRecipe* recipe = nullptr;  // null: unknown name (logged once)
    const void* resolvedBy = nullptr;    // the mesh library `recipe` belongs to
    const void* placedBy = nullptr;      // the parent when the bounds were cached
    uint64_t poseVersion = 0;            // of the object when the bounds were cached
    BoundingSphere bounds;               // around the recipe's meshes, world units
};

class MeshRenderer : public Component {
public:
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<MeshRenderer>& type);

    std::string mesh = "box";  // mesh name
    MaterialList materials;    // by sub-part; the first colours a primitive
    bool castShadows = true;   // drawn into the sun's shadow
    Vec4 tint{1.0f};           // multiplies every colour of this copy

    MeshRendererCache cache;  // renderer bookkeeping, not scene data
};

// A camera that the renderer draws the scene from; the enabled one with the highest depth
// wins. Forward is +z; the projection is a perspective one.
class Camera : public Component {
public:
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Camera>& type);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // distance of the near plane
    float farClip = 1500.0f;    // distance of the far plane
    bool clearToSky = true;     // draw the sky box, else clear to `backgroundColor`
    Vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};  // clear colour
    float depth = 0.0f;                              // higher wins among enabled cameras
};

// A particle effect; plays for `duration` seconds of game time, again and again if looping.
class ParticleSystem : public Component {
public:
    void onEnable() override;
    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const;
    double age() const;  // seconds since play

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<ParticleSystem>& type);

    float duration = 1.0f;    // seconds of one run
    bool looping = false;     // restarts at the end
    bool playOnAwake = true;  // plays when enabled
    Vec4 startColor{1.0f};    // colour of new particles
    float startSize = 0.5f;   // size of new particles
    float startSpeed = 3.0f;  // speed of new particles
    float rate = 30.0f;       // particles per second
    float lifetime = 1.0f;    // seconds a particle lives
    float gravity = 0.0f;     // pull on the particles

private:
    bool playing_ = false;    // between play and the end of the run
    double startedAt_ = 0.0;  // game time of play
};

}  // namespace engine
