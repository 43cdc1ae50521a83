#include "Runtime/scene/GameObjectUtility.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledFreeLoop.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/ComponentRequirements.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"

namespace {

// One component to create: its class, and for script components the script class.
struct ComponentRequest {
    ClassID classID;
    ScriptClass* scriptClass;
};
using RequestList = LabeledArray<ComponentRequest>;

constexpr const char* kEngineNamespacePrefix = "OrvaneEngine.";
constexpr const char* kMultipleDestroyText =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
constexpr const char* kActivatingGameObjectText = "Cannot destroy GameObject while it is being activated or deactivated.";
constexpr int kDetachMarkDestroyed = 1;

ScriptComponentFacts& Facts()
{
    static ScriptComponentFacts noScripts;
    ScriptComponentFacts* installed = ScriptComponentFactsInstance();
    return installed != nullptr ? *installed : noScripts;
}

const char* ClassNameOf(ClassID classID) { return Object::GetClassNameByID(classID); }

bool IsAbstractClass(ClassID classID)
{
    const ClassRecord* record = Object::FindClassRecord(classID);
    return record != nullptr && record->isAbstract;
}

bool IsScriptComponentClass(ClassID classID) { return Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour); }

bool IsAlive(InstanceID id) { return id != 0 && Object::FindInstanceID(id) != nullptr; }

// ---- May this component be added ----

// The script class a pending request stands for.
ScriptClass* ScriptClassOfRequest(const ComponentRequest& request)
{
    return request.classID == ClassIDs::ScriptBehaviour ? request.scriptClass
                                                        : Facts().ScriptClassForClassID(request.classID);
}

bool PendingDerivesFrom(const RequestList& pending, ClassID classID)
{
    for (const ComponentRequest& request : pending)
        if (Object::IsDerivedFrom(request.classID, classID))
            return true;
    return false;
}

bool PendingIsOfScriptClass(const RequestList& pending, ScriptClass* klass)
{
    for (const ComponentRequest& request : pending)
    {
        ScriptClass* requestClass = ScriptClassOfRequest(request);
        if (requestClass != nullptr && Facts().ClassIsSubclassOf(requestClass, klass))
            return true;
    }
    return false;
}

// The concrete classes derived from an abstract requirement, as "'A' or 'B'".
CoreString ConcreteAlternatives(ClassID classID)
{
    LabeledArray<ClassID> derived{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    Object::CollectDerivedClassIDs(classID, derived, true);
    CoreString text;
    for (ClassID each : derived)
    {
        if (!text.empty())
            text += " or ";
        text += PrintfToString("'%s'", ClassNameOf(each));
    }
    return text;
}

bool RefuseAbstractRequirement(GameObject& go, ClassID required, CoreString& error)
{
    error = PrintfToString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                           ConcreteAlternatives(required).c_str(), go.GetName());
    return false;
}

bool CanAddComponent(GameObject& go, ClassID classID, ScriptClass* scriptClass, RequestList& addList,
                     RequestList& pending, CoreString& error);

bool PassesExistingComponentChecks(GameObject& go, ClassID classID, const RequestList& pending, CoreString& error)
{
    const char* name = ClassNameOf(classID);
    if (!Object::IsDerivedFrom(classID, ClassIDs::Component))
    {
        error = PrintfToString("Can't add component because '%s' is not derived from Component.", name);
        return false;
    }
    if (Component* existing = go.FindConflictingComponent(classID))
    {
        error = PrintfToString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                               name, go.GetName(), Object::ClassName(existing));
        return false;
    }
    for (const ComponentRequest& request : pending)
        for (ClassID conflict : GetConflictingComponents(classID))
            if (Object::IsDerivedFrom(request.classID, conflict))
            {
                error = PrintfToString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                       name, go.GetName(), ClassNameOf(conflict));
                return false;
            }
    if (go.CountDerivedComponents(classID) > 0 && !IsMultipleComponentAllowed(classID))
    {
        error = PrintfToString("Can't add component '%s' to %s because such a component is already added to the game object!",
                               name, go.GetName());
        return false;
    }
    if (go.IsPersistent() && (go.GetHideFlags() & 8u) != 0)
    {
        error = PrintfToString("Can't add component '%s' to %s because the game object is a generated prefab and can only be "
                               "modified through an AssetPostprocessor.",
                               name, go.GetName());
        return false;
    }
    if (IsAbstractClass(classID))
    {
        error = PrintfToString("Cannot add component of type '%s' because it is abstract. Add component of type that is "
                               "derived from '%s' instead.",
                               name, name);
        return false;
    }
    return true;
}

bool AddEngineRequirements(GameObject& go, ClassID classID, RequestList& addList, RequestList& pending,
                           CoreString& error)
{
    const LabeledArray<ClassID> required = GetRequiredComponents(classID);
    for (ClassID each : required)
    {
        if (go.CountDerivedComponents(each) > 0 || PendingDerivesFrom(pending, each))
            continue;
        if (IsAbstractClass(each))
            return RefuseAbstractRequirement(go, each, error);
        if (!CanAddComponent(go, each, nullptr, addList, pending, error))
            return false;
    }
    return true;
}

const char* ScriptStatusText(ScriptComponentFacts& facts, Object* asset, int32_t status)
{
    if (status == -3)
        return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the "
               "script!";
    if (facts.ScriptAssetIsEditorScript(asset))
        return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside "
               "the 'Editor' folder.";
    switch (status)
    {
    case -5: return "Can't add script behaviour %s. The script can't be an interface!";
    case -4: return "Can't add script behaviour %s. The script class can't be abstract!";
    case -1:
        return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and "
               "try again.";
    case -6: return "Can't add script behaviour %s. Generic ScriptBehaviours are not supported!";
    default: return "Can't add script behaviour %s. The script needs to derive from ScriptBehaviour!";
    }
}

