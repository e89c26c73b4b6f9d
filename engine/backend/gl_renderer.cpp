/*
 * Draws the world into an off-screen frame buffer: shadow map first, then opaque meshes, sky,
 * translucent meshes, particles and the UI, with an optional copy to the window at the end. Each
 * frame with a camera rebuilds one draw list, whose instances go into a single buffer that the
 * shadow, mesh and card draws address by batch offset. Meshes are uploaded the first time a draw
 * asks for them. Nothing is drawn until init succeeds, release must run while the context is still
 * current, and captureFrame reads back the last frame from the off-screen buffer.
 */
#include "engine/backend/gl_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/backend/gl_shader_sources.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

constexpr int kLoggedGlErrors = 10;
constexpr float kSunBoxDepth = 400.0f;  // metres of casters behind the shadowed square

const char* glErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return "unknown OpenGL error";
    }
}

}  // namespace

GlRenderer::GlRenderer(Engine& engine)
    : engine_(engine),
      models_(engine.assets().path("models"), &engine.log()),
      textures_(&engine.assets()) {}

// The GL objects are gone by now (release, called by the window while its context lived);
// the members' own destructors then find nothing left to delete.
GlRenderer::~GlRenderer() = default;

// Zeroing each name after its deletion makes a second call skip the deletes, and makes
// ensureTarget and ensureShadowMap create their objects anew after another init.
void GlRenderer::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    framebuffer_ = colorBuffer_ = depthBuffer_ = particleVbo_ = particleVao_ = skyVao_ = 0;
    instanceBuffer_ = shadowFramebuffer_ = shadowTexture_ = 0;
    width_ = height_ = shadowSize_ = 0;
    // Destroying the GlMesh objects calls OpenGL, so this cannot wait for the renderer's
    // destructor, when the context may be gone.
    meshes_.clear();
    textures_.clear();
    ui_.release();
    for (GlProgram& p : meshPrograms_)
        p.release();
    cards_.release();
    builder_.impostors().clear();  // the pictures are gone: take them again after init
    skyProgram_.release();
    particleProgram_.release();
    shadowProgram_.release();
    ready_ = false;
}

