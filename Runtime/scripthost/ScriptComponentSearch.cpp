#include "Runtime/scripthost/ScriptComponentSearch.h"

#include <array>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

// The matches of one search. The first few are kept in place, so the common
// search of one game object takes no memory; more go to a temporary array.
class ComponentList {
public:
    void push_back(Component* component)
    {
        if (m_Count < m_InPlace.size())
            m_InPlace[m_Count] = component;
        else
            m_Beyond.push_back(component);
        ++m_Count;
    }
    size_t size() const { return m_Count; }
    Component* operator[](size_t i) const
    {
        return i < m_InPlace.size() ? m_InPlace[i] : m_Beyond[i - m_InPlace.size()];
    }

private:
    std::array<Component*, 16> m_InPlace;
    LabeledArray<Component*> m_Beyond{LabelAllocator<Component*>(MemoryLabel::TempAlloc)};
    size_t m_Count = 0;
};

// What a search looks for: an engine class, or a script class. A script
// class search remembers its answer for the last script class it tested:
// components of one class often come in a row, and a class's ancestry never
// changes once it is set up.
struct SearchTarget {
    ClassID nativeClassID = -1;
    ScriptClass* scriptClass = nullptr;
    ScriptClass* lastTested = nullptr;
    bool lastAnswer = false;

    bool IsEmpty() const { return nativeClassID == -1 && scriptClass == nullptr; }
    bool AcceptsScriptClass(ScriptClass* klass)
    {
        if (klass != lastTested)
        {
            lastAnswer = ScriptApi::ClassIsSubclassOf(klass, scriptClass);
            lastTested = klass;
        }
        return lastAnswer;
    }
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
    // The twin of an engine class derives from the script-side Object class,
    // which an interface (or a generic parameter) never does: those search
    // script components without asking the class map.
    if (ScriptApi::ClassIsInterface(klass))
    {
        target.scriptClass = klass;
        return target;
    }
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
Component* MatchEntry(GameObject::ComponentPair& entry, SearchTarget& target)
{
    if (target.scriptClass == nullptr)
        return NativeClassMatches(entry.classID, target.nativeClassID) ? entry.component.Resolve() : nullptr;
    if (entry.classID != ClassIDs::ScriptBehaviour)
        return nullptr;
    Component* component = entry.component.Resolve();
    if (component == nullptr || component->GetCachedClassID() != ClassIDs::ScriptBehaviour)
        return nullptr;
    ScriptClass* scriptClass = static_cast<ScriptBehaviour*>(component)->GetScriptClass();
    return scriptClass != nullptr && target.AcceptsScriptClass(scriptClass) ? component : nullptr;
}

Component* FindFirstMatch(GameObject& gameObject, SearchTarget& target)
{
    GameObject::ComponentList& entries = gameObject.GetComponentListToWalk();
    for (GameObject::ComponentPair& entry : entries)
        if (Component* component = MatchEntry(entry, target))
            return component;
    return nullptr;
}

void CollectOn(GameObject& gameObject, SearchTarget& target, bool includeInactive, ComponentList& out)
{
    if (!includeInactive && !gameObject.IsActiveInHierarchy())
        return;
    GameObject::ComponentList& entries = gameObject.GetComponentListToWalk();
    for (GameObject::ComponentPair& entry : entries)
    {
        Component* component = MatchEntry(entry, target);
        if (component == nullptr)
            continue;
        out.push_back(component);
    }
}

void CollectInChildren(GameObject& gameObject, SearchTarget& target, bool includeInactive, ComponentList& out)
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

void CollectInParents(GameObject& gameObject, SearchTarget& target, bool includeInactive, ComponentList& out)
{
    CollectOn(gameObject, target, includeInactive, out);
    Transform* transform = gameObject.GetTransform();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (GameObject* parentObject = parent->GetGameObjectPtr())
            CollectOn(*parentObject, target, includeInactive, out);
}

void Collect(GameObject& gameObject, SearchTarget& target, const CollectOptions& options, ComponentList& out)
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
T& FieldAt(ScriptObject* object, int offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(object) + offset);
}

