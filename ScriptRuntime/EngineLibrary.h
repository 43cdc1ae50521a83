#pragma once

// The engine's script assembly ("OrvaneEngine.dll"): the classes the runtime
// itself relies on. The script API layer adds the rest of the assembly.

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"

namespace OrvaneEngine {

struct Vector3;
struct Quaternion;

// Script twin of an engine object. Both fields belong to the engine, which
// writes them when it creates or binds the wrapper: the engine object's
// instance id (0 while unbound; kept after the object is destroyed) and the
// cached engine object (null while unbound, when not cached, and after the
// object is gone). Read the pointer through the wrapper accessors of
// ScriptApi: they are atomic. The constructor sets neither.
//
// "Dead" below means null, or a wrapper whose engine object no longer exists.
class Object : public ScriptObject {
public:
    int32_t instanceId;
    void* nativeObject;

    // ---- Identity ----
    // Equal when both are dead, or both alive with the same instance id: a
    // destroyed object compares equal to null and to any other dead object.
    static bool CompareBaseObjectsInternal(Object* lhs, Object* rhs);
    static bool op_Equality(Object* lhs, Object* rhs);
    static bool op_Inequality(Object* lhs, Object* rhs);
    // True when the object is alive (neither null nor destroyed).
    static bool op_Implicit(Object* exists);
    // `other` counts as null unless it is an OrvaneEngine.Object, so any other
    // argument equals this object exactly when this object is dead.
    bool Equals(ScriptObject* other);
    // The instance id, also after destruction.
    int32_t GetHashCode();
    int32_t GetObjectId();

    // ---- Cloning: the copy is named after the original with "(Clone)" ----
    // Clones the object; a game object or component takes its whole
    // game-object hierarchy along. A null original raises
    // "System"."ArgumentException" before any engine call.
    static Object* Internal_CloneSingle(Object* data);
    static Object* Instantiate(Object* original);
    // As Instantiate, placing the clone's root transform at the world pose.
    static Object* INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3* position, Quaternion* rotation);
    static Object* Internal_InstantiateSingle(Object* data, Vector3 position, Quaternion rotation);
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);

    // ---- Destruction (null or destroyed objects are ignored) ----
    // After `t` seconds, at the end of that frame; with no delay a behaviour
    // (or the behaviours of a game object) stops at once.
    static void Destroy(Object* obj, float t = 0.0f);
    static void DestroyObject(Object* obj, float t = 0.0f);
    // At once. Assets are never destroyed, whatever the flag says.
    static void DestroyImmediate(Object* obj, bool allowDestroyingAssets = false);
    // Keeps the object across the loading of another level.
    static void DontDestroyOnLoad(Object* target);

    // ---- Lookup and properties ----
    // The loaded in-scene objects of the type, by ascending instance id; null
    // (with an error logged) for a type that is no engine-object type.
    static ScriptArray* FindObjectsOfType(System::Type* type);
    // The first of FindObjectsOfType, or null when there is none; when the
    // engine answers no array it raises "System"."NullReferenceException".
    static Object* FindFirstObjectOfType(System::Type* type);
    // The same for T's class: an array of T (empty when there is none), and
    // the first one as a T.
    template <class T>
    static Array<T*>* FindObjectsOfType()
    {
        return ScriptCasts::CastArray<T>(FindObjectsOfType(ScriptCasts::TypeOf<T>()));
    }
    template <class T>
    static T* FindFirstObjectOfType()
    {
        return ScriptCasts::StrictCast<T>(FindFirstObjectOfType(ScriptCasts::TypeOf<T>()));
    }
    ScriptString* get_name();
    void set_name(ScriptString* value);
    void set_hideFlags(int32_t value);
    // "<name> (<class>)", or "null" for a destroyed object.
    ScriptString* ToString();

private:
    ORVANE_SCRIPT_ACCESS;

    static bool CompareBaseObjects(Object* lhs, Object* rhs);
    // Raises "System"."ArgumentException" with `message` when `argument` is null.
    static void RequireNonNullArgument(ScriptObject* argument, const char* message);
};

// The exception the engine raises from script-callable functions. Every
// constructor sets the result code kResultCode; the engine's own raising runs
// the default constructor, then stores its message.
class OrvaneException : public System::Exception {
public:
    static constexpr int32_t kResultCode = -2147467261;  // 0x80004003

    // A fixed default message.
    OrvaneException();
    static OrvaneException* New(ScriptString* message);
    static OrvaneException* New(ScriptString* message, System::Exception* innerException);
    // The deserialising form: no message is stored with the information, so
    // the exception has none; a null `info` raises
    // "System"."ArgumentNullException".
    static OrvaneException* New(System::Runtime::Serialization::SerializationInfo* info,
                                System::Runtime::Serialization::StreamingContext context);
};

// Marks a non-public field to be serialized.
class SerializeField : public System::Attribute {};

namespace Serialization {

// Marks a serialized field with a name its data was stored under earlier (a
// field may carry several). Registered with its name:
//   FIELD(topSpeed, ATTRIBUTE(OrvaneEngine::Serialization::FormerlySerializedAsAttribute, "speed"))
class FormerlySerializedAsAttribute : public System::Attribute {
public:
    explicit FormerlySerializedAsAttribute(const char* oldName);

    ScriptString* get_oldName() { return m_oldName; }

    ScriptString* m_oldName;
};

}  // namespace Serialization

// ---- What coroutines yield ----

// Base of the values that tell the engine when a coroutine continues; the
// engine knows each subclass below by its class name.
class WaitInstruction : public ScriptObject {};

// Continue once this many seconds of game time have passed (0: next frame).
class WaitForSeconds : public WaitInstruction {
public:
    float m_Seconds;

    static WaitForSeconds* New(float seconds)
    {
        WaitForSeconds* wait = NewScriptObject<WaitForSeconds>();
        wait->m_Seconds = seconds;
        return wait;
    }
};

// Continue after the next fixed step.
class WaitForFixedUpdate : public WaitInstruction {
public:
    static WaitForFixedUpdate* New() { return NewScriptObject<WaitForFixedUpdate>(); }
};

// Continue at the end of the frame, after rendering.
class WaitForEndOfFrame : public WaitInstruction {
public:
    static WaitForEndOfFrame* New() { return NewScriptObject<WaitForEndOfFrame>(); }
};

// A running coroutine as scripts see it; yielding it waits for it to finish.
// m_Ptr is the engine's record; the finalizer gives it back to the engine.
class Coroutine : public WaitInstruction {
public:
    void* m_Ptr;

    void Finalize();
};

// An engine operation that finishes later; yielding it waits for it.
// m_Ptr is the engine's operation (null when there is none); the script
// object holds one reference to it, which the finalizer gives back.
class AsyncOperation : public WaitInstruction {
public:
    void* m_Ptr;

    bool get_isDone();
    void Finalize();
};

}  // namespace OrvaneEngine
