/*
 * Builds the script class tables from the C++ registrations on first use, then serves object
 * creation, method calls, garbage collection and thread attachment on top of them. Start-up works
 * in passes, shells before members and members before reference offsets, because the later passes
 * look up what the earlier ones made. New objects are noted on the current thread under the heap's
 * world lock, so a collection finds them as roots. Calls share one invocation path that turns C++
 * exceptions into script exception objects. Collect marks from classes, static fields, handles and
 * attached threads, then sweeps.
 */
#include "ScriptRuntime/ScriptRuntime.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scripthost/ScriptObjectHandles.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/RuntimeObjectHandles.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptString.h"
#include "ScriptRuntime/ScriptThread.h"

// The initial-exec model reads the variable at a fixed offset from the thread pointer, without a
// call to the TLS resolver. constinit rules out a dynamic initialiser, so a read needs no
// per-thread initialisation check.
constinit thread_local ScriptThread* ScriptRuntime::s_CurrentThread __attribute__((tls_model("initial-exec"))) = nullptr;

// Detaches a thread that ends while attached on its way out.
class ScriptThreadSlot {
public:
    // Mirrors s_CurrentThread. A plain thread-local pointer runs nothing when its thread ends, so
    // this holder supplies the destructor.
    ScriptThread* thread = nullptr;
    ~ScriptThreadSlot()
    {
        // Runs on the ending thread itself, so s_CurrentThread is that thread's own value. After
        // an explicit detach both pointers are null and nothing happens here, which prevents a
        // second delete.
        if (thread != nullptr && thread == ScriptRuntime::s_CurrentThread)
            ScriptRuntime::Get().DetachCurrentThread(thread);
    }
};