// The offsets of a generic list's fields, found by name on its class; all -1
// when the object is no generic list.
struct ListFields {
    int items = -1;
    int size = -1;
    int version = -1;

    ListFields() = default;
    explicit ListFields(ScriptClass* klass)
    {
        if (!ScriptApi::ClassIsGenericList(klass))
            return;
        items = OffsetOf(klass, "_items");
        size = OffsetOf(klass, "_size");
        version = OffsetOf(klass, "_version");
    }
    bool Complete() const { return items >= 0 && size >= 0 && version >= 0; }

private:
    static int OffsetOf(ScriptClass* klass, const char* name)
    {
        ScriptField* field = ScriptApi::ClassFieldByName(klass, name);
        return field != nullptr ? ScriptApi::FieldOffset(field) : -1;
    }
};

// The list fields of the class last asked about, with that class.
struct LastListFields {
    ScriptClass* klass = nullptr;
    ListFields fields;
};

// The list fields of the object's class. Each thread remembers the last class
// it asked about (lists of one kind are filled in runs, and classes live as
// long as the runtime), so a run looks the names up once. The memory is in
// the thread's static block, reached without a lookup call.
const ListFields& ListFieldsOf(ScriptObject* list)
{
    __attribute__((tls_model("initial-exec"))) static constinit thread_local LastListFields last;
    ScriptClass* klass = ScriptApi::ObjectClass(list);
    if (klass != last.klass)
    {
        last.fields = ListFields(klass);
        last.klass = klass;
    }
    return last.fields;
}

// The script wrapper of a found component: the one bound to it when there is
// one, without a call.
ScriptObject* WrapperOf(Component* component)
{
    ScriptObject* bound = component->GetScriptObject();
    return bound != nullptr ? bound : ObjectToScriptWrapper(component);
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
    SearchTarget target = ClassifySearchClass(klass);
    if (target.IsEmpty())
        return nullptr;
    Component* component = FindFirstMatch(gameObject, target);
    return component != nullptr ? ObjectToScriptWrapper(component) : nullptr;
}

ScriptArray* GetComponentsForScript(GameObject& gameObject, ScriptObject* type, bool useTypeForArray, bool recursive,
                                    bool includeInactive, bool inParents)
{
    ScriptClass* klass = ScriptApi::ClassFromTypeObject(type);
    ComponentList found;
    SearchTarget target = ClassifySearchClass(klass);
    Collect(gameObject, target, CollectOptions{recursive, includeInactive, inParents}, found);

    ScriptClass* elementClass = useTypeForArray && klass != nullptr ? klass : ComponentWrapperClass();
    ScriptArray* array = NewObjectArray(elementClass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        ScriptApi::SetArrayElementObject(array, static_cast<int>(i), WrapperOf(found[i]));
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

    // (The target is built in place: a copy of it into the call stalls on
    // the fields just written.)
    ComponentList found;
    SearchTarget target = ClassifySearchClass(ScriptApi::ClassFromTypeObject(searchType));
    Collect(gameObject, target, CollectOptions{recursive, includeInactive, inParents}, found);

    const int count = static_cast<int>(found.size());
    ScriptArray*& items = FieldAt<ScriptArray*>(list, fields.items);
    if (ScriptApi::ArrayLength(items) < count)
        items = NewObjectArray(ScriptApi::ClassFromTypeObject(listElementType), found.size());
    const int length = ScriptApi::ArrayLength(items);
    if (length > 0)
    {
        void** elements = ScriptApi::ArrayElementObjectAddress(items, 0);
        for (int i = 0; i < count; ++i)
            elements[i] = WrapperOf(found[static_cast<size_t>(i)]);
        for (int i = count; i < length; ++i)
            elements[i] = nullptr;
    }
    FieldAt<int32_t>(list, fields.size) = count;
    ++FieldAt<int32_t>(list, fields.version);
}