bool PassesScriptStatus(ScriptClass* scriptClass, CoreString& error)
{
    ScriptComponentFacts& facts = Facts();
    Object* asset = scriptClass != nullptr ? facts.FindScriptAssetByClass(scriptClass) : nullptr;
    const int32_t status = asset != nullptr ? facts.ScriptAssetClassStatus(asset) : 0;
    if (status == 0)
        return true;
    error = PrintfToString(ScriptStatusText(facts, asset, status), asset->GetName());
    return false;
}

bool PassesSingleInstanceRule(GameObject& go, ScriptClass* scriptClass, CoreString& error)
{
    ScriptComponentFacts& facts = Facts();
    ScriptClass* parent = scriptClass != nullptr ? facts.ParentClassDisallowingMultipleInclusion(scriptClass) : nullptr;
    if (parent == nullptr)
        return true;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (!IsScriptComponentClass(go.GetComponentClassIDAtIndex(i)))
            continue;
        ScriptClass* existing = facts.ScriptClassOf(go.GetComponentAtIndex(i));
        if (existing == nullptr || !facts.ClassIsSubclassOf(existing, parent))
            continue;
        Object* asset = facts.FindScriptAssetByClass(scriptClass);
        const char* added = asset != nullptr ? facts.ScriptAssetClassName(asset) : facts.ClassName(scriptClass);
        error = PrintfToString("Can't add '%s' to %s because a '%s' is already added to the game object!", added,
                               go.GetName(), facts.ClassName(existing));
        if (existing != parent)
            error += PrintfToString("\nA GameObject can only contain one '%s' component", facts.ClassName(parent));
        return false;
    }
    return true;
}

bool HasComponentOfScriptClass(GameObject& go, ScriptClass* klass)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (ScriptComponentIsOfClass(go.GetComponentAtIndex(i), klass))
            return true;
    return false;
}

// The engine class a script-side requirement names: a class of the engine's own
// namespace whose engine class derives from Component; kNoClassID otherwise.
ClassID EngineClassOfScriptRequirement(ScriptClass* klass)
{
    ScriptComponentFacts& facts = Facts();
    if (CompareIgnoreCaseAscii(facts.ClassNamespace(klass), "OrvaneEngine") != 0)
        return kNoClassID;
    const ClassID classID = Object::FindClassIDByName(facts.ClassName(klass));
    return Object::IsDerivedFrom(classID, ClassIDs::Component) ? classID : kNoClassID;
}

bool AddScriptRequirements(GameObject& go, ScriptClass* scriptClass, RequestList& addList, RequestList& pending,
                           CoreString& error)
{
    if (scriptClass == nullptr)
        return true;
    ScriptComponentFacts& facts = Facts();
    LabeledArray<ScriptClass*> required{LabelAllocator<ScriptClass*>(MemoryLabel::TempAlloc)};
    facts.RequiredComponentClasses(scriptClass, required);
    for (ScriptClass* klass : required)
    {
        if (klass == nullptr || PendingIsOfScriptClass(pending, klass) || HasComponentOfScriptClass(go, klass))
            continue;
        const ClassID engineClass = EngineClassOfScriptRequirement(klass);
        if (engineClass != kNoClassID)
        {
            if (IsAbstractClass(engineClass))
                return RefuseAbstractRequirement(go, engineClass, error);
            if (!CanAddComponent(go, engineClass, nullptr, addList, pending, error))
                return false;
            continue;
        }
        Object* asset = facts.FindScriptAssetByClass(klass);
        if (asset == nullptr)
            continue;
        if (!CanAddComponent(go, ClassIDs::ScriptBehaviour, facts.ScriptAssetClass(asset), addList, pending, error))
            return false;
    }
    return true;
}

// Checks classID against the game object and the requests accepted so far;
// accepted requests, requirements first, are appended to the add list.
bool CanAddComponent(GameObject& go, ClassID classID, ScriptClass* scriptClass, RequestList& addList,
                     RequestList& pending, CoreString& error)
{
    if (!PassesExistingComponentChecks(go, classID, pending, error))
        return false;
    pending.push_back(ComponentRequest{classID, scriptClass});
    if (!AddEngineRequirements(go, classID, addList, pending, error))
        return false;
    if (classID == ClassIDs::ScriptBehaviour)
    {
        if (!PassesScriptStatus(scriptClass, error) || !PassesSingleInstanceRule(go, scriptClass, error) ||
            !AddScriptRequirements(go, scriptClass, addList, pending, error))
            return false;
    }
    addList.push_back(ComponentRequest{classID, scriptClass});
    return true;
}

// ---- Destroying ----

using HierarchyList = LabeledArray<ListedGameObject>;

// The arrays a hierarchy destruction works in: the objects to free, in order,
// the children lists of the walks, and the hierarchy as listed once.
struct DestroyArrays {
    LabeledArray<Object*> batch{LabelAllocator<Object*>(MemoryLabel::GarbageCollector)};
    LabeledArray<GameObject*> walk{LabelAllocator<GameObject*>(MemoryLabel::TempAlloc)};
    HierarchyList listed{LabelAllocator<ListedGameObject>(MemoryLabel::TempAlloc)};
};

// The arrays of the last destruction, kept (emptied, with their capacity) for
// the next one, so destroying hierarchies over and over takes no allocation
// for them. A destruction that starts while another holds them (from a
// destructor or a callback) makes arrays of its own. Main thread; freed at the
// runtime cleanup.
DestroyArrays* s_SpareDestroyArrays = nullptr;

DestroyArrays* TakeDestroyArrays()
{
    if (DestroyArrays* arrays = std::exchange(s_SpareDestroyArrays, nullptr))
        return arrays;
    return ORVANE_NEW(DestroyArrays, MemoryLabel::GarbageCollector)();
}

