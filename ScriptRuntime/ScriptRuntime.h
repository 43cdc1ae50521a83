#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Runtime/core/threads/RecursiveMutex.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptClassRegistration.h"
#include "ScriptRuntime/ScriptDomain.h"
#include "ScriptRuntime/ScriptHandleTable.h"
#include "ScriptRuntime/ScriptHeap.h"
#include "ScriptRuntime/ScriptImage.h"
#include "ScriptRuntime/ScriptThread.h"

class ScriptArray;
class ScriptObject;
class ScriptObjectHandles;
class ScriptString;
class ScriptThread;

// The native script runtime: the images and classes set up from the script
// class registrations, the collected heap, strong handles, invocation of
// script methods, raising script exceptions and the attached threads.
//
// One per process, started on first use (Get): every registered class is set
// up, the calling thread is attached and the engine's script-object hook
// (ScriptObjectHandles) is installed.
//
// Lifetime: precise mark-sweep at explicit collections (Collect). Roots are
// the strong handles, the static fields of registered classes, the type
// objects, and on every attached thread the target, reference arguments,
// allocations and nested results of the invocations in flight, plus the
// objects other attached threads made since their own last collection
// (ScriptThread). Threads that allocate must be attached. A script class
// must declare every reference field it holds (FIELD / PRIVATE_FIELD): other
// pointers are not traced.
class ScriptRuntime {
public:
    static ScriptRuntime& Get();

    // ---- Images and classes ----
    ScriptImage* CorlibImage() const { return m_Corlib; }
    ScriptImage* EngineImage() const { return m_Engine; }
    // Null when no assembly of that file name is known.
    ScriptImage* FindImage(const char* name) const;
    // The class registered for a C++ type; null when none.
    ScriptClass* ClassForCppType(const std::type_info& type) const;
    ScriptClass* CorlibClass(const char* nameSpace, const char* name) const;
    // The array class of that element class and rank (made on first use).
    ScriptClass* ArrayClassOf(ScriptClass* element, int32_t rank);
    // The instance of a generic definition for the type arguments (made on first use).
    ScriptClass* GenericInstanceClass(const std::type_info& definition, const std::vector<ScriptClass*>& arguments,
                                      ScriptClassRegistration::Describer describe);
    // The class a "System.Type" object describes; null for null.
    static ScriptClass* ClassFromTypeObject(ScriptObject* typeObject);

    ScriptClass* ObjectClass() const { return m_ObjectClass; }
    ScriptClass* StringClass() const { return m_StringClass; }
    ScriptClass* TypeClass() const { return m_TypeClass; }
    ScriptClass* EnumeratorClass() const { return m_EnumeratorClass; }
    ScriptClass* ExceptionClass() const { return m_ExceptionClass; }

    // ---- Objects ----
    // A zeroed instance without running a constructor; null on failure.
    ScriptObject* NewObject(ScriptClass* klass);
    // A boxed copy of value-type data (the class's instance size - 16 bytes).
    ScriptObject* Box(ScriptClass* valueClass, const void* data);
    // The Boolean results of script methods: one permanent box for each
    // value, shared, so that the calls made every frame (an enumerator's
    // MoveNext) allocate nothing. Nothing may write through it.
    ScriptObject* BoxedBoolean(bool value) const { return m_BoxedBooleans[value ? 1 : 0]; }
    static void* Unbox(ScriptObject* boxed) { return reinterpret_cast<char*>(boxed) + 16; }
    // Null units leave the characters zero for the caller to fill.
    ScriptString* NewString(const char16_t* units, int32_t length);
    // A string of each text (sizes[i] bytes at texts[i]), one unit a byte
    // (Latin-1, so ASCII reads as itself), made and filled under one taking
    // of the world lock: for code that makes many short strings at once (the
    // fields of a table row). False when one could not be made (memory ran
    // out, or the text is too long for a string): from that one on, the
    // strings are null.
    bool NewLatin1Strings(const char* const* texts, const size_t* sizes, size_t count, ScriptString** out);
    // Negative lengths raise "System"."OverflowException".
    ScriptArray* NewArray(ScriptClass* element, intptr_t length);
    ScriptArray* NewArray3D(ScriptClass* element, intptr_t length0, intptr_t length1, intptr_t length2);
    // A single-dimension array holding a copy of the `length` elements at
    // `elements` (each as wide as the element class's), its memory written
    // once rather than zeroed first. Lengths as NewArray.
    ScriptArray* NewArrayCopy(ScriptClass* element, const void* elements, intptr_t length);
    // Runs the class's parameterless constructor on the object (a boxed value
    // type: on its data); nothing when the class has none. May raise.
    void RunDefaultConstructor(ScriptObject* object);
    // A new "System.Attribute" array holding a new instance of each attribute,
    // in the given order, made with its registration's arguments (or its
    // default constructor). May raise what a constructor raises.
    ScriptArray* NewAttributeArray(const std::vector<ScriptAttribute>& attributes);

