/*
 * Samples the curves of the playing animation states and writes their weighted mix into bound
 * targets such as transform channels and component fields. Rebind gives the curve keys dense
 * indexes, and the targets and each state's curves table are then addressed by that same index.
 * Blend first mixes the normally blending states, using cached slots and per-target masks when 32
 * slots suffice and weighing each target separately otherwise, then applies the additive states on
 * top. The slot cache persists between calls, so it has to be reset whenever the targets or curves
 * tables are replaced.
 */
#include "Runtime/animation/legacy/LegacyAnimationBlender.h"

#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/animation/legacy/BlendScratch.h"
#include "Runtime/animation/legacy/CurveBinding.h"
#include "Runtime/animation/legacy/CurveKeyTable.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/animation/legacy/LayerWeights.h"
#include "Runtime/animation/legacy/LegacyBlendMath.h"
#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr float kMinWeight = 1e-4f;
constexpr uint32_t kAnimatePhysicsChange = 0x10;

bool Plays(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kMinWeight;
}

bool BlendsNormally(const AnimationState& state)
{
    return Plays(state) && state.GetBlendMode() == AnimationState::kBlend;
}

bool BlendsAdditively(const AnimationState& state)
{
    return Plays(state) && state.GetBlendMode() == AnimationState::kAdditive;
}

// The null tests cover a state without a curves table and a key the state does not animate. The
// index itself is not range checked, so the table must have been allocated for the current
// targets.
bool HasCurve(const AnimationState& state, size_t index)
{
    void** curves = state.GetCurves();
    return curves != nullptr && curves[index] != nullptr;
}

// The state's curve for target index, of the value type its kind binds.
template <class T>
AnimationCurveTpl<T>& CurveOf(const AnimationState& state, size_t index)
{
    return *static_cast<AnimationCurveTpl<T>*>(state.GetCurves()[index]);
}

// One state's share of the targets: its curves table, where it samples
// them and its weight.
struct Contribution {
    void** curves;
    float time;
    float weight;
};

Contribution ContributionOf(const AnimationState& state, float weight)
{
    return {state.GetCurves(), state.GetWrappedTime(), weight};
}

// The table holds untyped pointers, so T has to match the value type the target's kind implies;
// nothing here detects a mismatch.
template <class T>
T SampleOf(const Contribution& part, size_t index)
{
    return static_cast<AnimationCurveTpl<T>*>(part.curves[index])->SampleClamped(part.time);
}

template <class T>
T WeightedSum(std::span<const Contribution> parts, size_t index)
{
    T sum{};
    for (const Contribution& part : parts)
        sum += SampleOf<T>(part, index) * part.weight;
    return sum;
}

Quaternionf WeightedRotation(std::span<const Contribution> parts, size_t index)
{
    // Starts at all zeros, not at the identity, which would act as an extra contribution that no
    // state asked for.
    Quaternionf accumulator(0.0f, 0.0f, 0.0f, 0.0f);
    for (const Contribution& part : parts)
        AccumulateRotation(accumulator, SampleOf<Quaternionf>(part, index), part.weight);
    return FinishBlendedRotation(accumulator);
}

// The cast is unchecked: call this only for the position, rotation and scale kinds, whose target
// object is a Transform.
Transform& TargetTransform(const CurveTarget& target) { return *static_cast<Transform*>(target.targetObject); }

// Writes the mix of the contributions to target index; parts is not empty.
void WriteMix(const CurveTarget& target, size_t index, std::span<const Contribution> parts)
{
    switch (target.Kind()) {
    case kCurveUnbound:
        return;
    case kCurveLocalPosition:
        *static_cast<Vector3f*>(target.valuePointer) = WeightedSum<Vector3f>(parts, index);
        return;
    case kCurveLocalRotation:
        *static_cast<Quaternionf*>(target.valuePointer) = WeightedRotation(parts, index);
        return;
    case kCurveLocalScale:
        *static_cast<Vector3f*>(target.valuePointer) = WeightedSum<Vector3f>(parts, index);
        // The scale was written through a raw pointer, behind the transform's back, so its scale
        // type has to be refreshed after the write.
        TargetTransform(target).RecomputeScaleType();
        return;
    default:
        ApplyFloatToCurveTarget(target, WeightedSum<float>(parts, index));
        return;
    }
}