// ready_ is set only at the very end, so a failure at any step leaves render doing nothing. A call
// after success returns at once.
bool GlRenderer::init(std::string& error) {
    if (ready_) return true;
    const std::string version = shaders::kGlslVersion;
    const std::string layout = GlCardAtlas::layoutDefines();
    // The version string leads every concatenation because GLSL accepts a #version directive only
    // before other code; the defines go ahead of the functions that may depend on them.
    const std::string meshVertex = version + shaders::kVertexFunctions + shaders::kMeshVertex;
    const std::string cardVertex =
        version + layout + shaders::kVertexFunctions + shaders::kCardVertex;
    // The shadowed variants first, then the same programs with no shadow look-up.
    for (size_t variant = 0; variant < kUnshadowed * 2; variant += kUnshadowed) {
        // Within a variant, slot 0 is the plain mesh, slot 1 the textured one and slot
        // kCardProgram the card; the unshadowed set repeats them kUnshadowed slots later.
        // drawBatches computes the same sums, so both places must change together.
        const std::string surface = (variant == 0 ? shaders::kShadowedDefine : "") +
                                    std::string(shaders::kSurfaceFunctions);
        const std::string plain = version + surface + shaders::kMeshFragment;
        const std::string textured =
            version + shaders::kTexturedDefine + surface + shaders::kMeshFragment;
        const std::string cardFragment = version + layout + surface + shaders::kCardFragment;
        if (!meshPrograms_[variant].build("mesh", meshVertex.c_str(), plain.c_str(), error) ||
            !meshPrograms_[variant + 1].build("textured mesh", meshVertex.c_str(), textured.c_str(),
                                              error) ||
            !meshPrograms_[variant + kCardProgram].build("impostor card", cardVertex.c_str(),
                                                         cardFragment.c_str(), error))
            return false;
    }
    if (!cards_.init(error) ||
        !skyProgram_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !particleProgram_.build("particles", shaders::kParticleVertex, shaders::kParticleFragment,
                                error) ||
        !shadowProgram_.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error))
        return false;
    // Locations differ between programs, so each one gets its own table. A name that a program
    // does not use yields -1, which the glUniform calls ignore; that lets setFrameUniforms treat
    // all the programs alike. The values are listed by position and must follow the field order of
    // MeshUniforms.
    for (size_t i = 0; i < meshPrograms_.size(); ++i) {
        const GlProgram& m = meshPrograms_[i];
        meshUniforms_[i] = {m.uniform("uViewProjection"),
                            m.uniform("uShadowMatrix"),
                            m.uniform("uShadowNormalOffset"),
                            m.uniform("uTexOffset"),
                            m.uniform("uTexScale"),
                            m.uniform("uVertexColor"),
                            m.uniform("uTexture"),
                            m.uniform("uShadowMap"),
                            m.uniform("uUnlit"),
                            m.uniform("uSunDirection"),
                            m.uniform("uSunColor"),
                            m.uniform("uAmbient"),
                            m.uniform("uCameraPosition"),
                            m.uniform("uFog"),
                            m.uniform("uFogColor"),
                            m.uniform("uFogRange"),
                            m.uniform("uCardCentre"),
                            m.uniform("uCardRadius")};
    }
    // Sampler units are stored in the program, so setting them once is enough. Units 2, 3 and 4
    // must match the ones drawBatches binds the atlas textures to.
    for (size_t card : {kCardProgram, kCardProgram + kUnshadowed}) {
        meshPrograms_[card].use();
        glUniform1i(meshPrograms_[card].uniform("uCardColors"), 2);
        glUniform1i(meshPrograms_[card].uniform("uCardNormals"), 3);
        glUniform1i(meshPrograms_[card].uniform("uCardBounds"), 4);
    }
    shadowViewProjection_ = shadowProgram_.uniform("uLightViewProjection");
    const GlProgram& s = skyProgram_;
    sky_ = {s.uniform("uInverseViewProjection"),
            s.uniform("uCameraPosition"),
            s.uniform("uHorizon"),
            s.uniform("uZenith"),
            s.uniform("uSunDirection"),
            s.uniform("uSunColor")};
    particleViewProjection_ = particleProgram_.uniform("uViewProjection");

    glGenBuffers(1, &instanceBuffer_);
    // A core context refuses to draw without a bound vertex array, so the sky has one even though
    // no attribute is ever enabled in it.
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Nine floats make a particle vertex: position at byte 0, corner at 12, colour at 20, 36 bytes
    // in all. drawParticles must write its floats in this order. The pointers capture
    // particleVbo_, so refilling that buffer later needs no new layout.
    constexpr GLsizei kStride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    std::string fontError;
    if (!ui_.init(FontAtlas::kDefaultFont, error, fontError)) return false;
    // A missing font does not stop the renderer: init still succeeds and only the labels are lost.
    if (!fontError.empty()) engine_.log().warning("text labels are not drawn: {0}", fontError);
    checkErrors("renderer set-up");
    ready_ = true;
    return true;
}

// Keeps the object names and only replaces their storage when the size changes. An unchanged size
// returns before binding anything, so render binds framebuffer_ itself.
void GlRenderer::ensureTarget(int width, int height) {
    if (framebuffer_ && width == width_ && height == height_) return;
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colorBuffer_);
        glGenRenderbuffers(1, &depthBuffer_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        engine_.log().error("the {0}x{1} frame buffer is incomplete", width, height);
    width_ = width;
    height_ = height;
}