void ReturnDestroyArrays(DestroyArrays* arrays)
{
    arrays->batch.clear();
    arrays->walk.clear();
    arrays->listed.clear();
    if (s_SpareDestroyArrays == nullptr)
        s_SpareDestroyArrays = arrays;
    else
        ORVANE_DELETE(arrays, MemoryLabel::GarbageCollector);
}

void FreeSpareDestroyArrays()
{
    ORVANE_DELETE(s_SpareDestroyArrays, MemoryLabel::GarbageCollector);
    s_SpareDestroyArrays = nullptr;
}

[[maybe_unused]] const bool s_DestroyArraysCallbacks =
    (AddRuntimeInitCleanupCallbacks(nullptr, &FreeSpareDestroyArrays, 0), true);

void ReportError(const CoreString& text, InstanceID context) { ErrorString(text.c_str(), context); }

// How far ahead of the object being destroyed the batch asks the memory
// system for an object.
constexpr size_t kFetchObjectAhead = 8;

// Unregisters and deletes one object of the batch (as DeleteWithoutUnregister
// does, the memory freed through the batch's loop).
[[gnu::always_inline]] inline void DestroyBatchEntry(Object* object, LabelledFreeLoop& frees)
{
    Object::UnregisterInstanceID(object);
    const MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    frees.Free(object, label);
}

// The batch holds no null entry: the collection and the listing leave null
// components out.
void DestroyBatch(const LabeledArray<Object*>& batch)
{
    Object::LockRegistry();
    LabelledFreeLoop frees;
    Object* const* objects = batch.data();
    const size_t count = batch.size();
    // Every entry but the last few has an entry to ask for ahead of it: that
    // part runs without checking the bounds.
    const size_t withAhead = count > kFetchObjectAhead ? count - kFetchObjectAhead : 0;
    size_t i = 0;
    for (; i < withAhead; ++i)
    {
        __builtin_prefetch(objects[i + kFetchObjectAhead], 1);
        DestroyBatchEntry(objects[i], frees);
    }
    for (; i < count; ++i)
        DestroyBatchEntry(objects[i], frees);
    Object::UnlockRegistry();
}

// Whether a walk asks the memory system for the children ahead of visiting
// them: worth it on the first walk over a hierarchy only; the walks after it
// find the same objects still in the cache.
enum class ChildFetch : bool { kSkip, kAhead };

// Appends the game objects of the transform's children, in child order.
void AppendChildGameObjects(GameObject& go, LabeledArray<GameObject*>& out, ChildFetch fetch)
{
    Transform* transform = go.GetTransform();
    if (transform != nullptr && fetch == ChildFetch::kAhead)
        transform->FetchChildren();
    for (int i = 0; transform != nullptr && i < transform->GetChildCount(); ++i)
        if (Transform* child = transform->ChildAt(i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                out.push_back(childObject);
}

// The walks below list a game object's children at the end of one array shared
// by the whole walk (the list is taken before the children are visited, as
// callbacks may change the hierarchy), visit them, and cut the array back.

void CutWalk(LabeledArray<GameObject*>& walk, size_t first)
{
    walk.erase(walk.begin() + static_cast<ptrdiff_t>(first), walk.end());
}

void PrepareHierarchy(GameObject& go, size_t& count, LabeledArray<GameObject*>& walk, ChildFetch fetch);

// Marks the game object and its components as being destroyed (their
// callbacks run) and counts the objects it adds to the batch.
void PrepareGameObject(GameObject& go, size_t& count)
{
    go.WillDestroyGameObject();
    count += static_cast<size_t>(go.GetComponentCount()) + 1;
}

// PrepareGameObject for a listed game object, while the list describes it: a
// game object whose components do not hear the call gets the flag alone.
void PrepareListedGameObject(const ListedGameObject& entry, size_t& count)
{
    GameObject& go = *entry.go;
    if (entry.quietDestroy)
        go.WillDestroyQuietGameObject();
    else
        go.WillDestroyGameObject();
    count += static_cast<size_t>(go.GetComponentCount()) + 1;
}

// Lists the game object's children as they are now, then prepares each.
void PrepareChildren(GameObject& go, size_t& count, LabeledArray<GameObject*>& walk, ChildFetch fetch)
{
    const size_t first = walk.size();
    AppendChildGameObjects(go, walk, fetch);
    const size_t end = walk.size();
    for (size_t i = first; i < end; ++i)
        PrepareHierarchy(*walk[i], count, walk, fetch);
    CutWalk(walk, first);
}

void PrepareHierarchy(GameObject& go, size_t& count, LabeledArray<GameObject*>& walk, ChildFetch fetch)
{
    if (go.IsActivating())
    {
        ErrorString(kActivatingGameObjectText, go.GetInstanceID());
        return;
    }
    PrepareGameObject(go, count);
    PrepareChildren(go, count, walk, fetch);
}

// Lists the hierarchy of go (go first) in pre-order, once, for the passes
// below to run over instead of walking the transforms again, and its objects
// as the collection would take them. Resolves nothing: false, with a partial
// list, when a link on the way is not resolved yet (the walks that resolve as
// they go then run, so that nothing is loaded earlier than it would be).
bool ListHierarchy(GameObject& go, HierarchyListing& listing, ChildFetch fetch)
{
    const size_t self = listing.AddGameObject(go);
    if (Transform* transform = go.GetTransform())
    {
        if (fetch == ChildFetch::kAhead)
            transform->FetchChildren();
        for (int i = 0; i < transform->GetChildCount(); ++i)
        {
            const TaggedPPtr<Transform>& entry = transform->ChildEntry(i);
            if (!entry.IsResolved())
                return false;
            Transform* child = entry.GetResolvedOrNull();
            if (child == nullptr)
                continue;
            if (child->IsAttached() && child->GetResolvedGameObjectOrNull() == nullptr)
                return false;
            GameObject* childObject = child->GetGameObjectPtr();
            if (childObject != nullptr && !ListHierarchy(*childObject, listing, fetch))
                return false;
        }
    }
    listing.listed[self].quietDestroy = go.ListOwnObjects(listing);
    listing.EndSubtree(self);
    return true;
}

// Prepares the listed game objects in the order PrepareHierarchy visits them:
// each children list that walk would take equals the listed one while the
// stamp holds. Once a callback has changed the hierarchy, the children of the
// game object just prepared and the subtrees of the listed game objects still
// ahead are walked as they are. True when the list still describes everything
// prepared, with no game object skipped.
bool PrepareListed(const HierarchyList& listed, const HierarchyStamp& stamp, size_t& count, LabeledArray<GameObject*>& walk)
{
    bool intact = true;
    for (size_t i = 0; i < listed.size();)
    {
        GameObject& go = *listed[i].go;
        if (go.IsActivating())
        {
            // Skipped with its subtree; the collection walk meets it again.
            ErrorString(kActivatingGameObjectText, go.GetInstanceID());
            intact = false;
            i = listed[i].end;
            continue;
        }
        PrepareListedGameObject(listed[i], count);
        if (!stamp.Holds())
        {
            PrepareChildren(go, count, walk, ChildFetch::kSkip);
            for (size_t next = listed[i].end; next < listed.size(); next = listed[next].end)
                PrepareHierarchy(*listed[next].go, count, walk, ChildFetch::kSkip);
            return false;
        }
        ++i;
    }
    return intact;
}

// Takes the game object's transform out of its parent's list (the messages of
// that go out). True when the list that the stamp dates still describes the
// hierarchy after it: the stamp then counts the detach's own change.
bool DetachListedRoot(GameObject& go, HierarchyStamp& stamp)
{
    Transform* transform = go.GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    if (parent == nullptr)
        return true;
    const int siblings = parent->GetChildCount();
    transform->RemoveFromParent(true);
    ++stamp.hierarchyChanges;
    // Holding first: the parent is still there when nothing was freed.
    return stamp.Holds() && parent->GetChildCount() == siblings - 1;
}

[[gnu::noinline]] void DetachFromFile(Object* object)
{
    if (PersistentManager* manager = PersistentManagerInstance())
        manager->DetachObject(object->GetInstanceID(), kDetachMarkDestroyed);
}

[[gnu::always_inline]] inline void CollectObject(Object* object, LabeledArray<Object*>& batch)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
        DetachFromFile(object);
    batch.push_back(object);
}

// Adds the game object's components, then the game object, to the batch.
void CollectGameObject(GameObject& go, LabeledArray<Object*>& batch)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
        CollectObject(go.GetComponentAtIndex(i), batch);
    CollectObject(&go, batch);
}