namespace {

thread_local ScriptThreadSlot t_ThreadSlot;

constexpr const char* kCorlibName = "mscorlib.dll";
constexpr const char* kEngineImageName = "OrvaneEngine.dll";
constexpr const char* kGameImageName = "GameScripts.dll";

// Matches the root namespace or anything nested in it. For the root "System", both "System" and
// "System.Collections" match, while "SystemTools" does not, because its next character is no dot.
// A namespace shorter than the root already fails the compare, so the index stays in range.
bool InNamespace(const std::string& nameSpace, const char* root)
{
    const size_t length = std::strlen(root);
    return nameSpace.compare(0, length, root) == 0 && (nameSpace.size() == length || nameSpace[length] == '.');
}

// "A::B::C" or "A.B.C" into ("A.B", "C").
void SplitFullName(const char* fullName, std::string& nameSpace, std::string& name)
{
    std::string dotted;
    for (const char* c = fullName; *c != '\0'; ++c)
    {
        if (c[0] == ':' && c[1] == ':')
        {
            dotted += '.';
            // Steps over the second colon; the loop's own increment takes the first.
            ++c;
        }
        else if (*c != ' ')
            dotted += *c;
    }
    // The last dot separates name from namespace. "Racing::CarEngine" has become
    // "Racing.CarEngine", which splits at index 6 into "Racing" and "CarEngine". Without a dot the
    // namespace stays empty.
    const size_t dot = dotted.rfind('.');
    nameSpace = dot == std::string::npos ? std::string() : dotted.substr(0, dot);
    name = dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

// The trace of an exception raised on the thread: the methods of the
// invocations in flight, innermost first, one "Namespace.Class:Method ()" a line.
std::string FormatInvocationFrames(const ScriptThread& thread)
{
    std::string trace;
    const std::span<const ScriptMethod* const> frames = thread.Frames();
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
    {
        if (!trace.empty())
            trace += '\n';
        trace += (*frame)->Class()->FullName() + ":" + (*frame)->Name() + " ()";
    }
    return trace;
}

}  // namespace

// ---- Start-up ----

ScriptRuntime& ScriptRuntime::Get() { return ProcessRuntime(); }

// Initialisation of a local static is thread-safe, so the first caller builds the runtime while
// others wait. It is never deleted, so threads that detach late in process exit still find it.
// Code that runs inside the constructor must use the runtime it is given: calling Get() there
// would re-enter the unfinished initialisation.
ScriptRuntime& ScriptRuntime::ProcessRuntime()
{
    static ScriptRuntime* const runtime = new ScriptRuntime();
    return *runtime;
}

ScriptRuntime::ScriptRuntime()
{
    // Both images exist before any class does, and CreateShell later gets these same objects by
    // name. CorlibClass dereferences m_Corlib without a check, so it has to be set before the base
    // classes of structs and enums are resolved.
    m_Corlib = ImageNamed(kCorlibName);
    m_Engine = ImageNamed(kEngineImageName);

    std::vector<std::pair<ScriptClass*, const ScriptClassDescription*>> registered;
    // Shells for all registrations come first, so the member pass can refer to any class whatever
    // the registration order, including classes that refer to each other. The description pointers
    // stay valid because the registration macro keeps each description in a function-local static.
    for (const ScriptClassRegistration* r = ScriptClassRegistration::First(); r != nullptr; r = r->Next())
    {
        const ScriptClassDescription& description = r->Describe();
        // Null means the C++ type was registered before. The first registration wins, and the
        // members of the later one are not read.
        if (ScriptClass* klass = CreateShell(description))
            registered.emplace_back(klass, &description);
    }
    // These have to be set between the two passes: the lookups need the shells, while
    // ResolveMembers falls back to m_ObjectClass and array classes made during it take
    // m_ArrayClass as their parent.
    m_ObjectClass = ClassForCppType(typeid(ScriptObject));
    m_StringClass = ClassForCppType(typeid(ScriptString));
    m_ArrayClass = ClassForCppType(typeid(ScriptArray));
    m_TypeClass = ClassForCppType(typeid(System::Type));
    m_EnumeratorClass = ClassForCppType(typeid(System::Collections::IEnumerator));
    m_ExceptionClass = ClassForCppType(typeid(System::Exception));

    for (auto& [klass, description] : registered)
        ResolveMembers(klass, *description);
    // A separate loop, because a method's return class may receive its own parent and interfaces
    // only later in the loop above, and the subclass test depends on them.
    for (auto& [klass, description] : registered)
        FinishMethods(klass);
    // Goes over m_Classes rather than the registered list, so array classes and generic instances
    // created while members were resolved are covered too.
    for (size_t i = 0; i < m_Classes.size(); ++i)
        EnsureGcInfo(m_Classes[i].get());
    // From here on ArrayClassOf and GenericInstanceClass compute reference offsets themselves.
    // Earlier they must not, as the parents and fields they would read may still be unresolved.
    m_Started = true;

    m_ObjectHandles = std::make_unique<RuntimeObjectHandles>(*this);
    SetScriptObjectHandles(m_ObjectHandles.get());
    // Attached before the boxes below are made, so that their allocations are noted on a thread.
    // Afterwards m_BoxedBooleans keeps them alive, as Collect marks both entries on each run.
    AttachCurrentThread();
    ScriptClass* boolean = ClassForCppType(typeid(bool));
    for (bool value : {false, true})
        m_BoxedBooleans[value ? 1 : 0] = Box(boolean, &value);
}

ScriptImage* ScriptRuntime::ImageNamed(const std::string& name)
{
    // The reference is to the map's own slot, so filling it stores the image for the next caller.
    // Unlike FindImage, an unknown name creates an image here.
    std::unique_ptr<ScriptImage>& image = m_Images[name];
    if (image == nullptr)
        image = std::make_unique<ScriptImage>(name);
    return image.get();
}

// Fills in only what the description itself states. Anything that refers to another class waits
// for ResolveMembers, since that class may not have a shell yet.
ScriptClass* ScriptRuntime::CreateShell(const ScriptClassDescription& description)
{
    if (description.cppType != nullptr && m_ByCppType.count(std::type_index(*description.cppType)) != 0)
    {
        ErrorString(PrintfToString("Script class '%s' is registered twice", description.fullName).c_str());
        return nullptr;
    }
    std::unique_ptr<ScriptClass> klass(new ScriptClass(description.kind));
    SplitFullName(description.fullName, klass->m_Namespace, klass->m_Name);
    // The namespace picks the image: "System.Collections" goes to mscorlib.dll,
    // "OrvaneEngine.Serialization" to OrvaneEngine.dll, and "Racing" or no namespace at all to
    // GameScripts.dll.
    const char* imageName = InNamespace(klass->m_Namespace, "System")         ? kCorlibName
                            : InNamespace(klass->m_Namespace, "OrvaneEngine") ? kEngineImageName
                                                                               : kGameImageName;
    klass->m_Image = ImageNamed(imageName);
    klass->m_InstanceSize = description.instanceSize;
    klass->m_Constructor = description.constructor;
    klass->m_Finalizer = description.finalizer;
    switch (description.shape)
    {
    case ScriptClassShape::Struct:
    case ScriptClassShape::Enum:
    case ScriptClassShape::Primitive:
        // Has to be known before ResolveMembers, which reads it to decide whether field offsets
        // need the header added.
        klass->m_IsValueType = true;
        klass->m_Flags |= kClassSealed | kClassSequentialLayout;
        break;
    case ScriptClassShape::Interface:
        klass->m_Flags |= kClassInterface | kClassAbstract;
        break;
    case ScriptClassShape::GenericDefinition:
        klass->m_IsGenericDefinition = true;
        break;
    case ScriptClassShape::Class:
        break;
    }
    // The raw pointer stays valid after the move below: m_Classes owns the class, while the type
    // map and the image only refer to it.
    ScriptClass* result = klass.get();
    if (description.cppType != nullptr)
        m_ByCppType.emplace(std::type_index(*description.cppType), result);
    result->m_Image->m_Classes.push_back(result);
    m_Classes.push_back(std::move(klass));
    return result;
}

// Calls the resolvers stored in the description, now that the classes they name have shells, and
// turns each entry into a field, method, attribute, interface or flag of the class. It serves
// start-up as well as generic instances made later, and resolving an entry may itself create array
// classes or further generic instances.
void ScriptRuntime::ResolveMembers(ScriptClass* klass, const ScriptClassDescription& description)
{
    auto resolve = [&](ScriptClassResolver resolver, const char* member) -> ScriptClass* {
        ScriptClass* resolved = resolver(*this);
        if (resolved == nullptr)
        {
            ErrorString(PrintfToString("Script class '%s': the type of '%s' is not a registered script type",
                                       klass->FullName().c_str(), member)
                            .c_str());
            // An unregistered type is logged and replaced by the object class, so the Type() calls
            // made on the result have a class to work on and start-up can continue.
            resolved = m_ObjectClass;
        }
        return resolved;
    };
    auto attributes = [&](const ScriptMemberDescription& entry, std::vector<ScriptAttribute>& out) {
        // attributes and attributeInits run in parallel: entry i of one belongs to entry i of the
        // other. A null initialiser stands for the default constructor.
        for (int32_t i = 0; i < entry.attributeCount; ++i)
            out.push_back({resolve(entry.attributes[i], entry.name),
                           entry.attributeInits == nullptr ? nullptr : entry.attributeInits[i]});
    };

    klass->m_Parent = description.base == nullptr ? nullptr : description.base(*this);
    if (description.enumUnderlying != nullptr)
        klass->m_EnumUnderlying = resolve(description.enumUnderlying, "enum underlying type")->Type();
    ScriptClass* serializable = ClassForCppType(typeid(System::SerializableAttribute));
    ScriptClass* notSerialized = ClassForCppType(typeid(System::NonSerializedAttribute));
    // Field offsets count from the start of the boxed object. A script class already contains the
    // header, so its offsets are right as given. A struct does not: its first field, at C++ offset
    // 0, is recorded at 16.
    const int32_t bias = klass->m_IsValueType ? kScriptObjectHeaderSize : 0;

    for (int32_t i = 0; i < description.memberCount; ++i)
    {
        const ScriptMemberDescription& entry = description.members[i];
        switch (entry.kind)
        {
        case ScriptMemberKind::Field:
        case ScriptMemberKind::StaticField: {
            auto field = std::make_unique<ScriptField>();
            field->m_Name = entry.name;
            field->m_Type = resolve(entry.type, entry.name)->Type();
            field->m_Parent = klass;
            field->m_Flags = static_cast<uint16_t>(entry.flags);
            if (entry.kind == ScriptMemberKind::Field)
                field->m_Offset = entry.offset + bias;
            else
            {
                // Static storage lies outside instances, so the absolute address is kept and no
                // header size is added.
                field->m_StaticAddress = entry.staticAddress;
                m_StaticFields.push_back(field.get());
            }
            attributes(entry, field->m_Attributes);
            // The predicate has a side effect: it sets the field flag as it asks for the entry's
            // removal. Repeated attributes are therefore all dropped and set the flag just once.
            std::erase_if(field->m_Attributes, [&](const ScriptAttribute& attribute) {
                if (attribute.klass != notSerialized)
                    return false;
                field->m_Flags |= kFieldNotSerialized;
                return true;
            });
            klass->m_Fields.push_back(std::move(field));
            break;
        }
        case ScriptMemberKind::Method: {
            auto method = std::make_unique<ScriptMethod>();
            method->m_Name = entry.name;
            method->m_Class = klass;
            // The order of m_Params must stay that of the description, because bit i of
            // m_ByRefParams speaks about the parameter at index i.
            for (int32_t p = 0; p < entry.paramCount; ++p)
                method->m_Params.push_back(resolve(entry.params[p], entry.name)->Type());
            method->m_ByRefParams = entry.byRefParams;
            method->m_ReturnType = resolve(entry.type, entry.name)->Type();
            method->m_IsStatic = entry.isStatic;
            // Methods of an interface count as virtual even if their entry does not say so. The
            // interface flag was set by CreateShell and is available here.
            method->m_IsVirtual = entry.isVirtual || klass->IsInterface();
            method->m_Invoker = entry.invoker;
            attributes(entry, method->m_Attributes);
            klass->m_Methods.push_back(std::move(method));
            break;
        }
        case ScriptMemberKind::ClassAttribute: {
            ScriptClass* attribute = resolve(entry.type, "class attribute");
            if (attribute == serializable)
                klass->m_Flags |= kClassSerializable;
            else
                klass->m_Attributes.push_back(
                    {attribute, entry.attributeInits == nullptr ? nullptr : entry.attributeInits[0]});
            break;
        }
        case ScriptMemberKind::Interface:
            klass->m_Interfaces.push_back(resolve(entry.type, "interface"));
            break;
        case ScriptMemberKind::ClassFlags:
            // Adds to the flags the shape gave the class and does not replace them.
            klass->m_Flags |= entry.flags;
            break;
        case ScriptMemberKind::None:
            break;
        }
    }
}

void ScriptRuntime::FinishMethods(ScriptClass* klass)
{
    for (const std::unique_ptr<ScriptMethod>& method : klass->m_Methods)
        method->m_ReturnsEnumerator = m_EnumeratorClass != nullptr &&
                                      method->m_ReturnType->Class()->IsSubclassOf(m_EnumeratorClass);
}

void ScriptRuntime::EnsureGcInfo(ScriptClass* klass)
{
    if (klass->m_GcInfoReady)
        return;
    // Set before the recursion below, so a class that is reached again while its list is being
    // built returns at once.
    klass->m_GcInfoReady = true;
    // An array class gets no offsets of its own; what its elements contain is described by the
    // element class, whose list is made ready instead.
    if (klass->m_ElementClass != nullptr)
    {
        EnsureGcInfo(klass->m_ElementClass);
        return;
    }
    std::vector<int32_t> offsets;
    if (klass->m_Parent != nullptr)
    {
        EnsureGcInfo(klass->m_Parent);
        // An instance begins with its base class's fields at unchanged offsets, so the parent's
        // list is copied and the class's own fields are appended. The parent must be finished
        // first, or inherited references would be missing.
        offsets = klass->m_Parent->m_ReferenceOffsets;
    }
    AppendReferenceOffsets(klass, 0, offsets);
    klass->m_ReferenceOffsets = std::move(offsets);
}

void ScriptRuntime::AppendReferenceOffsets(ScriptClass* klass, int32_t bias, std::vector<int32_t>& out)
{
    for (const std::unique_ptr<ScriptField>& field : klass->m_Fields)
    {
        // Static fields occupy no space in an instance and have no offset to list.
        if (field->IsStatic())
            continue;
        ScriptClass* type = field->Type()->Class();
        if (type->IsReferenceType())
            out.push_back(field->Offset() + bias);
        else if (type != klass)
        {
            // An embedded value type contributes the references inside it, so its own list has to
            // be ready first. A field of type klass itself does not get here, as that list is the
            // one being built.
            EnsureGcInfo(type);
            // The nested offsets count from a boxed header that an embedded value lacks, so 16 is
            // taken off. With bias 0, a struct field at 32 whose reference lies at boxed offset 24
            // gives 32 + 24 - 16 = 40.
            for (int32_t offset : type->m_ReferenceOffsets)
                out.push_back(field->Offset() + bias + offset - kScriptObjectHeaderSize);
        }
    }
}

// ---- Classes ----

ScriptImage* ScriptRuntime::FindImage(const char* name) const
{
    // Only looks up and creates nothing. Null is replaced because a std::string cannot be built
    // from a null pointer.
    auto found = m_Images.find(name == nullptr ? std::string() : std::string(name));
    return found == m_Images.end() ? nullptr : found->second.get();
}

ScriptClass* ScriptRuntime::ClassForCppType(const std::type_info& type) const
{
    auto found = m_ByCppType.find(std::type_index(type));
    return found == m_ByCppType.end() ? nullptr : found->second;
}

ScriptClass* ScriptRuntime::CorlibClass(const char* nameSpace, const char* name) const
{
    return m_Corlib->FindClass(nameSpace, name);
}

// Returns the one array class for an element and rank, creating it on first request. Callers may
// compare the pointers, because the cache on the element class hands out the same object each
// time.
ScriptClass* ScriptRuntime::ArrayClassOf(ScriptClass* element, int32_t rank)
{
    if (element == nullptr || rank < 1)
        return nullptr;
    // Held over both search and insertion, so two threads cannot create the same array class
    // twice. The mutex is recursive because GenericInstanceClass holds it while it resolves
    // members, which may ask for array classes.
    std::lock_guard<RecursiveMutex> lock(m_ClassLock);
    for (auto& [knownRank, arrayClass] : element->m_ArrayClasses)
        if (knownRank == rank)
            return arrayClass;
    std::unique_ptr<ScriptClass> klass(new ScriptClass(rank == 1 ? kTypeSZArray : kTypeArray));
    // Rank 1 appends "[]"; higher ranks put rank - 1 commas between the brackets, so rank 3 of
    // "Int32" is named "Int32[,,]".
    klass->m_Name = std::string(element->Name()) + (rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]");
    klass->m_Namespace = element->m_Namespace;
    klass->m_Image = element->m_Image;
    klass->m_Parent = m_ArrayClass;
    klass->m_Flags = kClassPublic | kClassSealed | kClassSerializable;
    klass->m_InstanceSize = static_cast<int32_t>(sizeof(ScriptArray));
    klass->m_ElementClass = element;
    klass->m_Rank = rank;
    const int32_t elementSize = element->ElementSizeInArrays();
    // A negative element size selects the size of a pointer for the slot.
    klass->m_ArrayElementSize = elementSize < 0 ? static_cast<int32_t>(sizeof(void*)) : elementSize;
    // During start-up the constructor's last pass does this, once the members of the element class
    // are resolved.
    if (m_Started)
        EnsureGcInfo(klass.get());
    ScriptClass* result = klass.get();
    element->m_ArrayClasses.emplace_back(rank, result);
    m_Classes.push_back(std::move(klass));
    return result;
}

ScriptClass* ScriptRuntime::GenericInstanceClass(const std::type_info& definitionType,
                                                 const std::vector<ScriptClass*>& arguments,
                                                 ScriptClassRegistration::Describer describe)
{
    std::lock_guard<RecursiveMutex> lock(m_ClassLock);
    ScriptClass* definition = ClassForCppType(definitionType);
    if (definition == nullptr)
        return nullptr;
    // The key includes the order of the arguments, so the same definition with its arguments
    // swapped is another class.
    auto key = std::make_pair(definition, arguments);
    auto found = m_GenericInstances.find(key);
    if (found != m_GenericInstances.end())
        return found->second;

    // Reached only when the instance is new, so the describer is not run for one that is already
    // cached.
    const ScriptClassDescription& description = describe();
    std::unique_ptr<ScriptClass> klass(new ScriptClass(kTypeGenericInstance));
    klass->m_Name = definition->m_Name;
    klass->m_Namespace = definition->m_Namespace;
    klass->m_Image = definition->m_Image;
    // Copied before ResolveMembers, which may add further flags from the instance's own
    // description.
    klass->m_Flags = definition->m_Flags;
    klass->m_IsValueType = definition->m_IsValueType;
    klass->m_InstanceSize = description.instanceSize;
    klass->m_Constructor = description.constructor;
    klass->m_Finalizer = description.finalizer;
    klass->m_GenericDefinition = definition;
    klass->m_GenericArguments = arguments;
    ScriptClass* result = klass.get();
    m_Classes.push_back(std::move(klass));
    // Entered before the members are resolved: a member whose type is this same instance then
    // finds it in the map instead of starting to build it again without end.
    m_GenericInstances.emplace(key, result);
    ResolveMembers(result, description);
    FinishMethods(result);
    if (m_Started)
        EnsureGcInfo(result);
    return result;
}

ScriptClass* ScriptRuntime::ClassFromTypeObject(ScriptObject* typeObject)
{
    // The class must match exactly, and it is tested before the cast below because static_cast
    // checks nothing at run time.
    if (typeObject == nullptr || typeObject->GetClass() != Get().m_TypeClass)
        return nullptr;
    return static_cast<ScriptClass*>(static_cast<System::Type*>(typeObject)->_impl);
}

// ---- Objects ----

ScriptObject* ScriptRuntime::NewObject(ScriptClass* klass)
{
    // Refuses classes without plain instances: interfaces, open generic definitions and void.
    // Arrays, known by a rank other than 0, and strings are refused too, since their size depends
    // on a length that only NewArrayOfRank and NewString take into account.
    if (klass == nullptr || klass->IsInterface() || klass->IsGenericDefinition() || klass->Rank() != 0 ||
        klass->Kind() == kTypeVoid || klass == m_StringClass)
        return nullptr;
    // A collection on another thread must not see the object between its
    // allocation and its entry among this thread's fresh roots.
    std::lock_guard<RecursiveMutex> world(m_Heap.WorldLock());
    ScriptObject* object = m_Heap.Allocate(klass, static_cast<size_t>(klass->InstanceSize()));
    // On a thread that is not attached the object is returned without being noted, so the caller
    // has to keep it reachable by other means.
    if (object != nullptr)
        if (ScriptThread* thread = CurrentThread())
            thread->NoteAllocation(object);
    return object;
}

ScriptObject* ScriptRuntime::Box(ScriptClass* valueClass, const void* data)
{
    // InstanceSize includes the header, so a 4-byte value has size 20 and 4 bytes are copied; data
    // must point to at least that many. For a reference class a new object is returned and data is
    // not read.
    ScriptObject* boxed = NewObject(valueClass);
    if (boxed != nullptr && valueClass->IsValueType())
        std::memcpy(Unbox(boxed), data, static_cast<size_t>(valueClass->InstanceSize() - kScriptObjectHeaderSize));
    return boxed;
}

ScriptString* ScriptRuntime::NewString(const char16_t* units, int32_t length)
{
    if (length < 0)
        length = 0;
    // One unit more than the length leaves room for a terminator: a length of 3 needs 8 bytes
    // after kCharsOffset. The terminator is not written in this method, which relies on Allocate
    // returning zeroed memory.
    const size_t size = ScriptString::kCharsOffset + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
    std::lock_guard<RecursiveMutex> world(m_Heap.WorldLock());  // until the string is rooted
    auto* string = static_cast<ScriptString*>(m_Heap.Allocate(m_StringClass, size));
    if (string == nullptr)
        return nullptr;
    string->m_Length = length;
    // With null units the string keeps its requested length and consists of zero units.
    if (length > 0 && units != nullptr)
        std::memcpy(string->Chars(), units, static_cast<size_t>(length) * sizeof(char16_t));
    if (ScriptThread* thread = CurrentThread())
        thread->NoteAllocation(string);
    return string;
}

// Makes count strings, up to 64 in one heap request, and reports whether it made them all. For 100
// texts the batches are 64 and 36. Each entry of out is written in either case: with a string, or
// with null from the first failure on.
bool ScriptRuntime::NewLatin1Strings(const char* const* texts, const size_t* sizes, size_t count, ScriptString** out)
{
    // The sizes and objects of up to kBatch strings at a time, on the stack.
    constexpr size_t kBatch = 64;
    constexpr size_t kMostUnits = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    bool madeAll = true;
    std::lock_guard<RecursiveMutex> world(m_Heap.WorldLock());  // until the strings are filled and rooted
    ScriptThread* thread = CurrentThread();
    for (size_t first = 0; first < count && madeAll; first += kBatch)
    {
        const size_t n = std::min(kBatch, count - first);
        size_t bytes[kBatch];
        size_t fit = 0;
        // Stops at the first text whose length does not fit m_Length, so the strings before it are
        // still made.
        for (; fit < n && sizes[first + fit] <= kMostUnits; ++fit)
            bytes[fit] = ScriptString::kCharsOffset + (sizes[first + fit] + 1) * sizeof(char16_t);
        ScriptObject* objects[kBatch];
        const size_t made = m_Heap.AllocateSeveralUnfilled(m_StringClass, bytes, fit, objects);
        // Compared with n and not with fit, so a text that is too long counts as a failure just
        // like a heap that runs out.
        madeAll = made == n;
        for (size_t i = 0; i < made; ++i)
        {
            auto* string = static_cast<ScriptString*>(objects[i]);
            const size_t length = sizes[first + i];
            // The memory comes unfilled, so length, characters and terminator are all written here
            // before the world lock is released.
            string->m_Length = static_cast<int32_t>(length);
            ScriptString::WidenLatin1(texts[first + i], length, string->Chars());
            string->Chars()[length] = 0;
            out[first + i] = string;
        }
        if (thread != nullptr)
            thread->NoteAllocations(objects, made);
        // If the second batch stops after 10 strings, entries 0 to 73 hold strings and 74 onwards
        // become null.
        if (!madeAll)
            std::fill(out + first + made, out + count, nullptr);
    }
    return madeAll;
}

ScriptArray* ScriptRuntime::NewArray(ScriptClass* element, intptr_t length)
{
    return NewArrayOfRank(element, 1, &length);
}

ScriptArray* ScriptRuntime::NewArray3D(ScriptClass* element, intptr_t length0, intptr_t length1, intptr_t length2)
{
    const intptr_t lengths[3] = {length0, length1, length2};
    return NewArrayOfRank(element, 3, lengths);
}

ScriptArray* ScriptRuntime::NewArrayCopy(ScriptClass* element, const void* elements, intptr_t length)
{
    // Copying is offered for one dimension only, because the copying branch of NewArrayOfRank
    // writes no bounds.
    return NewArrayOfRank(element, 1, &length, elements);
}

ScriptArray* ScriptRuntime::NewArrayOfRank(ScriptClass* element, int32_t rank, const intptr_t* lengths,
                                           const void* copied)
{
    uint64_t count = 1;
    bool overflow = false;
    // A negative length counts as overflow and is tested before the cast, which would turn it into
    // a huge unsigned number. Lengths of 2, 3 and 4 multiply to a count of 24.
    for (int32_t i = 0; i < rank; ++i)
        overflow |= lengths[i] < 0 || __builtin_mul_overflow(count, static_cast<uint64_t>(lengths[i]), &count);
    ScriptClass* arrayClass = overflow ? nullptr : ArrayClassOf(element, rank);
    uint64_t dataSize = 0;
    // The data may take at most 0x7FFFFFFF bytes, which for 4-byte elements means 536870911 of
    // them.
    if (arrayClass != nullptr)
        overflow |= __builtin_mul_overflow(count, static_cast<uint64_t>(arrayClass->ArrayElementSize()), &dataSize) ||
                    dataSize > 0x7FFFFFFFu;
    // Raise throws, so a bad length never reaches the code below. A null element class or a rank
    // below 1 is no overflow and yields null instead.
    if (overflow)
        Raise(m_Corlib, "System", "OverflowException", "Arithmetic operation resulted in an overflow.");
    if (arrayClass == nullptr)
        return nullptr;
    // Rounds the end of the data up to a multiple of 8, so the bounds that follow it are aligned:
    // an end at 45 becomes 48.
    const size_t boundsOffset = (ScriptArray::kDataOffset + static_cast<size_t>(dataSize) + 7) & ~size_t(7);
    const size_t boundsSize = rank > 1 ? static_cast<size_t>(rank) * sizeof(ScriptArrayBounds) : 0;
    std::lock_guard<RecursiveMutex> world(m_Heap.WorldLock());  // until the array is filled and rooted
    ScriptArray* array = nullptr;
    if (copied == nullptr)
    {
        array = static_cast<ScriptArray*>(m_Heap.Allocate(arrayClass, boundsOffset + boundsSize));
        if (array == nullptr)
            return nullptr;
    }
    else
    {
        // A single dimension written whole here: the elements copied, the
        // bounds null and the padding after the elements zero.
        const size_t size = boundsOffset;
        ScriptObject* made = nullptr;
        if (m_Heap.AllocateSeveralUnfilled(arrayClass, &size, 1, &made) == 0)
            return nullptr;
        array = static_cast<ScriptArray*>(made);
        array->m_Bounds = nullptr;
        if (dataSize > 0)
            std::memcpy(array->Data(), copied, static_cast<size_t>(dataSize));
        const size_t dataEnd = ScriptArray::kDataOffset + static_cast<size_t>(dataSize);
        std::memset(reinterpret_cast<char*>(array) + dataEnd, 0, boundsOffset - dataEnd);
    }
    // The total over all dimensions; the single lengths are kept in the bounds.
    array->m_Length = static_cast<uintptr_t>(count);
    if (rank > 1)
    {
        // The bounds share the array's allocation, so they live and die with it. Each entry gets a
        // lower bound of 0.
        array->m_Bounds = reinterpret_cast<ScriptArrayBounds*>(reinterpret_cast<char*>(array) + boundsOffset);
        for (int32_t i = 0; i < rank; ++i)
            array->m_Bounds[i] = ScriptArrayBounds{static_cast<uintptr_t>(lengths[i]), 0};
    }
    if (ScriptThread* thread = CurrentThread())
        thread->NoteAllocation(array);
    return array;
}

void ScriptRuntime::RunDefaultConstructor(ScriptObject* object)
{
    ScriptClass* klass = object->GetClass();
    ScriptConstructor constructor = klass->Constructor();
    if (constructor == nullptr)
        return;
    // A value type's constructor is placed on the bare value, so it gets the address behind the
    // header. A class constructor gets the whole object. Without a constructor the instance stays
    // as it was allocated.
    constructor(klass->IsValueType() ? Unbox(object) : object);
}

ScriptArray* ScriptRuntime::NewAttributeArray(const std::vector<ScriptAttribute>& attributes)
{
    ScriptClass* attributeClass = ClassForCppType(typeid(System::Attribute));
    ScriptArray* array = NewArray(attributeClass, static_cast<intptr_t>(attributes.size()));
    auto** slots = reinterpret_cast<ScriptObject**>(array->Data());
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        ScriptObject* instance = NewObject(attributes[i].klass);
        // A recorded initialiser runs the attribute's constructor with the arguments given at
        // registration; without one the default constructor runs.
        if (attributes[i].init != nullptr)
            attributes[i].init(instance);
        else
            RunDefaultConstructor(instance);
        slots[i] = instance;
    }
    return array;
}

