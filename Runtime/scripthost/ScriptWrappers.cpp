/*
 * Pairs native engine objects with their script-side twins and carries out what scripts ask of
 * them: creating scriptable objects, finding objects by type, destroying and unloading. Lookups by
 * instance ID end in ObjectToScriptWrapper, which returns the bound twin or makes one and binds it
 * through ConnectScriptObject under the registry lock. Searching first maps the script class to a
 * native class ID, gathers the objects of that class, then filters them by their wrappers' script
 * class.
 */
#include "Runtime/scripthost/ScriptWrappers.h"

#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptObject.h"

ScriptObject* ObjectToScriptWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptObject* bound = object->GetScriptObject())
        return bound;
    const ClassID classID = object->GetClassID();
    // A script component's twin must be of its script's own class, which the class ID cannot tell;
    // it is bound through SetClass or SetScript instead, so one without a twin gives null here.
    if (Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour))
        return nullptr;
    ScriptObject* wrapper = ScriptApi::NewWrapperForClassID(classID);
    if (wrapper == nullptr)
        return nullptr;
    // The wrapper was made without the registry lock, so another thread may have bound its own
    // meanwhile. The result is whichever wrapper won, not necessarily this one.
    return ConnectScriptObject(wrapper, object);
}

// Binds scriptObject to the object unless it already has a twin, and returns the twin that is
// bound afterwards. Callers must go on with the returned object, since the one they passed in may
// have been dropped. Neither argument may be null.
ScriptObject* ConnectScriptObject(ScriptObject* scriptObject, Object* object)
{
    Object::LockRegistry();
    if (ScriptObject* bound = object->GetScriptObject()) {
        // Another thread bound one first; the new wrapper is left to the collector.
        Object::UnlockRegistry();
        return bound;
    }
    // Both wrapper fields are filled before the object is bound to it, so the registry never holds
    // a half-filled wrapper. The check above and these writes share one lock, which keeps an
    // object to a single twin.
    ScriptApi::SetWrapperInstanceID(scriptObject, object->GetInstanceID());
    ScriptApi::SetWrapperCachedPointer(scriptObject, object);
    Object::SetScriptObject(object, scriptObject);
    Object::UnlockRegistry();
    return scriptObject;
}

ScriptObject* InstanceIDToScriptWrapper(InstanceID id)
{
    return id == 0 ? nullptr : ObjectToScriptWrapper(PPtr<Object>::Resolve(id));
}

namespace {

Object* ResolveOnLoadingThread(InstanceID id)
{
    // An object already in memory is used as it is; only a missing one is read through the
    // persistent manager. IDs of zero or below are not looked for there and give null.
    if (Object* object = Object::FindInstanceIDLocked(id))
        return object;
    PersistentManager* manager = PersistentManagerInstance();
    if (id <= 0 || manager == nullptr)
        return nullptr;
    return manager->ReadObjectForIntegration(id);
}

}  // namespace

ScriptObject* InstanceIDToScriptObject(InstanceID id, uint32_t transferOptions)
{
    if (id == 0)
        return nullptr;
    // The flag selects how a missing object is obtained: without it the usual PPtr resolve runs,
    // with it the read goes through ResolveOnLoadingThread.
    if ((transferOptions & kLoadingThreadRead) == 0)
        return InstanceIDToScriptWrapper(id);
    return ObjectToScriptWrapper(ResolveOnLoadingThread(id));
}

// ---- Tracked native records ----

ScriptObject* GetOrCreateTrackedReferenceWrapper(void* record, ScriptClass* klass)
{
    if (record == nullptr)
        return nullptr;
    // The record must begin with a 32-bit handle, 0 while it has no twin. The twin in turn stores
    // the record's address in the first field after its object header, so klass needs a
    // pointer-sized field there.
    auto* handle = static_cast<uint32_t*>(record);
    if (*handle != 0) {
        if (ScriptObject* twin = ScriptApi::HandleTarget(*handle))
            return twin;
        // The handle no longer leads to an object. It is zeroed as well as freed, so that if
        // NewObject fails below, the record is left without a handle instead of with a freed one.
        ScriptApi::FreeHandle(*handle);
        *handle = 0;
    }
    ScriptObject* twin = ScriptApi::NewObject(klass);
    if (twin == nullptr)
        return nullptr;
    *handle = ScriptApi::NewStrongHandle(twin);
    *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(twin) + kScriptObjectHeaderSize) = record;
    return twin;
}

// ---- Script classes and engine classes ----

namespace {

// Null on either side counts as not derived, so callers can pass classes that were not found.
bool DerivesFrom(ScriptClass* klass, ScriptClass* base)
{
    return klass != nullptr && base != nullptr && ScriptApi::ClassIsSubclassOf(klass, base);
}

}  // namespace

