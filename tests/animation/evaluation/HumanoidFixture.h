#pragma once

// A humanoid built in code for the humanoid tests: a 60-node skeleton in
// T-pose (the 24 human bones, 15 finger bones a hand and five extra nodes),
// axes with common humanoid limits, and the Human over it, all placed in one
// buffer so that a byte copy of the buffer is a working copy of the blocks.
// Variants leave the chest, the left shoulder or the neck out of the human
// (their nodes stay in the skeleton as plain nodes).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>

#include "Runtime/animation/evaluation/Human.h"
#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/Skeleton.h"

namespace humanoid_fixture {

using namespace gaitwork;

enum class Variant { kFull, kNoChest, kNoLeftShoulder, kNoNeck };

constexpr int kNodeCount = 60;
constexpr int kLeftFingerNode = 25;   // 15 nodes, finger f phalange p at +f·3 + p
constexpr int kRightFingerNode = 40;  // 15 nodes
constexpr int kExtraNode = 55;        // 5 nodes without a human bone
constexpr std::size_t kBufferBytes = 64 * 1024;

// The node playing each human bone in the full variant.
constexpr int32_t kBoneNode[kHumanBoneCount] = {
    1,  2,  6,  3,  7,  4,  8,  10, 11, 12, 13, 17,
    21, 18, 22, 19, 23, 20, 24, 5,  9,  14, 15, 16,
};

inline float Radians(float degrees) { return degrees * (std::numbers::pi_v<float> / 180.0f); }

struct NodeLayout {
    const char* name;
    int32_t parent;
    float x, y, z;  // local translation in the T-pose
};

// Nodes 0..24 and the extras; fingers are generated.
inline const NodeLayout* BodyNodes()
{
    static const NodeLayout nodes[25] = {
        {"Root", -1, 0, 0, 0},
        {"Hips", 0, 0, 1.0f, 0},
        {"LeftUpperLeg", 1, -0.1f, -0.05f, 0},
        {"LeftLowerLeg", 2, 0, -0.45f, 0},
        {"LeftFoot", 3, 0, -0.42f, 0},
        {"LeftToes", 4, 0, -0.06f, 0.12f},
        {"RightUpperLeg", 1, 0.1f, -0.05f, 0},
        {"RightLowerLeg", 6, 0, -0.45f, 0},
        {"RightFoot", 7, 0, -0.42f, 0},
        {"RightToes", 8, 0, -0.06f, 0.12f},
        {"Spine", 1, 0, 0.1f, 0},
        {"Chest", 10, 0, 0.2f, 0},
        {"Neck", 11, 0, 0.25f, 0},
        {"Head", 12, 0, 0.1f, 0},
        {"LeftEye", 13, -0.03f, 0.08f, 0.08f},
        {"RightEye", 13, 0.03f, 0.08f, 0.08f},
        {"Jaw", 13, 0, 0.02f, 0.05f},
        {"LeftShoulder", 11, -0.05f, 0.2f, 0},
        {"LeftUpperArm", 17, -0.12f, 0, 0},
        {"LeftLowerArm", 18, -0.28f, 0, 0},
        {"LeftHand", 19, -0.25f, 0, 0},
        {"RightShoulder", 11, 0.05f, 0.2f, 0},
        {"RightUpperArm", 21, 0.12f, 0, 0},
        {"RightLowerArm", 22, 0.28f, 0, 0},
        {"RightHand", 23, 0.25f, 0, 0},
    };
    return nodes;
}

inline const NodeLayout* ExtraNodes()
{
    static const NodeLayout nodes[5] = {
        {"Prop", 0, 0, 0, 0.5f},
        {"LeftUpperArmTwist", 18, -0.14f, 0, 0},
        {"RightUpperArmTwist", 22, 0.14f, 0, 0},
        {"HeadTop", 13, 0, 0.2f, 0},
        {"RightHandProp", 24, 0.1f, 0, -0.05f},
    };
    return nodes;
}

// Limits in degrees (min x, y, z, max x, y, z) per human bone.
inline void BoneLimits(int bone, float (&limits)[6])
{
    static const float table[kHumanBoneCount][6] = {
        {0, 0, 0, 0, 0, 0},            // Hips
        {-60, -60, -90, 60, 60, 50},   // LeftUpperLeg
        {-60, -60, -90, 60, 60, 50},   // RightUpperLeg
        {-90, 0, -80, 90, 0, 80},      // LeftLowerLeg
        {-90, 0, -80, 90, 0, 80},      // RightLowerLeg
        {0, -30, -50, 0, 30, 50},      // LeftFoot
        {0, -30, -50, 0, 30, 50},      // RightFoot
        {-40, -40, -40, 40, 40, 40},   // Spine
        {-40, -40, -40, 40, 40, 40},   // Chest
        {-40, -40, -40, 40, 40, 40},   // Neck
        {-40, -40, -40, 40, 40, 40},   // Head
        {0, -15, -15, 0, 15, 30},      // LeftShoulder
        {0, -15, -15, 0, 15, 30},      // RightShoulder
        {-90, -100, -60, 90, 100, 100},  // LeftUpperArm
        {-90, -100, -60, 90, 100, 100},  // RightUpperArm
        {-90, 0, -80, 90, 0, 80},      // LeftLowerArm
        {-90, 0, -80, 90, 0, 80},      // RightLowerArm
        {0, -40, -80, 0, 40, 80},      // LeftHand
        {0, -40, -80, 0, 40, 80},      // RightHand
        {0, 0, -50, 0, 0, 50},         // LeftToes
        {0, 0, -50, 0, 0, 50},         // RightToes
        {0, -20, -10, 0, 20, 15},      // LeftEye
        {0, -20, -10, 0, 20, 15},      // RightEye
        {0, -10, -10, 0, 10, 10},      // Jaw
    };
    for (int i = 0; i < 6; ++i)
        limits[i] = table[bone][i];
}

// The axes frame of a bone: its x axis along the bone's length (legs down,
// spine and head up, arms along x; toes and eyes to the front, +z), the same
// before and after the rotation so that zero muscles give the T-pose.
inline float4 BoneFrame(int bone)
{
    const float h = std::sqrt(0.5f);
    switch (bone) {
        case kLeftUpperLeg: case kRightUpperLeg: case kLeftLowerLeg: case kRightLowerLeg:
        case kLeftFoot: case kRightFoot:
            return float4(0, 0, -h, h);  // x turned to −y
        case kSpine: case kChest: case kNeck: case kHead: case kJaw:
            return float4(-0.5f, -0.5f, 0.5f, 0.5f);  // x turned to +y, −y (the look axis) to the front
        case kLeftToes: case kRightToes: case kLeftEye: case kRightEye:
            return float4(0, -h, 0, h);  // x turned to +z, the front
        default:
            return float4(0, 0, 0, 1);
    }
}

inline Axes MakeAxes(const float4& frame, const float (&limits)[6], float length)
{
    Axes axes;
    axes.m_PreQ = frame;
    axes.m_PostQ = frame;
    axes.m_Type = 1;
    axes.m_Limit.m_Min = float4(Radians(limits[0]), Radians(limits[1]), Radians(limits[2]), 0);
    axes.m_Limit.m_Max = float4(Radians(limits[3]), Radians(limits[4]), Radians(limits[5]), 0);
    axes.m_Length = length;
    return axes;
}

inline float Length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// Whether two poses hold the same bits, field by field (padding holds nothing).
inline bool SamePoseBits(const HumanPose& a, const HumanPose& b)
{
    bool same = bitequal(a.m_RootX, b.m_RootX) && bitequal(a.m_LookAtPosition, b.m_LookAtPosition) &&
                bitequal(a.m_LookAtWeight, b.m_LookAtWeight) &&
                std::memcmp(a.m_DoFArray, b.m_DoFArray, sizeof a.m_DoFArray) == 0 &&
                std::memcmp(a.m_LeftHandPose.m_DoFArray, b.m_LeftHandPose.m_DoFArray, sizeof a.m_LeftHandPose.m_DoFArray) == 0 &&
                std::memcmp(a.m_RightHandPose.m_DoFArray, b.m_RightHandPose.m_DoFArray, sizeof a.m_RightHandPose.m_DoFArray) == 0;
    for (int g = 0; g < kHumanGoalCount; ++g)
        same = same && bitequal(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X) &&
               std::memcmp(&a.m_GoalArray[g].m_WeightT, &b.m_GoalArray[g].m_WeightT, 2 * sizeof(float)) == 0;
    for (const HandPose* hands : {&a.m_LeftHandPose, &a.m_RightHandPose}) {
        const HandPose& other = hands == &a.m_LeftHandPose ? b.m_LeftHandPose : b.m_RightHandPose;
        same = same && bitequal(hands->m_GrabX, other.m_GrabX) &&
               std::memcmp(&hands->m_Override, &other.m_Override, 4 * sizeof(float)) == 0;
    }
    return same;
}

class Humanoid {
public:
    explicit Humanoid(Variant variant = Variant::kFull)
        : m_Buffer(new Bytes), m_Allocator(m_Buffer->data, kBufferBytes)
    {
        Build(variant);
    }