// ---- Exceptions ----

ScriptObject* ScriptRuntime::NewException(ScriptClass* klass, const char* message)
{
    // A class that is missing or no exception class is replaced by System.Exception, so a name
    // that Raise cannot find still produces a usable exception.
    if (klass == nullptr || !klass->IsSubclassOf(m_ExceptionClass))
        klass = m_ExceptionClass;
    auto* exception = static_cast<System::Exception*>(NewObject(klass));
    if (exception == nullptr)
        return nullptr;
    // The constructor comes first, as it builds the C++ object in place and would overwrite a
    // message stored earlier.
    RunDefaultConstructor(exception);
    exception->_message = ScriptString::NewUtf8(message == nullptr ? "" : message);
    return exception;
}

void ScriptRuntime::Raise(ScriptImage* image, const char* nameSpace, const char* name, const char* message)
{
    ScriptClass* klass = image == nullptr ? nullptr : image->FindClass(nameSpace, name);
    // Never returns normally. InvokeHere and TakeThrownInvocation catch this C++ exception and
    // take the script object out of it.
    throw ScriptException(NewException(klass, message));
}

// ---- Invocation ----

// The entry points start on a cache line, so that the few lines their common
// path spans do not depend on where the linker happens to place them.
[[gnu::aligned(64)]] ScriptObject* ScriptRuntime::Invoke(ScriptMethod* method, ScriptObject* target, void** args, ScriptObject** exception)
{
    return InvokeHere(method, target, args, exception);
}

