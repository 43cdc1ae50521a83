/*
 * Checks how a terrain collider turns a heightmap into a physics height field, and the capsules of
 * tree prefabs into static shapes beside it. The fixture starts a real physics scene; a test then
 * makes a bowl-shaped data asset, adds trees to it where wanted, and attaches the collider last,
 * because handing over the data is what triggers the build. Several tests then move the object, or
 * refresh or destroy the data, and look at which shapes and actors remain. The last two step the
 * simulation to see bodies meet the bowl.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxHeightFieldShape.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/PhysicMaterial.h"
#include "Runtime/physics/SphereCollider.h"
#include "Runtime/physics/WheelCollider.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/terrain/TerrainCollider.h"
#include "Runtime/terrain/TerrainData.h"
#include "tests/physics/ColliderTestSupport.h"

namespace TerrainColliderTests {

// Samples along a side, one more than the 32 cells between them. Being odd, it gives the bowl an
// exact middle sample, 16.
constexpr int kSide = 33;

// Starts the scene for each test and offers static makers that keep no state of their own; what
// they build is linked through the pointers passed from one to the next.
class TerrainColliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartPhysicsScene();
        // A fatal failure in SetUp makes gtest skip the test body, so tests can dereference the
        // scene without asking again.
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    // A bowl of 33 x 33 samples over 32 x 32 world units, 8 high at the
    // corners and 0 at sample (16, 16).
    static TerrainData* MakeBowl()
    {
        auto* data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        std::vector<int16_t> heights(size_t(kSide * kSide));
        // Each height is 63 times the squared distance from the middle. The corners get (256 +
        // 256) * 63 = 32256, which fits int16_t; a factor of 64 would give 32768 and overflow.
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
                heights[size_t(x * kSide + y)] = int16_t(((x - 16) * (x - 16) + (y - 16) * (y - 16)) * 63);
        // The y scale is the height a stored 32766 stands for. About 8.1265 makes the corner value
        // 32256 come out at 8, so ground at squared distance d from the middle is d / 64 high.
        data->GetHeightmap().SetData(kSide, kSide, 1, {1, 8 * 32766.0f / (512 * 63.0f), 1}, std::move(heights));
        return data;
    }
    static TerrainCollider* AddCollider(GameObject* go, TerrainData* data)
    {
        auto* collider = AddTo<TerrainCollider>(go, "TerrainCollider");
        // An enabled collider builds its shape in this call, so trees must already be in the data
        // for the first build to see them.
        collider->SetTerrainData(PPtr<TerrainData>(data));
        return collider;
    }
    // A prefab with a capsule collider of the radius, height and centre.
    static GameObject* CapsulePrefab(float radius, float height, const Vector3f& centre, int layer = 0)
    {
        GameObject* prefab = Node("Tree");
        prefab->SetLayer(uint32_t(layer));
        auto* capsule = AddTo<CapsuleCollider>(prefab, "CapsuleCollider");
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetCenter(centre);
        // Trees still get their capsules from it: the build takes the sizes, not the enabled
        // state.
        capsule->SetEnabled(false);  // the prefab's own shape stays out of the scene
        return prefab;
    }
    static void AddTree(TerrainData& data, GameObject* prefab, const Vector3f& position, float width, float height)
    {
        TreeDatabase& trees = data.GetTreeDatabase();
        trees.GetTreePrototypes().push_back(TreePrototype{PPtr<GameObject>(prefab), 1.0f});
        TreeInstance tree;
        // The position is a fraction of the terrain size, not world units: x = 0.5 lands 16 units
        // along the bowl.
        tree.position = position;
        tree.widthScale = width;
        tree.heightScale = height;
        // Every call appends a prototype, even for a repeated prefab, so the tree's index is the
        // last slot: 0 for the first tree, 1 for the second.
        tree.index = int32_t(trees.GetTreePrototypes().size() - 1);
        trees.GetInstances().push_back(tree);
    }
    static void Simulate(int steps)
    {
        NxScene& scene = *GetPhysicsScene();
        for (int i = 0; i < steps; ++i) {
            scene.simulate(0.02f);
            // Passing true waits for the step to finish, so the next simulate call starts from
            // fetched results.
            scene.fetchResults(NxRigidBodyFinished, true);
        }
    }
};

TEST_F(TerrainColliderTest, ShapeTakesTheHeightmapScalesAndStandsAxisAlignedAtTheObject)
{
    TerrainData* data = MakeBowl();
    GameObject* go = Node("Terrain");
    go->GetTransform()->SetPosition(Vector3f(3, 4, 5));
    // A turn of 0.7 radians about y. Neither it nor the scale below may reach the field, which is
    // expected with an identity rotation and row and column scales of 1.
    go->GetTransform()->SetRotation(Quaternionf(0, std::sin(0.35f), 0, std::cos(0.35f)));
    go->GetTransform()->SetLocalScale(Vector3f(2, 3, 4));
    TerrainCollider* collider = AddCollider(go, data);
    ASSERT_NE(collider->GetShape(), nullptr);
    NxHeightFieldShape* field = collider->GetShape()->isHeightField();
    ASSERT_NE(field, nullptr);
    const Vector3f& scale = data->GetHeightmap().GetScale();
    // The field multiplies raw samples by this, so 32766 becomes scale.y.
    EXPECT_FLOAT_EQ(field->getHeightScale(), scale.y / 32766.0f);
    EXPECT_EQ(field->getRowScale(), 1.0f);
    EXPECT_EQ(field->getColumnScale(), 1.0f);
    EXPECT_EQ(field->getHoleMaterial(), 1);
    EXPECT_EQ(field->getMeshFlags(), 1u);
    EXPECT_EQ(field->getMaterialIndexHighBits(), 0);
    // 33 samples one unit apart span 32 units. The y value inverts the full stored range, about
    // 8.13, rather than the bowl's own 8.
    EXPECT_FLOAT_EQ(collider->GetInverseTerrainSize().x, 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(collider->GetInverseTerrainSize().y, 1.0f / scale.y);
    // Building enters the collider in the heightmap's list, which is how a refresh of the
    // heightmap finds it.
    EXPECT_EQ(data->GetHeightmap().GetColliders(), std::vector<TerrainCollider*>{collider});
    const NxMat34 pose = collider->GetShape()->getGlobalPose();
    EXPECT_TRUE(pose.M.isIdentity());
    EXPECT_NEAR(pose.t.x, 3.0f, 1e-5f);
    EXPECT_NEAR(pose.t.y, 4.0f, 1e-5f);
    EXPECT_NEAR(pose.t.z, 5.0f, 1e-5f);

    // Turning and moving the object keeps the field unturned, at the new place.
    go->GetTransform()->SetRotation(Quaternionf(std::sin(0.15f), 0, 0, std::cos(0.15f)));
    go->GetTransform()->SetPosition(Vector3f(-1, 0, 2));
    const NxMat34 moved = collider->GetShape()->getGlobalPose();
    EXPECT_TRUE(moved.M.isIdentity());
    EXPECT_NEAR(moved.t.x, -1.0f, 1e-5f);
    EXPECT_NEAR(moved.t.z, 2.0f, 1e-5f);
}

TEST_F(TerrainColliderTest, DefaultMaterialIndexGivesTheHighBitsAndTheSameDataDoesNotRebuild)
{
    TerrainData* data = MakeBowl();
    auto* material = CreateSceneObject<PhysicMaterial>(ClassIDs::PhysicMaterial);
    // Keeps the kit material and changes just the index. 130 is 1 * 128 + 2, so its part above the
    // low seven bits is 1.
    material->SetKitMaterial(material->GetKitMaterial(), 130);
    TerrainCollider* collider = AddCollider(Node("Terrain"), data);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->isHeightField()->getMaterialIndexHighBits(), 0);

    data->GetHeightmap().SetDefaultPhysicMaterial(PPtr<PhysicMaterial>(material));
    // Handing over the same data again is not a rebuild, so the field keeps the 0 it was built
    // with although the default material has changed.
    collider->SetTerrainData(PPtr<TerrainData>(data));
    EXPECT_EQ(collider->GetShape()->isHeightField()->getMaterialIndexHighBits(), 0);
    // A refresh of the heightmap's physics rebuilds every listed collider.
    data->GetHeightmap().RefreshPhysics();
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->isHeightField()->getMaterialIndexHighBits(), 1);
}

TEST_F(TerrainColliderTest, NoTerrainDataMeansNoShapeAndNoMessage)
{
    // Capturing starts before the collider exists, so a message from any of the calls below would
    // be seen.
    ConsoleCapture console;
    auto* collider = AddTo<TerrainCollider>(Node("Terrain"), "TerrainCollider");
    collider->SetTerrainData(PPtr<TerrainData>());
    collider->BuildShape(nullptr);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_TRUE(ConsoleCapture::Text().empty()) << ConsoleCapture::Text();
}

TEST_F(TerrainColliderTest, DisabledColliderTakesTheDataAndBuildsWhenEnabled)
{
    TerrainData* data = MakeBowl();
    auto* collider = AddTo<TerrainCollider>(Node("Terrain"), "TerrainCollider");
    collider->SetEnabled(false);
    // While disabled, the collider just remembers the data; enabling it builds from that reference
    // with no second call.
    collider->SetTerrainData(PPtr<TerrainData>(data));
    EXPECT_EQ(collider->GetTerrainData(), PPtr<TerrainData>(data));
    EXPECT_EQ(collider->GetShape(), nullptr);
    collider->SetEnabled(true);
    EXPECT_NE(collider->GetShape(), nullptr);
}

TEST_F(TerrainColliderTest, TreeCapsulesFollowThePrefabAndTheTreeScales)
{
    TerrainData* data = MakeBowl();
    GameObject* small = CapsulePrefab(0.5f, 0.5f, Vector3f(0, 0, 0), 3);
    // The centre is off the origin on each axis, so the signs and scales applied to it show up in
    // the expected position.
    GameObject* offset = CapsulePrefab(0.5f, 4.0f, Vector3f(1, 2, 3));
    AddTree(*data, small, Vector3f(0.5f, 0.0f, 0.25f), 1.0f, 1.0f);
    AddTree(*data, offset, Vector3f(0.0f, 0.5f, 0.0f), -2.0f, 1.5f);
    AddTree(*data, nullptr, Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 1.0f);  // no prefab: skipped
    GameObject* go = Node("Terrain");
    go->GetTransform()->SetPosition(Vector3f(10, 20, 30));
    TerrainCollider* collider = AddCollider(go, data);
    ASSERT_EQ(collider->GetTreeShapes().size(), 2u);

    struct Expected {
        float radius, height;
        Vector3f position;
        uint16_t group;
    };
    const float sizeY = data->GetHeightmap().GetSize().y;
    // The first capsule stands at 0.5 * 32 = 16 and 0.25 * 32 = 8 from the terrain. Its cylinder
    // part, 0.5 - 2 * 0.5, would be negative and is held at 1e-5. The second has radius 0.5 * |-2|
    // = 1 and height 4 * 1.5 - 2 * 1 = 4; its centre (1, 2, 3) scales to (-2, 3, -6), keeping the
    // sign of the width.
    const Expected expected[] = {
        {0.5f, 1e-5f, {10 + 16, 20, 30 + 8}, 3},
        {1.0f, 6.0f - 2.0f, {10 - 2.0f, 20 + 0.5f * sizeY + 3.0f, 30 - 6.0f}, 0},
    };
    for (size_t i = 0; i < 2; ++i) {
        NxCapsuleShape* capsule = collider->GetTreeShapes()[i]->isCapsule();
        ASSERT_NE(capsule, nullptr);
        EXPECT_FLOAT_EQ(capsule->getRadius(), expected[i].radius) << i;
        EXPECT_FLOAT_EQ(capsule->getHeight(), expected[i].height) << i;
        EXPECT_EQ(capsule->getGroup(), expected[i].group) << i;
        // The shape points back to the terrain collider, not to the prefab's capsule.
        EXPECT_EQ(capsule->userData, collider);
        const NxVec3 at = capsule->getActor().getGlobalPosition();
        EXPECT_NEAR(at.x, expected[i].position.x, 1e-4f) << i;
        EXPECT_NEAR(at.y, expected[i].position.y, 1e-4f) << i;
        EXPECT_NEAR(at.z, expected[i].position.z, 1e-4f) << i;
        EXPECT_TRUE(capsule->getActor().getGlobalPose().M.isIdentity());
    }

    // The data going away releases the field and the trees.
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    MessagePayload destroyed = MessagePayload::FromInt(kTerrainDataDestroyed);
    go->SendInternalMessage(kOnTerrainChanged, destroyed);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_TRUE(collider->GetTreeShapes().empty());
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), actors - 3);
    EXPECT_TRUE(data->GetHeightmap().GetColliders().empty());
}

TEST_F(TerrainColliderTest, TreeActorFailureReportsOnceAndReleasesEveryTreeActor)
{
    TerrainData* data = MakeBowl();
    GameObject* prefab = CapsulePrefab(0.5f, 2.0f, Vector3f());
    AddTree(*data, prefab, Vector3f(0.1f, 0, 0.1f), 1, 1);
    AddTree(*data, prefab, Vector3f(0.2f, 0, 0.2f), 1, 1);
    // The NaN makes this tree's actor fail. Two good trees before it show that finished actors are
    // released again, and one after it that nothing is left over from the rest of the list.
    AddTree(*data, prefab, Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0.3f), 1, 1);
    AddTree(*data, prefab, Vector3f(0.4f, 0, 0.4f), 1, 1);
    const uint32_t before = GetPhysicsScene()->getNbActors();
    ConsoleCapture console;
    TerrainCollider* collider = AddCollider(Node("Terrain"), data);
    EXPECT_EQ(ConsoleCapture::Count(TerrainCollider::kTreeColliderError), 1u) << ConsoleCapture::Text();
    EXPECT_TRUE(collider->GetTreeShapes().empty());
    // Failing trees do not cost the terrain its own field.
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), before + 1);  // the field's actor only
}

TEST_F(TerrainColliderTest, TerrainDataDestroyedFirstLeavesTheColliderWithoutShape)
{
    TerrainData* data = MakeBowl();
    TerrainCollider* collider = AddCollider(Node("Terrain"), data);
    ASSERT_NE(collider->GetShape(), nullptr);
    DestroyObjectAndFree(data);
    EXPECT_EQ(collider->GetShape(), nullptr);
    // The collider may still hold a reference to the destroyed data; building from it must give no
    // shape.
    collider->BuildShape(nullptr);
    EXPECT_EQ(collider->GetShape(), nullptr);
}

TEST_F(TerrainColliderTest, SphereDroppedOnTheSlopeComesToRestAtTheBottom)
{
    TerrainData* data = MakeBowl();
    GameObject* terrain = Node("Terrain");
    // Puts the middle sample (16, 16) at the world origin, so the distance to the bottom is just
    // hypot(x, z).
    terrain->GetTransform()->SetPosition(Vector3f(-16, 0, -16));
    AddCollider(terrain, data);
    GameObject* ball = Node("Ball");
    // The ground here is (49 + 25) / 64, about 1.16 high, so the ball falls a little and then
    // rolls inwards.
    ball->GetTransform()->SetPosition(Vector3f(-7, 4, -5));
    AddTo<SphereCollider>(ball, "SphereCollider");
    auto* body = AddTo<Rigidbody>(ball, "Rigidbody");
    // Drag takes energy out of the ball; without it the ball could keep swinging through the
    // bottom.
    body->SetDrag(0.5f);
    body->SetAngularDrag(2.0f);
    // 1500 steps of 0.02 are 30 simulated seconds.
    Simulate(1500);
    const NxVec3 at = body->GetActor()->getGlobalPosition();
    EXPECT_LT(std::hypot(at.x, at.z), 1.0f) << at.x << ", " << at.z;
    EXPECT_NEAR(at.y, 0.5f, 0.1f);
}

TEST_F(TerrainColliderTest, WheelOnABoxBodyRestingOnTheTerrainIsGrounded)
{
    TerrainData* data = MakeBowl();
    GameObject* terrain = Node("Terrain");
    terrain->GetTransform()->SetPosition(Vector3f(-16, 0, -16));
    TerrainCollider* ground = AddCollider(terrain, data);
    GameObject* car = Node("Car");
    // The box is 0.4 tall, so its underside starts 0.4 above the lowest point of the bowl and the
    // car drops before it settles.
    car->GetTransform()->SetPosition(Vector3f(0, 0.6f, 0));
    auto* body = AddTo<Rigidbody>(car, "Rigidbody");
    body->SetMass(100.0f);
    AddTo<BoxCollider>(car, "BoxCollider")->SetSize(Vector3f(1.0f, 0.4f, 1.0f));
    GameObject* wheelObject = Node("Wheel", car);
    auto* wheel = AddTo<WheelCollider>(wheelObject, "WheelCollider");
    wheel->SetRadius(0.3f);
    wheel->SetSuspensionDistance(0.3f);
    // Three simulated seconds for the car to settle before the wheel is asked for its contact.
    Simulate(150);
    WheelHit hit;
    ASSERT_TRUE(wheel->GetGroundHit(hit));
    // The hit must name the terrain collider itself, which needs the way back from the physics
    // shape to its component.
    EXPECT_EQ(hit.collider, ground);
    EXPECT_GT(hit.force, 0.0f);
}

}  // namespace TerrainColliderTests
