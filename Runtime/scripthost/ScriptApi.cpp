/*
 * Gives the engine a flat set of static functions over the process-wide ScriptRuntime and its
 * classes, methods, fields, arrays and objects. Most forward in one line and expect non-null
 * arguments. The rest add behaviour: wrapper fields written atomically at fixed offsets, a class
 * lookup and an exception logger that other code installs, a heap-growth test before collecting,
 * and raises with formatted messages. Script exceptions travel through this layer as C++
 * ScriptException; creating an object and running its default constructor catch them here, the
 * former returning null and the latter handing the exception object to the caller.
 */
#include "Runtime/scripthost/ScriptApi.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/StringUtility.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptHeap.h"
#include "ScriptRuntime/ScriptLivenessWalk.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "ScriptRuntime/ScriptThread.h"

// A liveness walk with the hook to run when it ends.
class ScriptLivenessState {
public:
    // The same userData goes to the walk's report callback and to the end hook, so both must
    // expect the same type behind it.
    ScriptLivenessState(ScriptClass* filter, int capacity, ScriptApi::LivenessReport report, void* userData,
                        ScriptApi::LivenessHook endHook)
        : walk(ScriptRuntime::Get(), filter, capacity, report, userData), endHook(endHook), userData(userData)
    {
    }
    ScriptLivenessWalk walk;
    ScriptApi::LivenessHook endHook;
    void* userData;
};

namespace {

// Size in bytes including the terminator: a formatted message longer than 5119 bytes is cut to
// 5119.
constexpr size_t kExceptionMessageBufferSize = 5120;


// Both hooks are null until installed and may be replaced while other threads read them. Stores
// release and loads acquire, so a thread that sees a new function also sees what was written
// before it was installed.
std::atomic<ScriptApi::WrapperClassLookup> s_WrapperClassLookup{nullptr};
std::atomic<ScriptApi::ExceptionLogger> s_ExceptionLogger{nullptr};

ScriptRuntime& Runtime() { return ScriptRuntime::Get(); }

// The index is widened before the multiplication so that the byte offset cannot overflow an int:
// element 600,000,000 of size 4 lies at 2,400,000,000, beyond the int maximum of 2,147,483,647.
// The index is not checked against the array's length.
char* ElementAddress(ScriptArray* array, int index, int elementSize)
{
    return array->Data() + static_cast<ptrdiff_t>(index) * elementSize;
}

// Views the int at a fixed offset inside the wrapper as an atomic. The wrapper must be non-null
// and of a class that has the engine wrapper layout, because the offset is applied without looking
// at its class.
std::atomic_ref<int32_t> InstanceIDField(ScriptObject* wrapper)
{
    return std::atomic_ref<int32_t>(
        *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(wrapper) + ScriptApi::kWrapperInstanceIDOffset));
}

std::atomic_ref<Object*> CachedPointerField(ScriptObject* wrapper)
{
    return std::atomic_ref<Object*>(
        *reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + ScriptApi::kWrapperCachedPointerOffset));
}

// Formats into a stack buffer, so building the text needs no heap allocation, and then raises. It
// never returns, which is why the callers have nothing after it.
[[noreturn]] void RaiseFormatted(ScriptImage* image, const char* nameSpace, const char* name, const char* format,
                                 va_list args)
{
    char message[kExceptionMessageBufferSize];
    std::vsnprintf(message, sizeof(message), format, args);
    Runtime().Raise(image, nameSpace, name, message);
}

}  // namespace

// ---- Strings ----

std::string ScriptStringToUtf8(ScriptString* string) { return ScriptString::ToUtf8(string); }

ScriptString* ScriptApi::NewStringUtf8(const char* text) { return ScriptString::NewUtf8(text); }

ScriptString* ScriptApi::NewStringUtf8Len(const char* bytes, int byteCount)
{
    // A negative count becomes an empty string; cast directly, -1 would turn into the largest
    // size_t.
    return ScriptString::NewUtf8(bytes, byteCount < 0 ? 0 : static_cast<size_t>(byteCount));
}

// ---- Back-end thunks ----

