/*
 * Checks how many particles CalculateEmission hands out for one time step, from a steady rate and
 * from bursts, and that the settings survive a binary round trip. A call takes the emitter
 * velocity, the cycle time before and after the step, the step length and the cycle duration. What
 * the rate yields goes into spreadCount, and count adds the bursts on top. The fraction of a
 * particle left over stays in ParticleEmissionState, so a test that spans several steps passes one
 * state through its calls in time order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/geometry/particles/EmissionModule.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"

namespace {

EmissionModule WithRate(float rate)
{
    EmissionModule module;
    module.rate.scalar = rate;
    module.CheckConsistency();
    return module;
}

const Vector3f kStill(0.0f, 0.0f, 0.0f);

} // namespace

TEST(EmissionModule, RateParticlesCarryTheirFractionAcrossSteps)
{
    // Ten per second over 0.03 s is 0.3 particles a step. The sums run 0.3, 0.6, 0.9, 1.2, so the
    // fourth step emits one and keeps 0.2; then 0.5, 0.8, 1.1 lets the seventh emit the next.
    EmissionModule module = WithRate(10.0f);
    ParticleEmissionState state;
    std::vector<int> counts;
    float time = 0.0f;
    for (int step = 0; step < 7; ++step) {
        const float next = time + 0.03f;
        counts.push_back(module.CalculateEmission(state, kStill, time, next, 0.03f, 5.0f).count);
        time = next;
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 0, 0, 1}));
    EXPECT_NEAR(state.interval, 1.0f / 0.3f, 1e-4f);

    // Two constants emit at the upper one; a negative rate counts as none.
    EmissionModule constants;
    constants.rate.minMaxState = kMinMaxRandomConstants;
    constants.rate.minCurve.GetKeys()[0].value = 2.0f;
    constants.rate.maxCurve.GetKeys()[0].value = 8.0f;
    ParticleEmissionState fresh;
    EXPECT_EQ(constants.CalculateEmission(fresh, kStill, 0.0f, 1.0f, 1.0f, 5.0f).count, 8);
    constants.rate.maxCurve.GetKeys()[0].value = -8.0f;
    EXPECT_EQ(constants.CalculateEmission(fresh, kStill, 1.0f, 2.0f, 1.0f, 5.0f).count, 0);
}

TEST(EmissionModule, AWrappingStepCountsBothPiecesAndFiresBurstsAtBothEnds)
{
    EmissionModule module;
    // Rate rises linearly from 0 at the cycle start to 1 at its end.
    module.rate.minMaxState = kMinMaxCurve;
    module.rate.maxCurve.GetKeys()[0] = Keyframe(0.0f, 0.0f, 1.0f, 1.0f);
    module.rate.maxCurve.GetKeys()[1] = Keyframe(1.0f, 1.0f, 1.0f, 1.0f);
    module.rate.scalar = 1000.0f;
    module.m_BurstCount = 3;
    module.burstCounts[0] = 7;
    module.burstTimes[0] = 0.0f;
    module.burstCounts[1] = 11;
    module.burstTimes[1] = 5.0f;
    module.burstCounts[2] = 100;
    module.burstTimes[2] = 2.0f;
    module.CheckConsistency();
    ParticleEmissionState state;
    // The step runs from 4.98 over the end of a 5 s cycle to 0.01, so 0.02 s lie before the wrap
    // and 0.01 s after it. The first piece is taken at the cycle's end, where the curve is 1, and
    // gives 20; the second at 0.01 / 5 = 0.002 gives 0.02. Of these 20.02 particles 20 come out
    // and 0.02 stays as the remainder.
    const ParticleEmissionCount emitted = module.CalculateEmission(state, kStill, 4.98f, 0.01f, 0.03f, 5.0f);
    const float expected = 0.01f * 1000.0f * 0.002f + 0.02f * 1000.0f * 1.0f;
    EXPECT_EQ(emitted.spreadCount, int(expected));
    EXPECT_NEAR(state.remainder, expected - float(int(expected)), 1e-3f);
    // The burst of 100 at 2 s lies outside both pieces and must not show up here.
    EXPECT_EQ(emitted.count, emitted.spreadCount + 7 + 11);

    // Without a wrap a burst at exactly the duration never fires; one at the
    // step's start does.
    ParticleEmissionState other;
    const ParticleEmissionCount atEnd = module.CalculateEmission(other, kStill, 4.97f, 5.0f, 0.03f, 5.0f);
    EXPECT_GT(atEnd.spreadCount, 0);
    EXPECT_EQ(atEnd.count, atEnd.spreadCount);
    // The state still holds a rate fraction from the call before, so the burst is isolated by
    // subtracting spreadCount instead of expecting a fixed total.
    const ParticleEmissionCount across = module.CalculateEmission(other, kStill, 1.99f, 2.01f, 0.02f, 5.0f);
    EXPECT_EQ(across.count - across.spreadCount, 100);
    module.m_BurstCount = 0;
    EXPECT_EQ(module.CalculateEmission(other, kStill, 0.0f, 0.0f, 0.0f, 5.0f).count, 0);
}

TEST(EmissionModule, ByDistanceFollowsTheEmitterSpeed)
{
    EmissionModule module = WithRate(5.0f);
    module.m_Type = EmissionModule::kByDistance;
    module.m_BurstCount = 1;
    module.burstTimes[0] = 0.0f;
    ParticleEmissionState state;
    // An emitter at rest covers no distance. The burst time 0 falls on the start of this step, yet
    // the expected total stays 0.
    EXPECT_EQ(module.CalculateEmission(state, kStill, 0.0f, 0.5f, 0.5f, 5.0f).count, 0);
    // 2 units in a 0.5 s frame: 4 units per second.
    EXPECT_EQ(module.CalculateEmission(state, Vector3f(0.0f, 4.0f, 0.0f), 0.5f, 1.0f, 0.5f, 5.0f).count, 10);
}

TEST(EmissionModule, StoredBurstCountsAboveFourAreCutAndTheFormRoundTrips)
{
    GetAllocationManager().ThreadInitialize();
    EmissionModule module;
    module.enabled = false;
    module.m_BurstCount = 4;
    module.burstTimes[3] = 1.5f;
    module.burstCounts[3] = 9;
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        transfer.Transfer(module, "EmissionModule");
        ASSERT_TRUE(transfer.GetCursor().Complete());
    }
    // enabled + alignment, m_Type, rate, four counts, four times, the count aligned.
    const size_t rateBytes = 4 + 2 * (4 + 2 * 16 + 8) + 4;
    // With 96 bytes for the rate the sum is 132, which puts m_BurstCount at offset 128, followed
    // by three bytes of padding.
    ASSERT_EQ(bytes.size(), 4 + 4 + rateBytes + 8 + 16 + 4);
    EXPECT_EQ(bytes[0], 0);
    bytes[bytes.size() - 4] = 200;  // m_BurstCount as a damaged file might hold it
    EmissionModule copy;
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        transfer.Transfer(copy, "EmissionModule");
        transfer.GetCursor().End();
    }
    copy.CheckConsistency();
    EXPECT_FALSE(copy.enabled);
    EXPECT_EQ(copy.m_BurstCount, 4);
    EXPECT_EQ(copy.burstCounts[3], 9);
    // The copy is disabled and still counts particles, so CalculateEmission does not look at
    // enabled; that check is up to its caller.
    ParticleEmissionState state;
    // One rate particle in the second plus the fourth burst.
    EXPECT_EQ(copy.CalculateEmission(state, kStill, 1.0f, 2.0f, 1.0f, 5.0f).count, 1 + 9);
}
