#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "tests/core/objects/ObjectTestSupport.h"

// The engine as far as rigid bodies need it: classes, messages, the physics
// module, a time manager (fixed step 0.02 s, both clocks at 0) and a physics
// manager in their slots. Game objects made here are destroyed at the end.
class RigidbodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        if (registerHandlers)
            registerHandlers();
        BuildMessageRegistry();
        ASSERT_NE(GetPhysicsSDK(), nullptr);
        time = Create<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, time);
        manager = Create<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, manager);
        manager->OnAwake(0);
    }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (Object::FindInstanceID(*it) != nullptr)
                DestroyGameObject(static_cast<GameObject*>(Object::FindInstanceID(*it)));
        SetManagerSlot(kPhysicsManagerSlot, nullptr);
        SetManagerSlot(kTimeManagerSlot, nullptr);
        DestroyObjectAndFree(manager);
        DestroyObjectAndFree(time);
        CallClassCleanupCallbacks();
        DestroyMessageRegistry();
    }

public:
    template <class T>
    static T* Create(ClassID classID)
    {
        return static_cast<T*>(
            Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }

    // An active game object with a transform at `position` under `parent`.
    GameObject* MakeObject(const Vector3f& position = {}, GameObject* parent = nullptr, bool active = true)
    {
        auto* go = Create<GameObject>(ClassIDs::GameObject);
        go->Reset();
        auto* transform = Create<Transform>(ClassIDs::Transform);
        transform->Reset();
        go->AddComponentInternal(transform);
        go->OnAwake(4);
        if (parent != nullptr)
            transform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
        transform->SetLocalPosition(position);
        if (active)
            go->Activate();
        made.push_back(go->GetInstanceID());
        return go;
    }
    // A body on a new game object; awakened as an added component is.
    Rigidbody* MakeBody(const Vector3f& position = {}, GameObject* parent = nullptr)
    {
        return AddBody(*MakeObject(position, parent));
    }
    static Rigidbody* AddBody(GameObject& go)
    {
        auto* body = Create<Rigidbody>(ClassIDs::Rigidbody);
        body->Reset();
        go.AddComponentInternal(body);
        body->OnAwake(0);
        return body;
    }
    static Transform& TransformOf(const Rigidbody& body) { return *body.GetGameObject().GetTransform(); }

protected:

    // One fixed step at the fixed clock's time.
    void Step() { manager->FixedStep(); }

    // Handlers registered before the message registry is built.
    std::function<void()> registerHandlers;
    TimeManager* time = nullptr;
    PhysicsManager* manager = nullptr;
    std::vector<InstanceID> made;
};

inline void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
