// The kit's height fields: what a field keeps of its description, and the
// height-field shape's rays and contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxContactStreamIterator.h"
#include "Platform/PhysicsKit/NxHeightField.h"
#include "Platform/PhysicsKit/NxHeightFieldShape.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxSceneQuery.h"
#include "Platform/PhysicsKit/NxUserContactReport.h"
#include "Platform/PhysicsKit/NxWheelShape.h"
#include "Platform/PhysicsKit/NxWheelShapeDesc.h"
#include "platform/KitErrorLog.h"

namespace {

// Counts the notifications and lists the shapes of every pair in them, two entries a pair, so
// entries 0 and 1 are the first pair reported.
struct ContactCounter final : NxUserContactReport {
    int reports = 0;
    std::vector<NxShape*> shapes;
    void onContactNotify(NxContactPair& pair, uint32_t) override
    {
        ++reports;
        NxContactStreamIterator stream(pair.stream);
        // The iterator has to be advanced before its shapes are read, the first pair included.
        while (stream.goNextPair()) {
            shapes.push_back(stream.getShape(0));
            shapes.push_back(stream.getShape(1));
        }
    }
};

// A rows x columns grid of heights; the samples carry material 5 in both
// material fields and the tessellation bit.
struct Grid {
    // Heights are stored row by row: (r, c) is at r * columns + c.
    uint32_t rows, columns;
    std::vector<int16_t> heights;

    // The height takes the low 16 bits. The cast to uint16_t keeps a negative height from
    // spreading its sign into the fields above: -1 packs to 0x0585FFFF.
    uint32_t Sample(size_t k) const { return uint16_t(heights[k]) | (5u << 16) | (1u << 23) | (5u << 24); }
    std::vector<uint32_t> Samples() const
    {
        std::vector<uint32_t> samples(heights.size());
        for (size_t k = 0; k < heights.size(); ++k)
            samples[k] = Sample(k);
        return samples;
    }
    // The description points into samples without copying, so the caller's vector must outlive its
    // use; a temporary from Samples() would not do.
    NxHeightFieldDesc Desc(const std::vector<uint32_t>& samples) const
    {
        NxHeightFieldDesc desc;
        desc.nbRows = rows;
        desc.nbColumns = columns;
        desc.samples = samples.data();
        desc.convexEdgeThreshold = 4.0f;
        return desc;
    }
    // The stored height at (row, column) in grid units, over the two
    // triangles that split each cell from (r, c) to (r + 1, c + 1).
    float At(float r, float c) const
    {
        // The cell index stops at the last cell, so a point on the far edge still has four
        // corners: with 9 rows, r = 8 gives cell 7 and fraction 1. Neither r nor c may be
        // negative.
        const int ir = std::min(int(r), int(rows) - 2), ic = std::min(int(c), int(columns) - 2);
        const float fr = r - float(ir), fc = c - float(ic);
        auto h = [&](int a, int b) { return float(heights[size_t(a) * columns + size_t(b)]); };
        // Past the diagonal towards the next row, the triangle is (0,0), (1,0), (1,1); otherwise
        // it is (0,0), (0,1), (1,1). With corner heights h00 = 0, h10 = 10, h11 = 40, fr = 0.5 and
        // fc = 0.25, this gives 0 + 5 + 7.5 = 12.5. On the diagonal both formulas agree.
        if (fr > fc)
            return h(ir, ic) + fr * (h(ir + 1, ic) - h(ir, ic)) + fc * (h(ir + 1, ic + 1) - h(ir + 1, ic));
        return h(ir, ic) + fc * (h(ir, ic + 1) - h(ir, ic)) + fr * (h(ir + 1, ic + 1) - h(ir, ic + 1));
    }
};

// The seed is fixed by the caller, so a failure can be repeated with the same heights.
Grid RandomGrid(uint32_t rows, uint32_t columns, unsigned seed)
{
    std::mt19937 random(seed);
    // Within the range of int16_t, and partly below zero so that signed heights are covered too.
    std::uniform_int_distribution<int> height(-2000, 30000);
    Grid grid{rows, columns, {}};
    for (uint32_t k = 0; k < rows * columns; ++k)
        grid.heights.push_back(int16_t(height(random)));
    return grid;
}

// Gives each test an SDK and a scene with gravity of 10 downwards. The SDK reports to errors,
// which lets tests count the complaints a refused call makes.
class PhysicsKitHeightField : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &errors, NxPhysicsSDKDesc{}, nullptr);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -10.0f, 0.0f};
        scene = sdk->createScene(desc);
    }
    void TearDown() override { NxReleasePhysicsSDK(sdk); }

    // Puts a static actor with one height-field shape into the scene. Rows run along x and columns
    // along z, and sample (0, 0) lies at the actor's position; scale holds the row, height and
    // column scales in that order.
    NxActor* Place(NxHeightField* field, NxVec3 at, NxVec3 scale)
    {
        NxHeightFieldShapeDesc shape;
        shape.heightField = field;
        shape.rowScale = scale.x;
        shape.heightScale = scale.y;
        shape.columnScale = scale.z;
        NxActorDesc actor;
        actor.globalPose.t = at;
        actor.shapes.push_back(&shape);
        return scene->createActor(actor);
    }
    // Where a ray straight down from high above (x, z) meets the scene.
    bool HitDown(float x, float z, NxRaycastHit& hit)
    {
        // From y 1000 and with a length of 2000 the ray reaches down to y -1000, beyond the
        // heights used in these tests.
        const NxRay ray{{x, 1000.0f, z}, {0.0f, -1.0f, 0.0f}};
        return scene->raycastClosestShape(ray, NxAllShapes, hit, 0xFFFFFFFFu, 2000.0f,
                                          NxRaycastImpact | NxRaycastNormal | NxRaycastShape) != nullptr;
    }

    KitErrorLog errors;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

