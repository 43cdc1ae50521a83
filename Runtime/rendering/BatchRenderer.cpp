/*
 * Collects consecutive draws that share channels and renderer kind, and draws them together when
 * Flush runs. Add flushes whenever either changes, so draws left in the queue at the end need a
 * Flush from the caller. Sprites and particle systems go to their own batch functions, while
 * meshes go through DrawMeshBatch, which looks up every instance once and then cuts the list into
 * static runs, dynamic runs and single draws. Runs are made of neighbours only, so the submitted
 * order is kept.
 */
#include "Runtime/rendering/BatchRenderer.h"

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/particles/ParticleSystemRenderer.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/textures/SpriteRenderer.h"

namespace {

constexpr size_t kReservedInstances = 128;
constexpr uint32_t kStaticRunMaxIndices = 49152;
constexpr uint32_t kDynamicRunMaxIndices = 32000;
constexpr uint32_t kDynamicRunMaxVertices = 65536;
// Limits a single sub-mesh, while the 32000 above limits the sum over a run.
constexpr uint32_t kDynamicMaxSubMeshIndices = 31999;
constexpr uint32_t kDynamicMaxVertices = 300;
// Vertices times channels: with 3 channels the full 300 vertices pass, with 4 only 225 do.
constexpr uint32_t kDynamicMaxVertexChannels = 900;

// Each round clears the lowest set bit, so the loop runs once per set bit: 0b1011 takes three
// rounds.
int BitCount(uint32_t mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

}  // namespace

BatchRenderer::BatchRenderer(BatchMeshLookup meshFor)
    : m_Instances(LabelAllocator<BatchInstance>(MemoryLabel::DynamicArray)),
      m_MeshFor(meshFor != nullptr ? meshFor : &SharedMeshForBatch)
{
    m_Instances.reserve(kReservedInstances);
}

bool BatchRenderer::CanBatch(const BaseRenderer& renderer) const
{
    // Reads the channels from the member, so Add must store them before it asks.
    if (m_Channels == nullptr || (m_Channels->GetSourceMap() & 1u) == 0)
        return false;
    // The devices here never bind the position or normal stream a second
    // time to extra program attributes, so nothing else keeps a draw out.
    // Particle systems drawing meshes write their own geometry and draw alone.
    const RendererType kind = renderer.GetRendererType();
    if (kind == kRendererParticleSystem)
        return static_cast<const ParticleSystemRenderer&>(renderer).renderMode != kParticleMesh;
    return kind == kRendererMesh || kind == kRendererSprite;
}

// Uses m_Channels, which must be set. Without a device the matrix is not set, but the renderer's
// Draw is still called.
void BatchRenderer::DrawAlone(const BatchInstance& instance)
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetWorldMatrixAndType(instance.matrix, static_cast<TransformType>(instance.transformType));
    instance.renderer->Draw(static_cast<int>(instance.subsetIndex), *m_Channels);
}

void BatchRenderer::Add(BaseRenderer* renderer, uint32_t subsetIndex, const ChannelAssigns* channels,
                        const Matrix4x4f& matrix, uint32_t transformType)
{
    if (renderer == nullptr || channels == nullptr)
        return;
    const uint8_t kind = renderer->GetRendererType();
    // The flush has to come before the two members are overwritten, because the queued instances
    // are drawn with the old channels and by the old kind. After a flush both are reset, so the
    // next Add also lands here, with an empty queue.
    if (channels != m_Channels || kind != m_Kind)
        Flush();
    m_Channels = channels;
    m_Kind = kind;
    const BatchInstance instance{matrix, renderer, subsetIndex, transformType};
    if (!CanBatch(*renderer)) {
        DrawAlone(instance);
        return;
    }
    // Capacity doubles when full, for example from 128 to 256; the 0 case is separate because
    // doubling nothing would stay at nothing.
    if (m_Instances.size() == m_Instances.capacity())
        m_Instances.reserve(m_Instances.capacity() == 0 ? 1 : m_Instances.capacity() * 2);
    m_Instances.push_back(instance);
}