// Objects whose float or bool fields were written hear it once per run of
// adjacent targets, and the last one when the pass ends.
class FieldWriteNotifier {
public:
    FieldWriteNotifier() = default;
    // A copy would hold the same pending object and notify it a second time from its own
    // destructor.
    FieldWriteNotifier(const FieldWriteNotifier&) = delete;
    FieldWriteNotifier& operator=(const FieldWriteNotifier&) = delete;
    ~FieldWriteNotifier() { Notify(); }

    void Wrote(const CurveTarget& target)
    {
        // Other kinds return without touching m_Last, so they do not end a run: field of A, a
        // position, field of A gives one call for A. Fields of A, B, A give three calls, A being
        // told twice.
        if (target.Kind() != kCurveFloatField && target.Kind() != kCurveBoolField)
            return;
        if (target.targetObject == m_Last)
            return;
        // The previous object is told only now, after the last write of its run, and before m_Last
        // is overwritten and the pointer lost.
        Notify();
        m_Last = target.targetObject;
    }

private:
    void Notify()
    {
        if (m_Last != nullptr)
            m_Last->OnAwake(0);
        m_Last = nullptr;
    }

    Object* m_Last = nullptr;
};

// Applies every additive state's change to value, state by state in list
// order: addChange(value, first key, sample, weight). False when no state has
// a curve for the target.
template <class T, class AddChange>
bool AddAdditiveChanges(LegacyAnimationBlender::StateList states, size_t index, T& value, AddChange addChange)
{
    bool contributed = false;
    for (const AnimationState* state : states) {
        if (!BlendsAdditively(*state) || !HasCurve(*state, index))
            continue;
        AnimationCurveTpl<T>& curve = CurveOf<T>(*state, index);
        // Reading key 0 needs a non-empty curve, which AssignCurve ensures by storing only curves
        // with two or more keys. The weight is the state's own: additive states take no part in
        // the layer weighting.
        addChange(value, curve.GetKey(0).value, curve.SampleClamped(state->GetWrappedTime()), state->GetWeight());
        contributed = true;
    }
    return contributed;
}

// Position or scale plus the weighted offsets from the first keys.
bool AddAdditiveOffsets(LegacyAnimationBlender::StateList states, size_t index, Vector3f& value)
{
    return AddAdditiveChanges(states, index, value,
                              [](Vector3f& v, const Vector3f& first, const Vector3f& sample, float weight) {
                                  v += AdditiveOffset(first, sample, weight);
                              });
}

// Rotation times each additive rotation on the right, normalised at the end.
bool AddAdditiveRotations(LegacyAnimationBlender::StateList states, size_t index, Quaternionf& value)
{
    const bool contributed = AddAdditiveChanges(
        states, index, value, [](Quaternionf& q, const Quaternionf& first, const Quaternionf& sample, float weight) {
            // Quaternion products do not commute, so the list order of the additive states affects
            // the result.
            q = q * AdditiveRotation(first, sample, weight);
        });
    // Without a contributor the rotation is not even renormalised, so the caller's value stays
    // exactly as it was.
    if (contributed)
        value = FinishBlendedRotation(value);
    return contributed;
}

void AddAdditiveTo(LegacyAnimationBlender::StateList states, const CurveTarget& target, size_t index)
{
    switch (target.Kind()) {
    case kCurveLocalPosition:
    case kCurveLocalScale: {
        auto& value = *static_cast<Vector3f*>(target.valuePointer);
        // Works on a copy, so the target is written once with the finished sum and not at all when
        // no additive state has a curve for it.
        Vector3f result = value;
        if (!AddAdditiveOffsets(states, index, result))
            return;
        value = result;
        if (target.Kind() == kCurveLocalScale)
            TargetTransform(target).RecomputeScaleType();
        return;
    }
    case kCurveLocalRotation: {
        auto& value = *static_cast<Quaternionf*>(target.valuePointer);
        Quaternionf result = value;
        if (AddAdditiveRotations(states, index, result))
            value = result;
        return;
    }
    // Additive states have no effect on fields, blend shapes, materials or the other kinds that
    // are not transform channels.
    default:
        return;
    }
}

constexpr int32_t kTransformClassID = 4;

