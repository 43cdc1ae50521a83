#pragma once

#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"

class Object;
class ScriptObject;

// Engine object to its script wrapper: null gives null; the bound wrapper when
// there is one; null for a script component without script object; otherwise
// a new wrapper of the script class registered for the object's ClassID (or
// its nearest base), bound to the object (instance id, cached pointer, strong
// handle). Null when no wrapper class is known.
ScriptObject* ObjectToScriptWrapper(Object* object);

// The script wrapper of an instance id met by a transfer: 0 gives null.
// Without kLoadingThreadRead in the options the id is resolved like a
// persistent reference (the object loaded from its file when needed); with
// it the instance-id map is searched under the registry lock and an object
// not in memory is read for later integration. An id that resolves to no
// object gives null.
ScriptObject* InstanceIDToScriptObject(InstanceID id, uint32_t transferOptions);
