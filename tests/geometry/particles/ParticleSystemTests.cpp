/*
 * Runs whole particle systems through a stepped player loop and checks emission, queue slots,
 * sub-emitters, collision budgets and collision messages. A test builds systems with MakeSystem,
 * which awakens and so plays them, then calls Frame, which advances m_Clock, sets the time and
 * runs BeginUpdateAll followed by EndUpdateAll. Results are read between frames. The update queue,
 * the job scheduler and the manager slots are shared state, so tests that loop over cases
 * deactivate their systems before the next case begins.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "geometry/particles/ParticleTestSupport.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Receivers of "OnParticleCollision" and the game object each was handed.
std::vector<std::pair<GameObject*, Object*>> s_CollisionMessages;

void RecordCollisionMessage(Object* receiver, int32_t, MessagePayload& payload)
{
    s_CollisionMessages.emplace_back(static_cast<Component*>(receiver)->GetGameObjectPtr(), payload.value.object);
}

class ParticleSystemTest : public testing::Test, protected ParticleSceneFixture {
protected:
    // The handler registration is passed as a callback because the base fixture hands it to
    // StartSceneRuntime, before the time manager is created. The message list is a global that
    // outlives each test object, so without the clear one test's messages would count in the next.
    ParticleSystemTest()
        : ParticleSceneFixture([] {
              RegisterMessageHandler(RecordingComponent::kClassID, kOnParticleCollision, &RecordCollisionMessage, 0);
          })
    {
        s_CollisionMessages.clear();
    }

    // A game object with a particle system of the given settings, awakened
    // (which plays it).
    ParticleSystem* MakeSystem(const std::function<void(ParticleSystem&)>& configure = {}, const char* name = "fx",
                               bool withRecorder = false)
    {
        // Unlike the fixture's AddSystem, this leaves the shape module as created, so a test that
        // needs exact start velocities has to disable it in `configure`. Seed 99 and 10 particles
        // a second are set before `configure` runs and can be overridden there.
        return AddSystemTo(*MakeGameObject(name, withRecorder, true), configure);
    }
};

} // namespace

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsAndLeavesTheQueueWhenItsLastParticleDies)
{
    // At 10 particles a second and a life of half a second about 5 are alive at once, hence the
    // peak of at least 4 asked for below.
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.GetMainSettings().looping = false;
        s.GetMainSettings().lengthInSec = 1.0f;
        s.GetInitialModule().startLifetime.scalar = 0.5f;
    });
    EXPECT_EQ(system->GetQueueIndex(), 0);
    size_t most = 0;
    // Just past the one-second cycle.
    for (int frame = 0; frame < 52; ++frame) {
        Frame(0.02);
        most = std::max(most, system->GetParticles().Count());
    }
    EXPECT_GE(most, 4u);
    EXPECT_TRUE(system->GetRunState().stopEmitting);
    // Still alive while the last particles live out their half second.
    bool wasAlive = false;
    for (int frame = 0; frame < 30; ++frame) {
        const size_t before = system->GetParticles().Count();
        Frame(0.02);
        // Catches the frame in which the count drops from some to none, so the final checks cannot
        // be met by a system that was empty all along.
        if (before > 0 && system->GetParticles().Count() == 0)
            wasAlive = true;
        if (system->GetParticles().Count() > 0) {
            EXPECT_TRUE(system->IsAlive());
        }
    }
    EXPECT_TRUE(wasAlive);
    EXPECT_FALSE(system->IsAlive());
    EXPECT_EQ(system->GetQueueIndex(), -1);
    EXPECT_EQ(ParticleSystem::QueuedSystemCount(), 0);
}

TEST_F(ParticleSystemTest, StartDelayCapAndSpeedZero)
{
    // The first loop covers 99 * 0.02 = 1.98 s, just short of this 2 s delay. The second goes on
    // to 2.18 s, where 0.18 s at 10 a second is enough for a first particle.
    ParticleSystem* delayed = MakeSystem([](ParticleSystem& s) { s.GetMainSettings().startDelay = 2.0f; });
    ParticleSystem* capped = MakeSystem([](ParticleSystem& s) {
        // Without the cap, 100 a second living 0.3 s would level off near 30, so the maximum of 10
        // is what limits the count.
        s.GetEmissionModule().rate.scalar = 100.0f;
        s.GetInitialModule().maxNumParticles = 10;
        s.GetInitialModule().startLifetime.scalar = 0.3f;
    });
    ParticleSystem* frozen = MakeSystem([](ParticleSystem& s) { s.GetMainSettings().speed = 0.0f; });
    for (int frame = 0; frame < 99; ++frame) {
        Frame(0.02);
        EXPECT_EQ(delayed->GetParticles().Count(), 0u) << frame;
        EXPECT_LE(capped->GetParticles().Count(), 10u);
    }
    EXPECT_EQ(capped->GetParticles().Count(), 10u);
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.02);
    EXPECT_GT(delayed->GetParticles().Count(), 0u);
    EXPECT_EQ(frozen->GetParticles().Count(), 0u);
    EXPECT_EQ(frozen->GetRunState().time, 0.0f);
}

TEST_F(ParticleSystemTest, TheStepNeverGrowsTheArraysItWasPreparedWith)
{
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.GetEmissionModule().rate.scalar = 1000.0f;
        s.GetInitialModule().maxNumParticles = 300;
        s.GetInitialModule().startLifetime.scalar = 0.2f;
    });
    Frame(0.02);
    const ParticleArrays& p = system->GetParticles();
    EXPECT_GE(p.position.capacity(), 300u);
    // A vector that reallocates gets a new data pointer, so unchanged addresses show that 30
    // frames of births and deaths stayed within the room reserved by the first frame.
    const Vector3f* positions = p.position.data();
    const uint32_t* seeds = p.randomSeed.data();
    for (int frame = 0; frame < 30; ++frame) {
        Frame(0.05);
        EXPECT_EQ(p.position.data(), positions);
        EXPECT_EQ(p.randomSeed.data(), seeds);
    }
    // About 1000 * 0.2 = 200 particles should be alive; this keeps the test from passing with
    // nearly empty arrays.
    EXPECT_GT(p.Count(), 150u);
}

TEST_F(ParticleSystemTest, TinyFramesStartNoJobsAndSpeedScalesTheClock)
{
    ParticleSystem* system = MakeSystem();
    Frame(0.00005);
    EXPECT_EQ(system->GetRunState().time, 0.0f);
    Frame(0.05);
    // The clock reads 0.05 and not 0.05005: the time of the tiny frame is dropped, not saved up
    // for the next one.
    EXPECT_FLOAT_EQ(system->GetRunState().time, 0.05f);
    system->GetMainSettings().speed = 2.0f;
    Frame(0.05);
    EXPECT_FLOAT_EQ(system->GetRunState().time, 0.15f);
}

TEST_F(ParticleSystemTest, NewParticlesFlyAlongZAtStartSpeedPlusTheInheritedEmitterVelocity)
{
    ParticleSystem* local = MakeSystem([](ParticleSystem& s) {
        s.GetInitialModule().startSpeed.scalar = 3.0f;
        s.GetShapeModule().enabled = false;
        s.GetEmissionModule().rate.scalar = 1000.0f;
    });
    Frame(0.02);
    ASSERT_GT(local->GetParticles().Count(), 0u);
    EXPECT_EQ(local->GetParticles().velocity[0], Vector3f(0.0f, 0.0f, 3.0f));

    ParticleSystem* world = MakeSystem([](ParticleSystem& s) {
        s.GetMainSettings().moveWithTransform = false;
        s.GetInitialModule().inheritVelocity = 0.5f;
        s.GetInitialModule().startSpeed.scalar = 0.0f;
        s.GetEmissionModule().rate.scalar = 1000.0f;
    }, "mover");
    // One unit along x within a 0.02 s frame is an emitter velocity of 50 units a second, and half
    // of it is inherited: 25. With a start speed of 0 the x part has no other source.
    world->GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Frame(0.02);
    EXPECT_NEAR(world->GetRunState().emitterVelocity.x, 50.0f, 1e-3f);
    ASSERT_GT(world->GetParticles().Count(), 0u);
    const Vector3f v = world->GetParticles().velocity.back();
    EXPECT_NEAR(v.x, 25.0f, 1e-3f);
}

// The three systems hold slots 0, 1 and 2. Removing a from slot 0 moves c, the last, into it while
// b keeps slot 1, so the queue stays compact but its order and a system's index can change
// whenever another system leaves.
TEST_F(ParticleSystemTest, LeavingTheQueueMovesTheLastSystemIntoTheHole)
{
    ParticleSystem* a = MakeSystem();
    ParticleSystem* b = MakeSystem();
    ParticleSystem* c = MakeSystem();
    EXPECT_EQ(c->GetQueueIndex(), 2);
    a->Deactivate(kNormalDeactivate);
    EXPECT_EQ(a->GetQueueIndex(), -1);
    EXPECT_EQ(c->GetQueueIndex(), 0);
    EXPECT_EQ(b->GetQueueIndex(), 1);
    EXPECT_FALSE(a->IsAlive());
}

TEST_F(ParticleSystemTest, FixedSeedsGiveTheSameParticlesWithAnyNumberOfWorkers)
{
    const auto run = [this](int workers) {
        std::unique_ptr<JobScheduler> scheduler;
        if (workers >= 0)
            scheduler = std::make_unique<JobScheduler>(workers, 4, -1);
        ParticleSystem::SetJobScheduler(scheduler.get());
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 6; ++i)
            systems.push_back(MakeSystem([i](ParticleSystem& s) {
                s.GetMainSettings().randomSeed = 10u + uint32_t(i);
                s.GetEmissionModule().rate.scalar = 300.0f;
                // A start speed drawn between two constants makes the particles depend on the
                // random sequence, so a sequence that varied with the number of workers would show
                // in the output.
                s.GetInitialModule().startSpeed.minMaxState = kMinMaxRandomConstants;
                s.GetInitialModule().startSpeed.maxCurve.GetKeys()[0].value = 4.0f;
            }));
        for (int frame = 0; frame < 20; ++frame)
            Frame(0.021);
        std::vector<float> out;
        for (ParticleSystem* s : systems) {
            const ParticleArrays& p = s->GetParticles();
            for (size_t i = 0; i < p.Count(); ++i) {
                out.insert(out.end(), {p.position[i].x, p.position[i].y, p.position[i].z, p.velocity[i].z, p.lifetime[i]});
            }
            s->GetGameObject().Deactivate(kNormalDeactivate);
        }
        // Jobs are finished and the scheduler detached before the lambda returns, because the
        // unique_ptr destroys the scheduler at that point.
        ParticleSystem::SyncAll();
        ParticleSystem::SetJobScheduler(nullptr);
        return out;
    };
    const std::vector<float> inline0 = run(0);
    ASSERT_FALSE(inline0.empty());
    for (int workers : {0, 1, 3}) {
        // Each run has to see the same clock readings. Frame adds 0.021 to a double, and sums that
        // start from another value round differently, which could break the bitwise comparison.
        m_Clock = 0.0;
        TimeManagerInstance().ResetTime();
        TimeManagerInstance().SetTime(0.0);
        const std::vector<float> again = run(workers);
        ASSERT_EQ(again.size(), inline0.size()) << workers;
        EXPECT_EQ(0, std::memcmp(again.data(), inline0.data(), again.size() * sizeof(float))) << workers;
    }
}

namespace {

// Time 0 puts the burst at the start of the cycle, and m_BurstCount = 1 puts only entry 0 of the
// burst arrays in use. A rate of 0 leaves the burst as the sole source of particles.
void OneBurst(ParticleSystem& s, uint16_t count, float rate)
{
    EmissionModule& emission = s.GetEmissionModule();
    emission.rate.scalar = rate;
    emission.m_BurstCount = 1;
    emission.burstCounts[0] = count;
    emission.burstTimes[0] = 0.0f;
}

} // namespace

TEST_F(ParticleSystemTest, DeathSubEmittersDeliverAfterTheJobsWithAnyNumberOfWorkers)
{
    struct Case {
        int workers;
        int targetCap;
        size_t expected;
    };
    // Three parents each trigger a burst of 10 when they die, 3 * 10 = 30, unless the target's
    // maximum of 20 cuts that short. Worker count -1 means no scheduler at all, while 0 is a
    // scheduler created with zero workers.
    for (const Case c : {Case{-1, 1000, 30}, Case{0, 1000, 30}, Case{3, 1000, 30}, Case{3, 20, 20}}) {
        std::unique_ptr<JobScheduler> scheduler;
        if (c.workers >= 0)
            scheduler = std::make_unique<JobScheduler>(c.workers, 4, -1);
        ParticleSystem::SetJobScheduler(scheduler.get());
        // The target would emit 10 a second on its own; fed, it emits only
        // its burst of 10 (the rate's share of 0.0001 s drops) per death.
        ParticleSystem* target = MakeSystem([&](ParticleSystem& s) {
            // The target's rate of 100 a second adds only 0.01 of a particle over 0.0001 s, so the
            // burst alone decides the count. The 50 s life set next keeps what was born alive
            // until it is counted.
            OneBurst(s, 10, 100.0f);
            s.GetInitialModule().startLifetime.scalar = 50.0f;
            s.GetInitialModule().startSpeed.scalar = 0.0f;
            s.GetInitialModule().maxNumParticles = c.targetCap;
        }, "sparks");
        ParticleSystem* parent = MakeSystem([&](ParticleSystem& s) {
            s.GetMainSettings().looping = false;
            s.GetMainSettings().lengthInSec = 1.0f;
            OneBurst(s, 3, 0.0f);
            s.GetInitialModule().startLifetime.scalar = 0.1f;
            s.GetInitialModule().startSpeed.scalar = 5.0f;
            s.GetSubModule().enabled = true;
            s.GetSubModule().subEmitterDeath1 = PPtr<ParticleSystem>(target);
        }, "shells");
        // Four frames are 0.08 s, short of the parents' 0.1 s life. An empty target here also
        // shows that it does not play by itself, since its own burst would already have fired.
        for (int frame = 0; frame < 4; ++frame) {
            Frame(0.02);
            EXPECT_EQ(target->GetParticles().Count(), 0u) << frame;
        }
        for (int frame = 0; frame < 6; ++frame)
            Frame(0.02);
        EXPECT_EQ(parent->GetParticles().Count(), 0u);
        EXPECT_TRUE(target->GetRunState().isSubEmitterTarget);
        EXPECT_EQ(target->GetParticles().Count(), c.expected) << c.workers;
        // Born at rest where the parents died: they flew about 0.1 s at 5
        // units a second along z.
        for (const Vector3f& at : target->GetParticles().position)
            EXPECT_NEAR(at.z, 0.5f, 0.11f);
        // Another 0.4 s must not change the count: a death is delivered once.
        for (int frame = 0; frame < 20; ++frame)
            Frame(0.02);
        EXPECT_EQ(target->GetParticles().Count(), c.expected);
        parent->GetGameObject().Deactivate(kNormalDeactivate);
        target->GetGameObject().Deactivate(kNormalDeactivate);
        ParticleSystem::SetJobScheduler(nullptr);
    }
}

TEST_F(ParticleSystemTest, BirthSubEmittersFollowTheTargetsTimelineOverTheParentsLife)
{
    struct Case {
        bool looping;
        float lastGrowth;  // parent age after which the target no longer grows
        size_t expected;
    };
    // The target's timeline is measured from the parent's birth. Without looping it emits from 0.5
    // s to 1.5 s, 1 s * 10 = 10 particles; with looping it goes on until the parent dies at 3 s,
    // 2.5 s * 10 = 25.
    for (const Case c : {Case{false, 1.5f, 10}, Case{true, 3.0f, 25}}) {
        ParticleSystem* target = MakeSystem([&](ParticleSystem& s) {
            s.GetMainSettings().startDelay = 0.5f;
            s.GetMainSettings().lengthInSec = 1.0f;
            s.GetMainSettings().looping = c.looping;
            s.GetEmissionModule().rate.scalar = 10.0f;
            s.GetInitialModule().startLifetime.scalar = 100.0f;
        }, "trail");
        ParticleSystem* parent = MakeSystem([&](ParticleSystem& s) {
            // A 10 s cycle keeps the burst from repeating within the 4 s tested, so there is a
            // single parent and `age` below can stand for its age.
            s.GetMainSettings().lengthInSec = 10.0f;
            OneBurst(s, 1, 0.0f);
            s.GetInitialModule().startLifetime.scalar = 3.0f;
            s.GetSubModule().enabled = true;
            s.GetSubModule().subEmitterBirth1 = PPtr<ParticleSystem>(target);
        }, "rocket");
        double age = 0.0;
        size_t last = 0;
        for (int frame = 0; frame < 200; ++frame) {
            Frame(0.02);
            age += 0.02;
            const size_t count = target->GetParticles().Count();
            if (age < 0.5) {
                EXPECT_EQ(count, 0u) << age;
            }
            // The margin of two and a half frames leaves room for the last births. `last` still
            // holds the previous frame's count here, so it may be updated only after this check.
            if (age > c.lastGrowth + 0.05) {
                EXPECT_EQ(count, last) << age;
            }
            last = count;
        }
        EXPECT_NEAR(double(last), double(c.expected), 1.0) << c.looping;
        // Only the second birth slot is set: it is slot 0, one accumulator.
        EXPECT_EQ(parent->GetParticles().AccumulatorCount(), 1);
        parent->GetGameObject().Deactivate(kNormalDeactivate);
        target->GetGameObject().Deactivate(kNormalDeactivate);
    }
}

TEST_F(ParticleSystemTest, SimulateDeliversSubEmitterBirthsIntoTheTargetsStaging)
{
    ParticleSystem* target = MakeSystem([](ParticleSystem& s) {
        OneBurst(s, 4, 0.0f);
        s.GetInitialModule().startLifetime.scalar = 50.0f;
    }, "debris");
    ParticleSystem* parent = MakeSystem([&](ParticleSystem& s) {
        OneBurst(s, 2, 0.0f);
        s.GetInitialModule().startLifetime.scalar = 0.1f;
        s.GetSubModule().enabled = true;
        s.GetSubModule().subEmitterDeath = PPtr<ParticleSystem>(target);
    }, "crate");
    // Half a second takes both parents past their 0.1 s life, so 2 deaths * 4 = 8 births. They may
    // be in staging or among the live particles, hence the sum; after the next frame staging must
    // be empty and the count still 8, with none lost or doubled.
    parent->Simulate(true, 0.5f);
    EXPECT_EQ(target->GetStagingParticles().Count() + target->GetParticles().Count(), 8u);
    Frame(0.02);
    EXPECT_EQ(target->GetStagingParticles().Count(), 0u);
    EXPECT_EQ(target->GetParticles().Count(), 8u);
}

TEST_F(ParticleSystemTest, MediumAndLowQualityWorldCollisionsShareTheRaycastBudget)
{
    struct Case {
        int budget;
        int first;
        int second;
    };
    auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
    SetManagerSlot(kQualitySettingsSlot, quality);
    // With a budget of 100 both needs, 80 and 10, are met. With 60 an equal share would be 30
    // each, but b needs just 10, and the 20 it leaves go to a: 50. With 5 the share is uneven and
    // the first system gets the odd ray: 3 and 2.
    for (const Case c : {Case{100, 80, 10}, Case{60, 50, 10}, Case{5, 3, 2}}) {
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].particleRaycastBudget = c.budget;
        quality->SetQualitySettings(levels);
        // `count` is captured by value because the inner lambda runs after the outer call, and its
        // parameter, are gone.
        const auto colliding = [](uint16_t count) {
            return [count](ParticleSystem& s) {
                OneBurst(s, count, 0.0f);
                s.GetInitialModule().startLifetime.scalar = 50.0f;
                s.GetCollisionModule().enabled = true;
                s.GetCollisionModule().type = CollisionModule::kWorld;
                s.GetCollisionModule().quality = CollisionModule::kMedium;
            };
        };
        ParticleSystem* a = MakeSystem(colliding(80));
        ParticleSystem* b = MakeSystem(colliding(10));
        ParticleSystem* plain = MakeSystem();
        Frame(0.02);
        Frame(0.02);
        EXPECT_EQ(a->GetCollisionBudget(), c.first) << c.budget;
        EXPECT_EQ(b->GetCollisionBudget(), c.second) << c.budget;
        EXPECT_EQ(plain->GetCollisionBudget(), 0);
        // Left active, these systems would claim part of the next case's budget.
        for (ParticleSystem* s : {a, b, plain})
            s->GetGameObject().Deactivate(kNormalDeactivate);
    }

    // Low quality takes part every fifth frame, the first four frames after
    // its quality was seen.
    ParticleSystem* low = MakeSystem([](ParticleSystem& s) {
        OneBurst(s, 5, 0.0f);
        s.GetInitialModule().startLifetime.scalar = 50.0f;
        s.GetCollisionModule().enabled = true;
        s.GetCollisionModule().type = CollisionModule::kWorld;
        s.GetCollisionModule().quality = CollisionModule::kLow;
    });
    std::vector<int> turns;
    for (int frame = 1; frame <= 15; ++frame) {
        Frame(0.02);
        // The budget has to fall back to 0 between turns, or frames 6 to 9 would be listed as
        // well.
        if (low->GetCollisionBudget() > 0)
            turns.push_back(frame);
    }
    EXPECT_EQ(turns, (std::vector<int>{5, 10, 15}));
    SetManagerSlot(kQualitySettingsSlot, nullptr);
}

TEST_F(ParticleSystemTest, CollisionMessagesGoOncePerBodyEachWay)
{
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) { s.GetCollisionModule().collisionMessages = true; },
                                        "hose", true);
    GameObject* wall = MakeGameObject("wall");
    GameObject* crate = MakeGameObject("crate");
    const InstanceID wallBody = wall->GetTransform()->GetInstanceID();
    const InstanceID crateBody = crate->GetTransform()->GetInstanceID();
    ParticleArrays& p = system->GetParticles();
    // The last field alternates, the wall for even i and the crate for odd i, five events each.
    // Repeats collapse: ten events name two bodies, and each body yields one message to the
    // system's object and one to its own, 4 in all.
    for (int i = 0; i < 10; ++i)
        p.AddCollisionEvent({Vector3f(), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(), wallBody, i % 2 ? crateBody : wallBody});
    p.AddCollisionEvent({Vector3f(), Vector3f(), Vector3f(), 12345, 987654});  // no such body
    Frame(0.02);
    ASSERT_EQ(s_CollisionMessages.size(), 4u);
    std::vector<std::pair<GameObject*, Object*>> expected = {{&system->GetGameObject(), wall},
                                                             {wall, &system->GetGameObject()},
                                                             {&system->GetGameObject(), crate},
                                                             {crate, &system->GetGameObject()}};
    // Messages come in ascending order of instance ID, and the test does not assume which body has
    // the lower one. The wall's two entries trade places with the crate's when the crate comes
    // first.
    if (crateBody < wallBody)
        std::swap_ranges(expected.begin(), expected.begin() + 2, expected.begin() + 2);
    EXPECT_EQ(s_CollisionMessages, expected);
    // The next frame has no new events.
    s_CollisionMessages.clear();
    Frame(0.02);
    EXPECT_TRUE(s_CollisionMessages.empty());
}
