#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/ComputeBufferType.h"

namespace OrvaneEngine {

// A buffer of `count` elements of `stride` bytes for compute shaders. The
// script object owns the engine's buffer (m_Ptr) until Release, after which
// m_Ptr is null and uploads raise a NullReferenceException "GetRef".
class ComputeBuffer : public ScriptObject {
public:
    void* m_Ptr;

    static ComputeBuffer* New(int32_t count, int32_t stride, ComputeBufferType type = ComputeBufferType::Default);

    // Gives the engine's buffer back; later calls do nothing.
    void Release();
    // Uploads the whole array, element by element as laid out in it, to the
    // start of the buffer (cut to the buffer's size).
    void SetData(ScriptArray* data);
    // Writes the append counter of `source` into `destination` at `byteOffset`.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t byteOffset);

private:
    void InternalSetData(ScriptArray* data, int32_t elementSize);
};

}  // namespace OrvaneEngine
