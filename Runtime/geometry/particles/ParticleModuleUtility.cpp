/*
 * Evaluates the modules' curves per particle and works out how far their integrals can move
 * particles. ParameterCurve and AxisCurves settle on an evaluation rule when constructed, then
 * apply it to particle after particle. IntegratedAxisCurves prepares integrated copies up front,
 * so its two query methods only evaluate and blend. Random blends draw on a value that belongs to
 * the particle, which keeps its place between the minimum and maximum curve steady over time.
 */
#include "Runtime/geometry/particles/ParticleModuleUtility.h"

#include "Runtime/geometry/particles/ParticleRandom.h"

namespace {

bool IsRandomBlend(int16_t state)
{
    return state == kMinMaxRandomCurves || state == kMinMaxRandomConstants;
}

// Turns lowest and highest values into centre and half size: a range of -1 to 3 with scale 2
// becomes -2 to 6, so centre 2 and half size 4. The scale is expected not to be negative, as that
// would swap the ends.
AABB BoxFromRanges(const MinMaxCurve* curves[3], bool doubleIntegrated, float scale)
{
    Vector3f low;
    Vector3f high;
    for (int axis = 0; axis < 3; ++axis) {
        const std::pair<float, float> range = doubleIntegrated ? curves[axis]->FindDoubleIntegratedRange()
                                                               : curves[axis]->FindIntegratedRange();
        low[axis] = range.first * scale;
        high[axis] = range.second * scale;
    }
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

} // namespace

// The rule is fixed here while the curve is held by reference, so the curve must outlive this
// object, and a change of its mode calls for a new one. The constant test comes first, so a
// constant never reaches the curve forms.
ParameterCurve::ParameterCurve(MinMaxCurve& curve, uint32_t randomOffset) : m_Curve(curve), m_Offset(randomOffset)
{
    if (curve.minMaxState == kMinMaxConstant)
        m_Rule = kConstant;
    else if (curve.isOptimized && IsRandomBlend(curve.minMaxState))
        m_Rule = kFastRandom;
    else if (curve.isOptimized)
        m_Rule = kFastMax;
    else
        m_Rule = kKeyframes;
}

float ParameterCurve::ParticleUnitFromRandom(uint32_t seed) const
{
    return ParticleRandom01(seed, m_Offset);
}

float ParameterCurve::EvaluateKeyframes(float t, uint32_t seed)
{
    // With scalar 2, a maximum sample of 1, a minimum sample of 0.5 and r = 0.25, this starts at 2
    // and blends to 0.25 * 2 + 0.75 * 0.5 * 2 = 1.25.
    float value = m_Curve.maxCurve.SampleAt(t) * m_Curve.scalar;
    if (m_Curve.minMaxState == kMinMaxRandomCurves) {
        const float r = ParticleRandom01(seed, m_Offset);
        value = r * value + (1.0f - r) * m_Curve.minCurve.SampleAt(t) * m_Curve.scalar;
    }
    return value;
}

AxisCurves::AxisCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, uint32_t randomOffset)
    : m_Curves{&x, &y, &z}, m_Offset(randomOffset)
{
    const bool constants = x.minMaxState == kMinMaxConstant && y.minMaxState == kMinMaxConstant &&
                           z.minMaxState == kMinMaxConstant;
    // The three axes share one rule, so a single curve without a fast form sends all of them to
    // the keyframes.
    const bool optimized = x.isOptimized && y.isOptimized && z.isOptimized;
    const bool random = IsRandomBlend(x.minMaxState) && IsRandomBlend(y.minMaxState) && IsRandomBlend(z.minMaxState);
    if (constants)
        m_Rule = kConstants;
    else if (optimized && random)
        m_Rule = kFastRandom;
    else if (optimized)
        m_Rule = kFastMax;
    else
        m_Rule = kKeyframes;
}

