// The script-callable functions behind the script-side Component and
// Behaviour: the game object and its transform, the common component
// shortcuts, component queries by script type, tags and messages. Everything
// that needs the game object goes through ComponentGameObjectChecked, so a
// detached component raises the not-attached exception there.
#include <cstdint>
#include <string>

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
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

// Hands back a reference, so callers need no null test of their own. The functions below call it
// before touching their other arguments, which makes a detached component the first thing
// reported.
GameObject& Owner(ScriptObject* self) { return *ComponentGameObjectChecked(self); }

ScriptObject* Wrap(Object* object) { return ObjectToScriptWrapper(object); }

ScriptObject* Component_InternalGetGameObject(ScriptObject* self)
{
    // This one bypasses Owner and takes the pointer from the component itself, so a component
    // without a game object does not raise the not-attached exception here; its pointer simply
    // goes on to Wrap.
    return Wrap(ScriptWrapperToObjectChecked<Component>(self)->GetGameObjectPtr());
}

// Unlike the game object getter, this needs an owner to ask for the transform, so a detached
// component raises.
ScriptObject* Component_InternalGetTransform(ScriptObject* self) { return Wrap(Owner(self).GetTransform()); }

// The component shortcuts: the first component of a class, matched exactly or
// by derivation.
template <ClassID kClassID>
ScriptObject* FirstDerived(ScriptObject* self)
{
    // The class id is a template argument so that each shortcut becomes a distinct function with
    // its own address, which a registration row can take. A derived search for Collider also finds
    // a component of any class that derives from it.
    return Wrap(Owner(self).QueryComponentDerived(kClassID));
}

template <ClassID kClassID>
ScriptObject* FirstExact(ScriptObject* self)
{
    // An exact match passes over components of derived classes, so swapping this for FirstDerived
    // changes which component a script gets.
    return Wrap(Owner(self).QueryComponentExact(kClassID));
}

ScriptObject* Component_GetComponent(ScriptObject* self, ScriptObject* type)
{
    return GetComponentForScript(Owner(self), type);
}

ScriptArray* Component_GetComponentsWithCorrectReturnType(ScriptObject* self, ScriptObject* type)
{
    GameObject& gameObject = Owner(self);
    // The result is not looked at, so a bad type has to be stopped by a raise inside the check,
    // before the search starts.
    CheckSearchType(type);
    // The four flags are positional booleans; swapping two of them still compiles but changes the
    // search.
    return GetComponentsForScript(gameObject, type, true, false, true, false);
}

void Component_GetComponentsForListInternal(ScriptObject* self, ScriptObject* searchType, ScriptObject* elementType,
                                            int32_t recursive, int32_t includeInactive, ScriptObject* list)
{
    GameObject& gameObject = Owner(self);
    CheckSearchType(searchType);
    // The two script flags arrive as integers and are reduced to bool, so any nonzero value counts
    // as true. Results go into the caller's list, which is why nothing is returned.
    GetComponentsIntoListForScript(gameObject, searchType, elementType, recursive != 0, includeInactive != 0, false,
                                   list);
}

ScriptString* Component_get_tag(ScriptObject* self)
{
    // The name is kept in a local so that the c_str pointer used below stays valid until the
    // script string has been made.
    const CoreString name = TagToString(Owner(self).GetTag());
    // An empty name means the stored tag number has no text, and it raises instead of giving the
    // script an empty string.
    if (name.empty())
        ScriptApi::RaiseOrvaneException("GameObject has undefined tag!");
    return ScriptApi::NewStringUtf8(name.c_str());
}

void Component_set_tag(ScriptObject* self, ScriptString* tagName)
{
    GameObject& gameObject = Owner(self);
    const std::string name = ScriptStringToUtf8(tagName);
    // The tag is stored in 16 bits, so tag numbers must lie between 0 and 65535 to survive the
    // cast.
    gameObject.SetTag(static_cast<uint16_t>(TagFromScriptString(name.c_str())));
}

// The options argument is passed through and changes nothing: a message no
// script receives is dropped silently.
void Component_SendMessage(ScriptObject* self, ScriptString* methodName, ScriptObject* value, int32_t /*options*/)
{
    GameObject& gameObject = Owner(self);
    // The temporary name object lives until the end of this full expression, which covers the
    // whole send. Saving its c_str in a variable first would leave a dangling pointer.
    SendMessageToGameObject(gameObject, ScriptMessageName(methodName).c_str(), value);
}

// Same steps as SendMessage with a different delivery helper. The unused options parameter must
// stay, since the script side still passes it.
void Component_BroadcastMessage(ScriptObject* self, ScriptString* methodName, ScriptObject* value, int32_t /*options*/)
{
    GameObject& gameObject = Owner(self);
    BroadcastMessageToGameObject(gameObject, ScriptMessageName(methodName).c_str(), value);
}

// ---- Behaviour ----

Behaviour& SelfBehaviour(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Behaviour>(self); }

// Booleans leave this class as 1 or 0 in an int32_t, and the setter takes any nonzero value as
// true.
int32_t Behaviour_get_enabled(ScriptObject* self) { return SelfBehaviour(self).GetEnabled() ? 1 : 0; }

void Behaviour_set_enabled(ScriptObject* self, int32_t enabled) { SelfBehaviour(self).SetEnabled(enabled != 0); }

int32_t Behaviour_get_isActiveAndEnabled(ScriptObject* self)
{
    // Reads whether the behaviour has been added to its manager, not its enabled flag, so this can
    // be 0 while get_enabled gives 1.
    return SelfBehaviour(self).IsAddedToManager() ? 1 : 0;
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::InternalGetGameObject", &Component_InternalGetGameObject);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::InternalGetTransform", &Component_InternalGetTransform);
// The choice between derived and exact matching is made here, row by row: rigidbody accepts
// subclasses, while rigidbody2D does not.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_rigidbody", &FirstDerived<ClassIDs::Rigidbody>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_rigidbody2D", &FirstExact<ClassIDs::Rigidbody2D>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_camera", &FirstExact<ClassIDs::Camera>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_light", &FirstExact<ClassIDs::Light>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_animation", &FirstExact<ClassIDs::Animation>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_renderer", &FirstDerived<ClassIDs::Renderer>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_audio", &FirstDerived<ClassIDs::AudioSource>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_guiText", &FirstDerived<ClassIDs::GUIText>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_collider", &FirstDerived<ClassIDs::Collider>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_collider2D", &FirstDerived<ClassIDs::Collider2D>);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::GetComponent", &Component_GetComponent);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::GetComponentsWithCorrectReturnType",
                       &Component_GetComponentsWithCorrectReturnType);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::GetComponentsForListInternal",
                       &Component_GetComponentsForListInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::get_tag", &Component_get_tag);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::set_tag", &Component_set_tag);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::SendMessage", &Component_SendMessage);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::BroadcastMessage", &Component_BroadcastMessage);
// The Behaviour functions work on the component itself and never call Owner, so they do not depend
// on a game object lookup.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Behaviour::get_enabled", &Behaviour_get_enabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Behaviour::set_enabled", &Behaviour_set_enabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Behaviour::get_isActiveAndEnabled", &Behaviour_get_isActiveAndEnabled);
