#pragma once

#include <cstdint>

#include "Runtime/animation/TableOfStrings.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scene/UserList.h"

// The asset describing a character rig to the animator (ClassID 90, base
// NamedObject): one compiled gaitwork::AvatarConstant in the avatar's own
// arena, the table of strings behind the constant's ids, and the users
// (animators) told "OnDidModifyAvatar" when it wakes and before it goes.
//
// Serialized after the name: "m_AvatarSize" (unsigned int), "m_Avatar"
// (AvatarConstant version 3) and "m_TOS" (map of unsigned int to string, in
// ascending id order). Data whose constant is refused leaves the avatar
// without constant, after one error naming it.
class Avatar : public NamedObject {
public:
    static constexpr const char* kTypeName = "Avatar";

    Avatar(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users while the avatar is whole, clears them, empties the
    // table and frees the arena with the constant.
    ~Avatar() override;

    // Tells the users ("OnDidModifyAvatar"), the last linked first.
    void OnAwake(int32_t mode) override;
    // Rebuilds the human skeleton's index map into the avatar skeleton when it
    // does not hold one entry per node of a human skeleton with nodes.
    void CheckConsistency() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Null until the avatar is read or written (or given one).
    gaitwork::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    // A constant whose human has skeleton nodes.
    bool IsHuman() const;
    // The constant must live in this avatar's arena; size is its stored size.
    void SetAvatarConstant(gaitwork::AvatarConstant* constant, uint32_t size)
    {
        m_Avatar = constant;
        m_AvatarSize = size;
    }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    gaitwork::memory::ChainedAllocator& GetConstantAllocator() { return m_ConstantAllocator; }

    TableOfStrings& GetTOS() { return m_TOS; }
    // The text behind the id, or empty when the table lacks it.
    const char* IdToString(uint32_t id) const;

    // Animators link their own node here and leave when they unbind.
    UserList& GetUsers() { return m_Users; }

private:
    // Reserves "m_AvatarSize" bytes and makes the empty constant when none
    // exists; false when the arena gives no memory.
    bool EnsureConstant(uint32_t reservation);
    // Constant gone, arena freed; the table and the size stay.
    void ReleaseConstant();
    void RefuseRead(const char* reason);

    gaitwork::memory::ChainedAllocator m_ConstantAllocator{4096};
    gaitwork::AvatarConstant* m_Avatar = nullptr;
    TableOfStrings m_TOS;
    uint32_t m_AvatarSize = 0;
    UserList m_Users;
};

// Register callback: ("Avatar", 90, base NamedObject, with factory).
void DeclareAvatarClass();
