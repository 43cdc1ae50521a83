#pragma once

#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"

class Object;
class ScriptObject;

// What engine objects need of the script runtime to keep and inspect their
// script-side twins: strong handles and the two fields of an engine-object
// wrapper (its instance id and its cached native pointer). The script runtime
// installs its implementation when it starts; until then there is none, no
// object has a twin and the object registry treats every twin as dead.
class ScriptObjectHandles {
public:
    virtual ~ScriptObjectHandles() = default;

    // A strong handle that keeps the object alive; 0 means none.
    virtual uint32_t NewStrongHandle(ScriptObject* object) = 0;
    // Frees a handle; 0 and values that are no live handle are ignored.
    virtual void FreeHandle(uint32_t handle) = 0;
    // The wrapper's instance id field; 0 for null.
    virtual InstanceID WrapperInstanceID(ScriptObject* wrapper) = 0;
    // The wrapper's cached native pointer; null for null.
    virtual Object* WrapperCachedPointer(ScriptObject* wrapper) = 0;
    virtual void SetWrapperCachedPointer(ScriptObject* wrapper, Object* object) = 0;
};

// The installed implementation, null before the script runtime starts.
ScriptObjectHandles* ScriptObjectHandlesInstance();
// Installs the implementation (null removes it); the caller keeps ownership.
void SetScriptObjectHandles(ScriptObjectHandles* handles);
