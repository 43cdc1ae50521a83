/*
 * Keeps a mesh's vertex channels in one owned memory block, split into interleaved streams,
 * together with the descriptors that locate each channel. LayOut turns a channel mask, vertex
 * count, stream layout and format table into those descriptors and a byte size; Resize and
 * TransferRead run it first and then provide a block to match. CopyChannels carries data from one
 * layout to another. m_DataSize is the bytes in use and m_Capacity the room in the block, neither
 * counting the slack behind it. Descriptors outlive the block after FreeData, so a null m_Data has
 * to be expected.
 */
#include "Runtime/geometry/mesh/VertexData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/HalfConversionTables.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

// Bytes of one element, indexed by the channel format code. A further format needs an entry here
// and a change to the tests against 4 in ElementSize and TransferRead.
const uint8_t VertexFormatSize[4] = {4, 2, 4, 1};

// The position in kNames is the channel number, so the names must stay in channel order. Whole
// names are compared without regard to case; null and unknown names give -1.
int VertexChannelFromName(const char* name)
{
    static const char* const kNames[kChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    if (name == nullptr)
        return -1;
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (CompareIgnoreCaseAscii(name, kNames[channel]) == 0)
            return channel;
    return -1;
}

// Format and element count per channel, in channel order. All six channels in one stream take 12 +
// 12 + 4 + 8 + 8 + 16 = 60 bytes a vertex.
const ChannelFormatTable kFullChannelFormats = {{{kChannelFormatFloat, 3},
                                                 {kChannelFormatFloat, 3},
                                                 {kChannelFormatColor, 1},
                                                 {kChannelFormatFloat, 2},
                                                 {kChannelFormatFloat, 2},
                                                 {kChannelFormatFloat, 4}}};
// Normals take four halves, not three, so that they fill whole 32-bit words: 8 bytes instead of 6.
// All six channels take 12 + 8 + 4 + 4 + 4 + 8 = 40 bytes.
const ChannelFormatTable kHalfChannelFormats = {{{kChannelFormatFloat, 3},
                                                 {kChannelFormatFloat16, 4},
                                                 {kChannelFormatColor, 1},
                                                 {kChannelFormatFloat16, 2},
                                                 {kChannelFormatFloat16, 2},
                                                 {kChannelFormatFloat16, 4}}};
// Normals and tangents shrink to one word each, which brings all six channels to 32 bytes a
// vertex.
const ChannelFormatTable kByteNormalChannelFormats = {{{kChannelFormatFloat, 3},
                                                       {kChannelFormatByte, 4},
                                                       {kChannelFormatColor, 1},
                                                       {kChannelFormatFloat16, 2},
                                                       {kChannelFormatFloat16, 2},
                                                       {kChannelFormatByte, 4}}};

namespace {

constexpr size_t kBlockAlignment = 32;
// Extra bytes allocated behind every block. Resize and TransferRead keep the 16 bytes straight
// after m_DataSize zero.
constexpr uint32_t kBlockSlack = 16;
// The most vertices a stored layout may rebuild when the file holds fewer
// bytes than the layout needs: what 16-bit indices can address.
constexpr uint32_t kMaxRebuiltVertexCount = 65536;

// Format codes read from a file may lie past the table; they get size 0 instead of reading outside
// it.
size_t ElementSize(uint8_t format)
{
    return format < 4 ? VertexFormatSize[format] : 0;
}

// Copies kSize bytes per vertex as whole words.
template <size_t kSize>
void CopyFixed(uint32_t count, const uint8_t* source, size_t sourceStride, uint8_t* destination,
               size_t destinationStride)
{
    // The constant size lets the compiler turn the memcpy into plain loads and stores.
    for (uint32_t i = 0; i < count; ++i, source += sourceStride, destination += destinationStride)
        std::memcpy(destination, source, kSize);
}

using CopyFunction = void (*)(uint32_t, const uint8_t*, size_t, uint8_t*, size_t);

// Entry w copies 4 * (w + 1) bytes, which is why CopyElements indexes the table with size / 4 - 1.
template <size_t... kWords>
constexpr std::array<CopyFunction, sizeof...(kWords)> MakeWordCopies(std::index_sequence<kWords...>)
{
    return {&CopyFixed<4 * (kWords + 1)>...};
}
// Copies of 4, 8, … 64 bytes a vertex.
constexpr auto kWordCopies = MakeWordCopies(std::make_index_sequence<16>());

void CopyElements(uint32_t count, size_t size, const uint8_t* source, size_t sourceStride, uint8_t* destination,
                  size_t destinationStride)
{
    // Size 0 would pass the test below and index the table at -1.
    if (size == 0)
        return;
    // A 12-byte position uses entry 2. Sizes that are not whole words, and merged runs over 64
    // bytes, take the loop below.
    if (size % 4 == 0 && size <= 64)
        return kWordCopies[size / 4 - 1](count, source, sourceStride, destination, destinationStride);
    for (uint32_t i = 0; i < count; ++i, source += sourceStride, destination += destinationStride)
        std::memcpy(destination, source, size);
}

// Converts kConverted components of each vertex to floats; destination
// components past them become 0.
template <int kConverted, class Convert>
void ConvertComponents(uint32_t count, size_t sourceSize, const uint8_t* source, size_t sourceStride,
                       int destinationDimension, uint8_t* destination, size_t destinationStride, Convert convert)
{
    for (uint32_t i = 0; i < count; ++i, source += sourceStride, destination += destinationStride) {
        for (int c = 0; c < kConverted; ++c) {
            const float value = convert(source + c * sourceSize);
            std::memcpy(destination + c * sizeof(float), &value, sizeof value);
        }
        for (int c = kConverted; c < destinationDimension; ++c)
            std::memset(destination + c * sizeof(float), 0, sizeof(float));
    }
}

template <class Convert>
void ConvertToFloat(uint32_t count, int sourceDimension, size_t sourceSize, const uint8_t* source, size_t sourceStride,
                    int destinationDimension, uint8_t* destination, size_t destinationStride, Convert convert)
{
    // Turns the run-time element count into a template constant. Four halves into three floats
    // convert three and drop the last; two into four convert two and zero the other two. With no
    // source elements the default case only writes zeros.
    switch (std::min(sourceDimension, destinationDimension)) {
    case 1: return ConvertComponents<1>(count, sourceSize, source, sourceStride, destinationDimension, destination, destinationStride, convert);
    case 2: return ConvertComponents<2>(count, sourceSize, source, sourceStride, destinationDimension, destination, destinationStride, convert);
    case 3: return ConvertComponents<3>(count, sourceSize, source, sourceStride, destinationDimension, destination, destinationStride, convert);
    case 4: return ConvertComponents<4>(count, sourceSize, source, sourceStride, destinationDimension, destination, destinationStride, convert);
    default: return ConvertComponents<0>(count, sourceSize, source, sourceStride, destinationDimension, destination, destinationStride, convert);
    }
}

// The pointer is to bytes, so the half is copied out rather than read through a cast pointer.
inline float HalfAt(const uint8_t* p)
{
    uint16_t half;
    std::memcpy(&half, p, sizeof half);
    return ConvertHalfToFloat(half);
}

// Maps 0 to -1 and 255 to 1. No byte gives exactly 0: 127 becomes about -0.004 and 128 about
// 0.004.
inline float ByteAt(const uint8_t* p)
{
    return *p / 255.0f * 2.0f - 1.0f;
}

// Whether channel next continues channel c as one run on both sides: same
// streams, same format, full copies, and its bytes right after c's.
bool ContinuesRun(const ChannelInfo& from, const ChannelInfo& to, const ChannelInfo& nextFrom,
                  const ChannelInfo& nextTo)
{
    // Three floats at offset 0 are 12 bytes, so the next channel continues the run only if it sits
    // at offset 12 on both sides.
    const size_t size = ElementSize(from.format) * from.dimension;
    return nextFrom.stream == from.stream && nextTo.stream == to.stream && nextFrom.format == nextTo.format &&
           from.format == to.format && from.dimension == to.dimension && nextFrom.dimension == nextTo.dimension &&
           nextFrom.offset == from.offset + size && nextTo.offset == to.offset + size;
}

} // namespace

VertexData::~VertexData()
{
    FreeBlock(m_Data);
}

// The contents, slack included, are undefined: the caller has to write or clear every byte.
// Widening to size_t before adding the slack keeps sizes near the 32-bit limit from wrapping.
uint8_t* VertexData::AllocateUninitialized(uint32_t size)
{
    return static_cast<uint8_t*>(AllocateWithLabel(size_t(size) + kBlockSlack, kBlockAlignment,
                                                   MemoryLabel::VertexData, kAllocateOptionNone, __FILE__, __LINE__));
}

uint8_t* VertexData::AllocateData(uint32_t size)
{
    uint8_t* block = AllocateUninitialized(size);
    std::memset(block, 0, size_t(size) + kBlockSlack);
    return block;
}

// Accepts null, which m_Data is after FreeData. The caller's pointer is left as it was and must be
// replaced or reset.
void VertexData::FreeBlock(uint8_t* data)
{
    if (data != nullptr)
        FreeWithLabel(data, MemoryLabel::VertexData);
}

// Changes only the descriptors, count and size. m_Data still holds bytes in the previous layout
// until the caller supplies a matching block.
void VertexData::UpdateStreams(ChannelMask channels, uint32_t vertexCount, const StreamLayout& layout,
                               const ChannelFormatTable& formats)
{
    LayOut(channels, vertexCount, layout, formats);
}

// Rebuilds all descriptors from scratch without touching the block. The size is returned in 64
// bits because m_DataSize keeps only the low 32, and TransferRead has to compare the full value
// with the bytes stored.
uint64_t VertexData::LayOut(ChannelMask channels, uint32_t vertexCount, const StreamLayout& layout,
                            const ChannelFormatTable& formats)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_TotalStride = 0;
    uint64_t offset = 0;
    // A channel without elements is no channel; each goes to the first
    // stream that takes it.
    for (int c = 0; c < kChannelCount; ++c)
        if (formats[c].dimension == 0)
            channels &= ~ChannelBit(c);
    channels &= kAllChannelsMask;
    for (int s = 0; s < kMaxVertexStreams; ++s) {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        // A channel named by two streams goes to the lower one, since its bit is removed from
        // channels at once. One that no stream names is left out of m_CurrentChannels.
        stream.channelMask = channels & layout[s];
        channels &= ~stream.channelMask;
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int c = 0; c < kChannelCount; ++c) {
            if ((stream.channelMask & ChannelBit(c)) == 0)
                continue;
            // The stride so far is the channel's offset, so channels of a stream lie back to back
            // in channel order. CopyChannels relies on this to merge neighbours.
            m_Channels[c] = {uint8_t(s), uint8_t(stride), formats[c].format, formats[c].dimension};
            stride += uint32_t(ElementSize(formats[c].format) * formats[c].dimension);
        }
        stream.stride = uint8_t(stride);
        // Each stream starts on a multiple of 16: five vertices of 12 bytes end at 60, so the next
        // stream begins at 64. The end of the last stream is not rounded.
        offset = (offset + 15) & ~uint64_t(15);
        stream.offset = uint32_t(offset);
        m_TotalStride += stream.stride;
        offset += uint64_t(vertexCount) * stream.stride;
    }
    // Absent channels return to the default descriptor, so that nothing of an earlier layout
    // lingers in them or upsets the comparison in Resize.
    for (int c = 0; c < kChannelCount; ++c)
        if ((m_CurrentChannels & ChannelBit(c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = uint32_t(offset);
    return offset;
}

// Keeps the data of channels present before and after, up to the smaller vertex count, converting
// formats where CopyChannels can. An unchanged layout reuses or grows the block in place; any
// other change builds a new block and copies channel by channel.
void VertexData::Resize(uint32_t vertexCount, ChannelMask channels, const StreamLayout& layout,
                        const ChannelFormatTable& formats)
{
    // UpdateStreams overwrites the members, yet the old description is still needed to compare
    // layouts and to find the old bytes.
    ChannelInfo oldChannels[kChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::copy(std::begin(m_Channels), std::end(m_Channels), oldChannels);
    std::copy(std::begin(m_Streams), std::end(m_Streams), oldStreams);
    const ChannelMask oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;
    uint8_t* oldData = m_Data;

    UpdateStreams(channels, vertexCount, layout, formats);

    // Working in place needs every stream at its old offset. A single stream keeps offset 0 at any
    // count, but with strides 12 and 8, going from 4 to 5 vertices moves the second stream from 48
    // to 64.
    const bool sameLayout = std::equal(std::begin(m_Channels), std::end(m_Channels), oldChannels) &&
                            std::equal(std::begin(m_Streams), std::end(m_Streams), oldStreams);
    if (oldData != nullptr && sameLayout && m_DataSize <= m_Capacity) {
        // The block has room: a mesh cleared and filled again every frame
        // neither gives its memory back nor asks for it anew. New vertices
        // and the slack past the data are zero, as after an allocation.
        if (m_DataSize > oldSize)
            std::memset(m_Data + oldSize, 0, size_t(m_DataSize - oldSize));
        // Needed when shrinking too, because the slack then falls on bytes of dropped vertices.
        std::memset(m_Data + m_DataSize, 0, kBlockSlack);
        return;
    }
    if (oldData != nullptr && sameLayout) {
        // A growing block takes room for half as much again, so that a mesh
        // given a few more vertices every frame seldom moves.
        const uint64_t grown = std::max<uint64_t>(m_DataSize, uint64_t(m_Capacity) + m_Capacity / 2);
        // With a capacity of 1000, a need of 1040 gives 1500 and a need of 4000 gives 4000. The
        // upper bound leaves room for the slack within 32 bits.
        m_Capacity = uint32_t(std::min<uint64_t>(grown, UINT32_MAX - kBlockSlack));
        m_Data = static_cast<uint8_t*>(ReallocateWithLabel(oldData, size_t(m_Capacity) + kBlockSlack, kBlockAlignment,
                                                           MemoryLabel::VertexData, kAllocateOptionNone, __FILE__,
                                                           __LINE__));
        // Spare capacity beyond the slack stays undefined; the in-place path above clears it once
        // the data grows into it.
        std::memset(m_Data + oldSize, 0, size_t(m_DataSize - oldSize) + kBlockSlack);
        return;
    }
    // When every new channel is copied whole from the old block, only the
    // bytes between and after the streams need zeroing.
    bool copiesEverything = oldData != nullptr && vertexCount <= oldCount && (oldMask & m_CurrentChannels) == m_CurrentChannels;
    // A changed format rules this out, because a conversion that CopyChannels does not support
    // writes nothing and would leave undefined bytes in the new block.
    for (int c = 0; c < kChannelCount && copiesEverything; ++c)
        copiesEverything = m_Channels[c].format == oldChannels[c].format &&
                           m_Channels[c].dimension == oldChannels[c].dimension;
    m_Data = copiesEverything ? AllocateUninitialized(m_DataSize) : AllocateData(m_DataSize);
    m_Capacity = m_DataSize;
    if (copiesEverything)
        ZeroOutsideStreams();
    if (oldData != nullptr) {
        // Only channels present on both sides are copied. Channels that are new, and vertices past
        // the old count, keep the zeros from AllocateData. The old block is the source here and
        // can be freed only afterwards.
        CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels, oldData,
                     m_Streams, m_Channels, m_Data);
        FreeBlock(oldData);
    }
}

// Clears the padding between streams and everything from the last stream's end through the slack.
// It depends on LayOut giving ascending offsets in stream order. The streams themselves stay
// undefined until CopyChannels fills them.
void VertexData::ZeroOutsideStreams()
{
    uint32_t end = 0;
    for (const StreamInfo& stream : m_Streams) {
        if (stream.channelMask == 0)
            continue;
        std::memset(m_Data + end, 0, stream.offset - end);
        end = stream.offset + m_VertexCount * stream.stride;
    }
    std::memset(m_Data + end, 0, size_t(m_DataSize - end) + kBlockSlack);
}

// Both sides are described by the arguments alone, so the two layouts may differ in streams, order
// and formats. The mask must name only channels that exist on both sides, and count must not
// exceed either side's vertices.
void VertexData::CopyChannels(uint32_t count, ChannelMask mask, const StreamInfo* sourceStreams,
                              const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                              const StreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                              uint8_t* destinationData)
{
    for (int c = 0; c < kChannelCount; ++c) {
        if ((mask & ChannelBit(c)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destinationChannels[c];
        const StreamInfo& fromStream = sourceStreams[from.stream & 3];
        const StreamInfo& toStream = destinationStreams[to.stream & 3];
        const uint8_t* source = sourceData + fromStream.offset + from.offset;
        uint8_t* destination = destinationData + toStream.offset + to.offset;
        if (from.format == to.format) {
            const size_t size = ElementSize(from.format);
            // Two floats into four copy 8 bytes and zero 8; four into two copy 8 and zero none,
            // dropping the rest.
            size_t copied = size * std::min(from.dimension, to.dimension);
            const size_t zeroed = size * to.dimension - copied;
            // Channels that lie back to back on both sides move in one pass.
            while (zeroed == 0 && c + 1 < kChannelCount && (mask & ChannelBit(c + 1)) != 0 &&
                   ContinuesRun(sourceChannels[c], destinationChannels[c], sourceChannels[c + 1],
                                destinationChannels[c + 1])) {
                // Advancing c makes the outer loop pass over the merged channel. Position, normal
                // and colour as 12 + 12 + 4 bytes move as one 28-byte copy per vertex.
                ++c;
                copied += ElementSize(sourceChannels[c].format) * sourceChannels[c].dimension;
            }
            CopyElements(count, copied, source, fromStream.stride, destination, toStream.stride);
            // A channel with elements to zero is never merged, so copied is still the size of that
            // one channel.
            if (zeroed != 0)
                for (uint32_t i = 0; i < count; ++i)
                    std::memset(destination + size_t(i) * toStream.stride + copied, 0, zeroed);
        } else if (from.format == kChannelFormatFloat16 && to.format == kChannelFormatFloat) {
            ConvertToFloat(count, from.dimension, 2, source, fromStream.stride, to.dimension, destination,
                           toStream.stride, [](const uint8_t* p) { return HalfAt(p); });
        } else if (from.format == kChannelFormatByte && to.format == kChannelFormatFloat) {
            ConvertToFloat(count, from.dimension, 1, source, fromStream.stride, to.dimension, destination,
                           toStream.stride, [](const uint8_t* p) { return ByteAt(p); });
        } else {
            // The destination keeps what it held. In Resize that is zeros, since a format change
            // makes it start from a cleared block.
            ErrorString("Unsupported conversion of vertex formats");
        }
    }
}

// Tests each stream for channels that the layout does not allow there. Channels the layout names
// but the data lacks do not matter, so empty data fits any layout.
bool VertexData::StreamsFitLayout(const StreamLayout& layout) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask & ~layout[s]) != 0)
            return false;
    return true;
}

// Absent channels are skipped, so the table may describe more channels than the data has.
bool VertexData::FormatsMatch(const ChannelFormatTable& formats) const
{
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelInfo& info = m_Channels[c];
        if (info.dimension != 0 && (info.format != formats[c].format || info.dimension != formats[c].dimension))
            return false;
    }
    return true;
}

