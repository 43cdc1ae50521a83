/*
 * Exercises the physics module through the interface that PhysicsInterface() returns, which is how
 * code outside the module reaches it. That interface exists only from the class init callbacks to
 * the cleanup callbacks, so the plain tests run between those two calls, while the tests on bodies
 * and meshes build on RigidbodyTest. Kit meshes cross the interface as untyped pointers and cooked
 * data as streams, and the caller gives both back through the interface.
 */
#include "Runtime/physics/PhysicsModule.h"

#include <gtest/gtest.h>

#include "Platform/PhysicsKit/NxStream.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/MeshCollider.h"
#include "Runtime/physics/PhysicMaterial.h"
#include "Runtime/physics/PhysicsManager.h"
#include "tests/core/objects/ObjectTestSupport.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/physics/RigidbodyTestSupport.h"

namespace {

// The cast is unchecked, so classID must name the class T. The caller owns the result and frees it
// with DestroyObjectAndFree().
template <class T>
T* Create(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// Classes have to be registered before the init callbacks run, as those callbacks bring up the
// module. A test that calls this ends with CallClassCleanupCallbacks().
void StartPhysicsModule()
{
    StartObjectRuntime(false);
    RegisterClassList();
    RegisterAllClasses();
    CallClassInitCallbacks();
}

TEST(PhysicsModule, IsTheInterfaceFromModuleStartUpToCleanup)
{
    StartObjectRuntime(false);
    EXPECT_EQ(nullptr, PhysicsInterface());
    RegisterClassList();
    RegisterAllClasses();
    // Registration alone does not publish the interface; the init callbacks do.
    EXPECT_EQ(nullptr, PhysicsInterface());
    CallClassInitCallbacks();
    EXPECT_NE(nullptr, GetPhysicsSDK());
    EXPECT_NE(nullptr, dynamic_cast<PhysicsModule*>(PhysicsInterface()));

    CallClassCleanupCallbacks();
    EXPECT_EQ(nullptr, PhysicsInterface());
    EXPECT_EQ(nullptr, GetPhysicsSDK());
}

TEST(PhysicsModule, ReadsGravityAndStoredReferencesAndSetsTheCapsuleHeight)
{
    StartPhysicsModule();
    IPhysics& physics = *PhysicsInterface();
    EXPECT_EQ(physics.GetGravity(), Vector3f());  // no manager loaded yet
    auto* manager = Create<PhysicsManager>(ClassIDs::PhysicsManager);
    // Filling the slot is enough for the module to see the manager's gravity; no load or awake is
    // needed.
    SetManagerSlot(kPhysicsManagerSlot, manager);
    EXPECT_EQ(physics.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));

    auto* capsule = Create<CapsuleCollider>(ClassIDs::CapsuleCollider);
    physics.SetCapsuleColliderHeight(*capsule, 2.0f);
    EXPECT_EQ(2.0f, capsule->GetHeight());

    auto* material = Create<PhysicMaterial>(ClassIDs::PhysicMaterial);
    capsule->SetMaterial(PPtr<PhysicMaterial>(material));
    EXPECT_EQ(physics.GetColliderMaterial(*capsule).GetInstanceID(), material->GetInstanceID());

    auto* meshCollider = Create<MeshCollider>(ClassIDs::MeshCollider);
    // The test creates no mesh with this ID. The getter must hand back the stored reference as it
    // is, without needing the object behind it.
    meshCollider->SetMesh(PPtr<Mesh>(1234));
    EXPECT_EQ(physics.GetMeshColliderSharedMesh(*meshCollider).GetInstanceID(), 1234);

    DestroyObjectAndFree(meshCollider);
    DestroyObjectAndFree(material);
    DestroyObjectAndFree(capsule);
    // Emptied before the manager is freed, so that the slot never points to a destroyed object.
    SetManagerSlot(kPhysicsManagerSlot, nullptr);
    DestroyObjectAndFree(manager);
    CallClassCleanupCallbacks();
}

TEST(PhysicsModule, DeletesStreamsThroughTheirDestructorAndIgnoresNull)
{
    // Counts destructor runs in a variable of the test, which outlives the stream. The read and
    // store functions do nothing because no data passes through it.
    struct CountedStream : NxStream {
        explicit CountedStream(int& deleted) : deleted(deleted) {}
        ~CountedStream() override { ++deleted; }
        uint8_t readByte() override { return 0; }
        uint16_t readWord() override { return 0; }
        uint32_t readDword() override { return 0; }
        float readFloat() override { return 0.0f; }
        double readDouble() override { return 0.0; }
        void readBuffer(void*, uint32_t) override {}
        NxStream& storeByte(uint8_t) override { return *this; }
        NxStream& storeWord(uint16_t) override { return *this; }
        NxStream& storeDword(uint32_t) override { return *this; }
        NxStream& storeFloat(float) override { return *this; }
        NxStream& storeDouble(double) override { return *this; }
        NxStream& storeBuffer(const void*, uint32_t) override { return *this; }
        int& deleted;
    };
    StartPhysicsModule();
    int deleted = 0;
    PhysicsInterface()->DeleteStream(new CountedStream(deleted));
    // A null stream must be accepted and must leave the count at 1.
    PhysicsInterface()->DeleteStream(nullptr);
    EXPECT_EQ(deleted, 1);
    CallClassCleanupCallbacks();
}

}  // namespace

