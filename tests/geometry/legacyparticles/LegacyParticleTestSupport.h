#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/geometry/legacyparticles/EllipsoidParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/LegacyParticleRandom.h"
#include "Runtime/geometry/legacyparticles/MeshParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/ParticleAnimator.h"
#include "Runtime/geometry/legacyparticles/WorldParticleCollider.h"
#include "Runtime/physics/IRaycast.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/scene/GameObjectTestSupport.h"

// A ray-cast service over one floor: the plane y = 0 on layer 0, owned by the
// given collider component. Records the rays it was asked.
class FloorRaycast : public IRaycast {
public:
    struct Query {
        Vector3f origin;
        Vector3f direction;
        float maxDistance;
    };

    int BatchIntersect(const RaycastSegment*, int, BatchedRaycastResult*, uint32_t, bool) override { return 0; }
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastServiceHit& hit) override
    {
        queries.push_back({ray.m_Origin, ray.m_Direction, maxDistance});
        if ((layerMask & 1u) == 0 || ray.m_Direction.y >= 0.0f || ray.m_Origin.y < 0.0f)
            return false;
        const float distance = -ray.m_Origin.y / ray.m_Direction.y;
        if (distance > maxDistance)
            return false;
        hit.point = ray.m_Origin + ray.m_Direction * distance;
        hit.normal = Vector3f(0, 1, 0);
        hit.colliderInstanceID = colliderInstanceID;
        hit.bodyInstanceID = colliderInstanceID;
        return true;
    }

    int32_t colliderInstanceID = 0;
    std::vector<Query> queries;
};

// What a test's "OnParticleCollision" handler does besides recording it.
inline std::function<void(Component& receiver)>& ParticleCollisionAction()
{
    static std::function<void(Component&)> action;
    return action;
}

// "OnParticleCollision" as received: "<receiver> <- <argument>".
inline void RecordParticleCollision(Object* receiver, int32_t, MessagePayload& payload)
{
    auto* component = static_cast<Component*>(receiver);
    EventLog().push_back(std::string(component->GetName()) + " <- " + payload.value.object->GetName());
    if (ParticleCollisionAction())
        ParticleCollisionAction()(*component);
}

// A scene with the legacy particle classes, time and delayed-call managers,
// and one active game object "Sparks" to put them on.
class LegacyParticleTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime([] {
            RegisterMessageHandler(RecordingComponent::kClassID, kOnParticleCollision, &RecordParticleCollision, 0);
        });
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
        go = MakeOwner("Sparks");
        EventLog().clear();
    }
    void TearDown() override
    {
        if (m_RaycastReplaced)
            SetRaycastInterface(m_EngineRaycast);
    }
    // Puts the service in place of the engine's until the test ends.
    void ReplaceRaycast(IRaycast* raycast)
    {
        if (!m_RaycastReplaced)
            m_EngineRaycast = RaycastInterface();
        m_RaycastReplaced = true;
        SetRaycastInterface(raycast);
    }

    // An active game object with a recording component and unit scale.
    static GameObject* MakeOwner(const char* name)
    {
        GameObject* owner = MakeGameObject(name);
        owner->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
        return owner;
    }
    template <class T>
    T* Add(ClassID classID, GameObject* owner = nullptr)
    {
        auto* component = CreateSceneObject<T>(classID);
        (owner != nullptr ? owner : go)->AddComponentInternal(component);
        component->Reset();
        component->OnAwake(0);
        return component;
    }
    // An ellipsoid emitter of zero size, rate per second, long-lived particles.
    EllipsoidParticleEmitter* AddPointEmitter(float rate)
    {
        auto* emitter = Add<EllipsoidParticleEmitter>(ClassIDs::EllipsoidParticleEmitter);
        emitter->Ellipsoid() = Vector3f(0, 0, 0);
        ParticleEmitterSettings& s = emitter->GetSettings();
        s.minEmission = s.maxEmission = rate;
        s.minEnergy = s.maxEnergy = 100.0f;
        return emitter;
    }
    static void Frame(float deltaTime = 0.05f) { ParticleEmitter::UpdateAllEmitters(deltaTime); }

    GameObject* go = nullptr;

private:
    IRaycast* m_EngineRaycast = nullptr;
    bool m_RaycastReplaced = false;
};

inline void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
