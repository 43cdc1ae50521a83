#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/RandomGenerator.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleArrays.h"

// Helpers the particle modules share: the normalized age of a particle, the
// speed-to-parameter mapping of the by-speed modules, the matrix between a
// module's space and the system's, and three-axis curve evaluation.

// How far through its life a particle is: 0 at birth, 1 at death. A lifetime
// curve may give a particle no life at all (startLifetime 0 or below, or
// NaN): such a particle counts as at the end of its life, never as NaN.
inline float NormalizedAge(float startLifetime, float lifetime)
{
    if (!(startLifetime > 0.0f))
        return 1.0f;
    return (startLifetime - lifetime) / startLifetime;
}

// Maps a speed onto 0 … 1 over a speed range (x maps to 0, y to 1), clamped.
// Stored ranges are repaired to a span of 0.001, which large magnitudes cannot
// hold: a span of 0 becomes a step, 0 below x and 1 from x on.
class SpeedRangeToUnit {
public:
    SpeedRangeToUnit(float low, float high) : m_Low(low), m_Step(!(high - low > 0.0f))
    {
        m_Scale = m_Step ? 0.0f : 1.0f / (high - low);
        m_Offset = -low * m_Scale;
    }
    float Map(float speed) const
    {
        if (m_Step)
            return speed < m_Low ? 0.0f : 1.0f;
        return std::clamp(speed * m_Scale + m_Offset, 0.0f, 1.0f);
    }

private:
    float m_Low;
    bool m_Step;
    float m_Scale = 0.0f;
    float m_Offset = 0.0f;
};

// The direction matrix from a module's space into the system's simulation
// space: the emitter's local-to-world when the module works in the emitter's
// local space and the system simulates in world space, its inverse for the
// opposite case. `other` takes the other of the two. False (both identity)
// when the spaces agree.
inline bool GetModuleSpaceMatrices(bool moduleInWorld, bool systemInLocal, const Matrix4x4f& emitter,
                                   const Matrix4x4f& emitterInverse, Matrix4x4f& out, Matrix4x4f& other)
{
    if (moduleInWorld != systemInLocal) {
        out.MakeIdentity();
        other.MakeIdentity();
        return false;
    }
    out = moduleInWorld ? emitterInverse : emitter;
    other = moduleInWorld ? emitter : emitterInverse;
    return true;
}

// A particle's three repeatable random values in 0 … 1 for one module: the
// first three steps of a generator seeded with seed + offset.
inline void ParticleRandom3(uint32_t seed, uint32_t offset, float out[3])
{
    RandomGenerator random(seed + offset);
    out[0] = random.NextParticleUnit();
    out[1] = random.NextParticleUnit();
    out[2] = random.NextParticleUnit();
}

// One curve over a normalized parameter (age or speed) with each particle's
// random value, the rule chosen once per call: constant (no random drawn),
// one fast form, a blend of two fast forms, or the keyframe curves.
class ParameterCurve {
public:
    ParameterCurve(MinMaxCurve& curve, uint32_t randomOffset);

    bool IsConstant() const { return m_Rule == kConstant; }
    float Evaluate(float t, uint32_t seed)
    {
        switch (m_Rule) {
        case kConstant:
            return m_Curve.scalar;
        case kFastMax:
            return m_Curve.maxFast.Evaluate(t);
        case kFastRandom:
            return m_Curve.EvaluateFast(t, ParticleUnitFromRandom(seed));
        default:
            return EvaluateKeyframes(t, seed);
        }
    }

private:
    enum Rule { kConstant, kFastMax, kFastRandom, kKeyframes };
    float ParticleUnitFromRandom(uint32_t seed) const;
    float EvaluateKeyframes(float t, uint32_t seed);

    MinMaxCurve& m_Curve;
    uint32_t m_Offset;
    Rule m_Rule;
};

// Three per-axis curves over the particles' normalized ages. The evaluation
// rule is chosen once per call from the curves' modes and fast forms, so the
// particle loops carry no per-particle branch on it.
class AxisCurves {
public:
    enum Rule { kConstants, kFastRandom, kFastMax, kKeyframes };

    AxisCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, uint32_t randomOffset);

    Rule GetRule() const { return m_Rule; }
    // apply(i, value) for every particle of [first, end), with the rule
    // switched once outside the particle loop.
    template <class ApplyF>
    void ForEach(const ParticleArrays& p, size_t first, size_t end, ApplyF&& apply);

private:
    Vector3f FastMax(const ParticleArrays& p, size_t i) const
    {
        const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
        return Vector3f(m_Curves[0]->maxFast.Evaluate(t), m_Curves[1]->maxFast.Evaluate(t),
                        m_Curves[2]->maxFast.Evaluate(t));
    }
    Vector3f FastRandom(const ParticleArrays& p, size_t i) const
    {
        const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
        float r[3];
        ParticleRandom3(p.randomSeed[i], m_Offset, r);
        return Vector3f(m_Curves[0]->EvaluateFast(t, r[0]), m_Curves[1]->EvaluateFast(t, r[1]),
                        m_Curves[2]->EvaluateFast(t, r[2]));
    }
    Vector3f Keyframes(const ParticleArrays& p, size_t i);

    MinMaxCurve* m_Curves[3];
    uint32_t m_Offset;
    Rule m_Rule;
};

template <class ApplyF>
void AxisCurves::ForEach(const ParticleArrays& p, size_t first, size_t end, ApplyF&& apply)
{
    switch (m_Rule) {
    case kConstants: {
        const Vector3f value(m_Curves[0]->scalar, m_Curves[1]->scalar, m_Curves[2]->scalar);
        for (size_t i = first; i < end; ++i)
            apply(i, value);
        break;
    }
    case kFastMax:
        for (size_t i = first; i < end; ++i)
            apply(i, FastMax(p, i));
        break;
    case kFastRandom:
        for (size_t i = first; i < end; ++i)
            apply(i, FastRandom(p, i));
        break;
    case kKeyframes:
        for (size_t i = first; i < end; ++i)
            apply(i, Keyframes(p, i));
        break;
    }
}

// The box (lowest to highest per axis) of the integrals (or double integrals)
// of three curves times `scale`; for a module working in world space turned
// into the emitter's space by the inverse of `emitter` without translation.
AABB ModuleDisplacementBounds(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool doubleIntegrated,
                              float scale, bool inWorldSpace, const Matrix4x4f& emitter);

// The integral (velocity) and double integral (position) of three per-axis
// curves, as Velocity and Force modules need them for procedural systems.
// Built on the stack from the fast forms when all three are optimized, else
// from their piecewise forms.
class IntegratedAxisCurves {
public:
    IntegratedAxisCurves(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool doubleIntegrated);
    // Per axis (1 - r) * min(t) + r * max(t) of the single integral.
    Vector3f Integral(float t, const float r[3]) const;
    // The same of the double integral (built with doubleIntegrated only).
    Vector3f DoubleIntegral(float t, const float r[3]) const;

private:
    bool m_Fast;
    TwoSegmentPolyCurve m_FastMax[3], m_FastMin[3];
    TwoSegmentPolyCurve m_FastMax2[3], m_FastMin2[3];
    PiecewisePolyCurve m_Max[3], m_Min[3];
    PiecewisePolyCurve m_Max2[3], m_Min2[3];
};
