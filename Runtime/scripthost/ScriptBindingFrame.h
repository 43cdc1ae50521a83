#pragma once

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/scripthost/ScriptApi.h"

class Object;
class GameObject;
class Component;
class Transform;
class Behaviour;
class ScriptObject;

// What every script-callable binding body does with its script-side arguments.
//
// A binding of an instance method takes its own object's wrapper first and
// resolves it before anything else; a static one takes only its declared
// arguments. Strings arrive through ScriptStringToUtf8 (null gives ""),
// arrays through ScriptApi::ArrayLength / ArrayElementAddress, value types as
// pointers to data laid out like the engine types, enumerations as 32-bit ints
// with the engine's numbering, booleans as a 32-bit value of which only zero or
// non-zero counts. Failures raise script exceptions through ScriptApi; native
// temporaries release themselves as the raise unwinds the binding.
//
// Wrapper resolution (the forms taking a ClassID serve classes without a C++
// type of their own):
//   1. a null wrapper, or one whose instance id is 0, gives null;
//   2. a non-null cached native pointer is returned as it is, unchecked;
//   3. otherwise the instance id is resolved as a persistent reference (the
//      live object, else loaded from its file);
//   4. the object is returned only when its class derives from the one asked
//      for; otherwise null.
// The checked forms raise "System"."NullReferenceException" with an empty
// message where the plain ones give null. Main thread (bindings run on their
// script caller's thread, in practice the main thread).

// The ClassID of an engine class that bindings accept; a binding source file
// whose class is not listed here specialises it next to its bindings.
template <class T>
struct ScriptBindingClassID;
template <>
struct ScriptBindingClassID<Object> {
    static constexpr ClassID value = ClassIDs::Object;
};
template <>
struct ScriptBindingClassID<GameObject> {
    static constexpr ClassID value = ClassIDs::GameObject;
};
template <>
struct ScriptBindingClassID<Component> {
    static constexpr ClassID value = ClassIDs::Component;
};
// Classes that several binding files accept.
class Material;
class Shader;
template <>
struct ScriptBindingClassID<Material> {
    static constexpr ClassID value = ClassIDs::Material;
};
template <>
struct ScriptBindingClassID<Shader> {
    static constexpr ClassID value = ClassIDs::Shader;
};
template <>
struct ScriptBindingClassID<Transform> {
    static constexpr ClassID value = ClassIDs::Transform;
};
template <>
struct ScriptBindingClassID<Behaviour> {
    static constexpr ClassID value = ClassIDs::Behaviour;
};

// A wrapper's object: null for a wrapper without one; the cached pointer when
// it is set (read inline, as every binding call does this); otherwise the
// object of its instance ID when that is of the class. The checked form
// raises the null-reference exception for a null answer.
Object* ScriptWrapperToObjectByInstanceID(ScriptObject* wrapper, ClassID classID);

inline Object* ScriptWrapperToObject(ScriptObject* wrapper, ClassID classID)
{
    if (ScriptApi::WrapperInstanceID(wrapper) == 0)
        return nullptr;
    if (Object* cached = ScriptApi::WrapperCachedPointer(wrapper))
        return cached;
    return ScriptWrapperToObjectByInstanceID(wrapper, classID);
}

inline Object* ScriptWrapperToObjectChecked(ScriptObject* wrapper, ClassID classID)
{
    Object* object = ScriptWrapperToObject(wrapper, classID);
    if (object == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    return object;
}

template <class T>
T* ScriptWrapperToObject(ScriptObject* wrapper)
{
    return static_cast<T*>(ScriptWrapperToObject(wrapper, ScriptBindingClassID<T>::value));
}

template <class T>
T* ScriptWrapperToObjectChecked(ScriptObject* wrapper)
{
    return static_cast<T*>(ScriptWrapperToObjectChecked(wrapper, ScriptBindingClassID<T>::value));
}

// The game object of a component wrapper (resolved as a Component, raising as
// above). A game-object link still held as an instance id is resolved and the
// pointer stored back. No game object raises "OrvaneEngine"."OrvaneException"
// "The component is not attached to any game object!".
GameObject* ComponentGameObjectChecked(ScriptObject* componentWrapper);

// The native pointer of a pointer-holder wrapper (the first field after the
// object header). A null wrapper or pointer raises
// "System"."NullReferenceException" with `message` ("GetRef" unless a binding
// says otherwise).
void* PointerHolderGetRef(ScriptObject* holder, const char* message = "GetRef");
