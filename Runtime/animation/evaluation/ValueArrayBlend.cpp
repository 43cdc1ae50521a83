#include "Runtime/animation/evaluation/ValueArrayBlend.h"

#include "Runtime/animation/evaluation/BlendRules.h"

namespace gaitwork {

namespace {

float TotalWeight(const float* weights, uint32_t count)
{
    float total = 0.0f;
    for (uint32_t j = 0; j < count; ++j)
        total += weights[j];
    return total;
}

// The weight the defaults take: 1 − W when there are defaults and W < 1, else 0.
float DefaultsWeight(const ValueArray* defaults, float total)
{
    return defaults != nullptr && total < 1.0f ? 1.0f - total : 0.0f;
}

uint32_t HeaviestInput(const float* weights, uint32_t count)
{
    uint32_t heaviest = 0;
    for (uint32_t j = 1; j < count; ++j) {
        if (weights[j] > weights[heaviest])
            heaviest = j;
    }
    return heaviest;
}

// The running quaternion sum decides each addend's hemisphere (a zero sum
// counts as positive, whatever the sign of its zero dot product).
float4 AccumulateAligned(const float4& sum, const float4& q, float weight)
{
    const float k = dot(sum, q) < 0.0f ? -weight : weight;
    return sum + q * float4(k);
}

void BlendPositions(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs, const float* weights,
                    uint32_t count, const uint8_t* mask, float rest)
{
    for (uint32_t i = 0; i < output.m_PositionCount; ++i) {
        if (mask[i] == 0)
            continue;
        float4 p(0.0f);
        for (uint32_t j = 0; j < count; ++j)
            p += float4(weights[j]) * inputs[j]->m_PositionValues[i];
        if (rest > 0.0f)
            p += float4(rest) * defaults->m_PositionValues[i];
        output.m_PositionValues[i] = p;
    }
}

void BlendQuaternions(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                      const float* weights, uint32_t count, const uint8_t* mask, float rest)
{
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i) {
        if (mask[i] == 0)
            continue;
        float4 q(0.0f);
        for (uint32_t j = 0; j < count; ++j)
            q = AccumulateAligned(q, inputs[j]->m_QuaternionValues[i], weights[j]);
        if (rest > 0.0f)
            q = AccumulateAligned(q, defaults->m_QuaternionValues[i], rest);
        output.m_QuaternionValues[i] = normalize(q);
    }
}

void BlendScales(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs, const float* weights,
                 uint32_t count, const uint8_t* mask, float rest)
{
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i) {
        if (mask[i] == 0)
            continue;
        float4 s = ScaleBlendNeutral(output.m_ScaleValues[i]);
        for (uint32_t j = 0; j < count; ++j)
            s = ScaleBlendAccumulate(s, inputs[j]->m_ScaleValues[i], float4(weights[j]));
        if (rest > 0.0f)
            s = ScaleBlendAccumulate(s, defaults->m_ScaleValues[i], float4(rest));
        output.m_ScaleValues[i] = s;
    }
}

void BlendFloats(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs, const float* weights,
                 uint32_t count, const uint8_t* mask, float rest)
{
    for (uint32_t i = 0; i < output.m_FloatCount; ++i) {
        if (mask[i] == 0)
            continue;
        float f = 0.0f;
        for (uint32_t j = 0; j < count; ++j)
            f += weights[j] * inputs[j]->m_FloatValues[i];
        if (rest > 0.0f)
            f += rest * defaults->m_FloatValues[i];
        output.m_FloatValues[i] = f;
    }
}

// The base of a layered entry: the default while no lower layer wrote it.
template <class T>
const T& LayerBase(const T* defaults, const T* output, const uint8_t* unwritten, uint32_t i)
{
    return unwritten[i] != 0 ? defaults[i] : output[i];
}

float4 LayerQuaternion(const float4& base, const float4& layer, bool additive, float w)
{
    if (additive)
        return quatMul(base, quatWeight(layer, w));
    if (w < 1.0f) {
        const float4 sign = signsplat(dot(base, layer));
        return normalize(base + float4(w) * (sign * layer - base));
    }
    return layer;
}

float4 LayerPosition(const float4& base, const float4& layer, bool additive, float w)
{
    if (additive)
        return base + layer * float4(w);
    return w < 1.0f ? base + float4(w) * (layer - base) : layer;
}

float4 LayerScale(const float4& base, const float4& layer, bool additive, float w)
{
    if (additive)
        return ScaleBlendAccumulate(base, layer, float4(w));
    return w < 1.0f ? ScaleLerp(base, layer, float4(w)) : layer;
}

float LayerFloat(float base, float layer, bool additive, float w)
{
    if (additive)
        return layer * w + base;
    return w < 1.0f ? layer * w + (1.0f - w) * base : layer;
}

// Runs blend(base, layer) over the entries of one type that the layer mask selects.
template <class T, class Blend>
void LayerType(const T* defaults, const T* layer, const uint8_t* layerMask, T* output, uint8_t* unwritten,
               uint32_t count, Blend blend)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (layerMask[i] == 0)
            continue;
        output[i] = blend(LayerBase(defaults, output, unwritten, i), layer[i]);
        unwritten[i] = 0;
    }
}

} // namespace

