/*
 * Hands out constant-buffer space by moving a block start through mapped memory and changing
 * buffers when a block does not fit. For a new layout the order is NewBlock, Reserve for each
 * stage, FinishLayout and only then StageData, because FinishLayout may change the buffer without
 * copying anything.
 */
#include "Runtime/devices/metal/MetalConstantRing.h"

#include <cstdio>
#include <cstring>

void MetalConstantRing::BeginFrame(int frame, int completedFrame)
{
    m_Frame = frame;
    TakeNextBuffer(completedFrame);
    m_BlockSize = 0;
    std::memset(m_StageOffsets, 0, sizeof m_StageOffsets);
}

void MetalConstantRing::TakeNextBuffer(int completedFrame)
{
    // m_Current starts at 3, so the first buffer taken is slot 0.
    m_Current = (m_Current + 1) % kBufferCount;
    mtl::BufferRef& buffer = m_Buffers[m_Current];
    // A buffer of a frame the GPU has not finished stays with the command
    // buffers that use it; this ring goes on with a new one.
    if (buffer == nullptr || m_Stamps[m_Current] > completedFrame) {
        // A stamp of 7 with frame 6 completed leads here; once 7 is completed the buffer is
        // reused.
        buffer = m_Device->newBuffer(kBufferSize);
        char label[32];
        std::snprintf(label, sizeof label, "ConstBuffer_%i", m_Frame);
        buffer->label = label;
        ++m_BuffersMade;
    }
    m_Stamps[m_Current] = m_Frame;
    m_Memory = static_cast<uint8_t*>(buffer->contents());
    m_BlockStart = 0;
}

void MetalConstantRing::NewBlock()
{
    m_BlockStart += m_BlockSize;
    m_BlockSize = 0;
    std::memset(m_StageOffsets, 0, sizeof m_StageOffsets);
}

bool MetalConstantRing::Reserve(int stage, int size)
{
    if (stage < 0 || stage >= kStageCount || size <= 0 || m_BlockSize + static_cast<size_t>(size) > kBufferSize)
        return false;
    m_StageOffsets[stage] = m_BlockSize;
    m_BlockSize += static_cast<size_t>(size);
    return true;
}

void MetalConstantRing::FinishLayout(int completedFrame)
{
    // Areas of 100 and 60 bytes sit at offsets 0 and 100, and their block of 160 becomes 192.
    m_BlockSize = (m_BlockSize + 63) & ~size_t(63);
    if (m_BlockStart + m_BlockSize > kBufferSize)
        TakeNextBuffer(completedFrame);
}

void MetalConstantRing::CarryForward(int completedFrame)
{
    if (m_BlockSize == 0)
        return;
    const uint8_t* block = m_Memory + m_BlockStart;
    // Twice the size covers the block and its copy.
    if (m_BlockStart + 2 * m_BlockSize <= kBufferSize) {
        std::memcpy(m_Memory + m_BlockStart + m_BlockSize, block, m_BlockSize);
        m_BlockStart += m_BlockSize;
        return;
    }
    // The next buffer is another slot: the block's bytes stay valid.
    TakeNextBuffer(completedFrame);
    std::memcpy(m_Memory, block, m_BlockSize);
}
