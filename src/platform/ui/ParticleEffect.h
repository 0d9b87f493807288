#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"
#include "platform/services/Random.h"

#include <string>
#include <vector>

namespace platform {

// Emits small sprites from its node (exhaust fumes, crash smoke). Particles live in world units: once
// emitted they keep moving where they are even when the node moves. Sizes and speeds follow the node's
// world scale. Random directions come from a generator seeded from the engine's, so runs repeat.
class ParticleEffect : public Component {
  public:
    float rate = 20.0f;      // particles per second while playing
    int burst = 0;           // particles emitted at once by Play
    float duration = 0.0f;   // seconds of emission after Play; 0 emits until Stop
    float lifetime = 1.0f;   // seconds a particle lives
    float speed = 30.0f;     // units per second at emission
    float direction = 90.0f; // degrees, 0 along +x, 90 up
    float spread = 30.0f;    // full width of the emission cone, degrees
    float emitRadius = 0.0f; // particles start anywhere within this distance of the node
    Vec2 gravity;            // units per second squared
    float startSize = 8.0f;  // diameter in units, at birth and at death
    float endSize = 16.0f;
    Color startColor;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::string sprite; // resource path; empty draws a soft round dot
    bool playOnEnable = true;
    int maxParticles = 200;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f; // the node's scale at emission
    };

    void Play();
    // Stops emitting; the particles already out fade away.
    void Stop();
    // Removes every particle at once.
    void Clear();
    bool IsPlaying() const { return playing; }
    // Playing or still has particles out.
    bool IsAlive() const { return playing || !particles.empty(); }
    const std::vector<Particle>& Particles() const { return particles; }

    // The look of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnAnimate(float dt) override;

  private:
    void Emit();

    std::vector<Particle> particles;
    Random random{1};
    bool seeded = false;
    bool playing = false;
    float elapsed = 0.0f;
    float pending = 0.0f;
};

} // namespace platform
