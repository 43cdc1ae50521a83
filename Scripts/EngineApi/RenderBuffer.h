#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

// A colour or depth buffer of a render target: the render texture's instance
// id (0 for a display's own buffers) and the native buffer.
struct RenderBuffer {
    ORVANE_SCRIPT_ACCESS;

public:
    void* GetNativeRenderBufferPtr() const { return m_BufferPtr; }

private:
    int32_t m_RenderTextureInstanceID = 0;
    void* m_BufferPtr = nullptr;
};

}  // namespace OrvaneEngine
