#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    playing_ = true;
    startedAt_ = engine().time().time;
}

double ParticleSystem::age() const {
    return engine().time().time - startedAt_;
}

bool ParticleSystem::isPlaying() const {
    return playing_ && (looping || age() < duration);
}

}  // namespace engine
