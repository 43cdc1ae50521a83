/*
 * Checks how mesh colliders get their kit shapes from a mesh: when they share the mesh's one
 * cooked copy, when they cook a private one, and when they have no shape at all. The fixture
 * starts a physics scene, makes a cube of half extent 1 and notes how many kit meshes exist. Tests
 * then change scale, flags, parent or geometry and compare the kit's mesh counts, addresses and
 * extents with those starting values. Counts show what was cooked or released, while extents show
 * which geometry and scale went into a cook. The last test fixes the stored byte layout that the
 * fixture's own reload helper depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "ColliderTestSupport.h"
#include "Platform/PhysicsKit/NxConvexMesh.h"
#include "Platform/PhysicsKit/NxConvexShape.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshShape.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/MeshCollider.h"
#include "Runtime/core/objects/EngineModules.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/devices/RecordingGfxDevice.h"

namespace mesh_collider_tests {

// The largest |coordinate| per axis of the points.
Vector3f Extent(const NxVec3* points, uint32_t count)
{
    Vector3f extent;
    for (uint32_t i = 0; i < count; ++i) {
        // Signs are dropped, so a mirrored cube has the same extent as a plain one.
        extent.x = std::max(extent.x, std::fabs(points[i].x));
        extent.y = std::max(extent.y, std::fabs(points[i].y));
        extent.z = std::max(extent.z, std::fabs(points[i].z));
    }
    return extent;
}

class MeshColliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = StartPhysicsScene();
        ASSERT_NE(PhysicsInterface(), nullptr);  // the shared meshes are cooked through it
        sdk = GetPhysicsSDK();
        ASSERT_NE(sdk, nullptr);
        mesh = MakeCube(1.0f);
        // Starting counts are taken before any collider exists. Tests assert differences from
        // them, so kit meshes that other code left behind do not matter.
        triangleMeshes = sdk->getNbTriangleMeshes();
        convexMeshes = sdk->getNbConvexMeshes();
    }
    void TearDown() override
    {
        // Goes backwards so that children, made after their parents, are destroyed first. The
        // lookup by ID skips objects a test has already destroyed, such as a child that went with
        // its parent.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (Object* go = Object::FindInstanceID(*it))
                DestroyGameObject(static_cast<GameObject*>(go));
        // A test that frees the mesh itself must set this to null, or it would be freed twice.
        if (mesh != nullptr)
            DestroyObjectAndFree(mesh);
        // The slot is emptied before the manager is freed, so it never holds a dangling pointer.
        SetManagerSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectAndFree(manager);
        CallClassCleanupCallbacks();
        DestroyMessageRegistry();
    }

    // An active game object destroyed with the fixture.
    GameObject* Made(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = Node(name, parent);
        // The ID is kept rather than the pointer, because an ID can still be looked up after the
        // object is gone.
        made.push_back(go->GetInstanceID());
        return go;
    }

    // A cube of half extent `half`: eight corners, twelve triangles.
    static Mesh* MakeCube(float half)
    {
        auto* cube = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        cube->OnAwake(0);
        SetCorners(*cube, half);
        // Each run of six indices is one cube face. The first, over corners 0, 1, 3 and 2, is the
        // face at -x, since none of those has bit 4 set; the next, over 4, 6, 7 and 5, is the one
        // at +x.
        const uint16_t triangles[] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                      2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        cube->SetTriangles(triangles, 36, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        return cube;
    }
    static void SetCorners(Mesh& cube, float half)
    {
        // The corner number's bits choose the signs: 4 for x, 2 for y, 1 for z. Corner 5 is 4 + 1,
        // giving (half, -half, half). The indices in MakeCube rely on this order.
        std::vector<Vector3f> corners;
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 4 ? half : -half, i & 2 ? half : -half, i & 1 ? half : -half);
        cube.SetVertices(corners.data(), 8);
    }

    // A collider on a new game object (under parent when given) using the mesh.
    MeshCollider* Collider(const char* name, GameObject* parent = nullptr, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject* go = Made(name, parent);
        // The scale is set before the mesh, so the build that follows SetMesh already sees the
        // final scale and does not cook an unscaled shape first.
        go->GetTransform()->SetLocalScale(scale);
        auto* collider = AddTo<MeshCollider>(go, "MeshCollider");
        collider->SetMesh(PPtr<Mesh>(mesh));
        return collider;
    }
    // The stored flags changed through the stored form and awakened as after a load.
    static void Reload(MeshCollider* collider, bool smooth, bool convex)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*collider, bytes, kSkipHierarchyLinks);
        // The offsets follow from the stored form: eight bytes of material, two flags and two
        // bytes of padding come first, which makes 12. A change to that layout, checked by the
        // last test here, has to be carried over to these two lines.
        bytes[12] = smooth ? 1 : 0;
        bytes[13] = convex ? 1 : 0;
        ReadObjectFromBytes(*collider, bytes, kSkipHierarchyLinks);
        // Reading the bytes only changes the fields; awakening is what brings the shape in line
        // with them.
        collider->OnAwake(0);
    }
    static NxTriangleMesh& TriangleMeshOf(MeshCollider* collider)
    {
        // Needs a live triangle-mesh shape. Callers check GetShape() first and do not use this on
        // a convex collider.
        return collider->GetShape()->isTriangleMesh()->getTriangleMesh();
    }
    static Vector3f ExtentOf(const NxTriangleMesh& kitMesh)
    {
        return Extent(kitMesh.getVertices(), kitMesh.getNbVertices());
    }

    PhysicsManager* manager = nullptr;
    // Instance IDs of the objects from Made, in order of creation.
    std::vector<InstanceID> made;
    NxPhysicsSDK* sdk = nullptr;
    Mesh* mesh = nullptr;
    // Kit mesh counts at the end of SetUp, the base for the count checks in the tests.
    uint32_t triangleMeshes = 0;
    uint32_t convexMeshes = 0;
};

TEST_F(MeshColliderTest, UnscaledCollidersShareOneCookedMeshPerKind)
{
    MeshCollider* first = Collider("First");
    MeshCollider* second = Collider("Second");
    ASSERT_NE(first->GetShape(), nullptr);
    ASSERT_NE(second->GetShape(), nullptr);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 1);  // cooked once
    EXPECT_EQ(&TriangleMeshOf(first), mesh->CollisionTriangleMesh());
    EXPECT_EQ(&TriangleMeshOf(second), mesh->CollisionTriangleMesh());
    // One reference per shape; the mesh's own hold on its cooked copy is not counted.
    EXPECT_EQ(mesh->CollisionTriangleMesh()->getReferenceCount(), 2u);
    EXPECT_TRUE(first->UsesSharedKitMesh());
    EXPECT_EQ(first->GetBuiltMeshID(), mesh->GetInstanceID());
    EXPECT_EQ(first->GetShape()->isTriangleMesh()->getMeshFlags(), 0u);

    // Through a reload: convex takes the mesh's one hull, the smooth-sphere flag reaches the shape.
    Reload(first, false, true);
    ASSERT_NE(first->GetShape()->isConvexMesh(), nullptr);
    EXPECT_EQ(&first->GetShape()->isConvexMesh()->getConvexMesh(), mesh->CollisionConvexMesh());
    Reload(second, true, true);
    ASSERT_NE(second->GetShape()->isConvexMesh(), nullptr);
    EXPECT_EQ(second->GetShape()->isConvexMesh()->getMeshFlags(), NxMeshShapeSmoothSphereCollisions);
    // Both colliders were convex at this point, yet only one hull was added.
    EXPECT_EQ(sdk->getNbConvexMeshes(), convexMeshes + 1);
    Reload(second, true, false);
    EXPECT_EQ(second->GetShape()->isTriangleMesh()->getMeshFlags(), NxMeshShapeSmoothSphereCollisions);
    // Going back from convex finds the triangle mesh still cached, so the count has not moved.
    EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 1);

    // Released shapes leave the shared meshes to the mesh.
    first->SetEnabled(false);
    second->SetEnabled(false);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 1);
    EXPECT_EQ(sdk->getNbConvexMeshes(), convexMeshes + 1);
    // With no shape left using them, the cached triangle mesh and hull go when the mesh itself is
    // freed.
    DestroyObjectAndFree(mesh);
    mesh = nullptr;
    EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes);
    EXPECT_EQ(sdk->getNbConvexMeshes(), convexMeshes);
}

TEST_F(MeshColliderTest, AnyWorldScaleCooksAPrivateMeshWithTheScaleBakedIn)
{
    // Stays alive through all the cases, so the mesh's shared copy accounts for one kit mesh in
    // every count below and the scaled collider's private one for the second.
    MeshCollider* shared = Collider("Shared");
    ASSERT_TRUE(shared->UsesSharedKitMesh());
    // The expected extent is parent scale times own scale, per axis, on a cube of half extent 1.
    // For "both", (2, 1, 1) times (1, 1, 0.5) gives (2, 1, 0.5).
    const struct {
        const char* name;
        Vector3f parentScale;
        Vector3f ownScale;
        Vector3f extent;
    } cases[] = {
        {"uniform parent", Vector3f(2, 2, 2), Vector3f(1, 1, 1), Vector3f(2, 2, 2)},
        {"non-uniform own", Vector3f(1, 1, 1), Vector3f(1, 3, 1), Vector3f(1, 3, 1)},
        {"both", Vector3f(2, 1, 1), Vector3f(1, 1, 0.5f), Vector3f(2, 1, 0.5f)},
        {"mirrored", Vector3f(1, 1, 1), Vector3f(-1, 1, 1), Vector3f(1, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = Made("Parent");
        parent->GetTransform()->SetLocalScale(c.parentScale);
        MeshCollider* scaled = Collider("Scaled", parent, c.ownScale);
        ASSERT_NE(scaled->GetShape(), nullptr);
        // In the mirrored case this is the check that matters: the extent is 1 on each axis, as
        // for an unscaled cube, but the collider still may not share.
        EXPECT_FALSE(scaled->UsesSharedKitMesh());
        EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 2);
        ExpectNear(ExtentOf(TriangleMeshOf(scaled)), c.extent);

        // Only the private mesh goes with the shape.
        scaled->SetEnabled(false);
        EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 1);
        scaled->SetEnabled(true);
        // The private mesh was released on disabling, so enabling has to cook it again.
        EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 2);
        // The scaled collider's object goes with its parent, and its private mesh with it.
        DestroyGameObject(parent);
        EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 1);
        EXPECT_EQ(&TriangleMeshOf(shared), mesh->CollisionTriangleMesh());
    }
}

TEST_F(MeshColliderTest, DeletingTheMeshReleasesEveryDependantsShape)
{
    MeshCollider* shared = Collider("Shared");
    MeshCollider* hull = Collider("Hull");
    Reload(hull, false, true);
    // The three colliders cover the three sources of a shape: the shared triangle mesh, the shared
    // hull and a private cook.
    MeshCollider* scaled = Collider("Scaled", nullptr, Vector3f(2, 2, 2));
    for (MeshCollider* collider : {shared, hull, scaled})
        ASSERT_NE(collider->GetShape(), nullptr);
    // Read now because the pointer is invalid once the mesh is freed.
    const InstanceID id = mesh->GetInstanceID();

    DestroyObjectAndFree(mesh);
    mesh = nullptr;
    for (MeshCollider* collider : {shared, hull, scaled}) {
        EXPECT_EQ(collider->GetShape(), nullptr);
        // Only the shape is dropped; the collider keeps its reference to the missing mesh.
        EXPECT_EQ(collider->GetMesh().GetInstanceID(), id);
    }
    EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes);
    EXPECT_EQ(sdk->getNbConvexMeshes(), convexMeshes);

    // A later change finds nothing to build.
    shared->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(shared->GetShape(), nullptr);
    // The move did run a build, which recorded that it found no mesh. A mesh that exists but is
    // empty records its ID instead, as a later test shows.
    EXPECT_EQ(shared->GetBuiltMeshID(), 0);
}

TEST_F(MeshColliderTest, ABodyChangeRebuildsAroundTheSameKitMeshWithoutCooking)
{
    // The scale gives this collider a private mesh, which is the kind that a careless rebuild
    // would cook again.
    MeshCollider* scaled = Collider("Scaled", nullptr, Vector3f(2, 2, 2));
    ASSERT_NE(scaled->GetShape(), nullptr);
    NxTriangleMesh* kitMesh = &TriangleMeshOf(scaled);
    // New geometry: a cook from here on would show it.
    SetCorners(*mesh, 10.0f);

    GameObject* car = Made("Car");
    auto* body = AddTo<Rigidbody>(car, "Rigidbody");
    body->SetIsKinematic(true);
    // KeepWorld leaves the world scale at 2, so the scale baked into the kit mesh still fits after
    // the move to a new parent.
    scaled->GetGameObject().GetTransform()->SetParent(car->GetTransform(), SetParentMode::KeepWorld);
    ASSERT_NE(scaled->GetShape(), nullptr);
    EXPECT_EQ(scaled->GetAttachedRigidbody(), body);
    EXPECT_EQ(&TriangleMeshOf(scaled), kitMesh);
    // The address alone could be a reused one, so the size is checked too. A fresh cook would give
    // 20 per axis, corner 10 times scale 2.
    ExpectNear(ExtentOf(*kitMesh), Vector3f(2, 2, 2));

    body->SetCollisionDetectionMode(1);
    ASSERT_NE(scaled->GetShape(), nullptr);
    EXPECT_EQ(&TriangleMeshOf(scaled), kitMesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 1);

    // A scale change cooks again, with the new geometry.
    scaled->GetGameObject().GetTransform()->SetLocalScale(Vector3f(3, 3, 3));
    ASSERT_NE(scaled->GetShape(), nullptr);
    // Corner 10 times scale 3 gives 30.
    ExpectNear(ExtentOf(TriangleMeshOf(scaled)), Vector3f(30, 30, 30));
    EXPECT_EQ(scaled->GetAttachedRigidbody(), body);
    // The new private mesh replaces the old one, so the total stays at one above the start.
    EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 1);
}

TEST_F(MeshColliderTest, AGeometryChangeAfterCookingMakesLaterCollidersCookTheirOwn)
{
    // Without a cooked copy there is nothing to go out of date, so changing the corners leaves the
    // stale mark unset.
    Mesh* untouched = MakeCube(1.0f);
    SetCorners(*untouched, 2.0f);
    EXPECT_FALSE(untouched->IsCollisionCacheStale());  // nothing was cooked
    DestroyObjectAndFree(untouched);

    MeshCollider* before = Collider("Before");
    SetCorners(*mesh, 4.0f);
    EXPECT_TRUE(mesh->IsCollisionCacheStale());
    EXPECT_EQ(&TriangleMeshOf(before), mesh->CollisionTriangleMesh());  // not rebuilt by itself

    MeshCollider* after = Collider("After");
    ASSERT_NE(after->GetShape(), nullptr);
    // The collider is unscaled and would normally share; the stale copy alone makes it cook its
    // own.
    EXPECT_FALSE(after->UsesSharedKitMesh());
    ExpectNear(ExtentOf(TriangleMeshOf(after)), Vector3f(4, 4, 4));
    // One is the stale copy that "Before" still uses, the other is private to "After".
    EXPECT_EQ(sdk->getNbTriangleMeshes(), triangleMeshes + 2);
}

TEST_F(MeshColliderTest, WithoutAUsableMeshThereIsNoShapeUntilABuildFindsOne)
{
    LogCapture log;
    GameObject* go = Made("Rock");
    auto* collider = AddTo<MeshCollider>(go, "MeshCollider");
    EXPECT_EQ(collider->GetShape(), nullptr);  // no mesh

    Mesh* empty = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    empty->OnAwake(0);
    collider->SetMesh(PPtr<Mesh>(empty));
    EXPECT_EQ(collider->GetShape(), nullptr);  // no vertices
    // The build records which mesh it tried even though no shape came of it.
    EXPECT_EQ(collider->GetBuiltMeshID(), empty->GetInstanceID());
    SetCorners(*empty, 1.0f);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_EQ(collider->GetShape(), nullptr);  // no triangles
    // Missing mesh, missing vertices and missing triangles all pass without a message, unlike the
    // unreadable mesh further down.
    EXPECT_TRUE(log.Entries().empty());
    const uint16_t triangle[] = {0, 1, 2};
    empty->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));  // every transform change tries again
    ASSERT_NE(collider->GetShape(), nullptr);
    DestroyObjectAndFree(empty);
    EXPECT_EQ(collider->GetShape(), nullptr);

    // A mesh the CPU cannot read: the cooking's message, no shape.
    mesh->SetIsReadable(false);
    collider->SetMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(collider->GetShape(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible");
    // Made readable again so that the enabling below can succeed.
    mesh->SetIsReadable(true);

    // A disabled collider keeps no shape; enabling builds it.
    collider->SetEnabled(false);
    // Clearing the reference first makes the next SetMesh a real change of mesh, which must still
    // build nothing while the collider is disabled.
    collider->SetMesh(PPtr<Mesh>());
    collider->SetMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(collider->GetShape(), nullptr);
    collider->SetEnabled(true);
    EXPECT_NE(collider->GetShape(), nullptr);
}

TEST_F(MeshColliderTest, StoredFormIsTheColliderBlockThenTheFlagsAndTheMesh)
{
    MeshCollider* collider = Collider("Ground");
    // The two flags get different values, so swapping them in the stored form would show.
    Reload(collider, true, false);
    // Each pair of one-byte flags is followed by two zero bytes, which brings the next field back
    // to a four-byte boundary.
    const std::vector<uint8_t> expected = ByteStream()
                                              .Put(int64_t{0})                  // m_Material
                                              .Put(uint8_t{0}).Put(uint8_t{1})  // m_IsTrigger, m_Enabled
                                              .Put(uint16_t{0})
                                              .Put(uint8_t{1}).Put(uint8_t{0})  // m_SmoothSphereCollisions, m_Convex
                                              .Put(uint16_t{0})
                                              .Put(mesh->GetInstanceID()).Put(int32_t{0})
                                              .bytes;
    EXPECT_EQ(Written(*collider, kSkipHierarchyLinks), expected);

    TypeTree tree;
    BuildTypeTree(*collider, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names, types;
    for (const TypeTree& child : tree.m_Children) {
        names.emplace_back(child.m_Name.c_str());
        types.emplace_back(child.m_Type.c_str());
    }
    // The tree lists m_GameObject although the bytes above have no entry for it, because they were
    // written with kSkipHierarchyLinks.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Material", "m_IsTrigger", "m_Enabled",
                                               "m_SmoothSphereCollisions", "m_Convex", "m_Mesh"}));
    EXPECT_EQ(types.back(), "PPtr<Mesh>");
    // Child 5 is m_Convex; its align mark accounts for the two zero bytes before the mesh
    // reference.
    EXPECT_TRUE(std::next(tree.m_Children.begin(), 5)->m_MetaFlag & kMetaAlignAfter);
}

}  // namespace mesh_collider_tests
