#include "Scripts/EngineApi/GameObject.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine {

namespace {

// The first component of a kind: each shortcut has its own slot.
using GameObjectShortcut = ScriptCallable<Component*(GameObject*)>;
using MessageCall = ScriptCallable<void(GameObject*, ScriptString*, ScriptObject*, int32_t)>;

// A script-side step that needs an object it was not given.
template <class T>
T* Require(T* object)
{
    if (object == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    return object;
}

// The engine-object comparison with null; a null reference is null without
// asking the engine.
bool Exists(Object* object) { return object != nullptr && Object::op_Inequality(object, nullptr); }

}  // namespace

GameObject* GameObject::New(ScriptString* name)
{
    return Internal_CreateGameObject(NewScriptObject<GameObject>(), name);
}

GameObject* GameObject::New(ScriptString* name, Array<System::Type*>* components)
{
    GameObject* self = New(name);
    Require(components);
    for (int32_t i = 0; i < components->Count(); ++i)
        self->Internal_AddComponentWithType((*components)[static_cast<uintptr_t>(i)]);
    return self;
}

GameObject* GameObject::Internal_CreateGameObject(GameObject* self, ScriptString* name)
{
    static ScriptCallable<GameObject*(GameObject*, ScriptString*)> call(
        "OrvaneEngine.GameObject::Internal_CreateGameObject(OrvaneEngine.GameObject,System.String)");
    return call(self, name);
}

GameObject* GameObject::CreatePrimitive(int32_t type)
{
    static ScriptCallable<GameObject*(int32_t)> call("OrvaneEngine.GameObject::CreatePrimitive(OrvaneEngine.PrimitiveType)");
    return call(type);
}

GameObject* GameObject::Find(ScriptString* name)
{
    static ScriptCallable<GameObject*(ScriptString*)> call("OrvaneEngine.GameObject::Find(System.String)");
    return call(name);
}

Component* GameObject::AddComponent(ScriptString* className)
{
    static ScriptCallable<Component*(GameObject*, ScriptString*)> call("OrvaneEngine.GameObject::AddComponent(System.String)");
    return call(this, className);
}

Component* GameObject::AddComponent(System::Type* componentType) { return Internal_AddComponentWithType(componentType); }

Component* GameObject::Internal_AddComponentWithType(System::Type* componentType)
{
    static ScriptCallable<Component*(GameObject*, System::Type*)> call(
        "OrvaneEngine.GameObject::Internal_AddComponentWithType(System.Type)");
    return call(this, componentType);
}

Component* GameObject::GetComponent(System::Type* type)
{
    static ScriptCallable<Component*(GameObject*, System::Type*)> call("OrvaneEngine.GameObject::GetComponent(System.Type)");
    return call(this, type);
}

Component* GameObject::GetComponentInSubtree(System::Type* type)
{
    if (get_activeInHierarchy())
    {
        Component* found = GetComponent(type);
        if (Exists(found))
            return found;
    }
    Transform* transform = get_transform();
    if (transform == nullptr)
        return nullptr;
    // The child enumerator's steps (Transform::Enumerator), made in place so
    // that a search allocates nothing: each step reads the child count anew,
    // then takes the child at the next index.
    for (int32_t index = 0; index < transform->get_childCount(); ++index)
    {
        Transform* child = transform->GetChild(index);
        Component* found = Require(Require(child)->get_gameObject())->GetComponentInSubtree(type);
        if (Exists(found))
            return found;
    }
    return nullptr;
}

Component* GameObject::GetComponentInAncestors(System::Type* type)
{
    if (get_activeInHierarchy())
    {
        Component* found = GetComponent(type);
        if (Exists(found))
            return found;
    }
    Transform* ancestor = Require(get_transform())->get_parent();
    while (ancestor != nullptr)
    {
        GameObject* gameObject = Require(ancestor->get_gameObject());
        if (gameObject->get_activeInHierarchy())
        {
            Component* found = gameObject->GetComponent(type);
            if (Exists(found))
                return found;
        }
        ancestor = ancestor->get_parent();
    }
    return nullptr;
}

ScriptArray* GameObject::GetComponents(System::Type* type) { return GetComponentsInternal(type, false, false, true, false); }

ScriptArray* GameObject::GetComponentsInSubtree(System::Type* type) { return GetComponentsInSubtree(type, false); }

ScriptArray* GameObject::GetComponentsInSubtree(System::Type* type, bool includeInactive)
{
    return GetComponentsInternal(type, false, true, includeInactive, false);
}

ScriptArray* GameObject::GetComponentsInternal(System::Type* type, bool typed, bool recursive, bool includeInactive,
                                               bool ancestors)
{
    static ScriptCallable<ScriptArray*(GameObject*, System::Type*, int32_t, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
        "System.Boolean)");
    return call(this, type, typed ? 1 : 0, recursive ? 1 : 0, includeInactive ? 1 : 0, ancestors ? 1 : 0);
}

void GameObject::GetComponentsForListInternal(System::Type* searchType, System::Type* elementType, bool recursive,
                                              bool includeInactive, bool ancestors, ScriptObject* resultList)
{
    static ScriptCallable<void(GameObject*, System::Type*, System::Type*, int32_t, int32_t, int32_t, ScriptObject*)>
        call("OrvaneEngine.GameObject::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,"
             "System.Boolean,System.Boolean,System.Object)");
    call(this, searchType, elementType, recursive ? 1 : 0, includeInactive ? 1 : 0, ancestors ? 1 : 0, resultList);
}

Transform* GameObject::get_transform()
{
    static ScriptCallable<Transform*(GameObject*)> call("OrvaneEngine.GameObject::get_transform()");
    return call(this);
}

Component* GameObject::get_camera()
{
    static GameObjectShortcut call("OrvaneEngine.GameObject::get_camera()");
    return call(this);
}

Component* GameObject::get_light()
{
    static GameObjectShortcut call("OrvaneEngine.GameObject::get_light()");
    return call(this);
}

Component* GameObject::get_renderer()
{
    static GameObjectShortcut call("OrvaneEngine.GameObject::get_renderer()");
    return call(this);
}

Component* GameObject::get_audio()
{
    static GameObjectShortcut call("OrvaneEngine.GameObject::get_audio()");
    return call(this);
}

Component* GameObject::get_guiText()
{
    static GameObjectShortcut call("OrvaneEngine.GameObject::get_guiText()");
    return call(this);
}

Component* GameObject::get_guiTexture()
{
    static GameObjectShortcut call("OrvaneEngine.GameObject::get_guiTexture()");
    return call(this);
}

int32_t GameObject::get_layer()
{
    static ScriptCallable<int32_t(GameObject*)> call("OrvaneEngine.GameObject::get_layer()");
    return call(this);
}

void GameObject::set_layer(int32_t value)
{
    static ScriptCallable<void(GameObject*, int32_t)> call("OrvaneEngine.GameObject::set_layer(System.Int32)");
    call(this, value);
}

bool GameObject::get_active()
{
    static ScriptCallable<int32_t(GameObject*)> call("OrvaneEngine.GameObject::get_active()");
    return call(this) != 0;
}

void GameObject::set_active(bool value)
{
    static ScriptCallable<void(GameObject*, int32_t)> call("OrvaneEngine.GameObject::set_active(System.Boolean)");
    call(this, value ? 1 : 0);
}

void GameObject::SetActive(bool value)
{
    static ScriptCallable<void(GameObject*, int32_t)> call("OrvaneEngine.GameObject::SetActive(System.Boolean)");
    call(this, value ? 1 : 0);
}

bool GameObject::get_activeSelf()
{
    static ScriptCallable<int32_t(GameObject*)> call("OrvaneEngine.GameObject::get_activeSelf()");
    return call(this) != 0;
}

bool GameObject::get_activeInHierarchy()
{
    static ScriptCallable<int32_t(GameObject*)> call("OrvaneEngine.GameObject::get_activeInHierarchy()");
    return call(this) != 0;
}

void GameObject::SetActiveRecursively(bool state)
{
    static ScriptCallable<void(GameObject*, int32_t)> call("OrvaneEngine.GameObject::SetActiveRecursively(System.Boolean)");
    call(this, state ? 1 : 0);
}

void GameObject::set_isStatic(bool value)
{
    static ScriptCallable<void(GameObject*, int32_t)> call("OrvaneEngine.GameObject::set_isStatic(System.Boolean)");
    call(this, value ? 1 : 0);
}

ScriptString* GameObject::get_tag()
{
    static ScriptCallable<ScriptString*(GameObject*)> call("OrvaneEngine.GameObject::get_tag()");
    return call(this);
}

void GameObject::SendMessage(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    static MessageCall call(
        "OrvaneEngine.GameObject::SendMessage(System.String,System.Object,OrvaneEngine.SendMessageOptions)");
    call(this, methodName, value, static_cast<int32_t>(options));
}

void GameObject::SendMessage(ScriptString* methodName, SendMessageOptions options)
{
    SendMessage(methodName, nullptr, options);
}

void GameObject::BroadcastMessage(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    static MessageCall call(
        "OrvaneEngine.GameObject::BroadcastMessage(System.String,System.Object,OrvaneEngine.SendMessageOptions)");
    call(this, methodName, value, static_cast<int32_t>(options));
}

void GameObject::BroadcastMessage(ScriptString* methodName, SendMessageOptions options)
{
    BroadcastMessage(methodName, nullptr, options);
}

}  // namespace OrvaneEngine

