#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/EditorExtension.h"
#include "Runtime/core/objects/SharedNameString.h"
#include "Runtime/core/objects/TaggedPPtr.h"
#include "Runtime/scene/ActiveGameObjectList.h"

class ActivationQueue;
class Behaviour;
class Component;
class Transform;
class InternalMessageId;
struct MessagePayload;
class GameObject;

// Where the hierarchy's change count (Transform::HierarchyChangeCount) and the
// registry's removal count stood when a walk listed a hierarchy: the list still
// describes the hierarchy while both stand there (nothing was re-parented,
// added, removed or freed since).
struct HierarchyStamp {
    uint64_t hierarchyChanges;
    uint64_t registryRemovals;

    static HierarchyStamp Now();
    bool Holds() const;
};

// One game object of a hierarchy listed in pre-order, with the index just past
// the entries of its subtree, and whether its destruction tells none of its
// components: set when its own objects were listed and no listed component's
// class hears WillDestroyGameObject (see ComponentCallbackTraits).
struct ListedGameObject {
    ListedGameObject(GameObject* go_, uint32_t end_) : go(go_), end(end_) {}
    GameObject* go;
    uint32_t end;
    bool quietDestroy = false;
};

// A hierarchy listed for its destruction: the game objects in pre-order and,
// in the order the destruction frees them (each game object's children's
// subtrees in order, then its components, then itself), its objects. The
// objects are complete while every component entry met was resolved already
// (a null entry adds nothing).
struct HierarchyListing {
    LabeledArray<ListedGameObject>& listed;
    LabeledArray<Object*>& objects;
    bool objectsComplete = true;

    void Clear()
    {
        listed.clear();
        objects.clear();
        objectsComplete = true;
    }
    // Lists a game object and answers its place; its subtree ends right
    // after it until the caller sets the end. Constructed in place: a whole
    // entry built aside and copied in is read back from the stack as one wide
    // load over separate narrow stores, which stalls every listed game object.
    size_t AddGameObject(GameObject& go)
    {
        const size_t self = listed.size();
        listed.emplace_back(&go, static_cast<uint32_t>(self + 1));
        return self;
    }
    // The subtree of the game object listed at self ends here.
    void EndSubtree(size_t self) { listed[self].end = static_cast<uint32_t>(listed.size()); }
};

// The scene node (ClassID 1): an ordered list of components, a layer, a tag, an
// own active flag and a name. The transform is always the first component.
// Main thread only.
class GameObject : public EditorExtension {
public:
    // One entry of the component list: the class the component had when it was
    // added, and the component. Serialized as a "pair" of "first" (the class)
    // and "second" (a "PPtr<Component>"); Transfer is defined with the game
    // object's own fields.
    struct ComponentPair {
        ClassID classID;
        TaggedPPtr<Component> component;

        template <class TransferT>
        void Transfer(TransferT& transfer);
        static const char* GetTypeString() { return "pair"; }
    };
    // The component list: up to four entries inside the game object itself
    // (most game objects have a few components, and every walk over a
    // hierarchy reads the list of each node), more in a block of their own.
    // Entries are plain values, moved as bytes.
    class ComponentList {
    public:
        using value_type = ComponentPair;
        using iterator = ComponentPair*;
        using const_iterator = const ComponentPair*;
        static constexpr bool kTransfersAsVector = true;

        ComponentList() = default;
        ~ComponentList();
        ComponentList(const ComponentList&) = delete;
        ComponentList& operator=(const ComponentList&) = delete;

        size_t size() const { return m_Size; }
        bool empty() const { return m_Size == 0; }
        ComponentPair* data() { return m_Data; }
        const ComponentPair* data() const { return m_Data; }
        ComponentPair& operator[](size_t index) { return m_Data[index]; }
        const ComponentPair& operator[](size_t index) const { return m_Data[index]; }
        iterator begin() { return m_Data; }
        iterator end() { return m_Data + m_Size; }
        const_iterator begin() const { return m_Data; }
        const_iterator end() const { return m_Data + m_Size; }
        ComponentPair& back() { return m_Data[m_Size - 1]; }

        void push_back(const ComponentPair& pair)
        {
            if (m_Size == m_Capacity)
                Grow(m_Size + 1);
            m_Data[m_Size++] = pair;
        }
        void pop_back() { --m_Size; }
        // Removes the entry, moving the later ones down; the entry now at its place.
        iterator erase(iterator position);
        void clear() { m_Size = 0; }
        void reserve(size_t count)
        {
            if (count > m_Capacity)
                Grow(count);
        }
        // New entries are {0, null}.
        void resize(size_t count);

