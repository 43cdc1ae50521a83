/*
 * Keeps a game object's component list, its activity within the hierarchy and the delivery of
 * internal messages to its components. A change of activity walks the transform tree downwards:
 * each step works out the new cached state, visits the children, then queues the object's
 * components for awakening or deactivates them at once; the shared queue is flushed after the
 * walk. Adding or removing a component drops the cached class set that filters messages and counts
 * as a hierarchy change, which HierarchyStamp detects. Loading fills the fields directly, so
 * repair functions bring entries, owner links and the single transform back into agreement.
 */
#include "Runtime/scene/GameObject.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/ComponentRequirements.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/TaggedPPtrTransfer.h"
#include "Runtime/scene/Transform.h"

namespace {

// Hierarchy links through the transform.
Transform* ParentOf(const Transform* transform) { return transform != nullptr ? transform->GetParent() : nullptr; }
// Unlike ParentOf, this needs a transform that is not null.
Transform* ChildOf(const Transform* transform, int index) { return transform->ChildAt(index); }

// Calls visit(child game object) for the game object of every child of go's
// transform, reading the child list as it is at each step: a visit may change
// it, so each step after the first looks the transform up again (the first
// uses the one whose children were just fetched).
template <class Visit>
void VisitChildObjects(GameObject& go, Visit&& visit)
{
    Transform* transform = go.GetTransform();
    if (transform != nullptr)
        transform->FetchChildren();
    // The null test also covers a visit that took the transform away: the fresh look-up then ends
    // the walk.
    for (int i = 0; transform != nullptr && i < transform->GetChildCount(); ++i, transform = go.GetTransform())
    {
        Transform* child = ChildOf(transform, i);
        if (GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
            visit(*childObject);
    }
}

int IndexOfChild(const Transform& parent, const Transform* child)
{
    // Compares the children as ChildOf gives them. The callers test the result with >= 0, so -1
    // has to stay the answer for a transform that is not listed.
    for (int i = 0; i < parent.GetChildCount(); ++i)
        if (ChildOf(&parent, i) == child)
            return i;
    return -1;
}

// The survivor takes the removed transform's local values unconditionally and
// records position, rotation and scale (0x0B) as pending changes; a rect
// transform also takes x and y of the position as its anchored position.
void TakeLocalValues(Transform& survivor, const Transform& removed)
{
    survivor.TakeLocalPoseAsPending(removed.GetLocalPosition(), removed.GetLocalRotation(), removed.GetLocalScale());
    if (survivor.GetClassID() == ClassIDs::RectTransform)
        static_cast<RectTransform&>(survivor).SetAnchoredPosition(
            Vector2f(removed.GetLocalPosition().x, removed.GetLocalPosition().y));
}

// Moves the removed transform's links onto the survivor; no message is sent.
void MergeTransformInto(Transform& removed, Transform& survivor, bool copyLocal)
{
    survivor.SetSendsTransformChanged(removed.GetSendsTransformChanged());
    // Damaged data can make the survivor a child of the removed transform; it
    // must not keep a link to it.
    if (ParentOf(&survivor) == &removed)
    {
        removed.EraseChild(&survivor);
        survivor.SetFatherEntry(nullptr);
    }
    if (Transform* parent = ParentOf(&removed))
    {
        // The parent was read just above, so the link can be cut now without losing the way to the
        // parent's child list.
        removed.SetFatherEntry(nullptr);
        // Overwriting the parent's entry in place keeps the sibling order: children A, removed, B
        // become A, survivor, B. A survivor that already has a parent stays there, and the old
        // parent just loses its entry; replacing it would list the survivor under two parents.
        if (ParentOf(&survivor) == nullptr && IndexOfChild(*parent, &removed) >= 0)
        {
            *parent->FindChild(&removed) = TaggedPPtr<Transform>(&survivor);
            survivor.SetFatherEntry(parent);
        }
        else
            parent->EraseChild(&removed);
    }
    for (int i = 0; i < removed.GetChildCount(); ++i)
    {
        Transform* child = ChildOf(&removed, i);
        // Skips empty entries, the survivor itself, which would otherwise become its own child,
        // and children the survivor already lists, which would otherwise appear twice.
        if (child == nullptr || child == &survivor || IndexOfChild(survivor, child) >= 0)
            continue;
        child->SetFatherEntry(&survivor);
        survivor.AppendChildEntry(child);
    }
    // Emptied only after the loop has read it. The caller destroys the removed transform next, and
    // by then it must not list children that belong to the survivor.
    removed.ClearChildEntries();
    if (copyLocal)
    {
        TakeLocalValues(survivor, removed);
        // The scale type depends on the scale that was just replaced, so it has to be worked out
        // again.
        survivor.RecomputeScaleType();
    }
}

}  // namespace

// ---- Component list ----

static_assert(std::is_trivially_copyable_v<GameObject::ComponentPair>);

GameObject::ComponentList::~ComponentList()
{
    // Short lists stay in the buffer inside the list itself; only a block that Grow allocated may
    // go back to the allocator. The entries are trivially copyable and need no destructor calls.
    if (m_Data != m_Inline)
        LabelAllocator<ComponentPair>(MemoryLabel::BaseObject).deallocate(m_Data, m_Capacity);
}

void GameObject::ComponentList::Grow(size_t atLeast)
{
    // At least doubles the capacity: from 4, a request for 5 gives 8 and a request for 20 gives
    // 20. The widening to size_t comes before the multiplication, so the doubling is not done in
    // 32 bits. Pointers and iterators into the list are invalid after this call.
    const size_t capacity = std::max<size_t>(atLeast, size_t{m_Capacity} * 2);
    ComponentPair* grown = LabelAllocator<ComponentPair>(MemoryLabel::BaseObject).allocate(capacity);
    if (m_Size > 0)
        std::memcpy(static_cast<void*>(grown), m_Data, m_Size * sizeof(ComponentPair));
    // m_Capacity still holds the size of the old block here, which deallocate needs; it may only
    // be overwritten afterwards.
    if (m_Data != m_Inline)
        LabelAllocator<ComponentPair>(MemoryLabel::BaseObject).deallocate(m_Data, m_Capacity);
    m_Data = grown;
    m_Capacity = static_cast<uint32_t>(capacity);
}

GameObject::ComponentList::iterator GameObject::ComponentList::erase(iterator position)
{
    // Closes the gap by moving the tail down one place: with 5 entries and index 1, three entries
    // move. The order of the others is kept. The result points at the entry that followed, or is
    // end() when the last one went. The position must point at an entry, since end() would make
    // the count wrap around.
    const size_t index = static_cast<size_t>(position - m_Data);
    std::memmove(static_cast<void*>(m_Data + index), m_Data + index + 1, (m_Size - index - 1) * sizeof(ComponentPair));
    --m_Size;
    return m_Data + index;
}

void GameObject::ComponentList::resize(size_t count)
{
    reserve(count);
    // Growing fills the new places with class id 0 and an empty reference, so no entry is left
    // uninitialised. With a smaller count the loop does not run and only the size drops.
    for (size_t i = m_Size; i < count; ++i)
        m_Data[i] = ComponentPair{0, TaggedPPtr<Component>()};
    m_Size = static_cast<uint32_t>(count);
}

// ---- Game object ----

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
    // FindGameObjectsWithTag gets from a list node back to its game object through this pointer.
    m_ActiveNode.owner = this;
}

