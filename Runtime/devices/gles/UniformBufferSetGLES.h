#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <GLES3/gl3.h>

// The uniform buffers of the OpenGL ES 3.0 device: one GL buffer with a CPU
// copy for each (buffer id, size) pair, written value by value and uploaded
// before a draw. The key of a buffer holds its id in the low 16 bits and its
// size in the high 16 bits, so ids and sizes above 65535 are refused.
// Thread that owns the GL context.
class UniformBufferSetGLES {
public:
    static constexpr int kMaxSize = 0xFFFF;

    UniformBufferSetGLES() = default;
    UniformBufferSetGLES(const UniformBufferSetGLES&) = delete;
    UniformBufferSetGLES& operator=(const UniformBufferSetGLES&) = delete;
    ~UniformBufferSetGLES() { ReleaseAll(); }

    // Makes the buffer of (id, size) unless it exists: a zero-filled copy and
    // a GL buffer of that size. An id or size outside 0-65535 is refused with
    // an error and makes nothing.
    void GetOrCreate(int id, int size);
    // The position of the buffer of (id, size), -1 when absent; when found and
    // bindIndex >= 0, the buffer is bound to that binding point at the next
    // Flush.
    int FindAndBind(int id, int bindIndex, int size);
    // No buffer is bound for the coming draw.
    void ResetBindings();
    // Copies bytes into the buffer at the position, marking it for upload only
    // when they differ from what it holds. Bytes beyond the buffer's size are
    // refused with an error and nothing is written.
    void Write(int position, int byteOffset, const void* data, int length);
    // Uploads every changed buffer and binds every buffer that has a binding
    // point, on every call.
    void Flush();
    // Deletes every buffer.
    void ReleaseAll();
    // After a context loss (the old GL names are gone): every buffer gets a
    // new GL buffer filled from its copy, without a call on the old names.
    void RecreateAfterContextLoss();

    int Count() const { return static_cast<int>(m_Keys.size()); }
    // The CPU copy of the buffer at the position.
    const uint8_t* Data(int position) const { return m_Buffers[position].data.get(); }
    bool IsDirty(int position) const { return m_Buffers[position].dirty != 0; }

private:
    struct Buffer {
        std::unique_ptr<uint8_t[]> data;
        GLuint name = 0;
        int16_t bindIndex = -1;
        uint8_t dirty = 1;
    };

    static uint32_t Key(int id, int size) { return static_cast<uint32_t>(id) | static_cast<uint32_t>(size) << 16; }
    static int SizeOf(uint32_t key) { return static_cast<int>(key >> 16); }

    std::vector<uint32_t> m_Keys;
    std::vector<Buffer> m_Buffers;
};
