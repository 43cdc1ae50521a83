/*
 * Holds the fixed tables of the humanoid space and the routines that initialise, reset, copy and
 * check its data. The tables are indexed by bone, body muscle or goal, so their row order must
 * follow the enums and muscle group starts in the header. InitHuman leaves a character unmapped,
 * and its skeleton, reference pose and bone indices have to be filled in before FindHumanFault
 * accepts it. HumanReadyForEvaluation builds on that check and adds the sizes of the caller's
 * poses. The pose routines differ mainly in which fields they touch: muscles and transforms are
 * reset or copied, while goal weights and look-at values change only on initialisation.
 */
#include "Runtime/animation/evaluation/Human.h"

#include <cstdio>
#include <new>

#include "Runtime/core/logging/LogAssert.h"

namespace gaitwork {

namespace {

const char* const kBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",         "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm",  "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",      "RightToes",     "LeftEye",      "RightEye",      "Jaw",
};

// Left and right limbs list their muscles in the same order, so a right leg muscle is its left
// twin plus 8 and a right arm muscle its twin plus 9: "Left Foot Up-Down" is 23 and "Right Foot
// Up-Down" is 31.
const char* const kDoFNames[kHumanDoFCount] = {
    "Spine Front-Back",
    "Spine Left-Right",
    "Spine Twist Left-Right",
    "Chest Front-Back",
    "Chest Left-Right",
    "Chest Twist Left-Right",
    "Neck Nod Down-Up",
    "Neck Tilt Left-Right",
    "Neck Turn Left-Right",
    "Head Nod Down-Up",
    "Head Tilt Left-Right",
    "Head Turn Left-Right",
    "Left Eye Down-Up",
    "Left Eye In-Out",
    "Right Eye Down-Up",
    "Right Eye In-Out",
    "Jaw Close",
    "Jaw Left-Right",
    "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down",
    "Left Foot Twist In-Out",
    "Left Toes Up-Down",
    "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down",
    "Right Foot Twist In-Out",
    "Right Toes Up-Down",
    "Left Shoulder Down-Up",
    "Left Shoulder Front-Back",
    "Left Arm Down-Up",
    "Left Arm Front-Back",
    "Left Arm Twist In-Out",
    "Left Forearm Stretch",
    "Left Forearm Twist In-Out",
    "Left Hand Down-Up",
    "Left Hand In-Out",
    "Right Shoulder Down-Up",
    "Right Shoulder Front-Back",
    "Right Arm Down-Up",
    "Right Arm Front-Back",
    "Right Arm Twist In-Out",
    "Right Forearm Stretch",
    "Right Forearm Twist In-Out",
    "Right Hand Down-Up",
    "Right Hand In-Out",
};

// Muscle vector components (x twist, y, z) per bone, -1 where always 0.
const int32_t kBoneDoF[kHumanBoneCount][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23},
    {-1, 32, 31}, {2, 1, 0},    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34},
    {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39}, {49, -1, 48}, {-1, 42, 41},
    {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16},
};

// Relative weights, scaled by InitHuman to add up to 1. The eyes and jaw weigh nothing.
const float kBoneRawMass[kHumanBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f,
                                             24.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f,
                                             1.5f,  0.5f,  0.5f,  0.2f, 0.2f, 0.0f, 0.0f, 0.0f};

