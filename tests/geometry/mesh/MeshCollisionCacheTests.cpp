/*
 * Puts a fake physics interface under a one-triangle Mesh and checks when the mesh cooks, creates
 * and releases its collision meshes. CountingPhysics appends a text for these calls to a list, and
 * the tests compare the whole list, so an extra call or a changed order fails as well as a missing
 * one. The fixture installs the fake before it creates the mesh and removes it after destroying
 * the mesh.
 */
#include "Runtime/geometry/mesh/MeshCollisionCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/physics/IPhysics.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// Counts the cooking calls; hands out distinct dummy meshes and streams and
// notes the thread-free main-thread cooking separately.
class CountingPhysics : public IPhysics {
public:
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(const Rigidbody&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(const Rigidbody&) override { return {}; }
    Vector3f GetGravity() override { return {}; }
    // The returned handles are the addresses of two int members. They serve as identities to
    // compare and have no collision mesh behind them.
    void* CreateKitMeshFromStream(bool convex, NxStream&) override
    {
        calls.push_back(convex ? "FromStream convex" : "FromStream triangle");
        return convex ? static_cast<void*>(&convexMesh) : static_cast<void*>(&triangleMesh);
    }
    // A pointer other than the one handed out is logged with a question mark, so the comparison of
    // the call list fails when the two kinds are mixed up.
    void ReleaseTriangleMesh(void* mesh) override
    {
        calls.push_back(mesh == &triangleMesh ? "ReleaseTriangle" : "ReleaseTriangle ?");
    }
    void ReleaseConvexMesh(void* mesh) override
    {
        calls.push_back(mesh == &convexMesh ? "ReleaseConvex" : "ReleaseConvex ?");
    }
    void SetCapsuleColliderHeight(CapsuleCollider&, float) override {}
    ScriptObject* CreateScriptCollision(void*) override { return nullptr; }
    PPtr<PhysicMaterial> GetColliderMaterial(const Collider&) override { return {}; }
    PPtr<Mesh> GetMeshColliderSharedMesh(const MeshCollider&) override { return {}; }
    bool CookMesh(Mesh&, bool, const Matrix4x4f&, uint32_t, NxStream&) override { return false; }
    void* CreateKitMeshFromMesh(Mesh&, bool convex, const Matrix4x4f&, uint32_t) override
    {
        calls.push_back(convex ? "Cook convex" : "Cook triangle");
        return convex ? static_cast<void*>(&convexMesh) : static_cast<void*>(&triangleMesh);
    }
    // The result is the address of an int, not a real stream, so it must not be dereferenced.
    // DeleteStream logs the call and frees nothing.
    NxStream* CookMeshToNewStream(Mesh&, bool convex) override
    {
        calls.push_back(convex ? "CookToStream convex" : "CookToStream triangle");
        return reinterpret_cast<NxStream*>(convex ? &convexStream : &triangleStream);
    }
    void DeleteStream(NxStream*) override { calls.push_back("DeleteStream"); }
    void ReleaseHeightField(NxHeightField&) override {}
    NxHeightField* CreateHeightField(const NxHeightFieldDesc&) override { return nullptr; }
    void SetSkinnedClothInput(SkinnedCloth&, const Vector3f*, const Vector3f*, const float*, int32_t) override {}

    std::vector<std::string> calls;
    int triangleMesh = 0;
    int convexMesh = 0;
    int triangleStream = 0;
    int convexStream = 0;
};

class MeshCollisionCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        // The physics module's own interface comes back after the test.
        previous = PhysicsInterface();
        SetPhysicsInterface(&physics);
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(points, 3);
        const int32_t triangle[3] = {0, 1, 2};
        mesh->SetTrianglesFromScript(triangle, 3);
    }
    // The mesh has to go before the previous interface returns; otherwise its dummy handles would
    // be released through the real physics code.
    void TearDown() override
    {
        if (mesh != nullptr)
            DestroyObjectAndFree(mesh);
        SetPhysicsInterface(previous);
    }
    // Keeps three vertices and shifts them to z = 1, so the positions change but the count does
    // not.
    void MoveVertices()
    {
        const Vector3f points[3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
        mesh->SetVertices(points, 3);
    }

    RecordingGfxDevice device;
    CountingPhysics physics;
    IPhysics* previous = nullptr;
    Mesh* mesh = nullptr;
};

} // namespace

// Both streams are cooked first, then both meshes are created from them, and the streams are
// deleted last, because creation still reads them.
TEST_F(MeshCollisionCacheTest, MeshesBakedWhileLoadingNeedNoCookingAfterAwake)
{
    mesh->SetMeshUsageFlags(6);
    mesh->OnAwakeThreaded();
    mesh->OnAwake(1 | 2);
    EXPECT_EQ(physics.calls, (std::vector<std::string>{"CookToStream triangle", "CookToStream convex",
                                                       "FromStream triangle", "FromStream convex", "DeleteStream",
                                                       "DeleteStream"}));
    // Clearing the list here lets the empty check below cover just the two getters, which must
    // return the existing meshes.
    physics.calls.clear();
    EXPECT_EQ(mesh->CollisionTriangleMesh(), reinterpret_cast<NxTriangleMesh*>(&physics.triangleMesh));
    EXPECT_EQ(mesh->CollisionConvexMesh(), reinterpret_cast<NxConvexMesh*>(&physics.convexMesh));
    EXPECT_TRUE(physics.calls.empty());
    EXPECT_FALSE(mesh->IsCollisionCacheStale());
}

// The first move comes before any cooking, so there is no cached mesh that could be out of date.
// The getter then cooks one, and the second move makes it stale.
TEST_F(MeshCollisionCacheTest, OnlyAGeometryChangeAfterCookingMarksStale)
{
    MoveVertices();
    EXPECT_FALSE(mesh->IsCollisionCacheStale());
    ASSERT_NE(mesh->CollisionTriangleMesh(), nullptr);
    EXPECT_EQ(physics.calls, (std::vector<std::string>{"Cook triangle"}));
    MoveVertices();
    EXPECT_TRUE(mesh->IsCollisionCacheStale());
}

TEST_F(MeshCollisionCacheTest, DestroyingTheMeshReleasesBoth)
{
    mesh->CollisionTriangleMesh();
    mesh->CollisionConvexMesh();
    // Drops the two cooking entries, so the final comparison sees the releases alone.
    physics.calls.clear();
    DestroyObjectAndFree(mesh);
    // Keeps TearDown from destroying the mesh a second time.
    mesh = nullptr;
    EXPECT_EQ(physics.calls, (std::vector<std::string>{"ReleaseTriangle", "ReleaseConvex"}));
}