    Human& human() { return *m_Human; }
    const Human& human() const { return *m_Human; }
    const Skeleton& skeleton() const { return *m_Human->m_Skeleton; }
    const SkeletonPose& reference() const { return *m_Human->m_SkeletonPose; }
    int32_t Node(int bone) const { return m_Human->m_HumanBoneIndex[bone]; }
    Axes& BoneAxes(int bone) { return m_Human->m_Skeleton->m_AxesArray[m_Human->m_Skeleton->m_Node[Node(bone)].m_AxesId]; }
    // Identity pre- and post-rotations with limits of ±1 radian on every axis.
    void SetIdentityAxes(int bone)
    {
        Axes& axes = BoneAxes(bone);
        axes.m_PreQ = axes.m_PostQ = float4(0, 0, 0, 1);
        axes.m_Limit.m_Min = float4(-1, -1, -1, 0);
        axes.m_Limit.m_Max = float4(1, 1, 1, 0);
    }

    // Fresh poses of the skeleton inside the same buffer, holding the reference pose.
    SkeletonPose* NewPose()
    {
        SkeletonPose* pose = CreateSkeletonPose(skeleton(), m_Allocator);
        CopySkeletonPose(reference(), *pose);
        return pose;
    }

    // A byte copy of every block into another buffer: the Human there is a working copy.
    struct Copy {
        std::unique_ptr<unsigned char[]> storage;
        Human* human;
    };
    Copy ByteCopy() const
    {
        Copy copy{std::unique_ptr<unsigned char[]>(new unsigned char[kBufferBytes + 16]), nullptr};
        auto base = reinterpret_cast<uintptr_t>(copy.storage.get());
        auto* aligned = reinterpret_cast<unsigned char*>((base + 15) & ~uintptr_t(15));
        std::memcpy(aligned, m_Buffer->data, m_Allocator.GetUsed());
        copy.human = reinterpret_cast<Human*>(aligned + (reinterpret_cast<unsigned char*>(m_Human) - m_Buffer->data));
        return copy;
    }

