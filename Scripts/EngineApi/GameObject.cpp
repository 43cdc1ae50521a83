#include "Scripts/EngineApi/GameObject.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine {

namespace {

// The first component of a kind: each shortcut has its own slot.
using GameObjectShortcut = ScriptCallable<Component*(GameObject*)>;
using MessageCall = ScriptCallable<void(GameObject*, ScriptString*, ScriptObject*, int32_t)>;

}  // namespace

GameObject* GameObject::New(ScriptString* name)
{
    return Internal_CreateGameObject(NewScriptObject<GameObject>(), name);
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

ScriptArray* GameObject::GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                               bool includeInactive, bool reverse)
{
    static ScriptCallable<ScriptArray*(GameObject*, System::Type*, int32_t, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
        "System.Boolean)");
    return call(this, type, useSearchTypeAsArrayReturnType ? 1 : 0, recursive ? 1 : 0, includeInactive ? 1 : 0,
                reverse ? 1 : 0);
}

void GameObject::GetComponentsForListInternal(System::Type* searchType, System::Type* elementType, bool recursive,
                                              bool includeInactive, bool reverse, ScriptObject* resultList)
{
    static ScriptCallable<void(GameObject*, System::Type*, System::Type*, int32_t, int32_t, int32_t, ScriptObject*)>
        call("OrvaneEngine.GameObject::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,"
             "System.Boolean,System.Boolean,System.Object)");
    call(this, searchType, elementType, recursive ? 1 : 0, includeInactive ? 1 : 0, reverse ? 1 : 0, resultList);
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

void GameObject::SendMessage(ScriptString* methodName, ScriptObject* value, int32_t options)
{
    static MessageCall call(
        "OrvaneEngine.GameObject::SendMessage(System.String,System.Object,OrvaneEngine.SendMessageOptions)");
    call(this, methodName, value, options);
}

void GameObject::BroadcastMessage(ScriptString* methodName, ScriptObject* value, int32_t options)
{
    static MessageCall call(
        "OrvaneEngine.GameObject::BroadcastMessage(System.String,System.Object,OrvaneEngine.SendMessageOptions)");
    call(this, methodName, value, options);
}

}  // namespace OrvaneEngine

namespace {

using AddComponentByClassName = OrvaneEngine::Component*(ScriptString*);
using AddComponentByType = OrvaneEngine::Component*(System::Type*);

}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::GameObject, OrvaneEngine::Object, METHOD(New), METHOD(Internal_CreateGameObject),
                    METHOD(CreatePrimitive), METHOD(Find), METHOD_SIG(AddComponent, AddComponentByClassName),
                    METHOD_SIG(AddComponent, AddComponentByType), METHOD(Internal_AddComponentWithType),
                    METHOD(GetComponent), METHOD(GetComponentsInternal), METHOD(GetComponentsForListInternal),
                    METHOD(get_transform), METHOD(get_camera), METHOD(get_light), METHOD(get_renderer),
                    METHOD(get_audio), METHOD(get_guiText), METHOD(get_guiTexture), METHOD(get_layer),
                    METHOD(set_layer), METHOD(get_active), METHOD(set_active), METHOD(SetActive),
                    METHOD(get_activeSelf), METHOD(get_activeInHierarchy), METHOD(SetActiveRecursively),
                    METHOD(set_isStatic), METHOD(get_tag), METHOD(SendMessage), METHOD(BroadcastMessage));