void CollectHierarchy(GameObject& go, LabeledArray<Object*>& batch, LabeledArray<GameObject*>& walk)
{
    if (go.IsActivating())
    {
        if (Transform* transform = go.GetTransform())
            transform->RemoveFromParent(true);
        ErrorString(kActivatingGameObjectText, go.GetInstanceID());
        return;
    }
    const size_t first = walk.size();
    AppendChildGameObjects(go, walk, ChildFetch::kSkip);
    const size_t end = walk.size();
    for (size_t i = first; i < end; ++i)
        CollectHierarchy(*walk[i], batch, walk);
    CutWalk(walk, first);
    CollectGameObject(go, batch);
}

// What CollectObject does besides adding to the batch, over objects listed
// for it in batch order.
void DetachPersistentFromFiles(const LabeledArray<Object*>& objects)
{
    for (Object* object : objects)
        if (object->IsPersistent())
            DetachFromFile(object);
}

// CollectHierarchy over listed entry index: the children's subtrees in order,
// then the game object's own objects.
void CollectListed(const HierarchyList& listed, size_t index, LabeledArray<Object*>& batch)
{
    for (size_t child = index + 1; child < listed[index].end; child = listed[child].end)
        CollectListed(listed, child, batch);
    CollectGameObject(*listed[index].go, batch);
}

void DestroyComponentChecked(Component& component, bool skipDependencyCheck)
{
    ScriptComponentFacts& facts = Facts();
    if (IsScriptComponentClass(component.GetCachedClassID()) && facts.IsBeingDestroyed(&component))
    {
        ErrorString(kMultipleDestroyText);
        return;
    }
    GameObject* go = component.GetGameObjectPtr();
    if (go == nullptr)
    {
        component.WillDestroyGameObject();
        DestroyObjectAndFree(&component);
        return;
    }
    if (IsImmediateDestroyForbidden())
    {
        ErrorString("Destroying components immediately is not permitted during physics trigger/contact, animation event "
                    "callbacks or OnValidate. You must use Destroy instead.",
                    component.GetInstanceID());
        return;
    }
    if (go->IsBeingDestroyed())
    {
        ErrorString(kMultipleDestroyText);
        return;
    }
    if (go->IsActivating())
    {
        ErrorString("Cannot destroy Component while GameObject is being activated or deactivated.", go->GetInstanceID());
        return;
    }
    if (!skipDependencyCheck)
    {
        CoreString error;
        if (!CanRemoveComponent(&component, &error))
        {
            // A component that its game object does not list gives no reason of
            // its own; say what is wrong instead of logging an empty line.
            if (error.empty())
                error = PrintfToString("Can't destroy %s component: the game object '%s' does not list it.",
                                       Object::ClassName(&component), go->GetName());
            ReportError(error, component.GetInstanceID());
            return;
        }
    }
    if (component.GetCachedClassID() == ClassIDs::RectTransform)
    {
        ReportError(PrintfToString("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, "
                                   "please call 'Destroy' on the game object instead. Destroying the RectTransform "
                                   "component is not allowed.",
                                   go->GetName()),
                    component.GetInstanceID());
        return;
    }
    const InstanceID id = component.GetInstanceID();
    if (go->IsActiveInHierarchy())
    {
        component.Deactivate(kWillDestroySingleComponent);
        if (!IsAlive(id))
            return;
    }
    component.WillDestroyGameObject();
    if (!IsAlive(id))
        return;
    const int index = go->GetComponentIndex(&component);
    if (index < 0)
        ErrorString("Component Removing internal failure");
    else
        go->RemoveComponentAtIndex(index);
    DestroyObjectAndFree(&component);
}

