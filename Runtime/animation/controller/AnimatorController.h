#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/animation/controller/RuntimeAnimatorController.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/GaitworkAllocator.h"
#include "Runtime/core/objects/PPtr.h"

class AnimationClip;

// The controller read from serialized files (ClassID 91, base
// RuntimeAnimatorController). Its compiled state machine lives in a chained
// arena whose first block is sized by the stored "m_ControllerSize"; the
// bindings of its clips are built by the awake after load and kept in a heap
// of their own, so that they can be dropped when a clip changes: the clip's
// "OnDidModifyMotion" is passed on to the users as
// "OnDidModifyAnimatorController", then the bindings are freed, and the next
// GetAnimationSetBindings builds them again from the clips as they are then.
// "m_TOS" maps the constant's name ids back to the names.
//
// Serialized as "AnimatorController" version 2 after the name:
// "m_ControllerSize", "m_Controller", "m_TOS", "m_AnimationClips", aligned.
// A constant the reader refuses, or one whose states play clips past the
// clip list, leaves the controller without constant, strings and clips (one
// error naming the controller): it builds no bindings and animators do not
// bind it.
class AnimatorController final : public RuntimeAnimatorController {
public:
    static constexpr const char* kTypeName = "AnimatorController";
    using TableOfStrings = std::map<uint32_t, CoreString>;

    AnimatorController(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users while still whole, then frees the table, the bindings,
    // the arena (the constant with it) and the clip list; the base then tells
    // the users once more.
    ~AnimatorController() override;

    ClassID GetClassID() const override;
    // Links the clips and builds the bindings, once: nothing when they were
    // built already or there is no constant.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    gaitwork::ControllerConstant* GetControllerConstant() override { return m_Controller; }
    // Null before the awake and without a constant; bindings dropped after a
    // clip change are built again here.
    AnimationSetBindings* GetAnimationSetBindings() override;
    std::vector<InstanceID> GetAnimationClips() const override;
    CoreString StringFromID(uint32_t id) const override;
    std::vector<InstanceID> GetAnimationClipsToRegister() const override { return GetAnimationClips(); }

    // Passes a clip change on to the users, then drops the bindings.
    void OnDidModifyMotion();

    // For the data builder: the constant must live in the arena; its size is
    // what "m_ControllerSize" stores. The users of a former constant are told.
    gaitwork::memory::ChainedAllocator& GetConstantAllocator() { return m_Allocator; }
    void SetControllerConstant(gaitwork::ControllerConstant* constant, uint32_t size);
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    std::vector<PPtr<AnimationClip>>& GetClipList() { return m_AnimationClips; }
    TableOfStrings& GetTableOfStrings() { return m_TOS; }

private:
    // Builds the bindings of the clip list for the constant.
    void BuildBindings();
    void DestroyBindings();
    // Bindings and constant gone, the arena freed.
    void ReleaseConstant();
    // Before a new constant: the users are told when there was one, the
    // bindings freed, and the next awake links and builds again. The arena
    // is left to the caller.
    void ForgetConstant();
    // An empty constant in a first block of "m_ControllerSize" bytes.
    void MakeEmptyConstant();
    // After the one error naming the controller: no constant, table or clips.
    void RefuseRead();
    void ReadTableOfStrings(BinaryReadTransfer& transfer);
    void WriteTableOfStrings(BinaryWriteTransfer& transfer);

    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    gaitwork::memory::ChainedAllocator m_Allocator{4096};
    gaitwork::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    gaitwork::memory::GaitworkAllocator m_BindingAllocator{MemoryLabel::Animation};
    AnimationSetBindings* m_Bindings = nullptr;
    // Set by the first awake after a read: from then on missing bindings are
    // built on demand.
    bool m_Awakened = false;
    TableOfStrings m_TOS;
};

// Register callback: ("AnimatorController", 91, base
// RuntimeAnimatorController, with factory).
void DeclareAnimatorControllerClass();
// Initialise callback: the "OnDidModifyMotion" handler.
void InitializeAnimatorControllerClass();
