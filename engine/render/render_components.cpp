/*
 * Keeps the play clock of a particle effect and lists the reflected fields of the effect, the
 * camera and the mesh renderer. Playing only stamps the engine time; age and the playing test are
 * computed from that stamp on demand, so no per-frame update is needed.
 */
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // Calling this during a run restarts it, because the new stamp takes the age back to zero.
    playing_ = true;
    startedAt_ = engine().time().time;
}

double ParticleSystem::age() const {
    return engine().time().time - startedAt_;
}

bool ParticleSystem::isPlaying() const {
    // The flag stays set after a one-shot run ends; the age comparison is what ends it, so at
    // duration 5 the result turns false at age 5.
    return playing_ && (looping || age() < duration);
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& type) {
    type.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startColor", &ParticleSystem::startColor)
        .field("startSize", &ParticleSystem::startSize)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("rate", &ParticleSystem::rate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("gravity", &ParticleSystem::gravity);
}

void Camera::describe(TypeBuilder<Camera>& type) {
    type.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearToSky", &Camera::clearToSky)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& type) {
    type.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("tint", &MeshRenderer::tint);
}

}  // namespace engine
