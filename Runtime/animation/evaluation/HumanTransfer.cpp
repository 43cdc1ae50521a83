#include "Runtime/animation/evaluation/HumanTransfer.h"

#include <cstdio>
#include <iterator>
#include <new>
#include <string_view>

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/core/logging/LogAssert.h"

namespace gaitwork {

namespace {

// Serialized sizes: what each read must find left in the range.
constexpr std::size_t kHumanXformBytes = 48;
constexpr std::size_t kHandBytes = 4 + 4 * kHandBoneCount;
constexpr std::size_t kHandleBytes = kHumanXformBytes + 8;
constexpr std::size_t kColliderBytes = kHumanXformBytes + 4 * 4 + 4 * 4;
constexpr std::size_t kBoneTableBytes = 4 + 4 * kHumanBoneCount;
constexpr std::size_t kTuningBytes = 8 * 4 + 2;
constexpr std::size_t kHandPoseBytes = kHumanXformBytes + 4 + 4 * kHandDoFCount + 4 * 4;
constexpr std::size_t kHumanPoseBytes = kHumanXformBytes + 2 * 16 + 4 + kHumanGoalCount * (kHumanXformBytes + 8) +
                                        2 * kHandPoseBytes + 4 + 4 * kHumanDoFCount;

// Reads the parts of a human, refusing the first that does not fit with one
// error naming the field; later reads do nothing.
class HumanReader {
public:
    HumanReader(BinaryReadTransfer& transfer, memory::Allocator& allocator) : m_Transfer(transfer), m_Allocator(allocator) {}

    bool Failed() const { return m_Failed; }
    // The nested readers report their own fault; the human only stops.
    void Stop() { m_Failed = true; }

    void Refuse(const char* field, const char* reason)
    {
        if (m_Failed)
            return;
        m_Failed = true;
        char message[256];
        std::snprintf(message, sizeof message, "Human: field \"%s\" %s; the block is not read", field, reason);
        ErrorString(message);
    }

    bool Take(std::size_t bytes, const char* field)
    {
        if (m_Failed)
            return false;
        if (bytes <= m_Transfer.GetCursor().RemainingInRange())
            return true;
        Refuse(field, "is truncated");
        return false;
    }

    template <class T>
    void Read(T& value, std::size_t bytes, const char* field)
    {
        if (Take(bytes, field))
            m_Transfer.Transfer(value, field);
    }

    Hand* ReadHand(const char* field)
    {
        if (!Take(kHandBytes, field))
            return nullptr;
        Hand* hand = memory::AllocateZeroedRecord<Hand>(m_Allocator, 4);
        if (hand == nullptr) {
            Refuse(field, "could not be allocated");
            return nullptr;
        }
        InitHand(*hand);
        ReadTable(hand->m_HandBoneIndex, field);
        return hand;
    }

    // A fixed table stored with its count, which must be the table's size.
    template <class T, std::size_t N>
    void ReadTable(T (&table)[N], const char* field)
    {
        if (!Take(4 + sizeof(T) * N, field))
            return;
        uint32_t count = 0;
        m_Transfer.Transfer(count, "size");
        if (count != N) {
            Refuse(field, "does not hold one entry per bone");
            return;
        }
        for (T& entry : table)
            m_Transfer.Transfer(entry, "data");
    }

    template <class T>
    void ReadArray(uint32_t& count, OffsetPtr<T>& array, std::size_t elementBytes, const char* field)
    {
        count = 0;
        array.Set(nullptr);
        uint32_t stored = 0;
        Read(stored, 4, field);
        if (m_Failed || stored == 0)
            return;
        if (static_cast<uint64_t>(stored) * elementBytes > m_Transfer.GetCursor().RemainingInRange()) {
            Refuse(field, "has a count past the bytes left");
            return;
        }
        T* elements = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * stored, alignof(T)));
        if (elements == nullptr) {
            Refuse(field, "could not be allocated");
            return;
        }
        for (uint32_t i = 0; i < stored; ++i) {
            new (&elements[i]) T{};
            m_Transfer.Transfer(elements[i], "data");
        }
        count = stored;
        array.Set(elements);
    }

private:
    BinaryReadTransfer& m_Transfer;
    memory::Allocator& m_Allocator;
    bool m_Failed = false;
};

const char* FaultReason(const char* field)
{
    std::string_view name(field);
    if (name == "m_Skeleton")
        return "has no nodes";
    if (name == "m_SkeletonPose")
        return "does not have one transform per node";
    if (name == "m_HumanBoneIndex")
        return "lacks a required bone, names a node outside the skeleton, or places the hips off the root";
    if (name == "m_ColliderIndex")
        return "names a collider outside m_ColliderArray";
    return "names a node outside the skeleton";
}