// The queue holds plain pointers to the renderers and to the channels, so these must stay alive
// until this has run. With an empty queue it only resets the members.
void BatchRenderer::Flush()
{
    const size_t count = m_Instances.size();
    if (count == 1) {
        DrawAlone(m_Instances[0]);
    } else if (count > 1) {
        GfxDevice* device = CurrentGfxDevice();
        // Without a device a mesh run falls through to the last branch and is drawn one by one.
        // The static casts in the other branches rely on Add having kept the queue to a single
        // renderer kind.
        if (m_Kind == kRendererMesh && device != nullptr) {
            DrawMeshBatch(*device, m_Instances.data(), count, *m_Channels, m_MeshFor);
        } else if (m_Kind == kRendererSprite) {
            LabeledArray<SpriteRenderer::BatchElement> elements{
                LabelAllocator<SpriteRenderer::BatchElement>(MemoryLabel::TempAlloc)};
            elements.reserve(count);
            for (const BatchInstance& instance : m_Instances)
                elements.push_back({static_cast<SpriteRenderer*>(instance.renderer), instance.matrix});
            SpriteRenderer::RenderMultiple(elements.data(), static_cast<int>(count), *m_Channels);
        } else if (m_Kind == kRendererParticleSystem) {
            LabeledArray<ParticleSystemRenderer*> run{
                LabelAllocator<ParticleSystemRenderer*>(MemoryLabel::TempAlloc)};
            run.reserve(count);
            for (const BatchInstance& instance : m_Instances)
                run.push_back(static_cast<ParticleSystemRenderer*>(instance.renderer));
            ParticleSystemRenderer::DrawBatch(run.data(), count, *m_Channels);
        } else {
            for (const BatchInstance& instance : m_Instances)
                DrawAlone(instance);
        }
    }
    m_Instances.clear();
    m_Channels = nullptr;
    m_Kind = 0;
}

// Any renderer that is not a MeshRenderer gives null; LookUp then leaves its item invalid and
// DrawMeshBatch skips it.
Mesh* SharedMeshForBatch(BaseRenderer& renderer)
{
    auto* meshRenderer = dynamic_cast<MeshRenderer*>(&renderer);
    return meshRenderer != nullptr ? PPtr<Mesh>::Resolve(meshRenderer->GetSharedMeshReference()) : nullptr;
}

// The channel count comes from the requested mask, not from the channels the mesh has: 225
// vertices with 4 channels make exactly 900 and pass, 226 make 904 and fail.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t subMeshVertexCount, uint32_t channelMask)
{
    return mesh.GetStreamCompression() == 0 && mesh.IndexCount() > 0 && subMeshVertexCount <= kDynamicMaxVertices &&
           subMeshVertexCount * static_cast<uint32_t>(BitCount(channelMask)) <= kDynamicMaxVertexChannels;
}

