/*
 * Turns a rate and timed bursts into whole particle counts. CalculateEmission builds a fractional
 * count through RateAt, and Finish splits it, carrying the fraction in the caller's
 * ParticleEmissionState. The same state has to come back each step, or low rates would never add
 * up to a particle.
 */
#include "Runtime/geometry/particles/EmissionModule.h"

#include <algorithm>
#include <cmath>

EmissionModule::EmissionModule() : ParticleSystemModule(true) {}

void EmissionModule::CheckConsistency()
{
    rate.scalar = std::isnan(rate.scalar) ? 0.0f : std::max(rate.scalar, 0.0f);
    // Has to follow the clamp, since the fast forms are built from the scalar.
    rate.BuildFastForms();
    // Stored data may claim more bursts than the module holds.
    m_BurstCount = uint8_t(BurstCount());
    for (int i = 0; i < BurstCount(); ++i)
        burstTimes[i] = std::isnan(burstTimes[i]) ? 0.0f : std::max(burstTimes[i], 0.0f);
}

float EmissionModule::RateAt(float time, float duration)
{
    return std::max(rate.Evaluate(time / duration, 1.0f), 0.0f);
}

int EmissionModule::Finish(ParticleEmissionState& state, float n)
{
    // For n = 2.5 and a remainder of 0.75, interval is 0.4, 3 particles are returned and 0.25 is
    // carried over.
    state.interval = n >= 0.0001f ? 1.0f / n : 1.0f;
    const float total = n + state.remainder;
    // Counts no particle array could hold (and NaN) saturate instead of
    // overflowing the conversion; the remainder then starts over.
    constexpr float kMostParticles = 1.0e9f;
    // Negated so that NaN enters the branch too.
    if (!(total < kMostParticles)) {
        state.remainder = 0.0f;
        return std::isnan(total) ? 0 : int(kMostParticles);
    }
    const int whole = int(std::trunc(total));
    state.remainder = total - float(whole);
    return whole;
}

ParticleEmissionCount EmissionModule::CalculateEmission(ParticleEmissionState& state, const Vector3f& emitterVelocity,
                                                        float t0, float t1, float dt, float duration)
{
    ParticleEmissionCount out;
    if (m_Type != kByTime) {
        const float speed = std::sqrt(emitterVelocity.x * emitterVelocity.x + emitterVelocity.y * emitterVelocity.y +
                                      emitterVelocity.z * emitterVelocity.z);
        const float n = speed * (RateAt(t1, duration) * dt);
        out.spreadCount = Finish(state, n);
        out.count = out.spreadCount;
        return out;
    }
    const float a = std::max(t1, 0.0f);
    const float b = std::max(t0, 0.0f);
    // The cycle restarted within the step. With duration 5, t0 = 4.9 and t1 = 0.1, the rate covers
    // 0 to 0.1 and 4.9 to 5.
    const bool wrapped = a < b;
    float n = 0.0f;
    float end = a;
    if (wrapped) {
        n = a * RateAt(a, duration);
        end = duration;
    }
    n += (end - b) * RateAt(end, duration);
    out.spreadCount = Finish(state, n);
    out.count = out.spreadCount;
    float upper = a;
    if (wrapped) {
        for (int i = 0; i < BurstCount(); ++i)
            if (burstTimes[i] >= 0.0f && burstTimes[i] < a)
                out.count += burstCounts[i];
        // The small excess lets a burst set exactly at duration fire on the wrap, as the window
        // excludes its upper end.
        upper = duration + 0.0001f;
    }
    for (int i = 0; i < BurstCount(); ++i)
        if (burstTimes[i] >= b && burstTimes[i] < upper)
            out.count += burstCounts[i];
    return out;
}
