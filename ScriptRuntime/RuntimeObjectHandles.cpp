#include "ScriptRuntime/RuntimeObjectHandles.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptRuntime.h"

uint32_t RuntimeObjectHandles::NewStrongHandle(ScriptObject* object) { return m_Runtime.Handles().NewStrong(object); }

void RuntimeObjectHandles::FreeHandle(uint32_t handle) { m_Runtime.Handles().Free(handle); }

InstanceID RuntimeObjectHandles::WrapperInstanceID(ScriptObject* wrapper) { return ScriptApi::WrapperInstanceID(wrapper); }

Object* RuntimeObjectHandles::WrapperCachedPointer(ScriptObject* wrapper)
{
    return ScriptApi::WrapperCachedPointer(wrapper);
}

void RuntimeObjectHandles::SetWrapperCachedPointer(ScriptObject* wrapper, Object* object)
{
    ScriptApi::SetWrapperCachedPointer(wrapper, object);
}
