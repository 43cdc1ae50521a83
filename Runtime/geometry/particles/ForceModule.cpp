/*
 * Applies an acceleration, given as one curve per axis, either step by step or in closed form from
 * each particle's age. OnStep adds force times dt to the velocity by one of three routes: fresh
 * random draws, one shared change for constant axes, or curves evaluated per particle.
 * OnStepProcedural adds the whole displacement and velocity change gathered since birth, so it
 * expects position and velocity to hold their birth values. GetProceduralBounds measures that
 * displacement from the same curves.
 */
#include "Runtime/geometry/particles/ForceModule.h"

#include "Runtime/geometry/particles/ParticleModuleUtility.h"
#include "Runtime/geometry/particles/ParticleLanes.h"

void ForceModule::OnStep(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p,
                         size_t first, size_t end, float dt)
{
    Matrix4x4f toSimulation;
    Matrix4x4f unused;
    const bool convert = GetModuleSpaceMatrices(inWorldSpace, main.moveWithTransform, state.emitterMatrix,
                                                state.emitterInverse, toSimulation, unused);
    if (randomizePerFrame) {
        for (size_t i = first; i < end; ++i) {
            const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
            // The draws are separate statements because C++ leaves the order of constructor
            // arguments open; drawn inside f, the axes could trade values.
            const float rx = m_Random.NextParticleUnit();
            const float ry = m_Random.NextParticleUnit();
            const float rz = m_Random.NextParticleUnit();
            Vector3f f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
            if (convert)
                f = toSimulation.MultiplyVector3(f);
            p.velocity[i] = p.velocity[i] + f * dt;
        }
        return;
    }
    AxisCurves curves(x, y, z, kRandomOffset);
    // Constant axes give every particle the same change, so it is converted and scaled once for
    // the whole range.
    if (curves.GetRule() == AxisCurves::kConstants) {
        Vector3f f(x.scalar, y.scalar, z.scalar);
        if (convert)
            f = toSimulation.MultiplyVector3(f);
        const Vector3f change = f * dt;
        if (end > first)
            AddToEach(p.velocity.data() + first, end - first, change);
        return;
    }
    if (convert)
        curves.ForEach(p, first, end, [&](size_t i, const Vector3f& f) {
            p.velocity[i] = p.velocity[i] + toSimulation.MultiplyVector3(f) * dt;
        });
    else
        curves.ForEach(p, first, end, [&](size_t i, const Vector3f& f) { p.velocity[i] = p.velocity[i] + f * dt; });
}

void ForceModule::OnStepProcedural(const ParticleMainSettings& main, const ParticleRunState& state,
                                   ParticleArrays& p)
{
    Matrix4x4f toSimulation;
    Matrix4x4f unused;
    const bool convert = GetModuleSpaceMatrices(inWorldSpace, main.moveWithTransform, state.emitterMatrix,
                                                state.emitterInverse, toSimulation, unused);
    const IntegratedAxisCurves integrated(x, y, z, true);
    for (size_t i = 0; i < p.Count(); ++i) {
        const float lifetime = p.startLifetime[i];
        const float t = NormalizedAge(lifetime, p.lifetime[i]);
        float r[3];
        ParticleRandom3(p.randomSeed[i], kRandomOffset, r);
        // The integrals run over normalized age, so each integration needs one factor of lifetime
        // to get back to seconds. A constant force of 2 at the end of a 3 second life has integral
        // 2 and double integral 1: the velocity changes by 6 and the position by 9, which is half
        // of 2 * 3 * 3.
        Vector3f displacement = integrated.DoubleIntegral(t, r) * (lifetime * lifetime);
        Vector3f change = integrated.Integral(t, r) * lifetime;
        if (convert) {
            displacement = toSimulation.MultiplyVector3(displacement);
            change = toSimulation.MultiplyVector3(change);
        }
        p.position[i] = p.position[i] + displacement;
        p.velocity[i] = p.velocity[i] + change;
    }
}

AABB ForceModule::GetProceduralBounds(const Matrix4x4f& emitter, float lifetime) const
{
    return ModuleDisplacementBounds(x, y, z, true, lifetime * lifetime, inWorldSpace, emitter);
}
