/*
 * Checks how the 2D physics settings are stored, repaired and applied to the world.
 * StoredSettings2D holds the values as plain fields and turns them into the expected bytes, which
 * Load reads into the live settings object and Written produces from it. Loading fills in the
 * object's values, after which a test calls CheckConsistency to have them clamped or OnAwake to
 * have them reach the world, the fixtures and the bodies. The last test does the same kind of
 * range check for a material.
 */
#include <cstring>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "ConsoleCapture.h"
#include "tests/physics/2d/Physics2DTestSupport.h"

namespace {

// The stored form of the 2D settings.
struct StoredSettings2D {
    // The initial values of these fields are the defaults the settings are expected to write, so a
    // test changes just the values it is about.
    float gravity[2] = {0.0f, -9.81f};
    int32_t velocityIterations = 8;
    int32_t positionIterations = 3;
    // The positions match the Physics2DSettings::k... constants used as indexes in the tests, so
    // reordering one without the other would load values into the wrong setting.
    float solver[11] = {1.0f, 0.2f, 8.0f, 100.0f, 360.0f, 0.01f, 0.2f, 0.75f, 0.5f, 0.01f, 2.0f};
    // In stored order: rays hit triggers, rays start in colliders, and a change stops callbacks.
    bool flags[3] = {true, true, false};
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);

    // Appends the fields in stored order. With 32 matrix rows the result is 8 + 8 + 8 + 44 + 3 + 1
    // + 4 + 128 = 204 bytes.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes;
        auto raw = [&](const void* value, size_t size) {
            const auto* p = static_cast<const uint8_t*>(value);
            bytes.insert(bytes.end(), p, p + size);
        };
        raw(gravity, sizeof(gravity));
        // Two zero integers stand for a material reference that points at nothing.
        const int32_t noReference[2] = {0, 0};
        raw(noReference, sizeof(noReference));
        raw(&velocityIterations, 4);
        raw(&positionIterations, 4);
        raw(solver, sizeof(solver));
        for (bool flag : flags)
            bytes.push_back(flag ? 1 : 0);
        // The three flags end at byte 71. One byte of padding brings the row count that follows to
        // offset 72, a multiple of four.
        bytes.push_back(0);
        // The row count goes in front of the rows, which is what lets a test store a matrix
        // shorter than 32.
        const uint32_t count = static_cast<uint32_t>(matrix.size());
        raw(&count, 4);
        raw(matrix.data(), matrix.size() * 4);
        return bytes;
    }
};

class Physics2DSettingsTest : public Physics2DTest {
protected:
    void Load(const StoredSettings2D& stored)
    {
        const std::vector<uint8_t> plain = stored.Bytes();
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        bytes.assign(plain.begin(), plain.end());
        ReadObjectFromBytes(*settings, bytes, kSerializedFileData);
    }
    std::vector<uint8_t> Written()
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*settings, bytes, kSerializedFileData);
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(Physics2DSettingsTest, DefaultsWriteTheStoredFormAndLoadedValuesWriteBackUnchanged)
{
    // Compares the complete byte sequence, so a changed default, order or padding fails here. It
    // also shows that the OnAwake call in SetUp leaves the stored values alone.
    EXPECT_EQ(Written(), StoredSettings2D().Bytes());
    StoredSettings2D stored;
    stored.gravity[0] = 1.5f;
    stored.velocityIterations = 12;
    stored.solver[3] = 50.0f;  // fixed by the library, yet kept
    stored.flags[0] = false;
    stored.flags[2] = true;
    stored.matrix[4] = 0x0000FFFFu;
    Load(stored);
    EXPECT_EQ(Written(), stored.Bytes());
    EXPECT_TRUE(settings->GetChangeStopsCallbacks());
    EXPECT_FALSE(settings->GetRaycastsHitTriggers());
}

TEST_F(Physics2DSettingsTest, AShortLayerMatrixIsFilledWithCollidingRows)
{
    StoredSettings2D stored;
    // Row 0 has just bit 0 cleared and row 1 has no bits set. Rows 2 to 31 are absent and must
    // come out as all ones.
    stored.matrix = {0xFFFFFFFEu, 0x0u};
    Load(stored);
    ASSERT_EQ(settings->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(settings->GetLayerRow(1), 0u);
    EXPECT_EQ(settings->GetLayerRow(2), 0xFFFFFFFFu);
    EXPECT_EQ(settings->GetLayerRow(31), 0xFFFFFFFFu);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(0, 0));
    // The answer comes from the row of the first argument: bit 1 of row 0 is set, so the pair
    // collides, although bit 0 of row 1 is clear.
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(0, 1));
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(1, 5));
}