class PhysicsModuleBodyTest : public RigidbodyTest {};

TEST_F(PhysicsModuleBodyTest, SetsAndReadsABodysStateThroughItsOwnOperations)
{
    Rigidbody* body = MakeBody();
    IPhysics& physics = *PhysicsInterface();
    RigidbodyState state;
    state.position = Vector3f(1.0f, 2.0f, 3.0f);
    // A quarter turn about the y axis: sine and cosine of 45 degrees are both 0.7071, which makes
    // a quaternion of length 1.
    state.rotation = Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    state.velocity = Vector3f(4.0f, 5.0f, 6.0f);
    state.angularVelocity = Vector3f(0.5f, 0.0f, -0.5f);
    physics.SetRigidbodyState(*body, state);

    RigidbodyState read;
    physics.GetRigidbodyState(*body, read);
    const float expected[13] = {1, 2, 3, 0, 0.70710677f, 0, 0.70710677f, 4, 5, 6, 0.5f, 0, -0.5f};
    // Views the state as 13 floats in a row: 3 for position, 4 for rotation, 3 for velocity and 3
    // for angular velocity. Adding or moving a member of RigidbodyState breaks this view.
    const auto* actual = reinterpret_cast<const float*>(&read);
    for (int i = 0; i < 13; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(physics.GetRigidbodyVelocity(*body), body->GetVelocity());
}

TEST_F(PhysicsModuleBodyTest, CooksMeshesIntoKitMeshesAndStreams)
{
    RecordingGfxDevice device;
    auto* mesh = Create<Mesh>(ClassIDs::Mesh);
    mesh->OnAwake(0);
    IPhysics& physics = *PhysicsInterface();
    Matrix4x4f identity;
    identity.MakeIdentity();
    // Nothing to cook: no kit mesh, yet a stream for the caller to delete.
    EXPECT_EQ(physics.CreateKitMeshFromMesh(*mesh, false, identity, 0), nullptr);
    NxStream* empty = physics.CookMeshToNewStream(*mesh, false);
    EXPECT_NE(empty, nullptr);
    physics.DeleteStream(empty);

    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    // Twelve indices form the four faces of a tetrahedron, hence the 4 triangles expected from
    // both kit meshes below.
    const uint16_t triangles[] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    mesh->SetVertices(vertices, 4);
    mesh->SetTriangles(triangles, 12, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    void* triangleMesh = physics.CreateKitMeshFromMesh(*mesh, false, identity, 0);
    void* convexMesh = physics.CreateKitMeshFromMesh(*mesh, true, identity, 0);
    ASSERT_NE(triangleMesh, nullptr);
    ASSERT_NE(convexMesh, nullptr);
    EXPECT_EQ(static_cast<NxTriangleMesh*>(triangleMesh)->getNbTriangles(), 4u);

    NxStream* cooked = physics.CookMeshToNewStream(*mesh, false);
    void* fromStream = physics.CreateKitMeshFromStream(false, *cooked);
    // The stream is deleted before the mesh is used, so the triangle count below also shows that
    // the kit mesh does not depend on it.
    physics.DeleteStream(cooked);
    ASSERT_NE(fromStream, nullptr);
    EXPECT_EQ(static_cast<NxTriangleMesh*>(fromStream)->getNbTriangles(), 4u);

    // The pointers carry no type, so the caller must remember which kind it asked for and choose
    // the matching release call.
    physics.ReleaseTriangleMesh(fromStream);
    physics.ReleaseTriangleMesh(triangleMesh);
    physics.ReleaseConvexMesh(convexMesh);
    DestroyObjectAndFree(mesh);
}