bool ParentIsActivating(GameObject& go)
{
    Transform* transform = go.GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    return parentObject != nullptr && parentObject->IsActivating();
}

void DestroyGameObjectChecked(GameObject& go)
{
    if (IsImmediateDestroyForbidden())
    {
        ErrorString("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                    "callbacks or OnValidate. You must use Destroy instead.",
                    go.GetInstanceID());
        return;
    }
    if (go.IsBeingDestroyed())
    {
        ErrorString(kMultipleDestroyText);
        return;
    }
    if (go.IsActivating() || ParentIsActivating(go))
    {
        ErrorString(kActivatingGameObjectText, go.GetInstanceID());
        return;
    }
    DestroyGameObject(&go);
}

GameObject* NewGameObject(const char* name, const uint32_t* hideFlags)
{
    Object* created =
        Object::CreateByClassID(ClassIDs::GameObject, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    auto* go = static_cast<GameObject*>(created);
    if (go == nullptr)
        return nullptr;
    if (hideFlags != nullptr)
        go->SetHideFlags(*hideFlags);
    go->Reset();
    go->SetName(name);
    go->OnAwake(4);
    return go;
}

}  // namespace

// ---- Creating ----

GameObject* CreateGameObject(const char* name, std::initializer_list<const char*> componentNames)
{
    GameObject* go = NewGameObject(name, nullptr);
    if (go == nullptr)
        return nullptr;
    go->Activate();
    AddComponentsByName(*go, componentNames);
    return go;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          std::initializer_list<const char*> componentNames)
{
    GameObject* go = NewGameObject(name, &hideFlags);
    if (go == nullptr)
        return nullptr;
    if (activate)
        go->Activate();
    AddComponentsByName(*go, componentNames);
    return go;
}

GameObject* CreateGameObjectWithTransform(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", {"Transform"});
}

// ---- Adding ----

void AddComponentsByName(GameObject& go, std::initializer_list<const char*> componentNames)
{
    for (const char* name : componentNames)
    {
        CoreString error;
        if (AddComponentByName(go, name, &error) == nullptr)
            ErrorString(error.c_str());
    }
}

Component* AddComponentByName(GameObject& go, const char* name, CoreString* error)
{
    CoreString ownError;
    CoreString& text = error != nullptr ? *error : ownError;
    text.clear();
    if (name == nullptr)
        name = "";
    const size_t prefixLength = std::strlen(kEngineNamespacePrefix);
    if (std::strncmp(name, kEngineNamespacePrefix, prefixLength) == 0)
        name += prefixLength;

    const ClassID classID = Object::FindClassIDByName(name);
    if (classID != kNoClassID && Object::IsDerivedFrom(classID, ClassIDs::Component))
        return AddComponentChecked(go, classID, nullptr, &text);
    ScriptComponentFacts& facts = Facts();
    if (Object* asset = facts.FindScriptAssetByClassName(name))
        return AddComponentChecked(go, ClassIDs::ScriptBehaviour, facts.ScriptAssetClass(asset), &text);
    if (classID == kNoClassID)
        text = PrintfToString("Can't add component because class '%s' doesn't exist!", name);
    else
        text = PrintfToString("Can't add component because '%s' is not derived from Component.", name);
    return nullptr;
}

Component* AddComponentChecked(GameObject& go, ClassID classID, ScriptClass* scriptClass, CoreString* error)
{
    CoreString ownError;
    CoreString& text = error != nullptr ? *error : ownError;
    text.clear();
    RequestList addList{LabelAllocator<ComponentRequest>(MemoryLabel::TempAlloc)};
    RequestList pending{LabelAllocator<ComponentRequest>(MemoryLabel::TempAlloc)};
    if (!CanAddComponent(go, classID, scriptClass, addList, pending, text) || addList.empty())
        return nullptr;
    text.clear();
    // A component's own code may destroy the game object while it is added.
    const InstanceID goID = go.GetInstanceID();
    Component* added = nullptr;
    for (const ComponentRequest& request : addList)
    {
        if (!IsAlive(goID))
            return nullptr;
        CoreString requestError;
        added = AddComponentUnchecked(go, request.classID, request.scriptClass, &requestError);
        text += requestError;
    }
    return added;
}