// Finds the native class behind a script class by walking up its parents until a name matches an
// engine class of the same kind. Gives -1 for null, for classes outside the engine object
// hierarchy, and while the common classes are not available.
ClassID ScriptClassToNativeClassID(ScriptClass* klass)
{
    const CommonScriptClasses* common = FindCommonScriptClasses();
    if (common == nullptr || !DerivesFrom(klass, common->engineObject))
        return -1;
    for (ScriptClass* current = klass; current != nullptr; current = ScriptApi::ClassParent(current)) {
        const char* name = ScriptApi::ClassName(current);
        // No native class is looked up as ScriptableObject: scriptable objects are ScriptBehaviour
        // components natively, as CreateScriptableObject makes them. The namespace is compared
        // too, so a user class that merely shares the name is not renamed.
        if (std::strcmp(name, "ScriptableObject") == 0 &&
            std::strcmp(ScriptApi::ClassNamespace(current), "OrvaneEngine") == 0)
            name = "ScriptBehaviour";
        const ClassID classID = Object::FindClassIDByName(name);
        // A name match alone is not enough. A user script called Transform that derives from
        // ScriptBehaviour matches the engine's Transform by name, but one is a script kind and the
        // other is not, so the walk moves on to the parent.
        const bool scriptKind =
            DerivesFrom(current, common->scriptBehaviour) || DerivesFrom(current, common->scriptableObject);
        if (classID >= 0 && Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour) == scriptKind)
            return classID;
    }
    return -1;
}

// ---- Scriptable objects ----

namespace {

// A new run-time script component without a game object, bound by bind, then
// reset and awakened; its script object.
template <class Bind>
ScriptObject* CreateScriptableObject(Bind bind)
{
    auto* component = static_cast<ScriptBehaviour*>(
        Object::CreateByClassID(ClassIDs::ScriptBehaviour, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    if (component == nullptr)
        return nullptr;
    // Binding comes first because it gives the component its class and script object, which the
    // reset and awake then work on.
    bind(*component);
    component->ResetAndAwakeAfterCreate();
    return component->GetScriptObject();
}

}  // namespace

ScriptObject* CreateScriptableObjectFromType(ScriptObject* type)
{
    ScriptClass* klass = ScriptApi::ClassFromTypeObject(type);
    if (klass == nullptr)
        return nullptr;
    // Null stands for no existing script object, whereas CreateScriptableObjectForWrapper passes
    // the one it was given.
    return CreateScriptableObject([klass](ScriptBehaviour& component) { component.SetClass(klass, nullptr); });
}

ScriptObject* CreateScriptableObjectByName(const std::string& className)
{
    Object* managerObject = ScriptingManagerObject();
    ScriptAsset* script = managerObject == nullptr
                              ? nullptr
                              : static_cast<ScriptingManager*>(managerObject)->FindScriptAssetByClassName(className.c_str());
    if (script == nullptr) {
        ErrorString(PrintfToString("Instance of %s couldn't be created because there is no script with that name.",
                                   className.c_str())
                        .c_str());
        return nullptr;
    }
    // Type 1 marks scripts deriving from ScriptableObject; KeptForScene tests for the same value.
    if (script->GetScriptType() != 1) {
        ErrorString(PrintfToString("Instance of %s couldn't be created. The the script class needs to derive from "
                                   "ScriptableObject.",
                                   className.c_str())
                        .c_str());
        return nullptr;
    }
    if (script->GetClass() == nullptr) {
        ErrorString(PrintfToString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                   className.c_str())
                        .c_str());
        return nullptr;
    }
    const InstanceID scriptID = script->GetInstanceID();
    return CreateScriptableObject([scriptID](ScriptBehaviour& component) { component.SetScript(scriptID, nullptr); });
}

void CreateScriptableObjectForWrapper(ScriptObject* scriptObject)
{
    // A nonzero instance ID means the wrapper already belongs to a native object, so nothing more
    // is made for it.
    if (scriptObject == nullptr || ScriptApi::WrapperInstanceID(scriptObject) != 0)
        return;
    ScriptClass* klass = ScriptApi::ObjectClass(scriptObject);
    const char* nameSpace = ScriptApi::ClassNamespace(klass);
    const char* name = ScriptApi::ClassName(klass);
    // For class Config in namespace Game this reads "Game.Config must be instantiated ... instead
    // of new Config"; without a namespace the dot is left out. It is only a warning, and the
    // native side is still created below.
    ReportLogEntry(PrintfToString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead "
                                  "of new %s.",
                                  nameSpace, nameSpace[0] != '\0' ? "." : "", name, name)
                       .c_str(),
                   0, "", 0, kLogModeWarning, 0, 0);
    // The result is not needed, because the caller already holds the script object being bound.
    CreateScriptableObject([klass, scriptObject](ScriptBehaviour& component) { component.SetClass(klass, scriptObject); });
}

// ---- Finding objects ----

namespace {

// Whether a mode 1 search keeps the object. Persistent objects and those with hide flag bit 4 drop
// out, game objects must be active in their hierarchy, and components need an active game object.
// A component's own enabled state is not looked at, so a disabled one on an active game object is
// kept.
bool KeptForScene(Object& object)
{
    if (object.IsPersistent() || (object.GetHideFlags() & 4u) != 0)
        return false;
    const ClassID classID = object.GetClassID();
    if (classID == ClassIDs::GameObject)
        return static_cast<GameObject&>(object).IsActiveInHierarchy();
    if (!Object::IsDerivedFrom(classID, ClassIDs::Component))
        return true;
    // Scriptable objects are components without a game object, so the test below would drop them
    // all.
    if (Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour) &&
        static_cast<ScriptBehaviour&>(object).ScriptTypeCode() == 1)
        return true;
    GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

}  // namespace

