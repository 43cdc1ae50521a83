/*
 * Combines human poses as values: adding, subtracting, scaling, weighted blending, masked layering
 * and mirroring. A pose is handled as two parts, the muscles, which are plain floats, and the goal
 * and root transforms, which need composition or quaternion blending. ForEachMuscle and PoseXform
 * are the shared walks over these parts; the two layers loop over the muscles themselves because
 * of the mask tests. SubtractHumanPose produces a delta that AddHumanPose or
 * HumanPoseAdditiveLayer can put back on top of a base.
 */
#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"

#include "Runtime/animation/evaluation/BlendRules.h"

namespace gaitwork {

namespace {

// destination = op(a, b) for every body and hand muscle, each read before it is written.
template <class Op>
void ForEachMuscle(HumanPose& destination, const HumanPose& a, const HumanPose& b, Op op)
{
    for (int d = 0; d < kHumanDoFCount; ++d)
        destination.m_DoFArray[d] = op(a.m_DoFArray[d], b.m_DoFArray[d]);
    for (int d = 0; d < kHandDoFCount; ++d) {
        destination.m_LeftHandPose.m_DoFArray[d] = op(a.m_LeftHandPose.m_DoFArray[d], b.m_LeftHandPose.m_DoFArray[d]);
        destination.m_RightHandPose.m_DoFArray[d] = op(a.m_RightHandPose.m_DoFArray[d], b.m_RightHandPose.m_DoFArray[d]);
    }
}
// Applies op(destinationValue, sourceValue) to every body and hand muscle.
template <class Op>
void ForEachMuscle(HumanPose& destination, const HumanPose& source, Op op)
{
    ForEachMuscle(destination, destination, source, op);
}

// The transforms an operation works on: the goals, then the root.
constexpr int kPoseXformCount = kHumanGoalCount + 1;
// Index kHumanGoalCount is the root. PoseXformBit uses the same numbering, so the two must change
// together.
xform& PoseXform(HumanPose& pose, int i) { return i < kHumanGoalCount ? pose.m_GoalArray[i].m_X : pose.m_RootX; }
const xform& PoseXform(const HumanPose& pose, int i)
{
    return i < kHumanGoalCount ? pose.m_GoalArray[i].m_X : pose.m_RootX;
}
uint32_t PoseXformBit(int i) { return i < kHumanGoalCount ? kMaskGoalBit + i : kMaskRootBit; }

void SwapFloats(float* a, float* b, int count)
{
    for (int i = 0; i < count; ++i) {
        const float t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// One sign per muscle: 1 keeps it, -1 flips it. Arms and legs have no table, since MirrorHumanPose
// swaps their sides instead. The sizes 6 and 12 are repeated there as loop bounds.
const float kSpineMirror[6] = {1, -1, -1, 1, -1, -1};
const float kHeadMirror[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};

xform MirrorXform(const xform& x)
{
    // Reflects across the plane x = 0: position (2, 1, 3) becomes (-2, 1, 3). A turn about x
    // stays, turns about y or z reverse, so 30° about y becomes -30°.
    xform m = x;
    m.t = x.t * float4(-1.0f, 1.0f, 1.0f, 1.0f);
    m.q = x.q * float4(1.0f, -1.0f, -1.0f, 1.0f);
    return m;
}

// Poses is an array of plain pointers or of OffsetPtr; both yield a pose through *poses[p].
template <class Poses>
void BlendPoses(HumanPose& destination, Poses poses, const float* weights, uint32_t count)
{
    // The sums start from zero, so destination must not be one of the source poses. With count 0
    // the result has zero translations, scales and muscles and identity rotations.
    for (int i = 0; i < kPoseXformCount; ++i) {
        xform& x = PoseXform(destination, i);
        x.t = float4(0.0f);
        x.q = float4(0.0f);
        x.s = float4(0.0f);
    }
    ForEachMuscle(destination, destination, [](float, float) { return 0.0f; });
    float sum = 0.0f;
    for (uint32_t p = 0; p < count; ++p) {
        const HumanPose& source = *poses[p];
        const float w = weights[p];
        const float4 weight(w);
        for (int i = 0; i < kPoseXformCount; ++i) {
            xform& x = PoseXform(destination, i);
            const xform& y = PoseXform(source, i);
            x.t += weight * y.t;
            x.s += weight * y.s;
            // q and -q are the same rotation. Each source is flipped to the side of the sum so
            // far, otherwise equal rotations of opposite sign would cancel. The first pose meets a
            // zero sum and keeps its sign.
            x.q += (dot(x.q, y.q) < 0.0f ? -weight : weight) * y.q;
        }
        ForEachMuscle(destination, source, [w](float x, float y) { return x + w * y; });
        sum += w;
    }
    // Weights 0.25 and 0.25 leave rest = 0.5, which pulls the rotation towards the identity, while
    // two unit scales simply add up to 0.5. A weight sum above 1 gives rest 0.
    float rest = 1.0f - sum;
    rest = rest < 0.0f ? 0.0f : (rest > 1.0f ? 1.0f : rest);
    for (int i = 0; i < kPoseXformCount; ++i) {
        xform& x = PoseXform(destination, i);
        x.q = normalize(x.q + float4(0.0f, 0.0f, 0.0f, rest));
    }
}

} // namespace

xform HumanXformCompose(const xform& a, const xform& b)
{
    xform r;
    // b is applied first, inside a's scaled and rotated space.
    r.t = a.t + quatRotate(a.q, a.s * b.t);
    r.q = normalize(quatMul(a.q, b.q));
    r.s = a.s * b.s;
    return r;
}

xform HumanXformDifference(const xform& a, const xform& b)
{
    // Expresses a in b's frame, so HumanXformCompose(b, result) gives back a's rotation and, if b
    // has unit scale, its translation. Without rotation, a at x = 3 and b at x = 1 give x = 2.
    const float4 inverse = quatConj(b.q);
    xform r;
    r.t = quatRotate(inverse, a.t - b.t);
    r.q = normalize(quatMul(inverse, a.q));
    r.s = float4(1.0f);
    return r;
}

void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i < kPoseXformCount; ++i)
        PoseXform(destination, i) = HumanXformCompose(PoseXform(a, i), PoseXform(b, i));
    // Muscles add without a limit: 0.8 + 0.5 gives 1.3.
    ForEachMuscle(destination, a, b, [](float x, float y) { return x + y; });
}

void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i < kPoseXformCount; ++i)
        PoseXform(destination, i) = HumanXformDifference(PoseXform(a, i), PoseXform(b, i));
    ForEachMuscle(destination, a, b, [](float x, float y) { return x - y; });
}

