/*
 * Turns stored data into an AvatarConstant whose counts and indices agree with one another, and
 * fills in or releases its nested records. FillAvatar reads for both entry points: it takes the
 * records and arrays one after another through one BlockReader, whose failure state stops the
 * nested reads, then has FindAvatarFault compare the result. ReadAvatarConstant yields a new
 * constant without empty records, while ReadAvatarConstantInto fills the caller's constant and
 * keeps them. FillAvatarRecords supplies records that are still absent, and
 * DestroyReadAvatarConstant takes apart a constant whose parts were allocated one by one.
 */
#include "Runtime/animation/evaluation/AvatarTransfer.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/animation/evaluation/BlockReader.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/FieldRenameRegistry.h"

namespace gaitwork {

namespace {

// After the rename registry, whose callback runs at order 0.
[[maybe_unused]] const bool s_RenameCallback =
    (AddRuntimeInitCleanupCallbacks(&RegisterAvatarConstantRenames, nullptr, 1), true);

// How a reader treats records stored empty (a skeleton or pose without
// nodes, a human without skeleton nodes): the block reader drops them, the
// avatar's reader keeps them.
enum class EmptyRecords { Drop, Keep };

// A nested skeleton. The nested reader reports its own fault.
void ReadPartSkeleton(BlockReader& reader, OffsetPtr<Skeleton>& part, EmptyRecords empty, const std::string& block)
{
    // After a failure the remaining parts are skipped, which lets FillAvatar call these helpers in
    // a row without testing each result.
    if (reader.Failed())
        return;
    Skeleton* skeleton = ReadNamedSkeleton(reader.Transfer(), reader.GetAllocator(), block.c_str());
    if (skeleton == nullptr)
        return reader.Abandon();
    // A record with m_Count 0 has been allocated all the same, so dropping it means destroying it
    // with the allocator that made it; the part then ends up null. With Keep the part points to
    // the empty record.
    if (skeleton->m_Count == 0 && empty == EmptyRecords::Drop) {
        DestroySkeleton(skeleton, reader.GetAllocator());
        skeleton = nullptr;
    }
    part.Set(skeleton);
}

void ReadPartPose(BlockReader& reader, OffsetPtr<SkeletonPose>& part, EmptyRecords empty, const std::string& block)
{
    if (reader.Failed())
        return;
    SkeletonPose* pose = ReadNamedSkeletonPose(reader.Transfer(), reader.GetAllocator(), block.c_str());
    if (pose == nullptr)
        return reader.Abandon();
    if (pose->m_Count == 0 && empty == EmptyRecords::Drop) {
        DestroySkeletonPose(pose, reader.GetAllocator());
        pose = nullptr;
    }
    part.Set(pose);
}

// With Keep a null human is a failure. With Drop null is also a valid result, an absent human, so
// success is told by the return value of ReadOptionalHuman and not by the pointer.
void ReadPartHuman(BlockReader& reader, OffsetPtr<Human>& part, EmptyRecords empty, const std::string& block)
{
    if (reader.Failed())
        return;
    Human* human = nullptr;
    if (empty == EmptyRecords::Keep) {
        human = ReadHumanRecord(reader.Transfer(), reader.GetAllocator(), block.c_str());
        if (human == nullptr)
            reader.Abandon();
    } else if (!ReadOptionalHuman(reader.Transfer(), reader.GetAllocator(), human)) {
        reader.Abandon();
    }
    part.Set(human);
}

void ReadIndexMap(BlockReader& reader, uint32_t& count, OffsetPtr<int32_t>& map, const char* field)
{
    reader.ReadArray(count, map, 4, alignof(int32_t), field);
}

// An absent skeleton and a kept empty one both give 0, so the checks below treat the two modes
// alike.
uint32_t NodeCount(const OffsetPtr<Skeleton>& skeleton) { return skeleton.IsNull() ? 0 : skeleton->m_Count; }

// A pose is absent or holds one transform per node of its skeleton.
bool PoseFits(const OffsetPtr<SkeletonPose>& pose, uint32_t nodes) { return pose.IsNull() || pose->m_Count == nodes; }

// Every entry is -1 or below nodes.
bool MapFits(uint32_t count, const OffsetPtr<int32_t>& map, uint32_t nodes)
{
    // With nodes 3 the entries -1, 0 and 2 pass, while -2 and 3 fail; with nodes 0 only -1 passes.
    // The sign is tested before the cast because -1 as uint32_t would be 4294967295 and be
    // refused. A count of 0 passes without touching the map.
    for (uint32_t i = 0; i < count; ++i)
        if (map[i] < -1 || (map[i] >= 0 && static_cast<uint32_t>(map[i]) >= nodes))
            return false;
    return true;
}

// The first field whose sizes or indices do not fit the skeletons, or null.
const char* FindAvatarFault(const AvatarConstant& avatar, EmptyRecords empty)
{
    const uint32_t nodes = NodeCount(avatar.m_AvatarSkeleton);
    // The null test has to come before the access through m_Human. A kept human without skeleton
    // nodes gives 0 here and counts as no human from here on.
    const uint32_t humanNodes = avatar.m_Human.IsNull() ? 0 : NodeCount(avatar.m_Human->m_Skeleton);
    const uint32_t rootNodes = NodeCount(avatar.m_RootMotionSkeleton);
    if (!PoseFits(avatar.m_AvatarSkeletonPose, nodes))
        return "m_AvatarSkeletonPose";
    if (!PoseFits(avatar.m_DefaultPose, nodes))
        return "m_DefaultPose";
    // The ids are optional: a count of 0 passes for any skeleton.
    if (avatar.m_SkeletonNameIDCount != 0 && avatar.m_SkeletonNameIDCount != nodes)
        return "m_SkeletonNameIDArray";
    // A human maps each of its nodes and each avatar node; no human, none.
    const bool human = humanNodes > 0;
    // A kept constant may lack the human map: the avatar's check rebuilds it.
    const bool mapMissing = empty == EmptyRecords::Keep && avatar.m_HumanSkeletonIndexCount == 0;
    // The two human maps run in opposite directions. For 25 human nodes and 60 avatar nodes, this
    // one holds 25 entries, each -1 or below 60, and the reverse map below holds 60 entries, each
    // -1 or below 25.
    if ((avatar.m_HumanSkeletonIndexCount != humanNodes && !mapMissing) ||
        !MapFits(avatar.m_HumanSkeletonIndexCount, avatar.m_HumanSkeletonIndexArray, nodes))
        return "m_HumanSkeletonIndexArray";
    if (avatar.m_HumanSkeletonReverseIndexCount != (human ? nodes : 0) ||
        !MapFits(avatar.m_HumanSkeletonReverseIndexCount, avatar.m_HumanSkeletonReverseIndexArray, humanNodes))
        return "m_HumanSkeletonReverseIndexArray";
    if (avatar.m_RootMotionBoneIndex < -1 ||
        (avatar.m_RootMotionBoneIndex >= 0 && static_cast<uint32_t>(avatar.m_RootMotionBoneIndex) >= nodes))
        return "m_RootMotionBoneIndex";
    if (!PoseFits(avatar.m_RootMotionSkeletonPose, rootNodes))
        return "m_RootMotionSkeletonPose";
    // Only a generic avatar with a root motion bone evaluates through the map.
    const bool rootMapped = !human && avatar.m_RootMotionBoneIndex != -1;
    const uint32_t mapped = avatar.m_RootMotionSkeletonIndexCount;
    // With 4 root motion nodes, a generic avatar with a root motion bone must have 4 entries;
    // other avatars may have 4 or 0. Entries that are present are range checked in either case.
    if ((mapped != rootNodes && (rootMapped || mapped != 0)) ||
        !MapFits(mapped, avatar.m_RootMotionSkeletonIndexArray, nodes))
        return "m_RootMotionSkeletonIndexArray";
    return nullptr;
}

// Works on the names FindAvatarFault returns. The search for "Pose" catches the three pose fields,
// and the last text is left for the three index maps, so a new kind of check there needs its own
// case here.
const char* AvatarFaultReason(std::string_view field)
{
    if (field == "m_SkeletonNameIDArray")
        return "does not have one id per node of m_AvatarSkeleton";
    if (field == "m_RootMotionBoneIndex")
        return "is neither -1 nor a node of m_AvatarSkeleton";
    if (field.find("Pose") != std::string_view::npos)
        return "does not have one transform per node of its skeleton";
    return "does not have one entry per node of its skeleton, or names a node the other skeleton lacks";
}

// Reads the constant's fields; the errors of its nested blocks name the
// block, or within an owner "<owner> <field>".
void FillAvatar(BlockReader& reader, AvatarConstant& avatar, EmptyRecords empty, const char* owner)
{
    // For m_DefaultPose this gives "SkeletonPose" without an owner, and "Avatar m_DefaultPose"
    // when the owner is "Avatar".
    const auto block = [owner](const char* field, const char* type) {
        return owner == nullptr ? std::string(type) : std::string(owner) + " " + field;
    };
    ReadPartSkeleton(reader, avatar.m_AvatarSkeleton, empty, block("m_AvatarSkeleton", "Skeleton"));
    ReadPartPose(reader, avatar.m_AvatarSkeletonPose, empty, block("m_AvatarSkeletonPose", "SkeletonPose"));
    ReadPartPose(reader, avatar.m_DefaultPose, empty, block("m_DefaultPose", "SkeletonPose"));
    reader.ReadArray(avatar.m_SkeletonNameIDCount, avatar.m_SkeletonNameIDArray, 4, alignof(uint32_t),
                     "m_SkeletonNameIDArray");
    ReadPartHuman(reader, avatar.m_Human, empty, block("m_Human", "Human"));
    ReadIndexMap(reader, avatar.m_HumanSkeletonIndexCount, avatar.m_HumanSkeletonIndexArray,
                 "m_HumanSkeletonIndexArray");
    ReadIndexMap(reader, avatar.m_HumanSkeletonReverseIndexCount, avatar.m_HumanSkeletonReverseIndexArray,
                 "m_HumanSkeletonReverseIndexArray");
    reader.Read(avatar.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    reader.Read(avatar.m_RootMotionBoneX, "m_RootMotionBoneX");
    ReadPartSkeleton(reader, avatar.m_RootMotionSkeleton, empty, block("m_RootMotionSkeleton", "Skeleton"));
    ReadPartPose(reader, avatar.m_RootMotionSkeletonPose, empty, block("m_RootMotionSkeletonPose", "SkeletonPose"));
    ReadIndexMap(reader, avatar.m_RootMotionSkeletonIndexCount, avatar.m_RootMotionSkeletonIndexArray,
                 "m_RootMotionSkeletonIndexArray");
    reader.AlignTo4("m_RootMotionSkeletonIndexArray");
    // The checks follow the counts into the arrays, so they run only once every field has been
    // read.
    if (reader.Failed())
        return;
    if (const char* field = FindAvatarFault(avatar, empty))
        reader.Refuse(field, AvatarFaultReason(field));
}

// Allocates only where the part is null, so an existing record keeps its contents. A new one is
// all zero, which for a skeleton or pose means no nodes. False means the allocation failed.
template <class T>
bool FillRecord(OffsetPtr<T>& part, std::size_t align, memory::Allocator& allocator)
{
    if (part.IsNull())
        part.Set(memory::AllocateZeroedRecord<T>(allocator, align));
    return !part.IsNull();
}

bool FillHand(OffsetPtr<Hand>& part, memory::Allocator& allocator)
{
    // Returning early keeps InitHand from resetting a hand that was read.
    if (!part.IsNull())
        return true;
    if (!FillRecord(part, alignof(Hand), allocator))
        return false;
    InitHand(*part);
    return true;
}

bool FillHuman(OffsetPtr<Human>& part, memory::Allocator& allocator)
{
    if (part.IsNull()) {
        if (!FillRecord(part, 16, allocator))
            return false;
        InitHuman(*part);
    }
    // The nested parts are filled for an existing human too, so one that was read without a hand
    // still receives it.
    Human& human = *part;
    return FillRecord(human.m_Skeleton, 8, allocator) && FillRecord(human.m_SkeletonPose, 16, allocator) &&
           FillHand(human.m_LeftHand, allocator) && FillHand(human.m_RightHand, allocator);
}

} // namespace

AvatarConstant* ReadAvatarConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlock<AvatarConstant>(transfer, allocator, "AvatarConstant", alignof(AvatarConstant),
                                     DestroyReadAvatarConstant, [](BlockReader& reader, AvatarConstant& avatar) {
                                         FillAvatar(reader, avatar, EmptyRecords::Drop, nullptr);
                                     });
}

// Stops at the first failed allocation. Records made up to then stay in the avatar, and a second
// call would go on with those still null. The id and index arrays are not touched.
bool FillAvatarRecords(AvatarConstant& avatar, memory::Allocator& allocator)
{
    return FillRecord(avatar.m_AvatarSkeleton, 8, allocator) && FillRecord(avatar.m_AvatarSkeletonPose, 16, allocator) &&
           FillRecord(avatar.m_DefaultPose, 16, allocator) && FillHuman(avatar.m_Human, allocator) &&
           FillRecord(avatar.m_RootMotionSkeleton, 8, allocator) &&
           FillRecord(avatar.m_RootMotionSkeletonPose, 16, allocator);
}

// The helpers set the part pointers without releasing earlier records, so the avatar should come
// in without any. On false the avatar may be partly filled, and this function does not release
// those parts itself; the avatar's storage stays the caller's.
bool ReadAvatarConstantInto(BinaryReadTransfer& transfer, memory::Allocator& allocator, AvatarConstant& avatar,
                            const char* block)
{
    BlockReader reader(transfer, allocator, block);
    FillAvatar(reader, avatar, EmptyRecords::Keep, block);
    return !reader.Failed();
}

// The constant goes last because the pointers to its parts lie inside it. A constant that shares
// one allocation with its parts must not come here, since each part is released separately.
void DestroyReadAvatarConstant(AvatarConstant* avatar, memory::Allocator& allocator)
{
    if (avatar == nullptr)
        return;
    DestroySkeleton(avatar->m_AvatarSkeleton.Get(), allocator);
    DestroySkeletonPose(avatar->m_AvatarSkeletonPose.Get(), allocator);
    DestroySkeletonPose(avatar->m_DefaultPose.Get(), allocator);
    memory::DeallocateArray(avatar->m_SkeletonNameIDArray, allocator);
    DestroyHuman(avatar->m_Human.Get(), allocator);
    memory::DeallocateArray(avatar->m_HumanSkeletonIndexArray, allocator);
    memory::DeallocateArray(avatar->m_HumanSkeletonReverseIndexArray, allocator);
    DestroySkeleton(avatar->m_RootMotionSkeleton.Get(), allocator);
    DestroySkeletonPose(avatar->m_RootMotionSkeletonPose.Get(), allocator);
    memory::DeallocateArray(avatar->m_RootMotionSkeletonIndexArray, allocator);
    allocator.Deallocate(avatar);
}

// The second name of each pair is the field name FillAvatar reads, so renaming either field there
// means changing it here as well.
void RegisterAvatarConstantRenames()
{
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

} // namespace gaitwork
