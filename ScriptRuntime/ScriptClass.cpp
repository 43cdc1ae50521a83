/*
 * Answers questions about a script class by walking its own members and then those of its bases
 * through m_Parent, so the most derived match wins. Name searches go through a table that the
 * first search builds and publishes atomically. That table and the "System.Type" object are the
 * state written lazily here; the rest is read as the runtime set it up. The table holds pointers
 * to methods and views of their names, so a class's method lists must be complete before its first
 * search, and those of its bases too.
 */
#include "ScriptRuntime/ScriptClass.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptImage.h"
#include "ScriptRuntime/ScriptRuntime.h"

// Arrays recurse into the element class and add rank - 1 commas: rank 1 gives "Element[]", rank 3
// gives "Element[,,]". Generic arguments are written with their own full names, so nested
// instances spell out completely.
std::string ScriptClass::FullName() const
{
    if (m_ElementClass != nullptr)
        return m_ElementClass->FullName() + (m_Rank == 1 ? "[]" : "[" + std::string(m_Rank - 1, ',') + "]");
    std::string name = m_Namespace.empty() ? m_Name : m_Namespace + "." + m_Name;
    if (!m_GenericArguments.empty())
    {
        name += '<';
        for (size_t i = 0; i < m_GenericArguments.size(); ++i)
            name += (i == 0 ? "" : ",") + m_GenericArguments[i]->FullName();
        name += '>';
    }
    return name;
}

bool ScriptClass::IsGenericParameter() const
{
    return Kind() == kTypeGenericParameter || Kind() == kTypeGenericMethodParameter;
}

// A class counts as a subclass of itself, and null matches nothing. Each step up the bases also
// searches that class's interfaces recursively, which finds interfaces inherited from other
// interfaces.
bool ScriptClass::IsSubclassOf(const ScriptClass* other) const
{
    if (other == nullptr)
        return false;
    for (const ScriptClass* klass = this; klass != nullptr; klass = klass->m_Parent)
    {
        if (klass == other)
            return true;
        for (const ScriptClass* implemented : klass->m_Interfaces)
            if (implemented->IsSubclassOf(other))
                return true;
    }
    return false;
}

namespace {

// An attribute whose class derives from attributeClass matches as well, so asking for a base
// attribute finds its variants.
bool CarriesAttribute(const std::vector<ScriptAttribute>& attributes, const ScriptClass* attributeClass)
{
    for (const ScriptAttribute& attribute : attributes)
        if (attribute.klass->IsSubclassOf(attributeClass))
            return true;
    return false;
}

}  // namespace

bool ScriptClass::HasAttribute(const ScriptClass* attributeClass) const
{
    return CarriesAttribute(m_Attributes, attributeClass);
}

bool ScriptField::HasAttribute(const ScriptClass* attributeClass) const
{
    return CarriesAttribute(m_Attributes, attributeClass);
}

bool ScriptMethod::HasAttribute(const ScriptClass* attributeClass) const
{
    return CarriesAttribute(m_Attributes, attributeClass);
}

ScriptType* ScriptMethod::ParamType(int32_t index) const
{
    if (index < 0 || index >= ParamCount())
        return nullptr;
    return m_Params[static_cast<size_t>(index)];
}

ScriptField* ScriptClass::FieldByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // A field declared here hides one of the same name in a base class, because the walk starts at
    // this class.
    for (const ScriptClass* klass = this; klass != nullptr; klass = klass->m_Parent)
        for (const std::unique_ptr<ScriptField>& field : klass->m_Fields)
            if (std::strcmp(field->Name(), name) == 0)
                return field.get();
    return nullptr;
}

// Flags combine as restrictions: 6 (static only and no parameters) passes only static methods
// without parameters. Setting both the static and the instance flag rejects every method.
bool ScriptClass::PassesSearchFlags(const ScriptMethod& method, int32_t flags)
{
    if ((flags & kSearchStaticOnly) != 0 && !method.IsStatic())
        return false;
    if ((flags & kSearchInstanceOnly) != 0 && method.IsStatic())
        return false;
    if ((flags & kSearchNoParameters) != 0 && method.ParamCount() > 0)
        return false;
    return true;
}

struct ScriptClass::MethodsByName {
    // The keys view the methods' own names.
    std::unordered_map<std::string_view, std::vector<ScriptMethod*>> methods;
};

// MethodsByName is complete only in this file, so the delete has to be here. A class that was
// never searched holds null, which delete accepts.
ScriptClass::~ScriptClass() { delete m_MethodsByName.load(std::memory_order_acquire); }