void FillHuman(HumanReader& reader, BinaryReadTransfer& transfer, memory::Allocator& allocator, Human& human)
{
    reader.Read(human.m_RootX, kHumanXformBytes, "m_RootX");
    if (reader.Failed())
        return;
    human.m_Skeleton = ReadSkeleton(transfer, allocator);
    if (human.m_Skeleton.IsNull())
        return reader.Stop();
    human.m_SkeletonPose = ReadSkeletonPose(transfer, allocator);
    if (human.m_SkeletonPose.IsNull())
        return reader.Stop();
    human.m_LeftHand = reader.ReadHand("m_LeftHand");
    human.m_RightHand = reader.ReadHand("m_RightHand");
    reader.ReadArray(human.m_HandlesCount, human.m_Handles, kHandleBytes, "m_Handles");
    reader.ReadArray(human.m_ColliderCount, human.m_ColliderArray, kColliderBytes, "m_ColliderArray");
    reader.ReadTable(human.m_HumanBoneIndex, "m_HumanBoneIndex");
    reader.ReadTable(human.m_HumanBoneMass, "m_HumanBoneMass");
    reader.ReadTable(human.m_ColliderIndex, "m_ColliderIndex");
    if (!reader.Take(kTuningBytes, "m_Scale"))
        return;
    transfer.Transfer(human.m_Scale, "m_Scale");
    transfer.Transfer(human.m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(human.m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(human.m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(human.m_LegTwist, "m_LegTwist");
    transfer.Transfer(human.m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(human.m_LegStretch, "m_LegStretch");
    transfer.Transfer(human.m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(human.m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(human.m_HasRightHand, "m_HasRightHand");
    transfer.AlignTo4();
    if (const char* field = FindHumanFault(human))
        reader.Refuse(field, FaultReason(field));
}

} // namespace

Human* ReadHuman(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    HumanReader reader(transfer, allocator);
    Human* human = memory::AllocateZeroedRecord<Human>(allocator, alignof(Human));
    if (human == nullptr) {
        reader.Refuse("(record)", "could not be allocated");
        return nullptr;
    }
    InitHuman(*human);
    FillHuman(reader, transfer, allocator, *human);
    if (reader.Failed()) {
        DestroyHuman(human, allocator);
        return nullptr;
    }
    return human;
}

void DestroyHuman(Human* human, memory::Allocator& allocator)
{
    if (human == nullptr)
        return;
    if (SkeletonPose* pose = human->m_SkeletonPose.Get())
        DestroySkeletonPose(pose, allocator);
    if (Skeleton* skeleton = human->m_Skeleton.Get())
        DestroySkeleton(skeleton, allocator);
    for (Hand* hand : {human->m_LeftHand.Get(), human->m_RightHand.Get()})
        if (hand != nullptr)
            allocator.Deallocate(hand);
    memory::DeallocateArray(human->m_Handles, allocator);
    memory::DeallocateArray(human->m_ColliderArray, allocator);
    allocator.Deallocate(human);
}

bool ReadHumanPose(BinaryReadTransfer& transfer, HumanPose& pose)
{
    InitHumanPose(pose);
    if (transfer.GetCursor().RemainingInRange() < kHumanPoseBytes) {
        ErrorString("HumanPose: field \"m_RootX\" is truncated; the pose is not read");
        return false;
    }
    const char* field = nullptr;
    auto table = [&](auto& entries, const char* name) {
        uint32_t count = 0;
        transfer.Transfer(count, "size");
        if (count != std::size(entries) && field == nullptr)
            field = name;
        for (auto& entry : entries)
            transfer.Transfer(entry, "data");
    };
    auto handPose = [&](HandPose& hand, const char* name) {
        transfer.Transfer(hand.m_GrabX, "m_GrabX");
        table(hand.m_DoFArray, name);
        transfer.Transfer(hand.m_Override, "m_Override");
        transfer.Transfer(hand.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(hand.m_InOut, "m_InOut");
        transfer.Transfer(hand.m_Grab, "m_Grab");
    };
    transfer.Transfer(pose.m_RootX, "m_RootX");
    transfer.Transfer(pose.m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(pose.m_LookAtWeight, "m_LookAtWeight");
    table(pose.m_GoalArray, "m_GoalArray");
    handPose(pose.m_LeftHandPose, "m_LeftHandPose");
    handPose(pose.m_RightHandPose, "m_RightHandPose");
    table(pose.m_DoFArray, "m_DoFArray");
    if (field == nullptr)
        return true;
    char message[160];
    std::snprintf(message, sizeof message, "HumanPose: field \"%s\" does not hold its fixed count; the pose is not read", field);
    ErrorString(message);
    InitHumanPose(pose);
    return false;
}

} // namespace gaitwork
