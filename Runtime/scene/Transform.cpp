// Transform: fields, lifecycle, hierarchy editing, change notification and the
// consistency repair. World-space operations are in TransformSpace.cpp, path
// lookup in TransformFind.cpp.
#include "Runtime/scene/Transform.h"

#include <atomic>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"

namespace {

constexpr uint32_t kLocalValuesChanged = kPositionChanged | kRotationChanged | kScaleChanged;  // 0x0B
constexpr uint32_t kAwakeChange = kLocalValuesChanged | kRefreshed;                            // 0x4B
// Or'ed into the mask handed to children: their local values stay as they are, but a change above
// them moves them in the world.
constexpr uint32_t kChildChange = kPositionChanged | kInheritedChange;                        // 0x101
constexpr uint32_t kSendsTransformChangedBit = 8;

// Replaces NaN and both infinities by zero; finite values pass unchanged.
void SanitizeNonFinite(float& value)
{
    if (!std::isfinite(value))
        value = 0.0f;
}

}  // namespace

// Goes up with each edit of any child list, so comparing two readings tells whether a list was
// edited in between. A move from one parent to another adds two: one for the erase, one for the
// append.
constinit std::atomic<uint64_t> Transform::s_HierarchyChanges{0};

// The scale starts at zero and becomes one only in Reset, so a new transform needs Reset, loaded
// data or an explicit scale before its world matrix is useful.
Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode),
      m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(0.0f, 0.0f, 0.0f),
      m_Children(LabelAllocator<TaggedPPtr<Transform>>(MemoryLabel::DynamicArray))
{
}

Transform::~Transform() = default;

ClassID Transform::GetClassID() const { return ClassIDs::Transform; }

void Transform::OnAwake(int32_t mode)
{
    // Must come first: a circle of parents would keep the later walks up the hierarchy from
    // ending.
    BreakParentCycle();
    Component::OnAwake(mode);
    InvalidateSubtree();
    // With bit 0x01 set, the awake stops after dropping the cached matrices: the scale type is not
    // recomputed and no change message goes out.
    if (mode & 0x01)
        return;
    RecomputeScaleType();
    PropagateChangeMask(kAwakeChange);
}

void Transform::Reset()
{
    Component::Reset();
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecomputeScaleType();
    // The fields were written directly, and PropagateChangeMask runs only when there is a game
    // object, so the cache, stamp and changed flag are updated here for the case without one.
    m_HasCachedLocalToWorld = 0;
    ++m_ChangeStamp;
    m_HasChanged = 1;
    if (GetGameObjectPtr() != nullptr)
        PropagateChangeMask(kLocalValuesChanged);
}

uint32_t Transform::GetMessageMask()
{
    // The bit is returned only while the game object handles the transform-changed message.
    // OnMessageMaskChanged turns it into m_SendsTransformChanged, which lets PropagateChangeMask
    // skip the send cheaply.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged))
        return kSendsTransformChangedBit;
    return 0;
}

void Transform::OnMessageMaskChanged(uint32_t mask) { m_SendsTransformChanged = (mask & kSendsTransformChangedBit) ? 1 : 0; }

void Transform::Deactivate(int32_t) {}

// ---- Hierarchy queries ----

void Transform::FetchChildren() const
{
    // In rounds, each starting the fetches the next one reads from.
    for (const TaggedPPtr<Transform>& entry : m_Children) {
        // Only references that are already resolved are followed, so prefetching loads no object;
        // unresolved children are passed over in each round.
        if (const Transform* child = entry.GetResolvedOrNull()) {
            __builtin_prefetch(child);
            __builtin_prefetch(&child->m_Children);
        }
    }
    for (const TaggedPPtr<Transform>& entry : m_Children) {
        const Transform* child = entry.GetResolvedOrNull();
        if (const GameObject* gameObject = child != nullptr ? child->GetResolvedGameObjectOrNull() : nullptr)
            gameObject->FetchFields();
    }
    for (const TaggedPPtr<Transform>& entry : m_Children) {
        const Transform* child = entry.GetResolvedOrNull();
        if (const GameObject* gameObject = child != nullptr ? child->GetResolvedGameObjectOrNull() : nullptr)
            gameObject->FetchComponentList();
    }
    for (const TaggedPPtr<Transform>& entry : m_Children) {
        const Transform* child = entry.GetResolvedOrNull();
        if (const GameObject* gameObject = child != nullptr ? child->GetResolvedGameObjectOrNull() : nullptr)
            gameObject->FetchComponents();
    }
}

