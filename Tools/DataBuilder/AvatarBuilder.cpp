/*
 * Builds avatar constants from a plain list of nodes. A description is first turned into a
 * constant in scratch memory, written out as bytes, and read back into the avatar's own arena, so
 * the avatar ends up with the layout that loading produces. A trial read in between measures the
 * space needed. Nodes are referred to by index throughout, and by CRC-32 ids of their paths and
 * names, whose texts go into the avatar's table of strings.
 */
#include "Tools/DataBuilder/AvatarBuilder.h"

#include <cstring>

#include "Runtime/animation/evaluation/AvatarTransfer.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/objects/ClassID.h"
#include "Tools/DataBuilder/ConstantBytes.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/MeasuringAllocator.h"

using namespace gaitwork;

namespace {

using Bytes = LabeledArray<uint8_t>;

uint32_t TextId(const std::string& text) { return ComputeCrc32(text.data(), static_cast<uint32_t>(text.size())); }

// Ids and texts of every node's path and name; false when a parent does not
// come before its node.
bool NodePaths(const AvatarDescription& description, std::vector<std::string>& paths)
{
    paths.clear();
    for (size_t i = 0; i < description.nodes.size(); ++i) {
        const AvatarNodeDescription& node = description.nodes[i];
        // Node 0 must be the root and no other node may be one. Every parent index must be lower
        // than its node's, which guarantees that the parent's path is already in the list when it
        // is used below.
        if ((i == 0) != (node.parent < 0) || node.parent >= static_cast<int32_t>(i))
            return false;
        // The root's path is empty and its children get no leading slash. The generic rig gives
        // "", "Body", "Body/FrontWheel" and "Body/RearWheel".
        if (i == 0)
            paths.emplace_back();
        else
            paths.push_back(node.parent == 0 ? node.name : paths[node.parent] + "/" + node.name);
    }
    return true;
}

Skeleton* MakeSkeleton(const AvatarDescription& description, const std::vector<std::string>& paths,
                       memory::Allocator& arena)
{
    const auto count = static_cast<uint32_t>(description.nodes.size());
    Skeleton* skeleton = CreateSkeleton(count, 0, arena);
    if (skeleton == nullptr)
        return nullptr;
    // Node numbers carry over unchanged from the description, so parent, root motion and human
    // bone indices stay valid in the skeleton.
    for (uint32_t i = 0; i < count; ++i) {
        skeleton->m_Node[i] = Node{description.nodes[i].parent, -1};
        skeleton->m_ID[i] = TextId(paths[i]);
    }
    return skeleton;
}

SkeletonPose* MakePose(const Skeleton& skeleton, const AvatarDescription& description, memory::Allocator& arena)
{
    SkeletonPose* pose = CreateSkeletonPose(skeleton, arena);
    if (pose == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pose->m_Count; ++i) {
        // The description supplies nothing but a translation; the rest of the transform stays as
        // xform{} makes it.
        const Vector3f& p = description.nodes[i].position;
        pose->m_X[i] = xform{};
        pose->m_X[i].t = float4(p.x, p.y, p.z, 0.0f);
    }
    return pose;
}

Human* MakeHuman(const AvatarDescription& description, const std::vector<std::string>& paths,
                 memory::Allocator& arena)
{
    auto* human = memory::AllocateZeroedRecord<Human>(arena, 16);
    if (human == nullptr)
        return nullptr;
    InitHuman(*human);
    // The human gets a skeleton and pose of its own, built from the same nodes, so its bone
    // indices use the same numbering as the avatar's skeleton.
    Skeleton* skeleton = MakeSkeleton(description, paths, arena);
    if (skeleton == nullptr)
        return nullptr;
    human->m_Skeleton = skeleton;
    human->m_SkeletonPose = MakePose(*skeleton, description, arena);
    for (OffsetPtr<Hand>* hand : {&human->m_LeftHand, &human->m_RightHand}) {
        hand->Set(memory::AllocateZeroedRecord<Hand>(arena, alignof(Hand)));
        if (hand->IsNull())
            return nullptr;
        InitHand(**hand);
    }
    // Extra entries are ignored, and bones past the end of a short list keep what InitHuman gave
    // them.
    for (size_t bone = 0; bone < description.humanBones.size() && bone < kHumanBoneCount; ++bone)
        human->m_HumanBoneIndex[bone] = description.humanBones[bone];
    // The fault check comes last because it needs the finished record, with skeleton, pose, hands
    // and bone indices in place. A pose that could not be made is caught here too.
    return human->m_SkeletonPose.IsNull() || FindHumanFault(*human) != nullptr ? nullptr : human;
}

// The constant as described, its records in the arena; null when refused.
AvatarConstant* BuildConstant(const AvatarDescription& description, const std::vector<std::string>& paths,
                              memory::Allocator& arena)
{
    // No nodes is a valid description: it gives an empty constant, and the human and root motion
    // settings are not looked at.
    if (description.nodes.empty())
        return CreateEmptyAvatarConstant(arena, 16);
    Skeleton* skeleton = MakeSkeleton(description, paths, arena);
    if (skeleton == nullptr)
        return nullptr;
    // Two separate records with equal values, as the constant takes a pose and a default pose.
    SkeletonPose* pose = MakePose(*skeleton, description, arena);
    SkeletonPose* defaultPose = MakePose(*skeleton, description, arena);
    Human* human = description.human ? MakeHuman(description, paths, arena) : nullptr;
    if (pose == nullptr || defaultPose == nullptr || (description.human && human == nullptr))
        return nullptr;
    // A human avatar has no root motion bone, whatever the description says. Otherwise -1 means
    // none, and any other value must be a node index.
    const int32_t rootBone = description.human ? -1 : description.rootMotionBone;
    if (rootBone < -1 || rootBone >= static_cast<int32_t>(skeleton->m_Count))
        return nullptr;
    // The root transform is the bone's own pose: bone 1 of the generic rig gives the translation
    // (0, 0.5, 0).
    xform rootX;
    if (rootBone >= 0)
        rootX = pose->m_X[rootBone];
    AvatarConstant* constant = CreateAvatarConstant(skeleton, pose, defaultPose, human, nullptr, rootBone, rootX, arena);
    if (constant == nullptr)
        return nullptr;
    constant->m_SkeletonNameIDCount = skeleton->m_Count;
    auto* names = static_cast<uint32_t*>(arena.Allocate(sizeof(uint32_t) * skeleton->m_Count, 4));
    if (names == nullptr)
        return nullptr;
    // These ids are of the bare names, unlike the skeleton's, which are of full paths:
    // "FrontWheel" here, "Body/FrontWheel" there.
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
        names[i] = TextId(description.nodes[i].name);
    constant->m_SkeletonNameIDArray.Set(names);
    return FillAvatarRecords(*constant, arena) ? constant : nullptr;
}

bool ReadConstant(const Bytes& bytes, memory::Allocator& arena, AvatarConstant& constant)
{
    return ReadConstantBytes(bytes, [&](BinaryReadTransfer& transfer) {
        return ReadAvatarConstantInto(transfer, arena, constant, "AvatarConstant");
    });
}

// The length of one arena block that reading the written constant into
// takes, the record included; 0 when refused.
uint32_t ReadSize(const Bytes& bytes)
{
    // A trial read into throwaway memory. The empty record is allocated through the measuring
    // allocator too, so its bytes count in the length.
    memory::ChainedAllocator scratch(4096);
    MeasuringAllocator measure(scratch);
    AvatarConstant* constant = CreateEmptyAvatarConstant(measure, 16);
    if (constant == nullptr || !ReadConstant(bytes, measure, *constant))
        return 0;
    return static_cast<uint32_t>(measure.Length());
}

}  // namespace