// The key borrows the text of path, so callers pass the string stored in the clip's curve; a
// temporary would leave a dangling pointer in the table. The script stays null, and AddCurveKeys
// and AssignStateCurves both build their transform keys here, so lookups match.
CurveKey TransformChannelKey(const CoreString& path, const char* attribute)
{
    CurveKey key;
    key.path = path.c_str();
    key.classID = kTransformClassID;
    key.attribute = attribute;
    return key;
}

CurveKey FloatCurveKey(const FloatCurve& curve)
{
    CurveKey key;
    key.path = curve.path.c_str();
    key.classID = curve.classID;
    key.attribute = curve.attribute.c_str();
    key.script = curve.script.Resolve();
    return key;
}

bool IsTransformChannel(uint32_t kind)
{
    return kind == kCurveLocalPosition || kind == kCurveLocalRotation || kind == kCurveLocalScale;
}

// Stores curve as the state's entry for key when it animates something there.
template <class CurveT>
void AssignCurve(AnimationState& state, const CurveKeyTable& table, const LabeledArray<CurveTarget>& targets,
                 const CurveKey& key, CurveT& curve)
{
    // A curve with fewer than two keys is not entered, so the state does not take part in the mix
    // for that target.
    if (curve.GetKeyCount() < 2)
        return;
    const std::optional<int32_t> index = table.Find(key);
    if (!index || static_cast<size_t>(*index) >= targets.size())
        return;
    const CurveTarget& target = targets[static_cast<size_t>(*index)];
    // The kind test comes first because it guards the Transform cast. An unbound target passes
    // this check and may receive a curve, which does no harm because WriteMix returns at once for
    // that kind.
    if (IsTransformChannel(target.Kind()) && !state.ShouldMixTransform(TargetTransform(target)))
        return;
    // Stores a pointer into the clip, not a copy, so the clip's curves must stay in place for as
    // long as this table is used.
    state.GetCurves()[*index] = &curve;
}

}  // namespace

// With a null root the targets, roots and channel mask are left as they were and only the slots
// are forgotten. Otherwise the order is fixed: keys are collected first, targets are bound from
// the finished table, and the curves are assigned last because that step reads the kinds of the
// bound targets.
void LegacyAnimationBlender::Rebind(StateList states, Transform* root, ClassLayoutCache& layouts,
                                    LabeledArray<CurveTarget>& targets, LabeledArray<Transform*>& animatedRoots,
                                    int32_t& channelMask)
{
    if (root != nullptr) {
        CurveKeyTable table;
        table.Create();
        AddCurveKeys(states, table);
        int mask = 0;
        BindCurveTargets(layouts, table, *root, targets, animatedRoots, mask);
        channelMask = mask;
        AssignStateCurves(states, table, targets);
    }
    // The masks describe the old curves tables. A count of 0 makes the next cache build recompute
    // them even if the same states land in the same slots.
    m_ActiveCount = 0;
}

// Clips that animate the same key share one index. If the first clip rotates "a" and "b" and the
// second rotates "b", the table has two keys and "b" is index 1 for both states.
void LegacyAnimationBlender::AddCurveKeys(StateList states, CurveKeyTable& table)
{
    for (AnimationState* state : states) {
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        // Iterates by reference because the keys point into the curves' own strings.
        for (const QuaternionCurve& curve : clip->GetRotationCurves())
            table.Add(TransformChannelKey(curve.path, "m_LocalRotation"));
        for (const Vector3Curve& curve : clip->GetPositionCurves())
            table.Add(TransformChannelKey(curve.path, "m_LocalPosition"));
        for (const Vector3Curve& curve : clip->GetScaleCurves())
            table.Add(TransformChannelKey(curve.path, "m_LocalScale"));
        for (const FloatCurve& curve : clip->GetFloatCurves())
            table.Add(FloatCurveKey(curve));
    }
}

