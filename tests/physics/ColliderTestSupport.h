#pragma once

// The engine as far as colliders need it: classes, messages, the physics
// module with its settings in their slot, and helpers to build game objects
// with components.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "scene/GameObjectTestSupport.h"

// StartSceneRuntime with classes declared by `declareDoubles` in place of
// engine classes, then the physics settings.
inline PhysicsManager* StartPhysicsScene(const std::function<void()>& declareDoubles = {})
{
    StartObjectRuntime(false);
    RegisterClassList();
    DeclareRecordingComponentClass();
    if (declareDoubles)
        declareDoubles();
    RegisterAllClasses();
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
    auto* manager = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
    SetManagerSlot(kPhysicsManagerSlot, manager);
    manager->OnAwake(0);
    return manager;
}

// Rewrites the settings' "m_RaycastsHitTriggers" through their stored form:
// gravity, the material reference, five floats and the solver count come first.
inline void SetRaycastsHitTriggers(PhysicsManager& manager, bool value)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(manager, bytes, kSerializedFileData);
    bytes[12 + 8 + 5 * 4 + 4] = value ? 1 : 0;
    ReadObjectFromBytes(manager, bytes, kSerializedFileData);
    manager.OnAwake(0);
}

// An active game object with a reset transform, under parent when given.
inline GameObject* Node(const char* name, GameObject* parent = nullptr)
{
    GameObject* go = CreateGameObjectWithTransform(name);
    if (parent != nullptr)
        SetParentOf(go, parent);
    return go;
}

template <class T>
T* AddTo(GameObject* go, const char* className)
{
    return dynamic_cast<T*>(AddComponentByName(*go, className));
}

inline std::vector<uint8_t> Written(Object& object, uint32_t options)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(object, bytes, options);
    return {bytes.begin(), bytes.end()};
}

// Raw bytes of values, appended in order.
class ByteStream {
public:
    template <class T>
    ByteStream& Put(const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    std::vector<uint8_t> bytes;
};

inline void ExpectNear(const NxVec3& actual, const NxVec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    ExpectNear(NxVec3(actual.x, actual.y, actual.z), NxVec3(expected.x, expected.y, expected.z), tolerance);
}