int ScriptingMethodGetParamCount(ScriptMethod* method, void*) { return ScriptApi::MethodParamCount(method); }
ScriptType* ScriptingMethodGetParam(ScriptMethod* method, int index, void*)
{
    return ScriptApi::MethodParamType(method, index);
}
ScriptClass* ScriptingObjectGetClass(ScriptObject* object, void*) { return ScriptApi::ObjectClass(object); }
ScriptClass* ScriptingClassFromTypeObject(ScriptObject* typeObject, void*)
{
    return ScriptApi::ClassFromTypeObject(typeObject);
}

// ---- Arrays ----

int ScriptApi::ArrayLength(ScriptArray* array) { return array == nullptr ? 0 : ArrayLengthNoNullCheck(array); }
// For callers that already know the array exists; ArrayLength is the form that takes null and
// answers 0.
int ScriptApi::ArrayLengthNoNullCheck(ScriptArray* array) { return static_cast<int>(array->Length()); }

void* ScriptApi::ArrayElementAddress(ScriptArray* array, int index, int elementSize)
{
    return ElementAddress(array, index, elementSize);
}

void ScriptApi::SetArrayElementObject(ScriptArray* array, int index, void* value)
{
    *ArrayElementObjectAddress(array, index) = value;
}

void* ScriptApi::GetArrayElementObject(ScriptArray* array, int index) { return *ArrayElementObjectAddress(array, index); }

// Steps by the size of a pointer, so it fits only arrays whose elements are references. With
// 8-byte pointers, index 3 is 24 bytes past the start of the data. The object getter and setter
// both go through this address.
void** ScriptApi::ArrayElementObjectAddress(ScriptArray* array, int index)
{
    return reinterpret_cast<void**>(ElementAddress(array, index, static_cast<int>(sizeof(void*))));
}

// The unnamed int is ignored; the runtime works from the element class alone. NewArray3D does the
// same.
ScriptArray* ScriptApi::NewArray(ScriptClass* elementClass, int, intptr_t length)
{
    return Runtime().NewArray(elementClass, length);
}

ScriptArray* ScriptApi::NewArray3D(ScriptClass* elementClass, int, int length0, int length1, int length2)
{
    return Runtime().NewArray3D(elementClass, length0, length1, length2);
}

ScriptClass* ScriptApi::ArrayClassOf(ScriptClass* elementClass, int rank)
{
    return Runtime().ArrayClassOf(elementClass, rank);
}

// Asked of the element's class, whereas ArrayClassElementSize is asked of the array's class.
// Passing one kind of class to the other function asks a different question.
int ScriptApi::ClassArrayElementSize(ScriptClass* klass) { return klass->ElementSizeInArrays(); }
int ScriptApi::ArrayClassElementSize(ScriptClass* arrayClass) { return arrayClass->ArrayElementSize(); }

// ---- Classes and type descriptors ----

ScriptImage* ScriptApi::CorlibImage() { return Runtime().CorlibImage(); }

// A null image gives null, so the result of a failed image lookup can be passed straight in.
ScriptClass* ScriptApi::ClassFromName(ScriptImage* image, const char* nameSpace, const char* name)
{
    return image == nullptr ? nullptr : image->FindClass(nameSpace, name);
}

const char* ScriptApi::ClassName(ScriptClass* klass) { return klass->Name(); }
const char* ScriptApi::ClassNamespace(ScriptClass* klass) { return klass->Namespace(); }
ScriptImage* ScriptApi::ClassImage(ScriptClass* klass) { return klass->Image(); }
const char* ScriptApi::ClassImageName(ScriptClass* klass) { return klass->Image()->Name(); }
ScriptClass* ScriptApi::ClassParent(ScriptClass* klass) { return klass->Parent(); }
bool ScriptApi::ClassIsSubclassOf(ScriptClass* klass, ScriptClass* other) { return klass->IsSubclassOf(other); }
bool ScriptApi::ClassIsEnum(ScriptClass* klass) { return klass->IsEnum(); }
bool ScriptApi::ClassIsValueType(ScriptClass* klass) { return klass->IsValueType(); }
bool ScriptApi::ClassIsAbstract(ScriptClass* klass) { return klass->IsAbstract(); }
// A generic parameter counts as an interface here as well, so true does not prove that the class
// was declared as one.
bool ScriptApi::ClassIsInterface(ScriptClass* klass) { return klass->IsInterface() || klass->IsGenericParameter(); }
bool ScriptApi::ClassIsGeneric(ScriptClass* klass) { return klass->IsGenericDefinition(); }
uint32_t ScriptApi::ClassFlags(ScriptClass* klass) { return klass->Flags(); }
int ScriptApi::ClassInstanceSize(ScriptClass* klass) { return klass->InstanceSize(); }
ScriptType* ScriptApi::ClassType(ScriptClass* klass) { return klass->Type(); }

