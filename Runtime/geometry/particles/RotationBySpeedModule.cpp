/*
 * Adds a curve value, looked up by the particle's current speed, to its rotational speed, and does
 * nothing when the arrays hold no rotational speeds.
 */
#include "Runtime/geometry/particles/RotationBySpeedModule.h"

#include "Runtime/geometry/particles/ParticleModuleUtility.h"
#include "Runtime/geometry/particles/ParticleLanes.h"

void RotationBySpeedModule::OnStep(ParticleArrays& p, size_t first, size_t end)
{
    if (!p.HasRotationalSpeed())
        return;
    const SpeedRangeToUnit speed(range.x, range.y);
    ParameterCurve angular(curve, kRandomOffset);
    if (angular.IsConstant()) {
        // The bounds are unsigned, so an empty or reversed range must not reach the subtraction.
        if (end > first)
            AddToEach(p.rotationalSpeed.data() + first, end - first, curve.scalar);
        return;
    }
    for (size_t i = first; i < end; ++i) {
        const float t = speed.Map(Magnitude(p.velocity[i] + p.animatedVelocity[i]));
        p.rotationalSpeed[i] += angular.Evaluate(t, p.randomSeed[i]);
    }
}