void GlRenderer::ensureShadowMap(int size) {
    // Reallocates only for a new size; shadowSize_ then feeds the viewport of the shadow pass and
    // the texel sizes used in sunViewProjection and setFrameUniforms.
    if (shadowTexture_ && size == shadowSize_) return;
    if (!shadowTexture_) {
        glGenTextures(1, &shadowTexture_);
        glGenFramebuffers(1, &shadowFramebuffer_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparing sampler gives four-tap soft edges for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the result of a comparison instead of a depth: 1 where the reference is
    // no farther than the stored depth, that is lit, and 0 where it lies behind.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // With no colour attachment, a draw or read buffer that names one would make the frame buffer
    // incomplete in OpenGL 3.3. The setting belongs to this frame buffer, so it need not be
    // repeated each frame.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        engine_.log().error("the {0}² shadow map is incomplete", size);
    shadowSize_ = size;
}

// Picks the enabled camera with the greatest depth, or null when there is none. The strict
// comparison lets the first one found win a tie: of depths 0, 5 and 5 the second is taken.
Camera* GlRenderer::activeCamera() const {
    std::vector<Camera*> cameras;
    engine_.world().findComponents<Camera>(cameras);
    Camera* best = nullptr;
    for (Camera* c : cameras)
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Mat4 GlRenderer::sunViewProjection(Vec3 eye, Vec3 forward, const RenderSettings& s) const {
    const Vec3 sun = sunTravel(s);
    // With the sun almost straight overhead, kUp would be nearly parallel to its direction and the
    // look-at axes would degenerate, so another up vector is used.
    const Vec3 up = std::abs(sun.y) > 0.99f ? kForward : kUp;
    // Looking from the origin makes this a pure rotation, so the texel grid below stays fixed in
    // the world while the camera moves.
    const Mat4 look = glm::lookAtLH(Vec3(0.0f), sun, up);
    const float half = std::max(s.shadowDistance, 1.0f);
    // The square sits a little ahead of the camera, where the view spends its pixels, and moves
    // in whole texels so that shadow edges do not crawl as the camera drives.
    Vec3 centre = Vec3(look * Vec4(eye + forward * (half * 0.5f), 1.0f));
    // World size of one shadow texel. A distance of 64 and a 2048 map give 128 / 2048 = 0.0625,
    // and a centre.x of 10.1 then snaps down to 161 texels, or 10.0625. ensureShadowMap has to run
    // first, because the size comes from it.
    const float texel = 2.0f * half / static_cast<float>(std::max(shadowSize_, 1));
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    // The depth range reaches half of kSunBoxDepth, 200, to either side of the centre. centre.z is
    // not snapped, since moving along the sun's direction shifts no texel edge.
    const Mat4 box =
        glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half, centre.y + half,
                        centre.z - kSunBoxDepth * 0.5f, centre.z + kSunBoxDepth * 0.5f);
    return box * look;
}

void GlRenderer::render() {
    if (!ready_) return;
    const Vec2 screen = engine_.input().screenSize();
    // A window reported with no area still gets a 1x1 target, which keeps the storage valid and
    // the aspect ratio below from dividing by zero.
    ensureTarget(std::max(1, static_cast<int>(screen.x)), std::max(1, static_cast<int>(screen.y)));
    drawCalls_ = 0;

    const RenderSettings& settings = engine_.renderSettings();
    Camera* camera = activeCamera();
    list_.clear();
    if (camera) {
        const SceneObject& eye = camera->object();
        const Vec3 eyePos = eye.position();
        // Only position and rotation enter the matrix, so a scale on the camera's object does not
        // distort the view.
        const Mat4 view =
            glm::inverse(glm::translate(Mat4(1.0f), eyePos) * glm::mat4_cast(eye.rotation()));
        const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        // The clamp keeps the tangent of the half angle finite and above zero, which both the
        // projection and tanHalfFov need.
        const float fov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f));
        const Mat4 projection =
            glm::perspectiveLH_NO(fov, aspect, std::max(camera->nearClip, 0.001f),
                                  std::max(camera->farClip, camera->nearClip + 0.01f));
        const Mat4 viewProjection = projection * view;

        // With shadows off the map shrinks to one texel, so there is still a depth texture for
        // drawBatches to bind. This comes before sunViewProjection, which divides by the map size.
        ensureShadowMap(settings.shadows ? std::clamp(settings.shadowMapSize, 64, 8192) : 1);
        DrawView v;
        v.viewProjection = viewProjection;
        v.eye = eyePos;
        v.viewportHeight = static_cast<float>(height_);
        v.tanHalfFov = std::tan(fov * 0.5f);
        v.shadows = settings.shadows;
        v.cardPixels = settings.cardPixels;
        v.sunDirection = sunTravel(settings);
        if (v.shadows) v.shadowViewProjection = sunViewProjection(eyePos, eye.forward(), settings);
        builder_.build(engine_.world(), v, list_);
        // Baking comes ahead of the passes below, since drawBatches samples the atlas. The lambda
        // gives it meshes through the same on-demand upload that the draws use.
        cards_.bake(builder_.impostors().takeUnbaked(), builder_.impostors(), library_,
                    [this](MeshId id, int lod) { return uploaded(id, lod); });
        // Has to follow build, which fills the list, and precede the shadow pass, which already
        // reads the instance buffer.
        uploadInstances();

        // Without casters the shadow pass is skipped and the map keeps old contents, so a null
        // matrix is passed on to make drawBatches choose the unshadowed programs.
        const bool shadowed = v.shadows && !list_.shadowCasters.empty();
        if (shadowed) drawShadowMap(v.shadowViewProjection);
        // Maps the light's clip range of -1 to 1 onto texture coordinates and depths of 0 to 1: -1
        // becomes 0, 0 becomes 0.5 and 1 stays 1.
        const Mat4 toTexels = glm::translate(Mat4(1.0f), Vec3(0.5f)) *
                              glm::scale(Mat4(1.0f), Vec3(0.5f)) * v.shadowViewProjection;

        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, width_, height_);
        // glClear obeys the write masks, so they are opened first; with depth writes off, the old
        // depths would survive the clear.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const Vec4 clear = camera->clearToSky ? settings.fogColor : camera->backgroundColor;
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        drawBatches(list_.opaque, viewProjection, eyePos, shadowed ? &toTexels : nullptr);
        // The sky lies on the far plane and fills only what the opaque meshes left uncovered.
        if (camera->clearToSky) drawSky(viewProjection, eyePos, settings.skybox);
        glEnable(GL_BLEND);
        // Colour blends by source alpha, but alpha itself accumulates coverage: 0.5 drawn over 1
        // gives 0.5 + 1 * 0.5 = 1, so the target stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent surfaces are still tested against the opaque depths but write none, so they
        // do not cut out whatever is drawn behind them later.
        glDepthMask(GL_FALSE);
        drawBatches(list_.translucent, viewProjection, eyePos, shadowed ? &toTexels : nullptr);
        drawParticles(viewProjection, view);
        glDepthMask(GL_TRUE);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, width_, height_);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Without an enabled camera the frame is just a default camera's background colour, and
        // the UI is still drawn over it.
        const Vec4 clear = Camera{}.backgroundColor;
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The screen-space pass: everything drawn in pixels over the 3D view.
    uiItems_.clear();
    collectUiDrawList(engine_.world(), uiItems_);
    ui_.draw(uiItems_, {static_cast<float>(width_), static_cast<float>(height_)}, textures_);

    // Source and target rectangles have the same size, so this copies pixel for pixel. When
    // present_ is off, the picture simply stays in framebuffer_, where captureFrame can read it.
    if (present_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    checkErrors("frame");
    ++frames_;
}

