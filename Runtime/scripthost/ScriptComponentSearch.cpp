#include "Runtime/scripthost/ScriptComponentSearch.h"

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

using ComponentList = LabeledArray<Component*>;

constexpr size_t kFirstCollectionCapacity = 10;

// What a search looks for: an engine class, or a script class.
struct SearchTarget {
    ClassID nativeClassID = -1;
    ScriptClass* scriptClass = nullptr;

    bool IsEmpty() const { return nativeClassID == -1 && scriptClass == nullptr; }
};

struct CollectOptions {
    bool recursive;
    bool includeInactive;
    bool inParents;
};

SearchTarget ClassifySearchClass(ScriptClass* klass)
{
    SearchTarget target;
    if (klass == nullptr)
        return target;
    const ClassID classID = ScriptingManagerInstance().ClassIDForScriptClass(klass);
    if (classID != -1)
        target.nativeClassID = classID;
    else
        target.scriptClass = klass;
    return target;
}

bool NativeClassMatches(ClassID entryClassID, ClassID requested)
{
    if (entryClassID == requested)
        return true;
    if (requested == ClassIDs::Camera || requested == ClassIDs::Animation)
        return false;
    return Object::IsDerivedFrom(entryClassID, requested);
}

// The entry's component when it matches; null otherwise (also when its
// reference does not resolve).
Component* MatchEntry(GameObject::ComponentPair& entry, const SearchTarget& target)
{
    if (target.scriptClass == nullptr)
        return NativeClassMatches(entry.classID, target.nativeClassID) ? entry.component.Resolve() : nullptr;
    if (entry.classID != ClassIDs::ScriptBehaviour)
        return nullptr;
    Component* component = entry.component.Resolve();
    if (component == nullptr || component->GetClassID() != ClassIDs::ScriptBehaviour)
        return nullptr;
    ScriptClass* scriptClass = static_cast<ScriptBehaviour*>(component)->GetScriptClass();
    return scriptClass != nullptr && ScriptApi::ClassIsSubclassOf(scriptClass, target.scriptClass) ? component
                                                                                                    : nullptr;
}

Component* FindFirstMatch(GameObject& gameObject, const SearchTarget& target)
{
    GameObject::ComponentList& entries = gameObject.GetComponentListToWalk();
    for (GameObject::ComponentPair& entry : entries)
        if (Component* component = MatchEntry(entry, target))
            return component;
    return nullptr;
}

void CollectOn(GameObject& gameObject, const SearchTarget& target, bool includeInactive, ComponentList& out)
{
    if (!includeInactive && !gameObject.IsActiveInHierarchy())
        return;
    GameObject::ComponentList& entries = gameObject.GetComponentListToWalk();
    for (GameObject::ComponentPair& entry : entries)
    {
        Component* component = MatchEntry(entry, target);
        if (component == nullptr)
            continue;
        if (out.empty())
            out.reserve(kFirstCollectionCapacity);
        out.push_back(component);
    }
}

void CollectInChildren(GameObject& gameObject, const SearchTarget& target, bool includeInactive, ComponentList& out)
{
    CollectOn(gameObject, target, includeInactive, out);
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i)
    {
        Transform* child = transform->ChildAt(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject != nullptr)
            CollectInChildren(*childObject, target, includeInactive, out);
    }
}

void CollectInParents(GameObject& gameObject, const SearchTarget& target, bool includeInactive, ComponentList& out)
{
    CollectOn(gameObject, target, includeInactive, out);
    Transform* transform = gameObject.GetTransform();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (GameObject* parentObject = parent->GetGameObjectPtr())
            CollectOn(*parentObject, target, includeInactive, out);
}

void Collect(GameObject& gameObject, const SearchTarget& target, const CollectOptions& options, ComponentList& out)
{
    if (target.IsEmpty())
        return;
    if (!options.recursive)
        CollectOn(gameObject, target, options.includeInactive, out);
    else if (options.inParents)
        CollectInParents(gameObject, target, options.includeInactive, out);
    else
        CollectInChildren(gameObject, target, options.includeInactive, out);
}

ScriptClass* SystemObjectClass()
{
    return ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Object");
}

// The Component wrapper class; System.Object when the engine has none.
ScriptClass* ComponentWrapperClass()
{
    ScriptClass* klass = ScriptingManagerInstance().WrapperClassForClassID(ClassIDs::Component);
    return klass != nullptr ? klass : SystemObjectClass();
}