[[gnu::aligned(64)]] ScriptObject* ScriptRuntime::InvokeOnProcessRuntime(ScriptMethod* method, ScriptObject* target, void** args,
                                                    ScriptObject** exception)
{
    return ProcessRuntime().InvokeHere(method, target, args, exception);
}

[[gnu::aligned(64)]] ScriptObject* ScriptRuntime::InvokeNoArgsOnProcessRuntime(ScriptMethod* method, ScriptObject* target,
                                                          ScriptObject** exception)
{
    // Null arguments are fine for a method without parameters, since its thunk reads none.
    return ProcessRuntime().InvokeHere(method, target, nullptr, exception);
}

// The common path of all invocations: opens a frame on the current thread, runs the thunk, and
// closes the frame with either the result or the exception. On a thread that is not attached the
// call still runs, but without a frame or a stack trace.
ScriptObject* ScriptRuntime::InvokeHere(ScriptMethod* method, ScriptObject* target, void** args, ScriptObject** exception)
{
    // Cleared before anything else, so a caller that tests only this slot sees null after a
    // success or a null method.
    if (exception != nullptr)
        *exception = nullptr;
    if (method == nullptr)
        return nullptr;
    ScriptThread* thread = CurrentThread();
    // Entered outside the try block and before the checks, so the trace of any failure below
    // includes this method.
    const size_t depthBefore = thread != nullptr ? thread->EnterInvocation(*method, target, args) : 0;
    ScriptObject* result = nullptr;
    ScriptObject* raised = nullptr;
    const ScriptInvoker invoker = method->Invoker();
    try
    {
        // Inside the try block, so a missing body or target becomes a script exception like one
        // thrown by the method itself.
        if (invoker == nullptr || (target == nullptr && !method->IsStatic())) [[unlikely]]
            RaiseUncallable(*method);
        result = invoker(*this, target, args);
    }
    catch (const ScriptException& error)
    {
        raised = error.Object();
    }
    catch (const std::exception& error)
    {
        // Native errors from the standard library reach script code as System.Exception with the
        // text of what() as the message.
        raised = NewException(m_ExceptionClass, error.what());
    }
    if (raised != nullptr) [[unlikely]]
    {
        // Comes after the catch blocks, so handlers of the unhandled-exception event do not run
        // while the C++ exception is still being handled.
        FinishRaisedInvocation(raised, thread, depthBefore, exception);
        return nullptr;
    }
    if (thread != nullptr)
        thread->LeaveInvocation(depthBefore, result);
    return result;
}