// Threads may build the table at the same time without a lock; one exchange succeeds and the other
// copies are dropped.
const ScriptClass::MethodsByName& ScriptClass::MethodTable() const
{
    if (const MethodsByName* table = m_MethodsByName.load(std::memory_order_acquire))
        return *table;
    auto* made = new MethodsByName();
    // Going from this class upwards keeps each name's list in search order, which lets FindMethod
    // return the first method that fits.
    for (const ScriptClass* klass = this; klass != nullptr; klass = klass->m_Parent)
        for (const std::unique_ptr<ScriptMethod>& method : klass->m_Methods)
            made->methods[method->Name()].push_back(method.get());
    const MethodsByName* expected = nullptr;
    if (m_MethodsByName.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
        return *made;
    // The failed exchange has loaded the winner's table into expected. The local copy was never
    // published, so no other thread can be using it.
    delete made;
    return *expected;
}

ScriptMethod* ScriptClass::FindMethod(const char* name, int32_t paramCount, int32_t flags) const
{
    if (name == nullptr)
        return nullptr;
    // The table mixes in the methods of the bases, so a search limited to this class compares
    // names directly instead.
    if ((flags & kSearchThisClassOnly) != 0)
        return FindMethodByComparing(name, paramCount, flags);
    const MethodsByName& table = MethodTable();
    const auto found = table.methods.find(std::string_view(name));
    if (found == table.methods.end())
        return nullptr;
    // Overloads share one list, and a paramCount of -1 takes the first that passes the rest.
    // Generic definitions are skipped here, whereas CollectMethods includes them.
    for (ScriptMethod* method : found->second)
        if ((paramCount == -1 || paramCount == method->ParamCount()) && !method->IsGenericDefinition() &&
            PassesSearchFlags(*method, flags))
            return method;
    return nullptr;
}

ScriptMethod* ScriptClass::FindMethodByComparing(const char* name, int32_t paramCount, int32_t flags) const
{
    for (const ScriptClass* klass = this; klass != nullptr; klass = klass->m_Parent)
    {
        for (const std::unique_ptr<ScriptMethod>& method : klass->m_Methods)
            if (std::strcmp(method->Name(), name) == 0 && (paramCount == -1 || paramCount == method->ParamCount()) &&
                !method->IsGenericDefinition() && PassesSearchFlags(*method, flags))
                return method.get();
        if ((flags & kSearchThisClassOnly) != 0)
            break;
    }
    return nullptr;
}

// Adds to whatever out already holds. An overridden method appears once for each class that
// declares it, the most derived first.
void ScriptClass::CollectMethods(std::vector<ScriptMethod*>& out, int32_t flags) const
{
    for (const ScriptClass* klass = this; klass != nullptr; klass = klass->m_Parent)
    {
        for (const std::unique_ptr<ScriptMethod>& method : klass->m_Methods)
            if (PassesSearchFlags(*method, flags))
                out.push_back(method.get());
        if ((flags & kSearchThisClassOnly) != 0)
            break;
    }
}

// Null and non-virtual methods come back unchanged, since there is nothing to resolve. Otherwise
// the nearest class with a matching name and parameter count supplies the implementation.
ScriptMethod* ScriptClass::ImplementationOf(ScriptMethod* method) const
{
    if (method == nullptr || !method->IsVirtual())
        return method;
    const bool fromInterface = method->Class()->IsInterface();
    if (fromInterface && !IsSubclassOf(method->Class()))
        return nullptr;
    // Candidates without an invoker have no body to run, so abstract redeclarations are passed
    // over and the walk goes on to the bases.
    for (const ScriptClass* klass = this; klass != nullptr; klass = klass->m_Parent)
        for (const std::unique_ptr<ScriptMethod>& candidate : klass->m_Methods)
            if (!candidate->IsStatic() && candidate->Invoker() != nullptr &&
                candidate->ParamCount() == method->ParamCount() && std::strcmp(candidate->Name(), method->Name()) == 0)
                return candidate.get();
    // An interface method without a match gives null. A class method falls back to itself and may
    // still lack an invoker, so callers must check for that.
    return fromInterface ? nullptr : method;
}

int32_t ScriptClass::ElementSizeInArrays() const
{
    switch (static_cast<int32_t>(Kind()))
    {
    case kTypeVoid:
        return 0;
    case kTypeBoolean:
    case kTypeSByte:
    case kTypeByte:
        return 1;
    case kTypeChar:
    case kTypeInt16:
    case kTypeUInt16:
        return 2;
    case kTypeInt32:
    case kTypeUInt32:
    case kTypeSingle:
        return 4;
    case kTypeValueType:
        // An enumeration takes the size of its underlying type, for example 4 for Int32, so this
        // test comes before the general value type rule.
        if (m_EnumUnderlying != nullptr)
            return m_EnumUnderlying->Class()->ElementSizeInArrays();
        // InstanceSize counts the 16-byte object header, which array elements do not carry: an
        // instance size of 28 gives elements of 12 bytes.
        return m_InstanceSize - 16;
    case kTypeGenericInstance:
        return m_GenericDefinition == nullptr ? -1 : m_GenericDefinition->ElementSizeInArrays();
    case kTypeEnd:
    case kTypeByRef:
    case kTypeTypedByRef:
    case 23:
    case 26:
    case kTypeFunctionPointer:
        return -1;
    default:
        // Kinds not listed above take 8 bytes when below 31, which includes references stored as
        // pointers.
        return Kind() >= 31 ? -1 : 8;
    }
}

ScriptObject* ScriptClass::TypeObject()
{
    if (ScriptObject* known = m_TypeObject.load(std::memory_order_acquire))
        return known;
    ScriptRuntime& runtime = ScriptRuntime::Get();
    std::lock_guard<RecursiveMutex> world(runtime.Heap().WorldLock());
    auto* type = static_cast<System::Type*>(runtime.NewObject(runtime.TypeClass()));
    // Nothing is published on failure, so a later call tries again.
    if (type == nullptr)
        return nullptr;
    // The class must be set before the exchange publishes the object; otherwise another thread
    // could read a type object that has no class yet.
    type->_impl = this;
    ScriptObject* expected = nullptr;
    // If an object was published in the meantime, expected now holds it and is returned, so every
    // caller gets the same one.
    if (!m_TypeObject.compare_exchange_strong(expected, type, std::memory_order_acq_rel))
        return expected;
    return type;
}