void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                     const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    if (count == 0) {
        if (defaults != nullptr)
            ValueArrayMaskedCopy(*defaults, output, mask);
        return;
    }
    const float rest = DefaultsWeight(defaults, TotalWeight(weights, count));
    BlendPositions(defaults, output, inputs, weights, count, mask.m_PositionValues.Get(), rest);
    BlendQuaternions(defaults, output, inputs, weights, count, mask.m_QuaternionValues.Get(), rest);
    BlendScales(defaults, output, inputs, weights, count, mask.m_ScaleValues.Get(), rest);
    BlendFloats(defaults, output, inputs, weights, count, mask.m_FloatValues.Get(), rest);
    const ValueArray& heaviest = *inputs[HeaviestInput(weights, count)];
    const uint8_t* intMask = mask.m_IntValues.Get();
    for (uint32_t i = 0; i < output.m_IntCount; ++i) {
        if (intMask[i] != 0)
            output.m_IntValues[i] = heaviest.m_IntValues[i];
    }
}

void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                          bool additive, ValueArray& output, ValueArrayMask& unwritten, float weight)
{
    const float w = weight;
    LayerType(defaults.m_PositionValues.Get(), layer.m_PositionValues.Get(), layerMask.m_PositionValues.Get(),
              output.m_PositionValues.Get(), unwritten.m_PositionValues.Get(), layer.m_PositionCount,
              [&](const float4& base, const float4& value) { return LayerPosition(base, value, additive, w); });
    LayerType(defaults.m_QuaternionValues.Get(), layer.m_QuaternionValues.Get(), layerMask.m_QuaternionValues.Get(),
              output.m_QuaternionValues.Get(), unwritten.m_QuaternionValues.Get(), layer.m_QuaternionCount,
              [&](const float4& base, const float4& value) { return LayerQuaternion(base, value, additive, w); });
    LayerType(defaults.m_ScaleValues.Get(), layer.m_ScaleValues.Get(), layerMask.m_ScaleValues.Get(),
              output.m_ScaleValues.Get(), unwritten.m_ScaleValues.Get(), layer.m_ScaleCount,
              [&](const float4& base, const float4& value) { return LayerScale(base, value, additive, w); });
    LayerType(defaults.m_FloatValues.Get(), layer.m_FloatValues.Get(), layerMask.m_FloatValues.Get(),
              output.m_FloatValues.Get(), unwritten.m_FloatValues.Get(), layer.m_FloatCount,
              [&](float base, float value) { return LayerFloat(base, value, additive, w); });
    LayerType(defaults.m_IntValues.Get(), layer.m_IntValues.Get(), layerMask.m_IntValues.Get(),
              output.m_IntValues.Get(), unwritten.m_IntValues.Get(), layer.m_IntCount,
              [&](int32_t base, int32_t value) { return w > 0.5f ? value : base; });
}

void ValueArrayAdditiveDelta(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < values.m_PositionCount; ++i) {
        if (mask.m_PositionValues[i] != 0)
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    }
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i) {
        if (mask.m_QuaternionValues[i] != 0)
            values.m_QuaternionValues[i] =
                normalize(quatMul(quatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    }
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i) {
        if (mask.m_ScaleValues[i] != 0)
            values.m_ScaleValues[i] = ScaleDifference(values.m_ScaleValues[i], reference.m_ScaleValues[i]);
    }
    for (uint32_t i = 0; i < values.m_FloatCount; ++i) {
        if (mask.m_FloatValues[i] != 0)
            values.m_FloatValues[i] = values.m_FloatValues[i] - reference.m_FloatValues[i];
    }
}

void ValueArrayAdditiveApply(const ValueArray& a, const ValueArray& b, ValueArray& output, const ValueArrayMask& mask,
                             float weight)
{
    const float4 w(weight);
    for (uint32_t i = 0; i < output.m_PositionCount; ++i) {
        if (mask.m_PositionValues[i] != 0)
            output.m_PositionValues[i] =
                output.m_PositionValues[i] + (a.m_PositionValues[i] - b.m_PositionValues[i]) * w;
    }
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i) {
        if (mask.m_QuaternionValues[i] == 0)
            continue;
        const float4 d = quatMul(quatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
        output.m_QuaternionValues[i] = normalize(quatMul(output.m_QuaternionValues[i], quatWeight(d, weight)));
    }
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i) {
        if (mask.m_ScaleValues[i] != 0)
            output.m_ScaleValues[i] =
                ScaleAddDifference(output.m_ScaleValues[i], a.m_ScaleValues[i], b.m_ScaleValues[i], w);
    }
    for (uint32_t i = 0; i < output.m_FloatCount; ++i) {
        if (mask.m_FloatValues[i] != 0)
            output.m_FloatValues[i] = output.m_FloatValues[i] + (a.m_FloatValues[i] - b.m_FloatValues[i]) * weight;
    }
}

} // namespace gaitwork