ScriptObject* ScriptRuntime::InvokeNoArgsOutOfLine(ScriptMethod& method, ScriptObject& target)
{
    ScriptObject* exception = nullptr;
    InvokeNoArgsOnProcessRuntime(&method, &target, &exception);
    // Returns the exception and not the method's result, which is dropped; null means the call
    // succeeded. Because a slot is passed, the unhandled-exception event is left to the caller.
    return exception;
}

ScriptObject* ScriptRuntime::TakeThrownInvocation(ScriptThread& thread, size_t depthBefore)
{
    ScriptObject* raised = nullptr;
    try
    {
        // Rethrows the exception being handled so that the clauses below can sort it by type. This
        // method must therefore be called from inside a catch handler; with no active exception, a
        // bare throw ends the process through std::terminate.
        throw;
    }
    catch (const ScriptException& error)
    {
        raised = error.Object();
    }
    catch (const std::exception& error)
    {
        raised = NewException(m_ExceptionClass, error.what());
    }
    if (raised == nullptr) [[unlikely]]
    {
        // The frame is left on this path too, so the thread's depth returns to what it was before
        // the call.
        thread.LeaveInvocation(depthBefore, nullptr);
        return nullptr;
    }
    ScriptObject* exception = nullptr;
    // The local slot marks the exception as wanted, so no unhandled-exception event is raised even
    // at depth 0; the caller gets the object as the return value.
    FinishRaisedInvocation(raised, &thread, depthBefore, &exception);
    return exception;
}