ScriptArray* NewObjectArray(ScriptClass* elementClass, size_t length)
{
    return ScriptApi::NewArray(elementClass != nullptr ? elementClass : SystemObjectClass(),
                               static_cast<int>(sizeof(ScriptObject*)), static_cast<intptr_t>(length));
}

template <class T>
T& FieldAt(ScriptObject* object, ScriptField* field)
{
    return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(object) + ScriptApi::FieldOffset(field));
}

// The generic list's fields, found by name on its class; all null when the
// object is no generic list.
struct ListFields {
    ScriptField* items = nullptr;
    ScriptField* size = nullptr;
    ScriptField* version = nullptr;

    ListFields() = default;
    explicit ListFields(ScriptClass* klass)
    {
        if (!ScriptApi::ClassIsGenericList(klass))
            return;
        items = ScriptApi::ClassFieldByName(klass, "_items");
        size = ScriptApi::ClassFieldByName(klass, "_size");
        version = ScriptApi::ClassFieldByName(klass, "_version");
    }
    bool Complete() const { return items != nullptr && size != nullptr && version != nullptr; }
};

// The list fields of the object's class. Each thread remembers the last class
// it asked about (lists of one kind are filled in runs, and classes live as
// long as the runtime), so a run looks the names up once.
const ListFields& ListFieldsOf(ScriptObject* list)
{
    thread_local ScriptClass* lastClass = nullptr;
    thread_local ListFields lastFields;
    ScriptClass* klass = ScriptApi::ObjectClass(list);
    if (klass != lastClass)
    {
        lastFields = ListFields(klass);
        lastClass = klass;
    }
    return lastFields;
}

}  // namespace

void CheckSearchType(ScriptObject* type)
{
    if (type == nullptr)
        ScriptApi::RaiseArgumentException("Type cannot be null.");
}

ScriptObject* GetComponentForScript(GameObject& gameObject, ScriptObject* type)
{
    CheckSearchType(type);
    return GetComponentOfClass(gameObject, ScriptApi::ClassFromTypeObject(type));
}

ScriptObject* GetComponentOfClass(GameObject& gameObject, ScriptClass* klass)
{
    const SearchTarget target = ClassifySearchClass(klass);
    if (target.IsEmpty())
        return nullptr;
    Component* component = FindFirstMatch(gameObject, target);
    return component != nullptr ? ObjectToScriptWrapper(component) : nullptr;
}

ScriptArray* GetComponentsForScript(GameObject& gameObject, ScriptObject* type, bool useTypeForArray, bool recursive,
                                    bool includeInactive, bool inParents)
{
    ScriptClass* klass = ScriptApi::ClassFromTypeObject(type);
    ComponentList found{LabelAllocator<Component*>(MemoryLabel::TempAlloc)};
    Collect(gameObject, ClassifySearchClass(klass), CollectOptions{recursive, includeInactive, inParents}, found);

    ScriptClass* elementClass = useTypeForArray && klass != nullptr ? klass : ComponentWrapperClass();
    ScriptArray* array = NewObjectArray(elementClass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        ScriptApi::SetArrayElementObject(array, static_cast<int>(i), ObjectToScriptWrapper(found[i]));
    return array;
}

void GetComponentsIntoListForScript(GameObject& gameObject, ScriptObject* searchType, ScriptObject* listElementType,
                                    bool recursive, bool includeInactive, bool inParents, ScriptObject* list)
{
    if (list == nullptr)
        ScriptApi::RaiseArgumentException("The results list cannot be null");
    const ListFields& fields = ListFieldsOf(list);
    if (!fields.Complete())
        return;

    ComponentList found{LabelAllocator<Component*>(MemoryLabel::TempAlloc)};
    Collect(gameObject, ClassifySearchClass(ScriptApi::ClassFromTypeObject(searchType)),
            CollectOptions{recursive, includeInactive, inParents}, found);

    const int count = static_cast<int>(found.size());
    ScriptArray*& items = FieldAt<ScriptArray*>(list, fields.items);
    if (ScriptApi::ArrayLength(items) < count)
        items = NewObjectArray(ScriptApi::ClassFromTypeObject(listElementType), found.size());
    for (int i = 0; i < count; ++i)
        ScriptApi::SetArrayElementObject(items, i, ObjectToScriptWrapper(found[static_cast<size_t>(i)]));
    for (int i = count; i < ScriptApi::ArrayLength(items); ++i)
        ScriptApi::SetArrayElementObject(items, i, nullptr);
    FieldAt<int32_t>(list, fields.size) = count;
    ++FieldAt<int32_t>(list, fields.version);
}
