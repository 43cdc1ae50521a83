/*
 * Checks the table of well-known value IDs against zlib's crc32 of each name, and covers bad
 * indices, simultaneous first calls and preparation by the start-up callbacks.
 */
#include <cstring>
#include <thread>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

using namespace gaitwork;

namespace {

TEST(WellKnownValueIdsTests, IdsAreTheCrc32OfTheNames)
{
    EXPECT_EQ(WellKnownValueId(0), 0xBE047A60u);
    EXPECT_EQ(WellKnownValueId(43), 0x7D7FBE84u);
    EXPECT_STREQ(WellKnownValueTable()[43].name, "GravityWeight");
    EXPECT_EQ(WellKnownValueId(102), 0xC233C3B4u);
    EXPECT_STREQ(WellKnownValueTable()[102].name, "DynamicCurve");
    for (uint32_t i = 0; i < kWellKnownValueCount; ++i) {
        const char* name = WellKnownValueTable()[i].name;
        const uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name)));
        EXPECT_EQ(WellKnownValueId(i), static_cast<uint32_t>(expected)) << name;
    }
}

TEST(WellKnownValueIdsTests, IndicesOutsideTheTableAnswerZero)
{
#ifdef NDEBUG
    // 103 is the first index past the end. With NDEBUG a bad index answers 0; without it the call
    // has to end the process with a message containing "out of range".
    EXPECT_EQ(WellKnownValueId(103), 0u);
    EXPECT_EQ(WellKnownValueId(0xFFFFFFFFu), 0u);
#else
    EXPECT_DEATH(WellKnownValueId(103), "out of range");
#endif
}

TEST(WellKnownValueIdsTests, TwoFirstCallsShareOneTable)
{
    const WellKnownValue* seen[2] = {};
    std::thread first([&] { seen[0] = WellKnownValueTable(); });
    std::thread second([&] { seen[1] = WellKnownValueTable(); });
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0][43].id, 0x7D7FBE84u);
}

TEST(WellKnownValueIdsTests, TheStartUpCallbacksPrepareTheTable)
{
    // Holds only while nothing earlier in the same process has built the CRC table.
    EXPECT_FALSE(IsCrc32TableBuilt());
    RunRuntimeInitCallbacks();
    EXPECT_TRUE(IsCrc32TableBuilt());
    // Building again after the callbacks must leave the table usable: the CRC of "T" still equals
    // the ID at index 0.
    BuildCrc32Table();
    EXPECT_TRUE(IsCrc32TableBuilt());
    EXPECT_EQ(ComputeCrc32("T", 1), 0xBE047A60u);
    RunRuntimeCleanupCallbacks();
}

} // namespace
