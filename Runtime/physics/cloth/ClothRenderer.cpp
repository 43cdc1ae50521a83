/*
 * Draws a simulated cloth by copying its render vertices and indices into one dynamic vertex
 * buffer, and pauses the simulation while nothing sees it. The cloth is the InteractiveCloth
 * component on the same game object, looked up whenever it is needed. RebuildBounds takes over
 * what the kit reported and measures the result; DrawCloth runs it when a report is waiting, then
 * has FillBuffer refill the buffer. m_WrittenChannels remembers what the buffer holds, so a later
 * draw asking for no more than that can reuse it. OnAwake has to run before drawing, because it
 * creates the buffer.
 */
#include "Runtime/physics/cloth/ClothRenderer.h"

#include <cstring>

#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/cloth/InteractiveCloth.h"
#include "Runtime/scene/GameObject.h"

namespace {

// Colour counts as available even for a mesh without colours, because FillBuffer extends the
// colours to the full vertex count before reading them.
constexpr ChannelMask kAlwaysAvailable =
    ChannelBit(kChannelVertex) | ChannelBit(kChannelNormal) | ChannelBit(kChannelColor);

// Appends the bytes of one value and moves the write position past it. Copying bytes puts no
// alignment demand on the destination.
template <class T>
void Put(uint8_t*& at, const T& value)
{
    std::memcpy(at, &value, sizeof(T));
    at += sizeof(T);
}

}  // namespace

ClothRenderer::ClothRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode, kRendererCloth) {}

ClothRenderer::~ClothRenderer()
{
    // The buffer can only be given back through a device, so nothing is deleted when none exists
    // any more.
    if (m_VBO != nullptr)
        if (GfxDevice* device = CurrentGfxDevice())
            device->DeleteVBO(m_VBO);
}

ClassID ClothRenderer::GetClassID() const { return ClassIDs::ClothRenderer; }

void ClothRenderer::OnAwake(int32_t mode)
{
    Renderer::OnAwake(mode);
    GfxDevice* device = CurrentGfxDevice();
    // Waking can happen more than once; an existing buffer is kept.
    if (m_VBO == nullptr && device != nullptr) {
        m_VBO = device->CreateVBO();
        m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
        m_VBO->SetIndicesDynamic(true);
    }
    // With no channel marked as written, the next draw of a non-empty cloth that requests an
    // available channel refills the buffer.
    m_WrittenChannels = 0;
}

void ClothRenderer::Reset()
{
    Renderer::Reset();
    m_PauseWhenNotVisible = true;
}

// ---- Serialization ----

template <class TransferT>
void ClothRenderer::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
    // The flag is a single bool, so padding brings the stream back to a 4-byte boundary.
    transfer.AlignTo4();
}

void ClothRenderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    TransferFields(transfer);
}

void ClothRenderer::TransferRead(BinaryReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    TransferFields(transfer);
}

void ClothRenderer::TransferReferences(ReferenceRemapTransfer& transfer) { Renderer::TransferReferences(transfer); }

void ClothRenderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Visibility and bounds ----

InteractiveCloth* ClothRenderer::Cloth() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<InteractiveCloth*>(go->QueryComponentDerived(ClassIDs::InteractiveCloth))
                         : nullptr;
}

void ClothRenderer::NotifyBecameVisible()
{
    Renderer::NotifyBecameVisible();
    if (!m_PausedByVisibility)
        return;
    // Only a reason this renderer added is taken back, which keeps the cloth's suspend count
    // balanced with reasons from elsewhere.
    m_PausedByVisibility = false;
    if (InteractiveCloth* cloth = Cloth())
        cloth->AddSuspendReason(false);
}

void ClothRenderer::NotifyBecameInvisible()
{
    Renderer::NotifyBecameInvisible();
    // Once per stretch of invisibility: the reason is counted once.
    if (!m_PauseWhenNotVisible || m_PausedByVisibility)
        return;
    InteractiveCloth* cloth = Cloth();
    if (cloth == nullptr)
        return;
    // Set only once a cloth was found. Otherwise becoming visible later would remove a reason that
    // was never added.
    m_PausedByVisibility = true;
    cloth->AddSuspendReason(true);
}

void ClothRenderer::RebuildBounds(InteractiveCloth& cloth)
{
    // Must come first: the render count and positions read below are the ones it brings up to
    // date.
    cloth.UpdateRenderData();
    cloth.ClearReportedVertexCount();
    const uint32_t count = cloth.GetRenderVertexCount();
    if (count == 0) {
        m_Bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    } else {
        MinMaxAABB box;
        const Vector3f* positions = cloth.GetPositionsForRendering();
        for (uint32_t i = 0; i < count; ++i)
            box.Encapsulate(positions[i]);
        // Stored as centre and half size: x from -1 to 3 gives centre 1 and extent 2.
        m_Bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }
    MarkBoundsDirty();
    m_ClothBoundsDirty = false;
}

void ClothRenderer::RefreshTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    // The cloth's positions are used as world positions, so the matrix is identity and the same
    // box serves as local and world bounds.
    info.worldMatrix.MakeIdentity();
    info.invScale = 1.0f;
    info.transformType = 0;
    if (m_ClothBoundsDirty)
        if (InteractiveCloth* cloth = Cloth())
            RebuildBounds(*cloth);
    info.localAABB = m_Bounds;
    info.worldAABB = m_Bounds;
}

// ---- Drawing ----

