/*
 * Applies an angular speed curve over particle age in two ways. OnStep adds the curve's value to
 * the rotational speed, while OnStepProcedural adds the curve's integral straight to the rotation.
 */
#include "Runtime/geometry/particles/RotationModule.h"

#include "Runtime/geometry/particles/ParticleModuleUtility.h"
#include "Runtime/geometry/particles/ParticleLanes.h"
#include "Runtime/geometry/particles/ParticleRandom.h"

void RotationModule::OnStep(ParticleArrays& p, size_t first, size_t end)
{
    if (!p.HasRotationalSpeed())
        return;
    ParameterCurve speed(curve, kRandomOffset);
    if (speed.IsConstant()) {
        if (end > first)
            AddToEach(p.rotationalSpeed.data() + first, end - first, curve.scalar);
        return;
    }
    for (size_t i = first; i < end; ++i) {
        const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
        p.rotationalSpeed[i] += speed.Evaluate(t, p.randomSeed[i]);
    }
}

void RotationModule::OnStepProcedural(ParticleArrays& p) const
{
    // One curve stands for all three axes of the shared integrator.
    const IntegratedAxisCurves integrated(curve, curve, curve, false);
    for (size_t i = 0; i < p.Count(); ++i) {
        const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
        const float r = ParticleRandom01(p.randomSeed[i], kRandomOffset);
        const float blend[3] = {r, r, r};
        // The integral runs over normalized age, so the lifetime turns it into radians: a constant
        // 2 at half of a 4 second life gives 1 * 4 = 4. It adds to the rotation already there, so
        // a second call would count it twice.
        p.rotation[i] += p.startLifetime[i] * integrated.Integral(t, blend).x;
    }
}
