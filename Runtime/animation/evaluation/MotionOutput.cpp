/*
 * Creates, copies, blends and interpolates root motion records, limited to the parts that the
 * generic and humanoid flags and the mask select. Select turns those inputs into four switches,
 * and ForSelected applies an operation to the matching transforms through member pointers, so
 * copy, blend and lerp share one rule for what they touch. The gravity weight is no transform, so
 * each operation handles it separately alongside the delta.
 */
#include "Runtime/animation/evaluation/MotionOutput.h"

#include <new>

namespace gaitwork {

namespace {

// The selected parts of a record, each a run of transforms.
struct Selection {
    bool delta;
    bool motion;
    bool previous;
    bool target;
};

// A generic record without the humanoid flag gets delta and motion but neither previous nor
// target. A humanoid one whose mask has the root but not all leg muscles gets delta and target
// only.
Selection Select(bool generic, bool humanoid, const HumanPoseMask& mask)
{
    const bool root = humanoid && mask.Test(0);
    return {generic || root, generic, humanoid && HumanPoseMaskHasLegs(mask), root};
}

// Calls visit(member) for every transform of the selected parts.
template <class Visit>
void ForSelected(const Selection& selection, Visit visit)
{
    if (selection.delta)
        visit(&MotionOutput::m_DX);
    if (selection.motion) {
        visit(&MotionOutput::m_MotionX);
        visit(&MotionOutput::m_MotionStartX);
        visit(&MotionOutput::m_MotionStopX);
    }
    if (selection.previous) {
        visit(&MotionOutput::m_PrevRootX);
        visit(&MotionOutput::m_PrevLeftFootX);
        visit(&MotionOutput::m_PrevRightFootX);
    }
    if (selection.target)
        visit(&MotionOutput::m_TargetX);
}

// Lists every transform regardless of selection, for the code that resets a whole record. A
// transform added to MotionOutput needs an entry here as well as a place in ForSelected.
constexpr xform MotionOutput::*kTransforms[] = {
    &MotionOutput::m_DX,        &MotionOutput::m_MotionX,       &MotionOutput::m_MotionStartX,
    &MotionOutput::m_MotionStopX, &MotionOutput::m_PrevRootX,   &MotionOutput::m_PrevLeftFootX,
    &MotionOutput::m_PrevRightFootX, &MotionOutput::m_TargetX,
};

// Translation and scale lane by lane, rotation by the sign-corrected
// normalized interpolation.
xform BlendTransforms(const xform& a, const xform& b, float factor)
{
    const float4 k(factor);
    xform x;
    x.t = a.t + k * (b.t - a.t);
    x.q = quatLerp(a.q, b.q, factor);
    x.s = a.s + k * (b.s - a.s);
    return x;
}

template <class Sources>
void BlendSources(MotionOutput& destination, Sources sources, const float* weights, uint32_t count, bool generic,
                  bool humanoid, const HumanPoseMask& mask)
{
    // The rotation starts at zero rather than the identity so that it adds nothing to the weighted
    // sum. The reset happens before any source is read, so the destination must not be one of the
    // sources.
    xform empty;
    empty.q = float4(0.0f);
    for (xform MotionOutput::*member : kTransforms)
        destination.*member = empty;
    destination.m_GravityWeight = 0.0f;
    const Selection selection = Select(generic, humanoid, mask);
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const float weight = weights[i];
        sum += weight;
        // The source is dereferenced whatever its weight, so even an entry of weight 0 must point
        // to a record.
        const MotionOutput& source = *sources[i];
        ForSelected(selection, [&](xform MotionOutput::*member) {
            xform& into = destination.*member;
            const xform& from = source.*member;
            into.t += float4(weight) * from.t;
            // A quaternion and its negation are the same rotation, but adding them would cancel.
            // Each source is therefore flipped to agree with the sum so far; for the first one the
            // dot product is 0 and the sign stays.
            const float aligned = dot(into.q, from.q) < 0.0f ? -weight : weight;
            into.q += float4(aligned) * from.q;
        });
        if (selection.delta)
            destination.m_GravityWeight += weight * source.m_GravityWeight;
    }
    // Weights 0.25 and 0.5 sum to 0.75, so the identity gets 0.25. A sum of 0 gives it the full 1,
    // which keeps the normalization below from dividing by zero when there are no sources.
    const float missing = sum >= 1.0f ? 0.0f : (sum > 0.0f ? 1.0f - sum : 1.0f);
    ForSelected(selection, [&](xform MotionOutput::*member) {
        xform& x = destination.*member;
        x.q = normalize(x.q + float4(0.0f, 0.0f, 0.0f, missing));
    });
    // Weights 0.25 and 0.5 on gravity weights 1 and 0.5 accumulate 0.5, and dividing by 0.75 gives
    // about 0.67. A sum of 0 skips the division.
    if (selection.delta && sum > 0.0f)
        destination.m_GravityWeight /= sum;
}

} // namespace

void InitMotionOutput(MotionOutput& output)
{
    for (xform MotionOutput::*member : kTransforms)
        output.*member = xform{};
    output.m_GravityWeight = 0.0f;
}

MotionOutput* CreateMotionOutput(memory::Allocator& allocator)
{
    auto* output = memory::AllocateRecord<MotionOutput>(allocator, alignof(MotionOutput));
    // Construction alone leaves m_GravityWeight unset, so the record is initialised before it is
    // handed out.
    if (output != nullptr)
        InitMotionOutput(*new (output) MotionOutput);
    return output;
}

void DestroyMotionOutput(MotionOutput* output, memory::Allocator& allocator)
{
    // Only the memory is released and no destructor runs, so the record must not gain members that
    // own resources. The allocator has to be the one that created it.
    if (output != nullptr)
        allocator.Deallocate(output);
}

void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool generic, bool humanoid,
                      const HumanPoseMask& mask)
{
    const Selection selection = Select(generic, humanoid, mask);
    ForSelected(selection, [&](xform MotionOutput::*member) { destination.*member = source.*member; });
    if (selection.delta)
        destination.m_GravityWeight = source.m_GravityWeight;
}

void BlendMotionOutputs(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                        uint32_t count, bool generic, bool humanoid, const HumanPoseMask& mask)
{
    BlendSources(destination, sources, weights, count, generic, humanoid, mask);
}

void BlendMotionOutputSlots(MotionOutput& destination, const OffsetPtr<MotionOutput>* sources,
                            const float* weights, uint32_t count, bool generic, bool humanoid,
                            const HumanPoseMask& mask)
{
    BlendSources(destination, sources, weights, count, generic, humanoid, mask);
}

void LerpMotionOutput(MotionOutput& destination, const MotionOutput& other, bool generic, bool humanoid,
                      const HumanPoseMask& mask, float factor)
{
    // Written as a negated comparison so that not-a-number, which fails every ordering test, also
    // takes the copy path. There is no lower clamp: a negative factor moves translations away from
    // other.
    if (!(factor < 1.0f)) {
        CopyMotionOutput(destination, other, generic, humanoid, mask);
        return;
    }
    const Selection selection = Select(generic, humanoid, mask);
    ForSelected(selection, [&](xform MotionOutput::*member) {
        destination.*member = BlendTransforms(destination.*member, other.*member, factor);
    });
    if (selection.delta)
        destination.m_GravityWeight += (other.m_GravityWeight - destination.m_GravityWeight) * factor;
}

} // namespace gaitwork
