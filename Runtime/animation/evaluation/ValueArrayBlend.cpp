/*
 * Combines arrays of positions, quaternions, scales, floats and ints entry by entry, wherever a
 * mask byte is non-zero. Both weighted blend entry points run BlendInputs, which works out the
 * defaults' share once and passes it to one routine per value type; ints are copied from a single
 * input instead of being averaged. Layer blending stacks one array at a time on the output and
 * uses the unwritten mask, carried from call to call, to tell whether an entry starts from its
 * default or from the layers below. The additive functions turn values into differences from a
 * reference, or add a weighted difference onto an output.
 */
#include "Runtime/animation/evaluation/ValueArrayBlend.h"

#include "Runtime/animation/evaluation/BlendRules.h"

namespace gaitwork {

namespace {

// The weights are summed as given, with no clamping or normalising; a count of zero gives 0.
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
    // Weights 0.5 and 0.25 leave 0.25 for the defaults, while a total of 1.2 leaves 0. The callees
    // read the defaults only when this result is above 0, which is what allows the pointer to be
    // null.
    return defaults != nullptr && total < 1.0f ? 1.0f - total : 0.0f;
}

// Needs at least one input, because the caller indexes the inputs with the result. The strict
// comparison keeps the earliest input on a tie: weights 0.4, 0.4, 0.2 give index 0.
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
float4 AccumulateAligned(const float4& sum, const float4& q, const float4& weight)
{
    // dotsplat puts the same dot product in every lane, so the whole weight flips or none of it
    // does. With sum (0, 0, 0, 0.5), q (0, 0, 0, -1) and weight 0.5 the dot is -0.5, the weight
    // becomes -0.5 and the sum grows to (0, 0, 0, 1) instead of cancelling to zero.
    return sum + q * flipwhereneg(weight, dotsplat(sum, q));
}

// Entries are summed a few at a time, input by input: each entry's sum is
// taken in input order, then the defaults' share, as one entry at a time
// would take it, while the sums of neighbouring entries proceed side by side.
// A finished sum is stored only then, so the output may be one of the inputs.
// The inputs are any list whose entries dereference to a ValueArray: plain
// pointers, or the offset pointers of a block's slot array.
constexpr uint32_t kBlendRun = 8;

// The blend loop shared by the value types. The member pointer picks the array to read from each
// input, accumulate folds in one weighted value, and finish turns the sum into the stored value.
// Entries before from are left to the caller, which lets the quaternion and float blends do their
// groups of four first.
template <class T, class Inputs, class Accumulate, class Finish>
void BlendType(const ValueArray* defaults, T* out, uint32_t n, Inputs inputs, const float* weights,
               uint32_t count, const uint8_t* mask, float rest, uint32_t from, OffsetPtr<T> ValueArray::*member,
               T start, Accumulate accumulate, Finish finish)
{
    // A rest above 0 implies non-null defaults, see DefaultsWeight, so the member is reached only
    // through a valid pointer.
    const T* fromDefaults = rest > 0.0f ? (defaults->*member).Get() : nullptr;
    T sums[kBlendRun];
    for (uint32_t first = from; first < n; first += kBlendRun) {
        // The last run may be short: 19 entries from 0 are taken as 8, 8 and 3.
        const uint32_t run = n - first < kBlendRun ? n - first : kBlendRun;
        const uint8_t* selected = mask + first;
        for (uint32_t k = 0; k < run; ++k)
            sums[k] = start;
        // One turn more than there are inputs: with count 2, turns 0 and 1 read the inputs and
        // turn 2 reads the defaults with weight rest, or ends the loop when they have no share.
        for (uint32_t j = 0; j <= count; ++j) {
            const bool isDefaults = j == count;
            if (isDefaults && fromDefaults == nullptr)
                break;
            const T* in = (isDefaults ? fromDefaults : ((*inputs[j]).*member).Get()) + first;
            const float w = isDefaults ? rest : weights[j];
            for (uint32_t k = 0; k < run; ++k) {
                if (selected[k] != 0)
                    sums[k] = accumulate(sums[k], in[k], w);
            }
        }
        for (uint32_t k = 0; k < run; ++k) {
            if (selected[k] != 0)
                out[first + k] = finish(sums[k]);
        }
    }
}

// The weighted sum is not divided by the total weight: a single input of 4 at weight 0.5 gives 2
// without defaults, and 2 plus half the default with them.
template <class Inputs>
void BlendPositions(const ValueArray* defaults, ValueArray& output, Inputs inputs, const float* weights,
                    uint32_t count, const uint8_t* mask, float rest)
{
    BlendType(defaults, output.m_PositionValues.Get(), output.m_PositionCount, inputs, weights, count, mask, rest, 0,
              &ValueArray::m_PositionValues, float4(0.0f),
              [](const float4& sum, const float4& p, float w) { return sum + float4(w) * p; },
              [](const float4& sum) { return sum; });
}

// Whether any, or all, of four entries' mask bytes are set.
bool AnySelected(const uint8_t* selected) { return (selected[0] | selected[1] | selected[2] | selected[3]) != 0; }
// Each byte is tested on its own because any non-zero value selects; ANDing the bytes would fail
// for 1 and 2, which share no bit.
bool AllSelected(const uint8_t* selected)
{
    return selected[0] != 0 && selected[1] != 0 && selected[2] != 0 && selected[3] != 0;
}

// Four quaternions at a time as lanes of x, y, z and w vectors: the same
// operations in the same order as AccumulateAligned and normalize, lane by lane.
struct QuaternionLanes {
    // Lane k of the four members together makes up quaternion k of the group.
    float4 x, y, z, w;

