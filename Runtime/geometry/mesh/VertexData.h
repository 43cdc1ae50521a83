#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// The six vertex channels, in their fixed order; a ChannelMask has bit n set
// for channel n.
enum VertexChannel : int {
    kChannelVertex = 0,
    kChannelNormal = 1,
    kChannelColor = 2,
    kChannelUV = 3,
    kChannelUV2 = 4,
    kChannelTangent = 5,
    kChannelCount = 6,
};
using ChannelMask = uint32_t;
constexpr ChannelMask kAllChannelsMask = 0x3F;
constexpr ChannelMask ChannelBit(int channel) { return ChannelMask(1) << channel; }
// The channel named by the text, compared after upper-casing it: "VERTEX",
// "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"; -1 for any other.
int VertexChannelFromName(const char* name);

// Element formats of a channel.
enum VertexChannelFormat : uint8_t {
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3,
};
// Bytes per element of each format.
extern const uint8_t VertexFormatSize[4];

constexpr int kMaxVertexStreams = 4;

// Where one channel lives. Dimension 0: the channel is absent.
struct ChannelInfo {
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
    friend bool operator==(const ChannelInfo&, const ChannelInfo&) = default;
};

// One interleaved run of vertices inside the data block. The file order of
// the fields (stride and dividerOp before frequency) differs from this one.
struct StreamInfo {
    ChannelMask channelMask = 0;
    uint32_t offset = 0;
    uint16_t frequency = 0;
    uint8_t stride = 0;
    uint8_t dividerOp = 0;

    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(channelMask, "channelMask");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(stride, "stride");
        transfer.Transfer(dividerOp, "dividerOp");
        transfer.Transfer(frequency, "frequency");
    }
    friend bool operator==(const StreamInfo&, const StreamInfo&) = default;
};

// The channels each stream takes.
using StreamLayout = std::array<ChannelMask, kMaxVertexStreams>;
constexpr StreamLayout kDefaultStreamLayout = {0x3F, 0, 0, 0};
// Positions, normals and tangents in stream 0; colours and texture
// coordinates in stream 1 (what the skinned renderer needs).
constexpr StreamLayout kSkinnedStreamLayout = {0x23, 0x1C, 0, 0};

struct ChannelFormat {
    uint8_t format = 0;
    uint8_t dimension = 0;
    friend bool operator==(const ChannelFormat&, const ChannelFormat&) = default;
};
// A (format, dimension) pair per channel.
using ChannelFormatTable = std::array<ChannelFormat, kChannelCount>;
extern const ChannelFormatTable kFullChannelFormats;
extern const ChannelFormatTable kHalfChannelFormats;
extern const ChannelFormatTable kByteNormalChannelFormats;

// A pointer that steps by a byte stride; null for an absent channel.
template <class T>
class StrideIterator {
public:
    StrideIterator() = default;
    StrideIterator(void* pointer, size_t stride) : m_Pointer(static_cast<uint8_t*>(pointer)), m_Stride(stride) {}

    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](size_t index) const { return *reinterpret_cast<T*>(m_Pointer + index * m_Stride); }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    friend bool operator==(const StrideIterator& a, const StrideIterator& b) { return a.m_Pointer == b.m_Pointer; }
    friend bool operator!=(const StrideIterator& a, const StrideIterator& b) { return a.m_Pointer != b.m_Pointer; }
    friend bool operator==(const StrideIterator& a, const T* b) { return a.GetPointer() == b; }
    friend bool operator!=(const StrideIterator& a, const T* b) { return a.GetPointer() != b; }

    T* GetPointer() const { return reinterpret_cast<T*>(m_Pointer); }
    size_t GetStride() const { return m_Stride; }

private:
    uint8_t* m_Pointer = nullptr;
    size_t m_Stride = 0;
};

struct Vector2f;
struct Vector3f;
struct Vector4f;
struct ColorRGBA32;