ChannelMask ClothRenderer::AvailableChannels(const InteractiveCloth& cloth) const
{
    // An optional array counts only when it covers every render vertex, since FillBuffer indexes
    // it up to that count. With 120 vertices after tearing, 100 UVs would be read past their end.
    const size_t count = cloth.GetRenderVertexCount();
    ChannelMask available = kAlwaysAvailable;
    if (!cloth.GetUV0().empty() && cloth.GetUV0().size() >= count)
        available |= ChannelBit(kChannelUV);
    if (!cloth.GetUV1().empty() && cloth.GetUV1().size() >= count)
        available |= ChannelBit(kChannelUV2);
    if (!cloth.GetTangents().empty() && cloth.GetTangents().size() >= count)
        available |= ChannelBit(kChannelTangent);
    return available;
}

// Interleaves the requested channels that the cloth has into a single stream. Offsets are handed
// out in ascending channel number, so the Put calls below must keep that same order.
void ClothRenderer::FillBuffer(InteractiveCloth& cloth, ChannelMask requested)
{
    const ChannelMask written = requested & AvailableChannels(cloth);
    const uint32_t count = cloth.GetRenderVertexCount();
    cloth.ExtendColors(count);
    VertexBufferData data;
    uint32_t stride = 0;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (!(written & ChannelBit(channel)))
            continue;
        ChannelInfo& info = data.channels[channel];
        info.stream = 0;
        info.offset = static_cast<uint8_t>(stride);
        info.format = static_cast<uint8_t>(VertexChannelFormat(channel));
        info.dimension = static_cast<uint8_t>(VertexChannelDimension(channel));
        // Position, normal and UV give offsets 0, 12 and 24 and a stride of 32.
        stride += static_cast<uint32_t>(VertexChannelByteSize(channel));
    }
    data.streams[0].channelMask = written;
    data.streams[0].stride = static_cast<uint8_t>(stride);
    m_Scratch.resize(size_t(stride) * count);
    uint8_t* at = m_Scratch.data();
    const Vector3f* positions = cloth.GetPositionsForRendering();
    const Vector3f* normals = cloth.GetNormalsForRendering();
    for (uint32_t i = 0; i < count; ++i) {
        if (written & ChannelBit(kChannelVertex))
            Put(at, positions[i]);
        if (written & ChannelBit(kChannelNormal))
            Put(at, normals[i]);
        if (written & ChannelBit(kChannelColor))
            Put(at, cloth.GetColors()[i]);
        if (written & ChannelBit(kChannelUV))
            Put(at, cloth.GetUV0()[i]);
        if (written & ChannelBit(kChannelUV2))
            Put(at, cloth.GetUV1()[i]);
        if (written & ChannelBit(kChannelTangent))
            Put(at, cloth.GetTangents()[i]);
    }
    // The data points into m_Scratch, which must not be resized before the update call has taken
    // it.
    data.data = m_Scratch.data();
    data.vertexCount = count;
    data.dataSize = m_Scratch.size();
    m_VBO->UpdateVertexData(data);
    IndexBufferData indices;
    indices.indices = cloth.GetIndicesForRendering();
    indices.count = cloth.GetRenderIndexCount();
    m_VBO->UpdateIndexData(indices);
    // Replaces the old mask instead of adding to it, because the buffer was rewritten with just
    // these channels.
    m_WrittenChannels = written;
}

// Returns the requested channels the cloth cannot supply, or 0 when nothing is drawn.
ChannelMask ClothRenderer::DrawCloth(const ChannelAssigns& channels)
{
    InteractiveCloth* cloth = Cloth();
    if (cloth == nullptr || m_VBO == nullptr)
        return 0;
    const bool pending = cloth->GetReportedVertexCount() != 0;
    // A waiting report may bring the first vertices, so a zero render count alone does not end the
    // draw.
    if (cloth->GetRenderVertexCount() == 0 && !pending)
        return 0;
    const ChannelMask requested = channels.GetSourceMap() & kAllChannelsMask;
    const ChannelMask available = AvailableChannels(*cloth);
    const ChannelMask missing = requested & ~available;
    // Channels the cloth lacks are masked out of this test. If tangents are requested but absent,
    // they would otherwise look unwritten and force a refill on every draw.
    if (((requested & available) & ~m_WrittenChannels) != 0 || pending || m_VBO->IsVertexBufferLost()) {
        if (pending)
            RebuildBounds(*cloth);
        FillBuffer(*cloth, requested);
    }
    GfxDevice* device = CurrentGfxDevice();
    if (device != nullptr && GetCustomProperties() != nullptr)
        device->SetMaterialProperties(*GetCustomProperties());
    // The device reads only channels the buffer holds.
    ChannelAssigns assigns = channels;
    // Works on the local copy, leaving the caller's assignments as they were. The range test
    // precedes ChannelBit, so no bit is formed from a negative source.
    for (int slot = 0; slot < ChannelAssigns::kTargetSlotCount; ++slot) {
        const int source = assigns.GetSourceForTarget(slot);
        if (source >= 0 && source < kChannelCount && (missing & ChannelBit(source)))
            assigns.Unbind(slot);
    }
    m_VBO->DrawVBO(assigns, 0, cloth->GetRenderIndexCount(), GfxPrimitiveType::Triangles, 0,
                   cloth->GetRenderVertexCount());
    return missing;
}

// The whole cloth is one triangle list, so the subset index has no effect.
void ClothRenderer::Draw(int /*subsetIndex*/, const ChannelAssigns& channels) { DrawCloth(channels); }

// ---- Class ----

void DeclareClothRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::ClothRenderer, ClassIDs::Renderer, "ClothRenderer", sizeof(ClothRenderer),
                           &ProduceObject<ClothRenderer>, false, ComponentCallbackTraitsOf<ClothRenderer>());
}