void LegacyAnimationBlender::AssignStateCurves(StateList states, const CurveKeyTable& table,
                                               const LabeledArray<CurveTarget>& targets)
{
    for (AnimationState* state : states) {
        state->ReleaseCurves();
        // Allocated before the clip test, so a state without a clip also gets a table sized for
        // the current keys.
        state->AllocateCurves(table.KeyCount());
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        // The keys must be built exactly as in AddCurveKeys, or Find misses them and the curve is
        // dropped silently. If a clip holds two usable curves for one key, the later one replaces
        // the earlier.
        for (QuaternionCurve& curve : clip->GetRotationCurves())
            AssignCurve(*state, table, targets, TransformChannelKey(curve.path, "m_LocalRotation"), curve.curve);
        for (Vector3Curve& curve : clip->GetPositionCurves())
            AssignCurve(*state, table, targets, TransformChannelKey(curve.path, "m_LocalPosition"), curve.curve);
        for (Vector3Curve& curve : clip->GetScaleCurves())
            AssignCurve(*state, table, targets, TransformChannelKey(curve.path, "m_LocalScale"), curve.curve);
        for (FloatCurve& curve : clip->GetFloatCurves())
            AssignCurve(*state, table, targets, FloatCurveKey(curve), curve.curve);
    }
}

bool LegacyAnimationBlender::ValidateBoundTargets(LabeledArray<CurveTarget>& targets)
{
    if (CurveTargetsStillBound(targets))
        return true;
    // Empty targets turn Blend into a no-op, so nothing is written through stale pointers before
    // the next rebind.
    targets.clear();
    targets.shrink_to_fit();
    return false;
}

void LegacyAnimationBlender::Blend(StateList states, LabeledArray<CurveTarget>& targets)
{
    if (targets.empty())
        return;
    // The cache build must run first, as it refreshes both the slots and the masks that the fast
    // pass reads.
    if (!BuildActiveStateCache(states, targets))
        BlendGeneral(states, targets);
    else if (m_ActiveCount > 0)
        BlendFast(targets);
    // Runs last because it reads back the values the normal pass has just written and adds to
    // them.
    BlendAdditive(states, targets);
}

bool LegacyAnimationBlender::BuildActiveStateCache(StateList states, LabeledArray<CurveTarget>& targets)
{
    int32_t count = 0;
    bool changed = false;
    size_t next = 0;
    for (; next < states.size() && count < kActiveSlots; ++next) {
        AnimationState* state = states[next];
        if (!BlendsNormally(*state))
            continue;
        // Compares with the slot's previous content before overwriting it, so a mere change of
        // order counts as a change too; the mask bits depend on slot positions.
        changed |= m_ActiveStates[count] != state;
        m_ActiveStates[count++] = state;
    }
    // Any state left in the list forces the general pass, even one that would not blend: 32
    // blending states followed by a disabled one end up here, while exactly 32 with nothing after
    // them stay on the fast path.
    if (count == kActiveSlots && next < states.size()) {
        // The slots now hold states the masks were not built for.
        m_ActiveCount = 0;
        return false;
    }
    // Weight, layer and time changes need no rebuild, since BlendFast reads them afresh. After a
    // reset the stored count is 0, so any non-empty set fails this test; an empty set passes, and
    // Blend then skips the fast pass.
    if (!changed && count == m_ActiveCount)
        return true;

    m_ActiveCount = count;
    for (size_t index = 0; index < targets.size(); ++index) {
        uint32_t mask = 0;
        // If slots 0 and 2 have a curve at this index and slot 1 has none, the mask is 1 | 4 = 5.
        for (int32_t slot = 0; slot < count; ++slot)
            mask |= HasCurve(*m_ActiveStates[slot], index) ? (1u << slot) : 0u;
        targets[index].stateMask = mask;
    }
    return true;
}

