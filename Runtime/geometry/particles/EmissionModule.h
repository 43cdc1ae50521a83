#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// The emission carried from one computation to the next: the spacing of the
// last computation's rate particles (in fractions of its step, or 1) and the
// fraction of a particle not yet emitted.
struct ParticleEmissionState {
    float interval = 0.0f;
    float remainder = 0.0f;
};

// What one emission computation gives: `count` new particles, of which the
// first `spreadCount` are rate particles spread over the step and the rest
// burst particles born at its end.
struct ParticleEmissionCount {
    int count = 0;
    int spreadCount = 0;
};

// How many particles a system emits: a rate per second of system time
// (type 0) or per unit the emitter travels (type 1), plus up to four bursts
// at fixed times of the cycle.
class EmissionModule : public ParticleSystemModule {
public:
    static constexpr int kMaxBursts = 4;
    enum Type : int32_t { kByTime = 0, kByDistance = 1 };

    EmissionModule();

    // Rate scalar raised to 0 (fast forms rebuilt), burst count cut to 4,
    // burst times in use raised to 0; a stored NaN takes 0.
    void CheckConsistency();

    // The particles emitted between cycle times t0 and t1 (seconds) of a step
    // of dt seconds in a cycle of `duration` seconds; updates `state`. Any
    // type but 0 counts by the emitter's travelled distance and fires no
    // bursts.
    ParticleEmissionCount CalculateEmission(ParticleEmissionState& state, const Vector3f& emitterVelocity, float t0,
                                            float t1, float dt, float duration);

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);

    int32_t m_Type = kByTime;
    MinMaxCurve rate;
    uint16_t burstCounts[kMaxBursts] = {30, 30, 30, 30};
    float burstTimes[kMaxBursts] = {};
    uint8_t m_BurstCount = 0;

private:
    // The rate at cycle time `time`, read from the upper curve; never negative.
    float RateAt(float time, float duration);
    // Turns the fractional count n into whole rate particles.
    static int Finish(ParticleEmissionState& state, float n);
    int BurstCount() const { return m_BurstCount < kMaxBursts ? m_BurstCount : kMaxBursts; }
};

template <class TransferT>
void EmissionModule::Transfer(TransferT& transfer)
{
    static const char* const kCountNames[kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kTimeNames[kMaxBursts] = {"time0", "time1", "time2", "time3"};
    TransferBase(transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(rate, "rate");
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(burstCounts[i], kCountNames[i]);
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(burstTimes[i], kTimeNames[i]);
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.AlignTo4();
}