    // The name of a body or extra node; "Finger" for the finger nodes.
    static const char* NodeName(int node)
    {
        if (node < 25)
            return BodyNodes()[node].name;
        return node >= kExtraNode ? ExtraNodes()[node - kExtraNode].name : "Finger";
    }

private:
    struct Bytes {
        alignas(16) unsigned char data[kBufferBytes];
    };

    void Build(Variant variant)
    {
        Skeleton* skeleton = CreateSkeleton(kNodeCount, kNodeCount, m_Allocator);
        SkeletonPose* pose = CreateSkeletonPose(*skeleton, m_Allocator);
        for (int node = 0; node < kNodeCount; ++node)
            SetNode(*skeleton, *pose, node);
        m_Human = static_cast<Human*>(m_Allocator.Allocate(sizeof(Human), 16));
        InitHuman(*m_Human);
        m_Human->m_Skeleton = skeleton;
        m_Human->m_SkeletonPose = pose;
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
            m_Human->m_HumanBoneIndex[bone] = kBoneNode[bone];
        if (variant == Variant::kNoChest)
            m_Human->m_HumanBoneIndex[kChest] = -1;
        if (variant == Variant::kNoLeftShoulder)
            m_Human->m_HumanBoneIndex[kLeftShoulder] = -1;
        if (variant == Variant::kNoNeck)
            m_Human->m_HumanBoneIndex[kNeck] = -1;
        Hand* hands = static_cast<Hand*>(m_Allocator.Allocate(2 * sizeof(Hand), 16));
        for (int side = 0; side < 2; ++side) {
            InitHand(hands[side]);
            for (int bone = 0; bone < kHandBoneCount; ++bone)
                hands[side].m_HandBoneIndex[bone] = (side == 0 ? kLeftFingerNode : kRightFingerNode) + bone;
        }
        m_Human->m_LeftHand = &hands[0];
        m_Human->m_RightHand = &hands[1];
        m_Human->m_HasLeftHand = true;
        m_Human->m_HasRightHand = true;
        // The reference body transform: the centre of mass of the T-pose, upright.
        SkeletonPose* global = CreateSkeletonPose(*skeleton, m_Allocator);
        SkeletonPoseLocalToGlobal(*skeleton, *pose, *global);
        m_Human->m_RootX.t = HumanCenterOfMass(*m_Human, *global);
    }

