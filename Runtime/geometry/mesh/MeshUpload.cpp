// The mesh's device buffer: when it is made, what goes into it, and the
// transformed copy renderers bake transforms into.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/geometry/mesh/Mesh.h"

namespace {

// n transformed by the normal matrix and made unit; zero when too short.
Vector3f TransformNormal(const Matrix33f& normalMatrix, const Vector3f& n)
{
    // The matrix can stretch the vector, so its length is taken afterwards and divided out.
    const Vector3f t = normalMatrix.MultiplyVector3(n);
    const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    // The negated test also catches a NaN length, and it avoids dividing by a length near zero.
    if (!(length > 1e-5f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return t * (1.0f / length);
}

// The transform loops read and write the channel as floats, so a channel in another format has to
// be left alone.
bool IsFloatChannel(const VertexData& data, int channel)
{
    return data.HasChannel(channel) && data.GetChannel(channel).format == kChannelFormatFloat;
}

} // namespace

// Uploads only when something is missing or stale, and can return null when there are no indices
// or no device.
VBO* Mesh::EnsureVBO(::ChannelMask wanted)
{
    // Such a mesh may have freed its vertices after awake, so the existing buffer is handed out as
    // it is, whatever channels are wanted.
    if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr)
        return m_VBO;
    // A lost dynamic buffer has to be filled again even though the mesh itself did not change.
    if (m_IsDynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    if (wanted == 0)
        wanted = ChannelBit(kChannelVertex);
    if ((wanted & ~m_ChannelsInVBO) != 0 || m_VerticesDirty || m_IndicesDirty)
        UploadBuffers(wanted);
    return m_VBO;
}

void Mesh::UploadBuffers(::ChannelMask channels)
{
    // Returns before the dirty flags are cleared, so a later call uploads once there are indices.
    // The same holds when there is no device.
    if (m_IndexBuffer.empty()) {
        ReleaseVBO();
        return;
    }
    if (m_VBO == nullptr) {
        GfxDevice* device = CurrentGfxDevice();
        if (device == nullptr)
            return;
        m_VBO = device->CreateVBO();
        // A new buffer holds nothing, so both parts count as changed, whatever the flags said
        // before.
        m_ChannelsInVBO = 0;
        m_VerticesDirty = true;
        m_IndicesDirty = true;
    }
    // Channels asked for earlier are kept: with 0001 in the buffer and 0100 wanted, the mask
    // becomes 0101.
    const ::ChannelMask uploaded = channels | m_ChannelsInVBO;
    if (m_VerticesDirty || uploaded != m_ChannelsInVBO) {
        if (m_IsDynamic)
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
        // Has to come before the description is built, because adding a colour channel lays out
        // the vertex block anew and the description points into it.
        EnsureColorChannel(uploaded);
        m_VBO->UpdateVertexData(BuildVertexBufferDescription());
    }
    if (m_IndicesDirty) {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        m_VBO->UpdateIndexData(BuildIndexBufferDescription());
    }
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    // Records the channels requested, including those the mesh does not have; otherwise asking for
    // a missing one would upload again each time.
    m_ChannelsInVBO = uploaded;
}

// Fills a buffer the caller owns. The mesh's own buffer and dirty flags stay as they are, though a
// colour channel may be added to the mesh.
bool Mesh::UploadToBuffer(::ChannelMask channels, VBO& buffer)
{
    if (m_IndexBuffer.empty())
        return false;
    EnsureColorChannel(channels);
    buffer.UpdateVertexData(BuildVertexBufferDescription());
    buffer.UpdateIndexData(BuildIndexBufferDescription());
    return true;
}

void Mesh::EnsureColorChannel(::ChannelMask wanted)
{
    if (m_VertexData.GetDataPtr() == nullptr || (wanted & ChannelBit(kChannelColor)) == 0 ||
        m_VertexData.HasChannel(kChannelColor))
        return;
    // The range covers all vertices but the mask names only colour, so the other channels keep
    // their values.
    ResizeVertexData(GetVertexCount(), ChannelMask() | ChannelBit(kChannelColor));
    InitNewVertices(0, GetVertexCount(), ChannelBit(kChannelColor));
    m_ColorOrder = GetGraphicsCaps().vertexColorOrder;
}

// The description borrows the mesh's memory and is valid only until the vertex data is resized or
// freed.
VertexBufferData Mesh::BuildVertexBufferDescription() const
{
    VertexBufferData description;
    std::copy_n(m_VertexData.GetChannels(), kChannelCount, description.channels);
    std::copy_n(m_VertexData.GetStreams(), kMaxVertexStreams, description.streams);
    // A mesh without second texture coordinates presents the first set in their place, reading the
    // same bytes. Only the description's tables change, not the mesh's.
    if (m_VertexData.HasChannel(kChannelUV) && !m_VertexData.HasChannel(kChannelUV2)) {
        const ChannelInfo& uv = m_VertexData.GetChannel(kChannelUV);
        description.channels[kChannelUV2] = uv;
        description.streams[uv.stream].channelMask |= ChannelBit(kChannelUV2);
    }
    description.data = m_VertexData.GetDataPtr();
    description.dataSize = m_VertexData.GetDataSize();
    description.vertexCount = m_VertexData.GetVertexCount();
    return description;
}

IndexBufferData Mesh::BuildIndexBufferDescription() const
{
    IndexBufferData description;
    description.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    description.count = IndexCount();
    return description;
}

void Mesh::UploadAfterAwake()
{
    FreeSkinCaches();
    ResizeVertexData(GetVertexCount(), ChannelMask());
    MatchColorOrder();
    // A skinned mesh is not uploaded here and keeps its vertices and indices in memory.
    if (!m_Skin.empty())
        return;
    if (m_IsReadable) {
        UploadBuffers(ChannelMask());
        return;
    }
    // When the vertices are about to be freed, colour has to go in now: EnsureColorChannel does
    // nothing once the data is gone.
    UploadBuffers(ChannelMask() | (m_KeepVertices ? 0 : ChannelBit(kChannelColor)));
    // The memory can go only if the buffer exists and does not read from it; without an index
    // buffer or a device, the data stays.
    if (!m_KeepVertices && m_VBO != nullptr && !m_VBO->IsUsingSourceVertices()) {
        m_VertexData.FreeData();
        m_VBO->UnloadSourceVertices();
    }
    if (!m_KeepIndices && m_VBO != nullptr && !m_VBO->IsUsingSourceIndices()) {
        m_IndexBuffer.clear();
        // Clearing alone would keep the capacity allocated.
        m_IndexBuffer.shrink_to_fit();
    }
}

void Mesh::MatchColorOrder()
{
    // Both orders store the bytes R, G, B, A on this platform: only the
    // recorded order changes.
    const uint8_t deviceOrder = GetGraphicsCaps().vertexColorOrder;
    if (m_ColorOrder != deviceOrder && m_VertexData.HasChannel(kChannelColor))
        m_ColorOrder = deviceOrder;
}

// Turns this mesh into a copy of source with matrix applied to its vertices; source is only read.
// Sub-meshes and indices carry over unchanged, as the order of the vertices does not change.
void Mesh::CopyTransformedFrom(Mesh& source, const Matrix4x4f& matrix)
{
    WaitForPendingFence();
    ForgetKnownRanges();
    m_Skin = source.m_Skin;
    m_StreamCompression = source.m_StreamCompression;
    const VertexData& from = source.m_VertexData;
    // The target needs its layout before the copy, which goes channel by channel because the two
    // meshes may split their streams differently.
    ResizeVertexData(from.GetVertexCount(), from.GetChannelMask());
    const uint32_t count = GetVertexCount();
    if (from.GetDataPtr() != nullptr && m_VertexData.GetDataPtr() != nullptr)
        VertexData::CopyChannels(count, from.GetChannelMask(), from.GetStreams(), from.GetChannels(),
                                 from.GetDataPtr(), m_VertexData.GetStreams(), m_VertexData.GetChannels(),
                                 m_VertexData.GetDataPtr());

    if (IsFloatChannel(m_VertexData, kChannelVertex) && m_VertexData.GetDataPtr() != nullptr) {
        StrideIterator<Vector3f> p = m_VertexData.Vector3Channel(kChannelVertex);
        for (uint32_t i = 0; i < count; ++i)
            p[i] = matrix.MultiplyPoint3(p[i]);
    }
    Matrix33f normalMatrix;
    normalMatrix.FromMatrix4x4(matrix);
    // Normals need the inverse transpose to stay perpendicular under uneven scale: scaling x by 2
    // takes the normal (1, 1, 0) to (0.5, 1, 0), about (0.447, 0.894, 0) once made unit.
    normalMatrix.InvertTranspose();
    if (IsFloatChannel(m_VertexData, kChannelNormal) && m_VertexData.GetDataPtr() != nullptr) {
        StrideIterator<Vector3f> n = m_VertexData.Vector3Channel(kChannelNormal);
        for (uint32_t i = 0; i < count; ++i)
            n[i] = TransformNormal(normalMatrix, n[i]);
    }
    if (IsFloatChannel(m_VertexData, kChannelTangent) && m_VertexData.GetDataPtr() != nullptr) {
        StrideIterator<Vector4f> t = m_VertexData.Vector4Channel(kChannelTangent);
        for (uint32_t i = 0; i < count; ++i) {
            const Vector3f d = TransformNormal(normalMatrix, Vector3f(t[i].x, t[i].y, t[i].z));
            t[i] = Vector4f(d.x, d.y, d.z, t[i].w);
        }
    }

    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_ColorOrder = source.m_ColorOrder;
    m_LocalAABB = source.m_LocalAABB;
    MarkDirty(ChannelMask(), true);
    // Comes after the skin was replaced, so no cache of the old one survives.
    FreeSkinCaches();
}
