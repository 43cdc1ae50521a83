#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/SendMessageOptions.h"

namespace OrvaneEngine {

class GameObject;
class Transform;

// Base of everything attached to a game object. Everything below that needs
// the game object raises "The component is not attached to any game object!"
// for a component without one.
class Component : public Object {
public:
    // Null for a component without a game object (nothing is raised).
    GameObject* get_gameObject();
    GameObject* InternalGetGameObject();
    Transform* get_transform();
    Transform* InternalGetTransform();

    // ---- The first component of a kind on the same game object, or null ----
    Component* get_rigidbody();
    Component* get_rigidbody2D();
    Component* get_camera();
    Component* get_light();
    Component* get_animation();
    Component* get_renderer();
    Component* get_audio();
    Component* get_guiText();
    Component* get_collider();
    Component* get_collider2D();

    // ---- Components of a script type on the same game object ----
    // The first one, or null; a null type raises "Type cannot be null.".
    Component* GetComponent(System::Type* type);
    template <class T>
    T* GetComponent();
    // All of them, inactive included, in an array of the type.
    ScriptArray* GetComponentsWithCorrectReturnType(System::Type* type);
    template <class T>
    Array<T*>* GetComponents();
    // All of them, inactive included, into a list of Component (or of T).
    void GetComponents(System::Type* type, ScriptObject* results);
    template <class T>
    void GetComponents(System::Collections::Generic::List<T*>* results);

    // ---- Searches through the game object (GameObject.h tells them); a
    // component without a game object raises "System"."NullReferenceException" ----
    Component* GetComponentInSubtree(System::Type* type);
    template <class T>
    T* GetComponentInSubtree();
    ScriptArray* GetComponentsInSubtree(System::Type* type);
    ScriptArray* GetComponentsInSubtree(System::Type* type, bool includeInactive);
    template <class T>
    Array<T*>* GetComponentsInSubtree();
    template <class T>
    Array<T*>* GetComponentsInSubtree(bool includeInactive);
    template <class T>
    void GetComponentsInSubtree(bool includeInactive, System::Collections::Generic::List<T*>* results);
    Component* GetComponentInAncestors(System::Type* type);
    template <class T>
    T* GetComponentInAncestors();
    // Active ancestors only.
    template <class T>
    void GetComponentsInAncestors(System::Collections::Generic::List<T*>* results);

    // Fills `resultList` (a list of `elementType`) with them, searching the
    // children too when `recursive`; a null list raises "The results list
    // cannot be null".
    void GetComponentsForListInternal(System::Type* searchType, System::Type* elementType, bool recursive,
                                      bool includeInactive, ScriptObject* resultList);

    // ---- Tag ----
    // Raises "GameObject has undefined tag!" for a tag without a name.
    ScriptString* get_tag();
    // Raises "Tag: <name> is not defined!" for a name that is not a tag.
    void set_tag(ScriptString* value);

    // ---- Messages to the scripts of the game object ----
    // `options` changes nothing: a message nobody receives is dropped
    // silently. Omitted options are RequireReceiver, an omitted value null.
    void SendMessage(ScriptString* methodName, ScriptObject* value = nullptr,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void SendMessage(ScriptString* methodName, SendMessageOptions options);
    // The same for the game object and all its descendants.
    void BroadcastMessage(ScriptString* methodName, ScriptObject* value = nullptr,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void BroadcastMessage(ScriptString* methodName, SendMessageOptions options);

private:
    // The game object; none raises "System"."NullReferenceException".
    GameObject* RequireGameObject();
};

}  // namespace OrvaneEngine

// The generic members are defined with GameObject's.
#include "Scripts/EngineApi/GameObject.h"
