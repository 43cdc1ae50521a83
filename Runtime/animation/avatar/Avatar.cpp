/*
 * Keeps the avatar's compiled constant and its string table in step through reading, writing,
 * repair and destruction. The constant and the records it points to live in one arena, so they are
 * freed together and the pointer is dropped whenever the arena is reset. EnsureConstant must
 * succeed before a transfer can fill the constant, and the arena is attached to the transfer only
 * while the constant passes through it. A failed read ends with neither constant nor strings.
 */
#include "Runtime/animation/avatar/Avatar.h"

#include "Runtime/animation/TableOfStrings.h"
#include "Runtime/animation/evaluation/AvatarTransfer.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/InternalMessages.h"

using gaitwork::AvatarConstant;

namespace {

// Records take more room in memory than in the stream (a pointer of 16 bytes
// for a count of 4): a damaged stored size never reserves more than this
// above the bytes that are left.
size_t BoundedReservation(uint32_t stored, size_t remaining)
{
    const size_t bound = sizeof(AvatarConstant) + 8 * remaining;
    // The smaller of the two. With 1000 bytes left the bound is sizeof(AvatarConstant) + 8000: a
    // stored size of 4000000000 is cut to that, a stored 500 stays 500.
    return stored < bound ? stored : bound;
}

}  // namespace

Avatar::Avatar(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

Avatar::~Avatar()
{
    // Sent first, so that a user reacting to the message can still read the constant and the
    // table.
    m_Users.SendMessage(kOnDidModifyAvatar);
    m_Users.Clear();
    m_TOS.clear();
    ReleaseConstant();
}

void Avatar::OnAwake(int32_t) { m_Users.SendMessage(kOnDidModifyAvatar); }

void Avatar::CheckConsistency()
{
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull() || m_Avatar->m_Human->m_Skeleton.IsNull())
        return;
    const gaitwork::Skeleton& human = *m_Avatar->m_Human->m_Skeleton;
    const uint32_t nodes = human.m_Count;
    // A matching count is taken as a valid map; the entries themselves are not compared.
    if (nodes == 0 || m_Avatar->m_HumanSkeletonIndexCount == nodes)
        return;
    // The map comes from the constant's arena: it lives as long as the constant and is not freed
    // on its own.
    auto* map = static_cast<int32_t*>(m_ConstantAllocator.Allocate(sizeof(int32_t) * nodes, alignof(int32_t)));
    if (map == nullptr)
        return;
    if (const gaitwork::Skeleton* skeleton = m_Avatar->m_AvatarSkeleton.Get()) {
        gaitwork::BuildSkeletonIndexMap(map, human, *skeleton);
    } else {
        // Without an avatar skeleton no human node has a counterpart, which -1 marks.
        for (uint32_t i = 0; i < nodes; ++i)
            map[i] = -1;
    }
    // Array and count change together and only once the map is filled; a failed allocation above
    // leaves the old pair in place.
    m_Avatar->m_HumanSkeletonIndexArray.Set(map);
    m_Avatar->m_HumanSkeletonIndexCount = nodes;
}

ClassID Avatar::GetClassID() const { return ClassIDs::Avatar; }

bool Avatar::IsHuman() const { return m_Avatar != nullptr && gaitwork::AvatarIsHuman(*m_Avatar); }

const char* Avatar::IdToString(uint32_t id) const
{
    // The pointer handed out belongs to the table and ends with its entry.
    const auto found = m_TOS.find(id);
    return found == m_TOS.end() ? "" : found->second.c_str();
}

bool Avatar::EnsureConstant(uint32_t reservation)
{
    // An existing constant is kept and the reservation ignored, so repeated calls cost nothing.
    if (m_Avatar != nullptr)
        return true;
    if (!m_ConstantAllocator.Reserve(reservation))
        return false;
    m_Avatar = gaitwork::CreateEmptyAvatarConstant(m_ConstantAllocator, 16);
    return m_Avatar != nullptr;
}

void Avatar::ReleaseConstant()
{
    // The constant lies in the arena, so its pointer must go before the memory does.
    m_Avatar = nullptr;
    m_ConstantAllocator.Reset();
}

void Avatar::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    // Records the constant lacks are made in the arena and kept, so the
    // constant holds what was written.
    if (EnsureConstant(m_AvatarSize))
        gaitwork::FillAvatarRecords(*m_Avatar, m_ConstantAllocator);
    // Stands in when the arena gave no memory, so the stream still gets every field in its place.
    AvatarConstant empty{};
    AvatarConstant& constant = m_Avatar != nullptr ? *m_Avatar : empty;
    if (m_Avatar == nullptr) {
        // -1 means no root motion bone; the zero of the blank record would name node 0.
        empty.m_RootMotionBoneIndex = -1;
        empty.m_RootMotionBoneX = gaitwork::xform{};
    }
    gaitwork::SetTransferArena(transfer, &m_ConstantAllocator);
    gaitwork::AvatarConstantTransfer view{constant};
    transfer.Transfer(view, "m_Avatar");
    gaitwork::SetTransferArena(transfer, nullptr);
    WriteTableOfStrings(transfer, m_TOS);
}

void Avatar::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    // Cleared first so that a size from an earlier read cannot survive if the transfer leaves the
    // field unset.
    m_AvatarSize = 0;
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if (!EnsureConstant(static_cast<uint32_t>(
            BoundedReservation(m_AvatarSize, transfer.GetCursor().RemainingInRange())))) {
        RefuseRead("its constant could not be allocated");
        return;
    }
    gaitwork::SetTransferArena(transfer, &m_ConstantAllocator);
    const CoreString owner = CoreString("Avatar '") + GetName() + "'";
    const bool read = gaitwork::ReadAvatarConstantInto(transfer, m_ConstantAllocator, *m_Avatar, owner.c_str());
    // Detached before the result is looked at, so both outcomes leave the transfer without a
    // pointer to this arena.
    gaitwork::SetTransferArena(transfer, nullptr);
    if (!read) {
        // The constant's reader has named the field; the avatar is left without constant.
        ReleaseConstant();
        m_TOS.clear();
        return;
    }
    // A damaged table also costs the constant, although that was read whole: RefuseRead drops
    // both.
    if (!ReadTableOfStrings(transfer, m_TOS))
        RefuseRead("the count of \"m_TOS\" does not fit in its data");
}

void Avatar::TransferReferences(ReferenceRemapTransfer& transfer) { NamedObject::TransferReferences(transfer); }

void Avatar::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    // A blank record is enough here, since the type tree describes the fields and not this
    // avatar's values.
    AvatarConstant described{};
    gaitwork::AvatarConstantTransfer view{described};
    transfer.Transfer(view, "m_Avatar");
    DescribeTableOfStrings(transfer, &m_TOS);
}

void Avatar::RefuseRead(const char* reason)
{
    ReleaseConstant();
    m_TOS.clear();
    const CoreString message =
        CoreString("Avatar '") + GetName() + "' is damaged: " + reason + ". The avatar is read without constant.";
    ErrorString(message.c_str(), GetInstanceID());
}

void DeclareAvatarClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Avatar, ClassIDs::NamedObject, "Avatar", sizeof(Avatar), &ProduceObject<Avatar>,
                           false);
}