// Gives the present formats in the form LayOut takes. Absent channels keep dimension 0, which
// makes LayOut leave them out.
ChannelFormatTable VertexData::ChannelFormatPairs() const
{
    ChannelFormatTable table{};
    for (int c = 0; c < kChannelCount; ++c)
        if (m_Channels[c].dimension != 0)
            table[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return table;
}

// The descriptors, vertex count and m_DataSize stay. TransferWrite then writes zero bytes, and the
// next Resize finds no old block and allocates a cleared one.
void VertexData::FreeData()
{
    FreeBlock(m_Data);
    m_Data = nullptr;
    m_Capacity = 0;
}

// Exchanges ownership without copying vertex bytes; pointers into a block stay valid but now
// belong to the other object. A new data member has to be added here as well.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_TotalStride, other.m_TotalStride);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_Capacity, other.m_Capacity);
}

// Points at the first vertex's element; each following one is the stream's stride further on. Null
// means that the channel is absent or the block has been freed.
uint8_t* VertexData::ChannelPointer(int channel) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (info.dimension == 0 || m_Data == nullptr)
        return nullptr;
    return m_Data + m_Streams[info.stream].offset + info.offset;
}

// ---- Serialized form ----

void VertexData::TransferTypeTree(TypeTreeTransfer& transfer)
{
    // The fields and their order must match TransferWrite and TransferRead, so the three change
    // together. The vectors only stand in for the member arrays while the tree is described.
    std::vector<ChannelInfo> channels(kChannelCount);
    std::vector<StreamInfo> streams(kMaxVertexStreams);
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kMetaHideInDisplay);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaHideInDisplay);
    transfer.Transfer(channels, "m_Channels", kMetaHideInDisplay);
    transfer.Transfer(streams, "m_Streams", kMetaHideInDisplay);
    transfer.TypelessSize("m_DataSize", kMetaHideInDisplay);
    transfer.TypelessBytes();
}

