// The script-callable functions behind the script-side GameObject: creation
// and lookup by path, adding components, component queries by script type,
// the common component shortcuts, layer, activity, tag and messages. (Creating
// primitives is published next to the primitives themselves.)
#include <cstdint>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptComponentSearch.h"
#include "Runtime/scripthost/ScriptMessageName.h"
#include "Runtime/scripthost/ScriptMessageSending.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

// The instance bindings start here, so the checked lookup guards them all in one place. It returns
// a reference, which means the code after it does not test for null again.
GameObject& SelfGameObject(ScriptObject* self) { return *ScriptWrapperToObjectChecked<GameObject>(self); }

ScriptObject* WrapObject(Object* object) { return ObjectToScriptWrapper(object); }

// An add that was refused: its reason as a plain message, against the game
// object while it still exists.
// A component that its own Awake destroyed (with its object, say) comes back
// null without a reason: nothing was refused, so nothing is logged.
ScriptObject* ReportRefusedAdd(const CoreString& error, InstanceID gameObjectID)
{
    // An empty reason marks the case where nothing was refused. Otherwise the ID is looked up
    // afresh: a refusal on a living object with ID 42 is logged against 42, and against 0 once
    // that object is gone, so the message never points at a dead object.
    if (!error.empty())
        LogString(error.c_str(), Object::FindInstanceID(gameObjectID) != nullptr ? gameObjectID : 0);
    // The result is null on every path, which lets the callers use this call directly as their
    // return value.
    return nullptr;
}

// ---- Creating and finding ----

ScriptObject* GameObject_Internal_CreateGameObject(ScriptObject* scriptObject, ScriptString* name)
{
    // Kept in a local because the pointer taken from it on the next line must stay valid during
    // the creation.
    const std::string text = ScriptStringToUtf8(name);
    // A null name stays a null pointer and so remains distinct from an empty name, although both
    // convert to some string above.
    GameObject* gameObject = CreateGameObjectWithTransform(name != nullptr ? text.c_str() : nullptr);
    // The script object already exists when this runs, so the new native object is tied to that
    // one instead of being given another wrapper.
    return ConnectScriptObject(scriptObject, gameObject);
}

ScriptObject* GameObject_Find(ScriptString* name)
{
    const std::string path = ScriptStringToUtf8(name);
    Transform* found = FindTransformByAbsolutePath(path.c_str());
    // The search works on transforms, while the script wants the game object that the transform
    // belongs to. A path that leads nowhere gives null and no error.
    return found != nullptr ? WrapObject(found->GetGameObjectPtr()) : nullptr;
}

// ---- Adding components ----

ScriptObject* GameObject_AddComponent(ScriptObject* self, ScriptString* className)
{
    GameObject& gameObject = SelfGameObject(self);
    // Read before the add, because the new component's Awake may destroy the game object. After
    // that the reference could no longer be used, but the ID can still be looked up.
    const InstanceID id = gameObject.GetInstanceID();
    const std::string name = ScriptStringToUtf8(className);
    CoreString error;
    Component* component = AddComponentByName(gameObject, name.c_str(), &error);
    // A null component covers both a refusal and a component destroyed in its own Awake;
    // ReportRefusedAdd tells them apart by the error text.
    return component != nullptr ? WrapObject(component) : ReportRefusedAdd(error, id);
}

ScriptObject* GameObject_Internal_AddComponentWithType(ScriptObject* self, ScriptObject* type)
{
    GameObject& gameObject = SelfGameObject(self);
    ScriptClass* klass = ScriptApi::ClassFromTypeObject(type);
    // A type object without a script class ends the call with null before anything is added or
    // logged. The class serves only for this test; the add below works from the type object.
    if (klass == nullptr)
        return nullptr;
    // Saved ahead of the add for the same reason as in GameObject_AddComponent.
    const InstanceID id = gameObject.GetInstanceID();
    CoreString error;
    Component* component = AddComponentOfScriptType(gameObject, type, &error);
    return component != nullptr ? WrapObject(component) : ReportRefusedAdd(error, id);
}

// ---- Component queries ----

ScriptObject* GameObject_GetComponent(ScriptObject* self, ScriptObject* type)
{
    // The type goes straight to the search, without the CheckSearchType step that the two list
    // queries take.
    return GetComponentForScript(SelfGameObject(self), type);
}

ScriptArray* GameObject_GetComponentsInternal(ScriptObject* self, ScriptObject* type, int32_t useTypeForArray,
                                              int32_t recursive, int32_t includeInactive, int32_t inParents)
{
    GameObject& gameObject = SelfGameObject(self);
    // The type is checked before the search begins, so an unsuitable one is dealt with before any
    // result array is made.
    CheckSearchType(type);
    return GetComponentsForScript(gameObject, type, useTypeForArray != 0, recursive != 0, includeInactive != 0,
                                  inParents != 0);
}

// Fills a list supplied by the script instead of returning an array. The type to search for and
// the element type of the list are separate arguments, so they need not be the same.
void GameObject_GetComponentsForListInternal(ScriptObject* self, ScriptObject* searchType, ScriptObject* elementType,
                                             int32_t recursive, int32_t includeInactive, int32_t inParents,
                                             ScriptObject* list)
{
    GameObject& gameObject = SelfGameObject(self);
    CheckSearchType(searchType);
    GetComponentsIntoListForScript(gameObject, searchType, elementType, recursive != 0, includeInactive != 0,
                                   inParents != 0, list);
}

ScriptObject* GameObject_get_transform(ScriptObject* self) { return WrapObject(SelfGameObject(self).GetTransform()); }