// Accepts null, unlike the accessors above, which dereference the class at once.
ScriptObject* ScriptApi::ClassTypeObject(ScriptClass* klass) { return klass == nullptr ? nullptr : klass->TypeObject(); }

ScriptClass* ScriptApi::ClassFromTypeObject(ScriptObject* typeObject)
{
    return ScriptRuntime::ClassFromTypeObject(typeObject);
}

bool ScriptApi::ClassHasAttribute(ScriptClass* klass, ScriptClass* attributeClass)
{
    return klass->HasAttribute(attributeClass);
}

ScriptArray* ScriptApi::ClassAttributes(ScriptClass* klass) { return Runtime().NewAttributeArray(klass->Attributes()); }

ScriptType* ScriptApi::EnumUnderlyingType(ScriptClass* klass) { return klass->EnumUnderlyingType(); }

// Requires the core library's own image, so a class of the same name in another image does not
// match. The suffix in the name is the count of type parameters.
bool ScriptApi::ClassIsGenericList(ScriptClass* klass)
{
    return klass->Image() == CorlibImage() && std::strcmp(klass->Name(), "List`1") == 0;
}

// Picks the field by position, the second one declared, and not by name. It therefore depends on
// the field order of the core library's list class. Any other class, or a list with fewer than two
// fields, gives null.
ScriptField* ScriptApi::GenericListItemsField(ScriptClass* klass)
{
    if (!ClassIsGenericList(klass) || klass->Fields().size() < 2)
        return nullptr;
    return klass->Fields()[1].get();
}

int ScriptApi::TypeKind(ScriptType* type) { return type->Kind(); }
ScriptClass* ScriptApi::TypeToClass(ScriptType* type) { return type->Class(); }

// For an array type this is the class of its elements, so an int array and a plain int both lead
// to the int class.
ScriptClass* ScriptApi::TypeClassOrElementClass(ScriptType* type)
{
    ScriptClass* klass = type->Class();
    return klass->ElementClass() != nullptr ? klass->ElementClass() : klass;
}