// The node is a member of this object, so it must leave its list before the memory goes, or the
// neighbours would point at a dead node.
GameObject::~GameObject() { m_ActiveNode.Unlink(); }

void GameObject::OnAwake(int32_t /*mode*/)
{
    // Message mask and active list place are derived from the components, the tag and the
    // activity. TransferRead sets those fields without updating either, so both are worked out
    // here.
    UpdateMessageMask();
    UpdateActiveListMembership();
}

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

const char* GameObject::GetName() const { return m_Name.GetCString(); }

void GameObject::SetName(const char* name)
{
    // A null name is stored as an empty one. The names version changes even when the new text
    // equals the old.
    m_Name.Assign(name == nullptr ? "" : name, GetMemoryLabel());
    ChangeActiveGameObjectNamesVersion();
}

void GameObject::SetHideFlags(uint32_t value)
{
    // Components carry the same flags as their game object: the present ones get them here, later
    // ones in AddComponentInternal.
    Object::SetHideFlags(value);
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Resolve())
            component->SetHideFlags(value);
}

ClassID GameObject::GetClassID() const { return ClassIDs::GameObject; }

// ---- Serialization ----

template <class TransferT>
void GameObject::ComponentPair::Transfer(TransferT& transfer)
{
    // Class id first, then the reference: ReadComponentListFromImage decodes raw entries in this
    // same order, so the two must change together.
    transfer.Transfer(classID, "first");
    TransferTaggedPPtr(transfer, component, "second", "PPtr<Component>", kNoMetaFlags, nullptr);
}

template <class TransferT>
void GameObject::TransferName(TransferT& transfer)
{
    // The name is moved through a temporary CoreString, and the type tree branch describes that
    // layout by hand, so the three branches have to agree. A reference remap matches none of them,
    // since a name holds no references, and only reaches the alignment below.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>) {
        transfer.OpenNode("m_Name", "string", &m_Name, kNoMetaFlags);
        transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
        transfer.DeclareLeaf("data", "char", nullptr, kNoMetaFlags, 1);
        transfer.CloseArrayNode();
        transfer.CloseNode();
    } else if constexpr (std::is_same_v<TransferT, BinaryWriteTransfer>) {
        CoreString name(m_Name.GetCString());
        transfer.Transfer(name, "m_Name");
    } else if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>) {
        CoreString name;
        transfer.Transfer(name, "m_Name");
        m_Name.Assign(name.c_str(), GetMemoryLabel());
        ChangeActiveGameObjectNamesVersion();
    }
    // Pads the stream so that the next field starts on a 4-byte boundary: a name that ends one
    // byte past a boundary is followed by three bytes of padding.
    transfer.AlignTo4();
}

template <class TransferT>
void GameObject::TransferComponentList(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>) {
        // With an active resource image the entries are decoded straight from its bytes; otherwise
        // the general array transfer below is used.
        if (transfer.GetCursor().GetActiveResourceImage() != nullptr) {
            ReadComponentListFromImage(transfer);
            return;
        }
    }
    transfer.Transfer(m_Component, "m_Component", kHierarchyLinkMetaFlags);
    // A read or a remap may have replaced entries, so the cached class set has to go. A write
    // passes here too and merely causes the set to be computed again.
    ComponentListChanged();
}

void GameObject::ReadComponentListFromImage(BinaryReadTransfer& transfer)
{
    // An entry: int32 class id, then the reference as two int32.
    constexpr size_t kEntrySize = 3 * sizeof(int32_t);
    uint32_t count = 0;
    // Sets count as well as returning the bytes. Each entry takes 12 bytes, so entry 2 starts at
    // byte 24.
    const uint8_t* bytes = transfer.ReadResourceImageArray(kEntrySize, count);
    m_Component.clear();
    ComponentListChanged();
    m_Component.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t entry[3];
        // Copied out instead of read through an int32_t pointer, because the bytes need not be
        // aligned for one.
        std::memcpy(entry, bytes + static_cast<size_t>(i) * kEntrySize, kEntrySize);
        ComponentPair pair{entry[0], TaggedPPtr<Component>()};
        // Only the instance id is stored; the component itself is looked up when the entry is
        // first resolved.
        pair.component.SetInstanceID(transfer.StoredReferenceToInstanceID(entry[1], entry[2]));
        m_Component.push_back(pair);
    }
}

