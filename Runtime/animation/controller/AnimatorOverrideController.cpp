/*
 * Lends out a base controller's state machine while swapping some of its clips. Constant and names
 * are fetched from the base on each call, but the bindings are built on first demand and cached.
 * Base lookups for these go through one chain walk that refuses loops. Linking to the base happens
 * in the awake or when a base is set, and the clips are linked during a build. A message over
 * either link tells the own users, then frees the cache.
 */
#include "Runtime/animation/controller/AnimatorOverrideController.h"

#include <algorithm>
#include <span>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessageRegistry.h"

namespace {

// The cast relies on this handler being registered for this class's id alone.
void HandleBaseOrClipModified(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<AnimatorOverrideController*>(receiver)->OnBaseOrClipModified();
}

// The base an override controller names, without any check of its chain.
RuntimeAnimatorController* NamedBase(const RuntimeAnimatorController& controller)
{
    // The class is final, so an exact id match is enough for the cast below. Any other kind of
    // controller ends the chain.
    if (controller.GetClassID() != ClassIDs::AnimatorOverrideController)
        return nullptr;
    const auto& override = static_cast<const AnimatorOverrideController&>(controller);
    // The stored reference is read on purpose: GetBaseController walks the chain through this
    // function, so calling it here would recurse without end on A→B→A.
    return override.GetStoredBase().Resolve();
}

}  // namespace

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label), m_BaseLink(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // The users let go of the bindings while they are whole; the base part
    // tells them once more.
    TellUsers();
    DestroyBindings();
    m_BaseLink.Detach();
    ClipOverrides(m_Clips.get_allocator()).swap(m_Clips);
}

ClassID AnimatorOverrideController::GetClassID() const { return ClassIDs::AnimatorOverrideController; }

void AnimatorOverrideController::OnAwake(int32_t)
{
    if (RuntimeAnimatorController* base = GetBaseController())
        base->GetUsers().AddUser(m_BaseLink);
    m_Users.SendMessage(kOnDidModifyAnimatorController);
}

RuntimeAnimatorController* AnimatorOverrideController::GetBaseController() const
{
    // With A→B→C→B, a call on A sees B, C, then B again, stops and returns B. The same call on B
    // meets itself after C and returns null, so A still has a base, but one that has no constant
    // to lend. A null base skips the walk and is returned as it is.
    RuntimeAnimatorController* base = m_Controller.Resolve();
    // Walk the chain of bases: coming back here is a loop, which is cut. A
    // loop further down is the first controller of that loop's to cut.
    std::vector<const RuntimeAnimatorController*> seen{this};
    for (RuntimeAnimatorController* next = base; next != nullptr; next = NamedBase(*next)) {
        if (next == this) {
            ReportBaseLoop();
            return nullptr;
        }
        if (std::find(seen.begin(), seen.end(), next) != seen.end())
            break;
        seen.push_back(next);
    }
    return base;
}

void AnimatorOverrideController::ReportBaseLoop() const
{
    // Each lookup of the base walks the chain again, so without this flag a loop would log an
    // error on every query. The flag is mutable because those queries are const.
    if (m_ReportedLoop)
        return;
    m_ReportedLoop = true;
    const CoreString message = CoreString("Animator override controller '") + GetName() +
                               "': its base controller leads back to it; it is played without a base";
    ErrorString(message.c_str(), GetInstanceID());
}

void AnimatorOverrideController::SetBaseController(RuntimeAnimatorController* base)
{
    // Stored before the users are told, so one that asks for the constant while handling the
    // message already gets the new base's.
    m_Controller = PPtr<RuntimeAnimatorController>(base);
    m_ReportedLoop = false;
    // Leaves the former base's users, so its later changes no longer reach this controller. With a
    // null or looping new base the link then stays detached.
    m_BaseLink.Detach();
    OnBaseOrClipModified();
    if (RuntimeAnimatorController* resolved = GetBaseController())
        resolved->GetUsers().AddUser(m_BaseLink);
}

gaitwork::ControllerConstant* AnimatorOverrideController::GetControllerConstant()
{
    RuntimeAnimatorController* base = GetBaseController();
    return base != nullptr ? base->GetControllerConstant() : nullptr;
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    // A build that yields nothing leaves the pointer null, so the next call tries again.
    if (m_Bindings == nullptr)
        BuildAnimationSetBindings();
    return m_Bindings;
}

std::vector<InstanceID> AnimatorOverrideController::GetAnimationClips() const { return ApplyOverrides(true); }

std::vector<InstanceID> AnimatorOverrideController::GetAnimationClipsToRegister() const
{
    return ApplyOverrides(false);
}

CoreString AnimatorOverrideController::StringFromID(uint32_t id) const
{
    const RuntimeAnimatorController* base = GetBaseController();
    return base != nullptr ? base->StringFromID(id) : CoreString();
}

