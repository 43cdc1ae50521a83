#pragma once

#include <cstdint>

#include "Runtime/devices/threaded/ClientDeviceRecords.h"
#include "Runtime/devices/threaded/GfxCommand.h"

// How the client's records name ids and reach the API objects its handles
// stand for.

// A texture or compute-buffer id in its 8-byte record slot.
inline GfxCmdIdSlot GfxCmdSlot(int64_t id)
{
    return GfxCmdIdSlot{static_cast<uint32_t>(id), 0};
}

// The API state a client state record holds (null for null).
template <class T>
const T* ClientApiState(const void* record)
{
    return record ? static_cast<const ClientStateRecord<decltype(T::sourceState), T>*>(record)->apiState : nullptr;
}

// The API surface behind a client surface (null for null).
inline RenderSurfaceHandle ClientApiSurface(RenderSurfaceHandle surface)
{
    return surface ? static_cast<ClientRenderSurface*>(surface)->apiSurface : nullptr;
}
