#include <gtest/gtest.h>

#include <vector>

#include "ColliderTestSupport.h"
#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/rendering/MeshRenderer.h"

namespace {

// A mesh renderer with fixed local bounds, as one with geometry would have.
class BoundedMeshRenderer : public MeshRenderer {
public:
    // Centre first, then half extents. The three extents differ, so a mixed-up axis changes the
    // fitted size.
    static inline const AABB kBounds{Vector3f(0.0f, 0.5f, 1.0f), Vector3f(0.2f, 1.0f, 0.4f)};
    BoundedMeshRenderer(MemoryLabel label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
    bool GetLocalBounds(AABB& bounds) const override
    {
        bounds = kBounds;
        return true;
    }
};

// Registers the derived class under MeshRenderer's own ID and name, so adding a "MeshRenderer"
// creates one with fixed bounds. The record needs the derived size, since that is the object being
// constructed.
void DeclareBoundedMeshRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer", sizeof(BoundedMeshRenderer),
                           &ProduceObject<BoundedMeshRenderer>, false);
}

class BoxCapsuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartPhysicsScene(&DeclareBoundedMeshRendererClass);
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    static GameObject* Scaled(const char* name, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject* go = Node(name);
        go->GetTransform()->SetLocalScale(scale);
        return go;
    }
    static NxBoxShape& BoxShape(BoxCollider* box) { return *box->GetShape()->isBox(); }
    static NxCapsuleShape& CapsuleShape(CapsuleCollider* capsule) { return *capsule->GetShape()->isCapsule(); }

    // The stored axis, changed through the stored form and awakened as after a load.
    static void SetDirection(CapsuleCollider* capsule, int32_t direction)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*capsule, bytes, kSkipHierarchyLinks);
        // Skips to the axis: 8 bytes of material reference, 4 for the two flags with their
        // padding, 4 for the radius and 4 for the height, so it starts at byte 20. The object link
        // is left out by the flag, and a change to the stored layout must be matched here.
        std::memcpy(&bytes[8 + 4 + 4 + 4], &direction, 4);
        ReadObjectFromBytes(*capsule, bytes, kSkipHierarchyLinks);
        capsule->OnAwake(0);
    }
};

TEST_F(BoxCapsuleTest, ABoxTakesTheAbsoluteLossyScale)
{
    BoxCollider* box = AddTo<BoxCollider>(Scaled("Crate", Vector3f(2, -3, 0.5f)), "BoxCollider");
    // Half the unit size times the absolute scale: 0.5 x (2, 3, 0.5). The sign is dropped, as a
    // negative extent makes no sense for a box.
    ExpectNear(box->GetScaledHalfExtents(), Vector3f(1, 1.5f, 0.25f));
    ExpectNear(BoxShape(box).getDimensions(), NxVec3(1, 1.5f, 0.25f));

    // A scale change alone has to reach the existing shape. The new size is then applied on top of
    // that scale: (1, 2, 3) / 2 x (4, 1, 1) = (2, 1, 1.5).
    box->GetGameObject().GetTransform()->SetLocalScale(Vector3f(4, 1, 1));
    ExpectNear(BoxShape(box).getDimensions(), NxVec3(2, 0.5f, 0.5f));
    box->SetSize(Vector3f(1, 2, 3));
    ExpectNear(BoxShape(box).getDimensions(), NxVec3(2, 1, 1.5f));
}

