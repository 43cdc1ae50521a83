/*
 * Ties each buffer record to a device buffer and to a circular list whose links sit inside the
 * records themselves. InitBuffer lists the record and then creates the device buffer;
 * DestroyBuffer gives the buffer back and then unlists the record. A null m_Next means "not
 * listed", which is why linking or unlinking twice does no harm.
 */
#include "Runtime/shading/ComputeBuffer.h"

#include "Runtime/devices/GfxDevice.h"

// The head of the live list: a ring through a sentinel record, made before
// first use and unlinking every remaining member when the process ends.
class ComputeBufferList {
public:
    ComputeBufferList()
    {
        // An empty ring is the head pointing at itself, so inserting and removing need no special
        // case for the ends.
        m_Head.m_Previous = &m_Head;
        m_Head.m_Next = &m_Head;
    }
    ~ComputeBufferList()
    {
        // Each Unlink moves m_Head.m_Next on to the following record, which ends the loop. The
        // records themselves are not deleted and keep their handles.
        while (m_Head.m_Next != &m_Head)
            m_Head.m_Next->Unlink();
        m_Head.m_Previous = m_Head.m_Next = nullptr;
    }
    ComputeBuffer& Head() { return m_Head; }

private:
    ComputeBuffer m_Head;
};

namespace compute_buffer_detail {

ComputeBufferList& LiveList()
{
    // Never destroyed: the runtime's exit-time clean-up empties it, and may run
    // after the destructors of statics made later than its registration.
    static ComputeBufferList& list = *new ComputeBufferList;
    return list;
}

}  // namespace compute_buffer_detail

ComputeBuffer::~ComputeBuffer() { Unlink(); }

void ComputeBuffer::Link()
{
    if (m_Next != nullptr)
        return;
    ComputeBuffer& head = compute_buffer_detail::LiveList().Head();
    // Inserts at the tail, just before the head. The old last record must be pointed here before
    // head.m_Previous is overwritten; in an empty ring that old last record is the head itself.
    m_Previous = head.m_Previous;
    m_Next = &head;
    head.m_Previous->m_Next = this;
    head.m_Previous = this;
}

void ComputeBuffer::Unlink()
{
    // The second test covers the head of an empty ring, which has no neighbours to join.
    if (m_Next == nullptr || m_Next == this)
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
}

size_t ComputeBuffer::CountLive()
{
    ComputeBuffer& head = compute_buffer_detail::LiveList().Head();
    size_t count = 0;
    for (const ComputeBuffer* record = head.m_Next; record != &head; record = record->m_Next)
        ++count;
    return count;
}

void ComputeBuffer::InitBuffer(int32_t count, int32_t stride, int32_t type)
{
    m_Count = count;
    m_Stride = stride;
    m_Type = type;
    Link();
    GfxDevice* device = CurrentGfxDevice();
    // Without a device the record stays listed but gets no new handle.
    if (device == nullptr)
        return;
    m_Handle = device->CreateComputeBufferID();
    device->CreateComputeBuffer(m_Handle, static_cast<size_t>(count), static_cast<size_t>(stride),
                                static_cast<uint32_t>(type));
}

void ComputeBuffer::DestroyBuffer()
{
    if (m_Handle != 0)
        if (GfxDevice* device = CurrentGfxDevice()) {
            device->DestroyComputeBuffer(m_Handle);
            device->FreeComputeBufferID(m_Handle);
        }
    // Done even when there is no device, so a second call finds nothing to release.
    m_Handle = 0;
    Unlink();
}

void ComputeBuffer::SetData(const void* data, size_t size)
{
    if (data == nullptr || size == 0 || m_Handle == 0 || m_Stride <= 0 || m_Count <= 0)
        return;
    const size_t capacity = static_cast<size_t>(m_Count) * static_cast<size_t>(m_Stride);
    if (size > capacity)
        size = capacity;
    // With 10 elements of 16 bytes, a size of 100 is under the capacity of 160 and is cut to 96,
    // six whole elements. A size below one stride becomes 0 and uploads nothing.
    size -= size % static_cast<size_t>(m_Stride);
    GfxDevice* device = CurrentGfxDevice();
    if (size == 0 || device == nullptr)
        return;
    device->SetComputeBufferData(m_Handle, data, size);
}

void ComputeBuffer::CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination,
                              uint32_t destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->m_Handle == 0 || destination->m_Handle == 0)
        return;
    if ((source->m_Type & kCounterTypes) == 0)
        return;
    if (GfxDevice* device = CurrentGfxDevice())
        device->CopyComputeBufferCount(source->m_Handle, destination->m_Handle, destinationOffset);
}
