#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/SendMessageOptions.h"

namespace OrvaneEngine {

class Transform;

// An object of the scene: a named holder of components, always with a
// Transform.
//
// Searches by type: a null type raises "System"."ArgumentException" "Type
// cannot be null.", a null results list "The results list cannot be null".
// The generic members take T's script class as the type and cast what comes
// back to T (ScriptCasts.h).
class GameObject : public Object {
public:
    // ---- Creating and finding ----
    // A new game object with a Transform, named "New Game Object" when `name`
    // is null.
    static GameObject* New(ScriptString* name = nullptr);
    // The same, then a component of each type of the array added in order. A
    // null array raises "System"."NullReferenceException" once the object
    // exists.
    static GameObject* New(ScriptString* name, Array<System::Type*>* components);
    // Binds `self` (the script object being constructed) to a new game object.
    static GameObject* Internal_CreateGameObject(GameObject* self, ScriptString* name);
    // A new primitive (PrimitiveType: sphere 0, capsule 1, cylinder 2, cube 3,
    // plane 4, quad 5); null for another number.
    static GameObject* CreatePrimitive(int32_t type);
    // The active game object at a name or "/"-separated path ("/" first: from
    // a root only), or null.
    static GameObject* Find(ScriptString* name);

    // This object itself.
    GameObject* get_gameObject() { return this; }

    // ---- Adding components (a refusal is logged and gives null) ----
    // By engine class name.
    Component* AddComponent(ScriptString* className);
    // By script type: a script class derived from ScriptBehaviour gives a
    // script component, any other class the engine component of its name.
    Component* AddComponent(System::Type* componentType);
    Component* Internal_AddComponentWithType(System::Type* componentType);
    template <class T>
    T* AddComponent();

    // ---- Components of a script type ----
    // The first one on this game object (active or not), or null.
    Component* GetComponent(System::Type* type);
    template <class T>
    T* GetComponent();
    // Depth first in child order, this object first; a game object that is
    // not active in the hierarchy contributes nothing (its subtree is still
    // walked, and is inactive too). Null when nothing matches.
    Component* GetComponentInSubtree(System::Type* type);
    template <class T>
    T* GetComponentInSubtree();
    // This object, then each ancestor up to the root; inactive ones
    // contribute nothing. Null when nothing matches.
    Component* GetComponentInAncestors(System::Type* type);
    // Every one on this game object, inactive included, in an array of
    // Component.
    ScriptArray* GetComponents(System::Type* type);
    template <class T>
    Array<T*>* GetComponents();
    template <class T>
    void GetComponents(System::Collections::Generic::List<T*>* results);
    // Every one in the subtree, depth first, in an array of Component;
    // inactive game objects only when asked.
    ScriptArray* GetComponentsInSubtree(System::Type* type);
    ScriptArray* GetComponentsInSubtree(System::Type* type, bool includeInactive);
    template <class T>
    Array<T*>* GetComponentsInSubtree();
    template <class T>
    Array<T*>* GetComponentsInSubtree(bool includeInactive);
    template <class T>
    void GetComponentsInSubtree(bool includeInactive, System::Collections::Generic::List<T*>* results);
    template <class T>
    void GetComponentsInAncestors(bool includeInactive, System::Collections::Generic::List<T*>* results);

    // The collection behind the searches above: `typed` makes the array's
    // element class the type's (else Component); `recursive` goes below the
    // object, or above it with `ancestors`.
    ScriptArray* GetComponentsInternal(System::Type* type, bool typed, bool recursive, bool includeInactive,
                                       bool ancestors);
    // The same into a list of `elementType`, filled in place.
    void GetComponentsForListInternal(System::Type* searchType, System::Type* elementType, bool recursive,
                                      bool includeInactive, bool ancestors, ScriptObject* resultList);

    // ---- The first component of a kind, or null ----
    Transform* get_transform();
    Component* get_camera();
    Component* get_light();
    Component* get_renderer();
    Component* get_audio();
    Component* get_guiText();
    Component* get_guiTexture();