TEST_F(BoxCapsuleTest, ACapsuleTakesItsRadiusScaleFromXAndZAndItsHeightScaleFromY)
{
    struct Case {
        Vector3f scale;
        int32_t direction;
        float radius, height;
        float kitRadius, kitHeight;
    };
    // The collider's height includes both caps, the kit's does not. Second row: radius 0.5 x 1,
    // height 2 x 2 - 2 x 0.5 = 3. Third row: the larger of 3 and 2 scales the radius to 1.5, so 1
    // - 3 = -2 is raised to the minimum. In the last row a zero radius is raised as well.
    const Case cases[] = {
        {{1, 1, 1}, 1, 0.5f, 1.0f, 0.5f, 0.00001f},  // 1 - 2 x 0.5 = 0, raised to the minimum
        {{1, 2, 1}, 0, 0.5f, 2.0f, 0.5f, 3.0f},      // the axis does not choose the scales
        {{-3, 1, 2}, 2, 0.5f, 1.0f, 1.5f, 0.00001f},
        {{1, 1, 1}, 1, 0.0f, 0.0f, 0.00001f, 0.00001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.radius << " " << c.height);
        CapsuleCollider* capsule = AddTo<CapsuleCollider>(Scaled("Pill", c.scale), "CapsuleCollider");
        SetDirection(capsule, c.direction);
        capsule->SetRadius(c.radius);
        capsule->SetHeight(c.height);
        float radius, height;
        capsule->GetScaledRadiusAndHeight(radius, height);
        EXPECT_FLOAT_EQ(radius, c.kitRadius);
        EXPECT_FLOAT_EQ(height, c.kitHeight);
        // The shape has to agree with the computed values, which shows that the setters updated it
        // after the axis was patched.
        EXPECT_FLOAT_EQ(CapsuleShape(capsule).getRadius(), c.kitRadius);
        EXPECT_FLOAT_EQ(CapsuleShape(capsule).getHeight(), c.kitHeight);
    }
}

TEST_F(BoxCapsuleTest, ResetAndFittingToTheRenderersBounds)
{
    GameObject* plain = Scaled("Plain");
    auto* box = AddTo<BoxCollider>(plain, "BoxCollider");
    auto* capsule = AddTo<CapsuleCollider>(plain, "CapsuleCollider");
    // Without a renderer to fit, the colliders take their plain defaults.
    EXPECT_EQ(box->GetSize(), Vector3f(1, 1, 1));
    EXPECT_EQ(box->GetCenter(), Vector3f());
    EXPECT_EQ(capsule->GetRadius(), 0.5f);
    EXPECT_EQ(capsule->GetHeight(), 1.0f);
    EXPECT_EQ(capsule->GetDirection(), 1);

    GameObject* drawn = Scaled("Drawn");
    // The renderer must be there before the collider is added, because the fitting happens while
    // the collider is being added.
    AddTo<MeshRenderer>(drawn, "MeshRenderer");
    box = AddTo<BoxCollider>(drawn, "BoxCollider");
    // Size is twice the half extents: 2 x (0.2, 1.0, 0.4).
    EXPECT_EQ(box->GetSize(), Vector3f(0.4f, 2.0f, 0.8f));
    EXPECT_EQ(box->GetCenter(), BoundedMeshRenderer::kBounds.m_Center);
    ExpectNear(BoxShape(box).getDimensions(), NxVec3(0.2f, 1.0f, 0.4f));
    capsule = AddTo<CapsuleCollider>(drawn, "CapsuleCollider");
    SetDirection(capsule, 2);
    capsule->ScriptReset();
    // The radius is the larger of the x and z extents, 0.4, and the height twice the y extent,
    // 2.0, even though the axis is now Z. The reset also leaves the axis as it was.
    EXPECT_EQ(capsule->GetRadius(), 0.4f);
    EXPECT_EQ(capsule->GetHeight(), 2.0f);
    EXPECT_EQ(capsule->GetCenter(), BoundedMeshRenderer::kBounds.m_Center);
    EXPECT_EQ(capsule->GetDirection(), 2);
}