    // ---- Exceptions ----
    // An exception object of the class with its constructor run and its message set.
    ScriptObject* NewException(ScriptClass* klass, const char* message);
    // Raises an exception of the class found by (image, namespace, name);
    // "System"."Exception" when the image has no such class.
    [[noreturn]] void Raise(ScriptImage* image, const char* nameSpace, const char* name, const char* message);

    // ---- Invocation ----
    // Calls the method; a raised exception lands in *exception (when given) and
    // the result is null. Nothing propagates to the caller. An exception
    // without a stack trace gets the trace of the invocations in flight when
    // it arrived here, innermost first ("Namespace.Class:Method ()" a line).
    // An exception leaving the outermost invocation of an attached thread
    // without an exception slot has escaped all script code of the thread:
    // the root domain's unhandled-exception event runs with it on the calling
    // thread before the call returns.
    ScriptObject* Invoke(ScriptMethod* method, ScriptObject* target, void** args, ScriptObject** exception);
    // Invoke on the process's runtime (Get()) in one call, for the engine's
    // per-frame and per-command calls. Both are called only from inside the
    // engine library, so they are kept out of its exported symbols: the
    // engine's calls reach them directly rather than through the library's
    // call table.
    [[gnu::visibility("hidden")]] static ScriptObject* InvokeOnProcessRuntime(ScriptMethod* method,
                                                                              ScriptObject* target, void** args,
                                                                              ScriptObject** exception);
    // The same for a method without parameters.
    [[gnu::visibility("hidden")]] static ScriptObject* InvokeNoArgsOnProcessRuntime(ScriptMethod* method,
                                                                                    ScriptObject* target,
                                                                                    ScriptObject** exception);
    // The engine's per-frame call of a method without parameters on a
    // target: InvokeNoArgsOnProcessRuntime with an exception slot, written
    // into the caller so that a call on an attached thread makes no call
    // into the runtime besides the method's own. The raised exception, or null.
    [[gnu::always_inline]] static inline ScriptObject* InvokeNoArgsForEngine(ScriptMethod& method,
                                                                            ScriptObject& target);

    // ---- Collection ----
    ScriptHeap& Heap() { return m_Heap; }
    ScriptHandleTable& Handles() { return m_Handles; }
    // A full collection; returns the number of objects reclaimed.
    size_t Collect();
    // Calls visit(object) for every object held by a static field of a
    // registered class (outside the core library when skipCorlib is set).
    template <class Visit>
    void ForEachStaticReference(bool skipCorlib, Visit&& visit);

    // ---- Domain and threads ----
    ScriptDomain* RootDomain() { return &m_Domain; }
    // The calling thread's runtime thread, attached now if it was not.
    ScriptThread* AttachCurrentThread();
    // Detaches the calling thread when `thread` is its runtime thread.
    void DetachCurrentThread(ScriptThread* thread);
    // Null when the calling thread is not attached.
    static ScriptThread* CurrentThread();

private:
    ScriptRuntime();
    // The bodies of Get and Invoke, written into the entry points above so
    // that a per-frame call makes a single call into the runtime. Kept inside
    // the library, so the runtime's pointer is read in place rather than
    // through the library's address table.
    [[gnu::always_inline, gnu::visibility("hidden")]] static inline ScriptRuntime& ProcessRuntime();
    [[gnu::always_inline]] inline ScriptObject* InvokeHere(ScriptMethod* method, ScriptObject* target, void** args,
                                                         ScriptObject** exception);
    // InvokeNoArgsForEngine on a thread that is not attached or for a method
    // without a body: the call made by the runtime's own entry point.
    [[gnu::cold, gnu::noinline, gnu::visibility("hidden")]] static ScriptObject* InvokeNoArgsOutOfLine(
        ScriptMethod& method, ScriptObject& target);
    // InvokeNoArgsForEngine's ending once the call threw (called from inside
    // its handler): takes the script exception the thrown one stands for, as
    // Invoke does, and finishes the invocation with it. Anything else is
    // thrown on to the caller, as from Invoke.
    [[gnu::cold, gnu::noinline, gnu::visibility("hidden")]] ScriptObject* TakeThrownInvocation(ScriptThread& thread,
                                                                                             size_t depthBefore);
    // Raises what calling the method on a null target or without a body raises.
    [[noreturn, gnu::cold, gnu::noinline]] void RaiseUncallable(const ScriptMethod& method);
    // Invoke's ending once the call raised: stores, traces or reports the
    // exception and leaves the frame.
    [[gnu::cold, gnu::noinline]] void FinishRaisedInvocation(ScriptObject* raised, ScriptThread* thread,
                                                             size_t depthBefore, ScriptObject** exception);
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    ScriptImage* ImageNamed(const std::string& name);
    ScriptClass* CreateShell(const ScriptClassDescription& description);
    void ResolveMembers(ScriptClass* klass, const ScriptClassDescription& description);
    void FinishMethods(ScriptClass* klass);
    void EnsureGcInfo(ScriptClass* klass);
    void AppendReferenceOffsets(ScriptClass* klass, int32_t bias, std::vector<int32_t>& out);
    // With `copied` (rank 1 only): the elements are copied from there, not zeroed first.
    ScriptArray* NewArrayOfRank(ScriptClass* element, int32_t rank, const intptr_t* lengths,
                                const void* copied = nullptr);
    void DetachThread(ScriptThread* thread);
    void RecordStackTrace(ScriptObject* raised, const ScriptThread& thread);
    void RaiseUnhandledException(ScriptObject* raised);
    static void ClearCurrentThreadSlot();