// The class ID is a template argument, not a parameter, so that each instantiation is an ordinary
// function taking only self and its address can be registered as a getter. Components of classes
// derived from the given one also match.
template <ClassID kClassID>
ScriptObject* FirstDerivedOnObject(ScriptObject* self)
{
    return WrapObject(SelfGameObject(self).QueryComponentDerived(kClassID));
}

// The strict counterpart of FirstDerivedOnObject: a component of a derived class is not accepted.
template <ClassID kClassID>
ScriptObject* FirstExactOnObject(ScriptObject* self)
{
    return WrapObject(SelfGameObject(self).QueryComponentExact(kClassID));
}

// ---- Layer, activity, tag ----

int32_t GameObject_get_layer(ScriptObject* self) { return static_cast<int32_t>(SelfGameObject(self).GetLayer()); }

// The conversion to unsigned turns a negative layer into a very large one: -1 reaches SetLayer as
// 4294967295.
void GameObject_set_layer(ScriptObject* self, int32_t layer) { SelfGameObject(self).SetLayer(static_cast<uint32_t>(layer)); }

// Reports the object's own flag, regardless of its parents; GameObject_get_activeInHierarchy gives
// the effective state.
int32_t GameObject_get_activeSelf(ScriptObject* self) { return SelfGameObject(self).IsSelfActive() ? 1 : 0; }

int32_t GameObject_get_activeInHierarchy(ScriptObject* self) { return SelfGameObject(self).IsActiveInHierarchy() ? 1 : 0; }

void GameObject_SetActive(ScriptObject* self, int32_t active) { SelfGameObject(self).SetActive(active != 0); }

void GameObject_SetActiveRecursively(ScriptObject* self, int32_t active)
{
    SelfGameObject(self).SetActiveRecursively(active != 0);
}

// Static batching is decided when data is built; the flag set at run time
// changes nothing.
void GameObject_set_isStatic(ScriptObject* self, int32_t /*isStatic*/) { SelfGameObject(self); }

ScriptString* GameObject_get_tag(ScriptObject* self)
{
    // The object stores its tag as a number, and the name is looked up on each call.
    const CoreString name = TagToString(SelfGameObject(self).GetTag());
    // An empty name means that the number has no entry among the known tags. This raises an
    // exception, so that the script does not mistake it for a tag with an empty name.
    if (name.empty())
        ScriptApi::RaiseOrvaneException("GameObject has undefined tag!");
    return ScriptApi::NewStringUtf8(name.c_str());
}

// ---- Messages (the options argument changes nothing) ----

void GameObject_SendMessage(ScriptObject* self, ScriptString* methodName, ScriptObject* value, int32_t /*options*/)
{
    // The object is resolved before the method name is converted, so a bad wrapper is reported
    // first.
    GameObject& gameObject = SelfGameObject(self);
    // The converted name is a temporary that lives until the end of the full statement, so the
    // pointer stays valid while the receivers run. Splitting this into two statements would need a
    // named local.
    SendMessageToGameObject(gameObject, ScriptMessageName(methodName).c_str(), value);
}

void GameObject_BroadcastMessage(ScriptObject* self, ScriptString* methodName, ScriptObject* value,
                                 int32_t /*options*/)
{
    GameObject& gameObject = SelfGameObject(self);
    // Relies on the same lifetime of the temporary name as GameObject_SendMessage; here the
    // broadcast function receives it.
    BroadcastMessageToGameObject(gameObject, ScriptMessageName(methodName).c_str(), value);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::Internal_CreateGameObject", &GameObject_Internal_CreateGameObject);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::Find", &GameObject_Find);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::AddComponent", &GameObject_AddComponent);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::Internal_AddComponentWithType",
                       &GameObject_Internal_AddComponentWithType);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::GetComponent", &GameObject_GetComponent);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::GetComponentsInternal", &GameObject_GetComponentsInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::GetComponentsForListInternal",
                       &GameObject_GetComponentsForListInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_transform", &GameObject_get_transform);
// Camera and Light are matched exactly, while the shortcuts after them also accept derived
// classes. Renderer needs this, since an object carries a specific kind of renderer.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_camera", &FirstExactOnObject<ClassIDs::Camera>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_light", &FirstExactOnObject<ClassIDs::Light>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_renderer", &FirstDerivedOnObject<ClassIDs::Renderer>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_audio", &FirstDerivedOnObject<ClassIDs::AudioSource>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_guiText", &FirstDerivedOnObject<ClassIDs::GUIText>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_guiTexture", &FirstDerivedOnObject<ClassIDs::GUITexture>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_layer", &GameObject_get_layer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::set_layer", &GameObject_set_layer);
// The older property reads and writes different things: the getter gives the state in the
// hierarchy, the setter changes the object's own flag. After setting it to true under an inactive
// parent, it still reads as false.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_active", &GameObject_get_activeInHierarchy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::set_active", &GameObject_SetActive);
// Shares its function with set_active, so a change to GameObject_SetActive affects both script
// names.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::SetActive", &GameObject_SetActive);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_activeSelf", &GameObject_get_activeSelf);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_activeInHierarchy", &GameObject_get_activeInHierarchy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::SetActiveRecursively", &GameObject_SetActiveRecursively);
// Setting the flag still resolves the wrapper, so an unusable object is noticed even though the
// value is ignored.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::set_isStatic", &GameObject_set_isStatic);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::get_tag", &GameObject_get_tag);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::SendMessage", &GameObject_SendMessage);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::BroadcastMessage", &GameObject_BroadcastMessage);
