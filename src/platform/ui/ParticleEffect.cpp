/*
 * Keeps a list of particles that OnAnimate advances and that Particles, SizeOf and ColorOf expose.
 * Play restarts the emission clock and fires the burst. OnAnimate moves and expires the existing
 * particles before it emits new ones, turning time into whole particles through the fraction held
 * in `pending`. Both paths create particles through Emit, which applies maxParticles. Stop ends
 * emission only, while OnDisable also drops the particles.
 */
#include "platform/ui/ParticleEffect.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
const Registration<ParticleEffect> registration{"ParticleEffect", [](auto& t) {
                                                    t.Field("rate", &ParticleEffect::rate);
                                                    t.Field("burst", &ParticleEffect::burst);
                                                    t.Field("duration", &ParticleEffect::duration);
                                                    t.Field("lifetime", &ParticleEffect::lifetime);
                                                    t.Field("speed", &ParticleEffect::speed);
                                                    t.Field("direction", &ParticleEffect::direction);
                                                    t.Field("spread", &ParticleEffect::spread);
                                                    t.Field("emitRadius", &ParticleEffect::emitRadius);
                                                    t.Field("gravity", &ParticleEffect::gravity);
                                                    t.Field("startSize", &ParticleEffect::startSize);
                                                    t.Field("endSize", &ParticleEffect::endSize);
                                                    t.Field("startColor", &ParticleEffect::startColor);
                                                    t.Field("endColor", &ParticleEffect::endColor);
                                                    t.Field("sprite", &ParticleEffect::sprite);
                                                    t.Field("playOnEnable", &ParticleEffect::playOnEnable);
                                                    t.Field("maxParticles", &ParticleEffect::maxParticles);
                                                    t.Op("Play", &ParticleEffect::Play);
                                                    t.Op("Stop", &ParticleEffect::Stop);
                                                    t.Op("Clear", &ParticleEffect::Clear);
                                                }};

// Progress through life, 0 at birth and 1 at death. A lifetime of zero or less counts as finished,
// which avoids dividing by zero.
float Ratio(const ParticleEffect::Particle& p) {
    return p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
}
} // namespace

void ParticleEffect::Play() {
    // Seeding happens once, at the first Play inside a scene, so later calls continue the random
    // sequence instead of starting it over.
    if (!seeded && InScene()) {
        random.Seed(static_cast<uint64_t>(GetEngine().random.Range(0, 0x7FFFFFFF)));
        seeded = true;
    }
    playing = true;
    // Only the clock and the carried fraction restart; particles from an earlier Play stay and
    // still count towards maxParticles.
    elapsed = 0.0f;
    pending = 0.0f;
    for (int i = 0; i < burst; ++i) {
        Emit();
    }
}

void ParticleEffect::Stop() {
    playing = false;
}

void ParticleEffect::Clear() {
    particles.clear();
}

float ParticleEffect::SizeOf(const Particle& p) const {
    return Lerp(startSize, endSize, Ratio(p)) * p.size;
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    float t = Ratio(p);
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
            Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) {
        Play();
    }
}

void ParticleEffect::OnDisable() {
    playing = false;
    particles.clear();
}

void ParticleEffect::Emit() {
    // At the limit the particle is dropped, not queued, so a burst of 300 with room for 200 emits
    // 200.
    if (static_cast<int>(particles.size()) >= maxParticles || !InScene()) {
        return;
    }
    Vec3 origin = GetNode().WorldPosition();
    Vec2 scale = GetNode().WorldScale();
    float size = (std::abs(scale.x) + std::abs(scale.y)) * 0.5f;
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    // Half the spread falls on each side: direction 90 with spread 30 gives angles from 75 to 105
    // degrees.
    float angle = (direction + random.Range(-spread * 0.5f, spread * 0.5f)) * kRadians;
    Particle p;
    p.position = {origin.x, origin.y};
    if (emitRadius > 0.0f) {
        float bearing = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        // The square root spreads starts evenly over the disc. Half the radius encloses a quarter
        // of the area, and sqrt(0.25) = 0.5 sends a quarter of uniform draws there; without it
        // they would crowd the centre.
        float distance = emitRadius * std::sqrt(random.Value()) * size;
        p.position = p.position + Vec2{std::cos(bearing) * distance, std::sin(bearing) * distance};
    }
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * (speed * size);
    p.lifetime = std::max(lifetime, 0.001f);
    p.size = size;
    particles.push_back(p);
}

void ParticleEffect::OnAnimate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    for (Particle& p : particles) {
        p.age += dt;
        // Velocity changes first, so the move below already uses it. Gravity is scaled by the size
        // stored at emission, so rescaling the node later does not alter particles already out.
        p.velocity = p.velocity + gravity * (dt * p.size);
        p.position = p.position + p.velocity * dt;
    }
    // Expiry comes before the `playing` check, so particles still die after Stop, and before
    // emission, so the dead make room under maxParticles.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing) {
        return;
    }
    // Emission covers the part of this frame inside the duration; the tolerances keep float sums of
    // frame times from losing or adding a particle at the ends.
    constexpr float kTolerance = 1e-4f;
    float from = elapsed;
    elapsed += dt;
    // Time past the duration emits nothing: with duration 1, elapsed 0.9 and dt 0.3, only 0.1 s
    // counts, which at rate 20 adds 2 particles.
    float until = duration > 0.0f ? std::min(elapsed, duration) : elapsed;
    pending += std::max(rate, 0.0f) * std::max(until - from, 0.0f);
    // The remainder carries over: 1.6 pending emits one and keeps 0.6, and another 1.6 makes 2.2
    // and emits two. One emitted slightly early leaves `pending` just below zero, so it is not
    // counted twice.
    while (pending >= 1.0f - kTolerance) {
        pending -= 1.0f;
        Emit();
    }
    if (duration > 0.0f && elapsed >= duration - kTolerance) {
        playing = false;
    }
}

} // namespace platform
