/*
 * Checks the height field that a heightmap builds for the physics kit: its layout and materials,
 * its rebuilding and release, and its agreement with the heightmap's own interpolation. The
 * fixture starts the object runtime and its modules, which brings the physics SDK to life. The
 * last test leaves all that out to cover a heightmap with no physics present.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxHeightField.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxSceneQuery.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/PhysicMaterial.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/terrain/Heightmap.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// The object runtime with every module's classes, the physics module among them.
class HeightmapPhysics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The classes have to be registered before their init callbacks run, and the SDK is asked
        // for only after those callbacks.
        StartObjectRuntime(false);
        RegisterClassList();
        RegisterAllClasses();
        CallClassInitCallbacks();
        ASSERT_NE(GetPhysicsSDK(), nullptr);
    }
    void TearDown() override { CallClassCleanupCallbacks(); }

    // 33 x 33 samples of rolling ground.
    static void Hills(Heightmap& map, const Vector3f& scale)
    {
        std::vector<int16_t> heights(33 * 33);
        // The fixed seed gives the same ground on every run. Heights span 0 to 32766, the full
        // stored range.
        std::mt19937 random(3);
        std::uniform_int_distribution<int> height(0, 32766);
        for (int16_t& h : heights)
            h = int16_t(height(random));
        map.SetData(33, 33, 1, scale, std::move(heights));
    }
};

TEST_F(HeightmapPhysics, TheKitFieldHoldsTheSamplesWithTheDefaultMaterial)
{
    auto* material = static_cast<PhysicMaterial*>(
        Object::CreateByClassID(ClassIDs::PhysicMaterial, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // Keeps the kit material and changes only its index. 200 is above 127, so the cell check below
    // shows what becomes of an index that does not fit seven bits.
    material->SetKitMaterial(material->GetKitMaterial(), 200);
    Heightmap map(nullptr);
    Hills(map, {2, 40, 3});
    EXPECT_EQ(map.GetDefaultMaterialIndex(), 0);
    map.SetDefaultPhysicMaterial(PPtr<PhysicMaterial>(material));
    EXPECT_EQ(map.GetDefaultMaterialIndex(), 200);

    NxHeightField* field = map.GetPhysicsHeightField();
    ASSERT_NE(field, nullptr);
    // A second request returns the field already built.
    EXPECT_EQ(map.GetPhysicsHeightField(), field);
    EXPECT_EQ(field->getNbRows(), 33u);
    EXPECT_EQ(field->getNbColumns(), 33u);
    EXPECT_EQ(field->getFormat(), 1u);
    EXPECT_EQ(field->getSampleStride(), 4u);
    EXPECT_EQ(field->getThickness(), 0.0f);
    EXPECT_EQ(field->getConvexEdgeThreshold(), 4.0f);
    std::vector<uint32_t> cells(33 * 33);
    field->saveCells(cells.data(), uint32_t(cells.size() * 4));
    for (size_t k = 0; k < cells.size(); ++k) {
        // Each cell is 32 bits with the height in the low half. The cast compares the plain bits,
        // without sign extension.
        ASSERT_EQ(cells[k] & 0xFFFFu, uint16_t(map.GetHeights()[k])) << k;
        // Both material bytes keep the low seven bits of the index, 200 - 128 = 72. The bit 0x80
        // is set beside it in the lower byte only.
        ASSERT_EQ(cells[k] >> 16, 72u | 0x80u | (72u << 8)) << k;
    }

    // Rebuilt in place: the same handle with the new samples.
    map.SetData(17, 17, 0, {1, 1, 1}, std::vector<int16_t>(17 * 17, 9));
    map.RefreshPhysics();
    // Shapes hold on to the handle, so it must survive even a change of grid size, here from 33 to
    // 17 samples a side.
    EXPECT_EQ(map.GetPhysicsHeightField(), field);
    EXPECT_EQ(field->getNbRows(), 17u);
    EXPECT_EQ(field->getHeight(16, 16), 9);

    map.ReleasePhysicsHeightField();
    // The map was the only one with a field in the SDK, so a count of zero shows that the release
    // reached the kit.
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 0u);
    DestroyObjectAndFree(material);
}

// A shape over the field scaled as the terrain is: rays straight down land
// on the terrain's own interpolated height.
TEST_F(HeightmapPhysics, RaysDownTheFieldMeetTheInterpolatedHeight)
{
    Heightmap map(nullptr);
    const Vector3f scale{2.5f, 60.0f, 1.5f};
    Hills(map, scale);
    NxScene* scene = GetPhysicsSDK()->createScene(NxSceneDesc{});
    ASSERT_NE(scene, nullptr);
    NxHeightFieldShapeDesc shape;
    shape.heightField = map.GetPhysicsHeightField();
    shape.rowScale = scale.x;
    // The kit multiplies stored integers by this, so a sample at full stored height stands
    // scale.y, 60 units, above the actor.
    shape.heightScale = scale.y / Heightmap::kStoredFullHeight;
    shape.columnScale = scale.z;
    NxActorDesc actor;
    // Off the origin on all three axes, so a mistake in applying the pose would show in the hits.
    const NxVec3 at{10.0f, -4.0f, 7.0f};
    actor.globalPose.t = at;
    // The descriptor takes the address of the local shape, which therefore has to live until
    // createActor has run.
    actor.shapes.push_back(&shape);
    ASSERT_NE(scene->createActor(actor), nullptr);

    const Vector3f size = map.GetSize();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < 100; ++k) {
        const float u = unit(random), v = unit(random);
        // The ray starts above the highest possible ground, -4 + 60 = 56, and its 1000 units reach
        // well below the lowest at -4, so it must cross the field.
        const NxRay ray{{at.x + u * size.x, 500.0f, at.z + v * size.z}, {0.0f, -1.0f, 0.0f}};
        NxRaycastHit hit;
        ASSERT_NE(scene->raycastClosestShape(ray, NxAllShapes, hit, 0xFFFFFFFFu, 1000.0f, NxRaycastImpact), nullptr);
        // The tolerance grows with the height scale: 0.001 x 60 = 0.06 units.
        EXPECT_NEAR(hit.worldImpact.y, at.y + map.GetInterpolatedHeight(u, v), 1e-3f * scale.y) << u << ", " << v;
    }
    // The scene goes first, since its shape still uses the field that is released next.
    GetPhysicsSDK()->releaseScene(*scene);
    map.ReleasePhysicsHeightField();
}

// A plain test without the fixture, so no physics module is started. The request must give null,
// and refresh and release must do nothing.
TEST(HeightmapWithoutPhysics, BuildsNoKitField)
{
    Heightmap map(nullptr);
    map.SetData(17, 17, 0, {1, 1, 1}, std::vector<int16_t>(17 * 17));
    EXPECT_EQ(map.GetPhysicsHeightField(), nullptr);
    map.RefreshPhysics();
    map.ReleasePhysicsHeightField();
    EXPECT_EQ(map.GetPhysicsHeightField(), nullptr);
}

}  // namespace
