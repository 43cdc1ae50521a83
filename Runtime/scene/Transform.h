#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/TaggedPPtr.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/TransformTypes.h"

class InternalMessageId;
struct MessagePayload;

// The component every game object carries: local rotation, position and scale
// relative to the parent, the parent link and the ordered child list. A
// transform owns nothing: it links its parent and children, and the game object
// owns it. Everything here runs on the main thread.
//
// Local transform of one level: T·R·S (scale, then rotate, then translate).
// World values are derived by walking the parents; the local-to-world matrix is
// cached per transform and every change notification clears the caches of the
// subtree it reaches.
class Transform : public Component {
public:
    using ChildList = LabeledArray<TaggedPPtr<Transform>>;

    Transform(MemoryLabel label, ObjectCreationMode mode);
    ~Transform() override;

    // ---- Object / Component overrides ----

    // Component awake, subtree invalidation, then (unless mode has bit 0x01) the
    // scale type and a 0x4B notification. Breaks a parent cycle first.
    void OnAwake(int32_t mode) override;
    // Non-finite values to 0, rotation normalised, list-side links repaired.
    void CheckConsistency() override;
    // Identity values; notifies 0x0B when attached to a game object.
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // A clone's direct copy: takes source's local rotation, position and scale
    // (all that the transfers carry under kSkipHierarchyLinks; none is a
    // reference) and recomputes the scale type, leaving exactly the state that
    // reading back a write of source gives.
    void CopyClonedFieldsFrom(const Transform& source);
    // 8 when some component of the game object handles "OnTransformChanged".
    uint32_t GetMessageMask() override;
    void OnMessageMaskChanged(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

    // ---- Local values ----

    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    uint8_t GetInternalTransformType() const { return m_InternalTransformType; }
    bool GetHasChanged() const { return m_HasChanged != 0; }
    void SetHasChanged(bool changed) { m_HasChanged = changed ? 1 : 0; }
    uint32_t GetPendingChangeMask() const { return m_PendingChangeMask; }
    bool GetSendsTransformChanged() const { return m_SendsTransformChanged != 0; }
    void SetSendsTransformChanged(bool sends) { m_SendsTransformChanged = sends ? 1 : 0; }
    // A count that moves whenever the cached local-to-world matrix is
    // dropped (every change notification reaching this transform, from its
    // own change or an ancestor's, a reset, an awake): a value derived from
    // the world values stays valid while the count stands where it was, under
    // the same rule as the cached matrix (writes without notification and
    // pending changes not yet flushed do not move it).
    uint32_t GetChangeStamp() const { return m_ChangeStamp; }

    // ---- Hierarchy ----

    // Re-parents under newParent (null: a root). False, changing nothing, when a
    // game object involved is being destroyed or activated, or when newParent
    // lies in this transform's own subtree.
    bool SetParent(Transform* newParent, SetParentMode mode);
    // Cuts the link to the parent (both sides); no message.
    void CutParentLink();
    // Unlinks from the parent's list before destruction; m_Father is kept.
    void RemoveFromParent(bool sendMessages);
    void SetAsFirstSibling();
    // Re-parents every current child to null keeping world values; each child is
    // tried once (a refused child stays).
    void DetachChildren();

    Transform* GetParent() const { return m_Father.Resolve(); }
    Transform* GetRoot() const;
    // True when ancestor is this transform or one of its ancestors.
    bool IsChildOf(const Transform* ancestor) const;
    // Number of ancestors.
    unsigned GetDepth() const;
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    // Resolves entry index (the caller checks the index).
    Transform* ChildAt(int index) const { return m_Children[static_cast<size_t>(index)].Resolve(); }
    // Asks the memory system, to be written, for the fields a change
    // notification reaching this transform writes and reads (change bits,
    // cache flags, child list, parent link): a walk about to notify
    // transforms another core wrote finds them in cache instead of waiting on
    // each in turn. A hint only, nothing changes.
    void FetchChangeFields() const
    {
        __builtin_prefetch(&m_CachedTransformType, 1);
        __builtin_prefetch(&m_Father, 1);
    }
    // The same for the child list's entries, read through the list's header
    // (best asked once FetchChangeFields has brought that in).
    void FetchChildEntries() const
    {
        if (!m_Children.empty())
            __builtin_prefetch(m_Children.data());
    }
    // Entry index as stored: a walk that must not resolve (nor load) anything
    // tells a null entry from one not resolved yet (the caller checks the index).
    const TaggedPPtr<Transform>& ChildEntry(int index) const { return m_Children[static_cast<size_t>(index)]; }
    // Asks the memory system for the children's transforms, their game
    // objects and those game objects' components, for a walk about to
    // visit them: the fetches of all the children overlap instead of each
    // waiting for the one before. Entries not resolved yet are left out
    // (nothing is loaded); a hint only, nothing changes.
    void FetchChildren() const;
    // Position of child in the list; end() when absent.
    ChildList::iterator FindChild(const Transform* child);
    bool ListsChild(const Transform* child) { return FindChild(child) != m_Children.end(); }
    // Removes child's entry keeping the others' order; no message.
    void EraseChild(const Transform* child);
    // Appends child's entry as is; no message (for the game object's repair).
    void AppendChildEntry(Transform* child);
    // Makes room for count child entries (a clone knows its child count ahead).
    void ReserveChildEntries(size_t count) { m_Children.reserve(count); }
    // Sets m_Father as is; no message (for the game object's repair).
    void SetFatherEntry(Transform* father) { m_Father.SetObject(father); }
    // Clears the child list as is; no message (for the game object's repair).
    void ClearChildEntries();

    // ---- Hierarchy changes ----

    // A count that grows with every change to any transform's child list and
    // to any game object's component list (what decides which game objects lie
    // below which). A walk that listed a hierarchy earlier reuses its list
    // while the count (and the registry's removal count) stand where they did.
    static uint64_t HierarchyChangeCount() { return s_HierarchyChanges.load(std::memory_order_relaxed); }
    // Counts one such change; any thread.
    static void NoteHierarchyChange();

    // Path lookup by slash-separated names; null when not found.
    Transform* Find(const char* path);

    // ---- Change notification ----

    // Notifies this transform and its subtree of a change (see TransformChangeMask).
    void PropagateChangeMask(uint32_t mask);
    // Clears the cache-valid flag and sets hasChanged on the whole subtree.
    void InvalidateSubtree();
    // Sends to this transform's game object, then to each descendant's (pre-order).
    void SendMessageInHierarchy(const InternalMessageId& message, MessagePayload& payload);
    // Propagates changes written by the deferred setters.
    void FlushPendingChanges();
    // The same flush when it sends no message and resolves no link; false,
    // changing nothing, when a transform it would notify handles
    // "OnTransformChanged", a pending change concerns the parent or the sibling
    // order, or a link below is not resolved yet (FlushPendingChanges is then
    // the caller's). It writes only the change bits and cache flags of this
    // hierarchy: a job may flush the hierarchy it alone wrote while the main
    // thread waits for it.
    bool FlushPendingChangesQuietly();
    // Classifies m_LocalScale into m_InternalTransformType.
    void RecomputeScaleType();

    // ---- World values ----

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    // Returns the world matrix type.
    uint8_t GetPositionRotationAndType(Vector3f& position, Quaternionf& rotation) const;
    Vector3f GetLocalEulerDegrees() const;
    Vector3f GetLossyScale() const;
    Matrix33f GetWorldRotationAndScale() const;
    Matrix33f GetWorldScaleMatrix() const;

    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPointToLocal(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    // The world position that would put localPoint onto target.
    Vector3f GetPositionForLocalPointAt(const Vector3f& target, const Vector3f& localPoint) const;

    // Cached local-to-world matrix; returns its world type.
    uint8_t CalculateLocalToWorldMatrix(Matrix4x4f& out);
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    // Full matrix without the cache; a non-uniform world scale is split off into
    // scaleMatrix. Returns the world type.
    uint8_t SplitLocalToWorldMatrix(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale) const;
    Matrix4x4f GetWorldScaleMatrix4();

    // ---- Setters (each notifies with the mask noted) ----

    void SetLocalPosition(const Vector3f& position);     // 0x01
    void SetLocalRotation(const Quaternionf& rotation);  // 0x02, normalised
    void SetLocalEulerDegrees(const Vector3f& degrees);  // 0x02
    void SetLocalScale(const Vector3f& scale);           // 0x0B
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);  // 0x0B
    void SetPosition(const Vector3f& position);          // 0x01
    void SetRotation(const Quaternionf& rotation);       // 0x02, normalised
    void SetWorldRotation(const Quaternionf& rotation);  // 0x02, not normalised
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);  // 0x03
    // The same when its notification sends no message below this transform
    // and it resolves no link, the parent chain's included; false, changing
    // nothing, otherwise (SetPositionAndRotation is then the caller's). This
    // transform's own "OnTransformChanged" is left to the caller: ownMask is
    // the mask it would carry, 0 when none is sent. It writes only this
    // transform and the change bits and cache flags of its subtree, and reads
    // the local values of its ancestors: a job may move the root of a
    // hierarchy no other job writes into nor above.
    bool SetPositionAndRotationQuietly(const Vector3f& position, const Quaternionf& rotation, uint32_t& ownMask);
    // Whether the parent links from here to the root are all resolved (the
    // world values then read no link that would load).
    bool ParentChainResolved() const;
    void RotateAroundAxis(const Vector3f& worldAxis, float radians);                     // 0x02
    void MoveLocalPointTo(const Vector3f& target, const Vector3f& localPoint);           // 0x01

