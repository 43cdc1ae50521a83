#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/animation/controller/RuntimeAnimatorController.h"
#include "Runtime/animation/evaluation/GaitworkAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/UserListNode.h"

class AnimationClip;

// One entry of an override table: the clip of the base's list and the clip
// played in its place.
struct AnimationClipOverride {
    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }

    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;
};

// A controller that plays another controller's state machine (its base, an
// AnimatorController or another override controller) with some of the
// base's clips replaced (ClassID 221, base RuntimeAnimatorController). It has
// no constant of its own: it lends the base's constant and names, and builds
// its own bindings from the base's constant and the overridden clip list on
// first demand, in heap memory of its own label.
//
// Its base link sits in the base's users: "OnDidModifyAnimatorController"
// from the base and "OnDidModifyMotion" from a clip it depends on drop the
// bindings, after the own users are told; whenever bindings are dropped the
// users hear of it first, so that none goes on using freed bindings. The
// next GetAnimationSetBindings builds them anew.
//
// A base chain that leads back to this controller (A→A, A→B→A) is cut: such
// a controller counts as having no base, with one error naming it.
//
// Serialized after the name: "m_Controller", then "m_Clips" (a count and per
// record the two references). Main thread.
class AnimatorOverrideController final : public RuntimeAnimatorController {
public:
    static constexpr const char* kTypeName = "AnimatorOverrideController";
    using ClipOverrides = LabeledArray<AnimationClipOverride>;

    AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users, frees the bindings, leaves the base's users and frees
    // the table; the base part then tells the users once more.
    ~AnimatorOverrideController() override;

    ClassID GetClassID() const override;
    // Links into the base's users when the base resolves, then tells the own
    // users. Neither builds nor clears the bindings.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The base's constant; null without a usable base.
    gaitwork::ControllerConstant* GetControllerConstant() override;
    // Built on first demand; null without a base with a constant.
    AnimationSetBindings* GetAnimationSetBindings() override;
    // The base's list with the overrides that resolve put in place, entry
    // for entry; empty without a base.
    std::vector<InstanceID> GetAnimationClips() const override;
    CoreString StringFromID(uint32_t id) const override;
    // The base's list with every matching override's stored id in place,
    // resolved or not (a null override gives 0).
    std::vector<InstanceID> GetAnimationClipsToRegister() const override;

    // Drops the bindings and builds them from the base's constant and the
    // overridden clips; without such a base the table is emptied instead.
    void BuildAnimationSetBindings();
    // Frees the bindings, telling the users first; harmless when there are none.
    void ClearAnimationSetBindings();
    // The handled messages: the own users are told, then the bindings dropped.
    void OnBaseOrClipModified();

    // The base when it resolves and its chain does not come back here.
    RuntimeAnimatorController* GetBaseController() const;
    void SetBaseController(RuntimeAnimatorController* base);
    ClipOverrides& GetClipOverrides() { return m_Clips; }
    const ClipOverrides& GetClipOverrides() const { return m_Clips; }
    bool IsLinkedToBase() const { return m_BaseLink.IsConnected(); }
    // "m_Controller" as stored, unchecked.
    const PPtr<RuntimeAnimatorController>& GetStoredBase() const { return m_Controller; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // The clip list of the base with the table applied; resolveOverrides
    // keeps the base's clip where an override does not resolve.
    std::vector<InstanceID> ApplyOverrides(bool resolveOverrides) const;
    // "OnDidModifyAnimatorController" to the users, once however the users
    // chain back here.
    void TellUsers();
    void DestroyBindings();
    // The one error of a cut base loop (until the base is set or read again).
    void ReportBaseLoop() const;

    PPtr<RuntimeAnimatorController> m_Controller;
    ClipOverrides m_Clips{LabelAllocator<AnimationClipOverride>(MemoryLabel::DynamicArray)};
    AnimationSetBindings* m_Bindings = nullptr;
    gaitwork::memory::GaitworkAllocator m_Allocator;
    UserListNode m_BaseLink;
    mutable bool m_ReportedLoop = false;
    bool m_Notifying = false;
};

// Register callback: ("AnimatorOverrideController", 221, base
// RuntimeAnimatorController, with factory).
void DeclareAnimatorOverrideControllerClass();
// Initialise callback: the "OnDidModifyAnimatorController" and
// "OnDidModifyMotion" handlers.
void InitializeAnimatorOverrideControllerClass();