TEST_F(PhysicsKitHeightField, KeepsItsDescriptionAndACopyOfTheSamples)
{
    Grid grid = RandomGrid(3, 4, 1);
    // Index 5 in a grid of 4 columns is row 1, column 1, read back below as -1 to show that the
    // sign survives.
    grid.heights[5] = -1;
    // Every sample followed by 4 unused bytes.
    std::vector<uint32_t> strided;
    // The filler is a value that would show up among the saved cells if the stride were ignored.
    for (size_t k = 0; k < grid.heights.size(); ++k)
        strided.insert(strided.end(), {grid.Sample(k), 0xDEADBEEFu});
    NxHeightFieldDesc desc = grid.Desc(strided);
    desc.sampleStride = 8;
    NxHeightField* field = sdk->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    strided.assign(strided.size(), 0);  // the field holds its own copy

    EXPECT_EQ(field->getNbRows(), 3u);
    EXPECT_EQ(field->getNbColumns(), 4u);
    EXPECT_EQ(field->getFormat(), uint32_t(NxHeightFieldS16TM));
    // The field packs its copy tightly, whatever the stride of the description.
    EXPECT_EQ(field->getSampleStride(), 4u);
    EXPECT_EQ(field->getThickness(), 0.0f);
    EXPECT_EQ(field->getConvexEdgeThreshold(), 4.0f);
    EXPECT_EQ(field->getFlags(), 0u);
    EXPECT_EQ(sdk->getNbHeightFields(), 1u);
    std::vector<uint32_t> cells(12);
    EXPECT_EQ(field->saveCells(cells.data(), 12 * 4), 48u);
    EXPECT_EQ(cells, grid.Samples());
    // Seven bytes have room for one whole sample of 4 bytes, and the return value is the number of
    // bytes written.
    EXPECT_EQ(field->saveCells(cells.data(), 7), 4u);  // whole samples only
    EXPECT_EQ(field->getHeight(1, 1), -1);
    // Rows are numbered 0 to 2 here; a row outside the grid reads as height 0.
    EXPECT_EQ(field->getHeight(3, 0), 0);
}

TEST_F(PhysicsKitHeightField, RefusesDescriptionsItCannotHold)
{
    // Enough for the 4 x 4 grid that every case starts from, so what spoil changes is the one
    // reason for a refusal.
    const std::vector<uint32_t> samples(16, 0);
    struct Case {
        const char* name;
        void (*spoil)(NxHeightFieldDesc&);
    } cases[] = {
        {"one row", [](NxHeightFieldDesc& d) { d.nbRows = 1; }},
        {"one column", [](NxHeightFieldDesc& d) { d.nbColumns = 1; }},
        {"other format", [](NxHeightFieldDesc& d) { d.format = 2; }},
        {"short stride", [](NxHeightFieldDesc& d) { d.sampleStride = 2; }},
        {"no samples", [](NxHeightFieldDesc& d) { d.samples = nullptr; }},
        {"too many samples", [](NxHeightFieldDesc& d) { d.nbRows = d.nbColumns = 1u << 16; }},
        {"thickness not finite", [](NxHeightFieldDesc& d) { d.thickness = std::numeric_limits<float>::quiet_NaN(); }},
    };
    // The case with too many samples asks for 65536 * 65536 = 2^32 of them, one more than the
    // largest 32-bit number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NxHeightFieldDesc desc;
        desc.nbRows = desc.nbColumns = 4;
        desc.samples = samples.data();
        c.spoil(desc);
        // Emptied for each case so that the count below is that of this refusal alone.
        errors.errors.clear();
        EXPECT_EQ(sdk->createHeightField(desc), nullptr);
        EXPECT_EQ(errors.errors.size(), 1u);
    }
    EXPECT_EQ(sdk->getNbHeightFields(), 0u);
}

