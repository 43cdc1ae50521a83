#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

class ScriptClass;
class ScriptField;
class ScriptMethod;

namespace Pelk {

// The toolkit's saved callback: a method of a script component, kept as the
// component (`target`) and the method's name so that it survives in scenes
// and prefabs, with one argument source (`Parameter`) per method parameter;
// or a plain in-memory callback (`Handler`), a "raw" delegate that is not
// saved. Controls keep their notifications in lists of these and run them
// with Execute(List*).
//
// Methods and members are looked up by name through PelkReflection: only
// what game script classes register is reached. The lookup runs once per
// change of target or method name (Cache), not per call; a parameterless
// method becomes a direct handler.
//
// A named delegate whose target was destroyed calls nothing: Execute tests
// the target first and returns false, even when a direct handler was built
// before the destruction.
//
// Main thread only.
class EventDelegate : public ScriptObject {
public:
    // The plain callback: no arguments, no result. A value binds a method to
    // a target (or a function to none); two values are equal when both are.
    class Handler : public DelegateType<Handler> {};

    // One argument of a named delegate's method: a held constant (first),
    // else a public property or field of `obj` read at call time, else `obj`
    // itself.
    class Parameter : public ScriptObject {
    public:
        // ---- Saved fields, in order ----
        OrvaneEngine::Object* obj = nullptr;
        ScriptString* field = nullptr;

        // The constructors: empty, a member of an object, a constant. Each
        // leaves expectedType the void type.
        static Parameter* New();
        static Parameter* New(OrvaneEngine::Object* source, ScriptString* memberName);
        static Parameter* New(ScriptObject* value);

        // The held value; else on first use the member is looked up (a
        // property, only without one a field, of obj's class) and its
        // current value read; else obj; else null. No conversion to
        // expectedType takes place.
        ScriptObject* get_value();
        void set_value(ScriptObject* value) { heldValue = value; }
        // The held value's class; the void class without obj; else obj's
        // class (not the member's).
        ScriptClass* get_type();

        // The resolved method's parameter type (set by the delegate's Cache).
        ScriptClass* get_expectedType();
        void set_expectedType(ScriptClass* type) { expectedType = type; }
        // The constant, and the slot an in or out parameter's result is
        // written back into.
        ScriptObject* get_heldValue() const { return heldValue; }

    private:
        ORVANE_SCRIPT_ACCESS;
        friend class EventDelegate;

        ScriptObject* heldValue = nullptr;
        // Null stands for the void class.
        ScriptClass* expectedType = nullptr;
        bool cached = false;
        ScriptMethod* propertyInfo = nullptr;
        const ScriptField* fieldInfo = nullptr;
    };

    using List = System::Collections::Generic::List<EventDelegate*>;

    // ---- Texts ----
    static constexpr const char* kNullListWarning = "Pelk event delegate: a callback cannot be added to a null list";
    static constexpr const char* kNotFoundPrefix = "Pelk event delegate: no method \"";
    static constexpr const char* kNotFoundMiddle = "\" on ";
    static constexpr const char* kMemberSeparator = ".";
    static constexpr const char* kWrongReturn = " must return void to be called by an event delegate";
    static constexpr const char* kMismatchPrefix = "Pelk event delegate: failed to call ";
    static constexpr const char* kMismatchSeparator = ": ";
    static constexpr const char* kMismatchExpected = "\n  expected: ";
    static constexpr const char* kMismatchProvided = "\n  provided: ";
    static constexpr const char* kMismatchNone = "none";
    static constexpr const char* kMismatchListSeparator = ", ";
    static constexpr const char* kMismatchClosing = "\n";
    static constexpr const char* kRawDelegateText = "[delegate]";
    static constexpr const char* kNoMethodSuffix = "/[delegate]";
    // Between the target's class name and the method name (as in the
    // toolkit's file paths).
    static constexpr const char* kPathSeparator = "/";
    static constexpr const char* kSharedHashText = "Pelk.EventDelegate";

    // Every delegate's hash code: the hash of kSharedHashText.
    static int32_t sharedHash;

    bool oneShot = false;

    // ---- Construction ----
    // Empty; for the handler (as Set(handler)); for target and method name.
    static EventDelegate* New();
    static EventDelegate* New(Handler* handler);
    static EventDelegate* New(OrvaneEngine::ScriptBehaviour* target, ScriptString* methodName);