Vector3f AxisCurves::Keyframes(const ParticleArrays& p, size_t i)
{
    const float t = NormalizedAge(p.startLifetime[i], p.lifetime[i]);
    float r[3];
    // All three values are drawn whatever the modes are, so y keeps the second draw even when x
    // does not use the first.
    ParticleRandom3(p.randomSeed[i], m_Offset, r);
    float out[3];
    for (int axis = 0; axis < 3; ++axis) {
        MinMaxCurve& curve = *m_Curves[axis];
        float value = curve.scalar * curve.maxCurve.SampleAt(t);
        if (curve.minMaxState == kMinMaxRandomCurves)
            value = r[axis] * value + (1.0f - r[axis]) * curve.scalar * curve.minCurve.SampleAt(t);
        out[axis] = value;
    }
    return Vector3f(out[0], out[1], out[2]);
}

IntegratedAxisCurves::IntegratedAxisCurves(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z,
                                           bool doubleIntegrated)
    : m_Fast(x.isOptimized && y.isOptimized && z.isOptimized)
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (int axis = 0; axis < 3; ++axis) {
        const MinMaxCurve& curve = *curves[axis];
        if (m_Fast) {
            m_FastMax[axis] = curve.maxFast;
            m_FastMin[axis] = curve.minFast;
            // The copies have to be taken before Integrate() below, which changes the curves in
            // place; a double integral must start from the original curve.
            if (doubleIntegrated) {
                m_FastMax2[axis] = curve.maxFast;
                m_FastMin2[axis] = curve.minFast;
                m_FastMax2[axis].DoubleIntegrate();
                m_FastMin2[axis].DoubleIntegrate();
            }
            m_FastMax[axis].Integrate();
            m_FastMin[axis].Integrate();
            continue;
        }
        curve.BuildPiecewise(m_Max[axis], m_Min[axis]);
        // The same order as in the fast branch: copy first, integrate afterwards.
        if (doubleIntegrated) {
            m_Max2[axis] = m_Max[axis];
            m_Min2[axis] = m_Min[axis];
            m_Max2[axis].DoubleIntegrate();
            m_Min2[axis].DoubleIntegrate();
        }
        m_Max[axis].Integrate();
        m_Min[axis].Integrate();
    }
}

Vector3f IntegratedAxisCurves::Integral(float t, const float r[3]) const
{
    float out[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float high = m_Fast ? m_FastMax[axis].EvaluateIntegrated(t) : m_Max[axis].EvaluateIntegrated(t);
        const float low = m_Fast ? m_FastMin[axis].EvaluateIntegrated(t) : m_Min[axis].EvaluateIntegrated(t);
        out[axis] = (1.0f - r[axis]) * low + r[axis] * high;
    }
    return Vector3f(out[0], out[1], out[2]);
}

Vector3f IntegratedAxisCurves::DoubleIntegral(float t, const float r[3]) const
{
    float out[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The second set of curves is filled only when the object was built with doubleIntegrated.
        const float high =
            m_Fast ? m_FastMax2[axis].EvaluateDoubleIntegrated(t) : m_Max2[axis].EvaluateDoubleIntegrated(t);
        const float low =
            m_Fast ? m_FastMin2[axis].EvaluateDoubleIntegrated(t) : m_Min2[axis].EvaluateDoubleIntegrated(t);
        out[axis] = (1.0f - r[axis]) * low + r[axis] * high;
    }
    return Vector3f(out[0], out[1], out[2]);
}

AABB ModuleDisplacementBounds(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool doubleIntegrated,
                              float scale, bool inWorldSpace, const Matrix4x4f& emitter)
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    const AABB box = BoxFromRanges(curves, doubleIntegrated, scale);
    if (!inWorldSpace)
        return box;
    Matrix4x4f inverse;
    // An emitter matrix that cannot be inverted, such as one with a zero scale, leaves the box in
    // world axes.
    if (!Matrix4x4f::InvertAffine(emitter, inverse))
        inverse.MakeIdentity();
    // The box holds displacements, not positions: with an emitter at x = 10, keeping the
    // translation would shift the box by -10.
    inverse.Get(0, 3) = inverse.Get(1, 3) = inverse.Get(2, 3) = 0.0f;
    return AABB::TransformByCorners(box, inverse);
}