Component* AddComponentUnchecked(GameObject& go, ClassID classID, ScriptClass* scriptClass, CoreString* error)
{
    if (classID == ClassIDs::Transform && go.QueryComponentExact(ClassIDs::Transform) != nullptr)
    {
        if (error != nullptr)
            *error = PrintfToString("Can't add a %s component because one is already added.", "Transform");
        return nullptr;
    }
    // Only component classes can be attached; anything else counts as not producible.
    Object* created = Object::IsDerivedFrom(classID, ClassIDs::Component)
                          ? Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register)
                          : nullptr;
    if (created == nullptr)
    {
        if (error != nullptr)
            *error = PrintfToString("Can't add component because the component '%s' can't be produced.",
                                    ClassNameOf(classID));
        return nullptr;
    }
    auto* component = static_cast<Component*>(created);
    const InstanceID id = component->GetInstanceID();
    component->Reset();
    go.AddComponentInternal(component);
    if (IsScriptComponentClass(classID))
    {
        ScriptComponentFacts& facts = Facts();
        Object* asset = scriptClass != nullptr ? facts.FindScriptAssetByClass(scriptClass) : nullptr;
        facts.AssignScript(component, asset, scriptClass);
        if (!IsAlive(id))
            return nullptr;
    }
    component->Reset();
    component->ScriptReset();
    if (classID == ClassIDs::Transform || classID == ClassIDs::RectTransform)
    {
        go.EnsureUniqueTransform(classID == ClassIDs::Transform, true);
        // A second transform of the same kind is merged into the first one.
        if (!IsAlive(id))
            return nullptr;
    }
    component->OnAwake(4);
    return component;
}

ScriptObject* ScriptAddComponentByName(GameObject& go, const char* name)
{
    CoreString error;
    const InstanceID goID = go.GetInstanceID();
    Component* component = AddComponentByName(go, name, &error);
    if (component == nullptr)
    {
        LogString(error.c_str(), IsAlive(goID) ? goID : 0);
        return nullptr;
    }
    return component->GetScriptObject();
}

Component* AddComponentOfScriptType(GameObject& go, ScriptObject* type, CoreString* error)
{
    ScriptComponentFacts& facts = Facts();
    ScriptClass* klass = facts.ScriptClassFromTypeObject(type);
    ScriptClass* scriptBehaviour = facts.ScriptBehaviourClass();
    if (klass != nullptr && scriptBehaviour != nullptr && facts.ClassIsSubclassOf(klass, scriptBehaviour))
    {
        if (facts.FindScriptAssetByClass(klass) == nullptr)
            facts.CreateScriptAssetForClass(klass);
        return AddComponentChecked(go, ClassIDs::ScriptBehaviour, klass, error);
    }
    const char* name = klass != nullptr ? facts.ClassName(klass) : "";
    return AddComponentChecked(go, Object::FindClassIDByName(name), nullptr, error);
}

ScriptObject* ScriptAddComponentWithType(GameObject& go, ScriptObject* type)
{
    const InstanceID goID = go.GetInstanceID();
    CoreString error;
    Component* component = AddComponentOfScriptType(go, type, &error);
    if (component == nullptr)
    {
        LogString(error.c_str(), IsAlive(goID) ? goID : 0);
        return nullptr;
    }
    return component->GetScriptObject();
}

bool ScriptComponentIsOfClass(Object* object, ScriptClass* klass)
{
    if (object == nullptr || klass == nullptr)
        return false;
    ScriptComponentFacts& facts = Facts();
    const ClassID classID = object->GetCachedClassID();
    ScriptClass* own = IsScriptComponentClass(classID) ? facts.ScriptClassOf(object) : facts.ScriptClassForClassID(classID);
    return own != nullptr && facts.ClassIsSubclassOf(own, klass);
}

// ---- Removing and destroying ----

bool CanRemoveComponent(Component* component, CoreString* error)
{
    GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (go == nullptr || go->GetComponentIndex(component) < 0)
        return false;
    CoreString ownError;
    CoreString& text = error != nullptr ? *error : ownError;
    const ClassID classID = component->GetCachedClassID();
    if (classID == ClassIDs::Transform)
    {
        text = PrintfToString("Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
                              "call 'Destroy' on the game object instead. Destroying the transform component is not "
                              "allowed.",
                              go->GetName());
        return false;
    }
    ScriptComponentFacts& facts = Facts();
    const bool isScript = IsScriptComponentClass(classID);
    ScriptClass* scriptClass = isScript ? facts.ScriptClassOf(component) : nullptr;
    CoreString dependents;
    int sameKind = 0;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component* other = go->GetComponentAtIndex(i);
        if (other == nullptr)
            continue;
        const ClassID otherClass = other->GetCachedClassID();
        const LabeledArray<ClassID>& required = GetRequiredComponents(otherClass);
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassName(other);
        }
        if (isScript ? IsScriptComponentClass(otherClass) && facts.ScriptClassOf(other) == scriptClass
                     : otherClass == classID)
            ++sameKind;
    }
    if (!dependents.empty() && sameKind < 2)
    {
        text = PrintfToString("Can't remove %s because %s depends on it", ComponentDisplayName(component).c_str(),
                              dependents.c_str());
        return false;
    }
    text.clear();
    return true;
}

void DestroyObjectChecked(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    const ClassID classID = object->GetCachedClassID();
    if (Object::IsDerivedFrom(classID, ClassIDs::Component))
        DestroyComponentChecked(*static_cast<Component*>(object), skipDependencyCheck);
    else if (Object::IsDerivedFrom(classID, ClassIDs::GameObject))
        DestroyGameObjectChecked(*static_cast<GameObject*>(object));
    else if (Object::IsDerivedFrom(classID, ClassIDs::AssetBundle))
        ErrorString("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset "
                    "bundle.",
                    object->GetInstanceID());
    else
        DestroyObjectAndFree(object);
}

// Lists the hierarchy anew when the list no longer describes it.
bool RelistIfChanged(GameObject& go, HierarchyListing& listing, HierarchyStamp& stamp, bool listIntact)
{
    if (listIntact && stamp.Holds())
        return true;
    listing.Clear();
    stamp = HierarchyStamp::Now();
    return ListHierarchy(go, listing, ChildFetch::kSkip);
}

