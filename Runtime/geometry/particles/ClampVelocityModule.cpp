/*
 * Pulls particle speeds that lie above a limit back towards it, measuring velocity plus
 * animatedVelocity and writing only velocity. OnStep takes one route per call: either each axis is
 * limited on its own along the module's axes, or the whole speed is limited through ClampSpeeds.
 * ClampSpeeds receives the limit as a callable, so one loop serves constant limits, fast curve
 * forms and sampled curves alike. Limits that vary are looked up by the particle's normalised age,
 * and random ones also by its seed.
 */
#include "Runtime/geometry/particles/ClampVelocityModule.h"

#include <cmath>

#include "Runtime/geometry/particles/ParticleLanes.h"
#include "Runtime/geometry/particles/ParticleModuleUtility.h"
#include "Runtime/geometry/particles/ParticleRandom.h"

namespace {

// s when it is within the limit, else pulled towards the limit by `dampen`.
inline float Damped(float s, float limit, float dampen)
{
    // With s = 10, limit = 4 and dampen = 0.25 the result is 4 * 0.25 + 0.75 * 10 = 8.5. A dampen
    // of 1 lands on the limit at once, and 0 leaves s unchanged.
    return s <= limit ? s : limit * dampen + (1.0f - dampen) * s;
}

// velocity[i] such that the speed |velocity + animatedVelocity| of each
// particle of [first, end) is pulled towards limit(i) by `dampen` where it is
// above. limit is evaluated once per particle, in order.
template <class LimitF>
void ClampSpeeds(ParticleArrays& p, size_t first, size_t end, float dampen, LimitF&& limit)
{
    Vector3f* velocity = p.velocity.data();
    const Vector3f* animated = p.animatedVelocity.data();
    size_t i = first;
#if ORVANE_PARTICLE_LANES
    const __m128 keep = _mm_set1_ps(dampen);
    const __m128 rest = _mm_set1_ps(1.0f - dampen);
    const __m128 tiny = _mm_set1_ps(0.00001f);
    for (; i + 4 <= end; i += 4) {
        // Evaluated in order, gathered in registers (no store-to-load trip).
        const float l0 = limit(i);
        const float l1 = limit(i + 1);
        const float l2 = limit(i + 2);
        const __m128 bound = _mm_setr_ps(l0, l1, l2, limit(i + 3));
        const VectorLanes extra = LoadLanes(animated + i);
        const VectorLanes v = AddLanes(LoadLanes(velocity + i), extra);
        const __m128 s = _mm_sqrt_ps(SquaredLengthLanes(v));
        const __m128 pulled = _mm_add_ps(_mm_mul_ps(bound, keep), _mm_mul_ps(rest, s));
        const __m128 damped = SelectLanes(_mm_cmple_ps(s, bound), s, pulled);
        // A lane at rest divides 0 by 0; the comparison mask turns that lane's scale into 0 before
        // it can reach velocity. The stored velocity is then -animatedVelocity, so the total speed
        // is zero.
        const __m128 scale = _mm_and_ps(_mm_cmpgt_ps(s, tiny), _mm_div_ps(damped, s));
        StoreLanes(velocity + i, SubtractLanes(ScaleLanes(v, scale), extra));
    }
#endif
    // Takes the up to three particles left over from the lanes, or the whole range when lanes are
    // compiled out, with the same threshold and formula.
    for (; i < end; ++i) {
        const float bound = limit(i);
        const Vector3f v = velocity[i] + animated[i];
        const float s = Magnitude(v);
        const float scale = s > 0.00001f ? Damped(s, bound, dampen) / s : 0.0f;
        velocity[i] = v * scale - animated[i];
    }
}

} // namespace

void ClampVelocityModule::OnStep(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p,
                                 size_t first, size_t end)
{
    if (separateAxis) {
        Matrix4x4f toModule;
        Matrix4x4f back;
        // The limits apply along the module's axes: velocities go there and back.
        const bool convert = GetModuleSpaceMatrices(inWorldSpace, main.moveWithTransform, state.emitterMatrix,
                                                    state.emitterInverse, toModule, back);
        for (size_t i = first; i < end; ++i) {
            const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
            float r[3];
            // One seed yields three random numbers, so the x, y and z limits vary independently of
            // each other.
            ParticleRandom3(p.randomSeed[i], kRandomOffset, r);
            const float limits[3] = {x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2])};
            Vector3f v = p.velocity[i] + p.animatedVelocity[i];
            if (convert)
                v = toModule.MultiplyVector3(v);
            for (int axis = 0; axis < 3; ++axis) {
                const float c = v[axis];
                // The limit bounds the size of the component and the sign is put back afterwards.
                // For c = -6, a limit of 2 and dampen 0.5, Damped gives 4 and the component
                // becomes -4.
                const float magnitude = Damped(std::fabs(c), limits[axis], dampen);
                v[axis] = c < 0.0f ? -magnitude : magnitude;
            }
            v = v - p.animatedVelocity[i];
            if (convert)
                v = back.MultiplyVector3(v);
            p.velocity[i] = v;
        }
        return;
    }
    const int16_t mode = magnitude.minMaxState;
    if (mode == kMinMaxConstant) {
        const float limit = magnitude.scalar;
        ClampSpeeds(p, first, end, dampen, [limit](size_t) { return limit; });
        return;
    }
    const bool fastRandom = magnitude.isOptimized && (mode == kMinMaxRandomCurves || mode == kMinMaxRandomConstants);
    // An optimized curve in a mode that is not random needs the age alone, so no random number is
    // drawn here.
    if (magnitude.isOptimized && !fastRandom) {
        ClampSpeeds(p, first, end, dampen, [this, &p](size_t i) {
            return magnitude.maxFast.Evaluate(NormalizedAge(p.startLifetime[i], p.lifetime[i]));
        });
        return;
    }
    if (fastRandom) {
        ClampSpeeds(p, first, end, dampen, [this, &p](size_t i) {
            const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
            return magnitude.EvaluateFast(t, ParticleRandom01(p.randomSeed[i], kRandomOffset));
        });
        return;
    }
    ClampSpeeds(p, first, end, dampen, [this, &p, mode](size_t i) {
        const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
        const float r = ParticleRandom01(p.randomSeed[i], kRandomOffset);
        float limit = magnitude.scalar * magnitude.maxCurve.SampleAt(t);
        // The two curves are blended by r. With scalar 10, samples of 0.8 (max) and 0.2 (min) and
        // r = 0.25, the limit is 0.25 * 8 + 0.75 * 10 * 0.2 = 3.5.
        if (mode == kMinMaxRandomCurves)
            limit = r * limit + (1.0f - r) * magnitude.scalar * magnitude.minCurve.SampleAt(t);
        return limit;
    });
}
