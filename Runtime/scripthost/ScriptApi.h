#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;
class ScriptArray;
class ScriptClass;
class ScriptDomain;
class ScriptField;
class ScriptImage;
class ScriptMethod;
class ScriptObject;
class ScriptString;
class ScriptThread;
class ScriptType;
class ScriptLivenessState;

// The engine's only way into the script runtime. Every operation is a thin
// call into the runtime or one fact about its object layouts:
//   object:  class pointer, monitor word (16 bytes)
//   string:  header, 32-bit length in UTF-16 units, the units
//   array:   header, bounds pointer, length word (32 bytes), then the elements
//   engine wrapper (OrvaneEngine.Object and below): instance id at 16, cached
//            native pointer at 24
// Where a row says null gives a value, that is the rule for a null first
// argument; other operations need a non-null one. Raising operations throw
// the script exception as a C++ exception: the native frames they leave run
// their destructors, and it is caught by the invocation that called the script.

// UTF-8 form of a script string; null gives "". Unpaired surrogates are
// encoded as the three-byte sequence of their own value.
std::string ScriptStringToUtf8(ScriptString* string);

// Back-end thunks (the context argument is ignored).
int ScriptingMethodGetParamCount(ScriptMethod* method, void* context);
ScriptType* ScriptingMethodGetParam(ScriptMethod* method, int index, void* context);
ScriptClass* ScriptingObjectGetClass(ScriptObject* object, void* context);
ScriptClass* ScriptingClassFromTypeObject(ScriptObject* typeObject, void* context);