void GlRenderer::uploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A fresh store each frame lets the driver keep drawing from last frame's copy.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list_.instances.size() * sizeof(DrawInstance)),
                 list_.instances.data(), GL_STREAM_DRAW);
}

// Returns the GPU copy of one level of detail, creating it on first use, or null for an id the
// library does not hold. The pointer lasts until the mesh's version changes or release runs, so
// callers fetch it again for each batch.
const GlMesh* GlRenderer::uploaded(MeshId id, int lod) {
    if (id == kNoMesh || id >= library_.meshCount()) return nullptr;
    if (meshes_.size() < library_.meshCount()) meshes_.resize(library_.meshCount());
    const LibraryMesh& source = library_.mesh(id);
    UploadedMesh& u = meshes_[id];
    // A new version means new geometry, so every level built from the old one is dropped; each is
    // uploaded again only when asked for.
    if (u.version != source.version) {
        for (auto& l : u.lods)
            l.reset();
        u.version = source.version;
    }
    // Too high a level falls back to the coarsest stored index: 5 becomes 2 when there are three.
    // The source must have at least one level, or the clamp range would be inverted.
    const auto level = static_cast<size_t>(std::clamp(lod, 0, source.lodCount - 1));
    if (!u.lods[level]) u.lods[level] = std::make_unique<GlMesh>(source.lods[level]);
    return u.lods[level].get();
}

