#include "Runtime/animation/evaluation/AvatarEvaluation.h"

#include <cmath>

#include "Runtime/animation/evaluation/HumanIK.h"
#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "Runtime/animation/evaluation/LimbTwist.h"

namespace gaitwork {

namespace {

// The avatar's human when it has one with skeleton nodes.
const Human* EvaluatedHuman(const AvatarConstant& avatar)
{
    return AvatarIsHuman(avatar) ? avatar.m_Human.Get() : nullptr;
}

// The workspace's three poses of the human skeleton, each with a transform per node.
struct HumanSkeletonPoses {
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    SkeletonPose* scratch = nullptr;
};

bool GetHumanSkeletonPoses(const Human& human, const AvatarWorkspace& workspace, HumanSkeletonPoses& poses)
{
    poses.local = workspace.m_HumanSkeletonPoses[0].Get();
    poses.global = workspace.m_HumanSkeletonPoses[1].Get();
    poses.scratch = workspace.m_HumanSkeletonPoses[2].Get();
    const uint32_t count = human.m_Skeleton->m_Count;
    for (const SkeletonPose* pose : {poses.local, poses.global, poses.scratch}) {
        if (pose == nullptr || pose->m_Count < count)
            return false;
    }
    return true;
}

// Lanes of a unit quaternion's rotation vector: 2·atan(c ÷ w) per component,
// a zero component giving 0 also where w is 0.
float HalfTurn(float component, float w) { return component == 0.0f ? 0.0f : std::atan(component / w); }

float4 RotationVector(const float4& q)
{
    const float w = q.w();
    return float4(2.0f * HalfTurn(q.x(), w), 2.0f * HalfTurn(q.y(), w), 2.0f * HalfTurn(q.z(), w), 0.0f);
}

// The angle of the rotation of a unit quaternion, the shorter way round.
float RotationAngle(const float4& q) { return 2.0f * std::atan2(length3(q), std::fabs(q.w())); }

// tan(v) ≈ (v − 0.0957823·v³) ÷ (1 + v²·(0.009709937·v² − 0.4291162)) per lane.
float4 TangentApproximation(const float4& v)
{
    const float4 v2 = v * v;
    const float4 numerator = v - float4(0.0957823f) * (v2 * v);
    const float4 denominator = float4(1.0f) + v2 * (float4(0.009709937f) * v2 - float4(0.4291162f));
    return numerator / denominator;
}

float ClampHalfAngle(float v)
{
    constexpr float kLimit = 1.5707954f;
    return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
}

// The rotation of a rotation vector through the tangent of its half angles.
float4 QuatFromRotationVector(const float4& v)
{
    const float4 half(ClampHalfAngle(0.5f * v.x()), ClampHalfAngle(0.5f * v.y()), ClampHalfAngle(0.5f * v.z()), 0.0f);
    const float4 tangent = TangentApproximation(half);
    return normalize(float4(tangent.x(), tangent.y(), tangent.z(), 1.0f));
}

// A foot's speed limit: nothing up to the floor, doubled above doubleAbove.
float FootSpeedLimit(float limit, float floor, float doubleAbove)
{
    limit = limit > floor ? limit : 0.0f;
    return limit > doubleAbove ? 2.0f * limit : limit;
}

// min(speed, limit) ÷ speed, without dividing an infinite speed by itself.
float StepFactor(float speed, float limit) { return speed > limit ? limit / speed : 1.0f; }

// How far the body moves and turns this evaluation, from m_AvatarX to the predicted body transform.
struct BodyMotion {
    float distance;
    float angle;
};

BodyMotion BodyMotionOf(const xform& avatarX, const xform& predicted)
{
    const float4 inverse = quatConj(avatarX.q);
    return {length3(quatRotate(inverse, predicted.t - avatarX.t)),
            RotationAngle(normalize(quatMul(inverse, predicted.q)))};
}

// The remembered foot moved towards the goal by no more than its speed
// limits allow in dt (above 0); what the limits stop stays exactly as it was.
xform StepFoot(const xform& foot, const xform& goal, const BodyMotion& body, float dt, float linearMaximum,
               float angularMaximum)
{
    xform result = foot;
    const float4 relative = quatRotate(quatConj(foot.q), goal.t - foot.t) / foot.s;
    const float4 step(relative.x(), relative.y(), relative.z(), 0.0f);
    const float distance = length3(step);
    if (distance > 0.0f) {
        const float limit = FootSpeedLimit(body.distance / dt + linearMaximum, 0.1f, 1.0f);
        const float factor = StepFactor(distance / dt, limit);
        if (factor > 0.0f)
            result.t = foot.t + quatRotate(foot.q, foot.s * (step * float4(factor)));
    }
    const float4 turn = RotationVector(normalize(quatMul(quatConj(foot.q), goal.q)));
    const float angle = length3(turn);
    if (angle > 0.0f) {
        const float limit = FootSpeedLimit(body.angle / dt + angularMaximum, 0.17453292f, 1.7453293f);
        const float factor = StepFactor(angle / dt, limit);
        if (factor > 0.0f)
            result.q = normalize(quatMul(foot.q, QuatFromRotationVector(turn * float4(factor))));
    }
    return result;
}

// m_AvatarX.s × (q rotating (0, 0, e)) with y 0: e = −m_Scale × m_FeetSpacing
// for the left foot, +m_Scale × m_FeetSpacing for the right. Null spacing
// gives a zero offset that StabilizeFoot does not add at all.
float FeetSpacing(const Human& human, Foot foot)
{
    const float spacing = human.m_Scale * human.m_FeetSpacing;
    return foot == Foot::kLeft ? -spacing : spacing;
}

float4 FeetSpacingOffset(float spacing, const xform& avatarX, const float4& goalQ)
{
    const float4 offset = avatarX.s * quatRotate(goalQ, float4(0.0f, 0.0f, spacing, 0.0f));
    return float4(offset.x(), 0.0f, offset.z(), offset.w());
}

// The global transform of a node from the local transforms of its chain.
xform ChainGlobal(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const int32_t parent = SkeletonParent(skeleton, node);
    return parent < 0 ? local.m_X[node] : xformCompose(ChainGlobal(skeleton, local, parent), local.m_X[node]);
}

bool HumanIKNeeded(const HumanPose& pose)
{
    const float4& lookAt = pose.m_LookAtWeight;
    bool needed = lookAt.x() > 0.0f || lookAt.y() > 0.0f || lookAt.z() > 0.0f || lookAt.w() > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        needed = needed || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f;
    return needed;
}

// A bound value, or fallback when the index names none of the array.
float4 BoundValue(const OffsetPtr<float4>& array, uint32_t count, uint32_t index, const float4& fallback)
{
    return index < count ? array[index] : fallback;
}

void StoreBoundValue(OffsetPtr<float4>& array, uint32_t count, uint32_t index, const float4& value)
{
    if (index < count)
        array[index] = value;
}

xform TransformFromValues(const ValueArray& values, const AnimatorBoneBinding& binding, const xform& fallback)
{
    xform x;
    x.t = BoundValue(values.m_PositionValues, values.m_PositionCount, binding.m_PositionIndex, fallback.t);
    x.q = BoundValue(values.m_QuaternionValues, values.m_QuaternionCount, binding.m_RotationIndex, fallback.q);
    x.s = BoundValue(values.m_ScaleValues, values.m_ScaleCount, binding.m_ScaleIndex, fallback.s);
    return x;
}

void TransformToValues(const xform& x, const AnimatorBoneBinding& binding, ValueArray& values)
{
    StoreBoundValue(values.m_PositionValues, values.m_PositionCount, binding.m_PositionIndex, x.t);
    StoreBoundValue(values.m_QuaternionValues, values.m_QuaternionCount, binding.m_RotationIndex, x.q);
    StoreBoundValue(values.m_ScaleValues, values.m_ScaleCount, binding.m_ScaleIndex, x.s);
}

const AnimatorBoneBinding kUnboundBone{kNoBoundValue, kNoBoundValue, kNoBoundValue};

// The root motion chain of a generic avatar: its skeleton, the avatar node
// of each of its nodes and the number of nodes that the map, the avatar's
// pose and the given poses all cover.
struct RootMotionChain {
    const AvatarConstant* avatar = nullptr;
    const Skeleton* skeleton = nullptr;
    uint32_t count = 0;
};

RootMotionChain RootMotionChainOf(const AnimatorEvaluationContext& context, uint32_t poseCount)
{
    RootMotionChain chain;
    const AvatarConstant* avatar = context.m_AvatarConstant;
    if (avatar == nullptr || AvatarIsHuman(*avatar) || !AvatarHasRootMotion(*avatar) ||
        avatar->m_RootMotionSkeleton.IsNull() || avatar->m_AvatarSkeletonPose.IsNull())
        return chain;
    chain.avatar = avatar;
    chain.skeleton = avatar->m_RootMotionSkeleton.Get();
    uint32_t count = chain.skeleton->m_Count;
    count = count < avatar->m_RootMotionSkeletonIndexCount ? count : avatar->m_RootMotionSkeletonIndexCount;
    chain.count = count < poseCount ? count : poseCount;
    return chain;
}

// The avatar node of a chain node and its bindings; false when it has no avatar node.
bool ChainBone(const AnimatorEvaluationContext& context, const RootMotionChain& chain, uint32_t node,
               uint32_t& bone, const AnimatorBoneBinding*& binding)
{
    const int32_t mapped = chain.avatar->m_RootMotionSkeletonIndexArray[node];
    if (mapped < 0 || static_cast<uint32_t>(mapped) >= chain.avatar->m_AvatarSkeletonPose->m_Count)
        return false;
    bone = static_cast<uint32_t>(mapped);
    const bool bound = context.m_BoneBindings != nullptr && bone < context.m_BoneCount;
    binding = bound ? &context.m_BoneBindings[bone] : &kUnboundBone;
    return true;
}

} // namespace

void IntegrateRootMotion(const AvatarConstant& avatar, const AvatarInput&, const AvatarOutput& output,
                         AvatarMemory& memory, AvatarWorkspace&)
{
    const MotionOutput* motion = output.m_MotionOutput.Get();
    const Human* human = EvaluatedHuman(avatar);
    if (motion == nullptr || !AvatarHasMotion(avatar))
        return;
    const xform& delta = motion->m_DX;
    const float4 d = human != nullptr ? delta.t * float4(human->m_Scale) : delta.t;
    xform& x = memory.m_AvatarX;
    x.t = x.t + quatRotate(x.q, x.s * d);
    x.q = normalize(quatMul(x.q, delta.q));
    x.s = delta.s * x.s;
}

void PrepareHumanIKPass(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                        AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    const Human* human = EvaluatedHuman(avatar);
    HumanSkeletonPoses poses;
    HumanPose* body = output.m_BodyHumanPose.Get();
    HumanPose* every = output.m_HumanPose.Get();
    if (controller == nullptr || human == nullptr || body == nullptr || every == nullptr ||
        !GetHumanSkeletonPoses(*human, workspace, poses))
        return;
    // The conversion writes the pose of every layer: a limb pose taken from
    // it is read from a copy.
    const HumanPose* limbs = nullptr;
    if (input.m_BodyFromAllLayers != 0) {
        CopyHumanPose(*body, *every, false);
    } else if (controller->m_LayerCount >= 2 && !workspace.m_HumanPose.IsNull()) {
        CopyHumanPose(*workspace.m_HumanPose, *every, false);
        limbs = workspace.m_HumanPose.Get();
    }
    if (!HumanPoseToSkeletonPose(*human, *body, limbs, memory.m_AvatarX, *every, *poses.local, *poses.global))
        return;
    if (workspace.m_FootIK) {
        StabilizeFoot(Foot::kLeft, avatar, input, memory, workspace, output);
        StabilizeFoot(Foot::kRight, avatar, input, memory, workspace, output);
    }
}

void StabilizeFoot(Foot foot, const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                   const AvatarWorkspace& workspace, AvatarOutput& output)
{
    const Human* human = EvaluatedHuman(avatar);
    HumanPose* pose = output.m_HumanPose.Get();
    if (human == nullptr || pose == nullptr)
        return;
    const bool left = foot == Foot::kLeft;
    HumanGoal& goal = pose->m_GoalArray[left ? kLeftFootGoal : kRightFootGoal];
    xform& remembered = left ? memory.m_LeftFootX : memory.m_RightFootX;
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    if (input.m_StabilizeFeet && !memory.m_FirstEval) {
        // A paused evaluation has no speed to limit the step by: the feet stay.
        const float dt = input.m_DeltaTime;
        if (dt > 0.0f) {
            const float linear = left ? workspace.m_LeftFootLinearSpeed : workspace.m_RightFootLinearSpeed;
            const float angular = left ? workspace.m_LeftFootAngularSpeed : workspace.m_RightFootAngularSpeed;
            remembered = StepFoot(remembered, goal.m_X, BodyMotionOf(memory.m_AvatarX, workspace.m_PredictedBodyX),
                                  dt, linear, angular);
        }
        goal.m_X = remembered;
    }
    const float spacing = FeetSpacing(*human, foot);
    if (spacing != 0.0f)
        goal.m_X.t += FeetSpacingOffset(spacing, memory.m_AvatarX, goal.m_X.q);
}

void EvaluateHumanIKPass(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory,
                         AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    const Human* human = EvaluatedHuman(avatar);
    HumanSkeletonPoses poses;
    HumanPose* pose = output.m_HumanPose.Get();
    if (controller == nullptr || human == nullptr || pose == nullptr || !GetHumanSkeletonPoses(*human, workspace, poses))
        return;
    poses.local->m_X[0] = pose->m_RootX;
    if (HumanIKNeeded(*pose)) {
        SkeletonPoseLocalToGlobal(*human->m_Skeleton, *poses.local, *poses.global);
        SolveHumanLookAtAndGoals(*human, *pose, *poses.local, *poses.global, *poses.scratch);
    }
    // The feet are remembered where they stand, without the spacing offset
    // StabilizeFoot adds to their goals: a remembered foot carrying it would
    // be offset again by the next evaluation and walk sideways while standing.
    for (const Foot foot : {Foot::kLeft, Foot::kRight}) {
        const HumanGoal& goal = pose->m_GoalArray[foot == Foot::kLeft ? kLeftFootGoal : kRightFootGoal];
        xform& remembered = foot == Foot::kLeft ? memory.m_LeftFootX : memory.m_RightFootX;
        remembered = goal.m_X;
        const float spacing = FeetSpacing(*human, foot);
        if (spacing != 0.0f)
            remembered.t -= FeetSpacingOffset(spacing, memory.m_AvatarX, goal.m_X.q);
    }
    pose->m_LookAtWeight = float4(0.0f);
    for (HumanGoal& goal : pose->m_GoalArray) {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
    }
}

void RetargetHumanPoseToSkeleton(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory,
                                 AvatarWorkspace& workspace)
{
    const Human* human = EvaluatedHuman(avatar);
    HumanSkeletonPoses poses;
    SkeletonPose* target = output.m_SkeletonPose.Get();
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* avatarPose = avatar.m_AvatarSkeletonPose.Get();
    if (human == nullptr || target == nullptr || avatarSkeleton == nullptr || avatarPose == nullptr ||
        !GetHumanSkeletonPoses(*human, workspace, poses))
        return;
    const Skeleton& humanSkeleton = *human->m_Skeleton;
    const uint32_t avatarCount = avatarSkeleton->m_Count;
    if (avatar.m_HumanSkeletonIndexCount < humanSkeleton.m_Count || target->m_Count < avatarCount ||
        avatarPose->m_Count < avatarCount)
        return;
    const int32_t root = avatar.m_HumanSkeletonIndexArray[0];
    if (root < 0 || static_cast<uint32_t>(root) >= avatarCount ||
        !HumanReadyForEvaluation(*human, *poses.global, *poses.scratch, "RetargetHumanPoseToSkeleton"))
        return;

    SkeletonPose& humanPose = *poses.global;
    CopySkeletonPose(*poses.local, humanPose);
    DistributeLimbTwists(*human, humanPose, *poses.scratch);

    CopySkeletonPose(*avatarPose, *target);
    target->m_X[0] = memory.m_AvatarX;
    // The hips, global in the space m_AvatarX lives in, placed under the
    // global transform of the avatar node that stands for the human root,
    // and made local again. The avatar's chain is composed aside, so its
    // local transforms stay exactly as they are.
    const int32_t hips = human->m_HumanBoneIndex[kHips];
    SkeletonPoseLocalToGlobalChain(humanSkeleton, humanPose, humanPose, hips, 0);
    humanPose.m_X[0] = ChainGlobal(*avatarSkeleton, *target, root);
    SkeletonPoseGlobalToLocalChain(humanSkeleton, humanPose, humanPose, hips, hips);
    // The human root scatters onto its avatar node unchanged.
    humanPose.m_X[0] = target->m_X[root];
    SkeletonPoseScatter(humanPose, *target, humanSkeleton.m_Count, avatar.m_HumanSkeletonIndexArray.Get());
}

void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                            const AnimatorBoneBinding* bindings, SkeletonPose& pose, const int32_t* skipMap,
                            uint32_t firstNode)
{
    const xform identity;
    for (uint32_t node = firstNode; node < skeleton.m_Count && node < pose.m_Count; ++node) {
        if (skipMap != nullptr && skipMap[node] != -1)
            continue;
        const xform& fallback = node < defaultPose.m_Count ? defaultPose.m_X[node] : identity;
        pose.m_X[node] = TransformFromValues(values, bindings[node], fallback);
    }
}