template <class TransferT>
void GameObject::TransferFields(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kTypeVersion);
    // The order of the calls from here on is the stored layout, which writing, reading, remapping
    // and the type tree share through this one template. Moving a field in it would make existing
    // data unreadable. When hierarchy links are skipped, the component list is absent altogether,
    // not empty.
    if (!transfer.IsSkipHierarchyLinks())
        TransferComponentList(transfer);
    transfer.Transfer(m_Layer, "m_Layer");
    TransferName(transfer);
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

void GameObject::TransferWrite(BinaryWriteTransfer& transfer)
{
    EditorExtension::TransferWrite(transfer);
    TransferFields(transfer);
}

void GameObject::TransferRead(BinaryReadTransfer& transfer)
{
    EditorExtension::TransferRead(transfer);
    TransferFields(transfer);
}

void GameObject::TransferReferences(ReferenceRemapTransfer& transfer)
{
    EditorExtension::TransferReferences(transfer);
    TransferFields(transfer);
}

void GameObject::TransferTypeTree(TypeTreeTransfer& transfer)
{
    EditorExtension::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void GameObject::CopyFieldsWithoutHierarchyLinks(const GameObject& source)
{
    // Copies the fields that TransferFields moves when hierarchy links are skipped, so a field
    // added there belongs here as well. The component list, the cached activity and the place in
    // the active lists stay as they are.
    m_Layer = source.m_Layer;
    m_Name.AssignCopy(source.m_Name);
    ChangeActiveGameObjectNamesVersion();
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
}

// ---- Activity ----

constinit std::atomic<uint64_t> GameObject::s_ActivityChanges{0};

bool GameObject::ResolveActiveInHierarchy() { return WorkOutActiveInHierarchy(); }

[[gnu::always_inline]] inline bool GameObject::WorkOutActiveInHierarchy()
{
    // An object is active when its own flag is set, it is not persistent and its parent is active.
    // The value written here is provisional and stands if there is no parent object; otherwise the
    // parent's state replaces it. With the own flag set under an inactive parent the result is 0.
    m_ActiveCache = m_IsActive && !IsPersistent() ? 1 : 0;
    if (m_ActiveCache != 0)
    {
        Transform* transform = GetTransform();
        Transform* parent = transform != nullptr ? ParentOf(transform) : nullptr;
        GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        if (parentObject != nullptr)
            m_ActiveCache = parentObject->IsActiveInHierarchy() ? 1 : 0;
    }
    return m_ActiveCache != 0;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::Activate()
{
    // Under an inactive parent the code below still sets the own flag and runs a pass. That pass
    // finds the state unchanged and leaves this object's components alone, but the flag takes
    // effect once the parent becomes active.
    if (IsActiveInHierarchy())
        return;
    m_IsActive = true;
    ActivateGameObject(kNormalDeactivate);
}

void GameObject::Deactivate(int32_t deactivationMode)
{
    // Read before the own flag is cleared, because the old state decides whether a pass is needed.
    // Below an object that was already inactive nothing can be active, so clearing the flag is
    // enough.
    const bool wasActive = IsActiveInHierarchy();
    m_IsActive = false;
    if (wasActive)
        ActivateGameObject(deactivationMode);
}

namespace {
void SetSelfActiveOfDescendants(Transform* transform, bool active)
{
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i)
    {
        Transform* child = ChildOf(transform, i);
        if (child == nullptr)
            continue;
        // Sets flags only, deepest objects first. Caches and components are left to the pass that
        // SetActiveRecursively runs afterwards.
        SetSelfActiveOfDescendants(child, active);
        if (GameObject* childObject = child->GetGameObjectPtr())
            childObject->SetSelfActiveInternal(active);
    }
}
}  // namespace

void GameObject::SetActiveRecursively(bool active)
{
    // The flags of the whole subtree are in place before the one pass starts, so each object is
    // judged by its final flag. With a parent and child both off, switching on changes both in the
    // same pass.
    SetSelfActiveOfDescendants(GetTransform(), active);
    m_IsActive = active;
    ActivateGameObject(kNormalDeactivate);
}

void GameObject::ActivateGameObject(int32_t deactivationMode)
{
    // One queue serves the whole subtree. Components are awakened only after the walk, when the
    // caches of the visited objects are settled, and in script order across objects rather than
    // object by object. Deactivation does not wait for the queue; it happens during the walk.
    ActivationQueue queue(MemoryLabel::TempAlloc);
    ActivateRecursively(deactivationMode, queue);
    queue.AwakeAllInScriptOrder(8);
}

void GameObject::RefreshActivation()
{
    // An activity that was never worked out leaves no earlier state to correct.
    if (m_ActiveCache == kActiveUnknown)
        return;
    // Skips the pass when the cached state still matches the current parent. During an activation
    // of this same object the shortcut is not taken, so BeginActivation gets to report the nested
    // attempt.
    if (!m_ActivationInProgress && (m_ActiveCache != 0) == ActiveUnderCurrentParent())
        return;
    ActivateGameObject(kNormalDeactivate);
}

bool GameObject::ActiveUnderCurrentParent()
{
    // Applies the rule of WorkOutActiveInHierarchy without writing m_ActiveCache, because
    // RefreshActivation needs the old cached state to compare with. The two have to be kept in
    // step.
    if (!m_IsActive || IsPersistent())
        return false;
    Transform* transform = GetTransform();
    Transform* parent = transform != nullptr ? ParentOf(transform) : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    return parentObject == nullptr || parentObject->IsActiveInHierarchy();
}

// State handed down one DeactivateListing walk by reference; complete turns false once a subtree
// could not be walked, and stays so.
struct GameObject::ListingPass {
    int32_t deactivationMode;
    HierarchyListing& listing;
    ActivationQueue& queue;
    bool complete;
};

bool GameObject::DeactivateListing(int32_t deactivationMode, HierarchyListing& listing, const HierarchyStamp& stamp)
{
    // Does the work of Deactivate and records the subtree in the same walk. It answers true only
    // if the object was active, no subtree was left out and the stamp still holds. After false the
    // listing may be empty, partial or out of date.
    const bool wasActive = IsActiveInHierarchy();
    m_IsActive = false;
    if (!wasActive)
        return false;
    ActivationQueue queue(MemoryLabel::TempAlloc);
    ListingPass pass{deactivationMode, listing, queue, true};
    ActivateListing(pass);
    queue.AwakeAllInScriptOrder(8);
    // Checked last, so that changes made by component callbacks during the walk or the flush are
    // noticed too.
    return pass.complete && stamp.Holds();
}

void GameObject::ActivateListing(ListingPass& pass)
{
    // Game objects are entered before their children, their objects after them. For a root with
    // children A and B, the game objects come as root, A, B, but the objects as A's components, A,
    // B's components, B, the root's components, root. The index in self stays usable while the
    // children add entries of their own.
    const size_t self = pass.listing.AddGameObject(*this);
    const ActivationStep step = BeginActivation();
    if (!step.begun)
    {
        // Its subtree is not walked, so not listed.
        pass.complete = false;
        return;
    }
    VisitChildObjects(*this, [&pass](GameObject& child) { child.ActivateListing(pass); });
    pass.listing.EndSubtree(self);
    FinishActivation(step, pass.deactivationMode, pass.queue);
    // Comes after FinishActivation, so the components are listed as the deactivation callbacks
    // left them.
    pass.listing.listed[self].quietDestroy = ListOwnObjects(pass.listing);
}

namespace {
[[gnu::noinline]] void ReportActivationInProgress(InstanceID id)
{
    // Kept out of line so that this rare path does not enlarge the places where BeginActivation is
    // inlined.
    ErrorString("GameObject is already being activated or deactivated.", id);
}
}  // namespace

// Inline: every step of a pass over a hierarchy begins here.
[[gnu::always_inline]] inline GameObject::ActivationStep GameObject::BeginActivation()
{
    // Catches a callback that tries to activate or deactivate an object whose own step is still
    // running. The caller must stop when begun is false and leave the flag alone, since the outer
    // step still owns it and clears it in FinishActivation.
    if (m_ActivationInProgress) [[unlikely]]
    {
        ReportActivationInProgress(GetInstanceID());
        return ActivationStep{false, false, false};
    }
    m_ActivationInProgress = true;
    const uint8_t old = m_ActiveCache;
    m_ActiveCache = kActiveUnknown;
    const bool active = WorkOutActiveInHierarchy();
    // An unknown old state counts as a change, so a first pass brings the components in line
    // whatever the result is. Otherwise old 0 and now active is a change, old 1 and still active
    // is not.
    const bool changed = old == kActiveUnknown || (old != 0) != active;
    if (changed)
        NoteActivityChange();
    return ActivationStep{true, active, changed};
}

[[gnu::always_inline]] inline void GameObject::FinishActivation(ActivationStep step, int32_t deactivationMode,
                                                                 ActivationQueue& queue)
{
    // Runs after the children, so their components are queued or deactivated before those of this
    // object. It acts on the state BeginActivation found and does not work it out again. The
    // progress flag is cleared last, which keeps callbacks of DeactivateComponents from starting a
    // second step on this object.
    if (step.changed)
    {
        if (step.active)
            ActivateComponents(queue);
        else
            DeactivateComponents(deactivationMode);
    }
    m_ActivationInProgress = false;
}

void GameObject::ActivateRecursively(int32_t deactivationMode, ActivationQueue& queue)
{
    const ActivationStep step = BeginActivation();
    if (!step.begun)
        return;
    // The children are visited even when this object did not change, because their own flags may
    // have: SetActiveRecursively alters a whole subtree before its pass.
    ActivateChildren(deactivationMode, queue);
    FinishActivation(step, deactivationMode, queue);
}

void GameObject::ActivateChildren(int32_t deactivationMode, ActivationQueue& queue)
{
    VisitChildObjects(*this, [deactivationMode, &queue](GameObject& child) {
        child.ActivateRecursively(deactivationMode, queue);
    });
}

void GameObject::ActivateComponents(ActivationQueue& queue)
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component.Resolve())
        {
            // The owner link is renewed before the component is queued, so it is in place when the
            // queue awakens it.
            component->SetGameObjectInternal(this);
            queue.Add(component);
        }
    }
    // The object joins its active list before the queue is flushed, so a tag search made while its
    // components awaken already finds it.
    UpdateActiveListMembership();
}