// Fills the batch as CollectHierarchy would: from the listing while it still
// describes the hierarchy.
void CollectIntoBatch(GameObject& go, const HierarchyListing& listing, bool listIntact, const HierarchyStamp& stamp,
                      DestroyArrays& arrays)
{
    if (listIntact && stamp.Holds() && listing.objectsComplete)
    {
        // The listed objects are the batch already.
        DetachPersistentFromFiles(arrays.batch);
        return;
    }
    arrays.batch.clear();
    if (listIntact && stamp.Holds())
        CollectListed(arrays.listed, 0, arrays.batch);
    else
        CollectHierarchy(go, arrays.batch, arrays.walk);
}

void DestroyGameObject(GameObject* go)
{
    if (go == nullptr)
        return;
    const InstanceID id = go->GetInstanceID();
    // Deactivating an active hierarchy walks all of it: the walks below then
    // find it in the cache.
    const bool active = go->IsActiveInHierarchy();
    const ChildFetch fetch = active ? ChildFetch::kSkip : ChildFetch::kAhead;
    DestroyArrays* arrays = TakeDestroyArrays();
    // The hierarchy is listed once: by the deactivation as it walks an active
    // hierarchy, else on its own (there is nothing to deactivate). Preparing
    // and collecting run over the list while nothing changes the hierarchy,
    // and walk it where something did.
    HierarchyStamp stamp = HierarchyStamp::Now();
    HierarchyListing listing{arrays->listed, arrays->batch};
    bool listIntact = false;
    if (active)
    {
        listIntact = go->DeactivateListing(kWillDestroyGameObject, listing, stamp);
    }
    else
    {
        listIntact = ListHierarchy(*go, listing, ChildFetch::kAhead);
        go->Deactivate(kWillDestroyGameObject);
    }
    if (!IsAlive(id))
    {
        ReturnDestroyArrays(arrays);
        return;
    }
    listIntact = RelistIfChanged(*go, listing, stamp, listIntact);
    size_t count = 0;
    if (listIntact)
        listIntact = PrepareListed(arrays->listed, stamp, count, arrays->walk);
    else
        PrepareHierarchy(*go, count, arrays->walk, fetch);
    listIntact = DetachListedRoot(*go, stamp) && listIntact;
    arrays->batch.reserve(count);
    CollectIntoBatch(*go, listing, listIntact, stamp, *arrays);
    DestroyBatch(arrays->batch);
    ReturnDestroyArrays(arrays);
}

void DestroyObjectsByID(const InstanceID* ids, int count)
{
    // Each id is looked up when its turn comes, under the registry lock, so an
    // id listed twice (or an object that an earlier destructor took with it)
    // is destroyed once.
    Object::LockRegistry();
    for (int i = 0; ids != nullptr && i < count; ++i)
    {
        Object* object = Object::FindInstanceID(ids[i]);
        if (object == nullptr)
            continue;
        Object::UnregisterInstanceID(object);
        Object::DeleteWithoutUnregister(object);
    }
    Object::UnlockRegistry();
}

namespace {

void DestroyWhenDue(Object* object, void* /*userData*/)
{
    DestroyObjectChecked(object, false);
}

}  // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    if (object == nullptr)
        return;
    DelayedCallManagerInstance().ScheduleCall(&DestroyWhenDue, object->GetInstanceID(), nullptr, nullptr,
                                              kDelayedCallEndOfFrame, delay, 0.0f);
}

// ---- Loaded hierarchies ----

namespace {

// The loaded objects by kind, as ids: a pass finds each object again by its
// id, since an earlier pass may have destroyed it.
struct LoadedHierarchy {
    explicit LoadedHierarchy(const LabeledArray<InstanceID>& loadedIDs);

