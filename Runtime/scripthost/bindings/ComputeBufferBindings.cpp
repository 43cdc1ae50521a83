// The script-callable functions behind the script-side ComputeBuffer, a
// pointer holder owning the engine's record of a device compute buffer:
// creating and destroying the buffer, uploading data and copying the hidden
// counter.
#include "Runtime/scripthost/bindings/ComputeBufferBindings.h"

#include <atomic>
#include <cstdint>
#include <limits>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/shading/ComputeBuffer.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

// The holder's native-pointer field, the first after the object header.
std::atomic_ref<void*> NativePointerField(ScriptObject* holder)
{
    return std::atomic_ref<void*>(*reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize));
}

void FreeBuffer(ComputeBuffer* buffer)
{
    buffer->DestroyBuffer();
    ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
}

void ComputeBuffer_InitBuffer(ScriptObject* holder, int32_t count, int32_t stride, int32_t type)
{
    if (holder == nullptr)
        ScriptApi::RaiseNullReferenceException("(null)");
    if (count <= 0 || stride <= 0)
        ScriptApi::RaiseArgumentException("A compute buffer needs a positive count and stride (count %d, stride %d).",
                                          count, stride);
    if (static_cast<int64_t>(count) * stride > std::numeric_limits<int32_t>::max())
        ScriptApi::RaiseArgumentException("A compute buffer of %d elements of %d bytes is too large.", count, stride);
    auto* buffer = ORVANE_NEW(ComputeBuffer, MemoryLabel::GfxDevice)();
    buffer->InitBuffer(count, stride, type);
    // A holder initialised twice gives its earlier buffer back.
    if (void* earlier = NativePointerField(holder).exchange(buffer, std::memory_order_acq_rel))
        FreeBuffer(static_cast<ComputeBuffer*>(earlier));
}

// The pointer is cleared here as well as by the script side, so that a
// second release finds nothing to free.
void ComputeBuffer_DestroyBuffer(ScriptObject* holder)
{
    if (holder == nullptr)
        return;
    if (void* buffer = NativePointerField(holder).exchange(nullptr, std::memory_order_acq_rel))
        FreeBuffer(static_cast<ComputeBuffer*>(buffer));
}

// The byte count comes from the array itself (its length and its class's
// element size), whatever element size the caller passes.
void ComputeBuffer_InternalSetData(ScriptObject* self, ScriptArray* data, int32_t)
{
    auto* buffer = static_cast<ComputeBuffer*>(PointerHolderGetRef(self));
    const int length = ScriptApi::ArrayLength(data);
    if (length <= 0)
        return;
    const int elementSize = ScriptApi::ArrayClassElementSize(ScriptApi::ObjectClass(data));
    if (elementSize <= 0)
        return;
    const size_t bytes = static_cast<size_t>(elementSize) * static_cast<size_t>(length);
    buffer->SetData(ScriptApi::ArrayElementAddress(data, 0, elementSize), bytes);
}

void ComputeBuffer_CopyCount(ScriptObject* source, ScriptObject* destination, int32_t byteOffset)
{
    ComputeBuffer::CopyCount(ComputeBufferOfScriptObject(source), ComputeBufferOfScriptObject(destination),
                             static_cast<uint32_t>(byteOffset));
}

}  // namespace

ComputeBuffer* ComputeBufferOfScriptObject(ScriptObject* holder)
{
    if (holder == nullptr)
        return nullptr;
    return static_cast<ComputeBuffer*>(NativePointerField(holder).load(std::memory_order_acquire));
}

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ComputeBuffer::InitBuffer", &ComputeBuffer_InitBuffer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ComputeBuffer::DestroyBuffer", &ComputeBuffer_DestroyBuffer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ComputeBuffer::InternalSetData", &ComputeBuffer_InternalSetData);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ComputeBuffer::CopyCount", &ComputeBuffer_CopyCount);
