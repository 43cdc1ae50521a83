#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/devices/gles/DataBufferGLES30.h"

// The pool that GL buffers go back to when their user is done with them. A
// request reuses a pooled buffer of its kind at least as large and less than
// twice as large; a released buffer that a draw of this or the previous
// frame read waits two frame ends before it can be handed out again; buffers
// left unused are deleted, large ones sooner. Thread that owns the GL
// context.
class DataBufferPoolGLES30 {
public:
    // The process's pool, created on first use and never destroyed.
    static DataBufferPoolGLES30* Get();

    DataBufferPoolGLES30() = default;
    // Deletes every buffer it holds.
    ~DataBufferPoolGLES30();
    DataBufferPoolGLES30(const DataBufferPoolGLES30&) = delete;
    DataBufferPoolGLES30& operator=(const DataBufferPoolGLES30&) = delete;

    // The smallest free buffer of the kind that is large enough and smaller
    // than twice the size (it keeps its storage and size), else a new one
    // without storage.
    DataBufferGLES30* Acquire(int size, DataBufferKind kind);
    // Takes the buffer back: in flight while the GPU may read it, else free.
    void Release(DataBufferGLES30* buffer);
    // Advances the frame, frees the in-flight buffers two frames old and,
    // every tenth frame, deletes idle buffers: age + size / 6000 (at most
    // 50) of 59 or more.
    void OnFrameEnd();
    // After a context loss: frees every buffer without a GL call.
    void ForgetAll();

    uint32_t GetFrame() const { return m_Frame; }
    size_t InFlightCount() const { return m_InFlight.size(); }
    size_t FreeCount() const;

private:
    void AddFree(DataBufferGLES30* buffer);
    void Purge();

    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES30*> m_InFlight;
    std::multimap<int32_t, DataBufferGLES30*> m_Free[kDataBufferKindCount];
};
