/*
 * Keeps uniform buffer contents in CPU memory and brings the GL buffers up to date in one step.
 * Two parallel vectors hold the state: a position indexes the packed key in one and the copy, GL
 * name, binding point and dirty flag in the other. GetOrCreate appends to both, FindAndBind turns
 * an id and size into a position, Write changes the copy at that position, and Flush does the
 * uploads and bindings. Positions stay valid until ReleaseAll, since nothing else removes an
 * entry.
 */
#include "Runtime/devices/gles/UniformBufferSetGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

// The key of a GL buffer's allocation in the memory accounting: its name with
// the top nibble 0xB.
const void* AllocationKey(GLuint name)
{
    // The tag fills the top four bits whatever the pointer width: with 64-bit pointers the shift
    // is 60, so name 5 gives 0xB000000000000005. The result is only a lookup key and must not be
    // dereferenced.
    constexpr uintptr_t kTag = uintptr_t(0xB) << (sizeof(uintptr_t) * 8 - 4);
    return reinterpret_cast<const void*>(kTag | name);
}

}  // namespace

void UniformBufferSetGLES::GetOrCreate(int id, int size)
{
    // Checked before packing, because the key has 16 bits for each value: a size of 65536 would be
    // shifted out entirely and read back as 0.
    if (id < 0 || id > kMaxSize || size < 0 || size > kMaxSize) {
        ErrorString("Uniform buffer refused: its id and size must each be 0-65535");
        return;
    }
    // For example, id 3 with size 256 packs to 0x01000003. The same id with another size is a
    // separate buffer.
    const uint32_t key = Key(id, size);
    if (std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end())
        return;
    Buffer buffer;
    buffer.data = std::make_unique<uint8_t[]>(size);  // zero-filled
    GL().glGenBuffers(1, &buffer.name);
    GL().glBindBuffer(GL_UNIFORM_BUFFER, buffer.name);
    // Only storage is allocated here. A new Buffer starts dirty, so the first Flush uploads its
    // zeros even if nothing was written.
    GL().glBufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    GetAllocationManager().RegisterExternalAllocation(AllocationKey(buffer.name), size, nullptr, __FILE__, __LINE__);
    m_Buffers.push_back(std::move(buffer));
    m_Keys.push_back(key);
}

int UniformBufferSetGLES::FindAndBind(int id, int bindIndex, int size)
{
    const auto found = std::find(m_Keys.begin(), m_Keys.end(), Key(id, size));
    if (found == m_Keys.end())
        return -1;
    const int position = static_cast<int>(found - m_Keys.begin());
    // A negative bindIndex is a plain lookup that leaves an earlier binding point in place.
    if (bindIndex >= 0)
        m_Buffers[position].bindIndex = static_cast<int16_t>(bindIndex);
    return position;
}

void UniformBufferSetGLES::ResetBindings()
{
    for (Buffer& buffer : m_Buffers)
        buffer.bindIndex = -1;
}

void UniformBufferSetGLES::Write(int position, int byteOffset, const void* data, int length)
{
    // The sum is taken in 64 bits so that a large offset plus length cannot wrap past the test.
    // With a size of 64, offset 48 and length 16 pass, while length 17 is refused.
    if (position < 0 || position >= Count() || byteOffset < 0 || length < 0 ||
        byteOffset + static_cast<int64_t>(length) > SizeOf(m_Keys[position])) {
        ErrorString("Uniform buffer write refused: it reaches past the buffer");
        return;
    }
    Buffer& buffer = m_Buffers[position];
    uint8_t* target = buffer.data.get() + byteOffset;
    // Equal bytes return early without touching the flag, so a change still waiting for upload
    // stays marked.
    if (std::memcmp(target, data, length) == 0)
        return;
    std::memcpy(target, data, length);
    buffer.dirty = 1;
}

void UniformBufferSetGLES::Flush()
{
    // Without this entry point, changed buffers are still uploaded and only the binding is
    // skipped.
    const auto bindBufferBase = CurrentGlesEntryPoints != nullptr ? CurrentGlesEntryPoints->bindBufferBase : nullptr;
    for (size_t position = 0; position < m_Buffers.size(); ++position) {
        Buffer& buffer = m_Buffers[position];
        if (buffer.dirty) {
            GL().glBindBuffer(GL_UNIFORM_BUFFER, buffer.name);
            GL().glBufferData(GL_UNIFORM_BUFFER, SizeOf(m_Keys[position]), buffer.data.get(), GL_DYNAMIC_DRAW);
        }
        // Always bound again: other code binds uniform-buffer binding points
        // directly, so a binding made at an earlier Flush may be gone.
        if (buffer.bindIndex >= 0 && bindBufferBase != nullptr)
            bindBufferBase(GL_UNIFORM_BUFFER, buffer.bindIndex, buffer.name);
        buffer.dirty = 0;
    }
}

void UniformBufferSetGLES::RecreateAfterContextLoss()
{
    for (size_t position = 0; position < m_Buffers.size(); ++position) {
        Buffer& buffer = m_Buffers[position];
        const int size = SizeOf(m_Keys[position]);
        // The accounting entry is keyed by the old name, so it has to go before glGenBuffers
        // overwrites that name.
        if (buffer.name != 0)
            GetAllocationManager().UnregisterExternalAllocation(AllocationKey(buffer.name), __FILE__, __LINE__);
        GL().glGenBuffers(1, &buffer.name);
        GL().glBindBuffer(GL_UNIFORM_BUFFER, buffer.name);
        GL().glBufferData(GL_UNIFORM_BUFFER, size, buffer.data.get(), GL_DYNAMIC_DRAW);
        GetAllocationManager().RegisterExternalAllocation(AllocationKey(buffer.name), size, nullptr, __FILE__,
                                                          __LINE__);
        // The upload came from the CPU copy, which already includes writes that were waiting for a
        // Flush. Keys, positions and binding points are unchanged.
        buffer.dirty = 0;
    }
    GL().glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void UniformBufferSetGLES::ReleaseAll()
{
    for (Buffer& buffer : m_Buffers) {
        if (buffer.name != 0) {
            GetAllocationManager().UnregisterExternalAllocation(AllocationKey(buffer.name), __FILE__, __LINE__);
            GL().glDeleteBuffers(1, &buffer.name);
        }
    }
    m_Buffers.clear();
    m_Keys.clear();
}
