/*
 * Creates, fills and releases compute buffers through the script host. New makes the script object
 * first and lets the host initialise it, SetData works out the element size before uploading, and
 * Release gives the engine's buffer back. The methods share m_Ptr, which stays null after Release.
 */
#include "Scripts/EngineApi/ComputeBuffer.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

ComputeBuffer* ComputeBuffer::New(int32_t count, int32_t stride, ComputeBufferType type)
{
    static ScriptCallable<void(ComputeBuffer*, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.ComputeBuffer::InitBuffer(OrvaneEngine.ComputeBuffer,System.Int32,System.Int32,"
        "OrvaneEngine.ComputeBufferType)");
    // The object has to exist before the call, because InitBuffer receives it as an argument and
    // returns nothing.
    ComputeBuffer* buffer = NewScriptObject<ComputeBuffer>();
    call(buffer, count, stride, static_cast<int32_t>(type));
    return buffer;
}

void ComputeBuffer::Release()
{
    static ScriptCallable<void(ComputeBuffer*)> call(
        "OrvaneEngine.ComputeBuffer::DestroyBuffer(OrvaneEngine.ComputeBuffer)");
    call(this);
    // Cleared only after the host call, which is given just this object and needs m_Ptr to find
    // the engine's buffer.
    m_Ptr = nullptr;
}

void ComputeBuffer::SetData(ScriptArray* data)
{
    // The size comes from the array's class, not from the buffer's stride: an array of 32-bit
    // floats gives 4. A null array is still passed on, with size 0.
    const int32_t elementSize =
        data != nullptr ? ScriptApi::ArrayClassElementSize(ScriptApi::ObjectClass(data))
                        : 0;
    InternalSetData(data, elementSize);
}

void ComputeBuffer::InternalSetData(ScriptArray* data, int32_t elementSize)
{
    static ScriptCallable<void(ComputeBuffer*, ScriptArray*, int32_t)> call(
        "OrvaneEngine.ComputeBuffer::InternalSetData(System.Array,System.Int32)");
    call(this, data, elementSize);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t byteOffset)
{
    static ScriptCallable<void(ComputeBuffer*, ComputeBuffer*, int32_t)> call(
        "OrvaneEngine.ComputeBuffer::CopyCount(OrvaneEngine.ComputeBuffer,OrvaneEngine.ComputeBuffer,System.Int32)");
    call(source, destination, byteOffset);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::ComputeBuffer, System::Object, PRIVATE_FIELD(m_Ptr), METHOD(Release), METHOD(SetData));
