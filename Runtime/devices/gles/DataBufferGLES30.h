#pragma once

#include <cstdint>

#include <GLES3/gl3.h>

class DataBufferPoolGLES30;

// What a buffer holds: selects its GL binding point and usage hint.
enum class DataBufferKind : int32_t {
    VertexStatic = 0,       // GL_ARRAY_BUFFER, GL_STATIC_DRAW
    VertexDynamic = 1,      // GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW
    TransformFeedback = 2,  // GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY
    IndexStatic = 3,        // GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW
    IndexDynamic = 4,       // GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW
    UniformStatic = 5,      // GL_UNIFORM_BUFFER, GL_STATIC_DRAW
    UniformDynamic = 6,     // GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW
};
constexpr int kDataBufferKindCount = 7;

// One GL buffer object the OpenGL ES 3.0 device streams data into. Buffers
// are taken from and given back to a DataBufferPoolGLES30 (Acquire /
// Release), which hands them out again once the GPU can no longer read
// them. Every time stamp is a frame of the owning pool. Thread that owns the
// GL context; every call needs a current context.
class DataBufferGLES30 {
public:
    // Generates the GL name; no storage yet. A kind outside 0..6 prints
    // "ERROR: Invalid DataBufferGLES30 binding: %d" and "ERROR: Invalid
    // DataBufferGLES30 usage: %d" on the console and makes a
    // GL_COPY_WRITE_BUFFER, GL_DYNAMIC_DRAW buffer (never pooled).
    DataBufferGLES30(DataBufferPoolGLES30* pool, int size, DataBufferKind kind);
    // Deletes the GL buffer unless disowned, and takes its storage out of the
    // memory accounting.
    ~DataBufferGLES30();
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    // Forgets the GL name so that the destructor deletes nothing (the
    // context that made it is gone).
    void Disown() { m_Name = 0; }

    // (Re)specifies the storage with glBufferData(size, data); the content
    // stamp is not changed.
    void Upload(int size, const void* data);
    void Allocate(int size) { Upload(size, nullptr); }
    // Allocates when there is no storage or it is smaller; never shrinks.
    void EnsureSize(int size);
    // Writes a range with glBufferSubData. Without storage, a write of the
    // whole buffer from offset 0 is one glBufferData; any other first write
    // allocates the full size first.
    void Update(int offset, int size, const void* data);
    // Maps a range (allocating the full size first when there is no storage);
    // GL's answer, null included, is handed back unchanged. Without the
    // mapping entry points (none loaded) the answer is null, and flushing
    // and unmapping do nothing.
    void* Map(int offset, int size, GLbitfield access);
    void FlushMappedRange(int offset, int size);
    void Unmap();
    void MarkUpdated();
    // Every user calls this after issuing a draw that reads the buffer.
    void RecordUse();
    // Used in this pool frame or the previous one.
    bool IsInFlight() const;
    // Gives the buffer back to its pool; the caller must not touch it again.
    void Release();

    DataBufferPoolGLES30* GetPool() const { return m_Pool; }
    GLuint GetName() const { return m_Name; }
    int GetSize() const { return m_Size; }
    DataBufferKind GetKind() const { return m_Kind; }
    GLenum GetTarget() const { return m_Target; }
    GLenum GetUsage() const { return m_Usage; }
    bool IsAllocated() const { return m_Allocated; }
    uint32_t GetAllocatedFrame() const { return m_AllocatedFrame; }
    uint32_t GetUpdatedFrame() const { return m_UpdatedFrame; }
    uint32_t GetUsedFrame() const { return m_UsedFrame; }
    // The kind is one of the seven the pool keeps.
    bool HasPoolableKind() const;

private:
    // The buffer bound to its target, then the target's binding cleared.
    void Bind() const;
    void Unbind() const;
    uint32_t Frame() const;

    DataBufferPoolGLES30* m_Pool;
    GLuint m_Name = 0;
    int32_t m_Size;
    DataBufferKind m_Kind;
    GLenum m_Target;
    GLenum m_Usage;
    bool m_Allocated = false;
    uint32_t m_AllocatedFrame = 0;
    uint32_t m_UpdatedFrame = 0;
    uint32_t m_UsedFrame = 0;
    // The key of the storage in the memory accounting; null while none is
    // registered.
    const void* m_AccountingKey = nullptr;
};
