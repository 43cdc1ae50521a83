/*
 * Multiplies the caller's sizes in [first, end) by the curve's factor, held at 0 or above. A
 * constant curve takes one bulk scale; any other is evaluated per particle from its normalized age
 * and random seed.
 */
#include "Runtime/geometry/particles/SizeModule.h"

#include <algorithm>

#include "Runtime/geometry/particles/ParticleModuleUtility.h"
#include "Runtime/geometry/particles/ParticleLanes.h"

void SizeModule::Evaluate(const ParticleArrays& p, float* sizes, size_t first, size_t end)
{
    ParameterCurve factor(curve, kRandomOffset);
    if (factor.IsConstant()) {
        const float value = std::max(curve.scalar, 0.0f);
        if (end > first)
            ScaleEach(sizes + first, end - first, value);
        return;
    }
    for (size_t i = first; i < end; ++i) {
        const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
        sizes[i] *= std::max(factor.Evaluate(t, p.randomSeed[i]), 0.0f);
    }
}