void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const AnimatorBoneBinding* bindings,
                          ValueArray& values)
{
    for (uint32_t node = 0; node < skeleton.m_Count && node < pose.m_Count; ++node)
        TransformToValues(pose.m_X[node], bindings[node], values);
}

void ReadBoneChainFromValues(const AnimatorEvaluationContext& context, const ValueArray& values, SkeletonPose& local)
{
    const RootMotionChain chain = RootMotionChainOf(context, local.m_Count);
    const SkeletonPose* chainPose = chain.avatar != nullptr ? chain.avatar->m_RootMotionSkeletonPose.Get() : nullptr;
    for (uint32_t node = 1; node < chain.count; ++node) {
        uint32_t bone = 0;
        const AnimatorBoneBinding* binding = nullptr;
        if (ChainBone(context, chain, node, bone, binding))
            local.m_X[node] = TransformFromValues(values, *binding, chain.avatar->m_AvatarSkeletonPose->m_X[bone]);
        else
            local.m_X[node] = chainPose != nullptr && node < chainPose->m_Count ? chainPose->m_X[node] : xform{};
    }
}

void WriteBoneChainToValues(const AnimatorEvaluationContext& context, const SkeletonPose& local, ValueArray& values)
{
    const RootMotionChain chain = RootMotionChainOf(context, local.m_Count);
    for (uint32_t node = 1; node < chain.count; ++node) {
        uint32_t bone = 0;
        const AnimatorBoneBinding* binding = nullptr;
        if (ChainBone(context, chain, node, bone, binding))
            TransformToValues(local.m_X[node], *binding, values);
    }
}

