/*
 * Holds the vertex streams in one CPU allocation and hands out pointers into it. Both buffering
 * calls go through CopyVertexData, which lets PlanCopy check and lay out all streams before any
 * member changes. From then on m_CopiedStreams holds offsets within the copy, not within the
 * caller's block, and the mapping and pointer queries add them to m_VertexCopy. Those pointers
 * last only until the copy is replaced or unloaded.
 */
#include "Runtime/devices/BufferedVBO.h"

#include <cstring>
#include <limits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"

namespace {

constexpr uint64_t kStreamAlignment = 16;
constexpr int64_t kCopyPadding = 16;
constexpr size_t kCopyAlignment = 32;
// dataSize is a 32-bit count of bytes and the copy is padded beyond it.
constexpr uint64_t kMaxCopySize = static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) - kCopyPadding;

uint64_t AlignStreamSize(uint64_t bytes)
{
    // Rounds up to the next multiple, so 120 becomes 128 and 128 stays. The mask works only while
    // the alignment is a power of two.
    return (bytes + kStreamAlignment - 1) & ~(kStreamAlignment - 1);
}

// The streams of the copy and its size, worked out before anything changes.
struct CopyPlan {
    // Entries of streams that are not copied stay zero, and their zero channelMask makes
    // CopyVertexData skip them.
    StreamInfo streams[kMaxVertexStreams] = {};
    uint64_t runningSize = 0;
};