// The vertex storage of a mesh: one zeroed, 32-byte-aligned block (label
// VertexData) holding up to six channels split over up to four streams, each
// an interleaved run of vertices starting on a 16-byte boundary, with 16
// bytes of zeroed slack after the last stream for the vector kernels.
//
// After every layout operation a channel is present exactly when its
// dimension is non-zero and its bit is in one stream's mask; absent channels'
// descriptors are zero; streams lie in stream order; frequency and dividerOp
// are 0 (they are carried only in the serialized form).
class VertexData {
public:
    VertexData() = default;
    // Frees the block.
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Recomputes channels, streams, strides, currentChannels, vertexCount and
    // dataSize for the channels, count, layout and formats; the block is not
    // touched. A requested channel that no stream accepts stays absent.
    void UpdateStreams(ChannelMask channels, uint32_t vertexCount, const StreamLayout& layout,
                       const ChannelFormatTable& formats);
    // Re-lays out and reallocates, keeping the channels present before and
    // after (the smaller vertex count of them). New vertices and channels are
    // zero. A one-stream count change keeps the block while it has room
    // (shrinking never gives memory back) and otherwise reallocates with
    // room for half as much again, without re-laying out.
    void Resize(uint32_t vertexCount, ChannelMask channels, const StreamLayout& layout,
                const ChannelFormatTable& formats);
    // Copies or converts count vertices of each channel in the mask from one
    // layout to another. Equal formats copy (the smaller dimension; extra
    // destination components zero); Float16 and Byte convert to Float; any
    // other pair logs "Unsupported conversion of vertex formats" and leaves
    // that destination channel as it was.
    static void CopyChannels(uint32_t count, ChannelMask mask, const StreamInfo* sourceStreams,
                             const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                             const StreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                             uint8_t* destinationData);

    // Whether every stream's channels lie within the layout's mask for it.
    bool StreamsFitLayout(const StreamLayout& layout) const;
    // Whether every present channel has the table's format and dimension.
    bool FormatsMatch(const ChannelFormatTable& formats) const;
    // The current (format, dimension) of every channel; absent ones (0, 0).
    ChannelFormatTable ChannelFormatPairs() const;

    // Frees the block; the layout, vertexCount and dataSize stay.
    void FreeData();
    void Swap(VertexData& other);

    // Channel access: begin and end of a channel with its stream's stride;
    // null when the channel is absent or no block is held. The element type
    // is the caller's promise.
    StrideIterator<Vector3f> Vector3Channel(int channel) const { return Channel<Vector3f>(channel); }
    Vector3f* Vector3ChannelEnd(int channel) const { return ChannelEnd<Vector3f>(channel); }
    StrideIterator<Vector2f> Vector2Channel(int channel) const { return Channel<Vector2f>(channel); }
    Vector2f* Vector2ChannelEnd(int channel) const { return ChannelEnd<Vector2f>(channel); }
    StrideIterator<Vector4f> Vector4Channel(int channel) const { return Channel<Vector4f>(channel); }
    Vector4f* Vector4ChannelEnd(int channel) const { return ChannelEnd<Vector4f>(channel); }
    StrideIterator<ColorRGBA32> ColorChannel(int channel = kChannelColor) const
    {
        return Channel<ColorRGBA32>(channel);
    }
    ColorRGBA32* ColorChannelEnd(int channel = kChannelColor) const { return ChannelEnd<ColorRGBA32>(channel); }
    // The first byte of a channel (null when absent) and its stream's stride.
    uint8_t* ChannelPointer(int channel) const;
    uint32_t ChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }

    // Serialized form: "m_CurrentChannels", "m_VertexCount", "m_Channels" (6),
    // "m_Streams" (4), "m_DataSize" (TypelessData). Reading recomputes the
    // layout from the descriptors and ignores the stored offsets and strides;
    // the block is sized by that layout even when the stored byte count is
    // smaller (the rest stays zero, one error logged).
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);
    void TransferWrite(BinaryWriteTransfer& transfer);
    static const char* GetTypeString() { return "VertexData"; }

    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    ChannelMask GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint64_t GetTotalStride() const { return m_TotalStride; }
    uint8_t* GetDataPtr() const { return m_Data; }

private:
    template <class T>
    StrideIterator<T> Channel(int channel) const
    {
        return StrideIterator<T>(ChannelPointer(channel), ChannelStride(channel));
    }
    template <class T>
    T* ChannelEnd(int channel) const
    {
        uint8_t* begin = ChannelPointer(channel);
        return begin == nullptr ? nullptr
                                : reinterpret_cast<T*>(begin + size_t(m_VertexCount) * ChannelStride(channel));
    }
    // UpdateStreams; returns the block size without truncation to 32 bits.
    uint64_t LayOut(ChannelMask channels, uint32_t vertexCount, const StreamLayout& layout,
                    const ChannelFormatTable& formats);
    // A zeroed block of size + 16 bytes.
    static uint8_t* AllocateData(uint32_t size);
    static uint8_t* AllocateUninitialized(uint32_t size);
    // Zeroes the block's bytes that no stream covers (gaps and slack).
    void ZeroOutsideStreams();
    static void FreeBlock(uint8_t* data);

    ChannelInfo m_Channels[kChannelCount] = {};
    StreamInfo m_Streams[kMaxVertexStreams] = {};
    uint64_t m_TotalStride = 0;
    uint8_t* m_Data = nullptr;
    ChannelMask m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    // Bytes the block holds before its slack (0 without a block).
    uint32_t m_Capacity = 0;
};