void RemoveMotionFromBoneChain(const AnimatorEvaluationContext& context, const xform& motion, ValueArray& values,
                               SkeletonPose& local, SkeletonPose& global)
{
    const RootMotionChain chain = RootMotionChainOf(context, local.m_Count < global.m_Count ? local.m_Count : global.m_Count);
    if (chain.count < 2)
        return;
    const Skeleton& skeleton = *chain.skeleton;
    const int32_t last = static_cast<int32_t>(chain.count) - 1;
    local.m_X[0] = xform{};
    ReadBoneChainFromValues(context, values, local);
    SkeletonPoseLocalToGlobal(skeleton, local, global);
    // The root takes the motion; the bone keeps its global transform and so
    // becomes relative to the motion.
    local.m_X[0] = motion;
    const int32_t parent = SkeletonParent(skeleton, last);
    if (chain.avatar->m_RootMotionBoneIndex > 0 && parent >= 0)
        SkeletonPoseLocalToGlobalChain(skeleton, local, global, parent, 0);
    SkeletonPoseGlobalToLocalChain(skeleton, global, local, last, last);
    local.m_X[0] = xform{};
    WriteBoneChainToValues(context, local, values);
}

void RemoveRootMotionFromClipValues(const AnimatorEvaluationContext& context, const MotionOutput& motion,
                                    ValueArray& clipValues, AvatarWorkspace& workspace)
{
    SkeletonPose* local = workspace.m_RootMotionSkeletonPoses[0].Get();
    SkeletonPose* global = workspace.m_RootMotionSkeletonPoses[1].Get();
    if (local == nullptr || global == nullptr)
        return;
    if (const ControllerWorkspace* controller = workspace.m_ControllerWorkspace.Get()) {
        if (ValueArray* start = controller->m_StartValues.Get())
            RemoveMotionFromBoneChain(context, motion.m_MotionStartX, *start, *local, *global);
        if (ValueArray* stop = controller->m_StopValues.Get())
            RemoveMotionFromBoneChain(context, motion.m_MotionStopX, *stop, *local, *global);
    }
    RemoveMotionFromBoneChain(context, motion.m_MotionX, clipValues, *local, *global);
}

} // namespace gaitwork
