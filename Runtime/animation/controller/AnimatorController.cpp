/*
 * Holds one controller's compiled state machine, its id-to-string table and its clip list, and
 * derives the shared animation bindings from them. A binary read fills the three, waking the
 * object builds the bindings, and a motion change drops them until the next request builds them
 * again. Bindings are made from the constant and the clips, so they are destroyed before either is
 * replaced. Users registered in m_Users are messaged before the bindings they may be using are
 * destroyed. The write, read and type tree transfers must visit the same fields in the same order.
 */
#include "Runtime/animation/controller/AnimatorController.h"

#include <span>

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
// An entry of "m_TOS" stores at least its id and its string's length.
constexpr size_t kMinStringEntryBytes = 8;

// Room the constant may need beyond its stream form: a damaged stored size
// never reserves more than this above the bytes that are left.
size_t BoundedReservation(uint32_t stored, size_t remaining)
{
    // With 100 bytes left the bound is sizeof(ControllerConstant) + 400: a stored size of 300 is
    // returned unchanged, one of 4,000,000,000 is cut to the bound.
    const size_t bound = sizeof(ControllerConstant) + 4 * remaining;
    return stored < bound ? stored : bound;
}

// The unchecked downcast relies on the handler being registered for the AnimatorController class
// id.
void HandleDidModifyMotion(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<AnimatorController*>(receiver)->OnDidModifyMotion();
}

// "m_TOS" in the type tree: a "map" of ("first" id, "second" string) pairs.
void DescribeTableOfStrings(TypeTreeTransfer& transfer, const void* table)
{
    // Must mirror what WriteTableOfStrings emits. Only the map node gets a data pointer; entries
    // are described by shape alone, so an empty table yields the same nodes as a full one.
    transfer.OpenNode("m_TOS", "map", table, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "pair", nullptr, 0);
    transfer.DeclareLeaf("first", "unsigned int", nullptr, 0, 4);
    transfer.OpenNode("second", "string", nullptr, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
    transfer.DeclareLeaf("data", "char", nullptr, 0, 1);
    transfer.CloseArrayNode();
    transfer.AlignTo4();
    transfer.CloseNode();
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}

}  // namespace

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
{
}

AnimatorController::~AnimatorController()
{
    // Sent while the bindings and the constant still exist, so that receivers can let go of them;
    // ReleaseConstant sends no message of its own.
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    m_TOS.clear();
    ReleaseConstant();
    std::vector<PPtr<AnimationClip>>().swap(m_AnimationClips);
}

ClassID AnimatorController::GetClassID() const { return ClassIDs::AnimatorController; }

void AnimatorController::OnAwake(int32_t)
{
    // Without a constant the flag stays false, so a later awake can still do the work once a
    // constant has been set.
    if (m_Awakened || m_Controller == nullptr)
        return;
    m_Awakened = true;
    UpdateClipDependencies();
    BuildBindings();
}

AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    // Covers the state after OnDidModifyMotion, where the bindings are gone but the object is
    // still awake. Before OnAwake the result is null.
    if (m_Bindings == nullptr && m_Awakened)
        BuildBindings();
    return m_Bindings;
}

// Keeps one entry per list position, repeats included, so an index into the result is also an
// index into m_AnimationClips.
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
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : CoreString();
}

void AnimatorController::OnDidModifyMotion()
{
    // The users let go of the bindings before they are freed.
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    // The constant and m_Awakened stay as they are, which lets the next GetAnimationSetBindings
    // call rebuild from the changed clips.
    DestroyBindings();
}

// Stores the pointer without copying, so the constant must outlive its use here. m_Allocator is
// not reset, so a constant placed in it survives the switch. ForgetConstant clears m_Awakened,
// hence OnAwake has to run again before bindings appear.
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
    // Overwrites m_Bindings without freeing it, so it must be null on entry: the getter tests for
    // that, and OnAwake gets here only while m_Awakened is false, when no bindings have been
    // built. The separate allocator lets bindings come and go without touching the constant's
    // memory.
    m_Bindings = CreateAnimationSetBindings(m_Controller, std::span<const PPtr<AnimationClip>>(m_AnimationClips),
                                            m_BindingAllocator, GetName());
}

void AnimatorController::DestroyBindings()
{
    DestroyAnimationSetBindings(m_Bindings, m_BindingAllocator);
    m_Bindings = nullptr;
}