TEST_F(BoxCapsuleTest, ShapesOnContinuousBodiesCarryHalfSizeSkeletons)
{
    NxPhysicsSDK& sdk = *GetPhysicsSDK();
    // The count before any shape is made serves as the baseline for each pass of the loop.
    const uint32_t skeletons = sdk.getNbCCDSkeletons();
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        GameObject* car = Scaled("Car");
        // The mode is set before the colliders are added, so their shapes are created under it.
        // Mode 0 gives no skeleton, mode 1 a skeleton without the 0x2000 flag, and mode 2 both.
        AddTo<Rigidbody>(car, "Rigidbody")->SetCollisionDetectionMode(mode);
        auto* box = AddTo<BoxCollider>(car, "BoxCollider");
        box->SetSize(Vector3f(2, 4, 6));
        auto* capsule = AddTo<CapsuleCollider>(car, "CapsuleCollider");
        capsule->SetRadius(1.0f);
        capsule->SetHeight(6.0f);
        EXPECT_EQ(box->GetShape()->getFlags() & 0x2000u, mode == 2 ? 0x2000u : 0u);
        EXPECT_EQ(capsule->GetShape()->getFlags() & 0x2000u, mode == 2 ? 0x2000u : 0u);
        if (mode == 0) {
            EXPECT_EQ(box->GetShape()->getCCDSkeleton(), nullptr);
            EXPECT_EQ(capsule->GetShape()->getCCDSkeleton(), nullptr);
            continue;
        }
        // Half extents (1, 2, 3) at half size; the skeleton made for the first size is gone.
        const NxCCDSkeleton* boxSkeleton = box->GetShape()->getCCDSkeleton();
        ASSERT_NE(boxSkeleton, nullptr);
        // The order matters because the triangles refer to corners by index: add 4 for negative x,
        // 2 for positive y and 1 for positive z. Corner 6, for example, is (-0.5, 1, -1.5).
        const std::vector<NxVec3> corners = {{0.5f, -1, -1.5f}, {0.5f, -1, 1.5f},  {0.5f, 1, -1.5f},  {0.5f, 1, 1.5f},
                                             {-0.5f, -1, -1.5f}, {-0.5f, -1, 1.5f}, {-0.5f, 1, -1.5f}, {-0.5f, 1, 1.5f}};
        EXPECT_EQ(boxSkeleton->points(), corners);
        // Twelve triangles, two for each face; the first pair, 0 1 3 and 0 3 2, covers the
        // positive x face.
        EXPECT_EQ(boxSkeleton->triangles(), (std::vector<uint32_t>{0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                                                   4, 6, 7, 4, 7, 5, 1, 0, 4, 1, 4, 5, 2, 6, 4, 2, 4, 0}));
        // Radius 1, cylinder height 6 - 2 = 4, at half size: R 0.5, H 2.
        const NxCCDSkeleton* capsuleSkeleton = capsule->GetShape()->getCCDSkeleton();
        ASSERT_NE(capsuleSkeleton, nullptr);
        // Point 0 is the lower tip, 1 to 4 the lower ring, 5 to 8 the upper ring and 9 the upper
        // tip.
        const std::vector<NxVec3> points = {{0, -2.5f, 0}, {-0.5f, -2, 0}, {0, -2, -0.5f}, {0.5f, -2, 0},
                                            {0, -2, 0.5f}, {-0.5f, 2, 0},  {0, 2, -0.5f},  {0.5f, 2, 0},
                                            {0, 2, 0.5f},  {0, 2.5f, 0}};
        EXPECT_EQ(capsuleSkeleton->points(), points);
        // Four triangles around the lower tip, eight along the side and four around the upper tip,
        // sixteen in total.
        EXPECT_EQ(capsuleSkeleton->triangles(),
                  (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
                                         3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8}));
        // The resizing above replaced skeletons, so an exact count of two more shows that the
        // outdated ones were released.
        EXPECT_EQ(sdk.getNbCCDSkeletons(), skeletons + 2);
        // Disabling the colliders gives up their skeletons too. The cars stay in the scene, so
        // without this the next pass would not start from the baseline.
        box->SetEnabled(false);
        capsule->SetEnabled(false);
        EXPECT_EQ(sdk.getNbCCDSkeletons(), skeletons);
    }
}

