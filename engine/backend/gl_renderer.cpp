#include "engine/backend/gl_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/backend/gl_shader_sources.h"
#include "engine/core/engine.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_catalog.h"
#include "engine/render/terrain_mesh.h"

namespace engine {

namespace {

constexpr int kLoggedGlErrors = 10;
const Vec4 kDefaultSurface{0.82f, 0.82f, 0.82f, 1.0f};  // a primitive with no material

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

size_t terrainSignature(int resolution, Vec3 size, const std::vector<float>& heights) {
    size_t h = std::hash<int>()(resolution);
    auto mix = [&h](float v) { h = h * 1099511628211ULL ^ std::hash<float>()(v); };
    mix(size.x);
    mix(size.y);
    mix(size.z);
    h ^= heights.size() * 2654435761ULL;
    // A sparse sample is enough: height data is replaced whole, not edited in place.
    const size_t step = std::max<size_t>(1, heights.size() / 256);
    for (size_t i = 0; i < heights.size(); i += step)
        mix(heights[i]);
    return h;
}

}  // namespace

GlRenderer::GlRenderer(Engine& engine) : engine_(engine) {}

// The GL objects are gone by now (release, called by the window while its context lived);
// the members' own destructors then find nothing left to delete.
GlRenderer::~GlRenderer() = default;

void GlRenderer::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    framebuffer_ = colorBuffer_ = depthBuffer_ = particleVbo_ = particleVao_ = skyVao_ = 0;
    width_ = height_ = 0;
    primitives_.clear();
    terrains_.clear();
    textures_.clear();
    ui_.release();
    meshProgram_.release();
    skyProgram_.release();
    particleProgram_.release();
    ready_ = false;
}

bool GlRenderer::init(std::string& error) {
    if (ready_) return true;
    if (!meshProgram_.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !skyProgram_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !particleProgram_.build("particles", shaders::kParticleVertex, shaders::kParticleFragment,
                                error))
        return false;
    const GlProgram& m = meshProgram_;
    mesh_ = {m.uniform("uModel"),          m.uniform("uNormalMatrix"), m.uniform("uViewProjection"),
             m.uniform("uTexOffset"),      m.uniform("uTexScale"),     m.uniform("uColor"),
             m.uniform("uTexture"),        m.uniform("uHasTexture"),   m.uniform("uUnlit"),
             m.uniform("uSunDirection"),   m.uniform("uSunColor"),     m.uniform("uAmbient"),
             m.uniform("uCameraPosition"), m.uniform("uFog"),          m.uniform("uFogColor"),
             m.uniform("uFogRange")};
    const GlProgram& s = skyProgram_;
    sky_ = {s.uniform("uInverseViewProjection"),
            s.uniform("uCameraPosition"),
            s.uniform("uHorizon"),
            s.uniform("uZenith"),
            s.uniform("uSunDirection"),
            s.uniform("uSunColor")};
    particleViewProjection_ = particleProgram_.uniform("uViewProjection");

    for (const char* name : {"box", "sphere", "cylinder", "capsule", "plane", "cone"}) {
        MeshData data;
        makePrimitive(name, data);
        primitives_.emplace(name, std::make_unique<GlMesh>(data));
    }
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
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
    if (!fontError.empty()) engine_.log().warning("text labels are not drawn: {0}", fontError);
    checkErrors("renderer set-up");
    ready_ = true;
    return true;
}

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