// False (with the error logged) when a stream reads past the caller's block
// or the copy would not fit its 32-bit size.
bool PlanCopy(const VertexBufferData& data, const uint8_t modes[kMaxVertexStreams], const bool allowedModes[3],
              CopyPlan& plan)
{
    for (int s = 0; s < kMaxVertexStreams; ++s) {
        const StreamInfo& source = data.streams[s];
        // The mode is compared with 2 before it indexes allowedModes, which has three entries.
        if (source.channelMask == 0 || modes[s] > 2 || !allowedModes[modes[s]])
            continue;
        // Worked out in 64 bits, so a large vertex count cannot wrap and slip under the size test
        // below.
        const uint64_t bytes = static_cast<uint64_t>(data.vertexCount) * source.stride;
        const uint64_t end = static_cast<uint64_t>(source.offset) + bytes;
        // A stream of no bytes passes even when the data pointer is null.
        if (end > data.dataSize || (bytes != 0 && data.data == nullptr)) {
            ErrorString(PrintfToString("Vertex stream %d of %u vertices at stride %u needs %llu bytes at offset %u "
                                       "but the vertex data holds %zu; the buffer keeps its old vertices",
                                       s, data.vertexCount, static_cast<unsigned>(source.stride),
                                       static_cast<unsigned long long>(bytes), source.offset, data.dataSize)
                            .c_str());
            return false;
        }
        plan.streams[s] = source;
        // Streams are packed one after another. Ten vertices with strides 12 and 20 take 120 and
        // 200 bytes: the second stream starts at 128, and the running size ends at 128 + 208 =
        // 336.
        plan.streams[s].offset = static_cast<uint32_t>(plan.runningSize);
        plan.runningSize += AlignStreamSize(bytes);
        // Tested after each stream, so the next offset still fits its 32-bit field.
        if (plan.runningSize > kMaxCopySize) {
            ErrorString(PrintfToString("Vertex data of %u vertices needs more than %llu bytes; the buffer keeps its "
                                       "old vertices",
                                       data.vertexCount, static_cast<unsigned long long>(kMaxCopySize))
                            .c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

BufferedVBO::~BufferedVBO()
{
    FreeCopy();
}

void BufferedVBO::BufferVertexData(const VertexBufferData& data)
{
    static constexpr bool kAllModes[3] = {true, true, true};
    CopyVertexData(data, kAllModes);
}

void BufferedVBO::BufferDynamicVertexData(const VertexBufferData& data)
{
    static constexpr bool kWritableModes[3] = {false, true, true};
    CopyVertexData(data, kWritableModes);
}

void BufferedVBO::CopyVertexData(const VertexBufferData& data, const bool allowedModes[3])
{
    CopyPlan plan;
    if (!PlanCopy(data, m_StreamModes, allowedModes, plan))
        return;
    // The padding makes this at least 16 even when no stream is copied, so it never equals the 0
    // that UnloadSourceVertices leaves, and the next upload allocates again.
    const int64_t size = static_cast<int64_t>(plan.runningSize) + kCopyPadding;
    if (size != m_AllocatedSize) {
        // The new block is obtained before the old one is freed, so a failed allocation leaves the
        // old copy and its layout intact. Both blocks exist for a moment.
        void* copy = AllocateWithLabel(static_cast<size_t>(size), kCopyAlignment, MemoryLabel::VertexData,
                                       kAllocateOptionNone, __FILE__, __LINE__);
        if (copy == nullptr)
            return;
        FreeCopy();
        m_VertexCopy = static_cast<uint8_t*>(copy);
        m_AllocatedSize = size;
    }
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    std::memcpy(m_CopiedStreams, plan.streams, sizeof(m_CopiedStreams));
    m_DataSize = static_cast<int32_t>(plan.runningSize);
    m_VertexCount = static_cast<int32_t>(data.vertexCount);
    // Source and destination offsets differ: the caller's block is read at its own offset, the
    // copy is written at the planned one.
    for (int s = 0; s < kMaxVertexStreams; ++s) {
        const StreamInfo& stream = m_CopiedStreams[s];
        if (stream.channelMask != 0)
            std::memcpy(m_VertexCopy + stream.offset, data.data + data.streams[s].offset,
                        static_cast<size_t>(data.vertexCount) * stream.stride);
    }
}

void BufferedVBO::FreeCopy()
{
    if (m_VertexCopy != nullptr)
        FreeWithLabel(m_VertexCopy, MemoryLabel::VertexData);
    // m_AllocatedSize is left to the caller, which must update it, since CopyVertexData takes an
    // equal size to mean that the block can be reused.
    m_VertexCopy = nullptr;
}

bool BufferedVBO::MapVertexStream(VertexStreamData& out, uint32_t stream)
{
    // The range test comes first because it guards the read of m_StreamModes.
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeStatic || m_VertexCopy == nullptr)
        return false;
    const StreamInfo& info = m_CopiedStreams[stream];
    // The caller writes straight into the copy, so unmapping has nothing to transfer and only
    // clears the mapped flag.
    out.buffer = m_VertexCopy + info.offset;
    out.channelMask = info.channelMask;
    out.stride = info.stride;
    out.vertexCount = static_cast<uint32_t>(m_VertexCount);
    m_StreamMapped[stream] = 1;
    return true;
}

void BufferedVBO::UnmapVertexStream(uint32_t stream)
{
    if (stream < kMaxVertexStreams)
        m_StreamMapped[stream] = 0;
}

void BufferedVBO::UnloadSourceVertices()
{
    FreeCopy();
    // The channel and stream layout is kept, so GetChannelOffsetsAndStrides still answers after
    // the vertices are gone.
    m_AllocatedSize = 0;
}

uint8_t* BufferedVBO::GetStreamPointer(uint32_t stream) const
{
    if (m_VertexCopy == nullptr || stream >= kMaxVertexStreams)
        return nullptr;
    return m_VertexCopy + m_CopiedStreams[stream].offset;
}

void BufferedVBO::GetChannelDataAndStrides(void* outPointers[kChannelCount], int outStrides[kChannelCount]) const
{
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelInfo& channel = m_Channels[c];
        if (channel.dimension == 0 || channel.stream >= kMaxVertexStreams || m_VertexCopy == nullptr) {
            outPointers[c] = nullptr;
            outStrides[c] = 0;
            continue;
        }
        const StreamInfo& stream = m_CopiedStreams[channel.stream];
        // A channel at offset 12 in a stream that starts at 128 begins at byte 140; its next
        // vertex lies one stream stride further.
        outPointers[c] = m_VertexCopy + stream.offset + channel.offset;
        outStrides[c] = stream.stride;
    }
}

void BufferedVBO::GetChannelOffsetsAndStrides(uint32_t outOffsets[kChannelCount],
                                              uint32_t outStrides[kChannelCount]) const
{
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelInfo& channel = m_Channels[c];
        // Only the stored layout is read, so neither a copy nor a nonzero channel dimension is
        // required here.
        if (channel.stream >= kMaxVertexStreams) {
            outOffsets[c] = 0;
            outStrides[c] = 0;
            continue;
        }
        const StreamInfo& stream = m_CopiedStreams[channel.stream];
        outOffsets[c] = stream.offset + channel.offset;
        outStrides[c] = stream.stride;
    }
}