// Returns a malloc copy that the caller must release with std::free, or null when the allocation
// fails. The copy is needed because the full name is a local string that dies on return; the extra
// byte holds the terminator.
char* ScriptApi::TypeName(ScriptType* type)
{
    const std::string name = type->Class()->FullName();
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

// ---- Methods ----

void ScriptApi::ClassMethods(ScriptClass* klass, std::vector<ScriptMethod*>& out)
{
    // Appends without clearing `out`, so a caller can gather several classes in one vector. The
    // class keeps ownership of the methods. ClassFields works the same way.
    for (const std::unique_ptr<ScriptMethod>& method : klass->Methods())
        out.push_back(method.get());
}

ScriptMethod* ScriptApi::FindMethod(ScriptClass* klass, const char* name, int paramCount, int flags)
{
    return klass->FindMethod(name, paramCount, flags);
}

void ScriptApi::CollectMethods(ScriptClass* klass, std::vector<ScriptMethod*>& out, int flags)
{
    klass->CollectMethods(out, flags);
}

const char* ScriptApi::MethodName(ScriptMethod* method) { return method->Name(); }
int ScriptApi::MethodParamCount(ScriptMethod* method) { return method->ParamCount(); }
ScriptType* ScriptApi::MethodParamType(ScriptMethod* method, int index) { return method->ParamType(index); }
ScriptType* ScriptApi::MethodReturnType(ScriptMethod* method) { return method->ReturnType(); }
ScriptClass* ScriptApi::MethodClass(ScriptMethod* method) { return method->Class(); }
bool ScriptApi::MethodIsInstance(ScriptMethod* method) { return !method->IsStatic(); }

bool ScriptApi::MethodHasAttribute(ScriptMethod* method, ScriptClass* attributeClass)
{
    return method->HasAttribute(attributeClass);
}

ScriptArray* ScriptApi::MethodAttributes(ScriptMethod* method)
{
    return Runtime().NewAttributeArray(method->Attributes());
}

bool ScriptApi::MethodReturnsEnumerator(ScriptMethod* method) { return method->ReturnsEnumerator(); }

// Finds the implementation that the object's actual class has for the method, so an override is
// called where there is one. Without an object there is nothing to resolve against and the method
// comes back unchanged.
ScriptMethod* ScriptApi::ObjectVirtualMethod(ScriptObject* object, ScriptMethod* method)
{
    return object == nullptr ? method : object->GetClass()->ImplementationOf(method);
}

ScriptMethod* ScriptApi::ClassImplementationOf(ScriptClass* klass, ScriptMethod* method)
{
    return klass->ImplementationOf(method);
}

ScriptObject* ScriptApi::RuntimeInvoke(ScriptMethod* method, ScriptObject* target, void** args,
                                       ScriptObject** exception)
{
    return ScriptRuntime::InvokeOnProcessRuntime(method, target, args, exception);
}

// ---- Fields ----

void ScriptApi::ClassFields(ScriptClass* klass, std::vector<ScriptField*>& out)
{
    for (const std::unique_ptr<ScriptField>& field : klass->Fields())
        out.push_back(field.get());
}

ScriptField* ScriptApi::ClassFieldByName(ScriptClass* klass, const char* name) { return klass->FieldByName(name); }
const char* ScriptApi::FieldName(ScriptField* field) { return field->Name(); }
uint16_t ScriptApi::FieldFlags(ScriptField* field) { return field->Flags(); }
// The low three bits hold one access value, not separate flags, so they are compared as a whole:
// 0x16 masks to 6 and is public, while 0x11 masks to 1 and is not.
bool ScriptApi::FieldIsPublic(uint16_t fieldFlags) { return (fieldFlags & 0x7) == 6; }
ScriptClass* ScriptApi::FieldParentClass(ScriptField* field) { return field->Parent(); }
int ScriptApi::FieldOffset(ScriptField* field) { return field->Offset(); }
ScriptType* ScriptApi::FieldType(ScriptField* field) { return field->Type(); }

bool ScriptApi::FieldHasAttribute(ScriptField* field, ScriptClass* attributeClass)
{
    return field->HasAttribute(attributeClass);
}

ScriptArray* ScriptApi::FieldAttributes(ScriptField* field) { return Runtime().NewAttributeArray(field->Attributes()); }

std::string ScriptApi::FormatUnsupportedEnumTypeMessage(ScriptField* field)
{
    char* typeName = TypeName(field->Type());
    // TypeName may return null, and a null argument for %s is undefined, so an empty string takes
    // its place.
    const CoreString message = PrintfToString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                                              typeName == nullptr ? "" : typeName, field->Name(),
                                              field->Parent()->Name());
    // Freed only now, because the formatting above still read it.
    std::free(typeName);
    return std::string(message.c_str(), message.size());
}

// ---- Objects and engine wrappers ----

ScriptObject* ScriptApi::NewObject(ScriptClass* klass)
{
    // A ScriptException becomes a null result and its details are dropped, so callers must be
    // ready for null. RunDefaultConstructorLogged accepts that null and does nothing.
    try
    {
        return Runtime().NewObject(klass);
    }
    catch (const ScriptException&)
    {
        return nullptr;
    }
}

ScriptClass* ScriptApi::ObjectClass(ScriptObject* object) { return object->GetClass(); }

void ScriptApi::RunDefaultConstructor(ScriptObject* object, ScriptObject** exception)
{
    // Cleared first, so that null after the call means the constructor succeeded, whatever the
    // variable held before. A caller that passes no slot gets no sign of a failure, as the
    // exception is still caught below.
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        Runtime().RunDefaultConstructor(object);
    }
    catch (const ScriptException& error)
    {
        if (exception != nullptr)
            *exception = error.Object();
    }
}