void LegacyAnimationBlender::BlendFast(LabeledArray<CurveTarget>& targets) const
{
    if (targets.empty())
        return;
    LayerWeightInput slots[kActiveSlots];
    for (int32_t slot = 0; slot < m_ActiveCount; ++slot)
        slots[slot] = {m_ActiveStates[slot]->GetLayer(), m_ActiveStates[slot]->GetWeight()};

    float weights[kActiveSlots];
    // Seeding with the first target's mask saves a recomputation on the first turn of the loop;
    // front() is the reason for the empty check above.
    uint32_t weighedMask = targets.front().stateMask;
    ComputeLayerWeights(slots, static_cast<size_t>(m_ActiveCount), weighedMask, weights);

    // The participants of the current mask with their weights, rebuilt only
    // when consecutive targets differ in their masks. A participant of weight
    // 0 (a lower layer that the layers above take all of) is left out: its
    // term of the sum is a zero, which leaves a sum that starts at +0 exactly
    // as it was, so its curve need not be sampled. When every participant
    // weighs 0 they all stay, and the written value is their zero sum.
    Contribution parts[kActiveSlots];
    size_t partCount = 0;
    auto gatherParts = [&] {
        partCount = 0;
        for (int32_t slot = 0; slot < m_ActiveCount; ++slot) {
            if (((weighedMask >> slot) & 1u) != 0 && weights[slot] != 0.0f)
                parts[partCount++] = ContributionOf(*m_ActiveStates[slot], weights[slot]);
        }
        if (partCount != 0)
            return;
        for (int32_t slot = 0; slot < m_ActiveCount; ++slot) {
            if ((weighedMask >> slot) & 1u)
                parts[partCount++] = ContributionOf(*m_ActiveStates[slot], weights[slot]);
        }
    };
    gatherParts();

    FieldWriteNotifier notifier;
    for (size_t index = 0; index < targets.size(); ++index) {
        const CurveTarget& target = targets[index];
        // Only neighbours are compared: masks 3, 3, 1, 3 cause two recomputations after the
        // initial one.
        if (target.stateMask != weighedMask) {
            weighedMask = target.stateMask;
            ComputeLayerWeights(slots, static_cast<size_t>(m_ActiveCount), weighedMask, weights);
            gatherParts();
        }
        // A mask of 0 leaves no parts, and the target keeps its present value.
        if (partCount == 0)
            continue;
        WriteMix(target, index, std::span<const Contribution>(parts, partCount));
        notifier.Wrote(target);
    }
}

void LegacyAnimationBlender::BlendGeneral(StateList states, LabeledArray<CurveTarget>& targets)
{
    const size_t stateCount = states.size();
    // The scratch buffers are sized once for the whole list and reused for each target.
    BlendScratch inputScratch(stateCount * sizeof(LayerWeightInput));
    BlendScratch flagScratch(stateCount * sizeof(bool));
    BlendScratch weightScratch(stateCount * sizeof(float));
    BlendScratch partScratch(stateCount * sizeof(Contribution));
    auto* inputs = static_cast<LayerWeightInput*>(inputScratch.Data());
    bool* participates = flagScratch.Flags();
    float* weights = weightScratch.Floats();
    auto* parts = static_cast<Contribution*>(partScratch.Data());
    for (size_t k = 0; k < stateCount; ++k)
        inputs[k] = {states[k]->GetLayer(), states[k]->GetWeight()};

    FieldWriteNotifier notifier;
    for (size_t index = 0; index < targets.size(); ++index) {
        for (size_t k = 0; k < stateCount; ++k)
            participates[k] = BlendsNormally(*states[k]) && HasCurve(*states[k], index);
        ComputeLayerWeights(inputs, participates, stateCount, weights);

        size_t count = 0;
        for (size_t k = 0; k < stateCount; ++k) {
            // The cut is made after normalisation and the rest is not rescaled, so each dropped
            // state can take up to 1e-4 off the total. The fast pass drops only weights of exactly
            // 0.
            if (participates[k] && weights[k] > kMinWeight)
                parts[count++] = ContributionOf(*states[k], weights[k]);
        }
        if (count == 0)
            continue;
        WriteMix(targets[index], index, std::span<const Contribution>(parts, count));
        notifier.Wrote(targets[index]);
    }
}

void LegacyAnimationBlender::BlendAdditive(StateList states, LabeledArray<CurveTarget>& targets)
{
    // Checked up front so that the usual walk over all targets is skipped when no additive state
    // plays.
    bool anyAdditive = false;
    for (const AnimationState* state : states)
        anyAdditive |= BlendsAdditively(*state);
    if (!anyAdditive)
        return;
    for (size_t index = 0; index < targets.size(); ++index)
        AddAdditiveTo(states, targets[index], index);
}

void LegacyAnimationBlender::NotifyAffectedTransforms(const LabeledArray<Transform*>& roots, int32_t changeMask,
                                                      bool animatePhysics)
{
    const uint32_t mask = static_cast<uint32_t>(changeMask) | (animatePhysics ? kAnimatePhysicsChange : 0u);
    for (Transform* root : roots) {
        if (root != nullptr)
            root->PropagateChangeMask(mask);
    }
}
