/*
 * Converts a mesh to and from the packed "m_CompressedMesh" record. For writing, the mesh's
 * channels, indices and skin are gathered into a source that CompressedMesh encodes; for reading,
 * CompressedMesh decodes into a result whose arrays are copied back into the mesh. The record is
 * transferred whether or not the mesh is compressed, so the stream keeps one layout. Mesh's
 * transfers call in between the raw fields and the bounding box, and a read has by then emptied
 * the raw fields that the packed form replaces.
 */
#include "Runtime/geometry/mesh/MeshPacking.h"

#include <cstring>

#include "Runtime/geometry/mesh/CompressedMesh.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/TriangleStrips.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

// Skins are copied as raw bytes between these two types in both directions, so a size difference
// would shift the records and overrun the target.
static_assert(sizeof(BoneInfluence) == sizeof(BoneInfluence4));

namespace {

// The mesh's vertices with every channel in float formats: its own block
// when they already are, else a widened copy made in widened.
const VertexData& FloatVertices(const Mesh& mesh, VertexData& widened)
{
    // The result refers either to the mesh's own block or to widened, so widened has to outlive
    // it.
    const VertexData& vertices = mesh.GetVertexData();
    if (vertices.FormatsMatch(kFullChannelFormats))
        return vertices;
    // The resize comes first because CopyChannels writes through widened's stream and channel
    // tables, which describe the float layout only from here on.
    widened.Resize(vertices.GetVertexCount(), vertices.GetChannelMask(), kDefaultStreamLayout, kFullChannelFormats);
    VertexData::CopyChannels(vertices.GetVertexCount(), vertices.GetChannelMask(), vertices.GetStreams(),
                             vertices.GetChannels(), vertices.GetDataPtr(), widened.GetStreams(), widened.GetChannels(),
                             widened.GetDataPtr());
    return widened;
}

MeshChannelView ViewOf(const VertexData& vertices, int channel)
{
    // An absent channel, or a vertex block without memory, gives an empty view instead of a
    // pointer computed from null.
    if (!vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr)
        return {};
    return {vertices.ChannelPointer(channel), vertices.ChannelStride(channel)};
}

template <class T>
void CopyIntoChannel(const std::vector<T>& source, StrideIterator<T> destination)
{
    if (destination.GetPointer() == nullptr)
        return;
    // The source sets the length, so a decoded array must not hold more elements than the mesh has
    // vertices; a shorter one leaves the remaining vertices as they were.
    for (const T& element : source) {
        *destination = element;
        ++destination;
    }
}

// Rebuilds the mesh's indices, vertices, bind poses and skin from a decoded
// record, in that order (resizing the vertices sizes the skin).
void FillMesh(Mesh& mesh, const CompressedMeshResult& result)
{
    LabeledArray<uint8_t>& indexBytes = mesh.GetIndexBuffer();
    // The buffer is sized in bytes: 300 indices take 600.
    indexBytes.resize(result.indices.size() * sizeof(uint16_t));
    if (!result.indices.empty())
        std::memcpy(indexBytes.data(), result.indices.data(), indexBytes.size());

    mesh.ResizeVertices(result.vertexCount, static_cast<ChannelMask>(result.channelMask), mesh.StreamLayout(),
                        kFullChannelFormats);
    // The channel iterators are taken after the resize, since they point into the block it lays
    // out.
    const VertexData& vertices = mesh.GetVertexData();
    CopyIntoChannel(result.positions, vertices.Vector3Channel(kChannelVertex));
    CopyIntoChannel(result.normals, vertices.Vector3Channel(kChannelNormal));
    CopyIntoChannel(result.colors, vertices.ColorChannel(kChannelColor));
    CopyIntoChannel(result.uv, vertices.Vector2Channel(kChannelUV));
    CopyIntoChannel(result.uv2, vertices.Vector2Channel(kChannelUV2));
    CopyIntoChannel(result.tangents, vertices.Vector4Channel(kChannelTangent));

    // The poses read earlier with the mesh's head stay in place when the record holds none.
    if (!result.bindPoses.empty())
        mesh.GetBindPosesForWriting().assign(result.bindPoses.begin(), result.bindPoses.end());

    LabeledArray<BoneInfluence>& skin = mesh.GetSkinForWriting();
    skin.resize(result.skin.size());
    if (!result.skin.empty())
        // The two records share their layout: four weights, then four indices.
        std::memcpy(static_cast<void*>(skin.data()), result.skin.data(), result.skin.size() * sizeof(BoneInfluence));
}

} // namespace

void WritePackedMesh(BinaryWriteTransfer& transfer, Mesh& mesh, bool compressed)
{
    CompressedMesh packed;
    if (compressed) {
        // Lives until FromMesh has run, because the views below may point into it.
        VertexData widened;
        const VertexData& vertices = FloatVertices(mesh, widened);
        CompressedMeshSource source;
        source.vertexCount = vertices.GetVertexCount();
        source.positions = ViewOf(vertices, kChannelVertex);
        source.normals = ViewOf(vertices, kChannelNormal);
        source.tangents = ViewOf(vertices, kChannelTangent);
        source.colors = ViewOf(vertices, kChannelColor);
        source.uv = ViewOf(vertices, kChannelUV);
        source.uv2 = ViewOf(vertices, kChannelUV2);
        const LabeledArray<uint8_t>& indexBytes = mesh.GetIndexBuffer();
        source.indices = {reinterpret_cast<const uint16_t*>(indexBytes.data()), indexBytes.size() / sizeof(uint16_t)};
        std::vector<BoneInfluence4> skin(mesh.GetSkin().size());
        if (!skin.empty())
            std::memcpy(skin.data(), mesh.GetSkin().data(), skin.size() * sizeof(BoneInfluence4));
        source.skin = skin;
        packed.FromMesh(source, mesh.GetMeshCompression(), mesh.GetInstanceID());
    }
    transfer.Transfer(packed, "m_CompressedMesh", kMetaHideInDisplay);
}

void ReadPackedMesh(BinaryReadTransfer& transfer, Mesh& mesh, bool compressed)
{
    CompressedMesh packed;
    // Read before the test, so that the stream stands at the next field even when the record is
    // not used.
    transfer.Transfer(packed, "m_CompressedMesh", kMetaHideInDisplay);
    if (!compressed)
        return;
    CompressedMeshResult result;
    // By now Mesh::TransferRead has cleared the raw buffers, so after a failed decode the sub-mesh
    // ranges would point into an empty index buffer.
    if (packed.ToMesh(result, mesh.GetInstanceID())) {
        FillMesh(mesh, result);
        return;
    }
    // The refusal was reported; nothing refers into the emptied data.
    for (SubMesh& subMesh : mesh.GetSubMeshes())
        subMesh = SubMesh{};
}

void DeclarePackedMesh(TypeTreeTransfer& transfer)
{
    // A default record is enough here, as only the names and types of its fields are declared.
    CompressedMesh empty;
    transfer.Transfer(empty, "m_CompressedMesh", kMetaHideInDisplay);
}

void AppendStripAsTriangles(const uint16_t* strip, size_t count, std::vector<uint32_t>& triangles)
{
    TriangleStrips::AppendAsTriangles(strip, count, triangles);
}