bool DescribeAvatar(Avatar& avatar, const AvatarDescription& description)
{
    std::vector<std::string> paths;
    if (!NodePaths(description, paths))
        return false;
    // All building and measuring happens in scratch memory, so a description refused before the
    // arena is reset leaves the avatar as it was.
    memory::ChainedAllocator scratch(4096);
    AvatarConstant* built = BuildConstant(description, paths, scratch);
    if (built == nullptr)
        return false;
    const Bytes bytes = WriteConstantBytes(AvatarConstantTransfer{*built}, "m_Avatar");
    const uint32_t size = ReadSize(bytes);
    if (size == 0)
        return false;
    memory::ChainedAllocator& arena = avatar.GetConstantAllocator();
    // From here on a failure leaves the avatar without a constant. The old pointer is cleared
    // before the arena is filled again.
    arena.Reset();
    avatar.SetAvatarConstant(nullptr, 0);
    // The allocations repeat those of ReadSize in the same order, record first and then the read,
    // so the measured size fits the reserved block and is the size passed on below.
    AvatarConstant* constant = arena.Reserve(size) ? CreateEmptyAvatarConstant(arena, 16) : nullptr;
    if (constant == nullptr || !ReadConstant(bytes, arena, *constant))
        return false;
    avatar.SetAvatarConstant(constant, size);
    TableOfStrings& table = avatar.GetTOS();
    table.clear();
    // Both ids of a node need their text. For a child of the root, path and name are equal, and
    // the second emplace changes nothing; nodes sharing a name share one entry as well.
    for (size_t i = 0; i < paths.size(); ++i) {
        table.emplace(TextId(paths[i]), CoreString(paths[i].c_str()));
        table.emplace(TextId(description.nodes[i].name), CoreString(description.nodes[i].name.c_str()));
    }
    return true;
}

