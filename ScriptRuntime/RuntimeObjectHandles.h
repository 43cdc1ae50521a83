#pragma once

#include "Runtime/scripthost/ScriptObjectHandles.h"

class ScriptRuntime;

// The runtime's side of the engine's script-object hook: strong handles from
// the runtime's table and the two wrapper fields read and written atomically.
class RuntimeObjectHandles : public ScriptObjectHandles {
public:
    explicit RuntimeObjectHandles(ScriptRuntime& runtime) : m_Runtime(runtime) {}

    uint32_t NewStrongHandle(ScriptObject* object) override;
    void FreeHandle(uint32_t handle) override;
    InstanceID WrapperInstanceID(ScriptObject* wrapper) override;
    Object* WrapperCachedPointer(ScriptObject* wrapper) override;
    void SetWrapperCachedPointer(ScriptObject* wrapper, Object* object) override;

private:
    ScriptRuntime& m_Runtime;
};