    // Clears everything but oneShot. A handler on a live script component
    // makes the delegate named (that component and the handler's method
    // name); any other handler with a method makes it raw.
    void Set(Handler* handler);
    void Set(OrvaneEngine::ScriptBehaviour* target, ScriptString* methodName);

    OrvaneEngine::ScriptBehaviour* get_target() const { return target; }
    // Each setter drops the cache and the parameters.
    void set_target(OrvaneEngine::ScriptBehaviour* value);
    ScriptString* get_methodName() const { return methodName; }
    void set_methodName(ScriptString* value);
    // After Cache: one per method parameter; null for parameterless methods.
    Array<Parameter*>* get_parameters();
    bool get_rawDelegate() const { return rawDelegate; }
    Handler* get_cachedCallback() const { return cachedCallback; }

    // A raw delegate with a callback; else a live target and a method name.
    bool get_isValid();
    // A raw delegate with a callback; else a live target that is enabled.
    bool get_isEnabled();

    // Calls the callback or the method with the parameters' values (in and
    // out parameters write their results back into the parameters' held
    // values). False when nothing was called: no method resolved, or the
    // target was destroyed. Arguments that do not fit the method log one
    // error and give true; other exceptions propagate.
    bool Execute();
    // Resets target, method name, raw flag, callback, parameters and cache.
    void Clear();

    // Null: the delegate is not valid. A handler: it equals the cached
    // callback, or names the target and method name. Another delegate: the
    // same target and method name.
    bool Equals(ScriptObject* other);
    int32_t GetHashCode() const { return sharedHash; }
    // The raw literal, the target's class name with kNoMethodSuffix or
    // kPathSeparator and the method name, or null for an empty delegate.
    ScriptString* ToString();

    // ---- Lists ----
    // Runs every entry in order. A callback may add, remove or reorder
    // entries: the list is read again after every call, and the entry at the
    // index then runs next when it is not the one that ran. One-shot entries
    // are removed after their run. An exception escaping an entry is logged
    // (its inner exception's message when it has one) and the run goes on.
    static void Execute(List* list);
    // Any entry is non-null and valid.
    static bool IsValid(List* list);
    // Clears the list and adds one entry; null for a null list.
    static EventDelegate* Set(List* list, Handler* handler);
    // Clears the list and adds the delegate itself.
    static void Set(List* list, EventDelegate* delegate);
    // The entry equal to the handler, else a new one appended; a null list
    // logs kNullListWarning and gives null.
    static EventDelegate* Add(List* list, Handler* handler, bool oneShot = false);
    // A raw, target-less or unnamed delegate adds its callback. Else a null
    // list logs kNullListWarning; an equal entry is left as it is (its
    // oneShot too); otherwise a copy is appended: target, method name, the
    // given oneShot and a new array of the same Parameter objects.
    static void Add(List* list, EventDelegate* delegate);
    static void Add(List* list, EventDelegate* delegate, bool oneShot);
    // Removes the first equal non-null entry; false when none (or no list).
    static bool Remove(List* list, Handler* handler);
    static bool Remove(List* list, EventDelegate* delegate);

    // ---- Handlers ----
    // The name of the handler's method; null for a plain function or none.
    static ScriptString* GetMethodName(Handler* handler);
    // The handler exists and calls a method or a function.
    static bool IsValid(Handler* handler);

private:
    ORVANE_SCRIPT_ACCESS;

    // Resolves the method once per change (see the class comment).
    void Cache();
    void DropCache();
    bool HandlerNamesTarget(Handler* handler);
    bool InvokeResolvedMethod();
    void LogArgumentMismatch(ScriptObject* exception);

    // ---- Saved fields, in order ----
    OrvaneEngine::ScriptBehaviour* target = nullptr;
    ScriptString* methodName = nullptr;
    Array<Parameter*>* parameters = nullptr;
    // ---- Cache ----
    Handler* cachedCallback = nullptr;
    bool rawDelegate = false;
    bool cached = false;
    ScriptMethod* method = nullptr;
    // Reused between calls, cleared after each.
    Array<ScriptObject*>* args = nullptr;
};

}  // namespace Pelk
