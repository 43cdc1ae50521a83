/*
 * Wraps one GL buffer object and keeps its storage, memory accounting and frame stamps in step.
 * The constructor only creates the name; storage appears through Upload, which EnsureSize, Update
 * and Map call when it is needed. The operations bind the buffer to its own target and clear that
 * binding afterwards. Stamps come from the owning pool's frame counter, and the pool reads the
 * last-use stamp to decide when a buffer can be handed out again.
 */
#include "Runtime/devices/gles/DataBufferGLES30.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

struct KindBinding {
    GLenum target;
    GLenum usage;
};

// Indexed by DataBufferKind, so the rows must stay in the order of the enum.
constexpr KindBinding kBindings[kDataBufferKindCount] = {
    {GL_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY},
    {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},
};

// A GL buffer's storage in the memory accounting: its name with bits 30
// and 31 set.
const void* AccountingKey(GLuint name)
{
    // Name 5 becomes 0xC0000005. The set bits keep the key from being null, which m_AccountingKey
    // uses to mean that nothing is registered.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(name | 0xC0000000u));
}

}  // namespace

DataBufferGLES30::DataBufferGLES30(DataBufferPoolGLES30* pool, int size, DataBufferKind kind)
    : m_Pool(pool), m_Size(size), m_Kind(kind)
{
    // Also guards the table lookup, because an unknown kind would index past kBindings.
    if (HasPoolableKind()) {
        m_Target = kBindings[static_cast<int>(kind)].target;
        m_Usage = kBindings[static_cast<int>(kind)].usage;
    } else {
        ConsolePrint("ERROR: Invalid DataBufferGLES30 binding: %d\n", static_cast<int>(kind));
        ConsolePrint("ERROR: Invalid DataBufferGLES30 usage: %d\n", static_cast<int>(kind));
        m_Target = GL_COPY_WRITE_BUFFER;
        m_Usage = GL_DYNAMIC_DRAW;
    }
    GL().glGenBuffers(1, &m_Name);
}

DataBufferGLES30::~DataBufferGLES30()
{
    if (m_Name != 0)
        GL().glDeleteBuffers(1, &m_Name);
    // Runs for a disowned buffer too: the key is stored apart from the name, so the accounting
    // entry is still removed.
    if (m_AccountingKey != nullptr)
        GetAllocationManager().UnregisterExternalAllocation(m_AccountingKey, __FILE__, __LINE__);
}

bool DataBufferGLES30::HasPoolableKind() const
{
    // The unsigned cast covers negative kinds with one comparison: -1 becomes 0xFFFFFFFF.
    return static_cast<uint32_t>(m_Kind) < static_cast<uint32_t>(kDataBufferKindCount);
}

uint32_t DataBufferGLES30::Frame() const
{
    return m_Pool->GetFrame();
}

void DataBufferGLES30::Bind() const
{
    GL().glBindBuffer(m_Target, m_Name);
}

void DataBufferGLES30::Unbind() const
{
    GL().glBindBuffer(m_Target, 0);
}

void DataBufferGLES30::Upload(int size, const void* data)
{
    Bind();
    GL().glBufferData(m_Target, size, data, m_Usage);
    Unbind();
    m_Size = size;
    m_AllocatedFrame = Frame();
    m_Allocated = true;
    AllocationManager& accounting = GetAllocationManager();
    // The name, and so the key, stays the same across uploads; the old entry has to go before the
    // new size is registered under it.
    if (m_AccountingKey != nullptr)
        accounting.UnregisterExternalAllocation(m_AccountingKey, __FILE__, __LINE__);
    m_AccountingKey = AccountingKey(m_Name);
    accounting.RegisterExternalAllocation(m_AccountingKey, static_cast<size_t>(size), this, __FILE__, __LINE__);
}

void DataBufferGLES30::EnsureSize(int size)
{
    // The constructor sets m_Size before any storage exists, so the size alone is not enough: a
    // new 1024-byte buffer asked for 512 would be left without storage.
    if (!m_Allocated || m_Size < size)
        Upload(size, nullptr);
}

void DataBufferGLES30::Update(int offset, int size, const void* data)
{
    // glBufferSubData needs existing storage. A first write of all m_Size bytes supplies it
    // together with the data; a partial one, say 100 of 400 bytes, first allocates all 400 with
    // undefined content.
    if (!m_Allocated) {
        if (offset == 0 && size == m_Size) {
            Upload(size, data);
            return;
        }
        Upload(m_Size, nullptr);
    }
    Bind();
    GL().glBufferSubData(m_Target, offset, size, data);
    Unbind();
    m_UpdatedFrame = Frame();
}

void* DataBufferGLES30::Map(int offset, int size, GLbitfield access)
{
    if (!m_Allocated)
        Upload(m_Size, nullptr);
    const auto map = CurrentGlesEntryPoints != nullptr ? CurrentGlesEntryPoints->mapBufferRange : nullptr;
    if (map == nullptr)
        return nullptr;
    Bind();
    void* pointer = map(m_Target, offset, size, access);
    // The mapping belongs to the buffer object, not to the binding point, so the pointer stays
    // valid after unbinding.
    Unbind();
    return pointer;
}

void DataBufferGLES30::FlushMappedRange(int offset, int size)
{
    const auto flush = CurrentGlesEntryPoints != nullptr ? CurrentGlesEntryPoints->flushMappedBufferRange : nullptr;
    if (flush == nullptr)
        return;
    Bind();
    flush(m_Target, offset, size);
    Unbind();
}

void DataBufferGLES30::Unmap()
{
    const auto unmap = CurrentGlesEntryPoints != nullptr ? CurrentGlesEntryPoints->unmapBuffer : nullptr;
    if (unmap != nullptr) {
        Bind();
        unmap(m_Target);
        Unbind();
    }
    // The stamp is set even when no unmap entry point is loaded.
    m_UpdatedFrame = Frame();
}

void DataBufferGLES30::MarkUpdated()
{
    m_UpdatedFrame = Frame();
}

void DataBufferGLES30::RecordUse()
{
    m_UsedFrame = Frame();
}

bool DataBufferGLES30::IsInFlight() const
{
    // Used in frame 7, the buffer is in flight in frames 7 and 8 and no longer in 9. Unsigned
    // subtraction keeps this right when the counter wraps. A buffer never used has stamp 0, so it
    // counts as in flight during frames 0 and 1.
    return Frame() - m_UsedFrame < 2u;
}

void DataBufferGLES30::Release()
{
    m_Pool->Release(this);
}
