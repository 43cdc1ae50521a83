#include "Runtime/animation/controller/AnimatorController.h"

#include <span>

#include "Runtime/animation/TableOfStrings.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/evaluation/ControllerTransfer.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessageRegistry.h"

namespace {

using gaitwork::ControllerConstant;

constexpr int kControllerVersion = 2;

// Room the constant may need beyond its stream form: a damaged stored size
// never reserves more than this above the bytes that are left.
size_t BoundedReservation(uint32_t stored, size_t remaining)
{
    const size_t bound = sizeof(ControllerConstant) + 4 * remaining;
    return stored < bound ? stored : bound;
}

void HandleDidModifyMotion(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<AnimatorController*>(receiver)->OnDidModifyMotion();
}

}  // namespace

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
{
}

AnimatorController::~AnimatorController()
{
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    m_TOS.clear();
    ReleaseConstant();
    std::vector<PPtr<AnimationClip>>().swap(m_AnimationClips);
}

ClassID AnimatorController::GetClassID() const { return ClassIDs::AnimatorController; }

void AnimatorController::OnAwake(int32_t)
{
    if (m_Awakened || m_Controller == nullptr)
        return;
    m_Awakened = true;
    UpdateClipDependencies();
    BuildBindings();
}

AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    if (m_Bindings == nullptr && m_Awakened)
        BuildBindings();
    return m_Bindings;
}

std::vector<InstanceID> AnimatorController::GetAnimationClips() const
{
    std::vector<InstanceID> clips;
    clips.reserve(m_AnimationClips.size());
    for (const PPtr<AnimationClip>& clip : m_AnimationClips)
        clips.push_back(clip.GetInstanceID());
    return clips;
}

CoreString AnimatorController::StringFromID(uint32_t id) const
{
    return StringFromTable(m_TOS, id);
}

void AnimatorController::OnDidModifyMotion()
{
    // The users let go of the bindings before they are freed.
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    DestroyBindings();
}

void AnimatorController::SetControllerConstant(ControllerConstant* constant, uint32_t size)
{
    ForgetConstant();
    m_Controller = constant;
    m_ControllerSize = size;
}

void AnimatorController::BuildBindings()
{
    if (m_Controller == nullptr)
        return;
    m_Bindings = CreateAnimationSetBindings(m_Controller, std::span<const PPtr<AnimationClip>>(m_AnimationClips),
                                            m_BindingAllocator, GetName());
}

void AnimatorController::DestroyBindings()
{
    DestroyAnimationSetBindings(m_Bindings, m_BindingAllocator);
    m_Bindings = nullptr;
}

void AnimatorController::ReleaseConstant()
{
    DestroyBindings();
    m_Controller = nullptr;
    m_Allocator.Reset();
}

void AnimatorController::ForgetConstant()
{
    // Whoever plays the old constant lets go of it first.
    if (m_Controller != nullptr)
        m_Users.SendMessage(kOnDidModifyAnimatorController);
    DestroyBindings();
    m_Controller = nullptr;
    m_Awakened = false;
}

void AnimatorController::MakeEmptyConstant()
{
    m_Allocator.Reserve(m_ControllerSize);
    m_Controller = gaitwork::CreateEmptyControllerConstant(m_Allocator);
}

// ---- Transfers ----

void AnimatorController::TransferWrite(BinaryWriteTransfer& transfer)
{
    RuntimeAnimatorController::TransferWrite(transfer);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if (m_Controller == nullptr)
        MakeEmptyConstant();
    ControllerConstant empty{};
    gaitwork::ControllerConstantTransfer constant{m_Controller != nullptr ? *m_Controller : empty};
    gaitwork::SetTransferArena(transfer, &m_Allocator);
    transfer.Transfer(constant, "m_Controller");
    gaitwork::SetTransferArena(transfer, nullptr);
    WriteTableOfStrings(transfer, m_TOS);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.AlignTo4();
}

void AnimatorController::TransferRead(BinaryReadTransfer& transfer)
{
    RuntimeAnimatorController::TransferRead(transfer);
    ForgetConstant();
    m_Allocator.Reset();
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    m_Allocator.Reserve(BoundedReservation(m_ControllerSize, transfer.GetCursor().RemainingInRange()));
    const CoreString owner = CoreString("Animator controller '") + GetName() + "'";
    ControllerConstant* constant = gaitwork::CreateEmptyControllerConstant(m_Allocator);
    if (constant == nullptr) {
        ErrorString((owner + ": the compiled state machine could not be allocated").c_str(), GetInstanceID());
        RefuseRead();
        return;
    }
    gaitwork::SetTransferArena(transfer, &m_Allocator);
    const bool read = gaitwork::ReadControllerConstantInto(transfer, *constant, m_Allocator, owner.c_str());
    gaitwork::SetTransferArena(transfer, nullptr);
    // The reader has named the controller and what was wrong.
    if (!read) {
        RefuseRead();
        return;
    }
    if (!ReadTableOfStrings(transfer, m_TOS)) {
        ErrorString((owner + ": the count of \"m_TOS\" does not fit in its data").c_str(), GetInstanceID());
        RefuseRead();
        return;
    }
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.AlignTo4();
    if (!gaitwork::CheckControllerClipIndices(*constant, static_cast<uint32_t>(m_AnimationClips.size()),
                                              owner.c_str())) {
        RefuseRead();
        return;
    }
    m_Controller = constant;
}

void AnimatorController::RefuseRead()
{
    // What follows a refused constant cannot be trusted either.
    m_Controller = nullptr;
    m_Allocator.Reset();
    m_TOS.clear();
    m_AnimationClips.clear();
}

void AnimatorController::TransferReferences(ReferenceRemapTransfer& transfer)
{
    RuntimeAnimatorController::TransferReferences(transfer);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
}

void AnimatorController::TransferTypeTree(TypeTreeTransfer& transfer)
{
    RuntimeAnimatorController::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kControllerVersion);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    ControllerConstant described{};
    gaitwork::ControllerConstantTransfer constant{described};
    transfer.Transfer(constant, "m_Controller");
    DescribeTableOfStrings(transfer, &m_TOS);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.AlignTo4();
}

void DeclareAnimatorControllerClass()
{
    Object::DeclareBaseClass(ClassIDs::RuntimeAnimatorController);
    Object::AddClassRecord(ClassIDs::AnimatorController, ClassIDs::RuntimeAnimatorController, "AnimatorController",
                           sizeof(AnimatorController), &ProduceObject<AnimatorController>, false);
}

void InitializeAnimatorControllerClass()
{
    RegisterMessageHandler(ClassIDs::AnimatorController, kOnDidModifyMotion, &HandleDidModifyMotion, 0);
}
