// gl_renderer — the OpenGL 3.3 renderer: the scene from the active camera, then the UI.
//
// Each frame it draws into its own framebuffer the size of the screen (so the last frame can
// be captured at any time, and a hidden window can render offscreen), then copies it to the
// window. Order: sky or clear colour, opaque meshes, translucent meshes far to near, particle
// billboards, UI canvases. With no enabled camera only the UI is drawn, over the background
// colour.
// Depends on: libepoxy (a current context), engine/render, engine/ui, engine/core.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/gl_mesh.h"
#include "engine/backend/gl_program.h"
#include "engine/backend/gl_texture_cache.h"
#include "engine/backend/gl_ui_pass.h"
#include "engine/core/handle.h"
#include "engine/render/particle_field.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Engine;
class Camera;
class Material;
class MeshRenderer;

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

private:
    struct DrawPiece {
        const GlMesh* mesh;
        Mat4 model;
        Vec4 color;
        const Material* material;  // texture, offset and lighting; may be null
        float distance;            // to the camera, for sorting translucent pieces
    };

    void ensureTarget(int width, int height);
    Camera* activeCamera() const;
    void collectPieces(Vec3 cameraPos);
    void addPiece(const GlMesh* mesh, const Mat4& model, const Material* material, Vec4 fallback,
                  Vec3 cameraPos);
    const GlMesh* terrainMesh(const MeshRenderer& renderer);
    void drawSky(const Mat4& viewProjection, Vec3 cameraPos, const Material* sky);
    void drawPieces(const std::vector<DrawPiece>& pieces, const Mat4& viewProjection,
                    Vec3 cameraPos);
    void drawParticles(const Mat4& viewProjection, const Mat4& view);
    void checkErrors(const char* where);

    Engine& engine_;
    GlProgram meshProgram_, skyProgram_, particleProgram_;
    struct {
        GLint model, normal, viewProjection, texOffset, texScale, color, texture, hasTexture, unlit,
            sunDirection, sunColor, ambient, cameraPos, fog, fogColor, fogRange;
    } mesh_{};  // uniform locations of the mesh program
    struct {
        GLint inverseViewProjection, cameraPos, horizon, zenith, sunDirection, sunColor;
    } sky_{};  // uniform locations of the sky program
    GLint particleViewProjection_ = -1;
    GLuint skyVao_ = 0;                         // empty vertex array for the sky
    GLuint particleVao_ = 0, particleVbo_ = 0;  // streaming billboards
    std::map<std::string, std::unique_ptr<GlMesh>, std::less<>> primitives_;  // by mesh name
    struct TerrainEntry {
        std::unique_ptr<GlMesh> mesh;
        size_t signature;  // of the height data it was built from
    };
    std::map<uint64_t, TerrainEntry> terrains_;  // by terrain component handle
    GlTextureCache textures_;
    GlUiPass ui_;
    GLuint framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;  // the offscreen frame
    int width_ = 0, height_ = 0;                                  // of the offscreen frame
    bool present_ = true;                                         // copy frames to the window
    bool ready_ = false;                                          // init succeeded, not released
    uint64_t frames_ = 0;                                         // frames drawn
    int glErrors_ = 0;                                            // errors seen
    int drawCalls_ = 0;                                           // in the last frame
    std::vector<MeshRenderer*> renderers_;                        // scratch, reused each frame
    std::vector<DrawPiece> opaque_, translucent_;                 // scratch, reused each frame
    std::vector<Particle> particles_;                             // scratch
    std::vector<float> particleVertices_;                         // scratch
    std::vector<UiDrawItem> uiItems_;                             // scratch
    std::vector<std::string> warnedMeshes_;                       // unknown mesh names, logged once
};

}  // namespace engine
