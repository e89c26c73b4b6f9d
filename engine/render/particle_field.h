// particle_field — where the particles of an effect are at a moment of its run.
//
// Particles are a pure function of the effect's settings and its age: particle i leaves the
// origin at i / rate seconds in a direction hashed from i (a 30° cone around up), moves at
// about `startSpeed`, falls with `gravity` and fades over `lifetime`. No state to step, so a
// paused game shows a frozen effect and a replay looks the same.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class ParticleSystem;

struct Particle {
    Vec3 position;  // world units
    float size;     // world units across
    Vec4 color;     // alpha fades with age
};

// Whether the effect shows anything: while it plays, and while the last particles of a
// finished (not stopped) run fade out.
bool particlesVisible(const ParticleSystem& effect, double age);
// Appends the live particles of `effect` at `age` seconds after play, emitted from `origin`.
void simulateParticles(const ParticleSystem& effect, double age, Vec3 origin,
                       std::vector<Particle>& out);

}  // namespace engine