    private:
        static constexpr uint32_t kInlineCount = 4;
        void Grow(size_t atLeast);

        ComponentPair* m_Data = m_Inline;
        uint32_t m_Size = 0;
        uint32_t m_Capacity = kInlineCount;
        ComponentPair m_Inline[kInlineCount];
    };

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    // ---- Object operations ----

    // Recomputes the message mask and the active-list membership.
    void OnAwake(int32_t mode) override;
    // Repairs the component list (unloadable or foreign components, broken back
    // links, exactly one transform at index 0).
    void CheckConsistency() override;
    // Layer 0 and tag 0.
    void Reset() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    // Stores the value, then hands it to every component in list order.
    void SetHideFlags(uint32_t value) override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Takes what a copy of source's data without the hierarchy links would
    // give (layer, name, tag, own active flag), without going through a
    // buffer: the name is shared with source, not copied. None of these
    // fields is a reference.
    void CopyFieldsWithoutHierarchyLinks(const GameObject& source);

    // ---- Activity ----

    // The cached active-in-hierarchy state, computed when not known yet.
    bool IsActiveInHierarchy()
    {
        return m_ActiveCache != kActiveUnknown ? m_ActiveCache != 0 : ResolveActiveInHierarchy();
    }
    bool IsSelfActive() const { return m_IsActive; }
    // Sets the own flag only (no activation pass).
    void SetSelfActiveInternal(bool active) { m_IsActive = active; }
    void SetActive(bool active);
    void Activate();
    void Deactivate(int32_t deactivationMode);
    // Deactivate, listing this game object's hierarchy (this game object
    // first) and its objects as the pass walks it. True when the pass walked
    // the whole hierarchy and nothing changed it since stamp: the listing then
    // describes it. False, with nothing listed, when this game object was not
    // active in the hierarchy (nothing to walk).
    bool DeactivateListing(int32_t deactivationMode, HierarchyListing& listing, const HierarchyStamp& stamp);
    void SetActiveRecursively(bool active);
    // One activation pass over the hierarchy: deactivations immediately,
    // activations awakened (mode 8) afterwards through an activation queue.
    void ActivateGameObject(int32_t deactivationMode);
    // Re-evaluates activity after re-parenting; nothing before the cache was
    // computed. An object whose activity does not change is not walked: its
    // subtree's follows from it, and each child is asked in turn.
    void RefreshActivation();
    bool IsActivating() const { return m_ActivationInProgress; }
    // A count that grows with every change of a game object's active-in-hierarchy
    // state and of a behaviour's active-and-enabled state (Behaviour::
    // IsAddedToManager): what was worked out from those states still holds
    // while the count stands where it did. Main thread only.
    static uint64_t ActivityChangeCount() { return s_ActivityChanges.load(std::memory_order_relaxed); }
    static void NoteActivityChange()
    {
        // One writer (the main thread): no locked read-modify-write.
        s_ActivityChanges.store(s_ActivityChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    bool IsBeingDestroyed() const { return m_BeingDestroyed; }
    // Re-links into the tagged or untagged active list (unlinked when inactive).
    void UpdateActiveListMembership();

    // ---- Component list ----

    // Attaches an existing component: appends it, hands it the hide flags and
    // the back link, awakens it (8 when active in hierarchy, else 0), sends
    // "OnDidAddComponent" and recomputes the mask.
    void AddComponentInternal(Component* component);
    // Appends the entry and sets the back link; nothing else.
    void AttachComponentRaw(Component* component);
    // Detaches the component at index (not destroyed) and recomputes the mask.
    void RemoveComponentAtIndex(int index);
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component* GetComponentAtIndex(int index);
    // Entry index as stored: a walk that must not resolve (nor load) anything
    // tells a null entry from one not resolved yet (the caller checks the index).
    const TaggedPPtr<Component>& ComponentEntry(int index) const { return m_Component[index].component; }
    ClassID GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    int GetComponentIndex(const Component* component);
    Component* QueryComponentExact(ClassID classID);
    Component* QueryComponentDerived(ClassID classID);
    // The first Transform or RectTransform entry; null when none. The repair
    // keeps the transform first, where it is read in place (defined inline in
    // Transform.h, which this header includes at its end); only a list
    // without it there is searched.
    inline Transform* GetTransform();
    int CountDerivedComponents(ClassID classID) const;
    // The first entry whose class derives from a class that classID conflicts
    // with (see ComponentRequirements); null when none.
    Component* FindConflictingComponent(ClassID classID);
    Component* QueryComponentInParents(ClassID classID);
    // For a class other than ScriptBehaviour the first component deriving from
    // it; for ScriptBehaviour the first script component whose script class is
    // the script asset's class or derives from it (null without an asset or class).
    Component* GetComponentByClassOrScript(ClassID classID, Object* scriptAsset);
    void GetComponentsInChildren(bool includeInactive, ClassID classID, LabeledArray<Component*>& out);
    void GetComponentsOfClassInChildren(ClassID classID, LabeledArray<Component*>& out);
    // The list itself, to change in place: what the game object derived from
    // it is worked out again on next use.
    ComponentList& GetComponentListInternal()
    {
        ComponentListChanged();
        return m_Component;
    }
    // The list to walk without changing it: entries may be resolved in place,
    // which changes neither the list nor what the game object derives from it.
    ComponentList& GetComponentListToWalk() { return m_Component; }
    // Swaps two entries of the list.
    void SwapComponents(int a, int b);

    // ---- Layer, tag ----

    uint32_t GetLayer() const { return m_Layer; }
    // Layers of 32 or more are reported and ignored; sends "OnLayersChanged".
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    // Re-links into the active lists and sends "OnLayersChanged".
    void SetTag(uint16_t tag);

    // ---- Messages ----

    uint32_t GetMessageMask() const { return m_MessageMask; }
    // OR of the components' masks; components are told when it changed.
    void UpdateMessageMask();
    // Calls the handler of every component whose class handles the message.
    // The walk stops when a handler destroyed this game object.
    void SendInternalMessage(const InternalMessageId& message, MessagePayload& payload);
    bool WillHandleMessage(const InternalMessageId& message);
    // The class set (see MessageRegistry::ClassSetBit) of the listed classes,
    // worked out again after the list changed: a message whose supporting
    // classes share no bit with it reaches no component, and is not walked.
    uint64_t ComponentClassSet()
    {
        return m_ComponentClassSet != kUnknownClassSet ? m_ComponentClassSet : ComputeComponentClassSet();
    }
    // Asks the memory system for the bytes IsActiveInHierarchy reads, ahead
    // of a walk reaching this game object.
    void FetchActiveState() const { __builtin_prefetch(&m_ActiveCache); }
    // Asks the memory system for what a walk down the hierarchy reads of this
    // game object (its fields, then, once they are in, the component list),
    // ahead of the walk reaching it.
    void FetchFields() const
    {
        __builtin_prefetch(&m_Component);
        __builtin_prefetch(&m_ActiveNode);
    }
    void FetchComponentList() const { __builtin_prefetch(m_Component.data()); }
    // The components themselves, once the list is in; entries not resolved
    // yet are left out.
    void FetchComponents() const
    {
        for (const ComponentPair& pair : m_Component)
            if (const Component* component = pair.component.GetResolvedOrNull())
                __builtin_prefetch(component);
    }

    // ---- Destruction, repair ----

    // Sets the being-destroyed flag, then tells every component.
    void WillDestroyGameObject();
    // WillDestroyGameObject for a game object whose listing found that none of
    // its components hears it (ListedGameObject::quietDestroy): the flag alone.
    void WillDestroyQuietGameObject() { m_BeingDestroyed = true; }
    // Appends the components, then this game object, to the listing's
    // objects, resolving nothing: at an entry not resolved yet the objects
    // are marked incomplete instead (and nothing more is appended). True
    // when everything was appended and no appended component's class hears
    // WillDestroyGameObject.
    bool ListOwnObjects(HierarchyListing& listing);
    // Keeps one transform and moves it to index 0 (see the repair).
    void EnsureUniqueTransform(bool preferPlainTransform, bool force);
    // Turns every resolved entry back into its component's instance id, so
    // that the next lookup finds the component by id again: an entry whose
    // component is destroyed afterwards reads as missing rather than being
    // followed. Every entry must still name a live component (or be null).
    void UnresolveComponentEntries();
    // The repair of a game object read from a file, before it is awakened:
    // CheckConsistency, and before the transform is chosen, entries naming a
    // component already listed are removed and each entry's class id is set
    // to its component's, so every later lookup by class id finds a component
    // of that class.
    void RepairLoadedLinks();

    ActiveGameObjectNode& GetActiveListNode() { return m_ActiveNode; }

private:
    // "m_Component" (left out under kSkipHierarchyLinks), "m_Layer", "m_Name",
    // "m_Tag", "m_IsActive".
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    template <class TransferT>
    void TransferName(TransferT& transfer);
    template <class TransferT>
    void TransferComponentList(TransferT& transfer);
    // The list as (count, offset) into the selected resource image, bounded by the image.
    void ReadComponentListFromImage(BinaryReadTransfer& transfer);

    // The classes GetTransform answers with.
    static bool IsTransformClass(ClassID classID)
    {
        return classID == ClassIDs::Transform || classID == ClassIDs::RectTransform;
    }
    // GetTransform past a first entry that is not a transform.
    Transform* FindTransformEntry();
    uint64_t ComputeComponentClassSet();
    // Works out and caches the active-in-hierarchy state (the parent's first).
    bool ResolveActiveInHierarchy();
    // Its body, inline in the activation steps (the parent's state comes from
    // ResolveActiveInHierarchy when not cached).
    bool WorkOutActiveInHierarchy();
    // What WorkOutActiveInHierarchy would find, the cache left as it is.
    bool ActiveUnderCurrentParent();
    // After any change to the list: forgets the derived class set and counts a
    // hierarchy change (see Transform::HierarchyChangeCount).
    void ComponentListChanged();
    void ActivateRecursively(int32_t deactivationMode, ActivationQueue& queue);
    // What one deactivation pass that lists as it walks works with.
    struct ListingPass;
    // ActivateRecursively, listing this game object before its subtree and
    // its objects after the subtree's, as the pass walks them.
    void ActivateListing(ListingPass& pass);
    // What the first half of an activation step found: whether it began (not
    // when a pass is already running here), the state worked out again, and
    // whether it differs from the cached one.
    struct ActivationStep {
        bool begun;
        bool active;
        bool changed;
    };
    // The first half of an activation step: marks the pass and works out the
    // state again. Not begun (with the error) when a pass is already running here.
    ActivationStep BeginActivation();
    void FinishActivation(ActivationStep step, int32_t deactivationMode, ActivationQueue& queue);
    // Activates the children, reading the child list as it is at each step.
    void ActivateChildren(int32_t deactivationMode, ActivationQueue& queue);
    // What a step whose state changed does, by the new state: the components
    // are awakened through the queue and the game object joins its active
    // list, or they are deactivated and it leaves the list.
    void ActivateComponents(ActivationQueue& queue);
    void DeactivateComponents(int32_t deactivationMode);
    void RemoveUnloadableComponents();
    void RemoveBrokenComponents();
    void RemoveDuplicateEntriesAndFixClassIDs();
    void AddMissingTransform();

    // Read with the list's size and first entries by every message sent;
    // kUnknownClassSet until worked out (a set of all 64 bits is worked out
    // every time, still right).
    static constexpr uint64_t kUnknownClassSet = ~uint64_t{0};
    uint64_t m_ComponentClassSet = kUnknownClassSet;
    ComponentList m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    uint8_t m_ActiveCache = kActiveUnknown;
    bool m_BeingDestroyed = false;
    bool m_ActivationInProgress = false;
    uint32_t m_MessageMask = 0;
    SharedNameString m_Name;
    ActiveGameObjectNode m_ActiveNode;

    static std::atomic<uint64_t> s_ActivityChanges;
    static constexpr uint8_t kActiveUnknown = 255;
    static constexpr int32_t kTypeVersion = 4;
};

// Register callback: ("GameObject", 1, base EditorExtension, concrete).
void DeclareGameObjectClass();
// Initialise callback: creates the two active game object lists.
void InitializeGameObjectClass();
// Clean-up callback: frees the active lists, then the message registry.
void CleanupGameObjectClass();

// Appends every game object of the tagged list with the tag, oldest first; tag 0
// finds nothing.
void FindGameObjectsWithTag(uint16_t tag, LabeledArray<GameObject*>& out);
// The main camera: among the game objects tagged "MainCamera" (5), the first
// whose first camera component is enabled; null when none.
Behaviour* FindMainCamera();
// "null", or "<name> (<type name>)".
CoreString ObjectDescription(Object* object);
// The class name ("<script class> (Script)" for script components).
CoreString ComponentDisplayName(Component* component);
// The object when its class derives from ScriptBehaviour, else null.
Object* DynamicCastToScriptBehaviour(Object* object);

// GameObject::GetTransform is defined with the Transform class, complete there.
#include "Runtime/scene/Transform.h"