void ScriptRuntime::RaiseUncallable(const ScriptMethod& method)
{
    // Tested before the target, so a method without a body reports that even when the target is
    // null as well.
    if (method.Invoker() == nullptr)
        Raise(m_Corlib, "System", "Exception", PrintfToString("The method '%s' has no body", method.Name()).c_str());
    Raise(m_Corlib, "System", "NullReferenceException", "");
}

void ScriptRuntime::FinishRaisedInvocation(ScriptObject* raised, ScriptThread* thread, size_t depthBefore,
                                           ScriptObject** exception)
{
    if (exception != nullptr)
        *exception = raised;
    // Recorded while the frame is still open; once it is left, the method that failed would be
    // missing from the trace.
    if (thread != nullptr)
        RecordStackTrace(raised, *thread);
    // Nobody asked for the exception and no script frame is left to take it:
    // it escapes the thread's script code. The frame is left afterwards, so
    // its roots stay held while the event runs.
    if (exception == nullptr && thread != nullptr && depthBefore == 0)
        RaiseUnhandledException(raised);
    if (thread != nullptr)
        thread->LeaveInvocation(depthBefore, raised);
}

void ScriptRuntime::RaiseUnhandledException(ScriptObject* raised)
{
    // Strong handles keep the exception and the event arguments alive while the handlers run, as
    // those may allocate or start a collection. Each is freed only after its last use.
    const uint32_t keepRaised = m_Handles.NewStrong(raised);
    auto* args = static_cast<System::UnhandledExceptionEventArgs*>(
        NewObject(CorlibClass("System", "UnhandledExceptionEventArgs")));
    if (args != nullptr)
    {
        const uint32_t keepArgs = m_Handles.NewStrong(args);
        args->_exception = raised;
        m_Domain.FireUnhandledException(args);
        m_Handles.Free(keepArgs);
    }
    m_Handles.Free(keepRaised);
}