namespace {

// What one instance draws, looked up once per run.
struct BatchItem {
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    const SubMesh* subMesh = nullptr;
    uint32_t available = 0;
    uint32_t transformType = 0;
    int staticMesh = 0;
    uint32_t indexCount = 0;  // with the 3 stitching indices of a strip
    bool valid = false;       // mesh and buffer found
};

bool LookUp(const BatchInstance& instance, uint32_t channels, BatchMeshLookup meshFor, BatchItem& item)
{
    // The item starts from its defaults and valid is set last, so an early return leaves it marked
    // invalid even if the mesh was already found.
    item = BatchItem{};
    item.mesh = meshFor(*instance.renderer);
    if (item.mesh == nullptr || item.mesh->SubMeshCount() == 0)
        return false;
    item.vbo = item.mesh->EnsureVBO(channels);
    if (item.vbo == nullptr)
        return false;
    const uint32_t last = item.mesh->SubMeshCount() - 1;
    // A subset index past the end picks the last sub-mesh: index 5 of a mesh with 3 sub-meshes
    // gives sub-mesh 2.
    item.subMesh = &item.mesh->GetSubMesh(instance.subsetIndex < last ? instance.subsetIndex : last);
    item.available = item.mesh->ChannelMask() & channels;
    item.transformType = instance.transformType;
    item.staticMesh = instance.renderer->GetStaticBatchMeshID();
    // A strip of 10 indices counts as 13, so the run limits leave room for joining strips.
    item.indexCount = item.subMesh->indexCount + (item.subMesh->topology == kPrimitiveTriangleStrip ? 3 : 0);
    item.valid = true;
    return true;
}

// The first renderer's own property values for the next draw (the device
// drops them after each draw).
void ApplyCustomProperties(GfxDevice& device, const BaseRenderer& first)
{
    if (const PropertyBlock* block = first.GetCustomProperties())
        device.SetMaterialProperties(*block);
}

// Takes the property values from the batch's first renderer rather than from the instance's own,
// so instances handed over together must share them. The inverse scale is set again because a
// dynamic run drawn earlier leaves it at 1.
void DrawItemAlone(GfxDevice& device, const BatchInstance& instance, const BatchItem& item, ChannelAssigns& channels,
                   float savedInverseScale, const BaseRenderer& first)
{
    ApplyCustomProperties(device, first);
    device.SetInverseScale(savedInverseScale);
    device.SetWorldMatrixAndType(instance.matrix, static_cast<TransformType>(instance.transformType));
    VBO::DrawSubMesh(*item.vbo, *item.mesh, channels, static_cast<int>(instance.subsetIndex));
}

// The end of the static run starting at `first`; [first, end) share the
// combined mesh, transform type, topology, buffer and channels.
size_t StaticRunEnd(const BatchItem* items, size_t first, size_t count)
{
    const BatchItem& head = items[first];
    uint32_t indices = head.indexCount;
    size_t end = first + 1;
    for (; end < count; ++end) {
        const BatchItem& next = items[end];
        // The first mismatch ends the run, and a later match starts a new one. The limit is
        // inclusive: 30000 indices followed by 20000 exceed 49152, so the second item stays out.
        // The head itself is never tested, so a run has at least one item.
        if (!next.valid || next.staticMesh != head.staticMesh || next.transformType != head.transformType ||
            next.subMesh->topology != head.subMesh->topology || next.vbo != head.vbo ||
            next.available != head.available || indices + next.indexCount > kStaticRunMaxIndices)
            break;
        indices += next.indexCount;
    }
    return end;
}

// Finds the end of the dynamic run starting at `first`, whose head the caller must already have
// found fit for dynamic batching. Unlike in a static run, the buffers may differ, since each mesh
// is submitted with its own vertex and index data. The vertex sum stays below 65536, so every
// vertex index of the run fits in 16 bits. With 300 indices per sub-mesh the index limit ends a
// run after 106 items (31800), as one more would make 32100.
size_t DynamicRunEnd(const BatchItem* items, size_t first, size_t count, uint32_t channels)
{
    const BatchItem& head = items[first];
    uint32_t vertices = head.subMesh->vertexCount;
    uint32_t indices = head.indexCount;
    size_t end = first + 1;
    for (; end < count; ++end) {
        const BatchItem& next = items[end];
        if (!next.valid || next.staticMesh != 0 || next.transformType != head.transformType ||
            next.subMesh->topology != head.subMesh->topology || next.available != head.available ||
            !CanDynamicBatchMesh(*next.mesh, next.subMesh->vertexCount, channels) ||
            vertices + next.subMesh->vertexCount >= kDynamicRunMaxVertices ||
            indices + next.indexCount > kDynamicRunMaxIndices)
            break;
        vertices += next.subMesh->vertexCount;
        indices += next.indexCount;
    }
    return end;
}

// The run's sub-meshes index into the combined mesh's buffers.
void DrawStaticRun(GfxDevice& device, const BatchInstance* instances, const BatchItem* items, size_t first,
                   size_t end, ChannelAssigns& channels, Mesh& combined)
{
    const BatchItem& head = items[first];
    const GfxPrimitiveType topology = static_cast<GfxPrimitiveType>(head.subMesh->topology);
    const IndexBufferData indices = combined.BuildIndexBufferDescription();
    device.BeginStaticBatching(channels, topology);
    for (size_t i = first; i < end; ++i) {
        const SubMesh& sub = *items[i].subMesh;
        device.StaticBatchMesh(sub.firstVertex, sub.vertexCount, indices, sub.firstByte, sub.indexCount);
    }
    // One matrix, the first instance's, serves the whole run. StaticRunEnd does not compare
    // matrices, so the instances of a run must agree on it.
    device.EndStaticBatching(*head.vbo, instances[first].matrix, static_cast<TransformType>(head.transformType),
                             static_cast<int>(head.mesh->ChannelMask()));
    // The fence follows the draw and is noted on the combined mesh, because that mesh's data is
    // what the draw used.
    combined.SetPendingFence(device.InsertCPUFence());
}

void DrawDynamicRun(GfxDevice& device, const BatchInstance* instances, const BatchItem* items, size_t first,
                    size_t end, ChannelAssigns& channels)
{
    const BatchItem& head = items[first];
    uint32_t vertices = 0;
    uint32_t indices = 0;
    // The totals are needed before the first mesh is submitted. They include the extra strip
    // indices, so they are an upper bound on what the sub-meshes themselves hold.
    for (size_t i = first; i < end; ++i) {
        vertices += items[i].subMesh->vertexCount;
        indices += items[i].indexCount;
    }
    // The number is read ahead so that each mesh can be marked while it is submitted; the fence
    // itself is inserted at the very end. No other fence may be inserted in between, or the meshes
    // would carry the wrong number.
    const uint32_t fence = device.GetNextCPUFence();
    device.BeginDynamicBatching(channels, head.available, vertices, indices,
                                static_cast<GfxPrimitiveType>(head.subMesh->topology));
    for (size_t i = first; i < end; ++i) {
        const BatchItem& item = items[i];
        const SubMesh& sub = *item.subMesh;
        if (sub.vertexCount == 0 || sub.indexCount == 0)
            continue;
        item.mesh->SetPendingFence(fence);
        device.DynamicBatchMesh(instances[i].matrix, item.mesh->BuildVertexBufferDescription(), sub.firstVertex,
                                sub.vertexCount, item.mesh->BuildIndexBufferDescription(), sub.firstByte,
                                sub.indexCount);
    }
    device.SetInverseScale(1.0f);
    // The vertices are in world space already: a uniform scale still needs
    // its normals renormalised, as a non-uniform one does.
    uint32_t type = head.transformType;
    // Only the two lowest bits change: type 1 becomes 2 and type 5 becomes 6.
    if ((type & 1u) != 0)
        type = (type & ~3u) | 2u;
    device.EndDynamicBatching(static_cast<TransformType>(type));
    device.InsertCPUFence();
}

}  // namespace