    // Reads four consecutive quaternions, so the caller must know that all four exist.
    static QuaternionLanes Load(const float4* q)
    {
        QuaternionLanes lanes{q[0], q[1], q[2], q[3]};
        transpose4(lanes.x, lanes.y, lanes.z, lanes.w);
        return lanes;
    }
    void Accumulate(const QuaternionLanes& q, float weight)
    {
        // The grouping (x + y) + (z + w) matches dotsplat. A different order could round
        // differently and make entries in a group of four disagree in their last bits with those
        // BlendType handles.
        const float4 alignment = (x * q.x + y * q.y) + (z * q.z + w * q.w);
        // Each lane gets its own sign, so one quaternion of the group can be flipped while its
        // neighbours are not.
        const float4 k = flipwhereneg(float4(weight), alignment);
        x = x + q.x * k;
        y = y + q.y * k;
        z = z + q.z * k;
        w = w + q.w * k;
    }
    void StoreNormalized(float4* out, const uint8_t* selected) const
    {
        const float4 length = sqrt((x * x + y * y) + (z * z + w * w));
        float4 q[4] = {x / length, y / length, z / length, w / length};
        // Transposing again undoes the layout of Load, giving one whole quaternion per vector.
        transpose4(q[0], q[1], q[2], q[3]);
        for (int k = 0; k < 4; ++k) {
            if (selected[k] != 0)
                out[k] = q[k];
        }
    }
};

// Groups of four go through QuaternionLanes and the remainder through BlendType: with 10 entries
// the groups start at 0 and 4, and entries 8 and 9 are left over. A group is stored only after all
// its inputs are read, so here too the output may be one of the inputs.
template <class Inputs>
void BlendQuaternions(const ValueArray* defaults, ValueArray& output, Inputs inputs,
                      const float* weights, uint32_t count, const uint8_t* mask, float rest)
{
    float4* out = output.m_QuaternionValues.Get();
    const uint32_t n = output.m_QuaternionCount;
    const float4* fromDefaults = rest > 0.0f ? defaults->m_QuaternionValues.Get() : nullptr;
    uint32_t first = 0;
    for (; first + 4 <= n; first += 4) {
        const uint8_t* selected = mask + first;
        // Skipping changes no result, since StoreNormalized would write none of these four
        // entries.
        if (!AnySelected(selected))
            continue;
        // Starting from zero makes the first dot product zero, so the first input is added
        // unflipped and later ones are aligned to it.
        QuaternionLanes sum{float4(0.0f), float4(0.0f), float4(0.0f), float4(0.0f)};
        for (uint32_t j = 0; j < count; ++j)
            sum.Accumulate(QuaternionLanes::Load(inputs[j]->m_QuaternionValues.Get() + first), weights[j]);
        // The defaults come last, as in BlendType, because the order of the addends affects both
        // the hemisphere choice and the rounding.
        if (fromDefaults != nullptr)
            sum.Accumulate(QuaternionLanes::Load(fromDefaults + first), rest);
        sum.StoreNormalized(out + first, selected);
    }
    // The last few, one at a time.
    BlendType(defaults, out, n, inputs, weights, count, mask, rest, first, &ValueArray::m_QuaternionValues, float4(0.0f),
              [](const float4& sum, const float4& q, float w) { return AccumulateAligned(sum, q, float4(w)); },
              [](const float4& sum) { return normalize(sum); });
}

// Scales start from what ScaleBlendNeutral returns, not from a plain zero, and are folded in by
// ScaleBlendAccumulate. Those two functions hold the combining rule; the mask, input order and
// defaults' share work as for positions.
template <class Inputs>
void BlendScales(const ValueArray* defaults, ValueArray& output, Inputs inputs, const float* weights,
                 uint32_t count, const uint8_t* mask, float rest)
{
    BlendType(defaults, output.m_ScaleValues.Get(), output.m_ScaleCount, inputs, weights, count, mask, rest, 0,
              &ValueArray::m_ScaleValues, ScaleBlendNeutral(float4(0.0f)),
              [](const float4& sum, const float4& s, float w) { return ScaleBlendAccumulate(sum, s, float4(w)); },
              [](const float4& sum) { return sum; });
}

// Floats four entries at a time, input by input: each lane's sum is taken in
// input order from 0, exactly as one entry at a time; the last few one by one.
template <class Inputs>
void BlendFloats(const ValueArray* defaults, ValueArray& output, Inputs inputs, const float* weights,
                 uint32_t count, const uint8_t* mask, float rest)
{
    float* out = output.m_FloatValues.Get();
    const uint32_t n = output.m_FloatCount;
    const float* fromDefaults = rest > 0.0f ? defaults->m_FloatValues.Get() : nullptr;
    uint32_t first = 0;
    for (; first + 4 <= n; first += 4) {
        const uint8_t* selected = mask + first;
        if (!AnySelected(selected))
            continue;
        float4 sum(0.0f);
        for (uint32_t j = 0; j < count; ++j)
            sum = sum + float4(weights[j]) * load4(inputs[j]->m_FloatValues.Get() + first);
        if (fromDefaults != nullptr)
            sum = sum + float4(rest) * load4(fromDefaults + first);
        // With all four selected the vector can be stored whole.
        if (AllSelected(selected)) {
            store4(out + first, sum);
            continue;
        }
        // A partly selected group goes through a buffer, as a whole store would overwrite the
        // unselected outputs. Mask bytes 1, 0, 1, 1 must leave out[first + 1] as it was.
        float sums[4];
        store4(sums, sum);
        for (int k = 0; k < 4; ++k) {
            if (selected[k] != 0)
                out[first + k] = sums[k];
        }
    }
    BlendType(defaults, out, n, inputs, weights, count, mask, rest, first, &ValueArray::m_FloatValues, 0.0f,
              [](float sum, float f, float w) { return sum + w * f; }, [](float sum) { return sum; });
}

// The base of a layered entry: the default while no lower layer wrote it.
template <class T>
const T& LayerBase(const T* defaults, const T* output, const uint8_t* unwritten, uint32_t i)
{
    // While the unwritten byte is set, output[i] is not read, so the output needs no initial
    // values before the first layer.
    return unwritten[i] != 0 ? defaults[i] : output[i];
}

// An additive layer multiplies its weighted rotation on the right of the base, the order that
// ValueArrayAdditiveDelta's deltas expect. Otherwise this is a normalised lerp towards the layer.
float4 LayerQuaternion(const float4& base, const float4& layer, bool additive, float w)
{
    if (additive)
        return quatMul(base, quatWeight(layer, w));
    if (w < 1.0f) {
        // Flipping the layer onto the base's hemisphere takes the shorter way round. For base (0,
        // 0, 0, 1), layer (0, 0, 0, -1) and w 0.5, the unflipped lerp would reach zero, which
        // cannot be normalised.
        const float4 sign = signsplat(dot(base, layer));
        return normalize(base + float4(w) * (sign * layer - base));
    }
    // From weight 1 upwards the layer is returned bit for bit, neither sign-flipped nor
    // renormalised.
    return layer;
}

// With base 2, layer 6 and w 0.25, an override gives 3 and an additive layer 3.5. Override weights
// above 1 act like 1, whereas additive weights have no upper limit.
float4 LayerPosition(const float4& base, const float4& layer, bool additive, float w)
{
    if (additive)
        return base + layer * float4(w);
    return w < 1.0f ? base + float4(w) * (layer - base) : layer;
}

// The same cases as for positions, with the scale functions in place of the sum and the lerp.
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
        // The base must be chosen before the unwritten byte is cleared; in the opposite order
        // LayerBase would read an output entry that no layer has written.
        output[i] = blend(LayerBase(defaults, output, unwritten, i), layer[i]);
        unwritten[i] = 0;
    }
}