namespace {

using NewNamed = OrvaneEngine::GameObject*(ScriptString*);
using NewWithComponents = OrvaneEngine::GameObject*(ScriptString*, Array<System::Type*>*);
using AddComponentByClassName = OrvaneEngine::Component*(ScriptString*);
using AddComponentByType = OrvaneEngine::Component*(System::Type*);
using ComponentByType = OrvaneEngine::Component*(System::Type*);
using ComponentsByType = ScriptArray*(System::Type*);
using ComponentsByTypeChoosingInactive = ScriptArray*(System::Type*, bool);
using Message = void(ScriptString*, ScriptObject*, OrvaneEngine::SendMessageOptions);
using MessageWithOptions = void(ScriptString*, OrvaneEngine::SendMessageOptions);

}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::GameObject, OrvaneEngine::Object, STATIC_METHOD_SIG(New, NewNamed),
                    STATIC_METHOD_SIG(New, NewWithComponents), METHOD(Internal_CreateGameObject),
                    METHOD(CreatePrimitive), METHOD(Find), METHOD(get_gameObject),
                    METHOD_SIG(AddComponent, AddComponentByClassName), METHOD_SIG(AddComponent, AddComponentByType),
                    METHOD(Internal_AddComponentWithType), METHOD_SIG(GetComponent, ComponentByType),
                    METHOD_SIG(GetComponentInSubtree, ComponentByType), METHOD(GetComponentInAncestors),
                    METHOD_SIG(GetComponents, ComponentsByType), METHOD_SIG(GetComponentsInSubtree, ComponentsByType),
                    METHOD_SIG(GetComponentsInSubtree, ComponentsByTypeChoosingInactive),
                    METHOD(GetComponentsInternal), METHOD(GetComponentsForListInternal),
                    METHOD(get_transform), METHOD(get_camera), METHOD(get_light), METHOD(get_renderer),
                    METHOD(get_audio), METHOD(get_guiText), METHOD(get_guiTexture), METHOD(get_layer),
                    METHOD(set_layer), METHOD(get_active), METHOD(set_active), METHOD(SetActive),
                    METHOD(get_activeSelf), METHOD(get_activeInHierarchy), METHOD(SetActiveRecursively),
                    METHOD(set_isStatic), METHOD(get_tag), METHOD_SIG(SendMessage, Message),
                    METHOD_SIG(SendMessage, MessageWithOptions), METHOD_SIG(BroadcastMessage, Message),
                    METHOD_SIG(BroadcastMessage, MessageWithOptions));
