// The script-callable functions behind the script-side ComputeBuffer, a
// pointer holder owning a native compute buffer: creating and destroying the
// buffer, uploading data and copying the append counter.
#include <atomic>
#include <cstdint>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/devices/ComputeBuffer.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

// The holder's native-pointer field, the first after the object header.
std::atomic_ref<void*> NativePointerField(ScriptObject* holder)
{
    return std::atomic_ref<void*>(*reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize));
}

// The holder's buffer; null for a null holder or one without a buffer.
ComputeBuffer* BufferOf(ScriptObject* holder)
{
    if (holder == nullptr)
        return nullptr;
    return static_cast<ComputeBuffer*>(NativePointerField(holder).load(std::memory_order_acquire));
}

void FreeBuffer(ComputeBuffer* buffer)
{
    buffer->Release();
    ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
}

void ComputeBuffer_InitBuffer(ScriptObject* holder, int32_t count, int32_t stride, int32_t type)
{
    if (holder == nullptr)
        ScriptApi::RaiseNullReferenceException("(null)");
    ComputeBuffer* buffer = ORVANE_NEW(ComputeBuffer, MemoryLabel::GfxDevice)(count, stride, type);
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

void ComputeBuffer_InternalSetData(ScriptObject* self, ScriptArray* data, int32_t elementSize)
{
    auto* buffer = static_cast<ComputeBuffer*>(PointerHolderGetRef(self));
    const int length = ScriptApi::ArrayLength(data);
    if (length <= 0 || elementSize <= 0)
        return;
    const size_t bytes = static_cast<size_t>(elementSize) * static_cast<size_t>(length);
    buffer->SetData(ScriptApi::ArrayElementAddress(data, 0, elementSize), bytes);
}

void ComputeBuffer_CopyCount(ScriptObject* source, ScriptObject* destination, int32_t byteOffset)
{
    ComputeBuffer::CopyCount(BufferOf(source), BufferOf(destination), byteOffset);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ComputeBuffer::InitBuffer", &ComputeBuffer_InitBuffer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ComputeBuffer::DestroyBuffer", &ComputeBuffer_DestroyBuffer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ComputeBuffer::InternalSetData", &ComputeBuffer_InternalSetData);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ComputeBuffer::CopyCount", &ComputeBuffer_CopyCount);