// Runs the constructor and reports a failure instead of returning it. The report goes to the
// installed logger, or to the error log when there is none.
void ScriptApi::RunDefaultConstructorLogged(ScriptObject* object)
{
    if (object == nullptr)
        return;
    ScriptObject* exception = nullptr;
    RunDefaultConstructor(object, &exception);
    if (exception == nullptr)
        return;
    // Loaded once into a local, so the pointer tested is the one called even when another thread
    // replaces the logger in between.
    if (ExceptionLogger logger = s_ExceptionLogger.load(std::memory_order_acquire))
    {
        logger(exception, 0, "");
        return;
    }
    // Without a logger the entry is only the class name and the message, such as
    // "ArgumentException: bad index", with no stack trace. The cast relies on the raised object
    // deriving from System.Exception.
    auto* error = static_cast<System::Exception*>(exception);
    ErrorString(PrintfToString("%s: %s", exception->GetClass()->Name(), ScriptString::ToUtf8(error->_message).c_str())
                    .c_str());
}

// Null whatever the class: a null reference carries no type here.
ScriptObject* ScriptApi::TypedNull(ScriptClass*) { return nullptr; }

// Relaxed order is enough for the number itself, but a thread that reads the new id may not
// conclude that other writes are visible to it.
void ScriptApi::SetWrapperInstanceID(ScriptObject* wrapper, InstanceID instanceID)
{
    InstanceIDField(wrapper).store(instanceID, std::memory_order_relaxed);
}

// Release order publishes the native object: a thread that reads this pointer with acquire order
// also sees the writes made before this call, including an instance id set earlier by the same
// thread.
void ScriptApi::SetWrapperCachedPointer(ScriptObject* wrapper, Object* object)
{
    CachedPointerField(wrapper).store(object, std::memory_order_release);
}

// Climbs from the native class towards the root until the lookup knows a script class, so a native
// class without its own script class gets a wrapper of its nearest ancestor that has one. For
// example, if ids 30 and 20 are unknown and their ancestor 8 is known, the wrapper is of the class
// for 8. Returns null when no lookup is installed or no ancestor is known.
ScriptObject* ScriptApi::NewWrapperForClassID(ClassID classID)
{
    WrapperClassLookup lookup = s_WrapperClassLookup.load(std::memory_order_acquire);
    if (lookup == nullptr)
        return nullptr;
    for (ClassID id = classID; id >= 0; id = ::Object::GetSuperClassID(id))
    {
        // The first match settles the result: if creating that object fails, null is returned and
        // no further ancestor is tried.
        if (ScriptClass* klass = lookup(id))
            return NewObject(klass);
        // Class 0 is still looked up, but its superclass is not asked for.
        if (id == 0)
            break;
    }
    return nullptr;
}

void ScriptApi::SetWrapperClassLookup(WrapperClassLookup lookup)
{
    s_WrapperClassLookup.store(lookup, std::memory_order_release);
}

void ScriptApi::SetExceptionLogger(ExceptionLogger logger) { s_ExceptionLogger.store(logger, std::memory_order_release); }

// ---- GC handles, collection and liveness ----

uint32_t ScriptApi::NewStrongHandle(ScriptObject* object) { return Runtime().Handles().NewStrong(object); }
void ScriptApi::FreeHandle(uint32_t handle) { Runtime().Handles().Free(handle); }
ScriptObject* ScriptApi::HandleTarget(uint32_t handle) { return Runtime().Handles().Target(handle); }
// Zero means a single generation. CollectGarbage ignores its argument, so the value changes
// nothing there.
int ScriptApi::MaxGCGeneration() { return 0; }
namespace {
// Objects the last collection left alive (any thread may collect).
std::atomic<size_t> s_LiveAfterCollection{0};

// Whether the heap has grown enough since the last collection, read under
// the world lock that allocation holds.
bool HeapGrown(size_t floor, size_t live)
{
    ScriptHeap& heap = Runtime().Heap();
    std::lock_guard<RecursiveMutex> world(heap.WorldLock());
    // The object limit is twice the survivors of the last collection, but at least the floor. With
    // a floor of 1000, 300 survivors give a limit of 1000 and 4000 survivors give 8000. Large
    // allocations since the last sweep can trigger a collection by bytes alone, however few
    // objects there are.
    return heap.ObjectCount() >= std::max(floor, 2 * live) ||
           heap.LargeBytesSinceSweep() >= ScriptApi::kCollectionLargeBytes;
}
}  // namespace

// The world lock is held over both the collection and the count, so no allocation on another
// thread slips in between and inflates the number of survivors.
void ScriptApi::CollectGarbage(int)
{
    ScriptHeap& heap = Runtime().Heap();
    std::lock_guard<RecursiveMutex> world(heap.WorldLock());
    Runtime().Collect();
    s_LiveAfterCollection.store(heap.ObjectCount(), std::memory_order_relaxed);
}

