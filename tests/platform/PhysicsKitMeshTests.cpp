/*
 * Follows a mesh from raw points through cooking into a byte stream, from the stream into a mesh
 * object, and from there into shapes that have mass and collide. The fixture opens the SDK, the
 * cooking library and a scene, and its helpers cover one stage each, so a test can join the path
 * where it needs to. Between the stages the cooked bytes lie in a plain vector, which lets a test
 * damage them before reading. The SDK and the cooking library report to the same error log, so a
 * test that counts errors after earlier ones has to clear it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxConvexMesh.h"
#include "Platform/PhysicsKit/NxConvexShape.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxSceneQuery.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Platform/PhysicsKit/NxTriangleMeshShape.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"
#include "Runtime/physics/MemoryStream.h"
#include "platform/KitErrorLog.h"
#include "platform/PhysicsKitCooking.h"

namespace kit_mesh_tests {

// A flat square of 2 x 2 cells at height 0, from -1 to 1 on x and z.
struct Grid {
    // Stored row by row with x running fastest, so the point at column x and row z has index z * 3
    // + x.
    std::vector<NxVec3> points;
    std::vector<uint16_t> triangles;

    Grid()
    {
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
                points.push_back({float(x) - 1.0f, 0.0f, float(z) - 1.0f});
        for (uint16_t z = 0; z < 2; ++z)
            for (uint16_t x = 0; x < 2; ++x) {
                // The four corners of a cell: b is the next point along x, c the next along z, d
                // the one opposite. For x = 1, z = 1 they are 4, 5, 7 and 8, the last point of the
                // grid.
                const uint16_t a = z * 3 + x, b = a + 1, c = a + 3, d = a + 4;
                // The order a, c, b makes the triangle face up: the edge to c runs along z, the
                // edge to b along x, and z cross x is +y. The second triangle is wound the same
                // way.
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    }
    // The descriptor points into this grid's vectors, so the grid must outlive it and the vectors
    // must not be resized. A later write to an element is seen through the descriptor.
    NxTriangleMeshDesc desc() const
    {
        NxTriangleMeshDesc desc;
        desc.numVertices = uint32_t(points.size());
        desc.numTriangles = uint32_t(triangles.size() / 3);
        // Three 16-bit indices to a triangle, in step with NxMesh16BitIndices below.
        desc.triangleStrideBytes = 6;
        desc.points = points.data();
        desc.triangles = triangles.data();
        desc.flags = NxMesh16BitIndices;
        return desc;
    }
};

// The eight corners of a cube of half extent 1 around centre, and one point inside.
std::vector<NxVec3> CubePoints(NxVec3 centre)
{
    std::vector<NxVec3> points;
    // The low three bits of i choose the signs of x, y and z: i = 5, binary 101, gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        points.push_back(centre + NxVec3{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    points.push_back(centre + NxVec3{0.2f, 0.1f, -0.3f});
    return points;
}

class PhysicsKitMesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &errors, NxPhysicsSDKDesc{}, nullptr);
        ASSERT_NE(sdk, nullptr);
        NxInitCooking(nullptr, &errors);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -10.0f, 0.0f};
        // With a variable step, simulate(0.02f) is one step of that length.
        desc.timeStepMethod = NxTimestepVariable;
        scene = sdk->createScene(desc);
    }
    void TearDown() override
    {
        NxReleasePhysicsSDK(sdk);
        // Cooking was set up apart from the SDK and still points at errors, so the pointer is
        // taken back before the fixture that owns the log is destroyed.
        NxInitCooking(nullptr, nullptr);
    }

    std::vector<uint8_t> CookGrid(uint32_t flags = NxMesh16BitIndices)
    {
        Grid grid;
        NxTriangleMeshDesc desc = grid.desc();
        desc.flags = flags;
        MemoryStream stream(nullptr, 0);
        // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
        // After a failure the bytes are still returned and the test goes on.
        EXPECT_TRUE(NxCookTriangleMesh(desc, stream));
        // Copied out, because the stream and its buffer end with this function.
        return {stream.GetData(), stream.GetData() + stream.GetWriteLength()};
    }
    // Takes its own copy of the bytes, so the stream gets a writable pointer and a test can read
    // the same vector again.
    NxTriangleMesh* ReadTriangleMesh(std::vector<uint8_t> bytes)
    {
        MemoryStream stream(bytes.data(), uint32_t(bytes.size()));
        return sdk->createTriangleMesh(stream);
    }
    NxConvexMesh* CookConvex(const std::vector<NxVec3>& points) { return CookConvexMesh(*sdk, points); }
    // No body descriptor is given, so the actor is static. The default position leaves the mesh at
    // the world origin.
    NxActor* StaticMeshActor(NxTriangleMesh* mesh, NxVec3 position = {})
    {
        NxTriangleMeshShapeDesc shape;
        shape.meshData = mesh;
        NxActorDesc actor;
        actor.globalPose.t = position;
        actor.shapes.push_back(&shape);
        return scene->createActor(actor);
    }

    KitErrorLog errors;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

TEST_F(PhysicsKitMesh, ACookedTriangleMeshReadsBackWithItsPointsAndTriangles)
{
    NxTriangleMesh* mesh = ReadTriangleMesh(CookGrid());
    ASSERT_NE(mesh, nullptr);
    Grid grid;
    ASSERT_EQ(mesh->getNbVertices(), 9u);
    ASSERT_EQ(mesh->getNbTriangles(), 8u);
    // Compares bytes, so cooking must keep both the exact values and the order of the points.
    EXPECT_EQ(std::memcmp(mesh->getVertices(), grid.points.data(), 9 * sizeof(NxVec3)), 0);
    for (size_t i = 0; i < grid.triangles.size(); ++i)
        EXPECT_EQ(mesh->getTriangles()[i], grid.triangles[i]);
    // Taken before the flipped mesh is read, which would raise the count to 2.
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);

    // Flipped: the second and third corner of every triangle trade places.
    NxTriangleMesh* flipped = ReadTriangleMesh(CookGrid(NxMesh16BitIndices | NxMeshFlipNormals));
    ASSERT_NE(flipped, nullptr);
    // The first triangle is (0, 3, 1) in the grid and has to read (0, 1, 3) here.
    EXPECT_EQ(flipped->getTriangles()[1], grid.triangles[2]);
    EXPECT_EQ(flipped->getTriangles()[2], grid.triangles[1]);
}

TEST_F(PhysicsKitMesh, StreamsThatDoNotParseGiveNoMesh)
{
    const std::vector<uint8_t> good = CookGrid();
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});                                                   // empty
    bad.push_back({good.begin(), good.begin() + good.size() / 2});       // cut short
    bad.push_back({good.begin(), good.end() - 1});                       // checksum cut
    // Spread over the stream, from the first byte to the second last, so damage has to be noticed
    // wherever it falls. The offsets from the end rely on the cooked grid being longer than 100
    // bytes.
    for (size_t at : {size_t(0), size_t(9), size_t(40), good.size() - 100, good.size() - 2}) {
        bad.push_back(good);
        // XOR with a value other than 0 changes the byte whatever it held, so every copy really
        // differs from the good stream.
        bad.back()[at] ^= 0x5A;                                          // one byte changed
    }
    for (size_t i = 0; i < bad.size(); ++i) {
        errors.errors.clear();
        EXPECT_EQ(ReadTriangleMesh(bad[i]), nullptr) << i;
        // Fatal, because the next line reads the first entry and would run past the end of an
        // empty log.
        ASSERT_EQ(errors.errors.size(), 1u) << i;
        EXPECT_EQ(errors.errors[0], "NxPhysicsSDK::createTriangleMesh: the stream holds no cooked triangle mesh");
    }
    // A convex stream is no triangle mesh and the other way round.
    MemoryStream triangles(const_cast<uint8_t*>(good.data()), uint32_t(good.size()));
    EXPECT_EQ(sdk->createConvexMesh(triangles), nullptr);
    // Neither the damaged streams nor the one of the wrong kind may leave a mesh registered with
    // the SDK.
    EXPECT_EQ(sdk->getNbTriangleMeshes() + sdk->getNbConvexMeshes(), 0u);
}

TEST_F(PhysicsKitMesh, CookingRefusesMeshesTheKitCannotTake)
{
    Grid grid;
    NxTriangleMeshDesc empty = grid.desc();
    empty.numTriangles = 0;
    NxTriangleMeshDesc outside = grid.desc();
    // Written after the descriptors were made, but they point at this array and so see it. Valid
    // indices end at 8. The empty descriptor shares the array but announces no triangles.
    grid.triangles[4] = 9;
    // A second grid, so the NaN is tested apart from the bad index in the first one.
    Grid nan;
    nan.points[3].y = std::nanf("");
    NxTriangleMeshDesc notFinite = nan.desc();
    for (const NxTriangleMeshDesc* desc : {&empty, &outside, &notFinite}) {
        MemoryStream stream(nullptr, 0);
        errors.errors.clear();
        EXPECT_FALSE(NxCookTriangleMesh(*desc, stream));
        EXPECT_EQ(errors.errors.size(), 1u);
    }
    MemoryStream stream(nullptr, 0);
    EXPECT_FALSE(NxCookConvexMesh(NxConvexMeshDesc{}, stream));
}

TEST_F(PhysicsKitMesh, AMeshInUseIsNotReleasedAndEveryShapeHasItsOwn)
{
    NxTriangleMesh* mesh = ReadTriangleMesh(CookGrid());
    ASSERT_NE(mesh, nullptr);
    NxActor* first = StaticMeshActor(mesh);
    NxActor* second = StaticMeshActor(mesh, {5, 0, 0});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Counts shapes and not actors as such; each actor here has one shape.
    EXPECT_EQ(mesh->getReferenceCount(), 2u);
    NxShape& a = *first->getShapes()[0];
    NxShape& b = *second->getShapes()[0];
    ASSERT_NE(a.isTriangleMesh(), nullptr);
    EXPECT_EQ(&a.isTriangleMesh()->getTriangleMesh(), mesh);
    // The two shapes share the mesh data, but each has its own Bullet shape object.
    EXPECT_NE(a.bulletShape(), b.bulletShape());

    // Refused while shapes use the mesh: it stays registered and one error is logged, so mesh is
    // still valid on the lines after this.
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);
    EXPECT_EQ(errors.errors.size(), 1u);
    scene->releaseActor(*first);
    // The other way to give up a reference: the shape goes while its actor stays. Both ways must
    // bring the count down.
    second->releaseShape(b);
    EXPECT_EQ(mesh->getReferenceCount(), 0u);
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(PhysicsKitMesh, AConvexMeshIsTheHullOfItsPointsWithItsMass)
{
    // The cube is centred away from the actor's origin, so a centre of mass wrongly taken at the
    // origin would show below.
    NxConvexMesh* hull = CookConvex(CubePoints({1, 2, 3}));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 8u);  // the inner point is gone
    // Six square faces of two triangles each.
    EXPECT_EQ(hull->getNbTriangles(), 12u);

    NxConvexShapeDesc shape;
    shape.meshData = hull;
    NxBodyDesc body;
    NxActorDesc actor;
    actor.body = &body;
    actor.density = 2.0f;
    actor.shapes.push_back(&shape);
    NxActor* box = scene->createActor(actor);
    ASSERT_NE(box, nullptr);
    // A cube of side 2 has volume 8, which at density 2 gives 16.
    EXPECT_NEAR(box->getMass(), 16.0f, 1e-3f);
    const NxVec3 centre = box->getCMassLocalPosition();
    EXPECT_NEAR(centre.x, 1.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 2.0f, 1e-4f);
    EXPECT_NEAR(centre.z, 3.0f, 1e-4f);
    const NxVec3 inertia = box->getMassSpaceInertiaTensor();  // a cube: m (2² + 2²) / 12 on every axis
    EXPECT_NEAR(inertia.x, 16.0f * 8.0f / 12.0f, 1e-2f);
    EXPECT_NEAR(inertia.y, 16.0f * 8.0f / 12.0f, 1e-2f);
    EXPECT_NEAR(inertia.z, 16.0f * 8.0f / 12.0f, 1e-2f);
    EXPECT_EQ(hull->getReferenceCount(), 1u);
}

TEST_F(PhysicsKitMesh, AConvexBodyComesToRestOnAMeshGround)
{
    NxTriangleMesh* ground = ReadTriangleMesh(CookGrid());
    ASSERT_NE(ground, nullptr);
    StaticMeshActor(ground);
    NxConvexMesh* hull = CookConvex(CubePoints({}));
    NxConvexShapeDesc shape;
    shape.meshData = hull;
    shape.localPose.M.m[0][0] = shape.localPose.M.m[1][1] = shape.localPose.M.m[2][2] = 1.0f;
    NxBodyDesc body;
    NxActorDesc actor;
    actor.body = &body;
    actor.density = 1.0f;
    actor.globalPose.t = {0, 3, 0};
    actor.shapes.push_back(&shape);
    NxActor* box = scene->createActor(actor);
    ASSERT_NE(box, nullptr);
    // The cube's bottom starts at y 2 and needs about 0.63 s to fall 2 m; the 200 steps cover 4 s,
    // which leaves time for it to settle.
    for (int i = 0; i < 200; ++i) {
        scene->simulate(0.02f);
        scene->fetchResults(NxRigidBodyFinished, true);
    }
    // The cube has half extent 1 and the ground lies at height 0, so its centre rests at 1.
    EXPECT_NEAR(box->getGlobalPosition().y, 1.0f, 0.05f);
}

}  // namespace kit_mesh_tests
