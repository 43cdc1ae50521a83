#pragma once

#include <cstdint>
#include <string>

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;
class ScriptArray;
class ScriptClass;
class ScriptObject;

// Engine objects as scripts see them: wrappers of the script class that
// mirrors the engine class, holding the object's instance id and a pointer to
// it. An engine object has at most one wrapper, kept alive by the object's
// strong handle until the object is destroyed; the wrapper's pointer is then
// cleared while its instance id stays. Script components are never wrapped:
// their script object is the instance of their script class.

// Engine object to its script wrapper: null gives null; the bound wrapper when
// there is one; null for a script component without script object; otherwise
// a new wrapper of the script class registered for the object's ClassID (or
// its nearest base), bound to the object (instance id, cached pointer, strong
// handle). Null when no wrapper class is known. Any attached thread.
ScriptObject* ObjectToScriptWrapper(Object* object);

// Binds scriptObject to object under the registry lock and returns it; when
// the object already has a script object, that one is returned and
// scriptObject is left untouched.
ScriptObject* ConnectScriptObject(ScriptObject* scriptObject, Object* object);

// 0 gives null; otherwise the wrapper of the resolved object (loaded from its
// file when needed), null when the id names no object.
ScriptObject* InstanceIDToScriptWrapper(InstanceID id);

// The script wrapper of an instance id met by a transfer: 0 gives null.
// Without kLoadingThreadRead in the options the id is resolved like a
// persistent reference (the object loaded from its file when needed); with
// it the instance-id map is searched under the registry lock and an object
// not in memory is read for later integration. An id that resolves to no
// object gives null.
ScriptObject* InstanceIDToScriptObject(InstanceID id, uint32_t transferOptions);

// A native record that is not an engine object keeps its script twin by a
// strong handle in its first 32 bits; the twin's first instance field holds
// the record's address. Returns the live twin, or a new object of the class
// bound to the record; null for a null record.
ScriptObject* GetOrCreateTrackedReferenceWrapper(void* record, ScriptClass* klass);

// The engine class that holds objects of a script class: a user script gives
// ScriptBehaviour, an engine wrapper class its own class; -1 for classes
// outside the engine's object hierarchy.
ClassID ScriptClassToNativeClassID(ScriptClass* klass);

// Scriptable objects: script components without a game object, made at run
// time, bound, reset and awakened. The results are their script objects.
ScriptObject* CreateScriptableObjectFromType(ScriptObject* type);
// Logs why when there is no usable script of that class name; null then.
ScriptObject* CreateScriptableObjectByName(const std::string& className);
// For a scriptable object made with `new` in a script: gives it an engine
// object (with a warning) unless it has one.
void CreateScriptableObjectForWrapper(ScriptObject* scriptObject);

// The live objects of a script type in ascending instance-id order. Mode 1:
// in-scene objects only (no assets, nothing hidden with flag 4, nothing on
// inactive game objects except scriptable objects); mode 2: everything. Null
// (with an error) for a type that is not an engine object type.
ScriptArray* FindObjectsOfTypeForScript(ScriptObject* type, int mode);

// Destroy from a script: a delay of 0 or less disables a behaviour at once,
// or every behaviour of a game object and of its direct children; the object
// itself goes after the delay, at the end of that frame. Null does nothing.
void DestroyObjectFromScript(Object* object, float delay);
// Destroys at once with the checks for its kind (components that others
// require stay). The assets flag is not used here.
void DestroyObjectImmediateFromScript(Object* object, bool allowDestroyingAssets);
// Unloads the object from memory; a later use loads it again from its file.
// Null does nothing. A game object, a component on a game object or an asset
// bundle is refused with an error and stays loaded.
void UnloadAssetFromScript(Object* object);