// Rays meet the field on the triangles split from (r, c) to (r + 1, c + 1),
// with the grid starting at the actor's position.
TEST_F(PhysicsKitHeightField, DownwardRaysMeetTheSplitCellsAtTheShapesPose)
{
    const Grid grid = RandomGrid(9, 7, 2);
    const std::vector<uint32_t> samples = grid.Samples();
    // Three different scales and an offset on every axis, so that mixing up rows and columns or
    // dropping the position would move the hits.
    const NxVec3 at{-3.0f, 2.0f, 5.0f}, scale{1.5f, 0.002f, 2.5f};
    NxActor* actor = Place(sdk->createHeightField(grid.Desc(samples)), at, scale);
    ASSERT_NE(actor, nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < 100; ++k) {
        // Nine rows and seven columns make 8 by 6 cells, so r and c cover the whole field. For r =
        // 2 and c = 3 the ray is at x = -3 + 3 = 0 and z = 5 + 7.5 = 12.5.
        const float r = unit(random) * 8.0f, c = unit(random) * 6.0f;
        NxRaycastHit hit;
        ASSERT_TRUE(HitDown(at.x + r * scale.x, at.z + c * scale.z, hit)) << r << ", " << c;
        // The allowance of 0.06 is small against heights that may run from y -2 to 62.
        EXPECT_NEAR(hit.worldImpact.y, at.y + grid.At(r, c) * scale.y, 1e-3f * 60.0f) << r << ", " << c;
        EXPECT_GT(hit.worldNormal.y, 0.0f);
        EXPECT_EQ(hit.shape, actor->getShapes()[0]);
    }
    NxRaycastHit miss;
    // Half a unit outside in x but inside the columns in z, so it is the row bound that is tested.
    EXPECT_FALSE(HitDown(at.x - 0.5f, at.z + 1.0f, miss));  // before the first row
}

TEST_F(PhysicsKitHeightField, RebuildingKeepsTheHandleAndItsShapesFollow)
{
    Grid grid{4, 4, std::vector<int16_t>(16, 100)};
    std::vector<uint32_t> samples = grid.Samples();
    NxHeightField* field = sdk->createHeightField(grid.Desc(samples));
    NxActor* actor = Place(field, {0, 0, 0}, {1, 0.01f, 1});
    NxRaycastHit hit;
    ASSERT_TRUE(HitDown(1.5f, 1.5f, hit));
    // A height of 100 at scale 0.01 is y 1; the larger grid's 300 below gives y 3.
    EXPECT_NEAR(hit.worldImpact.y, 1.0f, 1e-4f);

    Grid larger{6, 5, std::vector<int16_t>(30, 300)};
    samples = larger.Samples();
    // Loads new samples into the same object. The actor is not touched, so the rays below show
    // that its shape uses the new data.
    EXPECT_TRUE(field->loadFromDesc(larger.Desc(samples)));
    EXPECT_EQ(field->getNbRows(), 6u);
    // The old 4 x 4 grid ended at 3 in both directions, while the new one reaches 5 in x and 4 in
    // z.
    ASSERT_TRUE(HitDown(4.5f, 3.5f, hit));  // beyond the old grid
    EXPECT_NEAR(hit.worldImpact.y, 3.0f, 1e-4f);
    // One shape uses the field, and rebuilding must neither add nor drop its reference.
    EXPECT_EQ(field->getReferenceCount(), 1u);

    NxHeightFieldDesc bad = larger.Desc(samples);
    bad.nbRows = 0;
    // A refused rebuild leaves the earlier contents in place, as the row count shows.
    EXPECT_FALSE(field->loadFromDesc(bad));
    EXPECT_EQ(field->getNbRows(), 6u);

    // In use by a shape it stays; released once the shape is gone.
    sdk->releaseHeightField(*field);
    EXPECT_EQ(sdk->getNbHeightFields(), 1u);
    // The log is not cleared in this test, so the count covers every call up to here.
    EXPECT_EQ(errors.errors.size(), 1u);
    // Releasing the actor takes its shape along, and with it the reference that held the field.
    scene->releaseActor(*actor);
    sdk->releaseHeightField(*field);
    EXPECT_EQ(sdk->getNbHeightFields(), 0u);
}