// Inline in the activation steps, the one place it runs from.
[[gnu::always_inline]] inline void GameObject::DeactivateComponents(int32_t deactivationMode)
{
    // Size and entry are read again at each step, so a list that changes during Deactivate does
    // not leave a stale pointer here. The object leaves the active list only once its components
    // have been handled.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Resolve())
            component->Deactivate(deactivationMode);
    m_ActiveNode.Unlink();
}

void GameObject::UpdateActiveListMembership()
{
    // Unlinking first means the node is on one list at most, and makes repeated calls harmless
    // apart from moving the object to the back. Inactive objects are on neither list. The lists
    // exist only once InitializeGameObjectClass has created them; without them the node stays
    // unlinked.
    m_ActiveNode.Unlink();
    if (!IsActiveInHierarchy())
        return;
    ActiveGameObjectList* list = m_Tag != 0 ? GetTaggedGameObjectList() : GetUntaggedGameObjectList();
    if (list != nullptr)
        list->PushBack(m_ActiveNode);
}

// ---- Component list ----

void GameObject::AddComponentInternal(Component* component)
{
    // The entry, the flags and the owner link come before OnAwake, so the component can already
    // reach its game object there. The message follows the awakening. It is filtered by the class
    // set, which ComponentListChanged has reset, and not by the message mask, so the new component
    // can receive it although the mask is updated last.
    m_Component.push_back(ComponentPair{component->GetCachedClassID(), TaggedPPtr<Component>(component)});
    ComponentListChanged();
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->OnAwake(IsActiveInHierarchy() ? 8 : 0);
    MessagePayload payload = MessagePayload::FromObject(ClassIDs::Component, component);
    SendInternalMessage(kOnDidAddComponent, payload);
    UpdateMessageMask();
}