// Walks the instances once, each step taking the longest run that starts at i. Two neighbours of
// one combined mesh, then two small meshes, then an instance without a mesh give a static run [0,
// 2), a dynamic run [2, 4) and a skip. Instances with a static batch mesh never try dynamic
// batching.
void DrawMeshBatch(GfxDevice& device, const BatchInstance* instances, size_t count, const ChannelAssigns& channels,
                   BatchMeshLookup meshFor)
{
    if (count == 0 || meshFor == nullptr)
        return;
    ChannelAssigns& drawChannels = const_cast<ChannelAssigns&>(channels);
    const uint32_t channelMask = channels.GetSourceMap();
    // Kept because dynamic runs overwrite the device's inverse scale; single draws use the saved
    // value, and it is put back at the end.
    const float savedInverseScale = device.GetBuiltinParamValues().GetInverseScale().w;
    ApplyCustomProperties(device, *instances[0].renderer);
    const BuildSettings* settings = BuildSettingsIfLoaded();
    // Dynamic batching counts as enabled while no build settings are loaded.
    const bool dynamicAllowed = settings == nullptr || settings->IsDynamicBatchingEnabled();

    LabeledArray<BatchItem> items{LabelAllocator<BatchItem>(MemoryLabel::TempAlloc)};
    items.resize(count);
    // All lookups come before the first draw, so the run searches compare finished items and need
    // no second lookup. A failed lookup is not reported here, since the item's valid flag carries
    // the result.
    for (size_t i = 0; i < count; ++i)
        LookUp(instances[i], channelMask, meshFor, items[i]);

    size_t i = 0;
    while (i < count) {
        if (!items[i].valid) {
            ++i;
            continue;
        }
        const BatchItem& item = items[i];
        size_t end = i + 1;
        if (item.staticMesh != 0) {
            end = StaticRunEnd(items.data(), i, count);
            Mesh* combined = PPtr<Mesh>::Resolve(item.staticMesh);
            // A run of one gains nothing from batching, and without a usable combined mesh there
            // are no indices to draw from; in both cases the items up to end are drawn singly
            // below.
            if (end - i >= 2 && combined != nullptr && combined->IndexCount() > 0) {
                DrawStaticRun(device, instances, items.data(), i, end, drawChannels, *combined);
                i = end;
                continue;
            }
        } else if (dynamicAllowed && item.subMesh->topology != kPrimitiveLineStrip &&
                   item.indexCount <= kDynamicMaxSubMeshIndices &&
                   CanDynamicBatchMesh(*item.mesh, item.subMesh->vertexCount, channelMask)) {
            end = DynamicRunEnd(items.data(), i, count, channelMask);
            if (end - i >= 2) {
                DrawDynamicRun(device, instances, items.data(), i, end, drawChannels);
                i = end;
                continue;
            }
        }
        for (size_t alone = i; alone < end; ++alone)
            if (items[alone].valid)
                DrawItemAlone(device, instances[alone], items[alone], drawChannels, savedInverseScale,
                              *instances[0].renderer);
        // The end is at least i + 1 on every path, so the loop always moves forward.
        i = end;
    }
    device.SetInverseScale(savedInverseScale);
}