TEST_F(PhysicsKitHeightField, ABoxRestsOnItAndItsContactsAreReported)
{
    ContactCounter contacts;
    scene->setUserContactReport(&contacts);
    // Contacts are reported for the pair of groups 0 and 2: the ground stays in group 0, and the
    // box is put into group 2 below, before the first step.
    scene->setActorGroupPairFlags(0, 2, NxNotifyOnTouch);
    Grid grid{5, 5, std::vector<int16_t>(25, 1000)};
    const std::vector<uint32_t> samples = grid.Samples();
    // Five samples at spacing 2 span -4 to 4 in x and z, and 1000 at scale 0.001 makes a flat top
    // at y 1.
    NxActor* ground = Place(sdk->createHeightField(grid.Desc(samples)), {-4, 0, -4}, {2, 0.001f, 2});
    NxBoxShapeDesc shape;
    shape.dimensions = {0.5f, 0.5f, 0.5f};
    NxBodyDesc body;
    body.mass = 1.0f;
    NxActorDesc desc;
    desc.globalPose.t = {0.3f, 3.0f, -0.2f};
    desc.body = &body;
    desc.shapes.push_back(&shape);
    NxActor* box = scene->createActor(desc);
    box->setGroup(2);
    // Three seconds in all. The box falls 1.5 units in about 0.55 s, which leaves the rest for it
    // to settle at 1 + 0.5 = 1.5.
    for (int i = 0; i < 150; ++i) {
        scene->simulate(0.02f);
        // Waits for the step to finish, so the pose is up to date when the next step starts.
        scene->fetchResults(NxRigidBodyFinished, true);
    }
    EXPECT_NEAR(box->getGlobalPose().t.y, 1.5f, 0.05f);
    EXPECT_GT(contacts.reports, 0);
    ASSERT_GE(contacts.shapes.size(), 2u);
    const NxShape* field = ground->getShapes()[0];
    // The order of the two shapes within a pair is left open.
    EXPECT_TRUE(contacts.shapes[0] == field || contacts.shapes[1] == field);
}

// What a car on the terrain needs: its wheels find the field as ground, and
// overlap tests see it.
TEST_F(PhysicsKitHeightField, WheelsStandOnItAndSpheresOverlapIt)
{
    Grid grid{9, 9, std::vector<int16_t>(81, 2000)};
    const std::vector<uint32_t> samples = grid.Samples();
    NxActor* ground = Place(sdk->createHeightField(grid.Desc(samples)), {-8, 0, -8}, {2, 0.001f, 2});
    const NxShape& field = *ground->getShapes()[0];
    // The surface is at y 2. The sphere's lowest point is at 1.9 here and at 2.2 in the next
    // check, which must miss.
    EXPECT_TRUE(field.checkOverlapSphere(NxSphere{{0.5f, 2.2f, 0.5f}, 0.3f}));
    EXPECT_FALSE(field.checkOverlapSphere(NxSphere{{0.5f, 2.5f, 0.5f}, 0.3f}));

    NxBoxShapeDesc chassis;
    chassis.dimensions = {0.5f, 0.2f, 0.5f};
    NxWheelShapeDesc wheel;
    wheel.radius = 0.4f;
    wheel.suspensionTravel = 0.3f;
    wheel.suspension.spring = 100.0f;
    // The wheel's centre starts at y 2.7, and radius plus travel reach 0.7 below it, right at the
    // surface. The chassis bottom is at 2.8, so it is the wheel that meets the ground first.
    wheel.localPose.t = {0.0f, -0.3f, 0.0f};
    NxBodyDesc body;
    body.mass = 1.0f;
    NxActorDesc desc;
    desc.globalPose.t = {0.0f, 3.0f, 0.0f};
    desc.body = &body;
    desc.shapes.push_back(&chassis);
    desc.shapes.push_back(&wheel);
    NxActor* car = scene->createActor(desc);
    ASSERT_NE(car, nullptr);
    // Shapes keep the order in which they were added: 0 is the chassis, 1 the wheel.
    NxWheelShape* tyre = car->getShapes()[1]->isWheel();
    ASSERT_NE(tyre, nullptr);
    // A tenth of a second, in which the car drops by about 0.05, enough to bring the ground within
    // the wheel's reach.
    for (int i = 0; i < 5; ++i) {
        scene->simulate(0.02f);
        scene->fetchResults(NxRigidBodyFinished, true);
    }
    NxWheelContactData contact;
    // getContact returns the shape under the wheel and fills in contact, so the ground must be the
    // field itself.
    EXPECT_EQ(tyre->getContact(contact), &field);
    EXPECT_NEAR(contact.contactPoint.y, 2.0f, 1e-3f);
    EXPECT_NEAR(contact.contactNormal.y, 1.0f, 1e-4f);
}

}  // namespace
