/*
 * Forwards component calls to the script host through ScriptCallable objects, each built from a
 * signature string. A forwarding method keeps its callable in a function-local static, so it is
 * constructed on the first call and reused by later ones. Searches of the subtree and the
 * ancestors take another path: they fetch the game object through RequireGameObject and continue
 * there. The shorter overloads fill in fixed arguments and end in the fuller ones. The table at
 * the end publishes the methods to reflection.
 */
#include "Scripts/EngineApi/Component.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine {

namespace {

// The first component of a kind: each shortcut has its own slot.
using Shortcut = ScriptCallable<Component*(Component*)>;

}  // namespace

GameObject* Component::get_gameObject() { return InternalGetGameObject(); }

GameObject* Component::InternalGetGameObject()
{
    // The component travels as an explicit first argument, which the signature string leaves out;
    // the template arguments have to include it.
    static ScriptCallable<GameObject*(Component*)> call("OrvaneEngine.Component::InternalGetGameObject()");
    return call(this);
}

GameObject* Component::RequireGameObject()
{
    // InternalGetGameObject reports a missing game object by returning null without raising. The
    // search methods dereference the result at once, so the null has to become a script exception
    // here.
    GameObject* gameObject = InternalGetGameObject();
    if (gameObject == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    return gameObject;
}

Transform* Component::get_transform() { return InternalGetTransform(); }

Transform* Component::InternalGetTransform()
{
    static ScriptCallable<Transform*(Component*)> call("OrvaneEngine.Component::InternalGetTransform()");
    return call(this);
}

Component* Component::get_rigidbody()
{
    // The static must stay inside each getter. It is initialised once, so a single one shared by
    // several getters would keep the signature of whichever ran first, and get_camera could then
    // return a rigidbody.
    static Shortcut call("OrvaneEngine.Component::get_rigidbody()");
    return call(this);
}

Component* Component::get_rigidbody2D()
{
    static Shortcut call("OrvaneEngine.Component::get_rigidbody2D()");
    return call(this);
}

Component* Component::get_camera()
{
    static Shortcut call("OrvaneEngine.Component::get_camera()");
    return call(this);
}

Component* Component::get_light()
{
    static Shortcut call("OrvaneEngine.Component::get_light()");
    return call(this);
}

Component* Component::get_animation()
{
    static Shortcut call("OrvaneEngine.Component::get_animation()");
    return call(this);
}

Component* Component::get_renderer()
{
    static Shortcut call("OrvaneEngine.Component::get_renderer()");
    return call(this);
}

Component* Component::get_audio()
{
    static Shortcut call("OrvaneEngine.Component::get_audio()");
    return call(this);
}

Component* Component::get_guiText()
{
    static Shortcut call("OrvaneEngine.Component::get_guiText()");
    return call(this);
}

Component* Component::get_collider()
{
    static Shortcut call("OrvaneEngine.Component::get_collider()");
    return call(this);
}

Component* Component::get_collider2D()
{
    static Shortcut call("OrvaneEngine.Component::get_collider2D()");
    return call(this);
}

Component* Component::GetComponent(System::Type* type)
{
    // The type is passed on unchecked, null included; the host call is what raises for it.
    static ScriptCallable<Component*(Component*, System::Type*)> call("OrvaneEngine.Component::GetComponent(System.Type)");
    return call(this, type);
}

ScriptArray* Component::GetComponentsWithCorrectReturnType(System::Type* type)
{
    static ScriptCallable<ScriptArray*(Component*, System::Type*)> call(
        "OrvaneEngine.Component::GetComponentsWithCorrectReturnType(System.Type)");
    return call(this, type);
}

void Component::GetComponentsForListInternal(System::Type* searchType, System::Type* elementType, bool recursive,
                                             bool includeInactive, ScriptObject* resultList)
{
    // The two flags are System.Boolean in the signature string but cross the call as int32_t, so
    // the C++ bools are turned into exactly 1 or 0 below.
    static ScriptCallable<void(Component*, System::Type*, System::Type*, int32_t, int32_t, ScriptObject*)> call(
        "OrvaneEngine.Component::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System.Boolean,"
        "System.Object)");
    call(this, searchType, elementType, recursive ? 1 : 0, includeInactive ? 1 : 0, resultList);
}

void Component::GetComponents(System::Type* type, ScriptObject* results)
{
    // The element type is Component whatever type is searched for, so `results` must be a list of
    // Component even when `type` is a derived class. The flags then mean this game object only
    // (false) and inactive components included (true).
    GetComponentsForListInternal(type, ScriptCasts::TypeOf<Component>(), false, true, results);
}

Component* Component::GetComponentInSubtree(System::Type* type)
{
    return RequireGameObject()->GetComponentInSubtree(type);
}

// Leaving the flag out skips inactive components, the opposite of GetComponents above, which
// includes them.
ScriptArray* Component::GetComponentsInSubtree(System::Type* type) { return GetComponentsInSubtree(type, false); }

ScriptArray* Component::GetComponentsInSubtree(System::Type* type, bool includeInactive)
{
    // Only includeInactive comes from the caller. The other three flags are fixed, and since all
    // four are neighbouring bools, a swapped pair would compile without a warning.
    return RequireGameObject()->GetComponentsInternal(type, false, true, includeInactive, false);
}

Component* Component::GetComponentInAncestors(System::Type* type)
{
    // A component without a game object raises before the search starts, so a null result from
    // here means that nothing was found.
    return RequireGameObject()->GetComponentInAncestors(type);
}

ScriptString* Component::get_tag()
{
    static ScriptCallable<ScriptString*(Component*)> call("OrvaneEngine.Component::get_tag()");
    return call(this);
}

void Component::set_tag(ScriptString* value)
{
    static ScriptCallable<void(Component*, ScriptString*)> call("OrvaneEngine.Component::set_tag(System.String)");
    call(this, value);
}

void Component::SendMessage(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    // The options enum is named by its script type in the string but is passed as its int32_t
    // value, hence the cast in the call.
    static ScriptCallable<void(Component*, ScriptString*, ScriptObject*, int32_t)> call(
        "OrvaneEngine.Component::SendMessage(System.String,System.Object,OrvaneEngine.SendMessageOptions)");
    call(this, methodName, value, static_cast<int32_t>(options));
}

void Component::SendMessage(ScriptString* methodName, SendMessageOptions options)
{
    // The explicit null value selects the three-argument overload. Calling with only the name and
    // the options would match this same overload again and recurse without end.
    SendMessage(methodName, nullptr, options);
}

void Component::BroadcastMessage(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    static ScriptCallable<void(Component*, ScriptString*, ScriptObject*, int32_t)> call(
        "OrvaneEngine.Component::BroadcastMessage(System.String,System.Object,OrvaneEngine.SendMessageOptions)");
    call(this, methodName, value, static_cast<int32_t>(options));
}

void Component::BroadcastMessage(ScriptString* methodName, SendMessageOptions options)
{
    // As in SendMessage, the null keeps this from calling itself.
    BroadcastMessage(methodName, nullptr, options);
}

}  // namespace OrvaneEngine

