#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Metal/MetalDevice.h"

// The per-frame ring of constant buffers the Metal device writes every draw's
// shader constants into. Four 512 KiB buffers are taken in turn, one per
// frame and whenever a draw's block does not fit; a buffer the GPU may still
// read (stamped with a frame later than the last completed one) is replaced
// by a new buffer instead of being waited for. Each draw's values form one
// block (an area per stage); after the draw the block is copied right behind
// itself, so the next draw starts from the same values and changes only what
// differs. A block is never split across buffers. Main thread.
class MetalConstantRing {
public:
    static constexpr int kBufferCount = 4;
    static constexpr size_t kBufferSize = 0x80000;
    static constexpr int kStageCount = 6;

    explicit MetalConstantRing(mtl::Device& device) : m_Device(&device) {}
    MetalConstantRing(const MetalConstantRing&) = delete;
    MetalConstantRing& operator=(const MetalConstantRing&) = delete;

    // Starts frame `frame`: the next buffer, an empty block.
    void BeginFrame(int frame, int completedFrame);
    // Starts a block after the current one; every stage offset 0.
    void NewBlock();
    // Places `size` bytes for the stage at the end of the block; false (and
    // nothing reserved) when the block would not fit in one buffer.
    bool Reserve(int stage, int size);
    // Rounds the block up to 64 bytes; a block that would run past the
    // buffer moves to the start of the next one.
    void FinishLayout(int completedFrame);
    // Copies the block behind itself (or to the next buffer's start when it
    // would not fit) for the next draw.
    void CarryForward(int completedFrame);

    // Where the stage's values go in mapped memory.
    uint8_t* StageData(int stage) const { return m_Memory + m_BlockStart + m_StageOffsets[stage]; }
    // The stage's byte offset in the current buffer.
    size_t StageOffset(int stage) const { return m_BlockStart + m_StageOffsets[stage]; }
    const mtl::BufferRef& CurrentBuffer() const { return m_Buffers[m_Current]; }
    size_t BlockStart() const { return m_BlockStart; }
    size_t BlockSize() const { return m_BlockSize; }
    int Current() const { return m_Current; }
    // Buffers made since construction (four unless some were replaced).
    int BuffersMade() const { return m_BuffersMade; }

private:
    void TakeNextBuffer(int completedFrame);

    mtl::Device* m_Device;
    mtl::BufferRef m_Buffers[kBufferCount];
    int32_t m_Stamps[kBufferCount] = {};
    int32_t m_Current = kBufferCount - 1;
    int32_t m_Frame = 0;
    uint8_t* m_Memory = nullptr;
    size_t m_BlockStart = 0;
    size_t m_BlockSize = 0;
    size_t m_StageOffsets[kStageCount] = {};
    int m_BuffersMade = 0;
};
