/*
 * Adds the module's curve velocity to particles, either step by step or in closed form. OnStep
 * only adds to animatedVelocity, while OnStepProcedural also moves the position by the integral of
 * the curves up to the particle's age. Both turn their vectors into simulation space when the two
 * spaces differ, and GetProceduralBounds bounds that same displacement.
 */
#include "Runtime/geometry/particles/VelocityModule.h"

#include "Runtime/geometry/particles/ParticleModuleUtility.h"
#include "Runtime/geometry/particles/ParticleLanes.h"
#include "Runtime/geometry/particles/ParticleRandom.h"

void VelocityModule::OnStep(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p,
                            size_t first, size_t end)
{
    Matrix4x4f toSimulation;
    Matrix4x4f unused;
    const bool convert = GetModuleSpaceMatrices(inWorldSpace, main.moveWithTransform, state.emitterMatrix,
                                                state.emitterInverse, toSimulation, unused);
    AxisCurves curves(x, y, z, kRandomOffset);
    // Three constants give every particle the same vector, so it is converted once and added in
    // bulk.
    if (curves.GetRule() == AxisCurves::kConstants) {
        Vector3f v(x.scalar, y.scalar, z.scalar);
        if (convert)
            v = toSimulation.MultiplyVector3(v);
        if (end > first)
            AddToEach(p.animatedVelocity.data() + first, end - first, v);
        return;
    }
    if (convert)
        curves.ForEach(p, first, end, [&](size_t i, const Vector3f& v) {
            p.animatedVelocity[i] = p.animatedVelocity[i] + toSimulation.MultiplyVector3(v);
        });
    else
        curves.ForEach(p, first, end,
                       [&](size_t i, const Vector3f& v) { p.animatedVelocity[i] = p.animatedVelocity[i] + v; });
}

void VelocityModule::OnStepProcedural(const ParticleMainSettings& main, const ParticleRunState& state,
                                      ParticleArrays& p)
{
    Matrix4x4f toSimulation;
    Matrix4x4f unused;
    const bool convert = GetModuleSpaceMatrices(inWorldSpace, main.moveWithTransform, state.emitterMatrix,
                                                state.emitterInverse, toSimulation, unused);
    const IntegratedAxisCurves integrated(x, y, z, false);
    for (size_t i = 0; i < p.Count(); ++i) {
        const float lifetime = p.startLifetime[i];
        const float t = NormalizedAge(lifetime, p.lifetime[i]);
        float r[3];
        // One set of random values feeds both the integral and the curves, so displacement and
        // velocity describe the same blend for a particle.
        ParticleRandom3(p.randomSeed[i], kRandomOffset, r);
        // The integral runs over normalized age, so the lifetime turns it into distance: a
        // constant 2 at t = 0.4 of a 5 second life gives 0.8 * 5 = 4, which is 2 per second for 2
        // seconds.
        Vector3f displacement = integrated.Integral(t, r) * lifetime;
        Vector3f velocity(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        if (convert) {
            displacement = toSimulation.MultiplyVector3(displacement);
            velocity = toSimulation.MultiplyVector3(velocity);
        }
        // This is the displacement since birth, not that of one step, so the position must hold
        // the undisplaced starting point on entry.
        p.position[i] = p.position[i] + displacement;
        p.animatedVelocity[i] = p.animatedVelocity[i] + velocity;
    }
}

AABB VelocityModule::GetProceduralBounds(const Matrix4x4f& emitter, float lifetime) const
{
    return ModuleDisplacementBounds(x, y, z, false, lifetime, inWorldSpace, emitter);
}