// Goal bone, top, middle, end.
const int32_t kGoalBones[kHumanGoalCount][4] = {
    {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
    {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
    {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
    {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand},
};

// Each row has unit length: four squares of 0.5, or two of 0.707107, add up to 1. Both feet share
// one value, the hands do not.
const float kGoalRotationOffset[kHumanGoalCount][4] = {
    {0.5f, -0.5f, 0.5f, 0.5f},
    {0.5f, -0.5f, 0.5f, 0.5f},
    {0.707107f, 0.0f, 0.707107f, 0.0f},
    {0.0f, 0.707107f, 0.0f, 0.707107f},
};

// The bones a character must have for the humanoid kernels.
const int kRequiredBones[] = {kHips,         kLeftUpperLeg,  kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg,
                              kLeftFoot,     kRightFoot,     kSpine,         kHead,         kLeftUpperArm,
                              kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand,     kRightHand};

// Touches only the three muscle arrays, which is how ResetHumanPose keeps the grab transforms and
// the other hand values.
void ZeroMuscles(HumanPose& pose)
{
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
    for (float& value : pose.m_LeftHandPose.m_DoFArray)
        value = 0.0f;
    for (float& value : pose.m_RightHandPose.m_DoFArray)
        value = 0.0f;
}

// The sign is tested before the cast, since -1 cast to unsigned would become 4294967295 and fail
// the range test. Values below -1 are rejected, and with a count of 0 only -1 passes.
bool NodeInRange(int32_t index, uint32_t count) { return index >= -1 && (index < 0 || static_cast<uint32_t>(index) < count); }

bool HandInRange(const Hand* hand, uint32_t count)
{
    // A missing hand is acceptable here; FindHumanFault separately compares it with the
    // m_HasLeftHand or m_HasRightHand flag.
    if (hand == nullptr)
        return true;
    for (int32_t index : hand->m_HandBoneIndex)
        if (!NodeInRange(index, count))
            return false;
    return true;
}

} // namespace

const char* HumanBoneName(uint32_t bone) { return kBoneNames[bone]; }
const char* HumanDoFName(uint32_t dof) { return kDoFNames[dof]; }
// For kLeftFoot, component 2 gives 23, "Left Foot Up-Down", and component 0 gives -1 because the
// foot has no twist muscle of its own in this table.
int32_t HumanBoneDoF(uint32_t bone, uint32_t component) { return kBoneDoF[bone][component]; }
float HumanBoneRawMass(uint32_t bone) { return kBoneRawMass[bone]; }
int32_t HumanGoalBone(uint32_t goal) { return kGoalBones[goal][0]; }
int32_t HumanGoalTop(uint32_t goal) { return kGoalBones[goal][1]; }
int32_t HumanGoalMiddle(uint32_t goal) { return kGoalBones[goal][2]; }
// Equals HumanGoalBone for all four goals, as the first and last columns of kGoalBones match.
int32_t HumanGoalEnd(uint32_t goal) { return kGoalBones[goal][3]; }

float4 HumanGoalRotationOffset(uint32_t goal)
{
    const float* q = kGoalRotationOffset[goal];
    return float4(q[0], q[1], q[2], q[3]);
}

// The result is a defined but incomplete state: FindHumanFault reports "m_Skeleton" for it until a
// skeleton is set.
Human& InitHuman(Human& human)
{
    human.m_RootX = xform{};
    human.m_Skeleton.Set(nullptr);
    human.m_SkeletonPose.Set(nullptr);
    human.m_LeftHand.Set(nullptr);
    human.m_RightHand.Set(nullptr);
    human.m_HandlesCount = 0;
    human.m_Handles.Set(nullptr);
    human.m_ColliderCount = 0;
    human.m_ColliderArray.Set(nullptr);
    float sum = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone) {
        human.m_HumanBoneIndex[bone] = -1;
        human.m_ColliderIndex[bone] = -1;
        sum += kBoneRawMass[bone];
    }
    // Needs a second loop because the divisor is known only after every raw mass is summed. The
    // hips get 12 / 82.5, about 0.145.
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        human.m_HumanBoneMass[bone] = kBoneRawMass[bone] / sum;
    human.m_Scale = 1.0f;
    human.m_ArmTwist = 0.5f;
    human.m_ForeArmTwist = 0.5f;
    human.m_UpperLegTwist = 0.5f;
    human.m_LegTwist = 0.5f;
    human.m_ArmStretch = 0.05f;
    human.m_LegStretch = 0.05f;
    human.m_FeetSpacing = 0.0f;
    human.m_HasLeftHand = false;
    human.m_HasRightHand = false;
    return human;
}

HumanPose& InitHumanPose(HumanPose& pose)
{
    pose.m_RootX = xform{};
    pose.m_LookAtPosition = float4(0.0f);
    pose.m_LookAtWeight = float4(0.0f);
    for (HumanGoal& goal : pose.m_GoalArray) {
        goal.m_X = xform{};
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
    }
    InitHandPose(pose.m_LeftHandPose);
    InitHandPose(pose.m_RightHandPose);
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
    return pose;
}

HumanPose* CreateHumanPose(memory::Allocator& allocator)
{
    auto* pose = memory::AllocateRecord<HumanPose>(allocator, alignof(HumanPose));
    // The placement new gives the plain float members no value, so InitHumanPose must run before
    // the pose is handed out. A failed allocation skips both and returns null.
    if (pose != nullptr)
        InitHumanPose(*new (pose) HumanPose);
    return pose;
}

void DestroyHumanPose(HumanPose* pose, memory::Allocator& allocator)
{
    // The pose does not record its allocator, so the caller must pass the one that created it.
    if (pose != nullptr)
        allocator.Deallocate(pose);
}

void ResetHumanPose(HumanPose& pose)
{
    pose.m_RootX = xform{};
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform{};
    ZeroMuscles(pose);
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    // Goals are copied by m_X alone, so the destination keeps its own goal weights, as well as its
    // look-at values and grab settings.
    if (!musclesOnly) {
        destination.m_RootX = source.m_RootX;
        for (int g = 0; g < kHumanGoalCount; ++g)
            destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
    }
    for (int d = 0; d < kHumanDoFCount; ++d)
        destination.m_DoFArray[d] = source.m_DoFArray[d];
    CopyHandPoseDoF(source.m_LeftHandPose, destination.m_LeftHandPose);
    CopyHandPoseDoF(source.m_RightHandPose, destination.m_RightHandPose);
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    // Shortcut for the exact full mask. Bits 59 to 63 have no meaning; a mask with any of them set
    // misses this comparison, but the code below then gives the same result bit by bit.
    if (mask.word0 == kFullMaskWord0 && mask.word1 == kFullMaskWord1) {
        CopyHumanPose(destination, source, false);
        return;
    }
    // Muscle d is tested at bit d + 1, so muscle 30 is the last bit of word0 and muscle 31, at bit
    // 32, the first of word1.
    for (int d = 0; d < kHumanDoFCount; ++d)
        destination.m_DoFArray[d] = mask.Test(kMaskDoFBit + d) ? source.m_DoFArray[d] : 0.0f;
    // One bit selects all twenty muscles of a hand; single fingers cannot be masked.
    const bool left = mask.Test(kMaskLeftHandBit), right = mask.Test(kMaskRightHandBit);
    for (int d = 0; d < kHandDoFCount; ++d) {
        destination.m_LeftHandPose.m_DoFArray[d] = left ? source.m_LeftHandPose.m_DoFArray[d] : 0.0f;
        destination.m_RightHandPose.m_DoFArray[d] = right ? source.m_RightHandPose.m_DoFArray[d] : 0.0f;
    }
    for (int g = 0; g < kHumanGoalCount; ++g)
        destination.m_GoalArray[g].m_X = mask.Test(kMaskGoalBit + g) ? source.m_GoalArray[g].m_X : xform{};
    destination.m_RootX = mask.Test(kMaskRootBit) ? source.m_RootX : xform{};
}

bool HumanPoseMaskHasLegs(const HumanPoseMask& mask)
{
    // Covers both legs in one range, which works because the right leg's muscles directly follow
    // the left's and the left arm starts at 34. The tested bits 19 to 34 span both mask words.
    for (uint32_t d = kLeftLegDoFStart; d < kLeftArmDoFStart; ++d)
        if (!mask.Test(kMaskDoFBit + d))
            return false;
    return true;
}

// The order of the checks matters: the skeleton comes first because its node count bounds the
// later ones, and the hips must be known to be present before their parent is looked up.
const char* FindHumanFault(const Human& human)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return "m_Skeleton";
    const SkeletonPose* pose = human.m_SkeletonPose.Get();
    // The sizes must be equal, so that a node index valid for the skeleton is valid for the
    // reference pose too.
    if (pose == nullptr || pose->m_Count != skeleton->m_Count)
        return "m_SkeletonPose";
    const uint32_t count = skeleton->m_Count;
    // Node 0 is refused as well, because it is the root and no human bone may map to it.
    for (int32_t index : human.m_HumanBoneIndex)
        if (!NodeInRange(index, count) || index == 0)
            return "m_HumanBoneIndex";
    // The loop above lets -1 through for optional bones such as chest, neck, shoulders, toes, eyes
    // and jaw; here the required ones are held to a real node.
    for (int bone : kRequiredBones)
        if (human.m_HumanBoneIndex[bone] < 0)
            return "m_HumanBoneIndex";
    if (SkeletonParent(*skeleton, human.m_HumanBoneIndex[kHips]) != 0)
        return "m_HumanBoneIndex";
    // Bounded by the collider count, not the node count, so a character without colliders must
    // hold -1 in each entry.
    for (int32_t index : human.m_ColliderIndex)
        if (!NodeInRange(index, human.m_ColliderCount))
            return "m_ColliderIndex";
    // Fails on a bad index in a hand that exists, or on a set flag without a hand. A hand whose
    // flag is clear is still range-checked.
    if (!HandInRange(human.m_LeftHand.Get(), count) || (human.m_HasLeftHand && human.m_LeftHand.IsNull()))
        return "m_LeftHand";
    if (!HandInRange(human.m_RightHand.Get(), count) || (human.m_HasRightHand && human.m_RightHand.IsNull()))
        return "m_RightHand";
    return nullptr;
}

bool HumanReadyForEvaluation(const Human& human, const SkeletonPose& a, const SkeletonPose& b, const char* operation)
{
    const char* field = FindHumanFault(human);
    // m_Skeleton is read only once FindHumanFault has found nothing, which proves it is not null.
    // Unlike the reference pose, these poses may hold more transforms than the skeleton has nodes;
    // a shorter one is reported as "m_SkeletonPose".
    if (field == nullptr && (a.m_Count < human.m_Skeleton->m_Count || b.m_Count < human.m_Skeleton->m_Count))
        field = "m_SkeletonPose";
    if (field == nullptr)
        return true;
    char message[256];
    // A long operation name is cut to fit the buffer, and the text stays terminated.
    std::snprintf(message, sizeof message, "%s: Human field \"%s\" is invalid; the avatar is not evaluated", operation, field);
    ErrorString(message);
    return false;
}

} // namespace gaitwork
