/*
 * Checks what a scene answers to rays, capsule sweeps and overlaps, and what a single shape
 * answers when asked directly. The fixture opens the SDK and an empty scene; Box fills it, and
 * Closest casts a ray and leaves the details in the shared hit member, which the next call
 * overwrites. Queries that find several shapes deliver them to small report types that collect
 * them for checking. The tests for exact rays run one body over a generated table of shapes, sizes
 * and rays. One test steps the simulation; the others ask about shapes right where they were
 * placed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxSphereShape.h"
#include "Platform/PhysicsKit/NxSceneQuery.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"
#include "Runtime/physics/MemoryStream.h"

namespace kit_query_tests {

struct SilentStream final : NxUserOutputStream {
    int errors = 0;
    void reportError(int, const char*, const char*, int) override { ++errors; }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NxAssertContinue; }
    void print(const char*) override {}
};

struct HitList final : NxUserRaycastReport {
    std::vector<NxRaycastHit> hits;
    bool onHit(const NxRaycastHit& hit) override
    {
        hits.push_back(hit);
        // True asks for the next hit, so the list ends up with every hit and not just the first.
        return true;
    }
};

// Keeps the size of each call beside the shapes themselves, so a test can check both what was
// found and how it was split up. Returning true asks for the following batch.
struct ShapeBatches final : NxUserEntityReport<NxShape*> {
    std::vector<uint32_t> batches;
    std::vector<NxShape*> shapes;
    bool onEvent(uint32_t count, NxShape** entities) override
    {
        batches.push_back(count);
        // Copies the pointers out, because the array belongs to the caller.
        shapes.insert(shapes.end(), entities, entities + count);
        return true;
    }
};

// Starts at height 10 and points straight down, so the hit distance is 10 minus the height of the
// face it strikes.
constexpr NxRay kDown{{0, 10, 0}, {0, -1, 0}};
// The largest finite float, which in effect sets no limit on the ray.
constexpr float kFar = 3.4028235e38f;

class PhysicsKitQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &stream, NxPhysicsSDKDesc{}, nullptr);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -10.0f, 0.0f};
        desc.timeStepMethod = NxTimestepVariable;
        scene = sdk->createScene(desc);
    }
    void TearDown() override { NxReleasePhysicsSDK(sdk); }

    // Returns the shape rather than the actor, since the queries answer with shapes; a null result
    // means that the actor was refused. A mass of 0 makes the actor static. The flags passed in
    // replace the shape descriptor's own.
    NxShape* Box(NxVec3 position, NxVec3 halfExtents, float mass = 0.0f, uint16_t group = 0, uint32_t flags = 0)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = halfExtents;
        shape.group = group;
        shape.shapeFlags = flags;
        NxBodyDesc body;
        body.mass = mass;
        NxActorDesc actor;
        actor.globalPose.t = position;
        actor.body = mass > 0.0f ? &body : nullptr;
        actor.shapes.push_back(&shape);
        NxActor* made = scene->createActor(actor);
        return made != nullptr ? made->getShapes()[0] : nullptr;
    }
    // Bit n of groups lets in the shapes of group n. The defaults let in every group, both static
    // and dynamic shapes, and any distance.
    NxShape* Closest(const NxRay& ray, uint32_t groups = 0xFFFFFFFF, float maxDist = kFar,
                     NxShapesType type = NxAllShapes)
    {
        // Cleared first, so that values left by an earlier cast cannot satisfy a check after a
        // miss.
        hit = NxRaycastHit{};
        return scene->raycastClosestShape(ray, type, hit, groups, maxDist, 0xFFFFFFFF);
    }

    SilentStream stream;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    NxRaycastHit hit;
};

TEST_F(PhysicsKitQueries, ClosestRayFindsTheNearestShapeTheGroupsAndFlagsLetIn)
{
    // The top faces lie at y 0 for the floor, 6 for the box on group 2 and 3.5 for the box closed
    // to ray casts.
    NxShape* floor = Box({0, -1, 0}, {20, 1, 20});
    NxShape* onLayer2 = Box({0, 5, 0}, {1, 1, 1}, 0.0f, 2);
    NxShape* unseen = Box({0, 3, 0}, {1, 0.5f, 1}, 0.0f, 0, NxShapeDisableRaycasting);
    ASSERT_NE(unseen, nullptr);

    EXPECT_EQ(Closest(kDown), onLayer2);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_FLOAT_EQ(hit.worldImpact.y, 6.0f);
    EXPECT_FLOAT_EQ(hit.worldNormal.y, 1.0f);
    EXPECT_EQ(hit.shape, onLayer2);
    // With the bit for group 2 cleared, the ray passes that box and also the one closed to ray
    // casts, and reaches the floor at 10 - 0 = 10.
    EXPECT_EQ(Closest(kDown, ~(1u << 2)), floor);
    EXPECT_FLOAT_EQ(hit.distance, 10.0f);
    EXPECT_EQ(Closest(kDown, 0), nullptr);
    // The box is 4 m away, so a limit of 3.9 misses it and 4.01 on the next line finds it.
    EXPECT_EQ(Closest(kDown, 0xFFFFFFFF, 3.9f), nullptr);
    EXPECT_EQ(Closest(kDown, 0xFFFFFFFF, 4.01f), onLayer2);
    EXPECT_EQ(Closest({{0, 10, 0}, {0, 1, 0}}), nullptr);
    EXPECT_EQ(Closest({{0, 0.5f, 0}, {0, -1, 0}}), floor);  // from above the floor's top face, not inside a box
    // The shape's own test does not look at the ray-cast flag.
    NxRaycastHit own;
    EXPECT_TRUE(unseen->raycast(kDown, kFar, 0xFFFFFFFF, own));
    // From 10 down to the top face at 3.5. The limit of 6 on the next line ends before that.
    EXPECT_FLOAT_EQ(own.distance, 6.5f);
    EXPECT_FALSE(unseen->raycast(kDown, 6.0f, 0xFFFFFFFF, own));
}

// Exact ray hits at any shape size: each case puts a point of the shape's
// surface at the world origin, facing `normal`, and casts a ray at it from
// `distance` away; the hit must land there to a tolerance that stays the
// same from 1 m shapes to 2000 m ones.
enum class ExactShape { BoxTop, BoxSide, BoxTurned, Sphere, CapsuleTop, CapsuleSide };

// One row of the table. The struck point is the world origin in every case, so the expected impact
// is zero whatever the size.
struct ExactRayCase {
    ExactShape shape;
    float size;      // the shape's full extent along the struck axis
    // Has to lie in the surface, at right angles to the normal, so that the ray still heads into
    // the shape.
    NxVec3 slant;    // added to the ray's direction along the surface
    float distance;  // from the ray's origin to the struck point
};

class PhysicsKitExactRays : public PhysicsKitQueries, public ::testing::WithParamInterface<ExactRayCase> {
protected:
    // The shape, placed so its surface point with normal +y (+x for the sides) is the origin.
    NxShape* Place(const ExactRayCase& c)
    {
        // Half the size. The boxes use three different fractions of it for their half extents, so
        // swapped axes would move the surface off the origin.
        const float h = c.size / 2.0f;
        NxActorDesc actor;
        NxBoxShapeDesc box;
        NxSphereShapeDesc sphere;
        NxCapsuleShapeDesc capsule;
        capsule.radius = h / 2.0f;
        // The height leaves out the round ends: a size of 40 gives h = 20, radius 10 and height
        // 20, which is 40 from end to end.
        capsule.height = h;
        switch (c.shape) {
        case ExactShape::BoxTop:
            box.dimensions = {h, h / 4.0f, h / 2.0f};
            actor.globalPose.t = {0, -h / 4.0f, 0};
            // Turned about the vertical: the top face stays level.
            actor.globalPose.M.m[0][0] = actor.globalPose.M.m[2][2] = 0.6f;
            // 0.6 and 0.8 are the cosine and sine of one angle (0.36 + 0.64 = 1), so the matrix is
            // a pure rotation without scaling.
            actor.globalPose.M.m[0][2] = 0.8f;
            actor.globalPose.M.m[2][0] = -0.8f;
            actor.shapes.push_back(&box);
            break;
        case ExactShape::BoxSide:
            box.dimensions = {h, h / 2.0f, h / 4.0f};
            // With half extent h along x, this centre puts the +x face at x = 0.
            actor.globalPose.t = {-h, 0, 0};
            actor.shapes.push_back(&box);
            break;
        case ExactShape::BoxTurned:
            // The box's local x axis points up the world's y axis.
            box.dimensions = {h / 4.0f, h, h / 2.0f};
            // The local x half extent of h / 4 is the vertical one after the turn, so the centre
            // sits that far below the origin.
            actor.globalPose.t = {0, -h / 4.0f, 0};
            actor.globalPose.M.m[0][0] = actor.globalPose.M.m[1][1] = 0.0f;
            // The columns of the matrix are the turned axes: the first becomes (0, 1, 0), local x
            // pointing up, and the second becomes (-1, 0, 0).
            actor.globalPose.M.m[0][1] = -1.0f;
            actor.globalPose.M.m[1][0] = 1.0f;
            actor.shapes.push_back(&box);
            break;
        case ExactShape::Sphere:
            sphere.radius = h;
            actor.globalPose.t = {0, -h, 0};
            actor.shapes.push_back(&sphere);
            break;
        case ExactShape::CapsuleTop:
            // Half the straight part plus one round end, so the top touches y = 0. For a size of
            // 40 the centre sits at 10 + 10 = 20 below it.
            actor.globalPose.t = {0, -(capsule.radius + capsule.height / 2.0f), 0};
            actor.shapes.push_back(&capsule);
            break;
        case ExactShape::CapsuleSide:
            actor.globalPose.t = {-capsule.radius, 0, 0};
            actor.shapes.push_back(&capsule);
            break;
        }
        NxActor* made = scene->createActor(actor);
        return made != nullptr ? made->getShapes()[0] : nullptr;
    }
    static NxVec3 Normal(const ExactRayCase& c)
    {
        return c.shape == ExactShape::BoxSide || c.shape == ExactShape::CapsuleSide ? NxVec3{1, 0, 0}
                                                                                    : NxVec3{0, 1, 0};
    }
    static NxRay RayAt(const ExactRayCase& c)
    {
        // Straight against the normal, with the slant added. For the slant (0.4, 0, -0.25) the
        // length is about 1.106, so it must be scaled to 1 before distances along it mean metres.
        const NxVec3 towards = -Normal(c) + c.slant;
        const NxVec3 dir = towards * (1.0f / towards.magnitude());
        // Steps back from the origin along the ray, so the surface is met after exactly
        // c.distance.
        return {-dir * c.distance, dir};
    }
};

TEST_P(PhysicsKitExactRays, HitLandsOnTheSurfaceWhateverTheShapesSize)
{
    const ExactRayCase c = GetParam();
    NxShape* shape = Place(c);
    ASSERT_NE(shape, nullptr);
    const NxRay ray = RayAt(c);
    const NxVec3 normal = Normal(c);
    // A float's resolution over the ray's own length, never the shape's size.
    const float tolerance = 1e-5f + c.distance * 4e-7f;

    // The ray may run 0.55 m beyond the struck point. Fatal, because the checks that follow read
    // hit, which a miss leaves without a result.
    ASSERT_EQ(Closest(ray, 0xFFFFFFFF, c.distance + 0.55f), shape);
    EXPECT_NEAR(hit.distance, c.distance, tolerance);
    EXPECT_NEAR(hit.worldImpact.x, 0.0f, tolerance);
    EXPECT_NEAR(hit.worldImpact.y, 0.0f, tolerance);
    EXPECT_NEAR(hit.worldImpact.z, 0.0f, tolerance);
    EXPECT_NEAR(hit.worldNormal.x, normal.x, 1e-6f);
    EXPECT_NEAR(hit.worldNormal.y, normal.y, 1e-6f);
    EXPECT_NEAR(hit.worldNormal.z, normal.z, 1e-6f);
    // All-shapes and the shape's own test agree; a ray ending short of the surface misses.
    HitList all;
    // Cast without a distance limit and still expected to give one hit: the ray's way out on the
    // far side does not count.
    EXPECT_EQ(scene->raycastAllShapes(ray, all, NxAllShapes, 0xFFFFFFFF, kFar, 0xFFFFFFFF), 1u);
    ASSERT_EQ(all.hits.size(), 1u);
    EXPECT_NEAR(all.hits[0].distance, c.distance, tolerance);
    NxRaycastHit own;
    // Ends 1 cm short of the surface, which must be a miss for the shape and for the scene alike.
    EXPECT_FALSE(shape->raycast(ray, c.distance - 0.01f, 0xFFFFFFFF, own));
    EXPECT_EQ(Closest(ray, 0xFFFFFFFF, c.distance - 0.01f), nullptr);
}

std::vector<ExactRayCase> ExactRayCases()
{
    std::vector<ExactRayCase> cases;
    // Six shapes, four sizes and three rays make 72 cases.
    for (ExactShape shape : {ExactShape::BoxTop, ExactShape::BoxSide, ExactShape::BoxTurned, ExactShape::Sphere,
                             ExactShape::CapsuleTop, ExactShape::CapsuleSide})
        for (float size : {1.0f, 40.0f, 200.0f, 2000.0f}) {
            // The sides face along x, so their slant lies in y and z; the tops face along y and
            // take theirs in x and z.
            const bool side = shape == ExactShape::BoxSide || shape == ExactShape::CapsuleSide;
            const NxVec3 slant = side ? NxVec3{0, 0.3f, -0.5f} : NxVec3{0.4f, 0, -0.25f};
            // A wheel's short probe straight in, a slanted one, a long slanted ray.
            cases.push_back({shape, size, {}, 0.45f});
            cases.push_back({shape, size, slant, 0.45f});
            cases.push_back({shape, size, slant, 60.0f});
        }
    return cases;
}

// Gtest wants names that are unique and made of letters, digits and underscores, so the distance
// is written as whole centimetres: BoxTop_40m_Slanted_6000cm.
std::string ExactRayName(const ::testing::TestParamInfo<ExactRayCase>& info)
{
    // Indexed by the value of the enum, so the order here must follow ExactShape; a shape added
    // there needs its name at the same place.
    static const char* const kShapes[] = {"BoxTop", "BoxSide", "BoxTurned", "Sphere", "CapsuleTop", "CapsuleSide"};
    const ExactRayCase& c = info.param;
    const bool slanted = !(c.slant == NxVec3{});
    return std::string(kShapes[int(c.shape)]) + "_" + std::to_string(int(c.size)) + "m_" +
           (slanted ? "Slanted_" : "Straight_") + std::to_string(int(c.distance * 100.0f)) + "cm";
}

INSTANTIATE_TEST_SUITE_P(SizesAndRays, PhysicsKitExactRays, ::testing::ValuesIn(ExactRayCases()), ExactRayName);

TEST_F(PhysicsKitQueries, RaysStrikeAShapeOnlyWhereTheyEnterIt)
{
    NxShape* box = Box({0, 0, 0}, {1, 1, 1});
    NxSphereShapeDesc sphereDesc;
    sphereDesc.radius = 1.0f;
    NxActorDesc sphereActor;
    sphereActor.globalPose.t = {10, 0, 0};
    sphereActor.shapes.push_back(&sphereDesc);
    NxShape* sphere = scene->createActor(sphereActor)->getShapes()[0];
    NxCapsuleShapeDesc capsuleDesc;
    capsuleDesc.radius = 1.0f;
    capsuleDesc.height = 2.0f;
    NxActorDesc capsuleActor;
    capsuleActor.globalPose.t = {20, 0, 0};
    capsuleActor.shapes.push_back(&capsuleDesc);
    NxShape* capsule = scene->createActor(capsuleActor)->getShapes()[0];

    NxRaycastHit own;
    // The origin lies half a metre above each centre, inside all three shapes. Downwards or
    // upwards the ray meets the surface from within, and that is no hit.
    for (NxShape* shape : {box, sphere, capsule}) {
        const NxVec3 centre = shape->getGlobalPose().t;
        EXPECT_FALSE(shape->raycast({centre + NxVec3{0, 0.5f, 0}, {0, -1, 0}}, 10.0f, 0xFFFFFFFF, own));
        EXPECT_FALSE(shape->raycast({centre + NxVec3{0, 0.5f, 0}, {0, 1, 0}}, 10.0f, 0xFFFFFFFF, own));
    }
    // A ray that crosses the plane of the top face beside the box passes it;
    // one that starts a hair off a side face strikes that face.
    const auto unit = [](NxVec3 v) { return v * (1.0f / v.magnitude()); };
    // Falls to y = 1 after about 0.346 m, where z is already -1.035, just past the edge at -1. A
    // test of the face's plane without its borders would report a hit.
    EXPECT_FALSE(box->raycast({{-0.1022f, 1.3188f, -0.9053f}, unit({0.0883f, -0.9223f, -0.3763f})}, 0.8674f,
                              0xFFFFFFFF, own));
    const NxVec3 inwards = unit({0.5202f, -0.8420f, -0.1425f});
    ASSERT_TRUE(box->raycast({{-1.0083f, 0.0783f, -0.3513f}, inwards}, 0.95f, 0xFFFFFFFF, own));
    // The start is 0.0083 m off the face, and the ray moves 0.5202 along x for each metre, which
    // gives about 0.016.
    EXPECT_NEAR(own.distance, (1.0083f - 1.0f) / inwards.x, 1e-6f);
    EXPECT_EQ(own.worldNormal.x, -1.0f);
    ASSERT_TRUE(box->raycast({{0, 1, 0}, {0, -1, 0}}, 10.0f, 0xFFFFFFFF, own));
    // A ray that starts on the surface and heads inwards counts as entering, at distance 0; the
    // same start heading outwards is a miss.
    EXPECT_EQ(own.distance, 0.0f);
    EXPECT_EQ(own.worldNormal.y, 1.0f);
    EXPECT_FALSE(box->raycast({{0, 1, 0}, {0, 1, 0}}, 10.0f, 0xFFFFFFFF, own));
    // The capsule's top lies at half the height plus the radius, 1 + 1 = 2, right where this ray
    // begins.
    ASSERT_TRUE(capsule->raycast({{20, 2, 0}, {0, -1, 0}}, 10.0f, 0xFFFFFFFF, own));
    EXPECT_EQ(own.distance, 0.0f);
    // A ray along a box's edge strikes the face it runs down onto.
    ASSERT_TRUE(box->raycast({{1, 3, 0}, {0, -1, 0}}, 10.0f, 0xFFFFFFFF, own));
    EXPECT_FLOAT_EQ(own.distance, 2.0f);
    EXPECT_EQ(own.worldNormal.y, 1.0f);
}

TEST_F(PhysicsKitQueries, StaticAndDynamicShapesAreAskedForApart)
{
    NxShape* floor = Box({0, -1, 0}, {20, 1, 20});
    NxShape* body = Box({0, 2, 0}, {1, 1, 1}, 1.0f);
    EXPECT_EQ(Closest(kDown, 0xFFFFFFFF, kFar, NxAllShapes), body);
    // The moving box, with its top at 3, is nearer, but the type filter must look past it to the
    // floor and not just reject the nearest hit.
    EXPECT_EQ(Closest(kDown, 0xFFFFFFFF, kFar, NxStaticShapes), floor);
    EXPECT_EQ(Closest(kDown, 0xFFFFFFFF, kFar, NxDynamicShapes), body);
    // At x = 5 the ray passes beside the moving box, which ends at x = 1, and the floor under it
    // is static.
    EXPECT_EQ(Closest({{5, 10, 0}, {0, -1, 0}}, 0xFFFFFFFF, kFar, NxDynamicShapes), nullptr);
}

TEST_F(PhysicsKitQueries, ShapesAnswerWhereTheyWereLastPutOrMoved)
{
    NxShape* box = Box({0, 0, 0}, {1, 1, 1}, 1.0f);
    Box({30, -1, 0}, {1, 1, 1});
    // No step runs between this and the cast below, so the move alone must update what queries
    // see.
    box->getActor().setGlobalPosition({30, 5, 0});
    EXPECT_EQ(Closest({{30, 10, 0}, {0, -1, 0}}), box);
    // The box's top is now at 5 + 1 = 6, and 10 - 6 = 4.
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_EQ(Closest(kDown), nullptr);

    // A falling body is found where the steps took it.
    for (int i = 0; i < 20; ++i) {
        scene->simulate(0.02f);
        scene->fetchResults(NxRigidBodyFinished, true);
    }
    const float top = box->getActor().getGlobalPosition().y + 1.0f;
    // Proves that the box really fell before the hit is compared. Twenty steps are 0.4 s, about
    // 0.8 m, which brings the top from 6 to roughly 5.2.
    ASSERT_LT(top, 5.5f);
    EXPECT_EQ(Closest({{30, 10, 0}, {0, -1, 0}}), box);
    EXPECT_NEAR(hit.distance, 10.0f - top, 1e-4f);
}

TEST_F(PhysicsKitQueries, EachShapeOfAnActorAnswersAtItsOwnPlace)
{
    // Two boxes of different sizes on one body: its mass frame sits off the actor's origin.
    NxBoxShapeDesc left, right;
    left.dimensions = {1, 1, 1};
    left.localPose.t = {-3, 0, 0};
    right.dimensions = {0.5f, 2, 0.5f};
    right.localPose.t = {3, 1, 0};
    NxBodyDesc body;
    body.flags = NxBodyDisableGravity;
    NxActorDesc actor;
    actor.body = &body;
    actor.density = 1.0f;
    actor.globalPose.t = {0, 0, 5};
    // The order given here is the order in which getShapes is expected to return them: left first,
    // then right.
    actor.shapes = {&left, &right};
    NxActor* made = scene->createActor(actor);
    ASSERT_NE(made, nullptr);
    // The volumes are 8 and 4, so the centre of mass lies at x = (8 * -3 + 4 * 3) / 12 = -1. Were
    // it 0, a mix-up between the mass frame and the actor's frame could pass unnoticed along x.
    ASSERT_NE(made->getCMassLocalPosition().x, 0.0f);
    EXPECT_EQ(Closest({{-3, 10, 5}, {0, -1, 0}}), made->getShapes()[0]);
    EXPECT_FLOAT_EQ(hit.distance, 9.0f);
    EXPECT_EQ(Closest({{3, 10, 5}, {0, -1, 0}}), made->getShapes()[1]);
    // The right box is centred at y 1 with half extent 2, so its top is at 3; the left one's top
    // at 1 gave 9 above.
    EXPECT_FLOAT_EQ(hit.distance, 7.0f);
    // The boxes cover x from -4 to -2 and from 2.5 to 3.5, so the ray falls between them. One
    // volume around the whole actor would be hit here.
    EXPECT_EQ(Closest({{0, 10, 5}, {0, -1, 0}}), nullptr);
    // The ball's centre is 0.2 above the right box's top, within its radius of 0.3.
    EXPECT_TRUE(made->getShapes()[1]->checkOverlapSphere({{3, 3.2f, 5}, 0.3f}));
    EXPECT_FALSE(made->getShapes()[0]->checkOverlapSphere({{3, 3.2f, 5}, 0.3f}));
}

TEST_F(PhysicsKitQueries, AllShapesRayReportsEachShapeHitOnce)
{
    std::vector<NxShape*> stacked;
    for (int i = 0; i < 3; ++i)
        stacked.push_back(Box({0, float(2 * i), 0}, {0.5f, 0.5f, 0.5f}));
    Box({0, 20, 0}, {1, 1, 1});  // behind the ray's origin
    HitList report;
    EXPECT_EQ(scene->raycastAllShapes(kDown, report, NxAllShapes, 0xFFFFFFFF, kFar, 0xFFFFFFFF), 3u);
    ASSERT_EQ(report.hits.size(), 3u);
    for (NxShape* shape : stacked) {
        // Looked up by shape, so the test does not depend on the order of the reports.
        auto it = std::find_if(report.hits.begin(), report.hits.end(),
                               [&](const NxRaycastHit& h) { return h.shape == shape; });
        ASSERT_NE(it, report.hits.end());
        // The tops lie at 0.5, 2.5 and 4.5, which gives 9.5, 7.5 and 5.5.
        EXPECT_FLOAT_EQ(it->distance, 10.0f - (shape->getGlobalPose().t.y + 0.5f));
    }
    HitList none;
    EXPECT_EQ(scene->raycastAllShapes(kDown, none, NxAllShapes, 0, kFar, 0xFFFFFFFF), 0u);
    EXPECT_TRUE(none.hits.empty());
}

TEST_F(PhysicsKitQueries, RaysOnAMeshNameTheTriangleAndWhereInIt)
{
    // Two triangles over the square from (0, 0, 0) to (4, 0, 4).
    const NxVec3 points[] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {4, 0, 4}};
    // Both triangles are wound to face up, and the diagonal x + z = 4 parts them: triangle 0 is
    // the side near the origin. The indices have 32 bits, so no index flag is set.
    const uint32_t triangles[] = {0, 2, 1, 1, 2, 3};
    NxTriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.points = points;
    desc.triangles = triangles;
    MemoryStream cooked(nullptr, 0);
    ASSERT_TRUE(NxCookTriangleMesh(desc, cooked));
    // A second stream opened for reading over the first one's buffer, so cooked has to stay alive
    // until the mesh has been made.
    MemoryStream reader(const_cast<uint8_t*>(cooked.GetData()), cooked.GetWriteLength());
    NxTriangleMesh* mesh = sdk->createTriangleMesh(reader);
    ASSERT_NE(mesh, nullptr);
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    NxActorDesc actor;
    // Moves the mesh 10 m along x, so world x = 11 is local x = 1; queries have to apply the
    // actor's pose.
    actor.globalPose.t = {10, 0, 0};
    actor.shapes.push_back(&shape);
    ASSERT_NE(scene->createActor(actor), nullptr);

    ASSERT_NE(Closest({{11, 5, 2}, {0, -1, 0}}), nullptr);
    EXPECT_EQ(hit.faceID, 0u);
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);
    EXPECT_NEAR(hit.worldNormal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(hit.u, 0.5f, 1e-5f);  // p = (1 - u - v) p0 + u p2 + v p1 for the corners (0, 2, 1)
    // At local (1, 0, 2) the weight of p2 is z / 4 = 0.5 and that of p1 is x / 4 = 0.25.
    EXPECT_NEAR(hit.v, 0.25f, 1e-5f);
    ASSERT_NE(Closest({{13.5f, 5, 3.5f}, {0, -1, 0}}), nullptr);
    // Local (3.5, 0, 3.5) has x + z = 7, beyond the diagonal at 4.
    EXPECT_EQ(hit.faceID, 1u);
    // From below, the hit faces the ray.
    ASSERT_NE(Closest({{11, -5, 2}, {0, 1, 0}}), nullptr);
    EXPECT_NEAR(hit.worldNormal.y, -1.0f, 1e-6f);

    // A ball swept down onto the mesh touches it half a metre up.
    NxSweepQueryHit touch[1];
    // A capsule whose two end points coincide is a ball.
    const NxCapsule ball{{11, 5, 2}, {11, 5, 2}, 0.5f};
    ASSERT_EQ(scene->linearCapsuleSweep(ball, {0, -10, 0}, NxSweepStatics, 1, touch, 0xFFFFFFFF), 1u);
    // The ball's underside starts at 4.5 and the motion is 10 m long, so the touch comes after 4.5
    // / 10 of it.
    EXPECT_NEAR(touch[0].t, 0.45f, 1e-3f);
    EXPECT_NEAR(touch[0].point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(touch[0].normal.y, 1.0f, 1e-3f);

    NxShape& meshShape = *touch[0].hitShape;
    EXPECT_TRUE(meshShape.checkOverlapSphere({{11, 0.4f, 2}, 0.5f}));
    // A mesh is a surface and has no inside, so a ball centred 0.4 below it touches just as one
    // above does.
    EXPECT_TRUE(meshShape.checkOverlapSphere({{11, -0.4f, 2}, 0.5f}));
    EXPECT_FALSE(meshShape.checkOverlapSphere({{11, 0.6f, 2}, 0.5f}));
    // The mesh begins at x = 10 in the world, far beyond this ball's reach.
    EXPECT_FALSE(meshShape.checkOverlapSphere({{5, 0, 2}, 0.5f}));
}

TEST_F(PhysicsKitQueries, CapsuleSweepReportsTheFirstTouchAsAFraction)
{
    NxShape* wall = Box({10, 0, 0}, {1, 5, 5});
    NxShape* behind = Box({20, 0, 0}, {1, 5, 5});
    ASSERT_NE(behind, nullptr);
    NxSweepQueryHit hits[1];
    struct Case {
        NxCapsule capsule;
        NxVec3 motion;
        float t;  // < 0: no touch
    } cases[] = {
        {{{0, -1, 0}, {0, 1, 0}, 0.5f}, {100, 0, 0}, 0.085f},  // upright capsule meets the wall at x = 8.5
        {{{0, 0, 0}, {0, 0, 0}, 1.0f}, {20, 0, 0}, 0.4f},       // points that coincide: a sphere
        {{{0, 0, -1}, {0, 0, 1}, 0.5f}, {5, 0, 0}, -1.0f},      // stops short
        {{{0, 20, 0}, {0, 21, 0}, 0.5f}, {100, 0, 0}, -1.0f},   // passes above
    };
    // The wall's near face is at x = 9. The second case is a ball of radius 1 that touches when
    // its centre is at 8, so 8 / 20 = 0.4; the third reaches only to 5.5; the fourth passes at y
    // 19.5 over a wall that ends at 5.
    for (const Case& c : cases) {
        // There is room for one hit, and it has to be the wall: the box at x = 20 also lies in the
        // way of the 100 m sweep.
        const uint32_t count = scene->linearCapsuleSweep(c.capsule, c.motion, NxSweepStatics | NxSweepDynamics, 1,
                                                         hits, 0xFFFFFFFF);
        if (c.t < 0.0f) {
            EXPECT_EQ(count, 0u);
            continue;
        }
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(hits[0].hitShape, wall);
        EXPECT_NEAR(hits[0].t, c.t, 1e-3f);
        EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
        EXPECT_NEAR(hits[0].point.x, 9.0f, 1e-2f);
    }
    const NxCapsule upright{{0, -1, 0}, {0, 1, 0}, 0.5f};
    // Both boxes are static, so a sweep that asks for dynamic shapes alone finds nothing, nor does
    // the next one with no group let in.
    EXPECT_EQ(scene->linearCapsuleSweep(upright, {100, 0, 0}, NxSweepDynamics, 1, hits, 0xFFFFFFFF), 0u);
    EXPECT_EQ(scene->linearCapsuleSweep(upright, {100, 0, 0}, NxSweepStatics, 1, hits, 0), 0u);
}

TEST_F(PhysicsKitQueries, SphereOverlapFindsTriggersAndSolidsAndTestsExactlyWhenAsked)
{
    NxShape* solid = Box({0, 0, 0}, {1, 1, 1});
    NxShape* trigger = Box({3, 0, 0}, {1, 1, 1}, 0.0f, 0, NxShapeTriggerOnEnter);
    NxShape* away = Box({0, 0, 10}, {1, 1, 1});
    ASSERT_NE(away, nullptr);
    ShapeBatches report;
    // Spans x from 0.9 to 2.1 and so reaches 0.1 into each box: the solid one ends at 1 and the
    // trigger begins at 2.
    const NxSphere between{{1.5f, 0, 0}, 0.6f};
    EXPECT_EQ(scene->overlapSphereShapes(between, NxAllShapes, 0, nullptr, &report, 0xFFFFFFFF, false), 2u);
    // Clears the bit of group 0, to which all these shapes belong.
    EXPECT_EQ(scene->overlapSphereShapes(between, NxAllShapes, 0, nullptr, nullptr, 0xFFFFFFFE, false), 0u);
    EXPECT_EQ(scene->overlapSphereShapes(between, NxDynamicShapes, 0, nullptr, nullptr, 0xFFFFFFFF, false), 0u);
    // The query promises no order, so both lists are sorted before they are compared.
    std::sort(report.shapes.begin(), report.shapes.end());
    std::vector<NxShape*> expected{solid, trigger};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(report.shapes, expected);

    // Beside a capsule its bounds meet the sphere but the capsule does not.
    NxCapsuleShapeDesc capsule;
    capsule.radius = 1.0f;
    capsule.height = 2.0f;
    NxActorDesc actor;
    actor.globalPose.t = {0, 0, -10};
    actor.shapes.push_back(&capsule);
    NxShape* pillar = scene->createActor(actor)->getShapes()[0];
    // The centre is 1.2 from the pillar's axis along both x and z, about 1.70 away, so 0.70 from
    // its surface and out of reach for a radius of 0.5. The pillar's bounds end 0.2 away along
    // each axis, about 0.28 in all, and are met.
    const NxSphere beside{{1.2f, 0, -8.8f}, 0.5f};
    NxShape* found[4] = {};
    EXPECT_EQ(scene->overlapSphereShapes(beside, NxAllShapes, 4, found, nullptr, 0xFFFFFFFF, false), 1u);
    EXPECT_EQ(found[0], pillar);
    EXPECT_FALSE(pillar->checkOverlapSphere(beside));
    // The last argument asks for the exact test, which drops the shape that the bounds alone let
    // in above.
    EXPECT_EQ(scene->overlapSphereShapes(beside, NxAllShapes, 4, found, nullptr, 0xFFFFFFFF, true), 0u);
    EXPECT_TRUE(pillar->checkOverlapSphere({{1.2f, 0, -8.8f}, 0.75f}));
    // The nearest point is the corner (1, 1, 1), at 0.5 * sqrt(3) = 0.866, which lies between the
    // two radii tried here.
    EXPECT_TRUE(solid->checkOverlapSphere({{1.5f, 1.5f, 1.5f}, 0.9f}));
    EXPECT_FALSE(solid->checkOverlapSphere({{1.5f, 1.5f, 1.5f}, 0.8f}));
    EXPECT_TRUE(solid->checkOverlapSphere({{0.2f, 0, 0}, 0.1f}));  // inside
}

TEST_F(PhysicsKitQueries, BoxOverlapKeepsToTheArrayAndTheTypeAndReportsInBatches)
{
    // A grid of ten by ten static boxes, 2 m apart with gaps of 1 m between their faces.
    for (int i = 0; i < 100; ++i)
        Box({float(i % 10) * 2.0f, 0, float(i / 10) * 2.0f}, {0.5f, 0.5f, 0.5f});
    NxShape* moving = Box({5, 3, 5}, {0.5f, 0.5f, 0.5f}, 1.0f);
    const NxBounds3 all{{-1, -1, -1}, {20, 4, 20}};
    ShapeBatches report;
    EXPECT_EQ(scene->overlapAABBShapes(all, NxAllShapes, 0, nullptr, &report, 0xFFFFFFFF, false), 101u);
    EXPECT_EQ(report.shapes.size(), 101u);
    // A report gets more shapes than fit into one call, so 101 arrive in two, and nothing may be
    // lost or repeated between them.
    EXPECT_EQ(report.batches.size(), 2u);
    std::vector<NxShape*> firstFour(4);
    // With four places in the array the query stops at four, although 101 shapes match.
    EXPECT_EQ(scene->overlapAABBShapes(all, NxAllShapes, 4, firstFour.data(), nullptr, 0xFFFFFFFF, false), 4u);
    EXPECT_EQ(std::count(firstFour.begin(), firstFour.end(), nullptr), 0);
    std::vector<NxShape*> statics(256);
    // The array has room for all 101, so it is the type filter and not the space that brings the
    // count to 100.
    const uint32_t count = scene->overlapAABBShapes(all, NxStaticShapes, 256, statics.data(), nullptr, 0xFFFFFFFF, false);
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(std::count(statics.begin(), statics.begin() + count, moving), 0);
    // Lies in the gap between the first two boxes, whose faces are at x 0.5 and 1.5; with 0.1 to
    // spare on each side, bounds that were too wide would show up as hits.
    EXPECT_EQ(scene->overlapAABBShapes({{0.6f, 0, 0}, {1.4f, 1, 1}}, NxAllShapes, 256, statics.data(), nullptr,
                                       0xFFFFFFFF, false),
              0u);
}

}  // namespace kit_query_tests