namespace ScriptApi {

// ---- Strings ----
ScriptString* NewStringUtf8(const char* text);
ScriptString* NewStringUtf8Len(const char* bytes, int byteCount);

// ---- Arrays ----
int ArrayLength(ScriptArray* array);  // null gives 0
int ArrayLengthNoNullCheck(ScriptArray* array);
// array + 32 + index * elementSize; no bounds check.
void* ArrayElementAddress(ScriptArray* array, int index, int elementSize);
void SetArrayElementObject(ScriptArray* array, int index, void* value);
void* GetArrayElementObject(ScriptArray* array, int index);
void** ArrayElementObjectAddress(ScriptArray* array, int index);
// Elements zeroed; elementSize is informational. A negative length raises
// "System"."OverflowException".
ScriptArray* NewArray(ScriptClass* elementClass, int elementSize, intptr_t length);
ScriptArray* NewArray3D(ScriptClass* elementClass, int elementSize, int length0, int length1, int length2);
ScriptClass* ArrayClassOf(ScriptClass* elementClass, int rank);
// Element size of arrays of the class: 0 Void; 1 Boolean, SByte, Byte; 2 Char,
// Int16, UInt16; 4 Int32, UInt32, Single; value types their data size (enums
// their underlying size); generic instances as their definition; -1 for kinds
// that are no element types; 8 for everything else.
int ClassArrayElementSize(ScriptClass* klass);
int ArrayClassElementSize(ScriptClass* arrayClass);

// ---- Classes and type descriptors ----
ScriptImage* CorlibImage();
ScriptClass* ClassFromName(ScriptImage* image, const char* nameSpace, const char* name);  // null when none
const char* ClassName(ScriptClass* klass);
const char* ClassNamespace(ScriptClass* klass);
ScriptImage* ClassImage(ScriptClass* klass);
const char* ClassImageName(ScriptClass* klass);
ScriptClass* ClassParent(ScriptClass* klass);
bool ClassIsSubclassOf(ScriptClass* klass, ScriptClass* other);
bool ClassIsEnum(ScriptClass* klass);
bool ClassIsValueType(ScriptClass* klass);
bool ClassIsAbstract(ScriptClass* klass);
bool ClassIsInterface(ScriptClass* klass);  // also generic parameters
bool ClassIsGeneric(ScriptClass* klass);    // open generic definition
uint32_t ClassFlags(ScriptClass* klass);
int ClassInstanceSize(ScriptClass* klass);
ScriptType* ClassType(ScriptClass* klass);
ScriptObject* ClassTypeObject(ScriptClass* klass);          // null gives null
ScriptClass* ClassFromTypeObject(ScriptObject* typeObject);  // null gives null
bool ClassHasAttribute(ScriptClass* klass, ScriptClass* attributeClass);
// The custom attributes a class, method or field itself declares, in
// declaration order: a new "System.Attribute" array of new instances, each
// made with the arguments its registration gave (empty when there are none).
ScriptArray* ClassAttributes(ScriptClass* klass);
ScriptArray* MethodAttributes(ScriptMethod* method);
ScriptArray* FieldAttributes(ScriptField* field);
ScriptType* EnumUnderlyingType(ScriptClass* klass);  // null for non-enumerations
bool ClassIsGenericList(ScriptClass* klass);
ScriptField* GenericListItemsField(ScriptClass* klass);
int TypeKind(ScriptType* type);
ScriptClass* TypeToClass(ScriptType* type);
ScriptClass* TypeClassOrElementClass(ScriptType* type);
// Full type name in a new heap buffer; the caller releases it with free().
char* TypeName(ScriptType* type);

// ---- Methods ----
void ClassMethods(ScriptClass* klass, std::vector<ScriptMethod*>& out);
// Search flags: 1 instance only, 2 static only, 4 without parameters only,
// 8 this class only. paramCount -1 matches any arity. Null when none matches.
ScriptMethod* FindMethod(ScriptClass* klass, const char* name, int paramCount, int flags);
void CollectMethods(ScriptClass* klass, std::vector<ScriptMethod*>& out, int flags);
const char* MethodName(ScriptMethod* method);
int MethodParamCount(ScriptMethod* method);
ScriptType* MethodParamType(ScriptMethod* method, int index);  // null past the last
ScriptType* MethodReturnType(ScriptMethod* method);
ScriptClass* MethodClass(ScriptMethod* method);
bool MethodIsInstance(ScriptMethod* method);
bool MethodHasAttribute(ScriptMethod* method, ScriptClass* attributeClass);
// True when the method returns an enumerator (a coroutine).
bool MethodReturnsEnumerator(ScriptMethod* method);
ScriptMethod* ObjectVirtualMethod(ScriptObject* object, ScriptMethod* method);
// The implementation of a virtual or interface method that the class uses.
ScriptMethod* ClassImplementationOf(ScriptClass* klass, ScriptMethod* method);
// Calls the method (args: the address of each value-type argument, the
// object itself for reference types). A raised exception is stored in
// *exception and the result is null; nothing propagates. Without an exception
// slot, an exception leaving the thread's outermost invocation is unhandled:
// the domain's unhandled-exception event runs with it first.
ScriptObject* RuntimeInvoke(ScriptMethod* method, ScriptObject* target, void** args, ScriptObject** exception);

// ---- Fields ----
void ClassFields(ScriptClass* klass, std::vector<ScriptField*>& out);
ScriptField* ClassFieldByName(ScriptClass* klass, const char* name);
const char* FieldName(ScriptField* field);
uint16_t FieldFlags(ScriptField* field);
bool FieldIsPublic(uint16_t fieldFlags);
ScriptClass* FieldParentClass(ScriptField* field);
int FieldOffset(ScriptField* field);
ScriptType* FieldType(ScriptField* field);
bool FieldHasAttribute(ScriptField* field, ScriptClass* attributeClass);
std::string FormatUnsupportedEnumTypeMessage(ScriptField* field);

// ---- Objects and engine wrappers ----
ScriptObject* NewObject(ScriptClass* klass);  // no constructor; null on failure
ScriptClass* ObjectClass(ScriptObject* object);
void RunDefaultConstructor(ScriptObject* object, ScriptObject** exception);
void RunDefaultConstructorLogged(ScriptObject* object);
ScriptObject* TypedNull(ScriptClass* klass);
// Where an engine wrapper keeps the instance ID and the cached pointer of its
// object. The two are read on every binding call, so the reads are inline.
inline constexpr int32_t kWrapperInstanceIDOffset = 16;
inline constexpr int32_t kWrapperCachedPointerOffset = 24;
inline InstanceID WrapperInstanceID(ScriptObject* wrapper)  // null gives 0
{
    if (wrapper == nullptr)
        return 0;
    auto* field = reinterpret_cast<InstanceID*>(reinterpret_cast<char*>(wrapper) + kWrapperInstanceIDOffset);
    return std::atomic_ref<InstanceID>(*field).load(std::memory_order_relaxed);
}
void SetWrapperInstanceID(ScriptObject* wrapper, InstanceID instanceID);
inline Object* WrapperCachedPointer(ScriptObject* wrapper)  // null gives null
{
    if (wrapper == nullptr)
        return nullptr;
    auto* field = reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + kWrapperCachedPointerOffset);
    return std::atomic_ref<Object*>(*field).load(std::memory_order_acquire);
}
void SetWrapperCachedPointer(ScriptObject* wrapper, Object* object);
ScriptObject* NewWrapperForClassID(ClassID classID);

