#include "Runtime/animation/clip/AnimationClip.h"

#include "Runtime/core/objects/ClassID.h"

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode) : Motion(label, mode)
{
    m_LegacyStates.previous = &m_LegacyStates;
    m_LegacyStates.next = &m_LegacyStates;
}

AnimationClip::~AnimationClip() = default;

void AnimationClip::OnAwake(int32_t mode) { Motion::OnAwake(mode); }

void AnimationClip::CheckConsistency() {}

ClassID AnimationClip::GetClassID() const { return ClassIDs::AnimationClip; }

void AnimationClip::TransferWrite(BinaryWriteTransfer& transfer) { Motion::TransferWrite(transfer); }

void AnimationClip::TransferRead(BinaryReadTransfer& transfer) { Motion::TransferRead(transfer); }

void AnimationClip::TransferReferences(ReferenceRemapTransfer& transfer) { Motion::TransferReferences(transfer); }

void AnimationClip::TransferTypeTree(TypeTreeTransfer& transfer) { Motion::TransferTypeTree(transfer); }

std::pair<float, float> AnimationClip::GetRange() { return m_CachedRange; }

gaitwork::ClipMuscleConstant* AnimationClip::GetRuntimeClip() const
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback) {}

void DeclareAnimationClipClass()
{
    Object::DeclareBaseClass(ClassIDs::Motion);
    Object::AddClassRecord(ClassIDs::AnimationClip, ClassIDs::Motion, "AnimationClip", sizeof(AnimationClip),
                           &ProduceObject<AnimationClip>, false);
}