    LabeledArray<InstanceID> gameObjects{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    LabeledArray<InstanceID> components{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    LabeledArray<InstanceID> transforms{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
};

LoadedHierarchy::LoadedHierarchy(const LabeledArray<InstanceID>& loadedIDs)
{
    for (InstanceID id : loadedIDs) {
        Object* object = Object::FindInstanceID(id);
        if (dynamic_cast<GameObject*>(object) != nullptr)
            gameObjects.push_back(id);
        if (dynamic_cast<Component*>(object) != nullptr)
            components.push_back(id);
        if (dynamic_cast<Transform*>(object) != nullptr)
            transforms.push_back(id);
    }
}

// The object of an id of one of the lists above, null once destroyed.
template <class T>
T* FindLoaded(InstanceID id)
{
    return static_cast<T*>(Object::FindInstanceID(id));
}

void Report(const char* text, InstanceID context) { ErrorString(text, context); }

// A transform without a game object leaves every hierarchy; a link to a
// parent without one is cut.
void DetachTransformsWithoutGameObjects(const LabeledArray<InstanceID>& transforms)
{
    for (InstanceID id : transforms) {
        Transform* transform = FindLoaded<Transform>(id);
        if (transform == nullptr)
            continue;
        if (transform->GetGameObjectPtr() == nullptr) {
            if (transform->GetParent() != nullptr || transform->GetChildCount() > 0)
                Report("Transform has no game object; it was taken out of the hierarchy.", id);
            transform->CutParentLink();
            transform->ClearChildEntries();
            continue;
        }
        const Transform* parent = transform->GetParent();
        if (parent != nullptr && parent->GetGameObjectPtr() == nullptr) {
            Report("Transform parent has no game object; the link to the parent was removed.", id);
            transform->SetFatherEntry(nullptr);
        }
    }
}

// Cuts every parent cycle and every link below the depth limit. The depth of
// each transform is found once, by walking up to a transform whose depth is
// known (or to a root) and handing the depths back down the walk: linear in
// the number of transforms however the parents are linked.
class HierarchyDepths {
public:
    void Walk(Transform* start)
    {
        while (start != nullptr && m_Depth.find(start) == m_Depth.end() && !WalkOnce(start)) {
        }
    }

private:
    static constexpr int kOnWalk = -1;

    // False when a cycle was cut and the walk must start again.
    bool WalkOnce(Transform* start)
    {
        m_Path.clear();
        int above = -1;
        for (Transform* transform = start; transform != nullptr; transform = transform->GetParent()) {
            const auto known = m_Depth.find(transform);
            if (known != m_Depth.end() && known->second != kOnWalk) {
                above = known->second;
                break;
            }
            if (known != m_Depth.end()) {
                Report("Transform parent links form a cycle; the link to the parent was removed.",
                       transform->GetInstanceID());
                transform->CutParentLink();
                for (Transform* walked : m_Path)
                    m_Depth.erase(walked);
                return false;
            }
            m_Depth.emplace(transform, kOnWalk);
            m_Path.push_back(transform);
        }
        for (size_t i = m_Path.size(); i-- > 0;) {
            int depth = above + 1;
            if (depth > kMaxLoadedHierarchyDepth) {
                Report(PrintfToString("Transform lies deeper than %d levels in its hierarchy; the link to the parent "
                                      "was removed.",
                                      kMaxLoadedHierarchyDepth)
                           .c_str(),
                       m_Path[i]->GetInstanceID());
                m_Path[i]->CutParentLink();
                depth = 0;
            }
            m_Depth[m_Path[i]] = depth;
            above = depth;
        }
        return true;
    }

    std::unordered_map<const Transform*, int> m_Depth;
    std::vector<Transform*> m_Path;
};

// Each loaded transform's child list keeps the children that load, name it
// as their parent and are not listed before (the texts of the transform's
// consistency check); then each loaded transform is listed by its parent.
void RepairChildLists(const LabeledArray<InstanceID>& transforms)
{
    std::unordered_set<const Transform*> listed;
    std::unordered_set<const Transform*> scanned;
    std::vector<Transform*> kept;
    std::vector<Transform*> duplicated;
    for (InstanceID id : transforms) {
        Transform* transform = FindLoaded<Transform>(id);
        if (transform == nullptr)
            continue;
        scanned.insert(transform);
        kept.clear();
        duplicated.clear();
        const int count = transform->GetChildCount();
        for (int i = 0; i < count; ++i) {
            Transform* child = transform->ChildAt(i);
            if (child == nullptr)
                Report("CheckConsistency: Transform child can't be loaded", id);
            else if (child->GetParent() != transform)
                Report("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            else if (!listed.insert(child).second) {
                if (std::find(duplicated.begin(), duplicated.end(), child) == duplicated.end())
                    duplicated.push_back(child);
            } else
                kept.push_back(child);
        }
        for (Transform* child : duplicated)
            Report("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
                   "from parent",
                   child->GetInstanceID());
        if (static_cast<int>(kept.size()) == count)
            continue;
        transform->ClearChildEntries();
        for (Transform* child : kept)
            transform->AppendChildEntry(child);
    }
    for (InstanceID id : transforms) {
        Transform* transform = FindLoaded<Transform>(id);
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        if (parent == nullptr)
            continue;
        const bool listedByParent =
            scanned.count(parent) != 0 ? listed.count(transform) != 0 : parent->ListsChild(transform);
        if (!listedByParent)
            parent->AppendChildEntry(transform);
    }
}

void RepairTransformLinks(const LabeledArray<InstanceID>& transforms)
{
    DetachTransformsWithoutGameObjects(transforms);
    HierarchyDepths depths;
    for (InstanceID id : transforms)
        depths.Walk(FindLoaded<Transform>(id));
    RepairChildLists(transforms);
}

// A component whose game object does not list it is attached to it, as the
// component's consistency check does, but without awakening it: the whole
// level is awakened afterwards.
void AttachUnlistedComponents(const LabeledArray<InstanceID>& components)
{
    for (InstanceID id : components)
        if (Component* component = FindLoaded<Component>(id))
            component->AttachToUnlistingGameObject(false);
}

// A game object's repair may destroy a component that a game object repaired
// after it lists too (a transform that names a game object with a transform of
// its own is destroyed there as the extra one): the lists hold ids again
// before the first repair, so that such an entry is looked up, reads as
// missing and is removed, rather than followed to the freed component.
// Nothing is destroyed before this.
void UnresolveComponentLists(const LabeledArray<InstanceID>& gameObjects)
{
    for (InstanceID id : gameObjects)
        if (GameObject* go = FindLoaded<GameObject>(id))
            go->UnresolveComponentEntries();
}

// Nothing in a level owns a component without a game object, and nothing
// would ever destroy it; the hierarchy no longer links to it.
void DestroyComponentsWithoutGameObjects(const LabeledArray<InstanceID>& components)
{
    for (InstanceID id : components) {
        Component* component = FindLoaded<Component>(id);
        if (component == nullptr || component->GetGameObjectPtr() != nullptr)
            continue;
        Report(PrintfToString("Component %s has no game object; it was removed.", Object::ClassName(component)).c_str(),
               id);
        DestroyObjectAndFree(component);
    }
}

}  // namespace

void RepairLoadedHierarchies(const LabeledArray<InstanceID>& loadedIDs)
{
    // Each pass finds its objects by id again: the game objects' repair may
    // destroy transforms (moving their children), so the transforms are
    // repaired once more after it.
    const LoadedHierarchy loaded(loadedIDs);
    RepairTransformLinks(loaded.transforms);
    AttachUnlistedComponents(loaded.components);
    UnresolveComponentLists(loaded.gameObjects);
    for (InstanceID id : loaded.gameObjects)
        if (GameObject* go = FindLoaded<GameObject>(id))
            go->RepairLoadedLinks();
    RepairTransformLinks(loaded.transforms);
    DestroyComponentsWithoutGameObjects(loaded.components);
}