    // The calling thread's runtime thread, read on every invocation: a plain
    // pointer in the static TLS block, so reading it is one load.
    [[gnu::visibility("hidden")]] static constinit thread_local ScriptThread* s_CurrentThread
        __attribute__((tls_model("initial-exec")));

    ScriptDomain m_Domain;
    ScriptHeap m_Heap;
    ScriptHandleTable m_Handles;
    mutable RecursiveMutex m_ClassLock;
    std::map<std::string, std::unique_ptr<ScriptImage>> m_Images;
    ScriptImage* m_Corlib = nullptr;
    ScriptImage* m_Engine = nullptr;
    std::vector<std::unique_ptr<ScriptClass>> m_Classes;
    std::unordered_map<std::type_index, ScriptClass*> m_ByCppType;
    std::map<std::pair<ScriptClass*, std::vector<ScriptClass*>>, ScriptClass*> m_GenericInstances;
    std::vector<ScriptField*> m_StaticFields;
    bool m_Started = false;
    std::mutex m_ThreadsMutex;
    std::vector<ScriptThread*> m_Threads;
    std::unique_ptr<ScriptObjectHandles> m_ObjectHandles;

    ScriptClass* m_ObjectClass = nullptr;
    ScriptClass* m_StringClass = nullptr;
    ScriptClass* m_ArrayClass = nullptr;
    ScriptClass* m_TypeClass = nullptr;
    ScriptClass* m_EnumeratorClass = nullptr;
    ScriptClass* m_ExceptionClass = nullptr;
    ScriptObject* m_BoxedBooleans[2] = {nullptr, nullptr};

    friend class ScriptThreadSlot;
};

ScriptObject* ScriptRuntime::InvokeNoArgsForEngine(ScriptMethod& method, ScriptObject& target)
{
    ScriptThread* const thread = s_CurrentThread;
    const ScriptInvoker invoker = method.Invoker();
    if (thread == nullptr || invoker == nullptr) [[unlikely]]
        return InvokeNoArgsOutOfLine(method, target);
    const size_t depthBefore = thread->EnterInvocation(method, &target, nullptr);
    ScriptObject* result;
    try
    {
        result = invoker(thread->Runtime(), &target, nullptr);
    }
    catch (...)
    {
        return thread->Runtime().TakeThrownInvocation(*thread, depthBefore);
    }
    thread->LeaveInvocation(depthBefore, result);
    return nullptr;
}

template <class Visit>
void ScriptRuntime::ForEachStaticReference(bool skipCorlib, Visit&& visit)
{
    for (ScriptField* field : m_StaticFields)
    {
        if (skipCorlib && field->Parent()->Image() == m_Corlib)
            continue;
        ScriptClass* type = field->Type()->Class();
        char* address = static_cast<char*>(field->StaticAddress());
        if (type->IsReferenceType())
        {
            visit(*reinterpret_cast<ScriptObject**>(address));
            continue;
        }
        for (int32_t offset : type->ReferenceOffsets())
            visit(*reinterpret_cast<ScriptObject**>(address + offset - 16));
    }
}
