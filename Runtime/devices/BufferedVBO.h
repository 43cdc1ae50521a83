#pragma once

#include <cstdint>

#include "Runtime/devices/VBO.h"

// A vertex buffer that keeps a CPU copy of its vertex streams, each stream
// starting on a 16-byte boundary of the copy. The copy is 32-byte aligned
// and 16 bytes longer than the streams need.
class BufferedVBO : public VBO {
public:
    BufferedVBO() = default;
    ~BufferedVBO() override;

    // Copies every stream that has channels. A stream that reads past the
    // data block, or a copy beyond a 32-bit size, is refused with an error
    // and the buffer keeps its old copy.
    void BufferVertexData(const VertexBufferData& data);
    // Copies only the writable streams (modes 1 and 2); the others are zeroed.
    void BufferDynamicVertexData(const VertexBufferData& data);

    // A writable stream of the copy; false for a static stream or without a copy.
    bool MapVertexStream(VertexStreamData& out, uint32_t stream) override;
    void UnmapVertexStream(uint32_t stream) override;
    void UnloadSourceVertices() override;
    int GetRuntimeMemorySize() const override { return static_cast<int>(m_AllocatedSize); }

    // The copy plus the stream's offset in it.
    uint8_t* GetStreamPointer(uint32_t stream) const;
    // Per channel: where it starts in the copy and the stride of its stream
    // (null and 0 for an absent channel).
    void GetChannelDataAndStrides(void* outPointers[kChannelCount], int outStrides[kChannelCount]) const;
    // Per channel: stream offset plus channel offset, and the stream's stride
    // (0 and 0 for a channel naming no stream).
    void GetChannelOffsetsAndStrides(uint32_t outOffsets[kChannelCount], uint32_t outStrides[kChannelCount]) const;

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetCopiedStream(uint32_t stream) const { return m_CopiedStreams[stream]; }
    const uint8_t* GetVertexCopy() const { return m_VertexCopy; }
    int32_t GetDataSize() const { return m_DataSize; }
    int32_t GetVertexCount() const { return m_VertexCount; }
    int64_t GetAllocatedSize() const { return m_AllocatedSize; }

private:
    // allowedModes[m]: streams of mode m are copied.
    void CopyVertexData(const VertexBufferData& data, const bool allowedModes[3]);
    void FreeCopy();

    ChannelInfo m_Channels[kChannelCount] = {};
    StreamInfo m_CopiedStreams[kMaxVertexStreams] = {};
    uint8_t* m_VertexCopy = nullptr;
    int32_t m_DataSize = 0;
    int32_t m_VertexCount = 0;
    int64_t m_AllocatedSize = 0;
};