void GameObject::AttachComponentRaw(Component* component)
{
    // Only links the two: no hide flags, no awakening, no message. The message mask stays as it
    // was until UpdateMessageMask runs, for example from OnAwake.
    m_Component.push_back(ComponentPair{component->GetCachedClassID(), TaggedPPtr<Component>(component)});
    ComponentListChanged();
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    // Resolved before the entry is erased, as the entry is the way to the component. The component
    // is detached, not destroyed, and the index must be in range.
    Component* component = m_Component[index].component.Resolve();
    m_Component.erase(m_Component.begin() + index);
    ComponentListChanged();
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    UpdateMessageMask();
}

Component* GameObject::GetComponentAtIndex(int index) { return m_Component[index].component.Resolve(); }

int GameObject::GetComponentIndex(const Component* component)
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component.Resolve() == component)
            return static_cast<int>(i);
    return -1;
}

Component* GameObject::QueryComponentExact(ClassID classID)
{
    // Compares the class ids stored in the entries, so nothing but the match itself is resolved.
    // That is why a wrong stored id, which RemoveDuplicateEntriesAndFixClassIDs corrects, would
    // hide a component.
    for (ComponentPair& pair : m_Component)
        if (pair.classID == classID)
            return pair.component.Resolve();
    return nullptr;
}

Component* GameObject::QueryComponentDerived(ClassID classID)
{
    for (ComponentPair& pair : m_Component)
        if (Object::IsDerivedFrom(pair.classID, classID))
            return pair.component.Resolve();
    return nullptr;
}

Transform* GameObject::FindTransformEntry()
{
    // EnsureUniqueTransform moves the transform to index 0, so after it has run the search ends at
    // the first entry.
    for (ComponentPair& pair : m_Component)
        if (IsTransformClass(pair.classID))
            return static_cast<Transform*>(pair.component.Resolve());
    return nullptr;
}

int GameObject::CountDerivedComponents(ClassID classID) const
{
    int count = 0;
    for (const ComponentPair& pair : m_Component)
        if (Object::IsDerivedFrom(pair.classID, classID))
            ++count;
    return count;
}

Component* GameObject::FindConflictingComponent(ClassID classID)
{
    const LabeledArray<ClassID>& conflicts = GetConflictingComponents(classID);
    if (conflicts.empty())
        return nullptr;
    // Component order decides, not the order of the conflicts: the first entry that is, or derives
    // from, a conflicting class is the answer.
    for (ComponentPair& pair : m_Component)
        for (ClassID conflict : conflicts)
            if (Object::IsDerivedFrom(pair.classID, conflict))
                return pair.component.Resolve();
    return nullptr;
}

Component* GameObject::GetComponentByClassOrScript(ClassID classID, Object* scriptAsset)
{
    if (classID != ClassIDs::ScriptBehaviour)
        return QueryComponentDerived(classID);
    // Script components share a class id, so the id alone cannot tell them apart and the script
    // class behind the asset is compared instead. Without facts, an asset or a known class the
    // answer is null. A wanted class implies that facts is set, which lets the loop use it
    // unchecked.
    ScriptComponentFacts* facts = ScriptComponentFactsInstance();
    ScriptClass* wanted = facts != nullptr && scriptAsset != nullptr ? facts->ScriptAssetClass(scriptAsset) : nullptr;
    if (wanted == nullptr)
        return nullptr;
    for (ComponentPair& pair : m_Component)
    {
        if (!Object::IsDerivedFrom(pair.classID, ClassIDs::ScriptBehaviour))
            continue;
        Component* component = pair.component.Resolve();
        ScriptClass* own = component != nullptr ? facts->ScriptClassOf(component) : nullptr;
        if (own != nullptr && facts->ClassIsSubclassOf(own, wanted))
            return component;
    }
    return nullptr;
}

Component* GameObject::QueryComponentInParents(ClassID classID)
{
    if (Component* found = QueryComponentExact(classID))
        return found;
    Transform* transform = GetTransform();
    // Climbs from the nearest parent upwards, so the closest match wins. A transform without a
    // game object is passed over and the climb goes on from it.
    for (Transform* parent = transform != nullptr ? ParentOf(transform) : nullptr; parent != nullptr;
         parent = ParentOf(parent))
    {
        GameObject* parentObject = parent->GetGameObjectPtr();
        if (Component* found = parentObject != nullptr ? parentObject->QueryComponentExact(classID) : nullptr)
            return found;
    }
    return nullptr;
}