TEST_F(BoxCapsuleTest, ACentreChangeReposesTheShapeAndRefreshesTheBodysMass)
{
    GameObject* car = Scaled("Car");
    Rigidbody* body = AddTo<Rigidbody>(car, "Rigidbody");
    auto* box = AddTo<BoxCollider>(car, "BoxCollider");
    box->SetCenter(Vector3f(0, 0, 1));
    ExpectNear(box->GetShape()->getLocalPose().t, NxVec3(0, 0, 1));
    // The box is the body's sole shape here, so the centre of mass follows it. A stale value would
    // make the body turn about the wrong point.
    ExpectNear(body->GetActor()->getCMassLocalPosition(), NxVec3(0, 0, 1));
    ExpectNear(BoxShape(box).getDimensions(), NxVec3(0.5f, 0.5f, 0.5f));

    // A capsule along X: the kit capsule's Y axis turned onto the local X axis.
    auto* capsule = AddTo<CapsuleCollider>(Scaled("Pill"), "CapsuleCollider");
    // Becoming a child of the car makes the local pose relative to the car's actor. Both objects
    // sit at the origin, so the pose's translation is just the collider's centre.
    SetParentOf(&capsule->GetGameObject(), car);
    SetDirection(capsule, 0);
    capsule->SetHeight(3.0f);
    capsule->SetCenter(Vector3f(2, 0, 0));
    const NxMat34 pose = capsule->GetShape()->getLocalPose();
    ExpectNear(pose.t, NxVec3(2, 0, 0));
    // The second column of the matrix is where the kit's Y axis ends up. Minus X serves as well as
    // plus X, since a capsule is the same from both ends, but the sign is fixed by this check.
    ExpectNear(NxVec3(pose.M.m[0][1], pose.M.m[1][1], pose.M.m[2][1]), NxVec3(-1, 0, 0));
}