void WeightHumanPose(HumanPose& destination, const HumanPose& source, float k)
{
    for (int i = 0; i < kPoseXformCount; ++i)
        PoseXform(destination, i) = XformWeight(PoseXform(source, i), float4(k));
    // The ignored first argument is destination's old value, so nothing of it survives.
    ForEachMuscle(destination, source, [k](float, float x) { return x * k; });
}

void BlendHumanPoses(HumanPose& destination, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    BlendPoses(destination, poses, weights, count);
}

void BlendHumanPoseSlots(HumanPose& destination, const OffsetPtr<HumanPose>* poses, const float* weights,
                         uint32_t count)
{
    BlendPoses(destination, poses, weights, count);
}

void HumanPoseOverrideLayer(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float k)
{
    // The negated test also drops a NaN weight, along with zero and negative ones.
    if (!(k > 0.0f))
        return;
    // From k = 1 on the source is copied outright, so a larger k does not overshoot. Below that
    // the values mix: k = 0.25 with 0.8 in destination and 0 in source gives 0.6.
    const bool whole = k >= 1.0f;
    auto mix = [k, whole](float x, float y) { return whole ? y : (1.0f - k) * x + k * y; };
    for (int d = 0; d < kHumanDoFCount; ++d)
        if (mask.Test(kMaskDoFBit + d))
            destination.m_DoFArray[d] = mix(destination.m_DoFArray[d], source.m_DoFArray[d]);
    // Body muscles have a mask bit each, while a hand has one bit for all its muscles.
    for (int d = 0; d < kHandDoFCount; ++d) {
        if (mask.Test(kMaskLeftHandBit))
            destination.m_LeftHandPose.m_DoFArray[d] = mix(destination.m_LeftHandPose.m_DoFArray[d], source.m_LeftHandPose.m_DoFArray[d]);
        if (mask.Test(kMaskRightHandBit))
            destination.m_RightHandPose.m_DoFArray[d] = mix(destination.m_RightHandPose.m_DoFArray[d], source.m_RightHandPose.m_DoFArray[d]);
    }
    for (int i = 0; i < kPoseXformCount; ++i) {
        if (!mask.Test(PoseXformBit(i)))
            continue;
        xform& x = PoseXform(destination, i);
        x = whole ? PoseXform(source, i) : XformBlend(x, PoseXform(source, i), float4(k));
    }
}