    // Without notification.
    void SetWorldRotationAndScale(const Matrix33f& worldRotationAndScale);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);

    // Deferred: record the change in the pending mask (see FlushPendingChanges).
    void SetLocalPositionIfChanged(const Vector3f& position);
    void SetLocalRotationIfChanged(const Quaternionf& rotation);
    void SetLocalScaleIfChanged(const Vector3f& scale);
    // Write the value as given and record the change as pending, without a
    // notification (the animator's write-back, on a job; a flush sends it).
    // The rotation also records a scale change under a mirroring scale; the
    // scale recomputes the scale type.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    // Takes the local pose unconditionally and records position, rotation and
    // scale as pending changes (the repair that merges two transforms).
    void TakeLocalPoseAsPending(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

protected:
    // Sets the local position as is and notifies with the mask.
    void SetLocalPositionWithMask(const Vector3f& position, uint32_t mask);
    // Steps of SetParent that a derived transform adds: before the links
    // change, and after the change has been notified (keepWorld: the world
    // values were kept).
    virtual void WillChangeParent() {}
    virtual void DidChangeParent(bool /*keepWorld*/) {}

private:
    // The fields after those of Component, declared once for the four visitors:
    // rotation, position, scale, then (unless hierarchy links are skipped) the
    // children and the father. A read recomputes the scale type.
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    // This level's T·R·S (T·R when it has no scale).
    void GetLocalMatrix(Matrix4x4f& out) const;
    Quaternionf ParentLocalRotationFor(const Quaternionf& worldRotation) const;
    void ComputeAncestorMatrixByLoop(Transform* ancestor);
    void BreakParentCycle();
    void SendToSubtree(const InternalMessageId& message);
    // Whether FlushPendingChanges would send nothing and resolve nothing here
    // and below; notified: an ancestor's pending change reaches this transform.
    bool FlushesQuietly(bool notified) const;
    // The same for each own child.
    bool ChildrenFlushQuietly(bool notified) const;
    void SendToGameObject(const InternalMessageId& message);
    // Erases entry index keeping the others' order, and counts the change.
    void EraseChildEntryAt(size_t index);
    // Whether transform (nullptr: the root) and all its ancestors have
    // identity local values, so that its world transform is exactly the identity.
    static bool HasIdentityWorld(const Transform* transform);
    bool IsOwnChild(Transform* child) const { return child != nullptr && child->GetParent() == this; }

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedLocalToWorld;
    uint8_t m_CachedTransformType = 0;
    uint8_t m_HasCachedLocalToWorld = 0;
    uint8_t m_HasChanged = 0;
    uint8_t m_PendingChangeMask = kPositionChanged | kRotationChanged | kScaleChanged;
    uint8_t m_InternalTransformType = 0;
    uint8_t m_SendsTransformChanged = 0;
    uint32_t m_ChangeStamp = 0;
    mutable ChildList m_Children;
    mutable TaggedPPtr<Transform> m_Father;

    // Objects read on loading threads change their lists too, hence the atomic
    // increment (a lost one could bring the count back to a value a walk saw);
    // the count is only compared, so relaxed order is enough.
    static std::atomic<uint64_t> s_HierarchyChanges;
};

// Declared with GameObject: the first entry is read in place when it is the
// transform, where the repair keeps it; any other list is searched.
inline Transform* GameObject::GetTransform()
{
    if (!m_Component.empty() && IsTransformClass(m_Component[0].classID))
        return static_cast<Transform*>(m_Component[0].component.Resolve());
    return FindTransformEntry();
}

// Normalises a rotation; a length below 1e-5 (or a non-finite one) gives the
// identity.
Quaternionf NormalizeRotationOrIdentity(const Quaternionf& rotation);

// Looks a path up from the active root objects ("/Name/..." only from roots).
Transform* FindTransformByAbsolutePath(const char* path);

// Register callback: ("Transform", 4, base Component, concrete).
void DeclareTransformClass();