TEST_F(BoxCapsuleTest, CapsuleBoundsHoldBothCapsAndMatchTheKitsShape)
{
    GameObject* go = Scaled("Pill");
    go->GetTransform()->SetLocalPosition(Vector3f(1, 2, 3));
    auto* capsule = AddTo<CapsuleCollider>(go, "CapsuleCollider");
    capsule->SetHeight(3.0f);
    // With height 3 and radius 0.5 the half extent is 1.5 along the axis, caps included, and 0.5
    // across it.
    const struct {
        int32_t direction;
        Vector3f extent;
    } cases[] = {{1, {0.5f, 1.5f, 0.5f}}, {0, {1.5f, 0.5f, 0.5f}}, {2, {0.5f, 0.5f, 1.5f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        SetDirection(capsule, c.direction);
        const AABB bounds = capsule->GetWorldBounds();
        ExpectNear(bounds.m_Center, Vector3f(1, 2, 3));
        ExpectNear(bounds.m_Extent, c.extent);
        // The qualified call bypasses the capsule's own override and takes the base class's
        // result, which must agree within a slightly wider tolerance.
        const AABB kit = capsule->Collider::GetWorldBounds();
        ExpectNear(kit.m_Center, bounds.m_Center, 1e-4f);
        ExpectNear(kit.m_Extent, bounds.m_Extent, 1e-4f);
    }
    capsule->SetEnabled(false);
    // With the collider disabled the bounds shrink to a point at the object's position, with zero
    // extent.
    EXPECT_EQ(capsule->GetWorldBounds(), AABB(Vector3f(1, 2, 3), Vector3f()));
}

TEST_F(BoxCapsuleTest, StoredFormsAreTheColliderBlockThenTheGeometry)
{
    GameObject* go = Scaled("Crate");
    auto* box = AddTo<BoxCollider>(go, "BoxCollider");
    box->SetIsTrigger(true);
    box->SetSize(Vector3f(1, 2, 3));
    box->SetCenter(Vector3f(4, 5, 6));
    const InstanceID goID = go->GetInstanceID();
    // The whole record is 44 bytes: 8 for the object link, 8 for the material, 2 flags and 2 bytes
    // of padding, then two vectors of 12. The distinct numbers show any swap of size and centre.
    const std::vector<uint8_t> boxBytes = ByteStream()
                                              .Put(goID).Put(int32_t{0})       // m_GameObject
                                              .Put(int64_t{0})                 // m_Material
                                              .Put(uint8_t{1}).Put(uint8_t{1}) // m_IsTrigger, m_Enabled
                                              .Put(uint16_t{0})                // alignment
                                              .Put(Vector3f(1, 2, 3)).Put(Vector3f(4, 5, 6))
                                              .bytes;
    EXPECT_EQ(Written(*box, 0), boxBytes);

    auto* capsule = AddTo<CapsuleCollider>(go, "CapsuleCollider");
    capsule->SetEnabled(false);
    capsule->SetCenter(Vector3f(7, 8, 9));
    // Without the object link the record starts at the material. The axis lands at byte 20, the
    // offset SetDirection() writes to, and the centre comes after it.
    const std::vector<uint8_t> capsuleBytes = ByteStream()
                                                  .Put(int64_t{0})
                                                  .Put(uint8_t{0}).Put(uint8_t{0}).Put(uint16_t{0})
                                                  .Put(0.5f).Put(1.0f).Put(int32_t{1})
                                                  .Put(Vector3f(7, 8, 9))
                                                  .bytes;
    EXPECT_EQ(Written(*capsule, kSkipHierarchyLinks), capsuleBytes);

    // Read back into fresh colliders.
    auto* copy = CreateSceneObject<BoxCollider>(ClassIDs::BoxCollider);
    LabeledArray<uint8_t> stored{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Drops the 8 bytes of the object link, which a read with kSkipHierarchyLinks does not expect;
    // left in, they would shift the fields that follow.
    stored.assign(boxBytes.begin() + 8, boxBytes.end());
    ReadObjectFromBytes(*copy, stored, kSkipHierarchyLinks);
    EXPECT_TRUE(copy->GetIsTrigger());
    EXPECT_EQ(copy->GetSize(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetCenter(), Vector3f(4, 5, 6));

    struct Field {
        const char* name;
        const char* type;
        int32_t metaFlags;
    };
    const auto expectFields = [](Object& object, int32_t version, const std::vector<Field>& fields) {
        TypeTree tree;
        BuildTypeTree(object, tree, 0);
        EXPECT_EQ(tree.m_Version, version);
        // One more than listed, for the m_GameObject entry checked separately. The assertion
        // leaves the lambda on a mismatch, so the iterator below cannot run past the end.
        ASSERT_EQ(tree.m_Children.size(), fields.size() + 1);
        auto child = tree.m_Children.begin();
        EXPECT_EQ(child->m_Name, "m_GameObject");
        ++child;
        for (const Field& field : fields) {
            SCOPED_TRACE(field.name);
            EXPECT_EQ(child->m_Name, field.name);
            EXPECT_EQ(child->m_Type, field.type);
            EXPECT_EQ(child->m_MetaFlag, field.metaFlags);
            ++child;
        }
    };
    const Field colliderBlock[] = {{"m_Material", "PPtr<PhysicMaterial>", 0x800},
                                   {"m_IsTrigger", "bool", 0x800},
                                   {"m_Enabled", "bool", 0x101 | kMetaAlignAfter}};
    std::vector<Field> boxFields(std::begin(colliderBlock), std::end(colliderBlock));
    boxFields.insert(boxFields.end(), {{"m_Size", "Vector3f", 0x800}, {"m_Center", "Vector3f", 0}});
    // The two classes carry different versions, 2 for the box and 1 for the capsule, after an
    // identical collider block.
    expectFields(*box, 2, boxFields);
    std::vector<Field> capsuleFields(std::begin(colliderBlock), std::end(colliderBlock));
    capsuleFields.insert(capsuleFields.end(), {{"m_Radius", "float", 0x800},
                                               {"m_Height", "float", 0x800},
                                               {"m_Direction", "int", 0},
                                               {"m_Center", "Vector3f", 0}});
    expectFields(*capsule, 1, capsuleFields);
}

}  // namespace