    // Node, id, axes and reference transform of one node.
    static void SetNode(Skeleton& skeleton, SkeletonPose& pose, int node)
    {
        NodeLayout layout = node < 25 ? BodyNodes()[node] : (node >= kExtraNode ? ExtraNodes()[node - kExtraNode] : FingerLayout(node));
        skeleton.m_Node[node].m_ParentId = layout.parent;
        skeleton.m_Node[node].m_AxesId = node;
        skeleton.m_ID[node] = 1000 + node;
        pose.m_X[node] = xform{};
        pose.m_X[node].t = float4(layout.x, layout.y, layout.z, 0);
        const int bone = BoneOfNode(node);
        float limits[6] = {-20, -20, -50, 20, 20, 50};
        float length = 0.03f;
        float4 frame(0, 0, 0, 1);
        if (bone >= 0) {
            BoneLimits(bone, limits);
            frame = BoneFrame(bone);
            length = ChildLength(node);
        }
        if (bone == kLeftFoot || bone == kRightFoot)
            length = 0.1f;
        skeleton.m_AxesArray[node] = MakeAxes(frame, limits, length);
    }

    static NodeLayout FingerLayout(int node)
    {
        const bool left = node < kRightFingerNode;
        const int bone = node - (left ? kLeftFingerNode : kRightFingerNode);
        const int finger = bone / kPhalangeCount, phalange = bone % kPhalangeCount;
        const float side = left ? -1.0f : 1.0f;
        const int32_t hand = left ? 20 : 24;
        if (phalange > 0)
            return {"Finger", node - 1, side * 0.03f, 0, 0};
        if (finger == 0)
            return {"Finger", hand, side * 0.02f, -0.01f, 0.03f};  // thumb
        return {"Finger", hand, side * 0.08f, 0, 0.03f - 0.02f * finger};
    }

    static int BoneOfNode(int node)
    {
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
            if (kBoneNode[bone] == node)
                return bone;
        return -1;
    }

    // Distance to the first child in the T-pose table, or 0.1 for a leaf.
    static float ChildLength(int node)
    {
        for (int child = node + 1; child < 25; ++child) {
            const NodeLayout& layout = BodyNodes()[child];
            if (layout.parent == node)
                return Length3(layout.x, layout.y, layout.z);
        }
        return 0.1f;
    }

    std::unique_ptr<Bytes> m_Buffer;
    memory::InPlaceAllocator m_Allocator;
    Human* m_Human = nullptr;
};

} // namespace humanoid_fixture