void GameObject::GetComponentsInChildren(bool includeInactive, ClassID classID, LabeledArray<Component*>& out)
{
    // Results are appended to out, which is not cleared: this object's components first, then each
    // child's subtree in child order.
    if (includeInactive || IsActiveInHierarchy())
    {
        for (ComponentPair& pair : m_Component)
            if (Object::IsDerivedFrom(pair.classID, classID))
                if (Component* component = pair.component.Resolve())
                    out.push_back(component);
    }
    Transform* transform = GetTransform();
    for (int i = 0; transform != nullptr && i < transform->GetChildCount(); ++i)
        if (Transform* child = ChildOf(transform, i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                childObject->GetComponentsInChildren(includeInactive, classID, out);
}

void GameObject::GetComponentsOfClassInChildren(ClassID classID, LabeledArray<Component*>& out)
{
    // Works like GetComponentsInChildren, but wants the exact class and ignores activity.
    for (ComponentPair& pair : m_Component)
        if (pair.classID == classID)
            if (Component* component = pair.component.Resolve())
                out.push_back(component);
    Transform* transform = GetTransform();
    for (int i = 0; transform != nullptr && i < transform->GetChildCount(); ++i)
        if (Transform* child = ChildOf(transform, i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                childObject->GetComponentsOfClassInChildren(classID, out);
}

void GameObject::SwapComponents(int a, int b)
{
    std::swap(m_Component[a], m_Component[b]);
    // The class set tells which classes are present, not where, so it stays valid after a swap.
    // Only holders of a HierarchyStamp need to learn of the new order.
    Transform::NoteHierarchyChange();
}

// ---- Layer, tag ----

void GameObject::SetLayer(uint32_t layer)
{
    // Layer 31 is the highest accepted; 32 is reported, the old layer stays and no message is
    // sent.
    if (layer >= 32)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = layer;
    MessagePayload payload;
    SendInternalMessage(kOnLayersChanged, payload);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // Has to follow the assignment, because the list is chosen by the new tag: going from 0 to 5
    // moves an active object from the untagged to the tagged list.
    UpdateActiveListMembership();
    MessagePayload payload;
    SendInternalMessage(kOnLayersChanged, payload);
}

// ---- Messages ----

void GameObject::UpdateMessageMask()
{
    const uint32_t old = m_MessageMask;
    // The mask is the union of the component masks: 0x1 and 0x4 give 0x5. Once destruction has
    // begun it stays 0, and the components are not told. Otherwise they hear of the mask only when
    // it differs from the old one.
    m_MessageMask = 0;
    if (m_BeingDestroyed)
        return;
    for (ComponentPair& pair : m_Component)
        if (Component* component = pair.component.Resolve())
            m_MessageMask |= component->GetMessageMask();
    if (m_MessageMask == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Resolve())
            component->OnMessageMaskChanged(m_MessageMask);
}

void GameObject::SendInternalMessage(const InternalMessageId& message, MessagePayload& payload)
{
    const MessageRegistry* registry = MessageRegistryInstance();
    const int32_t index = message.index;
    if (registry == nullptr || index < 0)
        return;
    // A quick filter: no common bit means that no component here has a class supporting the
    // message, so the list is not walked. A common bit proves nothing yet, so ClassHandles still
    // decides for each entry.
    if ((ComponentClassSet() & registry->SupportingClassSet(index)) == 0)
        return;
    // A handler may destroy this game object: hold the id and stop once it no
    // longer resolves.
    const InstanceID self = GetInstanceID();
    // The list is read by index and its size tested at each step, because a handler may add or
    // remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ClassID classID = m_Component[i].classID;
        if (!registry->ClassHandles(classID, index))
            continue;
        Component* component = m_Component[i].component.Resolve();
        MessageHandler handler = registry->FindHandler(classID, index);
        if (component == nullptr || handler == nullptr)
            continue;
        handler(component, index, payload);
        if (Object::FindInstanceID(self) == nullptr)
            return;
    }
}

HierarchyStamp HierarchyStamp::Now()
{
    // Two counters taken together: one for changes to hierarchy links and component lists, one for
    // objects removed from the registry. If both are equal later, nothing of either kind has
    // happened in between. A difference does not tell where the change was.
    return HierarchyStamp{Transform::HierarchyChangeCount(), Object::RegistryRemovalCount()};
}

bool HierarchyStamp::Holds() const
{
    return Transform::HierarchyChangeCount() == hierarchyChanges && Object::RegistryRemovalCount() == registryRemovals;
}

void GameObject::ComponentListChanged()
{
    // Must follow each change to the entries. With an old class set, SendInternalMessage could
    // filter out a message that only a newly added component handles.
    m_ComponentClassSet = kUnknownClassSet;
    Transform::NoteHierarchyChange();
}

uint64_t GameObject::ComputeComponentClassSet()
{
    // Built from the stored class ids, so no component is resolved. The result is kept until
    // ComponentListChanged resets it. An empty list gives 0, which stops any message at the
    // filter.
    uint64_t set = 0;
    for (const ComponentPair& pair : m_Component)
        set |= MessageRegistry::ClassSetBit(pair.classID);
    m_ComponentClassSet = set;
    return set;
}

bool GameObject::WillHandleMessage(const InternalMessageId& message)
{
    const MessageRegistry* registry = MessageRegistryInstance();
    const int32_t index = message.index;
    if (registry == nullptr || index < 0)
        return false;
    // The filters match those of SendInternalMessage, but no handler is called here.
    if ((ComponentClassSet() & registry->SupportingClassSet(index)) == 0)
        return false;
    for (ComponentPair& pair : m_Component)
    {
        if (!registry->ClassHandles(pair.classID, index))
            continue;
        Component* component = pair.component.Resolve();
        const MessageHandlerTable* table = registry->GetTable(pair.classID);
        if (component == nullptr || table == nullptr)
            continue;
        // A handler for this very message is enough. A generic handler counts only if the message
        // is meant for scripts and the predicate confirms it for this particular component.
        if (table->HandlerAt(index) != nullptr)
            return true;
        if (table->genericHandler != nullptr && (message.options & kMessageToScripts) && table->predicate != nullptr &&
            table->predicate(component, index))
            return true;
    }
    return false;
}

// ---- Destruction, repair ----

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so that a mask update made from one of their callbacks
    // yields 0 instead of gathering the masks again.
    m_BeingDestroyed = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Resolve())
            component->WillDestroyGameObject();
}

bool GameObject::ListOwnObjects(HierarchyListing& listing)
{
    // An earlier object has already made the object list incomplete, so adding more to it would be
    // wasted work.
    if (!listing.objectsComplete)
        return false;
    // The callback traits every listed component's class has.
    uint8_t shared = 0xFF;
    // The bounds are read once: appending cannot change the list.
    const ComponentPair* const end = m_Component.end();
    for (const ComponentPair* pair = m_Component.begin(); pair != end; ++pair)
    {
        // An entry that is not resolved yet cannot be listed as a pointer, and it is not looked up
        // here; the whole object list is declared incomplete instead.
        if (!pair->component.IsResolved())
        {
            listing.objectsComplete = false;
            return false;
        }
        if (Component* component = pair->component.GetResolvedOrNull())
        {
            // Only bits common to all listed components survive: traits 0x3 and 0x1 leave 0x1.
            // Without any component the value stays 0xFF, so the answer is then true.
            shared &= component->GetClassCallbackTraits();
            listing.objects.push_back(component);
        }
    }
    // The game object follows its own components in the list.
    listing.objects.push_back(this);
    return (shared & kKeepsComponentWillDestroyGameObject) != 0;
}

namespace {
const char* EntryClassName(const GameObject::ComponentPair& pair)
{
    const Component* component = pair.component.GetResolvedOrNull();
    // Falls back on the class id stored in the entry, so an error can name a component that does
    // not exist.
    return component != nullptr ? Object::ClassName(component) : Object::GetClassNameByID(pair.classID);
}
}  // namespace

void GameObject::RemoveUnloadableComponents()
{
    // The index advances only when an entry is kept; after an erase the next entry has moved into
    // the same place. The error is reported first, because its text is made from the entry about
    // to go.
    for (size_t i = 0; i < m_Component.size();)
    {
        if (Object::IsLoadedOrLoadable(m_Component[i].component.GetInstanceID()))
        {
            ++i;
            continue;
        }
        ErrorString(PrintfToString("Component %s could not be loaded when loading game object. Cleaning up!",
                                   EntryClassName(m_Component[i]))
                        .c_str(),
                    GetInstanceID());
        m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
        ComponentListChanged();
    }
}

void GameObject::RemoveBrokenComponents()
{
    // Looks up all references beforehand, as the loop below uses GetResolvedOrNull, which would
    // otherwise see unresolved entries as missing.
    for (ComponentPair& pair : m_Component)
        pair.component.Resolve();
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component.GetResolvedOrNull();
        const CoreString name = EntryClassName(m_Component[i]);
        GameObject* owner = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        // There are three outcomes. A component that names this object as its owner is kept; one
        // attached to nothing is linked to this object; a missing one, or one attached elsewhere,
        // loses its entry here but is not destroyed.
        if (component != nullptr && owner == this)
        {
            ++i;
            continue;
        }
        if (component != nullptr && !component->IsAttached())
        {
            component->SetGameObjectInternal(this);
            ErrorString(("Component (" + name + ") has a broken GameObject reference. Fixing!").c_str(),
                        GetInstanceID());
            ++i;
            continue;
        }
        ErrorString(("Failed to load component (" + name + ")! Removing it!").c_str(), GetInstanceID());
        if (component != nullptr)
            component->SetHideFlags(13);
        m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
        ComponentListChanged();
    }
}