void GlRenderer::drawShadowMap(const Mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // A closed mesh casts from its faces turned away from the sun: half the pixels, and the
    // lit faces, far in front of what is stored, never shadow themselves. Open meshes cast
    // from both faces. The offset keeps the unlit side clear of its own depth.
    glCullFace(GL_FRONT);
    // Pushes the stored depths away from the sun, by more on faces steep to the light: twice the
    // depth slope plus four times the smallest resolvable step.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    shadowProgram_.use();
    glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, &lightViewProjection[0][0]);
    for (const DrawBatch& b : list_.shadowCasters) {
        if (const GlMesh* mesh = uploaded(b.mesh, b.lod)) {
            if (library_.mesh(b.mesh).closed)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            // Mirroring reverses the winding, and culling goes by winding. Without this switch a
            // mirrored closed mesh would cast from its sunlit faces.
            glFrontFace(b.mirrored ? GL_CCW : GL_CW);
            mesh->drawInstanced(instanceBuffer_, b.first * sizeof(DrawInstance),
                                static_cast<GLsizei>(b.count));
            ++drawCalls_;
        }
    }
    // render sets the cull mode again before the main pass but not the winding, so clockwise has
    // to be restored here.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::drawSky(const Mat4& viewProjection, Vec3 cameraPos, const Material* sky) {
    const Material fallback("default sky");
    const Material& m = sky ? *sky : fallback;
    const RenderSettings& s = engine_.renderSettings();
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is 1, the same as the far plane, so a strict less-than test would reject
    // the whole sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram_.use();
    const Mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(sky_.inverseViewProjection, 1, GL_FALSE, &inverse[0][0]);
    glUniform3fv(sky_.cameraPos, 1, &cameraPos[0]);
    glUniform3f(sky_.horizon, m.skyHorizon.r, m.skyHorizon.g, m.skyHorizon.b);
    glUniform3f(sky_.zenith, m.skyZenith.r, m.skyZenith.g, m.skyZenith.b);
    const Vec3 sun = sunTravel(s);
    glUniform3fv(sky_.sunDirection, 1, &sun[0]);
    glUniform3f(sky_.sunColor, s.sunColor.r, s.sunColor.g, s.sunColor.b);
    glBindVertexArray(skyVao_);
    // No attributes feed this draw; the vertex shader gets only the vertex index from which to
    // place the three corners.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    // The translucent batches that follow expect culling to be on, so it is restored along with
    // depth writes.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::sceneUnloading() {
    library_.dropTerrains();
}