namespace {

using ComponentByType = OrvaneEngine::Component*(System::Type*);
using ComponentsIntoList = void(System::Type*, ScriptObject*);
using ComponentsByType = ScriptArray*(System::Type*);
using ComponentsByTypeChoosingInactive = ScriptArray*(System::Type*, bool);
using Message = void(ScriptString*, ScriptObject*, OrvaneEngine::SendMessageOptions);
using MessageWithOptions = void(ScriptString*, OrvaneEngine::SendMessageOptions);

}  // namespace

// Names that have several overloads or a template form, such as GetComponent, are listed with
// METHOD_SIG and a function type, because the bare name would not say which one is meant. Adding
// an overload to a name listed with plain METHOD means changing its entry too. SendMessage appears
// twice, once for each signature.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object, METHOD(get_gameObject),
                    METHOD(InternalGetGameObject), METHOD(get_transform), METHOD(InternalGetTransform),
                    METHOD(get_rigidbody), METHOD(get_rigidbody2D), METHOD(get_camera), METHOD(get_light),
                    METHOD(get_animation), METHOD(get_renderer), METHOD(get_audio), METHOD(get_guiText),
                    METHOD(get_collider), METHOD(get_collider2D), METHOD_SIG(GetComponent, ComponentByType),
                    METHOD(GetComponentsWithCorrectReturnType), METHOD_SIG(GetComponents, ComponentsIntoList),
                    METHOD_SIG(GetComponentInSubtree, ComponentByType),
                    METHOD_SIG(GetComponentsInSubtree, ComponentsByType),
                    METHOD_SIG(GetComponentsInSubtree, ComponentsByTypeChoosingInactive),
                    METHOD_SIG(GetComponentInAncestors, ComponentByType), METHOD(GetComponentsForListInternal),
                    METHOD(get_tag), METHOD(set_tag), METHOD_SIG(SendMessage, Message),
                    METHOD_SIG(SendMessage, MessageWithOptions), METHOD_SIG(BroadcastMessage, Message),
                    METHOD_SIG(BroadcastMessage, MessageWithOptions));