// Returns the live objects whose script class is, or derives from, the given type. Mode 2 skips
// the hide flag test, mode 1 adds the KeptForScene conditions, and other values apply the hide
// flag test alone. Null is returned for a type that cannot be searched; a search that matches
// nothing asks for an array of length 0.
ScriptArray* FindObjectsOfTypeForScript(ScriptObject* type, int mode)
{
    ScriptClass* klass = ScriptApi::ClassFromTypeObject(type);
    if (klass == nullptr) {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const ClassID classID = ScriptClassToNativeClassID(klass);
    if (classID < 0 || Object::FindClassRecord(classID) == nullptr) {
        ErrorString(PrintfToString("FindAllObjectsOfType: The type has to be derived from OrvaneEngine.Object. Type is %s.",
                                   ScriptApi::ClassName(klass))
                        .c_str());
        return nullptr;
    }
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Object::FindInstanceIDsOfClass(classID, &ids, true);
    LabeledArray<ScriptObject*> kept{LabelAllocator<ScriptObject*>(MemoryLabel::TempAlloc)};
    for (InstanceID id : ids) {
        // IDs are resolved one at a time, so an object that has gone since they were gathered is
        // skipped.
        Object* object = Object::FindInstanceID(id);
        if (object == nullptr)
            continue;
        if (mode != 2 && (object->GetHideFlags() & 4u) != 0)
            continue;
        if (mode == 1 && !KeptForScene(*object))
            continue;
        ScriptObject* wrapper = ObjectToScriptWrapper(object);
        // The native class is coarser than the script class: a search for one user script gathers
        // components of every script, as they share the ScriptBehaviour class ID. The wrapper's
        // own class decides, and a component without a script object is left out.
        if (wrapper != nullptr && DerivesFrom(ScriptApi::ObjectClass(wrapper), klass))
            kept.push_back(wrapper);
    }
    ScriptArray* result = ScriptApi::NewArray(klass, sizeof(void*), static_cast<intptr_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        ScriptApi::SetArrayElementObject(result, static_cast<int>(i), kept[i]);
    return result;
}

// ---- Destroying from scripts ----

namespace {

void DisableBehavioursOf(GameObject& go)
{
    // The count is read again on every step, so a list that shrinks during SetEnabled is not
    // overrun.
    for (int i = 0; i < go.GetComponentCount(); ++i) {
        Component* component = go.GetComponentAtIndex(i);
        if (component != nullptr && Object::IsDerivedFrom(component->GetClassID(), ClassIDs::Behaviour))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

}  // namespace

// Hands the object to DestroyObjectDelayed in every case but null. With a delay of zero or less,
// behaviours are disabled first, so they are already off when destruction is requested; with a
// positive delay they stay as they are for the time being.
void DestroyObjectFromScript(Object* object, float delay)
{
    if (object == nullptr)
        return;
    if (delay <= 0.0f) {
        const ClassID classID = object->GetClassID();
        if (Object::IsDerivedFrom(classID, ClassIDs::Behaviour)) {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        } else if (classID == ClassIDs::GameObject) {
            auto& go = static_cast<GameObject&>(*object);
            DisableBehavioursOf(go);
            // This reaches the direct children only; behaviours on deeper descendants are not
            // disabled by this step.
            if (Transform* transform = go.GetTransform())
                for (int i = 0; i < transform->GetChildCount(); ++i)
                    if (GameObject* child = transform->ChildAt(i)->GetGameObjectPtr())
                        DisableBehavioursOf(*child);
        }
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScript(Object* object, bool /*allowDestroyingAssets*/)
{
    DestroyObjectChecked(object, false);
}

namespace {

// Game objects and the components on them are linked to each other, and an
// asset bundle owns what it loaded: freeing one of them alone would leave the
// others pointing at freed memory.
bool CanUnloadAlone(Object& object)
{
    const ClassID classID = object.GetClassID();
    if (classID == ClassIDs::GameObject || Object::IsDerivedFrom(classID, ClassIDs::AssetBundle))
        return false;
    // A component without a game object has no such links, as with the scriptable objects made
    // above, so it may go alone.
    if (Object::IsDerivedFrom(classID, ClassIDs::Component))
        return static_cast<Component&>(object).GetGameObjectPtr() == nullptr;
    return true;
}

}  // namespace

void UnloadAssetFromScript(Object* object)
{
    if (object == nullptr)
        return;
    // A refusal is logged with the object's instance ID, and the object is left untouched.
    if (!CanUnloadAlone(*object))
    {
        ErrorString(PrintfToString("UnloadAsset can only unload single assets; %s '%s' stays loaded (game objects, "
                                   "their components and asset bundles cannot be unloaded this way)",
                                   Object::ClassName(object), object->GetName())
                        .c_str(),
                    object->GetInstanceID());
        return;
    }
    UnloadObjectFromMemory(object);
}
