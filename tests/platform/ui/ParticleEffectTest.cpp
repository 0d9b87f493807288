/*
 * Drives a ParticleEffect through engine ticks of 0.02 s and checks its counts, positions, sizes
 * and colours against values worked out by hand. An effect starts by itself once added, so the
 * tests with exact figures stop and clear it before they set its fields and call Play.
 */
#include "platform/ui/ParticleEffect.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::test {
namespace {

class ParticleEffectTest : public UiTest {
  protected:
    ParticleEffect& Effect() {
        Node& n = engine->Root().CreateChild("Fumes");
        auto& fx = n.Add<ParticleEffect>();
        return fx;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Tick(0.02f);
        }
    }
};

TEST_F(ParticleEffectTest, PlayEmitsAtItsRateStopLetsParticlesFadeAndDurationEndsIt) {
    auto& fx = Effect();
    EXPECT_TRUE(fx.IsPlaying()); // plays on enable unless told otherwise
    fx.Stop();
    fx.Clear();
    fx.rate = 50.0f;
    fx.lifetime = 0.5f;
    fx.burst = 5;
    fx.Play();
    EXPECT_EQ(fx.Particles().size(), 5u);
    Ticks(10); // 0.2 s at 50 per second
    // Ten new particles join the burst of 5, and none has reached its 0.5 s lifetime yet.
    EXPECT_EQ(fx.Particles().size(), 15u);
    fx.Stop();
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(fx.IsAlive());
    Ticks(30);
    EXPECT_FALSE(fx.IsAlive());

    fx.duration = 0.1f;
    fx.burst = 0;
    fx.Play();
    Ticks(10);
    EXPECT_FALSE(fx.IsPlaying());
    // Emission ended after 50 * 0.1 = 5 particles, which at 0.2 s are still within their lifetime.
    EXPECT_EQ(fx.Particles().size(), 5u);

    fx.maxParticles = 3;
    fx.duration = 0.0f;
    fx.Play();
    // One second would emit 50 without the cap, and it outlasts the five particles left from the
    // previous run.
    Ticks(50);
    EXPECT_LE(fx.Particles().size(), 3u);
    fx.GetNode().SetActive(false);
    EXPECT_FALSE(fx.IsAlive());
}

TEST_F(ParticleEffectTest, ParticlesLiveInTheWorldFadeBetweenTheirColoursAndRepeatWithTheSeed) {
    auto& fx = Effect();
    fx.Stop();
    fx.Clear();
    fx.speed = 100.0f;
    fx.direction = 0.0f;
    fx.spread = 0.0f;
    fx.lifetime = 1.0f;
    fx.startSize = 2.0f;
    fx.endSize = 10.0f;
    fx.startColor = {1, 0, 0, 1};
    fx.endColor = {0, 0, 1, 0};
    fx.burst = 1;
    fx.rate = 0.0f;
    fx.GetNode().localPosition = {10, 20, 0};
    fx.Play();
    fx.GetNode().localPosition = {500, 500, 0}; // the emitter moves on, the particle stays put
    Ticks(25);
    ASSERT_EQ(fx.Particles().size(), 1u);
    const auto& p = fx.Particles()[0];
    // After 0.5 s at 100 units per second x is 10 + 50. That is half the lifetime, so the size is
    // 2 + (10 - 2) * 0.5 = 6.
    EXPECT_NEAR(p.position.x, 60.0f, 1e-3f);
    EXPECT_NEAR(p.position.y, 20.0f, 1e-3f);
    EXPECT_NEAR(fx.SizeOf(p), 6.0f, 1e-4f);
    Color c = fx.ColorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.b, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);

    // Two runs from the same engine seed scatter their particles alike.
    auto run = [this](uint64_t seed) {
        // Each run has its own engine, so no random draws carry over and exact float equality can
        // hold.
        Engine fresh(Engine::Options{.resources = dir, .seed = seed}, log);
        auto& e = fresh.Root().CreateChild("Smoke").Add<ParticleEffect>();
        e.spread = 180.0f;
        e.emitRadius = 5.0f;
        for (int i = 0; i < 20; ++i) {
            fresh.Tick(0.02f);
        }
        std::vector<float> xs;
        for (const auto& q : e.Particles()) {
            xs.push_back(q.position.x);
        }
        return xs;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

} // namespace
} // namespace platform::test
