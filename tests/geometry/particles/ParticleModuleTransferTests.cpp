/*
 * Checks the stored layout of a whole particle system's settings, the repairs made to bad values,
 * and the field names each module declares. StoredParticleSettings holds the modules and runs them
 * through one templated Transfer, which serves the binary writer and reader alike; Write and Read
 * wrap it with a memory buffer. The layout has no markers between modules, so the order of the
 * calls in Transfer is the format itself. The type tree tests run modules through a third kind of
 * transfer that records names and types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/geometry/particles/ClampVelocityModule.h"
#include "Runtime/geometry/particles/CollisionModule.h"
#include "Runtime/geometry/particles/ColorBySpeedModule.h"
#include "Runtime/geometry/particles/ColorModule.h"
#include "Runtime/geometry/particles/EmissionModule.h"
#include "Runtime/geometry/particles/ExternalForcesModule.h"
#include "Runtime/geometry/particles/ForceModule.h"
#include "Runtime/geometry/particles/InitialModule.h"
#include "Runtime/geometry/particles/RotationBySpeedModule.h"
#include "Runtime/geometry/particles/RotationModule.h"
#include "Runtime/geometry/particles/ShapeModule.h"
#include "Runtime/geometry/particles/SizeBySpeedModule.h"
#include "Runtime/geometry/particles/SizeModule.h"
#include "Runtime/geometry/particles/SubModule.h"
#include "Runtime/geometry/particles/UVModule.h"
#include "Runtime/geometry/particles/VelocityModule.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// The main settings and all sixteen modules in the stored order of a
// particle system, with each module's repairs right after its transfer.
struct StoredParticleSettings {
    ParticleMainSettings main;
    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    SubModule sub;

    // Reordering, adding or dropping a call here shifts the bytes that follow and makes stored
    // data unreadable. The repairs come after each transfer: on a read they fix what was just
    // loaded, and on a write they change the object but not the values already handed to the
    // writer.
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        // The main settings are transferred directly and not as a named child, so their first
        // field sits at offset 0.
        main.Transfer(transfer);
        main.MakeConsistent();
        transfer.Transfer(initial, "InitialModule");
        initial.CheckConsistency();
        transfer.Transfer(shape, "ShapeModule");
        shape.CheckConsistency();
        transfer.Transfer(emission, "EmissionModule");
        emission.CheckConsistency();
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(uv, "UVModule");
        uv.CheckConsistency();
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(externalForces, "ExternalForcesModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        clampVelocity.CheckConsistency();
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        sizeBySpeed.CheckConsistency();
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        rotationBySpeed.CheckConsistency();
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        colorBySpeed.CheckConsistency();
        transfer.Transfer(collision, "CollisionModule");
        collision.CheckConsistency();
        // Must come straight after the collision module, because its enabled flag shares a
        // four-byte group with collisionMessages.
        transfer.Transfer(sub, "SubModule");
    }
};

using Bytes = LabeledArray<uint8_t>;

class ParticleModuleTransfer : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    // Takes the settings by non-const reference, since writing also repairs them.
    static Bytes Write(StoredParticleSettings& settings)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        settings.Transfer(transfer);
        EXPECT_TRUE(transfer.GetCursor().Complete());
        return bytes;
    }

    static void Read(StoredParticleSettings& settings, const Bytes& bytes)
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        // The reader is told the full size, and End closes the read after the last module.
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        settings.Transfer(transfer);
        transfer.GetCursor().End();
    }
};

} // namespace

TEST_F(ParticleModuleTransfer, MainSettingsArePackedAndTheSubModuleFollowsTheCollisionFlag)
{
    StoredParticleSettings settings;
    settings.main.lengthInSec = 2.5f;
    settings.main.looping = false;
    settings.collision.collisionMessages = true;
    settings.sub.enabled = true;
    settings.sub.subEmitterDeath1.SetInstanceID(0);
    const Bytes bytes = Write(settings);
    float length = 0.0f;
    std::memcpy(&length, bytes.data(), 4);
    EXPECT_EQ(length, 2.5f);
    // Four bools right after the four words: looping, prewarm, playOnAwake, moveWithTransform.
    EXPECT_EQ(bytes[16], 0);
    EXPECT_EQ(bytes[17], 0);
    EXPECT_EQ(bytes[18], 1);
    EXPECT_EQ(bytes[19], 1);
    // The Initial module's "enabled" then its alignment.
    EXPECT_EQ(bytes[20], 1);
    EXPECT_EQ(bytes[21], 0);
    // The last module: collisionMessages, the SubModule's enabled, alignment,
    // then six references of 8 bytes.
    const size_t subStart = bytes.size() - 6 * 8 - 4;
    ASSERT_GT(subStart, 2u);
    EXPECT_EQ(bytes[subStart], 1);      // collisionMessages
    EXPECT_EQ(bytes[subStart + 1], 1);  // SubModule "enabled"
    EXPECT_EQ(bytes[subStart + 2], 0);

    StoredParticleSettings copy;
    Read(copy, bytes);
    EXPECT_EQ(copy.main.lengthInSec, 2.5f);
    EXPECT_FALSE(copy.main.looping);
    EXPECT_TRUE(copy.collision.collisionMessages);
    EXPECT_TRUE(copy.sub.enabled);
    // Writing the copy again has to give identical bytes, which also covers the fields that are
    // not compared one by one above.
    EXPECT_EQ(Write(copy), bytes);
}

TEST_F(ParticleModuleTransfer, EveryModuleIsRepairedAfterATransfer)
{
    StoredParticleSettings settings;
    settings.main.lengthInSec = 0.0f;
    settings.main.startDelay = -1.0f;
    // NaN fails every ordered comparison, so a repair that only tests for too small or too large
    // could let it through.
    settings.main.speed = std::numeric_limits<float>::quiet_NaN();
    settings.shape.type = 12;
    settings.shape.angle = -4.0f;
    settings.shape.radius = 0.0f;
    settings.shape.placementMode = -1;
    settings.uv.tilesY = 0;
    settings.uv.rowIndex = 7;
    settings.uv.cycles = 2.7f;
    settings.clampVelocity.dampen = 3.0f;
    settings.clampVelocity.magnitude.scalar = -1.0f;
    settings.sizeBySpeed.range = Vector2f(5.0f, 1.0f);
    settings.rotationBySpeed.range = Vector2f(5.0f, 1.0f);
    settings.collision.bounce = 9.0f;
    settings.collision.particleRadius = 0.0f;
    // The write itself repairs what it transfers.
    Write(settings);
    EXPECT_EQ(settings.main.lengthInSec, 0.1f);
    EXPECT_EQ(settings.main.startDelay, 0.0f);
    // NaN cannot be moved to a nearest bound, so the speed falls back to 1.
    EXPECT_EQ(settings.main.speed, 1.0f);
    EXPECT_EQ(settings.shape.type, 9);
    EXPECT_EQ(settings.shape.angle, 0.0f);
    EXPECT_EQ(settings.shape.radius, 0.01f);
    EXPECT_EQ(settings.shape.placementMode, 0);
    EXPECT_EQ(settings.uv.tilesY, 1);
    // With tilesY raised from 0 to 1 there is a single row, and row 7 ends up as row 0.
    EXPECT_EQ(settings.uv.rowIndex, 0);
    EXPECT_EQ(settings.uv.cycles, 2.0f);
    EXPECT_EQ(settings.clampVelocity.dampen, 1.0f);
    EXPECT_EQ(settings.clampVelocity.magnitude.scalar, 0.0f);
    // Both ranges start out reversed as 5 to 1, but they are repaired from opposite sides. Here
    // the lower end is pulled to 0.001 below the upper one, 1 - 0.001.
    EXPECT_FLOAT_EQ(settings.sizeBySpeed.range.x, 0.999f);
    // Here the lower end stays and the upper one is pushed to 5 + 0.001. Sharing one repair
    // between the two modules would change how stored ranges load.
    EXPECT_FLOAT_EQ(settings.rotationBySpeed.range.y, 5.001f);
    EXPECT_EQ(settings.collision.bounce, 2.0f);
    EXPECT_EQ(settings.collision.particleRadius, 0.01f);

    struct Cycles {
        float stored;
        float repaired;
    };
    // Cycles are cut to a whole number, not rounded, and are at least 1: 1.9 becomes 1, and -3
    // becomes 1 too.
    for (const Cycles c : {Cycles{1.9f, 1.0f}, Cycles{2.7f, 2.0f}, Cycles{-3.0f, 1.0f}}) {
        UVModule uv;
        uv.cycles = c.stored;
        uv.CheckConsistency();
        EXPECT_EQ(uv.cycles, c.repaired) << c.stored;
    }
}

namespace {

// Lets the module describe itself to a type tree and returns the name and type of its direct
// children in stored order. It also checks that the root's type equals the given name, so callers
// pass the class name.
template <class T>
std::vector<std::pair<std::string, std::string>> Fields(T& module, const char* name)
{
    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(module, name);
    EXPECT_EQ(tree.m_Type, name);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const TypeTree& field : tree.m_Children)
        fields.emplace_back(field.m_Name.c_str(), field.m_Type.c_str());
    return fields;
}

} // namespace

TEST_F(ParticleModuleTransfer, TypeTreeNamesEachModuleAfterItsClass)
{
    StoredParticleSettings settings;
    const auto emission = Fields(settings.emission, "EmissionModule");
    std::vector<std::string> names;
    for (const auto& field : emission)
        names.push_back(field.first);
    // These names and their order belong to the stored form. The bursts appear as eight single
    // fields, the counts before the times, under names that differ from the array members.
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "m_Type", "rate", "cnt0", "cnt1", "cnt2", "cnt3", "time0",
                                                "time1", "time2", "time3", "m_BurstCount"}));
    EXPECT_EQ(emission[2].second, "MinMaxCurve");
    // Index 11 is the last of the twelve fields, the burst count, which is stored in one byte.
    EXPECT_EQ(emission[12 - 1].second, "UInt8");
    const auto sub = Fields(settings.sub, "SubModule");
    // The enabled flag and six references make seven fields, so index 2 below is the second
    // reference.
    ASSERT_EQ(sub.size(), 7u);
    EXPECT_EQ(sub[2], (std::pair<std::string, std::string>{"subEmitterBirth1", "PPtr<ParticleSystem>"}));
    const auto bySpeed = Fields(settings.sizeBySpeed, "SizeBySpeedModule");
    // Looked up from the back, so the check holds however many fields come before the range.
    EXPECT_EQ(bySpeed.back(), (std::pair<std::string, std::string>{"range", "Vector2f"}));
    const auto color = Fields(settings.initial, "InitialModule");
    EXPECT_EQ(color[3], (std::pair<std::string, std::string>{"startColor", "MinMaxGradient"}));
}