Transform* Transform::GetRoot() const
{
    const Transform* t = this;
    while (Transform* parent = t->GetParent())
        t = parent;
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself, which callers must allow for; a null ancestor gives
// false.
bool Transform::IsChildOf(const Transform* ancestor) const
{
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        if (t == ancestor)
            return true;
    return false;
}

unsigned Transform::GetDepth() const
{
    unsigned depth = 0;
    for (const Transform* t = GetParent(); t != nullptr; t = t->GetParent())
        ++depth;
    return depth;
}

Transform::ChildList::iterator Transform::FindChild(const Transform* child)
{
    for (auto it = m_Children.begin(); it != m_Children.end(); ++it)
        if (it->Resolve() == child)
            return it;
    return m_Children.end();
}

// Edits the parent's side only and removes the first matching entry; the child's m_Father is left
// to the caller. When there is no such entry, the change counter stays as it was.
void Transform::EraseChild(const Transform* child)
{
    auto it = FindChild(child);
    if (it == m_Children.end())
        return;
    m_Children.erase(it);
    NoteHierarchyChange();
}

// Does not look for an existing entry and does not set the child's m_Father; the caller keeps both
// sides in step.
void Transform::AppendChildEntry(Transform* child)
{
    m_Children.emplace_back(child);
    NoteHierarchyChange();
}

void Transform::ClearChildEntries()
{
    m_Children.clear();
    NoteHierarchyChange();
}

void Transform::EraseChildEntryAt(size_t index)
{
    m_Children.erase(m_Children.begin() + static_cast<ptrdiff_t>(index));
    NoteHierarchyChange();
}

// Relaxed order is enough for the count itself, but it publishes no other data to a thread that
// reads it.
void Transform::NoteHierarchyChange() { s_HierarchyChanges.fetch_add(1, std::memory_order_relaxed); }

// ---- Messages ----

void Transform::SendToGameObject(const InternalMessageId& message)
{
    if (GameObject* gameObject = GetGameObjectPtr()) {
        MessagePayload payload;
        gameObject->SendInternalMessage(message, payload);
    }
}

void Transform::SendToSubtree(const InternalMessageId& message)
{
    MessagePayload payload;
    SendMessageInHierarchy(message, payload);
}

// Parents receive the message before their children, and one payload object is shared by the whole
// walk. The child count is read again on each pass because a handler may edit the list.
void Transform::SendMessageInHierarchy(const InternalMessageId& message, MessagePayload& payload)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendInternalMessage(message, payload);
    for (int i = 0; i < GetChildCount(); ++i) {
        Transform* child = ChildAt(i);
        if (IsOwnChild(child))
            child->SendMessageInHierarchy(message, payload);
    }
}

// ---- Change notification ----

// Children are only followed when they name this transform as their parent, so
// inconsistent child lists cannot make a walk revisit a transform.
void Transform::PropagateChangeMask(uint32_t mask)
{
    // The mask combines what was pending with the new change. With nothing pending, a mask of 0x0B
    // sends 0x0B here and 0x10B to the children. When something was pending, the inherited bit is
    // removed from this transform's own mask, but childMask was computed before that and still
    // carries it down.
    const uint32_t pending = m_PendingChangeMask;
    uint32_t effective = pending | mask;
    const uint32_t childMask = effective | kChildChange;
    if (pending != 0)
        effective &= ~static_cast<uint32_t>(kInheritedChange);

    // All state is settled before any message goes out: a handler that reads the world matrix gets
    // a fresh one, and a change it leaves pending is not wiped by this call.
    m_PendingChangeMask = 0;
    m_HasCachedLocalToWorld = 0;
    ++m_ChangeStamp;
    m_HasChanged = 1;

    if (m_SendsTransformChanged || (effective & kParentChanged)) {
        if (GameObject* gameObject = GetGameObjectPtr()) {
            if (m_SendsTransformChanged) {
                MessagePayload payload = MessagePayload::FromInt(static_cast<int32_t>(effective));
                gameObject->SendInternalMessage(kOnTransformChanged, payload);
            }
            if (effective & (kParentChanged | kSiblingOrderChanged)) {
                // Runs before the parent-changed message so that handlers see its result. As
                // childMask keeps kParentChanged, the descendants of a moved transform refresh
                // too.
                gameObject->RefreshActivation();
                MessagePayload none;
                gameObject->SendInternalMessage(kOnTransformParentChanged, none);
            }
        }
    }

    for (int i = 0; i < GetChildCount(); ++i) {
        Transform* child = ChildAt(i);
        if (IsOwnChild(child))
            child->PropagateChangeMask(childMask);
    }
}

