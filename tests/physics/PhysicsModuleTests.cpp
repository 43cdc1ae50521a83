#include "Runtime/physics/PhysicsModule.h"

#include <gtest/gtest.h>

#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

TEST(PhysicsModule, IsTheInterfaceFromModuleStartUpToCleanup)
{
    StartObjectRuntime(false);
    EXPECT_EQ(nullptr, PhysicsInterface());
    RegisterClassList();
    RegisterAllClasses();
    EXPECT_EQ(nullptr, PhysicsInterface());
    CallClassInitCallbacks();
    EXPECT_NE(nullptr, GetPhysicsSDK());
    IPhysics* physics = PhysicsInterface();
    ASSERT_NE(nullptr, physics);

    auto* capsule = static_cast<CapsuleCollider*>(
        Object::CreateByClassID(ClassIDs::CapsuleCollider, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ASSERT_NE(nullptr, capsule);
    EXPECT_EQ(0.0f, capsule->GetHeight());
    physics->SetCapsuleHeight(*capsule, 2.0f);
    EXPECT_EQ(2.0f, capsule->GetHeight());
    DestroyObjectAndFree(capsule);

    CallClassCleanupCallbacks();
    EXPECT_EQ(nullptr, PhysicsInterface());
    EXPECT_EQ(nullptr, GetPhysicsSDK());
}

}  // namespace
