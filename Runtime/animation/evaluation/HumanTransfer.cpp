/*
 * Reads humans and human poses from a binary stream and frees humans again. The three human
 * readers share ReadHumanFields for the stored layout and differ in how they treat a skeleton
 * without nodes: ReadHuman applies the normal check, ReadOptionalHuman turns it into no human, and
 * ReadHumanRecord keeps it if its bone indices name no node. A human owns its skeleton, reference
 * pose, hands, handles and colliders, so DestroyHuman must get the allocator they were read with.
 * Errors go through BlockReader, whose failed state is tested before code follows pointers that a
 * failed read may have left null.
 */
#include "Runtime/animation/evaluation/HumanTransfer.h"

#include <string>
#include <string_view>

#include "Runtime/animation/evaluation/BlockReader.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/core/logging/LogAssert.h"

namespace gaitwork {

namespace {

// Serialized sizes: what each read must find left in the range.
constexpr std::size_t kHumanXformBytes = 48;
// Sums of the stored parts, not sizeof: a handle takes 48 + 8 = 56 bytes, a collider 48 + 16 + 16
// = 80. They have to follow any change in what is stored per element.
constexpr std::size_t kHandleBytes = kHumanXformBytes + 8;
constexpr std::size_t kColliderBytes = kHumanXformBytes + 4 * 4 + 4 * 4;
constexpr std::size_t kHumanGoalBytes = kHumanXformBytes + 8;

// A fixed table stored with its count, which must be the table's size.
template <class T, std::size_t N>
void ReadTable(BlockReader& reader, T (&table)[N], const char* field)
{
    uint32_t count = 0;
    reader.Read(count, field);
    // Failed is asked first so that a count which could not be read is not also reported as a
    // wrong one. A differing count stops here, before any entry is read.
    if (!reader.Failed() && count != N) {
        reader.Refuse(field, "does not hold its fixed count of entries");
        return;
    }
    for (T& entry : table)
        reader.Read(entry, field);
}

// Returns null only after a failure, so a reader that has not failed implies that both hands
// exist; FindEmptyHumanFault relies on this.
Hand* ReadHand(BlockReader& reader, const char* field)
{
    if (reader.Failed())
        return nullptr;
    Hand* hand = memory::AllocateZeroedRecord<Hand>(reader.GetAllocator(), alignof(Hand));
    if (hand == nullptr) {
        reader.Refuse(field, "could not be allocated");
        return nullptr;
    }
    InitHand(*hand);
    ReadTable(reader, hand->m_HandBoneIndex, field);
    // Returned even if the table could not be read, so that the human owns the record and
    // DestroyHuman can free it.
    return hand;
}

const char* FaultReason(const char* field)
{
    // string_view compares the characters, not the pointers. The names must match those
    // FindHumanFault returns; one not listed here gets the last reason.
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

// The names the nested blocks' errors give: their own, or within an owner's
// human "<owner>.m_Skeleton" and "<owner>.m_SkeletonPose".
struct NestedBlockNames {
    std::string skeleton = "Skeleton";
    std::string pose = "SkeletonPose";
    NestedBlockNames() = default;
    explicit NestedBlockNames(const std::string& owner) : skeleton(owner + ".m_Skeleton"), pose(owner + ".m_SkeletonPose") {}
};

void ReadHumanFields(BlockReader& reader, Human& human, const NestedBlockNames& names = {})
{
    // Sets the starting state before any read can fail, because DestroyHuman looks at the pointers
    // of a partly read human too.
    InitHuman(human);
    reader.Read(human.m_RootX, "m_RootX");
    // The nested readers take the transfer itself and not this reader, so an earlier failure has
    // to stop the work here.
    if (reader.Failed())
        return;
    // The nested readers report their own fault.
    human.m_Skeleton = ReadNamedSkeleton(reader.Transfer(), reader.GetAllocator(), names.skeleton.c_str());
    if (human.m_Skeleton.IsNull())
        return reader.Abandon();
    human.m_SkeletonPose = ReadNamedSkeletonPose(reader.Transfer(), reader.GetAllocator(), names.pose.c_str());
    if (human.m_SkeletonPose.IsNull())
        return reader.Abandon();
    // The order of these calls is the stored order; moving one would make the fields after it read
    // the wrong bytes.
    human.m_LeftHand = ReadHand(reader, "m_LeftHand");
    human.m_RightHand = ReadHand(reader, "m_RightHand");
    reader.ReadArray(human.m_HandlesCount, human.m_Handles, kHandleBytes, alignof(Handle), "m_Handles");
    reader.ReadArray(human.m_ColliderCount, human.m_ColliderArray, kColliderBytes, alignof(Collider), "m_ColliderArray");
    ReadTable(reader, human.m_HumanBoneIndex, "m_HumanBoneIndex");
    ReadTable(reader, human.m_HumanBoneMass, "m_HumanBoneMass");
    ReadTable(reader, human.m_ColliderIndex, "m_ColliderIndex");
    VisitHumanTuning(human, [&](auto& value, const char* name) { reader.Read(value, name); });
    reader.AlignTo4("m_HasRightHand");
}

bool AllAbsent(const int32_t* indices, std::size_t count)
{
    // Only exactly -1 counts as absent; -2 gets the human refused.
    for (std::size_t i = 0; i < count; ++i)
        if (indices[i] != -1)
            return false;
    return true;
}

// A human without skeleton nodes has nothing its indices could name.
const char* FindEmptyHumanFault(const Human& human)
{
    if (!AllAbsent(human.m_HumanBoneIndex, kHumanBoneCount))
        return "m_HumanBoneIndex";
    // Colliders do not depend on nodes, so their indices may still be set: with two colliders -1,
    // 0 and 1 pass, while 2 and -2 are refused. The sign is tested before the cast, which would
    // turn a negative index into a huge one.
    for (int32_t index : human.m_ColliderIndex)
        if (index < -1 || (index >= 0 && static_cast<uint32_t>(index) >= human.m_ColliderCount))
            return "m_ColliderIndex";
    if (!AllAbsent(human.m_LeftHand->m_HandBoneIndex, kHandBoneCount))
        return "m_LeftHand";
    if (!AllAbsent(human.m_RightHand->m_HandBoneIndex, kHandBoneCount))
        return "m_RightHand";
    return nullptr;
}

void CheckHuman(BlockReader& reader, const Human& human)
{
    // A failed read has its error already and may have left the skeleton or the hands null.
    if (reader.Failed())
        return;
    if (const char* field = FindHumanFault(human))
        reader.Refuse(field, FaultReason(field));
}

} // namespace

Human* ReadHuman(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlock<Human>(transfer, allocator, "Human", alignof(Human), DestroyHuman,
                            [](BlockReader& reader, Human& human) {
                                // The check runs inside the callback, while the reader can still
                                // refuse, so a faulty human fails like an unreadable one.
                                ReadHumanFields(reader, human);
                                CheckHuman(reader, human);
                            });
}

bool ReadOptionalHuman(BinaryReadTransfer& transfer, memory::Allocator& allocator, Human*& human)
{
    bool none = false;
    human = ReadBlock<Human>(transfer, allocator, "Human", alignof(Human), DestroyHuman,
                             [&none](BlockReader& reader, Human& read) {
                                 ReadHumanFields(reader, read);
                                 // Failed must come first, since after a failure m_Skeleton may be
                                 // null.
                                 none = !reader.Failed() && read.m_Skeleton->m_Count == 0;
                                 if (!none)
                                     CheckHuman(reader, read);
                             });
    // A human without nodes was read in full, so it is freed here and reported as true with a null
    // human. A failure while the fields are read or checked leaves none false, and the result is
    // false.
    if (human != nullptr && none) {
        DestroyHuman(human, allocator);
        human = nullptr;
    }
    return human != nullptr || none;
}

Human* ReadHumanRecord(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* block)
{
    // Has to live until ReadBlock returns: the callback holds it by reference and passes its
    // strings on as raw pointers.
    const NestedBlockNames names{std::string(block)};
    return ReadBlock<Human>(transfer, allocator, block, alignof(Human), DestroyHuman,
                            [&names](BlockReader& reader, Human& read) {
                                ReadHumanFields(reader, read, names);
                                // A failed reader takes this path too, and CheckHuman then returns
                                // at once. Beyond it the skeleton is known to have no nodes.
                                if (reader.Failed() || read.m_Skeleton->m_Count > 0)
                                    return CheckHuman(reader, read);
                                if (const char* field = FindEmptyHumanFault(read))
                                    reader.Refuse(field, "names a node of a skeleton without nodes");
                            });
}

void DestroyHuman(Human* human, memory::Allocator& allocator)
{
    if (human == nullptr)
        return;
    // Pointers may be null if reading stopped early. The record itself is freed last, because the
    // pointers are read from it.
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
    // A pose is read in place: its reader takes nothing from an allocator.
    memory::InPlaceAllocator noMemory(nullptr, 0);
    BlockReader reader(transfer, noMemory, "HumanPose");
    // Everything in a hand reports under the hand's own name. The stored order is grab transform,
    // muscles, then the four scalars as listed.
    auto handPose = [&](HandPose& hand, const char* field) {
        reader.Read(hand.m_GrabX, field);
        reader.ReadStaticVector(hand.m_DoFArray, sizeof(float), field);
        for (float* value : {&hand.m_Override, &hand.m_CloseOpen, &hand.m_InOut, &hand.m_Grab})
            reader.Read(*value, field);
    };
    reader.Read(pose.m_RootX, "m_RootX");
    reader.Read(pose.m_LookAtPosition, "m_LookAtPosition");
    reader.Read(pose.m_LookAtWeight, "m_LookAtWeight");
    reader.ReadStaticVector(pose.m_GoalArray, kHumanGoalBytes, "m_GoalArray");
    handPose(pose.m_LeftHandPose, "m_LeftHandPose");
    handPose(pose.m_RightHandPose, "m_RightHandPose");
    reader.ReadStaticVector(pose.m_DoFArray, sizeof(float), "m_DoFArray");
    if (!reader.Failed())
        return true;
    // Some fields may already hold read values; the reset keeps a partly read pose from reaching
    // the caller.
    InitHumanPose(pose);
    return false;
}

} // namespace gaitwork
