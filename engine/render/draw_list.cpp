#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain_mesh.h"

namespace engine {

namespace {

// Projected radii (pixels) below which a mesh switches to its coarser levels.
constexpr float kLodPixels[kMeshLodCount - 1] = {240.0f, 90.0f, 40.0f};
// A terrain tile takes the coarsest level whose ground strays from the full one by no more
// than this on screen, where the tile comes nearest the eye.
constexpr float kTerrainErrorPixels = 1.0f;

// How far a caster's shadow may reach from it, in its own sizes: an object standing on the
// ground throws its shadow at most its height over the sun's steepness; this allows for
// twice its bounding radius plus a few metres of lift (an arrow over a car).
constexpr float kShadowLift = 4.0f;      // metres above the ground a caster may float
constexpr float kLowestSunSlope = 0.3f;  // longer shadows than a sun this low are cut short

float largestScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// Distance from `eye` to the nearest point of a box given in the object's own units.
float distanceToBox(const Mat4& model, Vec3 boxMin, Vec3 boxMax, Vec3 eye) {
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? boxMax.x : boxMin.x, corner & 2 ? boxMax.y : boxMin.y,
                     corner & 4 ? boxMax.z : boxMin.z};
        const Vec3 w = Vec3(model * Vec4(p, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return glm::length(glm::clamp(eye, lo, hi) - eye);
}

// The coarsest level of a terrain tile whose height error stays within kTerrainErrorPixels,
// with `pixelsPerUnit` the size on screen of one of the tile's own units where it comes
// nearest.
int terrainLevel(const LibraryMesh& tile, float pixelsPerUnit) {
    int lod = 0;
    while (lod + 1 < tile.lodCount &&
           tile.heightError[static_cast<size_t>(lod + 1)] * pixelsPerUnit <= kTerrainErrorPixels)
        ++lod;
    return lod;
}

bool sameBatch(const DrawBatch& b, MeshId mesh, int lod, const Material* material, bool mirrored,
               bool card, bool shadowed) {
    return b.mesh == mesh && b.lod == lod && b.material == material && b.mirrored == mirrored &&
           b.card == card && b.shadowed == shadowed;
}

// A card pictures its mesh from a few directions in the mesh's own space; a copy stretched
// much more along one axis than another (a wall, a roof slab) would be seen from directions
// far from any picture, so only copies scaled about evenly may be cards.
constexpr float kCardStretch = 1.25f;

// Whether a copy of a single mesh may be drawn as a card: the picture keeps colour, shape and
// light, but not a texture, an unlit look or see-through parts, nor an open surface's back.
bool cardable(const LibraryMesh& mesh, const Material* m, bool translucent, const Mat4& model) {
    if (translucent || !mesh.closed || mesh.radius <= 0.0f || (m && (m->mainTexture || m->unlit)))
        return false;
    const Vec3 scale{glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                     glm::length(Vec3(model[2]))};
    const float smallest = std::min({scale.x, scale.y, scale.z});
    return smallest > 0.0f && std::max({scale.x, scale.y, scale.z}) <= kCardStretch * smallest;
}

}  // namespace

void DrawList::clear() {
    instances.clear();
    opaque.clear();
    translucent.clear();
    shadowCasters.clear();
    stats = {};
}

const MeshRecipe* DrawListBuilder::resolve(MeshRenderer& r) {
    MeshRendererCache& c = r.cache;
    if (r.mesh == "terrain") {
        // The driving ground's collider holds the heights; scenery may carry a TerrainMesh.
        if (const auto* collider = r.getComponent<TerrainCollider>())
            return &library_.terrain(collider->handle(), *collider);
        if (const auto* t = r.getComponent<TerrainMesh>())
            return &library_.terrain(t->handle(), *t);
        const std::string key = "terrain without height field";
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(key);
            r.log().warning("'{0}' draws mesh 'terrain' but has no TerrainCollider or TerrainMesh",
                            r.object().name());
        }
        return nullptr;
    }
    // Another renderer (a window opened anew) has a library of its own.
    if (c.resolvedBy != &library_ || c.meshName != r.mesh) {
        c.meshName = r.mesh;
        c.recipe = library_.recipe(r.mesh);
        c.resolvedBy = &library_;
        c.poseVersion = 0;  // the bounds follow the mesh
        if (!c.recipe && std::find(warned_.begin(), warned_.end(), r.mesh) == warned_.end()) {
            warned_.push_back(r.mesh);
            r.log().warning("mesh '{0}' on '{1}' is unknown and is not drawn", r.mesh,
                            r.object().name());
        }
    }
    return c.recipe;
}

void DrawListBuilder::place(MeshRenderer& r, const MeshRecipe& recipe) {
    MeshRendererCache& c = r.cache;
    const SceneObject& o = r.object();
    const uint64_t version = o.poseVersion();
    if (c.poseVersion == version && c.placedBy == o.parent() && r.mesh != "terrain") return;
    const Mat4 placement = o.localToWorld();
    c.bounds.centre = Vec3(placement * Vec4(recipe.centre, 1.0f));
    c.bounds.radius = recipe.radius * largestScale(placement);
    c.poseVersion = version;
    c.placedBy = o.parent();
}

void DrawListBuilder::build(const World& world, const DrawView& view, DrawList& out) {
    out.clear();
    instances_.clear();
    opaque_.clear();
    translucent_.clear();
    shadow_.clear();
    renderers_.clear();
    world.findComponents<MeshRenderer>(renderers_);
    const Frustum camera(view.viewProjection);
    const Frustum sun(view.shadowViewProjection);
    const float sunSlope = std::max(-view.sunDirection.y, kLowestSunSlope);
    const float pixelsPerUnitAtOne = view.viewportHeight / std::max(view.tanHalfFov, 1e-4f);
    // Rise over run of the sunlight; a sun straight overhead is steeper than any ground.
    const float sunRun = glm::length(Vec2(view.sunDirection.x, view.sunDirection.z));
    const float sunSteepness =
        sunRun > 1e-6f ? -view.sunDirection.y / sunRun : std::numeric_limits<float>::max();

    for (MeshRenderer* r : renderers_) {
        if (!r->enabled()) continue;
        ++out.stats.renderers;
        const MeshRecipe* recipe = resolve(*r);
        if (!recipe) continue;
        place(*r, *recipe);
        const Mat4 model = r->object().localToWorld();
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        auto material = [&](int slot) -> const Material* {
            return slot >= 0 && static_cast<size_t>(slot) < r->materials.size()
                       ? r->materials[static_cast<size_t>(slot)]
                       : nullptr;
        };
        // What the camera and the sun make of a sphere: whether it is seen, whether it casts,
        // its distance, level of detail and fade. False when it adds nothing.
        struct Sight {
            bool seen, casts;
            bool shadowed;  // inside the sun's box, where the shadow map may darken it
            bool card;      // small enough on screen to be drawn as an impostor card
            float distance, fade;
            int lod;
            int shadowLod;  // level drawn into the shadow map; −1 the coarsest
        };
        auto look = [&](const BoundingSphere& bounds, Sight& sight) {
            sight.seen = camera.intersects(bounds);
            sight.shadowed = view.shadows && sun.intersects(bounds);
            // A caster counts only while its shadow can fall where the camera looks.
            sight.casts =
                sight.shadowed && r->castShadows &&
                camera.intersects(
                    bounds, view.sunDirection * ((2.0f * bounds.radius + kShadowLift) / sunSlope));
            if (!sight.seen && !sight.casts) return false;
            // Size on screen picks the level of detail and fades the smallest copies out.
            sight.distance = glm::length(bounds.centre - view.eye);
            const float pixels = sight.distance > bounds.radius
                                     ? bounds.radius * pixelsPerUnitAtOne / sight.distance
                                     : view.viewportHeight * 4.0f;
            sight.fade = std::clamp((pixels - view.fadePixels) / view.fadePixels, 0.0f, 1.0f);
            sight.lod = 0;
            while (sight.lod < kMeshLodCount - 1 && pixels <= kLodPixels[sight.lod])
                ++sight.lod;
            sight.card = pixels <= view.cardPixels;
            sight.shadowLod = -1;
            return sight.fade > 0.0f;
        };
        // `single`: the piece is all the renderer draws, so a card may stand for it.
        auto add = [&](const MeshPiece& p, const Sight& sight, bool single) {
            const Material* m = material(p.slot);
            const Vec4 color = (m ? m->color : p.fallback) * r->tint;
            if (color.a <= 0.0f) return false;
            const bool translucent = color.a < 0.999f || (!m && p.translucent);
            const LibraryMesh& mesh = library_.mesh(p.mesh);
            const auto index = static_cast<uint32_t>(instances_.size());
            instances_.push_back({model, color, sight.fade});
            int block = -1;
            if (sight.seen && sight.card && single && cardable(mesh, m, translucent, model))
                block = impostors_.block(p.mesh, mesh.version);
            if (block >= 0) {
                // The cell pictures the mesh from where the camera sees this copy, in the
                // mesh's own space.
                const Vec3 towardsEye = view.eye - Vec3(model * Vec4(mesh.centre, 1.0f));
                instances_.back().cell = static_cast<float>(
                    block + ImpostorAtlas::cellFor(glm::inverse(glm::mat3(model)) * towardsEye));
                opaque_.push_back(
                    {p.mesh, 0, nullptr, false, true, sight.shadowed, sight.distance, index});
                ++out.stats.cards;
            } else if (sight.seen) {
                (translucent ? translucent_ : opaque_)
                    .push_back({p.mesh, std::min(sight.lod, mesh.lodCount - 1), m, mirrored, false,
                                sight.shadowed, sight.distance, index});
            }
            // Shadows are soft and small on screen: the coarsest level casts them.
            if (sight.casts && !translucent)
                shadow_.push_back({p.mesh,
                                   sight.shadowLod < 0
                                       ? mesh.lodCount - 1
                                       : std::min(sight.shadowLod, mesh.lodCount - 1),
                                   nullptr, mirrored, false, false, sight.distance, index});
            return sight.seen;
        };

        Sight sight{};
        bool drawn = false;
        if (recipe->tiled) {
            // Large surfaces are culled tile by tile, and each tile is as coarse as its
            // nearest point allows.
            const float scale = largestScale(model);
            const float up = glm::length(Vec3(model[1]));
            const float across = std::min(glm::length(Vec3(model[0])), glm::length(Vec3(model[2])));
            bool anySeen = false;
            for (const MeshPiece& p : recipe->pieces) {
                const LibraryMesh& tile = library_.mesh(p.mesh);
                const BoundingSphere bounds{Vec3(model * Vec4(tile.centre, 1.0f)),
                                            tile.radius * scale};
                if (look(bounds, sight)) {
                    const MeshData& full = tile.lods[0];
                    const float near =
                        distanceToBox(model, full.boundsMin, full.boundsMax, view.eye);
                    // Pixels of one unit where the tile comes nearest (half of the size
                    // measure above, which counts a radius as a diameter).
                    const float pixelsPerUnit = near > 0.0f ? up * 0.5f * pixelsPerUnitAtOne / near
                                                            : std::numeric_limits<float>::max();
                    sight.lod = terrainLevel(tile, pixelsPerUnit);
                    sight.shadowLod = sight.lod;
                    // Ground gentler than the sun everywhere shades nothing that stands on it.
                    sight.casts = sight.casts &&
                                  tile.steepestSlope * up > sunSteepness * std::max(across, 1e-6f);
                    sight.card = false;
                    drawn = add(p, sight, false) || drawn;
                }
                anySeen = anySeen || sight.seen;
            }
            if (!anySeen) ++out.stats.culled;
        } else {
            const bool visible = look(r->cache.bounds, sight);
            if (!sight.seen) ++out.stats.culled;
            if (!visible) {
                if (sight.seen) ++out.stats.faded;
                continue;
            }
            // A model nobody repaints, with nothing see-through, is one mesh.
            bool repainted = recipe->whole.mesh == kNoMesh || recipe->whole.translucent;
            for (const MeshPiece& p : recipe->pieces)
                repainted = repainted || material(p.slot) != nullptr;
            if (repainted) {
                const bool single = recipe->pieces.size() == 1;
                for (const MeshPiece& p : recipe->pieces)
                    drawn = add(p, sight, single) || drawn;
            } else {
                drawn = add(recipe->whole, sight, true);
            }
        }
        if (drawn) ++out.stats.drawn;
    }
    emit(opaque_, out.opaque, false, false, out.stats.triangles, out);
    emit(translucent_, out.translucent, true, false, out.stats.triangles, out);
    emit(shadow_, out.shadowCasters, false, true, out.stats.shadowTriangles, out);
}

void DrawListBuilder::emit(std::vector<Item>& items, std::vector<DrawBatch>& batches, bool farFirst,
                           bool ignoreMaterial, int& triangles, DrawList& out) {
    if (farFirst) {
        // Blending needs strict order, so only neighbours in that order share a batch.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.distance > b.distance; });
    } else {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.card != b.card) return b.card;
            if (a.lod != b.lod) return a.lod < b.lod;
            if (a.material != b.material) return std::less<>()(a.material, b.material);
            if (a.mirrored != b.mirrored) return b.mirrored;
            if (a.shadowed != b.shadowed) return a.shadowed;
            return a.distance < b.distance;
        });
    }
    const size_t firstBatch = batches.size();
    std::vector<float> nearest;  // of each batch, for ordering opaque batches
    for (const Item& it : items) {
        const Material* m = ignoreMaterial ? nullptr : it.material;
        if (batches.size() == firstBatch ||
            !sameBatch(batches.back(), it.mesh, it.lod, m, it.mirrored, it.card, it.shadowed)) {
            batches.push_back({it.mesh, it.lod, m, it.mirrored, it.card, it.shadowed,
                               static_cast<uint32_t>(out.instances.size()), 0});
            nearest.push_back(it.distance);
        }
        out.instances.push_back(instances_[it.instance]);
        ++batches.back().count;
        triangles +=
            it.card
                ? 2
                : static_cast<int>(
                      library_.mesh(it.mesh).lods[static_cast<size_t>(it.lod)].indices.size() / 3);
    }
    if (!farFirst) {
        // Nearest batches first: what they cover is never shaded by the ones after them.
        std::vector<size_t> order(batches.size() - firstBatch);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return nearest[a] < nearest[b]; });
        std::vector<DrawBatch> sorted;
        sorted.reserve(order.size());
        for (size_t i : order)
            sorted.push_back(batches[firstBatch + i]);
        std::copy(sorted.begin(), sorted.end(), batches.begin() + static_cast<long>(firstBatch));
    }
}

}  // namespace engine
