// gl_renderer — the OpenGL 3.3 renderer: the scene from the active camera, then the UI.
//
// Each frame it draws into its own framebuffer the size of the screen (so the last frame can
// be captured at any time, and a hidden window can render offscreen), then copies it to the
// window. The draw list (engine/render) decides what is seen and how it batches; this class
// only submits it. Order: pictures for new impostor cards, the sun's shadow map, sky or clear
// colour, opaque batches (and cards) nearest first, translucent ones far to near, particle
// billboards, then the screen-space UI pass (canvases, and whatever else draws in screen pixels
// over the game). With no enabled camera only the UI is drawn, over the background colour. Depends
// on: libepoxy (a current context), engine/render, engine/ui, engine/core.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/gl_card_atlas.h"
#include "engine/backend/gl_mesh.h"
#include "engine/backend/gl_program.h"
#include "engine/backend/gl_texture_cache.h"
#include "engine/backend/gl_ui_pass.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_library.h"
#include "engine/render/model_catalog.h"
#include "engine/render/particle_field.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Engine;
class Camera;
class Material;

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(Engine& engine);
    ~GlRenderer() override;

    // Needs a current OpenGL 3.3 core context; false with `error` set when shaders fail.
    bool init(std::string& error);
    // Deletes every GL object while the context is still current; the renderer then draws
    // nothing until the next init. The window calls it before it closes.
    void release();
    void render() override;
    void sceneUnloading() override;

    bool captureFrame(Texture& out, std::string& error) override;
    Vec2 frameSize() const override {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    uint64_t framesDrawn() const override { return frames_; }

    // Copy each finished frame to the window's framebuffer (off for offscreen runs).
    void setPresent(bool present) { present_ = present; }
    // OpenGL errors seen since the start; the first few are logged.
    int glErrorCount() const { return glErrors_; }
    // Draw calls of the last frame, for the benchmark.
    int drawCalls() const { return drawCalls_; }
    // The draw list of the last frame, for the benchmark.
    const DrawList& drawList() const { return list_; }
    GlTextureCache& textures() { return textures_; }

private:
    void ensureTarget(int width, int height);
    void ensureShadowMap(int size);
    Camera* activeCamera() const;
    const GlMesh* uploaded(MeshId id, int lod);
    Mat4 sunViewProjection(Vec3 eye, Vec3 forward, const RenderSettings& s) const;
    void drawShadowMap(const Mat4& lightViewProjection);
    void drawSky(const Mat4& viewProjection, Vec3 cameraPos, const Material* sky);
    void drawBatches(const std::vector<DrawBatch>& batches, const Mat4& viewProjection,
                     Vec3 cameraPos, const Mat4* shadowMatrix);
    void drawParticles(const Mat4& viewProjection, const Mat4& view);
    void uploadInstances();
    void checkErrors(const char* where);

    Engine& engine_;
    struct MeshUniforms {
        GLint viewProjection, shadowMatrix, shadowNormalOffset, texOffset, texScale, vertexColor,
            texture, shadowMap, unlit, sunDirection, sunColor, ambient, cameraPos, fog, fogColor,
            fogRange, cardCentre, cardRadius;
    };
    void setFrameUniforms(const MeshUniforms& u, const Mat4& viewProjection, Vec3 cameraPos,
                          const Mat4* shadowMatrix);

    // Meshes without and with a texture, and impostor cards; then the same three without the
    // shadow look-up, for what lies outside the sun's box.
    static constexpr size_t kCardProgram = 2;
    static constexpr size_t kUnshadowed = 3;  // added to a program's index
    std::array<GlProgram, 2 * kUnshadowed> meshPrograms_;
    std::array<MeshUniforms, 2 * kUnshadowed> meshUniforms_{};  // their uniform locations
    GlCardAtlas cards_;                                         // the pictures cards are drawn from
    GlProgram skyProgram_, particleProgram_, shadowProgram_;
    GLint shadowViewProjection_ = -1;  // uniform of the shadow program
    struct {
        GLint inverseViewProjection, cameraPos, horizon, zenith, sunDirection, sunColor;
    } sky_{};  // uniform locations of the sky program
    GLint particleViewProjection_ = -1;
    GLuint skyVao_ = 0;                         // empty vertex array for the sky
    GLuint particleVao_ = 0, particleVbo_ = 0;  // streaming billboards
    struct UploadedMesh {
        uint64_t version = 0;                                     // LibraryMesh::version uploaded
        std::array<std::unique_ptr<GlMesh>, kMeshLodCount> lods;  // built when first drawn
    };
    ModelCatalog models_;                // model files of the asset folder
    MeshLibrary library_{&models_};      // CPU meshes
    DrawListBuilder builder_{library_};  // what to draw
    DrawList list_;                      // this frame's batches
    std::vector<UploadedMesh> meshes_;   // GPU meshes by library id
    GLuint instanceBuffer_ = 0;          // every batch's instances, streamed each frame
    GLuint shadowFramebuffer_ = 0, shadowTexture_ = 0;  // the sun's depth map
    int shadowSize_ = 0;                                // texels per side of the depth map
    GlTextureCache textures_;
    GlUiPass ui_;
    GLuint framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;  // the offscreen frame
    int width_ = 0, height_ = 0;                                  // of the offscreen frame
    bool present_ = true;                                         // copy frames to the window
    bool ready_ = false;                                          // init succeeded, not released
    uint64_t frames_ = 0;                                         // frames drawn
    int glErrors_ = 0;                                            // errors seen
    int drawCalls_ = 0;                                           // in the last frame
    std::vector<Particle> particles_;                             // scratch
    std::vector<float> particleVertices_;                         // scratch
    std::vector<UiDrawItem> uiItems_;                             // scratch
};

}  // namespace engine
