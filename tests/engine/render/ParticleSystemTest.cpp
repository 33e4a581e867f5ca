// The CPU particle system: how many particles a rate and bursts emit, how long they live, when a
// one-shot ends, that a seed replays the same particles, that the store never grows after the
// first play, and what the renderer is handed (world positions, size and colour over life).
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ParticleSettings;
using engine::ParticleSystem;

// Steps particle systems by hand, 30 steps to the second, and reads back their counters, live
// particles and billboards without a window or renderer. All tests but the buffer one start from
// Counting() and change the settings they are about; a system is then added, played and advanced
// by Run or Simulate. Several systems can share the fixture's scene and be compared side by side,
// because each is stepped by its own calls.
constexpr float kStep = 1.0f / 30.0f;

class ParticleSystemTest : public ::testing::Test {
  protected:
    ParticleSystem* Add(const ParticleSettings& settings, const glm::vec3& at = glm::vec3(0.0f)) {
        engine::GameObject* o = scene.CreateGameObject("Effect");
        o->GetTransform().SetPosition(at);
        return o->AddComponent<ParticleSystem>(settings);
    }
    static void Run(ParticleSystem& ps, float seconds) {
        // The margin absorbs the rounding that builds up in t: 0.5 s gives 15 steps, where a sum
        // just under 0.5 would otherwise add a 16th. A time that is no multiple of the step is
        // rounded up to a whole one.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
            ps.Simulate(kStep);
    }
    /// Long-lived particles, so what was emitted is what is alive.
    static ParticleSettings Counting() {
        ParticleSettings s;
        s.lifetime = {100.0f, 100.0f};
        s.maxParticles = 1000;
        s.rate = 0.0f;
        return s;
    }

    engine::SceneManager scenes;
    // Initialised from scenes, so it must stay declared after it.
    engine::Scene& scene = scenes.CreateEmptyScene("Particles");
};

TEST_F(ParticleSystemTest, RateAndBurstsEmitTheExpectedCount) {
    struct Case {
        std::string name;
        float rate;
        std::vector<engine::ParticleBurst> bursts;
        float duration;
        bool looping;
        float runFor;
        int expected;
    };
    // The counts are rate times emitting time, or bursts times cycles begun: 20 a second for 0.5 s
    // is 10 even though the run lasts 2 s, and 2.5 s of a 1 s loop begins three cycles, 3 * 4 =
    // 12. At 10 a second a step is worth a third of a particle, so fractions have to carry over
    // from step to step.
    const std::vector<Case> cases = {
        {"rate over one cycle", 10.0f, {}, 1.0f, false, 1.0f, 10},
        {"one-shot stops emitting at its end", 20.0f, {}, 0.5f, false, 2.0f, 10},
        {"bursts at their times", 0.0f, {{0.0f, 5}, {0.5f, 3}}, 1.0f, false, 1.0f, 8},
        {"a burst not reached yet", 0.0f, {{0.0f, 5}, {0.9f, 3}}, 1.0f, false, 0.5f, 5},
        {"looping repeats its bursts each cycle", 0.0f, {{0.0f, 4}}, 1.0f, true, 2.5f, 12},
        {"looping rate keeps going", 6.0f, {}, 0.5f, true, 3.0f, 18},
    };
    for (const Case& c : cases) {
        ParticleSettings s = Counting();
        s.rate = c.rate;
        s.bursts = c.bursts;
        s.duration = c.duration;
        s.looping = c.looping;
        ParticleSystem* ps = Add(s);
        ps->Play();
        Run(*ps, c.runFor);
        EXPECT_EQ(ps->EmittedCount(), c.expected) << c.name;
        // Equal to the total emitted, since no particle dies or finds the store full here.
        EXPECT_EQ(static_cast<int>(ps->Particles().size()), c.expected) << c.name;
    }
}