// Where NewWrapperForClassID finds the wrapper class of a ClassID (the script
// manager installs it); without one every ClassID answers null.
using WrapperClassLookup = ScriptClass* (*)(ClassID classID);
void SetWrapperClassLookup(WrapperClassLookup lookup);
// How RunDefaultConstructorLogged logs an escaping exception (the script
// exception logger installs itself); without one the exception's class and
// message are reported as an error.
using ExceptionLogger = void (*)(ScriptObject* exception, InstanceID context, const char* prefix);
void SetExceptionLogger(ExceptionLogger logger);

// ---- GC handles, collection and liveness ----
uint32_t NewStrongHandle(ScriptObject* object);
void FreeHandle(uint32_t handle);               // 0 and dead handles are ignored
ScriptObject* HandleTarget(uint32_t handle);    // null for 0 and dead handles
int MaxGCGeneration();
void CollectGarbage(int generation);
// Collects when the heap holds at least twice the objects the last
// collection left, and at least kCollectionFloor, or when large objects of
// kCollectionLargeBytes or more came since: called where no native code
// holds a script object it has not rooted (the end of a player frame), so
// that garbage made every frame (GUI layout items, texts, mesh arrays) never
// piles up.
inline constexpr size_t kCollectionFloor = 100000;
inline constexpr size_t kCollectionLargeBytes = 16u << 20;
void CollectGarbageWhenGrown(size_t floor = kCollectionFloor);

using LivenessReport = void (*)(ScriptObject** objects, int count, void* userData);
using LivenessHook = void (*)(void* userData);
ScriptLivenessState* LivenessBegin(ScriptClass* filter, int capacityHint, LivenessReport report, void* userData,
                                   LivenessHook beginHook, LivenessHook endHook);
void LivenessFromStatics(ScriptLivenessState* state);
void LivenessFromRoot(ScriptObject* root, ScriptLivenessState* state);
void LivenessEnd(ScriptLivenessState* state);

// ---- Domain and threads ----
ScriptDomain* CurrentDomain();
ScriptThread* ThreadAttach(ScriptDomain* domain);
void ThreadDetach(ScriptThread* thread);
ScriptThread* CurrentThread();  // null when not attached

// ---- Raising script exceptions (none returns) ----
// The message is formatted into 5120 bytes: longer text keeps its first 5119.
[[noreturn]] void RaiseException(const char* nameSpace, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseOrvaneException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceForObject();
// Raises "System"."NullReferenceException" "(null)" for null; else returns the pointer.
void* CheckNotNull(void* pointer);
template <class T>
T* CheckNotNull(T* pointer)
{
    return static_cast<T*>(CheckNotNull(static_cast<void*>(pointer)));
}

}  // namespace ScriptApi