void HumanPoseAdditiveLayer(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float k)
{
    if (!(k > 0.0f))
        return;
    // Unlike in the override layer, k has no upper limit: k = 2 adds each selected muscle twice.
    for (int d = 0; d < kHumanDoFCount; ++d)
        if (mask.Test(kMaskDoFBit + d))
            destination.m_DoFArray[d] += source.m_DoFArray[d] * k;
    for (int d = 0; d < kHandDoFCount; ++d) {
        if (mask.Test(kMaskLeftHandBit))
            destination.m_LeftHandPose.m_DoFArray[d] += source.m_LeftHandPose.m_DoFArray[d] * k;
        if (mask.Test(kMaskRightHandBit))
            destination.m_RightHandPose.m_DoFArray[d] += source.m_RightHandPose.m_DoFArray[d] * k;
    }
    for (int i = 0; i < kPoseXformCount; ++i) {
        if (!mask.Test(PoseXformBit(i)))
            continue;
        xform& x = PoseXform(destination, i);
        // The weighted delta goes on the right, in the destination's own frame, matching the order
        // in which HumanXformDifference takes it.
        x = HumanXformCompose(x, XformWeight(PoseXform(source, i), float4(k)));
    }
}

void MirrorHumanPose(HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    for (int d = 0; d < 6; ++d)
        dof[kSpineDoFStart + d] *= kSpineMirror[d];
    for (int d = 0; d < 12; ++d)
        dof[kHeadDoFStart + d] *= kHeadMirror[d];
    SwapFloats(dof + kLeftArmDoFStart, dof + kRightArmDoFStart, kArmDoFCount);
    SwapFloats(dof + kLeftLegDoFStart, dof + kRightLegDoFStart, kLegDoFCount);
    // Relies on the goals being stored in left and right pairs: each even index swaps with the one
    // after it.
    for (int g = 0; g < kHumanGoalCount; g += 2) {
        const xform left = pose.m_GoalArray[g].m_X;
        pose.m_GoalArray[g].m_X = pose.m_GoalArray[g + 1].m_X;
        pose.m_GoalArray[g + 1].m_X = left;
    }
    for (int g = 0; g < kHumanGoalCount; ++g) {
        xform& x = pose.m_GoalArray[g].m_X;
        x = MirrorXform(x);
        // A half turn in the goal's own frame follows the reflection, about y for the feet and
        // about z for the hands. Mirroring twice still restores the rotation, because reflecting
        // either half turn gives its inverse.
        const float4 flip = g < kLeftHandGoal ? float4(0.0f, 1.0f, 0.0f, 0.0f) : float4(0.0f, 0.0f, 1.0f, 0.0f);
        x.q = normalize(quatMul(x.q, flip));
    }
    pose.m_RootX = MirrorXform(pose.m_RootX);
    SwapFloats(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray, kHandDoFCount);
}

} // namespace gaitwork
