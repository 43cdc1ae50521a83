#include "Runtime/geometry/particles/ClampVelocityModule.h"

#include <cmath>

#include "Runtime/geometry/particles/ParticleModuleUtility.h"
#include "Runtime/geometry/particles/ParticleRandom.h"

namespace {

// s when it is within the limit, else pulled towards the limit by `dampen`.
inline float Damped(float s, float limit, float dampen)
{
    return s <= limit ? s : limit * dampen + (1.0f - dampen) * s;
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
            ParticleRandom3(p.randomSeed[i], kRandomOffset, r);
            const float limits[3] = {x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2])};
            Vector3f v = p.velocity[i] + p.animatedVelocity[i];
            if (convert)
                v = toModule.MultiplyVector3(v);
            for (int axis = 0; axis < 3; ++axis) {
                const float c = v[axis];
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
    const bool fastRandom = magnitude.isOptimized && (mode == kMinMaxRandomCurves || mode == kMinMaxRandomConstants);
    const bool fastMax = magnitude.isOptimized && !fastRandom;
    for (size_t i = first; i < end; ++i) {
        float limit = magnitude.scalar;
        if (mode != kMinMaxConstant) {
            const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
            if (fastMax) {
                limit = magnitude.maxFast.Evaluate(t);
            } else {
                const float r = ParticleRandom01(p.randomSeed[i], kRandomOffset);
                if (fastRandom) {
                    limit = magnitude.EvaluateFast(t, r);
                } else {
                    limit = magnitude.scalar * magnitude.maxCurve.SampleAt(t);
                    if (mode == kMinMaxRandomCurves)
                        limit = r * limit + (1.0f - r) * magnitude.scalar * magnitude.minCurve.SampleAt(t);
                }
            }
        }
        // One square root and one division per particle.
        const Vector3f v = p.velocity[i] + p.animatedVelocity[i];
        const float s = Magnitude(v);
        const float scale = s > 0.00001f ? Damped(s, limit, dampen) / s : 0.0f;
        p.velocity[i] = v * scale - p.animatedVelocity[i];
    }
}
