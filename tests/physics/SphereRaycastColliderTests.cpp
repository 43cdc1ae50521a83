/*
 * Checks how a sphere collider and a raycast collider turn their settings, the transform's scale
 * and a renderer's bounds into physics kit shapes, and how both are stored. The fixture starts a
 * scene for each test, which then builds game objects, adds colliders and reads the kit shape back
 * beside the collider's own getters. Order matters: a body or renderer goes on the game object
 * before the collider that depends on it, since the collider picks it up when added. The bounds
 * the test renderer reports sit in one static value, filled before the collider is added.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ColliderTestSupport.h"
#include "ConsoleCapture.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxSphereShape.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/RaycastCollider.h"
#include "Runtime/physics/SphereCollider.h"
#include "Runtime/rendering/MeshRenderer.h"

namespace {

// A mesh renderer whose local bounds the test chooses.
class ChosenBoundsRenderer : public MeshRenderer {
public:
    // Static, so one value serves every instance and outlives a single test; a test that adds this
    // renderer sets it first.
    static inline AABB bounds;
    ChosenBoundsRenderer(MemoryLabel label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
    bool GetLocalBounds(AABB& result) const override
    {
        result = bounds;
        return true;
    }
};

// Registers the test renderer under the MeshRenderer class ID and name, so adding a plain
// "MeshRenderer" component produces this class. The size passed is that of the derived class,
// matching the object the factory builds.
void DeclareChosenBoundsRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer", sizeof(ChosenBoundsRenderer),
                           &ProduceObject<ChosenBoundsRenderer>, false);
}

class SphereRaycastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartPhysicsScene(&DeclareChosenBoundsRendererClass);
        // A fatal failure here keeps the test body from running, so the tests use the scene
        // without checking it again.
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    static GameObject* Scaled(const char* name, const Vector3f& scale = Vector3f(1, 1, 1), GameObject* parent = nullptr)
    {
        GameObject* go = Node(name, parent);
        go->GetTransform()->SetLocalScale(scale);
        return go;
    }
    // Dereferences without a check, so the collider must already hold a live shape of the matching
    // kind; the same goes for Segment below.
    static NxSphereShape& SphereShape(SphereCollider* sphere) { return *sphere->GetShape()->isSphere(); }
    static NxCapsuleShape& Segment(RaycastCollider* ray) { return *ray->GetShape()->isCapsule(); }
    // Column `c` of a pose's rotation: where the shape's own axis c points.
    static NxVec3 Axis(const NxMat34& pose, int c) { return {pose.M.m[0][c], pose.M.m[1][c], pose.M.m[2][c]}; }
};

// ---- Sphere ----

TEST_F(SphereRaycastTest, TheSphereTakesTheLargestAbsoluteScaleAndAMinimumRadius)
{
    // The kit radius is |radius| times the largest absolute scale component, but at least 0.00001.
    // Scale (1, -3, 2) with radius 1 gives 3; scale (0.5, 0.25, -0.75) with radius -2 gives 0.75 *
    // 2 = 1.5; radius 0 ends at the minimum.
    const struct {
        Vector3f scale;
        float radius, kitRadius;
    } cases[] = {
        {{1, -3, 2}, 1.0f, 3.0f},
        {{1, 1, 1}, 0.0f, 0.00001f},
        {{0.5f, 0.25f, -0.75f}, -2.0f, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        auto* sphere = AddTo<SphereCollider>(Scaled("Ball", c.scale), "SphereCollider");
        sphere->SetRadius(c.radius);
        EXPECT_FLOAT_EQ(sphere->GetScaledRadius(), c.kitRadius);
        EXPECT_FLOAT_EQ(SphereShape(sphere).getRadius(), c.kitRadius);
    }

    // A new scale reaches the shape; the bounds follow the world centre.
    auto* sphere = AddTo<SphereCollider>(Scaled("Ball"), "SphereCollider");
    Transform& transform = *sphere->GetGameObject().GetTransform();
    transform.SetLocalPosition(Vector3f(1, 2, 3));
    sphere->SetCenter(Vector3f(0, 1, 0));
    transform.SetLocalScale(Vector3f(1, 4, 1));
    // The reset radius 0.5 times the y scale 4. The same scale stretches the centre offset, so the
    // world centre is 2 + 1 * 4 = 6 in y, while the extent stays equal on all axes because a
    // sphere cannot be squashed.
    EXPECT_FLOAT_EQ(SphereShape(sphere).getRadius(), 2.0f);
    const AABB bounds = sphere->GetWorldBounds();
    ExpectNear(bounds.m_Center, Vector3f(1, 6, 3));
    ExpectNear(bounds.m_Extent, Vector3f(2, 2, 2));
    ExpectNear(sphere->GetShape()->getGlobalPose().t, NxVec3(1, 6, 3));
}

TEST_F(SphereRaycastTest, ResetAndFittingTheSphereToTheRenderersBounds)
{
    auto* plain = AddTo<SphereCollider>(Scaled("Plain"), "SphereCollider");
    // With no renderer on the object there are no bounds to fit, so the fixed defaults stand.
    EXPECT_EQ(plain->GetRadius(), 0.5f);
    EXPECT_EQ(plain->GetCenter(), Vector3f());

    ChosenBoundsRenderer::bounds = AABB(Vector3f(0, 1, 0.5f), Vector3f(1, 2, 0.5f));
    GameObject* drawn = Scaled("Drawn");
    // The renderer has to be there before the collider, which fits itself to the bounds while it
    // is being added.
    AddTo<MeshRenderer>(drawn, "MeshRenderer");
    auto* sphere = AddTo<SphereCollider>(drawn, "SphereCollider");
    // The radius is the largest of the extents 1, 2 and 0.5, not their diagonal, so the corners of
    // the box stick out of the sphere.
    EXPECT_EQ(sphere->GetRadius(), 2.0f);
    EXPECT_EQ(sphere->GetCenter(), Vector3f(0, 1, 0.5f));
    EXPECT_FLOAT_EQ(SphereShape(sphere).getRadius(), 2.0f);
    ExpectNear(sphere->GetShape()->getGlobalPose().t, NxVec3(0, 1, 0.5f));
}

TEST_F(SphereRaycastTest, ACentreMovedBelowTheBodyMovesTheShapeAndTheBodysCentreOfMass)
{
    GameObject* car = Scaled("Car");
    Rigidbody* body = AddTo<Rigidbody>(car, "Rigidbody");
    // The wheel has no body of its own, so its shape joins the actor of the car above it and is
    // posed relative to that actor.
    auto* sphere = AddTo<SphereCollider>(Scaled("Wheel", Vector3f(1, 1, 1), car), "SphereCollider");
    sphere->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    ExpectNear(sphere->GetShape()->getLocalPose().t, NxVec3(1, 0, 0));
    sphere->SetCenter(Vector3f(0, 0, 2));
    ExpectNear(sphere->GetShape()->getLocalPose().t, NxVec3(1, 0, 2));
    // The sphere is the body's only shape, so the centre of mass lies exactly at its centre: 1 in
    // x from the child's position, 2 in z from the collider's centre.
    ExpectNear(body->GetActor()->getCMassLocalPosition(), NxVec3(1, 0, 2));
}

TEST_F(SphereRaycastTest, ASphereOnAContinuousBodyCarriesAnOctahedron)
{
    NxPhysicsSDK& sdk = *GetPhysicsSDK();
    // Counted before anything is made, because the kit object may hold skeletons from elsewhere;
    // the checks below compare against this number and not against zero.
    const uint32_t skeletons = sdk.getNbCCDSkeletons();
    GameObject* ball = Scaled("Ball");
    AddTo<Rigidbody>(ball, "Rigidbody")->SetCollisionDetectionMode(1);
    auto* sphere = AddTo<SphereCollider>(ball, "SphereCollider");
    sphere->SetRadius(4.0f);
    // The skeleton made for the first radius is gone; this one is at half size.
    const NxCCDSkeleton* skeleton = sphere->GetShape()->getCCDSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(sdk.getNbCCDSkeletons(), skeletons + 1);
    // Radius 4 at half size puts the six corners 2 units out. Corner 0 is the bottom, 1 to 4 run
    // round the middle, and 5 is the top.
    const std::vector<NxVec3> points = {{0, -2, 0}, {-2, 0, 0}, {0, 0, -2}, {2, 0, 0}, {0, 0, 2}, {0, 2, 0}};
    EXPECT_EQ(skeleton->points(), points);
    // Four triangles fan out from the bottom corner and four from the top. The top ones list the
    // ring corners in reverse, which keeps all the faces pointing outwards.
    EXPECT_EQ(skeleton->triangles(),
              (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4}));
    // Disabling the collider must release its skeleton too, or the count would grow with every
    // collider switched off.
    sphere->SetEnabled(false);
    EXPECT_EQ(sdk.getNbCCDSkeletons(), skeletons);
}

// ---- Raycast ----

TEST_F(SphereRaycastTest, TheSegmentHangsDownFromTheCentreOfItsBody)
{
    GameObject* car = Scaled("Car");
    AddTo<Rigidbody>(car, "Rigidbody");
    auto* ray = AddTo<RaycastCollider>(car, "RaycastCollider");
    EXPECT_EQ(ray->GetLength(), 1.0f);
    // The capsule is posed by its middle, so a segment of length 1 starting at the body's origin
    // sits at y = -0.5. Its own y axis points down, the way the ray goes.
    const NxMat34 pose = ray->GetShape()->getLocalPose();
    ExpectNear(pose.t, NxVec3(0, -0.5f, 0));
    ExpectNear(Axis(pose, 1), NxVec3(0, -1, 0));
    EXPECT_FLOAT_EQ(Segment(ray).getHeight(), 1.0f);
    EXPECT_FLOAT_EQ(Segment(ray).getRadius(), 0.00001f);
    EXPECT_EQ(Segment(ray).getCapsuleFlags(), NxSweptShape);
    EXPECT_EQ(ray->GetShape()->getFlags(), 0x120008u);

    // Moving the collider's own object below the body poses the shape, not the actor.
    auto* leg = AddTo<RaycastCollider>(Scaled("Leg", Vector3f(1, 1, 1), car), "RaycastCollider");
    leg->SetCenter(Vector3f(0, 1, 0));
    leg->SetLength(4.0f);
    leg->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(2, 0, 0));
    // The top is at the collider's centre, y = 1, and half of length 4 below it is y = -1; the x
    // of 2 comes from the leg's own position.
    ExpectNear(leg->GetShape()->getLocalPose().t, NxVec3(2, -1, 0));
    EXPECT_FLOAT_EQ(Segment(leg).getHeight(), 4.0f);
    ExpectNear(leg->GetShape()->getActor().getGlobalPosition(), NxVec3(0, 0, 0));
}

TEST_F(SphereRaycastTest, TheSegmentsHeightAndRadius)
{
    // The height is length times the absolute y scale, and both a zero length and a zero scale end
    // at the minimum of 0.00001. The radius ignores the scale: it is the same minimum for a solid
    // segment and 0.05 for a trigger.
    const struct {
        float scaleY, length;
        bool trigger;
        float height, radius;
    } cases[] = {
        {2.0f, 1.0f, false, 2.0f, 0.00001f},
        {-2.0f, 1.0f, false, 2.0f, 0.00001f},
        {1.0f, 0.0f, false, 0.00001f, 0.00001f},
        {0.0f, 1.0f, false, 0.00001f, 0.00001f},
        {1.0f, 1.0f, true, 1.0f, 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleY << " " << c.length << " " << c.trigger);
        auto* ray = AddTo<RaycastCollider>(Scaled("Leg", Vector3f(1, c.scaleY, 1)), "RaycastCollider");
        ray->SetLength(c.length);
        ray->SetIsTrigger(c.trigger);
        EXPECT_FLOAT_EQ(Segment(ray).getHeight(), c.height);
        EXPECT_FLOAT_EQ(Segment(ray).getRadius(), c.radius);
        EXPECT_EQ(ray->GetShape()->isTrigger(), c.trigger);
    }
}

TEST_F(SphereRaycastTest, AStaticSegmentsActorSitsOnItsMiddle)
{
    GameObject* post = Scaled("Post");
    post->GetTransform()->SetLocalPosition(Vector3f(1, 2, 3));
    auto* ray = AddTo<RaycastCollider>(post, "RaycastCollider");
    ray->SetLength(2.0f);
    // The segment runs from y = 2 + 1 = 3 down to y = 1, so its middle falls back on the post's
    // own position.
    ray->SetCenter(Vector3f(0, 1, 0));
    const NxMat34 pose = ray->GetShape()->getGlobalPose();
    ExpectNear(pose.t, NxVec3(1, 2, 3));
    ExpectNear(Axis(pose, 1), NxVec3(0, -1, 0));
    EXPECT_EQ(ray->GetAttachedRigidbody(), nullptr);
}

TEST_F(SphereRaycastTest, AddedAtRunTimeTheSegmentSpansHalfTheRenderersHeight)
{
    ChosenBoundsRenderer::bounds = AABB(Vector3f(0, 1.5f, 0), Vector3f(0.5f, 1.5f, 0.5f));
    GameObject* drawn = Scaled("Drawn");
    AddTo<MeshRenderer>(drawn, "MeshRenderer");
    auto* ray = AddTo<RaycastCollider>(drawn, "RaycastCollider");
    // The length is the y extent, half of the full height 3. Hanging from the bounds' centre at y
    // = 1.5, the segment just reaches y = 0, and its middle is at 0.75.
    EXPECT_EQ(ray->GetLength(), 1.5f);
    EXPECT_EQ(ray->GetCenter(), Vector3f(0, 1.5f, 0));
    EXPECT_FLOAT_EQ(Segment(ray).getHeight(), 1.5f);
    ExpectNear(ray->GetShape()->getGlobalPose().t, NxVec3(0, 0.75f, 0));
}

TEST_F(SphereRaycastTest, ANonFinitePoseIsRefusedAndTheOldOneKept)
{
    GameObject* car = Scaled("Car");
    AddTo<Rigidbody>(car, "Rigidbody");
    auto* leg = AddTo<RaycastCollider>(Scaled("Leg", Vector3f(1, 1, 1), car), "RaycastCollider");
    // Started only now, so that messages from building the scene cannot add to the count.
    ConsoleCapture console;
    leg->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
    // The transform holds the infinite position, but the shape keeps the pose from when it was
    // added: half the default length below the body.
    ExpectNear(leg->GetShape()->getLocalPose().t, NxVec3(0, -0.5f, 0));
    EXPECT_EQ(ConsoleCapture::Count("Invalid parameter because it was infinity or nan."), 1u) << ConsoleCapture::Text();
}

// ---- Stored forms ----

TEST_F(SphereRaycastTest, StoredFormsAreTheColliderBlockThenTheGeometry)
{
    GameObject* go = Scaled("Thing");
    auto* sphere = AddTo<SphereCollider>(go, "SphereCollider");
    sphere->SetRadius(2.0f);
    sphere->SetCenter(Vector3f(1, 2, 3));
    auto* ray = AddTo<RaycastCollider>(go, "RaycastCollider");
    ray->SetIsTrigger(true);
    ray->SetCenter(Vector3f(4, 5, 6));
    ray->SetLength(7.0f);
    // Eight zero bytes, the trigger flag, a byte that is 1 for both colliders, and two zero bytes
    // that bring the floats after them to a multiple of four (8 + 1 + 1 + 2 = 12).
    const auto block = [](uint8_t trigger) {
        return ByteStream().Put(int64_t{0}).Put(trigger).Put(uint8_t{1}).Put(uint16_t{0});
    };
    EXPECT_EQ(Written(*sphere, kSkipHierarchyLinks), block(0).Put(2.0f).Put(Vector3f(1, 2, 3)).bytes);
    // The two colliders order their geometry differently: the sphere writes its radius before its
    // centre, the ray its centre before its length.
    const std::vector<uint8_t> rayBytes = block(1).Put(Vector3f(4, 5, 6)).Put(7.0f).bytes;
    EXPECT_EQ(Written(*ray, kSkipHierarchyLinks), rayBytes);

    auto* copy = CreateSceneObject<RaycastCollider>(ClassIDs::RaycastCollider);
    LabeledArray<uint8_t> stored{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    stored.assign(rayBytes.begin(), rayBytes.end());
    ReadObjectFromBytes(*copy, stored, kSkipHierarchyLinks);
    EXPECT_TRUE(copy->GetIsTrigger());
    EXPECT_EQ(copy->GetCenter(), Vector3f(4, 5, 6));
    EXPECT_EQ(copy->GetLength(), 7.0f);

    // Returns the last two children of the type tree as "name:type" with their meta flags, and
    // hands the version back through the reference. Stepping back two from the end needs a tree
    // with at least two children.
    const auto tail = [](Object& object, int32_t& version) {
        TypeTree tree;
        BuildTypeTree(object, tree, kSkipHierarchyLinks);
        version = tree.m_Version;
        std::vector<std::pair<std::string, int32_t>> fields;
        for (const TypeTree& child : tree.m_Children)
            fields.emplace_back(std::string(child.m_Name.c_str()) + ":" + child.m_Type.c_str(), child.m_MetaFlag);
        return std::vector<std::pair<std::string, int32_t>>(fields.end() - 2, fields.end());
    };
    int32_t version = 0;
    EXPECT_EQ(tail(*sphere, version),
              (std::vector<std::pair<std::string, int32_t>>{{"m_Radius:float", 0x800}, {"m_Center:Vector3f", 0}}));
    EXPECT_EQ(version, 2);
    EXPECT_EQ(tail(*ray, version), (std::vector<std::pair<std::string, int32_t>>{{"m_Center:Vector3f", 0x200800},
                                                                                  {"m_Length:float", 0x800}}));
    EXPECT_EQ(version, 1);
}

}  // namespace
