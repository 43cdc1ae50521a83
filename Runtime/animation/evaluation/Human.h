#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/Hand.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/animation/evaluation/xform.h"

namespace gaitwork {

// The humanoid space: 24 bones, 52 body muscles, 4 limb goals.
constexpr int kHumanBoneCount = 24;
constexpr int kHumanDoFCount = 52;
constexpr int kHumanGoalCount = 4;

enum HumanBone {
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};

enum HumanGoalIndex { kLeftFootGoal = 0, kRightFootGoal, kLeftHandGoal, kRightHandGoal };

// Body muscle groups, first index and count.
constexpr int kSpineDoFStart = 0;      // spine and chest, 6
constexpr int kHeadDoFStart = 6;       // neck, head, eyes and jaw, 12
constexpr int kLeftLegDoFStart = 18;   // 8
constexpr int kRightLegDoFStart = 26;  // 8
constexpr int kLeftArmDoFStart = 34;   // 9
constexpr int kRightArmDoFStart = 43;  // 9
constexpr int kLegDoFCount = 8;
constexpr int kArmDoFCount = 9;

// A point the character can hold something by; carried, not evaluated.
struct alignas(16) Handle {
    xform m_X;
    uint32_t m_ParentHumanIndex = 0;
    uint32_t m_ID = 0;

    static const char* GetTypeString() { return "Handle"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

// A bone's collision shape description; carried, not evaluated.
struct alignas(16) Collider {
    xform m_X;
    uint32_t m_Type = 0;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    static const char* GetTypeString() { return "Collider"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// How the humanoid space maps onto one character's skeleton.
struct alignas(16) Human {
    xform m_RootX;                        // reference body transform
    OffsetPtr<Skeleton> m_Skeleton;       // node 0 is the root
    OffsetPtr<SkeletonPose> m_SkeletonPose;  // reference pose, local space
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kHumanBoneCount];  // skeleton node, -1 when absent
    float m_HumanBoneMass[kHumanBoneCount];     // normalized mass weights
    int32_t m_ColliderIndex[kHumanBoneCount];   // -1 for none
    float m_Scale;
    float m_ArmTwist;
    float m_ForeArmTwist;
    float m_UpperLegTwist;
    float m_LegTwist;
    float m_ArmStretch;
    float m_LegStretch;
    float m_FeetSpacing;
    bool m_HasLeftHand;
    bool m_HasRightHand;

    static const char* GetTypeString() { return "Human"; }
};

struct alignas(16) HumanGoal {
    xform m_X;  // target transform; its scale is carried along
    float m_WeightT;
    float m_WeightR;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
    }
};

// A pose in the humanoid space. m_LookAtWeight lanes: x clamp, y body, z head, w eyes.
struct alignas(16) HumanPose {
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kHumanGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kHumanDoFCount];

    static const char* GetTypeString() { return "HumanPose"; }
};

// A 59-bit set over two words: bit 0 the root, bit d + 1 DoF d, bits 53..56
// goals 0..3, bit 57 the left hand's muscles, bit 58 the right hand's. A
// mask made without words is the full mask.
struct HumanPoseMask {
    uint32_t word0 = 0xFFFFFFFFu;
    uint32_t word1 = 0x07FFFFFFu;

    bool Test(uint32_t bit) const { return (((bit < 32 ? word0 : word1) >> (bit % 32)) & 1u) != 0; }
    void Set(uint32_t bit, bool on)
    {
        uint32_t& word = bit < 32 ? word0 : word1;
        word = on ? word | (1u << (bit % 32)) : word & ~(1u << (bit % 32));
    }
};
constexpr uint32_t kMaskRootBit = 0;
constexpr uint32_t kMaskDoFBit = 1;
constexpr uint32_t kMaskGoalBit = 53;
constexpr uint32_t kMaskLeftHandBit = 57;
constexpr uint32_t kMaskRightHandBit = 58;
constexpr uint32_t kFullMaskWord0 = 0xFFFFFFFFu;
constexpr uint32_t kFullMaskWord1 = 0x07FFFFFFu;

// Indices are trusted: callers pass bones 0..23, DoFs 0..51, goals 0..3.
const char* HumanBoneName(uint32_t bone);
const char* HumanDoFName(uint32_t dof);
// The DoF driving each component of a bone's muscle vector (x twist, y, z), -1 for none.
int32_t HumanBoneDoF(uint32_t bone, uint32_t component);
// Raw mass weight of a bone (they sum to 82.5).
float HumanBoneRawMass(uint32_t bone);
// The bone each goal places, and the top, middle and end bones of its limb.
int32_t HumanGoalBone(uint32_t goal);
int32_t HumanGoalTop(uint32_t goal);
int32_t HumanGoalMiddle(uint32_t goal);
int32_t HumanGoalEnd(uint32_t goal);
float4 HumanGoalRotationOffset(uint32_t goal);

Human& InitHuman(Human& human);
HumanPose& InitHumanPose(HumanPose& pose);
// An initialised pose; null when the allocator fails. Destruction accepts null.
HumanPose* CreateHumanPose(memory::Allocator& allocator);
void DestroyHumanPose(HumanPose* pose, memory::Allocator& allocator);
// Identity root and goal transforms, zero body and hand muscles; look-at,
// goal weights, grab transforms and hand scalars are kept.
void ResetHumanPose(HumanPose& pose);
// Root and goal transforms (unless musclesOnly) and every muscle.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// Copies what the mask selects; unselected muscles become 0 and transforms the identity.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// True when every leg muscle (DoF 18..33) is selected.
bool HumanPoseMaskHasLegs(const HumanPoseMask& mask);

// Whether the human bone is present in the character.
inline bool HumanHasBone(const Human& human, int bone) { return human.m_HumanBoneIndex[bone] >= 0; }

// Null when the human can be evaluated: skeleton and reference pose present
// and of one size, every bone and hand index -1 or a node, the required
// bones present, the hips a child of node 0. Otherwise the name of the
// first field at fault.
const char* FindHumanFault(const Human& human);
// True when the human passes FindHumanFault and each pose has a transform
// per skeleton node; otherwise logs one error naming the operation and the
// field, and the caller evaluates nothing.
bool HumanReadyForEvaluation(const Human& human, const SkeletonPose& a, const SkeletonPose& b, const char* operation);

} // namespace gaitwork