    // ---- Layer (0 to 31) and activity ----
    int32_t get_layer();
    void set_layer(int32_t value);
    bool get_active();
    void set_active(bool value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    // Sets the own active flag of the game object and all its descendants.
    void SetActiveRecursively(bool state);
    // Accepted and ignored.
    void set_isStatic(bool value);

    // ---- Tag and messages ----
    // Raises "GameObject has undefined tag!" for a tag without a name.
    ScriptString* get_tag();
    // `options` changes nothing: a message nobody receives is dropped
    // silently. Omitted options are RequireReceiver, an omitted value null.
    void SendMessage(ScriptString* methodName, ScriptObject* value = nullptr,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void SendMessage(ScriptString* methodName, SendMessageOptions options);
    void BroadcastMessage(ScriptString* methodName, ScriptObject* value = nullptr,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void BroadcastMessage(ScriptString* methodName, SendMessageOptions options);
};

// ---- Generic members of GameObject ----

template <class T>
T* GameObject::AddComponent()
{
    return ScriptCasts::StrictCast<T>(ScriptCasts::TestCast<T>(AddComponent(ScriptCasts::TypeOf<T>())));
}

template <class T>
T* GameObject::GetComponent()
{
    return ScriptCasts::StrictCast<T>(ScriptCasts::TestCast<T>(GetComponent(ScriptCasts::TypeOf<T>())));
}

template <class T>
T* GameObject::GetComponentInSubtree()
{
    return ScriptCasts::StrictCast<T>(ScriptCasts::TestCast<T>(GetComponentInSubtree(ScriptCasts::TypeOf<T>())));
}

template <class T>
Array<T*>* GameObject::GetComponents()
{
    return ScriptCasts::StrictCastArray<T>(GetComponentsInternal(ScriptCasts::TypeOf<T>(), true, false, true, false));
}

template <class T>
void GameObject::GetComponents(System::Collections::Generic::List<T*>* results)
{
    System::Type* type = ScriptCasts::TypeOf<T>();
    GetComponentsForListInternal(type, type, false, true, false, results);
}

template <class T>
Array<T*>* GameObject::GetComponentsInSubtree(bool includeInactive)
{
    return ScriptCasts::StrictCastArray<T>(
        GetComponentsInternal(ScriptCasts::TypeOf<T>(), true, true, includeInactive, false));
}

template <class T>
Array<T*>* GameObject::GetComponentsInSubtree()
{
    return GetComponentsInSubtree<T>(false);
}

template <class T>
void GameObject::GetComponentsInSubtree(bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    System::Type* type = ScriptCasts::TypeOf<T>();
    GetComponentsForListInternal(type, type, true, includeInactive, false, results);
}

template <class T>
void GameObject::GetComponentsInAncestors(bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    System::Type* type = ScriptCasts::TypeOf<T>();
    GetComponentsForListInternal(type, type, true, includeInactive, true, results);
}

// ---- Generic members of Component (they need the game object) ----

template <class T>
T* Component::GetComponent()
{
    return ScriptCasts::StrictCast<T>(ScriptCasts::TestCast<T>(GetComponent(ScriptCasts::TypeOf<T>())));
}

template <class T>
T* Component::GetComponentInSubtree()
{
    return ScriptCasts::StrictCast<T>(GetComponentInSubtree(ScriptCasts::TypeOf<T>()));
}

template <class T>
T* Component::GetComponentInAncestors()
{
    return ScriptCasts::StrictCast<T>(GetComponentInAncestors(ScriptCasts::TypeOf<T>()));
}

template <class T>
Array<T*>* Component::GetComponents()
{
    return ScriptCasts::StrictCastArray<T>(GetComponentsWithCorrectReturnType(ScriptCasts::TypeOf<T>()));
}

template <class T>
void Component::GetComponents(System::Collections::Generic::List<T*>* results)
{
    System::Type* type = ScriptCasts::TypeOf<T>();
    GetComponentsForListInternal(type, type, false, true, results);
}

template <class T>
Array<T*>* Component::GetComponentsInSubtree(bool includeInactive)
{
    return RequireGameObject()->template GetComponentsInSubtree<T>(includeInactive);
}

template <class T>
Array<T*>* Component::GetComponentsInSubtree()
{
    return GetComponentsInSubtree<T>(false);
}

template <class T>
void Component::GetComponentsInSubtree(bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    RequireGameObject()->template GetComponentsInSubtree<T>(includeInactive, results);
}

template <class T>
void Component::GetComponentsInAncestors(System::Collections::Generic::List<T*>* results)
{
    RequireGameObject()->template GetComponentsInAncestors<T>(false, results);
}

}  // namespace OrvaneEngine