void VertexData::TransferWrite(BinaryWriteTransfer& transfer)
{
    // The fixed arrays are written as vectors, which is why TransferRead checks the element counts
    // before copying back.
    std::vector<ChannelInfo> channels(std::begin(m_Channels), std::end(m_Channels));
    std::vector<StreamInfo> streams(std::begin(m_Streams), std::end(m_Streams));
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kMetaHideInDisplay);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaHideInDisplay);
    transfer.Transfer(channels, "m_Channels", kMetaHideInDisplay);
    transfer.Transfer(streams, "m_Streams", kMetaHideInDisplay);
    // A block freed after upload writes no bytes.
    const uint32_t size = m_Data != nullptr ? m_DataSize : 0;
    transfer.TypelessSize(size);
    transfer.TypelessBytes(size, m_Data);
}

// Offsets and strides from the file are not used as read: LayOut computes them again from the
// masks, formats and dimensions. The vertex bytes come last, once the block has been sized.
void VertexData::TransferRead(BinaryReadTransfer& transfer)
{
    std::vector<ChannelInfo> channels;
    std::vector<StreamInfo> streams;
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kMetaHideInDisplay);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaHideInDisplay);
    transfer.Transfer(channels, "m_Channels", kMetaHideInDisplay);
    transfer.Transfer(streams, "m_Streams", kMetaHideInDisplay);
    if (channels.size() == kChannelCount)
        std::copy(channels.begin(), channels.end(), m_Channels);
    // With any other number of streams all of them become empty, which leads to the default layout
    // below.
    if (streams.size() == kMaxVertexStreams)
        std::copy(streams.begin(), streams.end(), m_Streams);
    else
        std::fill(std::begin(m_Streams), std::end(m_Streams), StreamInfo());

    // Descriptors from outside: a format past the table, more than four
    // elements, or elements not filling whole 32-bit words make the channel
    // absent. So every stride stays within 8 bits and every channel starts on
    // a 4-byte boundary, as the typed channel accessors need.
    for (int c = 0; c < kChannelCount; ++c) {
        // Three halves are 6 bytes and are rejected, while four bytes fill one word and pass.
        // Dimension 0 passes too, and LayOut leaves such a channel out.
        const ChannelInfo& channel = m_Channels[c];
        if (channel.format < 4 && channel.dimension <= 4 && ElementSize(channel.format) * channel.dimension % 4 == 0)
            continue;
        m_Channels[c] = ChannelInfo();
        // Its bit must go from the masks as well, or the channel would still count as present
        // below.
        for (StreamInfo& stream : m_Streams)
            stream.channelMask &= ~ChannelBit(c);
    }
    StreamLayout layout{};
    ChannelMask present = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s) {
        layout[s] = m_Streams[s].channelMask & kAllChannelsMask;
        present |= layout[s];
    }
    const uint32_t storedCount = m_VertexCount;
    // Without any usable stream mask, the channels named by m_CurrentChannels are laid out in the
    // default streams with full formats. ChannelFormatPairs returns its own table, so LayOut can
    // overwrite m_Channels while reading the formats.
    uint64_t needed = present != 0 ? LayOut(present, storedCount, layout, ChannelFormatPairs())
                                   : LayOut(m_CurrentChannels & kAllChannelsMask, storedCount, kDefaultStreamLayout,
                                            kFullChannelFormats);

    const uint32_t stored = transfer.ReadElementCount(1);
    // Limits the memory a short file can ask for: six channels of at most 16 bytes over 65536
    // vertices come to about 6 MiB.
    if (needed > stored && storedCount > kMaxRebuiltVertexCount) {
        ErrorString("Vertex data holds fewer bytes than its layout needs; its vertices were dropped.");
        // Only the layout becomes empty. The stored bytes are still read into the block below,
        // which keeps the transfer in step with the file.
        needed = LayOut(0, 0, kDefaultStreamLayout, kFullChannelFormats);
    } else if (needed > stored) {
        ErrorString("Vertex data holds fewer bytes than its layout needs; the missing vertices are zero.");
    }
    // The cast loses nothing: needed is either no larger than stored or belongs to at most 65536
    // vertices. Surplus stored bytes are kept, so m_DataSize may exceed what the layout uses.
    m_DataSize = std::max(stored, uint32_t(needed));
    FreeBlock(m_Data);
    // The read fills the stored bytes (with zeros where the data ends early);
    // only the rest of the block is cleared here.
    m_Data = AllocateUninitialized(m_DataSize);
    m_Capacity = m_DataSize;
    std::memset(m_Data + stored, 0, size_t(m_DataSize - stored) + kBlockSlack);
    transfer.TypelessBytes(stored, m_Data);
}
