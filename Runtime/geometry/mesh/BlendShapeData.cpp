/*
 * Looks up, checks, serializes and applies a mesh's blend shapes. A channel names a run of frames,
 * a frame names a run of records, and a record holds one vertex's deltas. The transfer methods
 * pass the four arrays in one shared order, with the channels in a form that holds plain strings.
 * ApplyBlendShapes picks one or two frames for a channel and ApplyFrame adds their records to the
 * output; both index the arrays directly, so the data must be such as IsConsistent accepts.
 */
#include "Runtime/geometry/mesh/BlendShapeData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

MeshBlendShapeChannel& MeshBlendShapeChannel::operator=(const MeshBlendShapeChannel& other)
{
    // Self-assignment leaves the name alone; the plain fields can be copied onto themselves. The
    // copy constructor also runs through here.
    if (this != &other)
        name.AssignCopy(other.name);
    nameHash = other.nameHash;
    frameIndex = other.frameIndex;
    frameCount = other.frameCount;
    return *this;
}

const char* BlendShapeData::ChannelName(int index) const
{
    // A -1 from either Find method ends here and gives the empty string.
    if (index < 0 || index >= static_cast<int>(channels.size()))
        return "";
    return channels[index].name.GetCString();
}

int BlendShapeData::FindChannelByName(const char* name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (std::strcmp(channels[i].name.GetCString(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

int BlendShapeData::FindChannelByHash(uint32_t hash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == hash)
            return static_cast<int>(i);
    return -1;
}

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

bool BlendShapeData::IsConsistent(uint32_t vertexCount) const
{
    for (const BlendShapeVertex& v : vertices)
        if (v.index >= vertexCount)
            return false;
    // Summed in 64 bits: firstVertex 4294967295 with vertexCount 1 would wrap to 0 in 32 bits and
    // pass.
    for (const MeshBlendShape& shape : shapes)
        if (uint64_t(shape.firstVertex) + shape.vertexCount > vertices.size())
            return false;
    if (fullWeights.size() != shapes.size())
        return false;
    // Frames are bounded by shapes alone; the size check above makes the bound hold for
    // fullWeights too.
    for (const MeshBlendShapeChannel& channel : channels)
        if (channel.frameIndex < 0 || channel.frameCount < 1 ||
            int64_t(channel.frameIndex) + channel.frameCount > int64_t(shapes.size()))
            return false;
    return true;
}

// ---- Serialized form ----

namespace {

// A channel as the stream holds it: the name as a string.
struct StoredChannel {
    CoreString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

std::vector<StoredChannel> StoredChannels(const std::vector<MeshBlendShapeChannel>& channels)
{
    std::vector<StoredChannel> stored(channels.size());
    for (size_t i = 0; i < channels.size(); ++i)
        stored[i] = {channels[i].name.GetCString(), channels[i].nameHash, channels[i].frameIndex,
                     channels[i].frameCount};
    return stored;
}

} // namespace

void BlendShapeData::TransferWrite(BinaryWriteTransfer& transfer)
{
    std::vector<StoredChannel> stored = StoredChannels(channels);
    // The order here sets the stream's layout; TransferRead and TransferTypeTree must keep the
    // same one.
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(stored, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

void BlendShapeData::TransferRead(BinaryReadTransfer& transfer)
{
    std::vector<StoredChannel> stored;
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(stored, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
    // Clearing first makes resize build each channel afresh, so no old name is carried over.
    channels.clear();
    channels.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        channels[i].name.Assign(stored[i].name.c_str(), MemoryLabel::Geometry);
        channels[i].nameHash = stored[i].nameHash;
        channels[i].frameIndex = stored[i].frameIndex;
        channels[i].frameCount = stored[i].frameCount;
    }
}

void BlendShapeData::TransferTypeTree(TypeTreeTransfer& transfer)
{
    std::vector<StoredChannel> stored;
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(stored, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

// ---- Applying weights ----

namespace {

constexpr float kBlendShapeEpsilon = 0.0001f;

void AddDeltas(const float* delta, float weight, uint8_t* target)
{
    // The target is a byte address inside a vertex of any stride, so the floats are copied out and
    // back, which needs no alignment.
    float value[3];
    std::memcpy(value, target, sizeof value);
    for (int i = 0; i < 3; ++i)
        value[i] += weight * delta[i];
    std::memcpy(target, value, sizeof value);
}

void ApplyFrame(const BlendShapeData& data, int frame, float weight, uint8_t* output, int vertexCount, int stride,
                int normalOffset, int tangentOffset)
{
    // Also drops the zero half of a blend when the driving weight falls exactly on a frame.
    if (weight <= kBlendShapeEpsilon)
        return;
    weight = std::min(weight, 1.0f);
    const MeshBlendShape& shape = data.shapes[frame];
    const bool normals = normalOffset >= 0 && shape.hasNormals;
    // Tangents move only along with normals: without a normal offset, or with hasNormals unset,
    // they stay as copied.
    const bool tangents = normals && tangentOffset >= 0 && shape.hasTangents;
    for (uint32_t i = 0; i < shape.vertexCount; ++i) {
        const BlendShapeVertex& v = data.vertices[shape.firstVertex + i];
        if (v.index >= uint32_t(vertexCount))
            continue;
        uint8_t* vertex = output + size_t(v.index) * stride;
        AddDeltas(&v.vertex.x, weight, vertex);
        if (normals)
            AddDeltas(&v.normal.x, weight, vertex + normalOffset);
        if (tangents)
            AddDeltas(&v.tangent.x, weight, vertex + tangentOffset);
    }
}

} // namespace

void ApplyBlendShapes(const BlendShapeData& data, const float* weights, int weightCount, const void* source,
                      void* output, int vertexCount, int stride, int normalOffset, int tangentOffset)
{
    // The deltas add up on this copy, so several channels can move the same vertex. The two
    // buffers must not overlap, as memcpy requires.
    std::memcpy(output, source, size_t(vertexCount) * stride);
    uint8_t* bytes = static_cast<uint8_t*>(output);
    const int channelCount = std::min(weightCount, static_cast<int>(data.channels.size()));
    for (int c = 0; c < channelCount; ++c) {
        const float w = weights[c];
        if (w <= kBlendShapeEpsilon)
            continue;
        const MeshBlendShapeChannel& channel = data.channels[c];
        const int first = channel.frameIndex;
        const int count = channel.frameCount;
        if (count <= 0)
            continue;  // a channel without frames changes nothing
        const float* full = data.fullWeights.data() + first;
        // With a first full weight of 100, w = 50 gives 0.5. A lone frame at w = 150 gives 1.5,
        // which ApplyFrame holds at 1.
        if (w < full[0] || count == 1) {
            ApplyFrame(data, first, w / full[0], bytes, vertexCount, stride, normalOffset, tangentOffset);
            continue;
        }
        // Steps to the last frame whose full weight is below w, or stays at 0 when w equals the
        // first. With full weights 50 and 100, w = 75 stays at k = 0 and gives t = 0.5, half of
        // each frame; w = 120 reaches k = 1, the last frame.
        int k = 0;
        while (k < count - 1 && full[k + 1] < w)
            ++k;
        if (k == count - 1) {
            // Past the last frame: that frame at full strength.
            ApplyFrame(data, first + k, 1.0f, bytes, vertexCount, stride, normalOffset, tangentOffset);
            continue;
        }
        const float t = (w - full[k]) / (full[k + 1] - full[k]);
        ApplyFrame(data, first + k, 1.0f - t, bytes, vertexCount, stride, normalOffset, tangentOffset);
        ApplyFrame(data, first + k + 1, t, bytes, vertexCount, stride, normalOffset, tangentOffset);
    }
}