// Uniform calls act on the program in use, so the caller must have made the program that belongs
// to `u` current.
void GlRenderer::setFrameUniforms(const MeshUniforms& u, const Mat4& viewProjection, Vec3 cameraPos,
                                  const Mat4* shadowMatrix) {
    const RenderSettings& s = engine_.renderSettings();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    const Vec3 sun = sunTravel(s);
    glUniform3fv(u.sunDirection, 1, &sun[0]);
    glUniform3f(u.sunColor, s.sunColor.r, s.sunColor.g, s.sunColor.b);
    glUniform3f(u.ambient, s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
    glUniform3fv(u.cameraPos, 1, &cameraPos[0]);
    glUniform1i(u.fog, s.fog ? 1 : 0);
    glUniform3f(u.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform2f(u.fogRange, s.fogStart, s.fogEnd);
    // A null matrix leaves the previous one in place, which does not matter because drawBatches
    // then uses only the unshadowed programs.
    if (shadowMatrix) glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, &(*shadowMatrix)[0][0]);
    // The offset is one and a half shadow texels in world units, so it grows as the map gets
    // coarser: a distance of 64 with a 2048 map gives 0.0625 * 1.5 = 0.09375.
    const float texel = 2.0f * s.shadowDistance / static_cast<float>(std::max(shadowSize_, 1));
    glUniform1f(u.shadowNormalOffset, texel * 1.5f);
    glUniform1i(u.texture, 0);
    glUniform1i(u.shadowMap, 1);
}

void GlRenderer::drawBatches(const std::vector<DrawBatch>& batches, const Mat4& viewProjection,
                             Vec3 cameraPos, const Mat4* shadowMatrix) {
    if (batches.empty()) return;
    // Programs keep their uniform values, so filling all of them up front lets the loop switch
    // between them and set only what depends on the material or card.
    for (size_t i = 0; i < meshPrograms_.size(); ++i) {
        meshPrograms_[i].use();
        setFrameUniforms(meshUniforms_[i], viewProjection, cameraPos, shadowMatrix);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, cards_.colors());
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, cards_.normals());
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, cards_.bounds());
    // Unit 0 stays active throughout the loop, so that binding material textures does not displace
    // the shadow map or the card atlas on units 1 to 4.
    glActiveTexture(GL_TEXTURE0);
    const Material* current = nullptr;
    // A null material equals the initial `current`, so only this out-of-range index makes a first
    // batch without a material set its uniforms.
    size_t program = meshPrograms_.size();  // none in use yet
    for (const DrawBatch& b : batches) {
        // Copies outside the sun's box, or a frame without a shadow map, look nothing up.
        const size_t variant = b.shadowed && shadowMatrix ? 0 : kUnshadowed;
        if (b.card) {
            // A card faces the camera whichever way its copy is turned or mirrored.
            if (program != kCardProgram + variant) meshPrograms_[kCardProgram + variant].use();
            // Recording the card program makes the next mesh batch see a different one, so it
            // switches back and sets its material uniforms again, even for an unchanged material.
            program = kCardProgram + variant;
            const LibraryMesh& source = library_.mesh(b.mesh);
            const MeshUniforms& u = meshUniforms_[program];
            glUniform3fv(u.cardCentre, 1, &source.centre[0]);
            glUniform1f(u.cardRadius, source.radius);
            glDisable(GL_CULL_FACE);
            cards_.card().drawInstanced(instanceBuffer_, b.first * sizeof(DrawInstance),
                                        static_cast<GLsizei>(b.count));
            glEnable(GL_CULL_FACE);
            ++drawCalls_;
            continue;
        }
        const GlMesh* mesh = uploaded(b.mesh, b.lod);
        if (!mesh) continue;
        const Material* m = b.material;
        // Adds up the slot laid out in init: a textured material on an unshadowed batch gives 1 +
        // kUnshadowed.
        const size_t wanted = (m && m->mainTexture ? 1 : 0) + variant;
        // The program matters as well as the material, because offset, scale and flags are stored
        // per program: the same material on a shadowed and an unshadowed batch must be set in
        // both.
        if (wanted != program || m != current) {
            if (wanted != program) meshPrograms_[wanted].use();
            const MeshUniforms& u = meshUniforms_[wanted];
            if (m && m->mainTexture)
                glBindTexture(GL_TEXTURE_2D, textures_.get(m->mainTexture, true));
            const Vec2 offset = m ? m->mainTextureOffset : Vec2(0.0f);
            const Vec2 scale = m ? m->mainTextureScale : Vec2(1.0f);
            glUniform2f(u.texOffset, offset.x, offset.y);
            glUniform2f(u.texScale, scale.x, scale.y);
            glUniform1i(u.unlit, m && m->unlit ? 1 : 0);
            // A batch without a material takes its colour from the vertices and is drawn lit, with
            // the texture transform left neutral.
            glUniform1i(u.vertexColor, m ? 0 : 1);
            current = m;
            program = wanted;
        }
        // The projection is left-handed, so front faces wind clockwise on screen, unless a
        // negative scale mirrors the copy.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        mesh->drawInstanced(instanceBuffer_, b.first * sizeof(DrawInstance),
                            static_cast<GLsizei>(b.count));
        ++drawCalls_;
    }
    glFrontFace(GL_CW);
}