void ScriptRuntime::RecordStackTrace(ScriptObject* raised, const ScriptThread& thread)
{
    if (!raised->GetClass()->IsSubclassOf(m_ExceptionClass))
        return;
    auto* exception = static_cast<System::Exception*>(raised);
    // Only the first trace is kept. When an exception passes through nested invocations, the
    // innermost records it first with the deepest list of frames, and the outer ones leave it
    // alone.
    if (exception->_stackTraceString == nullptr)
        exception->_stackTraceString = ScriptString::NewUtf8(FormatInvocationFrames(thread).c_str());
}

// ---- Collection ----

size_t ScriptRuntime::Collect()
{
    // The thread's fresh allocations are let go only while no other
    // collection runs: one that has already scanned the handles could
    // otherwise miss an object moved meanwhile from them into a handle.
    std::lock_guard<RecursiveMutex> world(m_Heap.WorldLock());
    if (ScriptThread* thread = CurrentThread())
        thread->ForgetFreshAllocations();
    // Marking has to finish for all the roots below before Sweep runs, because objects left
    // unmarked are taken as garbage. The world lock stays held throughout, which keeps other
    // threads from allocating in between.
    m_Heap.BeginCollection();
    auto mark = [this](ScriptObject* object) { m_Heap.MarkFrom(object); };
    {
        // Taken while the world lock is already held. Code that holds the class lock must not wait
        // for the world lock, or it could deadlock with a collection.
        std::lock_guard<RecursiveMutex> lock(m_ClassLock);
        for (const std::unique_ptr<ScriptClass>& klass : m_Classes)
            mark(klass->m_TypeObject.load(std::memory_order_acquire));
    }
    // The liveness walk passes true to leave out the core library's static fields; a collection
    // passes false, because objects held only by those must survive as well.
    ForEachStaticReference(false, mark);
    for (ScriptObject* boxed : m_BoxedBooleans)
        mark(boxed);
    m_Handles.ForEachTarget(mark);
    {
        // Keeps threads from attaching or detaching while their roots are visited, so no
        // ScriptThread is deleted during the loop.
        std::lock_guard<std::mutex> lock(m_ThreadsMutex);
        for (ScriptThread* thread : m_Threads)
            thread->ForEachRoot(mark);
    }
    return m_Heap.Sweep();
}

