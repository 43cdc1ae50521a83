#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "fuzz/FuzzSupport.h"

// One input: the bytes of a particle system's component data (its game
// object link left out). The system is read onto an active game object,
// awakened, and simulated for one second from a restart. Shared by the
// libFuzzer target and the corpus replay test.
//
// The stored particle cap is lowered to kParticleFuzzMaxParticles after the
// read: the engine lets a system hold a million particles, and stepping that
// many (up to the most steps a frame takes) in the instrumented build outlasts
// the fuzzer's timeout, while every path of the step is reached with fewer.
constexpr int32_t kParticleFuzzMaxParticles = 1000;

inline void StartParticleSystemFuzzRuntime() { StartFuzzObjectRuntime(); }

template <class T>
T* CreateParticleFuzzObject(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

inline int FeedParticleSystemInput(const uint8_t* data, size_t size)
{
    StartParticleSystemFuzzRuntime();
    // An allocation exactly as long as the bytes, so a read past them is caught.
    LabeledArray<uint8_t> bytes(data, data + size, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
    auto* go = CreateParticleFuzzObject<GameObject>(ClassIDs::GameObject);
    go->Reset();
    go->AddComponentInternal(CreateParticleFuzzObject<Transform>(ClassIDs::Transform));
    auto* system = CreateParticleFuzzObject<ParticleSystem>(ClassIDs::ParticleSystem);
    ReadObjectFromBytes(*system, bytes, kSkipHierarchyLinks);
    int32_t& cap = system->GetInitialModule().maxNumParticles;
    cap = std::min(cap, kParticleFuzzMaxParticles);
    go->AddComponentInternal(system);
    go->OnAwake(4);
    go->Activate();
    system->Simulate(true, 1.0f);
    DestroyGameObject(go);
    return 0;
}

// ---- Seeds: particle systems written by the engine's writer ----

inline std::vector<std::vector<uint8_t>> ParticleSystemSeeds()
{
    StartParticleSystemFuzzRuntime();
    std::vector<std::vector<uint8_t>> seeds;
    auto add = [&](const auto& configure) {
        auto* system = CreateParticleFuzzObject<ParticleSystem>(ClassIDs::ParticleSystem);
        configure(*system);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*system, bytes, kSkipHierarchyLinks);
        seeds.emplace_back(bytes.begin(), bytes.end());
        DestroyObjectAndFree(system);
    };
    add([](ParticleSystem&) {});
    add([](ParticleSystem& s) {
        s.GetMainSettings().looping = false;
        s.GetMainSettings().startDelay = 0.25f;
        s.GetEmissionModule().rate.scalar = 200.0f;
        s.GetEmissionModule().m_BurstCount = 2;
        s.GetEmissionModule().burstTimes[1] = 0.5f;
        s.GetInitialModule().maxNumParticles = 50;
    });
    add([](ParticleSystem& s) {
        s.GetMainSettings().moveWithTransform = false;
        s.GetMainSettings().randomSeed = 3;
        s.GetEmissionModule().m_Type = EmissionModule::kByDistance;
        s.GetInitialModule().startSpeed.minMaxState = kMinMaxRandomCurves;
        s.GetInitialModule().startLifetime.minMaxState = kMinMaxRandomConstants;
    });
    return seeds;
}
