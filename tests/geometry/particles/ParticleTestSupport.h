#pragma once

#include <functional>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "scene/GameObjectTestSupport.h"

// A scene with a time manager and particle systems on game objects, stepped
// frame by frame as the player loop does.
class ParticleSceneFixture {
public:
    explicit ParticleSceneFixture(const std::function<void()>& registerHandlers = {})
    {
        StartSceneRuntime(registerHandlers);
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        TimeManagerInstance().SetTime(0.0);
    }

    // A system on a new game object (a recording component too when asked)
    // at `position`, configured and then awakened (which plays it).
    ParticleSystem* AddSystem(const std::function<void(ParticleSystem&)>& configure,
                              const Vector3f& position = Vector3f(), bool withRecorder = false)
    {
        GameObject* go = MakeGameObject("fx", withRecorder, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        return AddSystemTo(*go, [&configure](ParticleSystem& system) {
            system.GetShapeModule().enabled = false;
            if (configure)
                configure(system);
        });
    }

    // A system on `go` (seed 99, 10 particles a second), configured and then
    // awakened (which plays it).
    static ParticleSystem* AddSystemTo(GameObject& go, const std::function<void(ParticleSystem&)>& configure)
    {
        auto* system = CreateSceneObject<ParticleSystem>(ClassIDs::ParticleSystem);
        system->GetMainSettings().randomSeed = 99;
        system->GetEmissionModule().rate.scalar = 10.0f;
        if (configure)
            configure(*system);
        go.AddComponentInternal(system);
        system->OnAwake(4);
        return system;
    }

    void Frame(double dt)
    {
        m_Clock += dt;
        TimeManagerInstance().SetTime(m_Clock);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    // One burst of `count` particles at cycle time 0 and the given rate.
    static void SetSingleBurst(ParticleSystem& s, uint16_t count, float rate)
    {
        EmissionModule& emission = s.GetEmissionModule();
        emission.rate.scalar = rate;
        emission.m_BurstCount = 1;
        emission.burstCounts[0] = count;
        emission.burstTimes[0] = 0.0f;
    }

    double m_Clock = 0.0;
};