void GameObject::CheckConsistency()
{
    RemoveUnloadableComponents();
    RemoveBrokenComponents();
    EnsureUniqueTransform(false, false);
}

void GameObject::UnresolveComponentEntries()
{
    // Writing the id back replaces a resolved pointer in the entry, so the next use looks the
    // component up again.
    for (ComponentPair& pair : m_Component)
        pair.component.SetInstanceID(pair.component.GetInstanceID());
}

void GameObject::RepairLoadedLinks()
{
    // The order matters: unloadable and broken entries go first, because the duplicate check uses
    // each component without a null test. The transform comes last, when the entries are unique
    // and carry the right class ids. CheckConsistency does the same without the duplicate and
    // class id step.
    RemoveUnloadableComponents();
    RemoveBrokenComponents();
    RemoveDuplicateEntriesAndFixClassIDs();
    EnsureUniqueTransform(false, false);
}

void GameObject::RemoveDuplicateEntriesAndFixClassIDs()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component.GetResolvedOrNull();
        bool listedBefore = false;
        // Compares with the entries before this one, so the first mention is kept: A, B, A becomes
        // A, B. The component itself is not touched.
        for (size_t earlier = 0; earlier < i && !listedBefore; ++earlier)
            listedBefore = m_Component[earlier].component.GetResolvedOrNull() == component;
        if (listedBefore)
        {
            ErrorString(PrintfToString("Component %s is listed more than once on the game object; the extra entry was "
                                       "removed.",
                                       Object::ClassName(component))
                            .c_str(),
                        GetInstanceID());
            m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
            ComponentListChanged();
            continue;
        }
        const ClassID actual = component->GetCachedClassID();
        if (m_Component[i].classID != actual)
        {
            ErrorString(PrintfToString("Component %s is listed under class id %d; the entry was corrected.",
                                       Object::ClassName(component), m_Component[i].classID)
                            .c_str(),
                        GetInstanceID());
            m_Component[i].classID = actual;
            // The class set is computed from the stored ids, so a corrected id makes it outdated
            // just as a new entry would.
            ComponentListChanged();
        }
        ++i;
    }
}