// Does the cache, stamp and flag work of PropagateChangeMask without sending messages, and leaves
// pending masks in place.
void Transform::InvalidateSubtree()
{
    m_HasCachedLocalToWorld = 0;
    ++m_ChangeStamp;
    m_HasChanged = 1;
    for (int i = 0; i < GetChildCount(); ++i) {
        Transform* child = ChildAt(i);
        if (IsOwnChild(child))
            child->InvalidateSubtree();
    }
}

void Transform::FlushPendingChanges()
{
    if (m_PendingChangeMask != 0) {
        // A zero mask is enough, because the pending bits are merged in and passed on to the whole
        // subtree. That is also why the walk stops here; only a transform with nothing pending has
        // to search its children for pending ones.
        PropagateChangeMask(0);
        return;
    }
    for (int i = 0; i < GetChildCount(); ++i) {
        Transform* child = ChildAt(i);
        if (IsOwnChild(child))
            child->FlushPendingChanges();
    }
}

bool Transform::FlushesQuietly(bool notified) const
{
    // Predicts whether a flush would send anything, without changing state. notified means that
    // this transform or one above it has changes to pass down; from there on, a single transform
    // that sends change messages makes the answer false.
    notified = notified || m_PendingChangeMask != 0;
    if (notified && (m_SendsTransformChanged || (m_PendingChangeMask & (kParentChanged | kSiblingOrderChanged))))
        return false;
    return ChildrenFlushQuietly(notified);
}

bool Transform::ChildrenFlushQuietly(bool notified) const
{
    for (const TaggedPPtr<Transform>& entry : m_Children) {
        if (entry.IsNull())
            continue;
        const Transform* child = entry.GetResolvedOrNull();
        // An unresolved child or father link also answers false: the check reads only resolved
        // objects and cannot tell what the flush would meet there.
        if (child == nullptr || !child->m_Father.IsResolved())
            return false;
        if (child->m_Father.GetResolvedOrNull() == this && !child->FlushesQuietly(notified))
            return false;
    }
    return true;
}

bool Transform::FlushPendingChangesQuietly()
{
    // On false nothing has been flushed and the pending masks remain, so the caller can still run
    // the ordinary flush.
    if (!FlushesQuietly(false))
        return false;
    FlushPendingChanges();
    return true;
}

bool Transform::ParentChainResolved() const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father.GetResolvedOrNull()) {
        if (!t->m_Father.IsResolved())
            return false;
    }
    return true;
}

bool Transform::SetPositionAndRotationQuietly(const Vector3f& position, const Quaternionf& rotation,
                                              uint32_t& ownMask)
{
    // Pending parent or sibling bits are refused because they can cause messages that clearing the
    // send flag does not stop. The children are checked with true since the new position will
    // reach them whatever is pending. On refusal neither the transform nor ownMask is touched.
    if (!ParentChainResolved() || (m_PendingChangeMask & (kParentChanged | kSiblingOrderChanged)) != 0 ||
        !ChildrenFlushQuietly(true))
        return false;
    // The mask PropagateChangeMask gives this transform's own message.
    uint32_t mask = m_PendingChangeMask | kPositionChanged | kRotationChanged;
    if (m_PendingChangeMask != 0)
        mask &= ~static_cast<uint32_t>(kInheritedChange);
    ownMask = m_SendsTransformChanged != 0 ? mask : 0;
    // The flag is off only during the set, which keeps this transform's own message back; the
    // caller gets its mask in ownMask, or 0 if none would have been sent. Without the restore the
    // transform would stay silent afterwards.
    const uint8_t sends = m_SendsTransformChanged;
    m_SendsTransformChanged = 0;
    SetPositionAndRotation(position, rotation);
    m_SendsTransformChanged = sends;
    return true;
}

// ---- Hierarchy editing ----