// Gathers the particles of all enabled, visible effects into one vertex stream and draws them with
// a single call, so they blend in the order they were gathered. Depth writes and blending are
// expected to be set by the caller.
void GlRenderer::drawParticles(const Mat4& viewProjection, const Mat4& view) {
    std::vector<ParticleSystem*> effects;
    engine_.world().findComponents<ParticleSystem>(effects);
    particles_.clear();
    for (const ParticleSystem* e : effects) {
        if (!e->enabled()) continue;
        const double age = e->age();
        if (particlesVisible(*e, age))
            simulateParticles(*e, age, e->object().position(), particles_);
    }
    if (particles_.empty()) return;
    // Billboards face the camera: its right and up axes are the first two rows of the view.
    const Vec3 right{view[0][0], view[1][0], view[2][0]};
    // glm indexes by column first, so fixing the second index at 1 walks along the second row.
    const Vec3 up{view[0][1], view[1][1], view[2][1]};
    particleVertices_.clear();
    const Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Particle& p : particles_)
        for (const Vec2& c : corners) {
            // Corners run from -1 to 1, hence the half size: a particle of size 2 reaches 1 along
            // each axis, and its quad is 2 wide.
            const Vec3 pos = p.position + (right * c.x + up * c.y) * (p.size * 0.5f);
            particleVertices_.insert(
                particleVertices_.end(),
                {pos.x, pos.y, pos.z, c.x, c.y, p.color.r, p.color.g, p.color.b, p.color.a});
        }
    // Culling is left off afterwards; render turns it on again before the next frame's opaque
    // batches.
    glDisable(GL_CULL_FACE);
    particleProgram_.use();
    glUniformMatrix4fv(particleViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(float)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particles_.size() * 6));
    ++drawCalls_;
}

// Copies the last frame from the off-screen target, so it works whether or not frames are
// presented. `out` is written only after the read has succeeded and keeps its old picture on
// failure.
bool GlRenderer::captureFrame(Texture& out, std::string& error) {
    if (!ready_ || frames_ == 0) {
        error = ready_ ? "no frame has been drawn yet" : "the renderer has no OpenGL context";
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // render empties the error queue at the end of each frame, which keeps an old drawing error
    // from being taken for a failed read.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = std::string("reading the frame failed: ") + glErrorName(e);
        return false;
    }
    // OpenGL reads bottom row first; textures keep the top row first. The screen is opaque.
    const size_t row = static_cast<size_t>(width_) * 4u;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(pixels.size());
    // Source row y lands in row height - 1 - y: with three rows, 0 goes to 2, 1 stays and 2 goes
    // to 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                    out.rgba.begin() +
                        static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height_ - 1 - y)));
    for (size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    ++out.version;
    return true;
}

void GlRenderer::checkErrors(const char* where) {
    // One call reports a single error and clears it, so the loop runs until none is left. Counting
    // goes on after the first ten, but logging stops, so a fault repeated every frame cannot flood
    // the log.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (glErrors_ < kLoggedGlErrors)
            engine_.log().error("OpenGL error in {0}: {1}", where, glErrorName(e));
        ++glErrors_;
    }
}

}  // namespace engine