TEST_F(ParticleSystemTest, AStepLongerThanTheCycleStillFiresEveryBurst) {
    ParticleSettings s = Counting();
    s.bursts = {{0.0f, 2}, {0.4f, 3}};
    s.duration = 1.0f;
    s.looping = true;
    ParticleSystem* ps = Add(s);
    ps->Play();
    ps->Simulate(2.5f);  // two whole cycles and half of a third
    // Two full cycles of 2 + 3, and 5 more because the half cycle left, 0.5 s, passes both the
    // burst at 0 and the one at 0.4.
    EXPECT_EQ(ps->EmittedCount(), 2 * 5 + 5);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSettings s = Counting();
    s.lifetime = {0.5f, 0.5f};
    s.bursts = {{0.0f, 6}};
    s.duration = 0.2f;
    ParticleSystem* ps = Add(s);
    ps->Play();
    // Looks at 0.4 s and 0.6 s, a tenth to each side of the 0.5 s lifetime, so the result does not
    // hang on the exact step of death.
    Run(*ps, 0.4f);
    EXPECT_EQ(ps->Particles().size(), 6u);
    Run(*ps, 0.2f);
    EXPECT_TRUE(ps->Particles().empty());
}

TEST_F(ParticleSystemTest, AOneShotEndsWhenItsLastParticleDies) {
    ParticleSettings s = Counting();
    s.rate = 30.0f;
    s.duration = 0.5f;
    s.lifetime = {0.2f, 0.6f};
    ParticleSystem* ps = Add(s);
    ps->Play();
    Run(*ps, 0.3f);
    EXPECT_TRUE(ps->IsEmitting());
    // At 0.6 s emission has been over for 0.1 s, while a particle born close to 0.5 s lives until
    // about 0.7 s at least.
    Run(*ps, 0.3f);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive()) << "particles emitted late still live";
    // Now at 1.3 s, past the latest possible death at 0.5 + 0.6 = 1.1 s.
    Run(*ps, 0.7f);
    EXPECT_FALSE(ps->IsAlive());
    const std::int64_t emitted = ps->EmittedCount();
    Run(*ps, 1.0f);
    EXPECT_EQ(ps->EmittedCount(), emitted) << "an ended one-shot emits nothing more";
}

