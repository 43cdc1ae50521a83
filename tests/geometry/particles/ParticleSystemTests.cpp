#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "scene/GameObjectTestSupport.h"

namespace {

class ParticleSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        TimeManagerInstance().SetTime(0.0);
    }

    // A game object with a particle system of the given settings, awakened
    // (which plays it).
    ParticleSystem* MakeSystem(const std::function<void(ParticleSystem&)>& configure = {}, const char* name = "fx")
    {
        GameObject* go = MakeGameObject(name, false, true);
        auto* system = CreateSceneObject<ParticleSystem>(ClassIDs::ParticleSystem);
        system->GetMainSettings().randomSeed = 99;
        system->GetEmissionModule().rate.scalar = 10.0f;
        if (configure)
            configure(*system);
        go->AddComponentInternal(system);
        system->OnAwake(4);
        return system;
    }

    // One player-loop frame of dt seconds.
    void Frame(double dt)
    {
        m_Clock += dt;
        TimeManagerInstance().SetTime(m_Clock);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    double m_Clock = 0.0;
};

} // namespace

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsAndLeavesTheQueueWhenItsLastParticleDies)
{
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
    ParticleSystem* delayed = MakeSystem([](ParticleSystem& s) { s.GetMainSettings().startDelay = 2.0f; });
    ParticleSystem* capped = MakeSystem([](ParticleSystem& s) {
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

TEST_F(ParticleSystemTest, TinyFramesStartNoJobsAndSpeedScalesTheClock)
{
    ParticleSystem* system = MakeSystem();
    Frame(0.00005);
    EXPECT_EQ(system->GetRunState().time, 0.0f);
    Frame(0.05);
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
    world->GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Frame(0.02);
    EXPECT_NEAR(world->GetRunState().emitterVelocity.x, 50.0f, 1e-3f);
    ASSERT_GT(world->GetParticles().Count(), 0u);
    const Vector3f v = world->GetParticles().velocity.back();
    EXPECT_NEAR(v.x, 25.0f, 1e-3f);
}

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
        ParticleSystem::SyncAll();
        ParticleSystem::SetJobScheduler(nullptr);
        return out;
    };
    const std::vector<float> inline0 = run(0);
    ASSERT_FALSE(inline0.empty());
    for (int workers : {0, 1, 3}) {
        m_Clock = 0.0;
        TimeManagerInstance().ResetTime();
        TimeManagerInstance().SetTime(0.0);
        const std::vector<float> again = run(workers);
        ASSERT_EQ(again.size(), inline0.size()) << workers;
        EXPECT_EQ(0, std::memcmp(again.data(), inline0.data(), again.size() * sizeof(float))) << workers;
    }
}