bool Transform::HasIdentityWorld(const Transform* transform)
{
    // Null, meaning no parent, counts as identity. Parents whose offsets merely cancel out give
    // false, which only costs SetParent the longer route.
    for (const Transform* t = transform; t != nullptr; t = t->GetParent())
        if (!(t->m_LocalPosition == Vector3f() && t->m_LocalRotation == Quaternionf() &&
              t->m_LocalScale == Vector3f(1.0f, 1.0f, 1.0f)))
            return false;
    return true;
}

bool Transform::SetParent(Transform* newParent, SetParentMode mode)
{
    // The refusals all come before the first message, so a false result leaves the hierarchy as it
    // was. Passing the current parent is allowed and moves this transform to the end of the child
    // list.
    GameObject* gameObject = GetGameObjectPtr();
    GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    if ((gameObject != nullptr && gameObject->IsBeingDestroyed()) ||
        (newParentObject != nullptr && newParentObject->IsBeingDestroyed()))
        return false;

    Transform* oldParent = GetParent();
    GameObject* oldParentObject = oldParent != nullptr ? oldParent->GetGameObjectPtr() : nullptr;
    if ((oldParentObject != nullptr && oldParentObject->IsActivating()) ||
        (newParentObject != nullptr && newParentObject->IsActivating())) {
        ErrorString("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                    GetInstanceID());
        return false;
    }

    // Refuses this transform itself and any of its descendants as the parent, since either would
    // close a circle.
    for (const Transform* t = newParent; t != nullptr; t = t->GetParent())
        if (t == this)
            return false;

    // Sent while the old links still stand, so handlers can look at the former parent.
    SendToSubtree(kOnBeforeTransformParentChanged);
    WillChangeParent();

    // The world values are kept only across a change of parent: with the
    // same parent the local values already give them.
    // Between parents whose world transforms are both the identity the local
    // values already are the world values: the round trip through them is
    // skipped (it could only add rounding to the scale).
    const bool keepWorld = mode == SetParentMode::KeepWorld && newParent != oldParent &&
                           !(HasIdentityWorld(oldParent) && HasIdentityWorld(newParent));
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix33f worldRotationAndScale;
    // Read before the links change and written back after, when the local values are worked out
    // against the new parent. With unrotated, unscaled parents, a child at local x 2 under x 10
    // has world x 12 and gets local x 7 under a parent at x 5.
    if (keepWorld) {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }

    // Both child lists and m_Father must agree before the change is propagated, because the walks
    // down skip a child that does not name the list's owner as its parent.
    if (oldParent != nullptr)
        oldParent->EraseChild(this);
    if (newParent != nullptr)
        newParent->AppendChildEntry(this);
    m_Father.SetObject(newParent);

    uint32_t mask = kParentChanged;
    if (keepWorld) {
        SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
        SetWorldRotationAndScale(worldRotationAndScale);
    } else if (mode != SetParentMode::KeepWorld) {
        // In this case the local numbers stay while the world values follow the new parent, so
        // position, rotation and scale are all reported as changed.
        mask |= kLocalValuesChanged;
    }

    PropagateChangeMask(mask);
    DidChangeParent(mode == SetParentMode::KeepWorld);
    if (oldParent != nullptr)
        oldParent->SendToGameObject(kOnTransformChildrenChanged);
    if (newParent != nullptr)
        newParent->SendToGameObject(kOnTransformChildrenChanged);

    // Handlers of the messages above may have cached world matrices again; this drops them once
    // more without further messages.
    InvalidateSubtree();
    return true;
}

void Transform::RemoveFromParent(bool sendMessages)
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    if (sendMessages && GetGameObjectPtr() != nullptr)
        SendToSubtree(kOnBeforeTransformParentChanged);

    ChildList& siblings = parent->m_Children;
    // Taking the last child off avoids the search, so removing children from the back costs little
    // per child. The pop must report the change itself, which EraseChild does on the other path.
    if (!siblings.empty() && siblings.back().Resolve() == this) {
        siblings.pop_back();
        NoteHierarchyChange();
    } else {
        parent->EraseChild(this);
    }

    if (sendMessages && GetGameObjectPtr() != nullptr) {
        PropagateChangeMask(kParentChanged);
        parent->SendToGameObject(kOnTransformChildrenChanged);
    }
}