TEST_F(Physics2DSettingsTest, ConsistencyClampsIterationsAndTuningValuesOnly)
{
    StoredSettings2D stored;
    stored.velocityIterations = 0;
    stored.positionIterations = -4;
    stored.solver[Physics2DSettings::kMinPenetrationForPenalty] = 5.0f;
    stored.solver[Physics2DSettings::kVelocityThreshold] = -1.0f;
    stored.solver[Physics2DSettings::kTimeToSleep] = 2e6f;
    // Gravity is outside the clamping, so even this extreme value has to come through unchanged.
    stored.gravity[1] = -1e9f;
    Load(stored);
    ConsoleCapture console;
    settings->CheckConsistency();
    // Both iteration counts have a lower limit of 1, so 0 and -4 end up the same.
    EXPECT_EQ(settings->GetVelocityIterations(), 1);
    EXPECT_EQ(settings->GetPositionIterations(), 1);
    EXPECT_EQ(settings->GetMinPenetrationForPenalty(), 1.0f);
    EXPECT_EQ(settings->GetVelocityThreshold(), 0.0001f);
    EXPECT_EQ(settings->GetSolverValue(Physics2DSettings::kTimeToSleep), 1000000.0f);
    EXPECT_EQ(settings->GetGravity().y, -1e9f);
}

TEST_F(Physics2DSettingsTest, OutOfRangeLayersAreReportedAndCollide)
{
    ConsoleCapture console;
    // False means the pair is not ignored, so a bad layer number in either position falls back to
    // colliding.
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(0, -1));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(-1, 3));
    const std::string text = ConsoleCapture::Text();
    EXPECT_NE(text.find("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"), std::string::npos);
}

TEST_F(Physics2DSettingsTest, LibraryFixedValuesSetAwayFromTheirDefaultAreWarnedAbout)
{
    StoredSettings2D stored;
    stored.solver[Physics2DSettings::kBaumgarteScale] = 0.3f;
    stored.solver[Physics2DSettings::kVelocityThreshold] = 2.0f;  // applied per fixture: no warning
    Load(stored);
    // Capturing starts after the load, so the text examined is what OnAwake writes.
    ConsoleCapture console;
    settings->OnAwake(0);
    const std::string text = ConsoleCapture::Text();
    EXPECT_NE(text.find("m_BaumgarteScale"), std::string::npos);
    EXPECT_EQ(text.find("m_VelocityThreshold"), std::string::npos);
}

TEST_F(Physics2DSettingsTest, SkinRadiusAndVelocityThresholdReachExistingFixtures)
{
    GameObject* go = Make("box");
    BoxCollider2D* box = AddBox(go);
    CircleCollider2D* circle = AddCircle(Make("circle"));
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    // The shape radius of a box is its skin and comes from the minimum penetration setting, 0.01
    // by default.
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetShape()->m_radius, 0.01f);
    StoredSettings2D stored;
    stored.solver[Physics2DSettings::kMinPenetrationForPenalty] = 0.05f;
    stored.solver[Physics2DSettings::kVelocityThreshold] = 3.0f;
    Load(stored);
    settings->OnAwake(0);
    // The fixtures are fetched again after OnAwake, so the check holds whether they were altered
    // in place or replaced.
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetShape()->m_radius, 0.05f);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetRestitutionThreshold(), 3.0f);
    // For a circle the shape radius is the circle's real size, so the skin setting must not
    // overwrite it.
    EXPECT_FLOAT_EQ(circle->GetFixtures()[0]->GetShape()->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(circle->GetFixtures()[0]->GetRestitutionThreshold(), 3.0f);
}

TEST_F(Physics2DSettingsTest, OnlyNonZeroGravityWakesDynamicBodiesWithGravityScale)
{
    Rigidbody2D* falling = AddBody(Make("falling"));
    Rigidbody2D* floating = AddBody(Make("floating", Vector3f(5, 0, 0)));
    floating->SetGravityScale(0.0f);
    // Both bodies are put to sleep by hand, so a later awake state can only come from applying the
    // settings.
    falling->GetBody()->SetAwake(false);
    floating->GetBody()->SetAwake(false);
    StoredSettings2D stored;
    stored.gravity[1] = 0.0f;
    Load(stored);
    settings->OnAwake(0);
    EXPECT_TRUE(falling->IsSleeping());
    // The vertical part is still zero from the first load. Gravity becomes (2, 0), which is enough
    // to wake the body that gravity can move.
    stored.gravity[0] = 2.0f;
    Load(stored);
    settings->OnAwake(0);
    EXPECT_FALSE(falling->IsSleeping());
    EXPECT_TRUE(floating->IsSleeping());
    EXPECT_EQ(World().GetGravity(), b2Vec2(2.0f, 0.0f));
}

TEST_F(Physics2DSettingsTest, MaterialValuesAreRepairedIntoRange)
{
    auto* material = CreateSceneObject<PhysicsMaterial2D>(ClassIDs::PhysicsMaterial2D);
    material->Reset();
    EXPECT_FLOAT_EQ(material->GetFriction(), 0.4f);
    EXPECT_EQ(material->GetBounciness(), 0.0f);
    // The setters are given values beyond both ends of the range. After CheckConsistency they must
    // sit on the limits, 0 for friction and 100000 for bounciness.
    material->SetFriction(-1.0f);
    material->SetBounciness(200000.0f);
    material->CheckConsistency();
    EXPECT_EQ(material->GetFriction(), 0.0f);
    EXPECT_EQ(material->GetBounciness(), 100000.0f);
}

}  // namespace