// Before the first collection through CollectGarbage the survivor count is 0, so the floor alone
// sets the object limit.
void ScriptApi::CollectGarbageWhenGrown(size_t floor)
{
    if (HeapGrown(floor, s_LiveAfterCollection.load(std::memory_order_relaxed)))
        CollectGarbage(MaxGCGeneration());
}

// Runs the begin hook before the walk is constructed. The returned state is heap-allocated and
// belongs to the caller until it is passed to LivenessEnd; between the two calls the roots are fed
// in through LivenessFromStatics and LivenessFromRoot.
ScriptLivenessState* ScriptApi::LivenessBegin(ScriptClass* filter, int capacityHint, LivenessReport report,
                                              void* userData, LivenessHook beginHook, LivenessHook endHook)
{
    if (beginHook != nullptr)
        beginHook(userData);
    return new ScriptLivenessState(filter, capacityHint, report, userData, endHook);
}

void ScriptApi::LivenessFromStatics(ScriptLivenessState* state) { state->walk.FromStatics(); }
void ScriptApi::LivenessFromRoot(ScriptObject* root, ScriptLivenessState* state) { state->walk.FromRoot(root); }

// Ends the walk, then runs the end hook, and deletes the state last because the hook and its
// userData are read from it. The pointer must not be used afterwards.
void ScriptApi::LivenessEnd(ScriptLivenessState* state)
{
    state->walk.Finish();
    if (state->endHook != nullptr)
        state->endHook(state->userData);
    delete state;
}

// ---- Domain and threads ----

ScriptDomain* ScriptApi::CurrentDomain() { return Runtime().RootDomain(); }
// The domain argument is ignored; the thread is attached to the one process-wide runtime. The
// returned thread is what ThreadDetach expects.
ScriptThread* ScriptApi::ThreadAttach(ScriptDomain*) { return Runtime().AttachCurrentThread(); }
void ScriptApi::ThreadDetach(ScriptThread* thread) { Runtime().DetachCurrentThread(thread); }

ScriptThread* ScriptApi::CurrentThread()
{
    Runtime();  // the runtime attaches the thread that starts it
    return ScriptRuntime::CurrentThread();
}

// ---- Raising ----

void ScriptApi::RaiseException(const char* nameSpace, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFormatted(Runtime().CorlibImage(), nameSpace, name, format, args);
}

// Looks the class up in the engine's image, while RaiseException searches the core library, so
// engine exception types cannot be raised through that one.
void ScriptApi::RaiseOrvaneException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFormatted(Runtime().EngineImage(), "OrvaneEngine", "OrvaneException", format, args);
}

// Defines one variadic raise function per exception class. A macro is used because a C variadic
// function cannot pass its arguments on to another one directly; each function has to open its own
// va_list.
#define ORVANE_RAISE_SYSTEM(Function, NameSpace, Name)                            \
    void ScriptApi::Function(const char* format, ...)                             \
    {                                                                             \
        va_list args;                                                             \
        va_start(args, format);                                                   \
        RaiseFormatted(Runtime().CorlibImage(), NameSpace, Name, format, args);   \
    }

ORVANE_RAISE_SYSTEM(RaiseIndexOutOfRangeException, "System", "IndexOutOfRangeException")
ORVANE_RAISE_SYSTEM(RaiseNullReferenceException, "System", "NullReferenceException")
ORVANE_RAISE_SYSTEM(RaiseArgumentException, "System", "ArgumentException")
ORVANE_RAISE_SYSTEM(RaiseSecurityException, "System.Security", "SecurityException")

void ScriptApi::RaiseNullReferenceForObject()
{
    // An empty message, in contrast to the "(null)" that CheckNotNull raises with.
    Runtime().Raise(Runtime().CorlibImage(), "System", "NullReferenceException", "");
}

// Hands the pointer back so that the check can sit inside an expression. The return is reached
// only with a non-null pointer, since Raise does not come back.
void* ScriptApi::CheckNotNull(void* pointer)
{
    if (pointer == nullptr)
        Runtime().Raise(Runtime().CorlibImage(), "System", "NullReferenceException", "(null)");
    return pointer;
}