Avatar* AddAvatar(DataBuilder& builder, const std::string& fileName, const char* name,
                  const AvatarDescription& description)
{
    // The asset is created and named before it is described, so a null result means the
    // description was refused, not that nothing was created.
    auto* avatar = builder.Create<Avatar>(fileName, ClassIDs::Avatar);
    avatar->SetName(name);
    return DescribeAvatar(*avatar, description) ? avatar : nullptr;
}

AvatarDescription GenericAvatarDescription()
{
    AvatarDescription description;
    // Positions are offsets from the parent: the wheels sit 0.2 below a body at 0.5, so at height
    // 0.3.
    description.nodes = {{"", -1, Vector3f(0, 0, 0)},
                         {"Body", 0, Vector3f(0, 0.5f, 0)},
                         {"FrontWheel", 1, Vector3f(0, -0.2f, 1.2f)},
                         {"RearWheel", 1, Vector3f(0, -0.2f, -1.2f)}};
    description.rootMotionBone = 1;
    return description;
}

AvatarDescription HumanoidAvatarDescription()
{
    AvatarDescription description;
    description.human = true;
    // The numbers at the line ends are node indices, used both by the parent fields and by
    // humanBones below. Inserting or moving a node means renumbering both. In humanBones the
    // position picks the bone and the value its node, with -1 for none: the fourth entry, 7, is
    // LeftLowerLeg. The offsets add up along the chain, so the feet end at 1.0 - 0.45 - 0.45 = 0.1
    // above the root.
    description.nodes = {
        {"", -1, Vector3f(0, 0, 0)},                   // 0
        {"Hips", 0, Vector3f(0, 1.0f, 0)},             // 1
        {"Spine", 1, Vector3f(0, 0.1f, 0)},            // 2
        {"Chest", 2, Vector3f(0, 0.2f, 0)},            // 3
        {"Neck", 3, Vector3f(0, 0.25f, 0)},            // 4
        {"Head", 4, Vector3f(0, 0.1f, 0)},             // 5
        {"LeftUpperLeg", 1, Vector3f(0.1f, 0, 0)},     // 6
        {"LeftLowerLeg", 6, Vector3f(0, -0.45f, 0)},   // 7
        {"LeftFoot", 7, Vector3f(0, -0.45f, 0)},       // 8
        {"RightUpperLeg", 1, Vector3f(-0.1f, 0, 0)},   // 9
        {"RightLowerLeg", 9, Vector3f(0, -0.45f, 0)},  // 10
        {"RightFoot", 10, Vector3f(0, -0.45f, 0)},     // 11
        {"LeftShoulder", 3, Vector3f(0.05f, 0.2f, 0)}, // 12
        {"LeftUpperArm", 12, Vector3f(0.1f, 0, 0)},    // 13
        {"LeftLowerArm", 13, Vector3f(0.3f, 0, 0)},    // 14
        {"LeftHand", 14, Vector3f(0.25f, 0, 0)},       // 15
        {"RightShoulder", 3, Vector3f(-0.05f, 0.2f, 0)}, // 16
        {"RightUpperArm", 16, Vector3f(-0.1f, 0, 0)},  // 17
        {"RightLowerArm", 17, Vector3f(-0.3f, 0, 0)},  // 18
        {"RightHand", 18, Vector3f(-0.25f, 0, 0)},     // 19
    };
    // Per body bone: Hips, legs, feet, Spine, Chest, Neck, Head, shoulders,
    // arms, hands; no toes, eyes or jaw.
    description.humanBones = {1, 6, 9, 7, 10, 8, 11, 2, 3, 4, 5, 12, 16, 13, 17, 14, 18, 15, 19, -1, -1, -1, -1, -1};
    return description;
}