// The bindings go first because they were built from the constant, whose memory the reset gives
// back.
void AnimatorController::ReleaseConstant()
{
    DestroyBindings();
    m_Controller = nullptr;
    m_Allocator.Reset();
}

// Unlike ReleaseConstant this leaves m_Allocator alone; TransferRead resets it afterwards,
// SetControllerConstant does not.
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
    // Written in place of the constant when MakeEmptyConstant could not allocate one, so the
    // stream still carries an m_Controller field and the fields after it keep their order.
    ControllerConstant empty{};
    gaitwork::ControllerConstantTransfer constant{m_Controller != nullptr ? *m_Controller : empty};
    gaitwork::SetTransferArena(transfer, &m_Allocator);
    transfer.Transfer(constant, "m_Controller");
    gaitwork::SetTransferArena(transfer, nullptr);
    WriteTableOfStrings(transfer);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.AlignTo4();
}

void AnimatorController::TransferRead(BinaryReadTransfer& transfer)
{
    RuntimeAnimatorController::TransferRead(transfer);
    ForgetConstant();
    // Has to follow ForgetConstant: until then users and bindings may still refer to a constant in
    // this memory.
    m_Allocator.Reset();
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    m_Allocator.Reserve(BoundedReservation(m_ControllerSize, transfer.GetCursor().RemainingInRange()));
    const CoreString owner = CoreString("Animator controller '") + GetName() + "'";
    // Kept in a local until all checks have passed, so m_Controller stays null throughout the read
    // and a refused constant is never published.
    ControllerConstant* constant = gaitwork::CreateEmptyControllerConstant(m_Allocator);
    if (constant == nullptr) {
        ErrorString((owner + ": the compiled state machine could not be allocated").c_str(), GetInstanceID());
        RefuseRead();
        return;
    }
    gaitwork::SetTransferArena(transfer, &m_Allocator);
    const bool read = gaitwork::ReadControllerConstantInto(transfer, *constant, m_Allocator, owner.c_str());
    // Cleared before the result is tested, so the transfer leaves here without the arena on
    // success and failure alike.
    gaitwork::SetTransferArena(transfer, nullptr);
    // The reader has named the controller and what was wrong.
    if (!read) {
        RefuseRead();
        return;
    }
    ReadTableOfStrings(transfer);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.AlignTo4();
    // Can only run now, because the clip list that bounds the indices comes after the constant in
    // the stream.
    if (!gaitwork::CheckControllerClipIndices(*constant, static_cast<uint32_t>(m_AnimationClips.size()),
                                              owner.c_str())) {
        RefuseRead();
        return;
    }
    m_Controller = constant;
}

// Leaves an empty controller that OnAwake skips. Bindings need no handling, since TransferRead has
// already dropped them through ForgetConstant.
void AnimatorController::RefuseRead()
{
    // What follows a refused constant cannot be trusted either.
    m_Controller = nullptr;
    m_Allocator.Reset();
    m_TOS.clear();
    m_AnimationClips.clear();
}

void AnimatorController::WriteTableOfStrings(BinaryWriteTransfer& transfer)
{
    transfer.TypelessSize(static_cast<uint32_t>(m_TOS.size()));
    for (auto& [id, name] : m_TOS) {
        uint32_t key = id;
        transfer.Transfer(key, "first");
        transfer.Transfer(name, "second");
    }
}

void AnimatorController::ReadTableOfStrings(BinaryReadTransfer& transfer)
{
    m_TOS.clear();
    // An entry takes at least 4 bytes of id and 4 of length, so 80 remaining bytes cannot hold
    // more than 10 entries; the entry size lets the count be held against that.
    const uint32_t count = transfer.ReadElementCount(kMinStringEntryBytes);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        // Declared inside the loop because the string is moved from at the end of each pass.
        CoreString name;
        transfer.Transfer(id, "first");
        transfer.Transfer(name, "second");
        // A repeated id keeps its first name.
        m_TOS.emplace(id, std::move(name));
    }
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
    // A zeroed local rather than m_Controller, so the layout can be described when no constant is
    // loaded and does not vary with the loaded one.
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
    // Connects clip edits to OnDidModifyMotion; without it the bindings would keep the slots of
    // the clips as they were before the change.
    RegisterMessageHandler(ClassIDs::AnimatorController, kOnDidModifyMotion, &HandleDidModifyMotion, 0);
}