void Transform::SetAsFirstSibling()
{
    Transform* parent = GetParent();
    // Without a parent, as the only child or when already first, nothing moves and no message is
    // sent. Otherwise C in [A, B, C] gives [C, A, B].
    if (parent == nullptr || parent->GetChildCount() <= 1 || parent->ChildAt(0) == this)
        return;
    parent->EraseChild(this);
    parent->m_Children.insert(parent->m_Children.begin(), TaggedPPtr<Transform>(this));
    NoteHierarchyChange();
    PropagateChangeMask(kSiblingOrderChanged);
}

// Each child is tried once: a child whose re-parenting is refused keeps its
// place and the walk moves past it.
void Transform::DetachChildren()
{
    // A detached child leaves its place to the next one, so the index advances only past a child
    // that stays. If B of [A, B, C] is refused, A leaves, the index steps over B, C leaves and [B]
    // remains.
    int index = 0;
    while (index < GetChildCount()) {
        Transform* child = ChildAt(index);
        if (child == nullptr || !child->SetParent(nullptr, SetParentMode::KeepWorld) ||
            (index < GetChildCount() && ChildAt(index) == child))
            ++index;
    }
}

// Loaded data may link parents in a circle; every walk up the hierarchy would
// then run for ever. Finds such a circle above this transform and cuts it.
void Transform::BreakParentCycle()
{
    // fast climbs two links for each one of slow: it either runs out of parents or meets slow on
    // the circle, with no need to store visited transforms. For A under B, B under C and C under
    // B, starting at A, they meet at C.
    Transform* slow = this;
    Transform* fast = this;
    for (;;) {
        fast = fast->GetParent();
        if (fast == nullptr)
            return;
        fast = fast->GetParent();
        if (fast == nullptr)
            return;
        slow = slow->GetParent();
        if (slow == fast)
            break;
    }
    // slow lies on the circle; cut this transform's own link when it is on it.
    Transform* cut = slow;
    // When this transform is not on the circle, the link of the meeting point is cut, and this
    // transform keeps its own parent.
    for (Transform* t = slow->GetParent(); t != slow; t = t->GetParent())
        if (t == this)
            cut = this;
    ErrorString("Transform parent links form a cycle; the link to the parent was removed.", cut->GetInstanceID());
    cut->CutParentLink();
}

void Transform::CutParentLink()
{
    // The entry has to go while m_Father still leads to the parent. The link is cleared even when
    // no parent is found.
    if (Transform* parent = GetParent())
        parent->EraseChild(this);
    m_Father.Clear();
}

// ---- Repair ----

void Transform::CheckConsistency()
{
    Component::CheckConsistency();

    // Must precede the normalization: one NaN component would make the length NaN and spoil the
    // other three.
    for (int i = 0; i < 4; ++i)
        SanitizeNonFinite(m_LocalRotation[i]);
    for (int i = 0; i < 3; ++i) {
        SanitizeNonFinite(m_LocalPosition[i]);
        SanitizeNonFinite(m_LocalScale[i]);
    }
    m_LocalRotation = NormalizeRotationOrIdentity(m_LocalRotation);

    // The child's own father link decides: a parent that lacks the entry gets it here, while the
    // loop below drops entries whose child names another parent.
    if (Transform* parent = GetParent())
        if (parent->FindChild(this) == parent->m_Children.end())
            parent->AppendChildEntry(this);

    size_t index = 0;
    // Erasing moves the next entry to the same index, so index advances only past an entry that is
    // kept.
    while (index < m_Children.size()) {
        Transform* child = m_Children[index].Resolve();
        if (child == nullptr) {
            ErrorString("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            EraseChildEntryAt(index);
            continue;
        }
        if (child->GetParent() != this) {
            ErrorString("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            EraseChildEntryAt(index);
            continue;
        }
        bool removedDuplicate = false;
        // Keeps the first of several equal entries, so [A, B, A] becomes [A, B] and the sibling
        // order holds. A duplicate would pass the parent check in the walks and be visited twice.
        for (size_t later = index + 1; later < m_Children.size();) {
            if (m_Children[later].Resolve() == child) {
                EraseChildEntryAt(later);
                removedDuplicate = true;
            } else {
                ++later;
            }
        }
        if (removedDuplicate)
            ErrorString(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from "
                "parent",
                child->GetInstanceID());
        ++index;
    }
}

void DeclareTransformClass()
{
    // Component is declared first because the record below names it as the base class.
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Transform, ClassIDs::Component, "Transform", sizeof(Transform),
                           &ProduceObject<Transform>, false, ComponentCallbackTraitsOf<Transform>());
}