Camera* GlRenderer::activeCamera() const {
    std::vector<Camera*> cameras;
    engine_.world().findComponents<Camera>(cameras);
    Camera* best = nullptr;
    for (Camera* c : cameras)
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

void GlRenderer::render() {
    if (!ready_) return;
    const Vec2 screen = engine_.input().screenSize();
    ensureTarget(std::max(1, static_cast<int>(screen.x)), std::max(1, static_cast<int>(screen.y)));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    drawCalls_ = 0;

    const RenderSettings& settings = engine_.renderSettings();
    if (Camera* camera = activeCamera()) {
        const SceneObject& eye = camera->object();
        const Vec3 eyePos = eye.position();
        const Mat4 view =
            glm::inverse(glm::translate(Mat4(1.0f), eyePos) * glm::mat4_cast(eye.rotation()));
        const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        const Mat4 projection =
            glm::perspectiveLH_NO(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)),
                                  aspect, std::max(camera->nearClip, 0.001f),
                                  std::max(camera->farClip, camera->nearClip + 0.01f));
        const Mat4 viewProjection = projection * view;
        const Vec4 clear = camera->clearToSky ? settings.fogColor : camera->backgroundColor;
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (camera->clearToSky) drawSky(viewProjection, eyePos, settings.skybox);

        collectPieces(eyePos);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        drawPieces(opaque_, viewProjection, eyePos);
        std::sort(translucent_.begin(), translucent_.end(),
                  [](const DrawPiece& a, const DrawPiece& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawPieces(translucent_, viewProjection, eyePos);
        drawParticles(viewProjection, view);
        glDepthMask(GL_TRUE);
    } else {
        const Vec4 clear = Camera{}.backgroundColor;
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    uiItems_.clear();
    collectUiDrawList(engine_.world(), uiItems_);
    ui_.draw(uiItems_, {static_cast<float>(width_), static_cast<float>(height_)}, textures_);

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

void GlRenderer::addPiece(const GlMesh* mesh, const Mat4& model, const Material* material,
                          Vec4 fallback, Vec3 cameraPos) {
    if (!mesh) return;
    const Vec4 color = material ? material->color : fallback;
    if (color.a <= 0.0f) return;
    const Vec3 centre = Vec3(model * Vec4((mesh->boundsMin() + mesh->boundsMax()) * 0.5f, 1.0f));
    DrawPiece piece{mesh, model, color, material, glm::length(centre - cameraPos)};
    (color.a < 0.999f ? translucent_ : opaque_).push_back(piece);
}

void GlRenderer::collectPieces(Vec3 cameraPos) {
    opaque_.clear();
    translucent_.clear();
    renderers_.clear();
    engine_.world().findComponents<MeshRenderer>(renderers_);
    for (const MeshRenderer* r : renderers_) {
        if (!r->enabled()) continue;
        const Mat4 model = r->object().localToWorld();
        const Material* first = r->materials.empty() ? nullptr : r->materials.front();
        if (r->mesh == "terrain") {
            addPiece(terrainMesh(*r), model, first, kDefaultSurface, cameraPos);
        } else if (auto it = primitives_.find(r->mesh); it != primitives_.end()) {
            addPiece(it->second.get(), model, first, kDefaultSurface, cameraPos);
        } else if (const ModelDef* def = findModel(r->mesh)) {
            for (const ModelPart& part : def->parts) {
                const Material* slot =
                    part.slot >= 0 && static_cast<size_t>(part.slot) < r->materials.size()
                        ? r->materials[static_cast<size_t>(part.slot)]
                        : nullptr;
                auto mesh = primitives_.find(part.primitive);
                if (mesh != primitives_.end())
                    addPiece(mesh->second.get(), model * partMatrix(part), slot, part.color,
                             cameraPos);
            }
        } else if (std::find(warnedMeshes_.begin(), warnedMeshes_.end(), r->mesh) ==
                   warnedMeshes_.end()) {
            warnedMeshes_.push_back(r->mesh);
            engine_.log().warning("mesh '{0}' on '{1}' is unknown and is not drawn", r->mesh,
                                  r->object().name());
        }
    }
}

const GlMesh* GlRenderer::terrainMesh(const MeshRenderer& renderer) {
    // The driving ground's collider holds the heights; scenery may carry a TerrainMesh.
    const Component* source = nullptr;
    int resolution = 2;
    Vec3 size{0.0f};
    const std::vector<float>* heights = nullptr;
    if (const auto* collider = renderer.getComponent<TerrainCollider>()) {
        source = collider;
        resolution = collider->resolution;
        size = collider->size;
        heights = &collider->heights;
    } else if (const auto* terrain = renderer.getComponent<TerrainMesh>()) {
        source = terrain;
        resolution = terrain->resolution;
        size = terrain->size;
        heights = &terrain->heights;
    } else {
        const std::string key = "terrain without height field";
        if (std::find(warnedMeshes_.begin(), warnedMeshes_.end(), key) == warnedMeshes_.end()) {
            warnedMeshes_.push_back(key);
            engine_.log().warning(
                "'{0}' draws mesh 'terrain' but has no TerrainCollider or TerrainMesh",
                renderer.object().name());
        }
        return nullptr;
    }
    const Handle h = source->handle();
    const uint64_t key = (static_cast<uint64_t>(h.index) << 32) | h.generation;
    const size_t signature = terrainSignature(resolution, size, *heights);
    TerrainEntry& entry = terrains_[key];
    if (!entry.mesh || entry.signature != signature) {
        entry.mesh = std::make_unique<GlMesh>(makeTerrain(resolution, size, *heights));
        entry.signature = signature;
    }
    return entry.mesh.get();
}

void GlRenderer::sceneUnloading() {
    terrains_.clear();
}

void GlRenderer::drawSky(const Mat4& viewProjection, Vec3 cameraPos, const Material* sky) {
    const Material fallback("default sky");
    const Material& m = sky ? *sky : fallback;
    const RenderSettings& s = engine_.renderSettings();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram_.use();
    const Mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(sky_.inverseViewProjection, 1, GL_FALSE, &inverse[0][0]);
    glUniform3fv(sky_.cameraPos, 1, &cameraPos[0]);
    glUniform3f(sky_.horizon, m.skyHorizon.r, m.skyHorizon.g, m.skyHorizon.b);
    glUniform3f(sky_.zenith, m.skyZenith.r, m.skyZenith.g, m.skyZenith.b);
    const Vec3 sun = glm::normalize(s.sunDirection);
    glUniform3fv(sky_.sunDirection, 1, &sun[0]);
    glUniform3f(sky_.sunColor, s.sunColor.r, s.sunColor.g, s.sunColor.b);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawPieces(const std::vector<DrawPiece>& pieces, const Mat4& viewProjection,
                            Vec3 cameraPos) {
    if (pieces.empty()) return;
    const RenderSettings& s = engine_.renderSettings();
    meshProgram_.use();
    glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    const Vec3 sun = glm::length(s.sunDirection) > 0.0f ? glm::normalize(s.sunDirection) : -kUp;
    glUniform3fv(mesh_.sunDirection, 1, &sun[0]);
    glUniform3f(mesh_.sunColor, s.sunColor.r, s.sunColor.g, s.sunColor.b);
    glUniform3f(mesh_.ambient, s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
    glUniform3fv(mesh_.cameraPos, 1, &cameraPos[0]);
    glUniform1i(mesh_.fog, s.fog ? 1 : 0);
    glUniform3f(mesh_.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform2f(mesh_.fogRange, s.fogStart, s.fogEnd);
    glUniform1i(mesh_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawPiece& p : pieces) {
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(p.model));
        glFrontFace(glm::determinant(glm::mat3(p.model)) < 0.0f ? GL_CCW : GL_CW);
        glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, &p.model[0][0]);
        glUniformMatrix3fv(mesh_.normal, 1, GL_FALSE, &normal[0][0]);
        glUniform4fv(mesh_.color, 1, &p.color[0]);
        const Material* m = p.material;
        const bool textured = m && m->mainTexture;
        glUniform1i(mesh_.hasTexture, textured ? 1 : 0);
        if (textured) glBindTexture(GL_TEXTURE_2D, textures_.get(m->mainTexture));
        const Vec2 offset = m ? m->mainTextureOffset : Vec2(0.0f);
        const Vec2 scale = m ? m->mainTextureScale : Vec2(1.0f);
        glUniform2f(mesh_.texOffset, offset.x, offset.y);
        glUniform2f(mesh_.texScale, scale.x, scale.y);
        glUniform1i(mesh_.unlit, m && m->unlit ? 1 : 0);
        p.mesh->draw();
        ++drawCalls_;
    }
    glFrontFace(GL_CW);
}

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
    const Vec3 up{view[0][1], view[1][1], view[2][1]};
    particleVertices_.clear();
    const Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Particle& p : particles_)
        for (const Vec2& c : corners) {
            const Vec3 pos = p.position + (right * c.x + up * c.y) * (p.size * 0.5f);
            particleVertices_.insert(
                particleVertices_.end(),
                {pos.x, pos.y, pos.z, c.x, c.y, p.color.r, p.color.g, p.color.b, p.color.a});
        }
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
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = std::string("reading the frame failed: ") + glErrorName(e);
        return false;
    }
    // OpenGL reads bottom row first; textures keep the top row first. The screen is opaque.
    const size_t row = static_cast<size_t>(width_) * 4u;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(pixels.size());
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
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (glErrors_ < kLoggedGlErrors)
            engine_.log().error("OpenGL error in {0}: {1}", where, glErrorName(e));
        ++glErrors_;
    }
}

}  // namespace engine