TEST_F(ParticleSystemTest, StopClearsAndPauseFreezes) {
    ParticleSettings s = Counting();
    s.rate = 10.0f;
    s.looping = true;
    // The particles must be moving, or an unchanged position would not prove that Pause froze
    // them.
    s.speed = {2.0f, 2.0f};
    ParticleSystem* ps = Add(s);
    ps->Play();
    Run(*ps, 0.5f);
    // A copy, so later steps cannot change it. Half a second at 10 a second has emitted about five
    // particles, so index 0 exists.
    const glm::vec3 before = ps->Particles()[0].position;
    const std::size_t count = ps->Particles().size();
    ps->Pause();
    Run(*ps, 1.0f);
    EXPECT_EQ(ps->Particles().size(), count);
    EXPECT_EQ(ps->Particles()[0].position, before);
    ps->Play();
    Run(*ps, 0.2f);
    EXPECT_GT(ps->Particles().size(), count) << "Play resumes a paused system";
    ps->Stop();
    EXPECT_TRUE(ps->Particles().empty());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, TheSameSeedReplaysTheSameParticles) {
    ParticleSettings s = Counting();
    s.rate = 40.0f;
    s.shape = engine::EmitShape::Cone;
    s.speed = {1.0f, 4.0f};
    // Some particles can die within the 0.6 s run, so the replay is compared through deaths as
    // well as births.
    s.lifetime = {0.5f, 2.0f};
    s.seed = 42;
    ParticleSystem* a = Add(s);
    ParticleSystem* b = Add(s);
    s.seed = 43;
    ParticleSystem* other = Add(s);
    for (ParticleSystem* ps : {a, b, other}) {
        ps->Play();
        Run(*ps, 0.6f);
    }
    ASSERT_EQ(a->Particles().size(), b->Particles().size());
    bool differs = false;
    for (std::size_t i = 0; i < a->Particles().size(); ++i) {
        // Exact equality, with no tolerance: the same seed and the same steps must repeat the same
        // arithmetic.
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
        EXPECT_EQ(a->Particles()[i].lifetime, b->Particles()[i].lifetime);
        // The other seed draws other lifetimes, so its count may differ and the index is checked
        // first.
        if (i < other->Particles().size() && other->Particles()[i].velocity != a->Particles()[i].velocity)
            differs = true;
    }
    EXPECT_TRUE(differs) << "another seed gives other particles";

    // A stopped system plays its first sequence again.
    std::vector<glm::vec3> first;
    // Saved before Stop, which empties the particle list.
    for (const engine::Particle& p : a->Particles())
        first.push_back(p.position);
    a->Stop();
    a->Play();
    Run(*a, 0.6f);
    ASSERT_EQ(a->Particles().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(a->Particles()[i].position, first[i]);
}

TEST_F(ParticleSystemTest, BuffersDoNotGrowAfterWarmUp) {
    ParticleSettings s;
    s.rate = 500.0f;  // far more than the store holds
    s.maxParticles = 50;
    s.lifetime = {0.3f, 0.9f};
    s.looping = true;
    ParticleSystem* ps = Add(s);
    ps->Play();
    // Play alone brings the store to its full size, before any step has run.
    EXPECT_EQ(ps->Capacity(), 50u);
    std::vector<engine::ParticleBillboard> billboards;
    // Longer than the longest lifetime of 0.9 s. About 17 particles are due each step, more than
    // die, so the store is full when the billboard capacity is noted.
    Run(*ps, 1.0f);
    ps->AppendBillboards(billboards);
    const std::size_t billboardCapacity = billboards.capacity();
    for (int frame = 0; frame < 300; ++frame) {
        ps->Simulate(kStep);
        EXPECT_LE(ps->Particles().size(), 50u);
        // clear() keeps a vector's capacity, so a later change could only come from appending more
        // than before.
        billboards.clear();
        ps->AppendBillboards(billboards);
    }
    EXPECT_EQ(ps->Capacity(), 50u);
    EXPECT_EQ(billboards.capacity(), billboardCapacity);
}

TEST_F(ParticleSystemTest, GravityAndDragShapeTheFlight) {
    ParticleSettings s = Counting();
    s.bursts = {{0.0f, 1}};
    s.direction = {1.0f, 0.0f, 0.0f};
    s.speed = {3.0f, 3.0f};
    s.gravity = {0.0f, -10.0f, 0.0f};
    ParticleSystem* falling = Add(s);
    s.gravity = glm::vec3(0.0f);
    s.drag = 2.0f;
    ParticleSystem* slowed = Add(s);
    for (ParticleSystem* ps : {falling, slowed}) {
        ps->Play();
        Run(*ps, 1.0f);
    }
    const engine::Particle& f = falling->Particles()[0];
    // Born in the first step and aged from the second, the particle falls for 29 of the 30 steps:
    // 10 * 29 / 30 = 9.67, within the 0.4 allowed.
    EXPECT_NEAR(f.velocity.y, -10.0f, 0.4f);
    EXPECT_NEAR(f.velocity.x, 3.0f, 1e-4f);
    EXPECT_LT(f.position.y, -4.0f);
    const engine::Particle& d = slowed->Particles()[0];
    // Exponential decay at 2 a second would leave 3 * e^-2, about 0.41. The lower bound below
    // makes sure that drag never reverses the motion.
    EXPECT_LT(d.velocity.x, 1.0f) << "drag takes most of the speed in a second";
    EXPECT_GT(d.velocity.x, 0.0f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAndLocalOnesFollow) {
    ParticleSettings s = Counting();
    s.bursts = {{0.0f, 1}};
    s.speed = {0.0f, 0.0f};
    s.worldSpace = true;
    ParticleSystem* trail = Add(s, {10.0f, 0.0f, 0.0f});
    s.worldSpace = false;
    ParticleSystem* carried = Add(s, {10.0f, 0.0f, 0.0f});
    for (ParticleSystem* ps : {trail, carried}) {
        ps->Play();
        ps->Simulate(kStep);
        // Moved after the step that gives birth to the particle, and not stepped again, so the
        // carried one must pick up the new place when its billboard is made.
        ps->GetTransform().SetPosition({20.0f, 0.0f, 5.0f});
    }
    std::vector<engine::ParticleBillboard> out;
    trail->AppendBillboards(out);
    // Appends behind the trail's billboard, so out[0] is the world-space particle and out[1] the
    // local one.
    carried->AppendBillboards(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(out[1].position.x, 20.0f, 1e-4f);
    EXPECT_NEAR(out[1].position.z, 5.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheLife) {
    ParticleSettings s = Counting();
    s.bursts = {{0.0f, 1}};
    s.lifetime = {1.0f, 1.0f};
    s.size = {0.5f, 0.5f};
    s.sizeOverLife = {1.0f, 3.0f};
    s.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    s.midColor = {0.0f, 1.0f, 0.0f, 1.0f};
    s.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
    s.midTime = 0.5f;
    ParticleSystem* ps = Add(s);
    ps->Play();
    // After 16 steps the age is 15 / 30 = 0.5: the middle colour, and size 0.5 * 2 = 1. After 29
    // steps it is 28 / 30 = 0.933: size 0.5 * (1 + 2 * 0.933) = 1.43, and 0.867 of the way from
    // green to blue, which gives 34 and 221, with alpha fading to 34.
    struct Sample {
        float runFor;  ///< seconds since the start, in whole steps
        float size;
        engine::Color32 color;
    };
    // The particle is born in the first step and aged from the second one.
    const std::vector<Sample> samples = {
        {kStep, 0.5f, {255, 0, 0, 255}},
        {kStep * 16, 1.0f, {0, 255, 0, 255}},
        {kStep * 29, 1.43f, {0, 34, 221, 34}},
    };
    // Carries over between samples, so one particle is followed through its life and the samples
    // must be in rising order of time.
    float ran = 0.0f;
    for (const Sample& sample : samples) {
        while (ran < sample.runFor - 1e-4f) {
            ps->Simulate(kStep);
            ran += kStep;
        }
        std::vector<engine::ParticleBillboard> out;
        ps->AppendBillboards(out);
        ASSERT_EQ(out.size(), 1u) << sample.runFor;
        EXPECT_NEAR(out[0].size, sample.size, 0.1f) << sample.runFor;
        // Half a life is 15 steps, so a full channel moves 255 / 15 = 17 a step; a tolerance of 12
        // still catches an age that is one step off.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(out[0].color[c], sample.color[c], 12) << sample.runFor << " channel " << c;
    }
}

TEST_F(ParticleSystemTest, AScaledObjectScalesSizesAndSpeeds) {
    ParticleSettings s = Counting();
    s.bursts = {{0.0f, 1}};
    s.size = {1.0f, 1.0f};
    s.speed = {1.0f, 1.0f};
    ParticleSystem* ps = Add(s);
    // Set before the particle is born, as the test reads the scale from the stored size and
    // velocity, not from a billboard.
    ps->GetTransform().SetLocalScale(glm::vec3(2.0f));
    ps->Play();
    ps->Simulate(kStep);
    EXPECT_NEAR(ps->Particles()[0].size, 2.0f, 1e-4f);
    // The length is compared, so the check does not depend on which way the particle was sent.
    EXPECT_NEAR(glm::length(ps->Particles()[0].velocity), 2.0f, 1e-4f);
}

}  // namespace
