/*
 * Works out an effect's particles in closed form: each call turns settings and an age into
 * positions, sizes and colours, with nothing kept between calls. The visibility test stands apart;
 * the simulation does not consult it and filters only by each particle's own lifetime.
 */
#include "engine/render/particle_field.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

constexpr double kMaxParticles = 4000.0;  // per effect, whatever the designer asked
constexpr float kConeCos = 0.866f;        // cos 30°
constexpr float kGravity = 9.81f;

// Three numbers in [0, 1) from a particle index (integer hash, good enough for spread).
Vec3 hashUnit(uint32_t i) {
    auto h = [](uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352dU;
        x ^= x >> 15;
        x *= 0x846ca68bU;
        x ^= x >> 16;
        return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0x1000000);
    };
    return {h(i * 3 + 1), h(i * 3 + 2), h(i * 3 + 3)};
}

}  // namespace

bool particlesVisible(const ParticleSystem& e, double age) {
    if (e.isPlaying()) return true;
    // With duration 5 and lifetime 1, a one-shot effect stays visible for ages from 5 up to, but
    // not including, 6.
    return !e.looping && age >= e.duration && age < e.duration + e.lifetime;
}

void simulateParticles(const ParticleSystem& e, double age, Vec3 origin,
                       std::vector<Particle>& out) {
    if (e.rate <= 0.0f || e.lifetime <= 0.0f || age < 0.0) return;
    const double emitUntil = e.looping ? age : std::min(age, static_cast<double>(e.duration));
    const double rate = e.rate;
    double first = std::ceil((age - e.lifetime) * rate);
    const double last = std::floor(emitUntil * rate);
    // At age 3, lifetime 2 and rate 10 the indices run from 10 to 30. When the cap applies it
    // raises the first index, so the oldest particles are the ones dropped.
    first = std::max({first, 0.0, last - kMaxParticles});
    for (double i = first; i <= last; i += 1.0) {
        const float tau = static_cast<float>(age - i / rate);
        if (tau < 0.0f || tau >= e.lifetime) continue;
        const Vec3 r = hashUnit(static_cast<uint32_t>(i));
        // Uniform in the cosine, not the angle, so directions spread evenly over the cone instead
        // of bunching at its axis.
        const float cosT = 1.0f - r.x * (1.0f - kConeCos);
        // Rounding can push the difference slightly below zero, which would make the root NaN.
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = 2.0f * std::numbers::pi_v<float> * r.y;
        const Vec3 dir{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
        const float speed = e.startSpeed * (0.7f + 0.6f * r.z);
        const float life = tau / e.lifetime;
        Vec4 color = e.startColor;
        color.a *= 1.0f - life;
        out.push_back({origin + dir * speed * tau +
                           Vec3(0.0f, -0.5f * kGravity * e.gravity, 0.0f) * tau * tau,
                       e.startSize * (0.6f + 0.8f * life), color});
    }
}

}  // namespace engine