void GameObject::AddMissingTransform()
{
    ErrorString("Transform component could not be found on game object. Adding one!", GetInstanceID());
    Object* created = Object::CreateByClassID(ClassIDs::Transform, 0, GetMemoryLabel(), ObjectCreationMode::Register);
    if (created == nullptr)
        return;
    auto* transform = static_cast<Transform*>(created);
    // Default values are set before AddComponentInternal, which awakens the transform.
    transform->Reset();
    AddComponentInternal(transform);
    // The new entry is at the end of the list, and this call moves it to the front. It cannot lead
    // back here, since a transform now exists. If creation failed, the object is left without one.
    EnsureUniqueTransform(true, true);
}

void GameObject::EnsureUniqueTransform(bool preferPlainTransform, bool force)
{
    // Index of the transform kept so far, or -1. Each further transform is merged into it, or
    // replaces it, until one is left.
    int survivor = -1;
    bool mixedResolved = false;
    for (int i = 0; i < static_cast<int>(m_Component.size());)
    {
        Component* component = m_Component[i].component.Resolve();
        if (component == nullptr || !IsTransformClass(component->GetClassID()))
        {
            ++i;
            continue;
        }
        if (survivor < 0)
        {
            survivor = i++;
            continue;
        }
        // Without force, a persistent object with several transforms is left exactly as it is,
        // order included.
        if (!force && IsPersistent())
            return;
        auto* kept = static_cast<Transform*>(m_Component[survivor].component.Resolve());
        auto* extra = static_cast<Transform*>(component);
        const bool sameClass = kept->GetClassID() == extra->GetClassID();
        Transform* removed = extra;
        int removedIndex = i;
        // Only the first pair of different classes passes on local values. Without
        // preferPlainTransform the RectTransform survives that pair, whichever of the two is
        // listed first. All later extras just hand over their links.
        if (!sameClass && !mixedResolved)
        {
            mixedResolved = true;
            const bool keepRect = kept->GetClassID() == ClassIDs::RectTransform && !preferPlainTransform;
            if (!keepRect)
            {
                removed = kept;
                removedIndex = survivor;
            }
            MergeTransformInto(*removed, removed == kept ? *extra : *kept, true);
        }
        else
            MergeTransformInto(*extra, *kept, false);
        // Nothing advances i, since the next entry moves into its place. If the earlier transform
        // was removed, the later one moves down as well: with survivor 0 and i 2, erasing entry 0
        // puts the new survivor at 1, which is i - 1.
        m_Component.erase(m_Component.begin() + removedIndex);
        ComponentListChanged();
        // Detached before it is destroyed, so it no longer refers to this game object while it is
        // being torn down.
        removed->SetGameObjectInternal(nullptr);
        DestroyObjectAndFree(removed);
        if (removedIndex == survivor)
            survivor = i - 1;
    }
    if (survivor < 0)
    {
        AddMissingTransform();
        return;
    }
    if (survivor != 0)
        SwapComponents(0, survivor);
}

// ---- Free functions ----

void FindGameObjectsWithTag(uint16_t tag, LabeledArray<GameObject*>& out)
{
    const ActiveGameObjectList* list = GetTaggedGameObjectList();
    // Untagged objects are kept on another list, so tag 0 finds nothing. Inactive objects are on
    // no list and are not found either. Matches are appended to out.
    if (tag == 0 || list == nullptr)
        return;
    for (const ActiveGameObjectNode* node = list->Begin(); node != list->End(); node = node->next)
        if (node->owner->GetTag() == tag)
            out.push_back(node->owner);
}

Behaviour* FindMainCamera()
{
    constexpr uint16_t kMainCameraTag = 5;
    LabeledArray<GameObject*> tagged{LabelAllocator<GameObject*>(MemoryLabel::TempAlloc)};
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* go : tagged)
    {
        auto* camera = static_cast<Behaviour*>(go->QueryComponentExact(ClassIDs::Camera));
        // A tagged object without a camera, or with a disabled one, is passed over, so the first
        // enabled camera in list order wins.
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

CoreString ObjectDescription(Object* object)
{
    if (object == nullptr)
        return "null";
    return PrintfToString("%s (OrvaneEngine.%s)", object->GetName(), Object::ClassName(object));
}

CoreString ComponentDisplayName(Component* component) { return Object::ClassName(component); }

Object* DynamicCastToScriptBehaviour(Object* object)
{
    // Gives back the same pointer or null; classes derived from ScriptBehaviour count as well.
    return object != nullptr && Object::IsDerivedFrom(object->GetCachedClassID(), ClassIDs::ScriptBehaviour) ? object
                                                                                                           : nullptr;
}

void DeclareGameObjectClass()
{
    // The base class is declared first, because the record added next refers to it.
    Object::DeclareBaseClass(ClassIDs::EditorExtension);
    Object::AddClassRecord(ClassIDs::GameObject, ClassIDs::EditorExtension, "GameObject", sizeof(GameObject),
                           &ProduceObject<GameObject>, false);
}

// Until the lists exist, activating an object works but puts it on no list.
void InitializeGameObjectClass() { CreateActiveGameObjectLists(); }

void CleanupGameObjectClass()
{
    DestroyActiveGameObjectLists();
    DestroyMessageRegistry();
}