// ---- Threads ----

ScriptThread* ScriptRuntime::CurrentThread() { return s_CurrentThread; }

ScriptThread* ScriptRuntime::AttachCurrentThread()
{
    // Attaching twice is harmless: the existing thread object is returned. There is no count, so a
    // single detach ends the attachment.
    if (s_CurrentThread != nullptr)
        return s_CurrentThread;
    auto* thread = new ScriptThread(*this, &m_Domain);
    {
        // Listed before s_CurrentThread is set, so whatever is noted on the thread is already
        // visible to a collection.
        std::lock_guard<std::mutex> lock(m_ThreadsMutex);
        m_Threads.push_back(thread);
    }
    s_CurrentThread = thread;
    // Arms the slot's destructor, which detaches the thread if it ends while still attached.
    t_ThreadSlot.thread = thread;
    return thread;
}

void ScriptRuntime::DetachCurrentThread(ScriptThread* thread)
{
    // Only the calling thread's own attachment can be ended here, since another thread's
    // thread-local pointers are out of reach.
    if (thread == nullptr || thread != s_CurrentThread)
        return;
    // Both pointers are cleared before the delete, so CurrentThread never returns a dead object
    // and the slot's destructor finds nothing left to do.
    s_CurrentThread = nullptr;
    t_ThreadSlot.thread = nullptr;
    DetachThread(thread);
}

void ScriptRuntime::DetachThread(ScriptThread* thread)
{
    {
        // Removal waits for a collection that is visiting the thread's roots, and later
        // collections no longer see it. Only then can the object be deleted, which happens after
        // the mutex is released.
        std::lock_guard<std::mutex> lock(m_ThreadsMutex);
        std::erase(m_Threads, thread);
    }
    delete thread;
}