std::vector<InstanceID> AnimatorOverrideController::ApplyOverrides(bool resolveOverrides) const
{
    const RuntimeAnimatorController* base = GetBaseController();
    if (base == nullptr)
        return {};
    // The base may itself be an override controller, whose list already has its own replacements
    // in place. If it turns clip 10 into 30, a record here must name 30 as the original to match.
    // Entries are replaced in place, which keeps count and order and so the clip indices of the
    // constant.
    std::vector<InstanceID> clips = base->GetAnimationClips();
    for (InstanceID& clip : clips) {
        // Only the first record of a clip counts.
        const auto record = std::find_if(m_Clips.begin(), m_Clips.end(), [clip](const AnimationClipOverride& entry) {
            return entry.m_OriginalClip.GetInstanceID() == clip;
        });
        if (record == m_Clips.end())
            continue;
        // For the list {10, 20, 10} and a record 10→30, the result is {30, 20, 30}. If 30 does not
        // resolve, the list to play stays {10, 20, 10}, while the list to register still holds 30.
        if (!resolveOverrides || record->m_OverrideClip.Resolve() != nullptr)
            clip = record->m_OverrideClip.GetInstanceID();
    }
    return clips;
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    ClearAnimationSetBindings();
    RuntimeAnimatorController* base = GetBaseController();
    const gaitwork::ControllerConstant* constant = base != nullptr ? base->GetControllerConstant() : nullptr;
    if (constant == nullptr) {
        // Swapping with an empty table built on the same allocator keeps the memory label.
        ClipOverrides(m_Clips.get_allocator()).swap(m_Clips);
        return;
    }
    // Linked before the bindings are made, so that a later change of one of these clips sends the
    // message that drops them.
    UpdateClipDependencies();
    std::vector<PPtr<AnimationClip>> clips;
    for (InstanceID id : GetAnimationClips())
        clips.emplace_back(id);
    // The bindings come from m_Allocator and must be returned to it, as DestroyBindings does.
    m_Bindings = CreateAnimationSetBindings(constant, std::span<const PPtr<AnimationClip>>(clips), m_Allocator,
                                            GetName());
}

void AnimatorOverrideController::ClearAnimationSetBindings()
{
    // Whoever plays the bindings lets go of them before they are freed.
    if (m_Bindings != nullptr)
        TellUsers();
    DestroyBindings();
}

void AnimatorOverrideController::OnBaseOrClipModified()
{
    // The base's constant may have gone too: the users are told even when
    // there are no bindings.
    TellUsers();
    DestroyBindings();
}

void AnimatorOverrideController::TellUsers()
{
    // A chain of users that comes back here is not told twice.
    if (m_Notifying)
        return;
    m_Notifying = true;
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    m_Notifying = false;
}

void AnimatorOverrideController::DestroyBindings()
{
    // Tells nobody, so callers must notify the users first. It also runs when there are no
    // bindings, with a null pointer.
    DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    m_Bindings = nullptr;
}

// ---- Transfers ----

template <class TransferT>
void AnimatorOverrideController::TransferFields(TransferT& transfer)
{
    // Writing, reading, remapping and the type tree share these two lines, so a change of name or
    // order here alters the stored layout for all four at once.
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

void AnimatorOverrideController::TransferWrite(BinaryWriteTransfer& transfer)
{
    RuntimeAnimatorController::TransferWrite(transfer);
    TransferFields(transfer);
}

void AnimatorOverrideController::TransferRead(BinaryReadTransfer& transfer)
{
    RuntimeAnimatorController::TransferRead(transfer);
    // The read may bring in a different base, so a loop found afterwards is reported anew.
    m_ReportedLoop = false;
    TransferFields(transfer);
}

void AnimatorOverrideController::TransferReferences(ReferenceRemapTransfer& transfer)
{
    RuntimeAnimatorController::TransferReferences(transfer);
    TransferFields(transfer);
}

void AnimatorOverrideController::TransferTypeTree(TypeTreeTransfer& transfer)
{
    RuntimeAnimatorController::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclareAnimatorOverrideControllerClass()
{
    Object::DeclareBaseClass(ClassIDs::RuntimeAnimatorController);
    Object::AddClassRecord(ClassIDs::AnimatorOverrideController, ClassIDs::RuntimeAnimatorController,
                           "AnimatorOverrideController", sizeof(AnimatorOverrideController),
                           &ProduceObject<AnimatorOverrideController>, false);
}

void InitializeAnimatorOverrideControllerClass()
{
    // A changed base and a changed clip both make the cached bindings stale, hence one handler.
    // Since it sends the same controller message to the own users, a change travels up a chain of
    // override controllers.
    RegisterMessageHandler(ClassIDs::AnimatorOverrideController, kOnDidModifyAnimatorController,
                           &HandleBaseOrClipModified, 0);
    RegisterMessageHandler(ClassIDs::AnimatorOverrideController, kOnDidModifyMotion, &HandleBaseOrClipModified, 0);
}