// Inputs may be plain or offset pointers, since the code only indexes the list and dereferences
// its elements.
template <class Inputs>
void BlendInputs(const ValueArray* defaults, ValueArray& output, Inputs inputs, const float* weights, uint32_t count,
                 const ValueArrayMask& mask)
{
    // Without inputs there is no heaviest one to index, so this case must end here. If there are
    // no defaults either, the output stays unchanged.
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
    // Ints come whole from the heaviest input, and the defaults do not compete: a lone input of
    // weight 0.1 still supplies the ints although the defaults take 0.9 of the other types.
    const ValueArray& heaviest = *inputs[HeaviestInput(weights, count)];
    const uint8_t* intMask = mask.m_IntValues.Get();
    for (uint32_t i = 0; i < output.m_IntCount; ++i) {
        if (intMask[i] != 0)
            output.m_IntValues[i] = heaviest.m_IntValues[i];
    }
}

} // namespace

void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                     const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    BlendInputs(defaults, output, inputs, weights, count, mask);
}

void ValueArrayBlendSlots(const ValueArray* defaults, ValueArray& output, const OffsetPtr<ValueArray>* inputs,
                          const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    BlendInputs(defaults, output, inputs, weights, count, mask);
}

// Call once per layer from the bottom up with the same output and unwritten mask. Entries that no
// layer selects keep their unwritten byte, and their defaults are not copied into the output here.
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
    // Ints switch instead of mixing, and ignore the additive flag. At exactly 0.5 the base stays,
    // but the entry still counts as written, so a default is copied to the output.
    LayerType(defaults.m_IntValues.Get(), layer.m_IntValues.Get(), layerMask.m_IntValues.Get(),
              output.m_IntValues.Get(), unwritten.m_IntValues.Get(), layer.m_IntCount,
              [&](int32_t base, int32_t value) { return w > 0.5f ? value : base; });
}

// Works in place and leaves ints unchanged. A position of 5 against a reference of 3 becomes 2.
void ValueArrayAdditiveDelta(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < values.m_PositionCount; ++i) {
        if (mask.m_PositionValues[i] != 0)
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    }
    // The conjugate of a unit reference is its inverse, so reference ⊗ delta gives the value back.
    // The delta therefore belongs on the right of a base, as LayerQuaternion applies it.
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

// The output is both the base and the result: 10 with a = 5, b = 3 and weight 0.5 becomes 11. Ints
// are not touched.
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
        // d is the rotation that leads from b to a when multiplied on the right of b.
        const float4 d = quatMul(quatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
        // quatWeight fades d towards the identity, so weight 0 keeps the output's rotation; the
        // outer normalize stops rounding errors from building up over repeated applications.
        output.m_QuaternionValues[i] = normalize(quatMul(output.m_QuaternionValues[i], quatWeight(d, weight)));
    }
    // ScaleAddDifference receives the output, both scales and the weight together, so no separate
    // scale difference is formed here.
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
