/*
 * Draws single terrain patches through records placed in a camera's intermediate renderer list. A
 * record is created and listed first and then given its patch; when drawn, it brings the patch's
 * buffer up to date and issues the draw call. Buffer, rebuild flags and draw range live in the
 * patch, not in the record, so a later record for the same patch reuses what an earlier one
 * filled.
 */
#include "Runtime/terrain/QuadTreeNodeRenderer.h"

#include <new>

#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/terrain/TerrainRenderer.h"

namespace {

constexpr uint32_t kBubbleSize = 64 * 1024;

// Made on first use and kept for the process: records may be cleared as late
// as the last camera's destruction.
MemoryPool& Pool()
{
    static MemoryPool* pool = ORVANE_NEW(MemoryPool, MemoryLabel::PoolAlloc)(
        "QuadTreeNodeRenderer", uint32_t(sizeof(QuadTreeNodeRenderer)), kBubbleSize, MemoryLabel::PoolAlloc);
    return *pool;
}

}  // namespace

QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(const Matrix4x4f& matrix, const AABB& localBounds,
                                                   PPtr<Material> material, int layer, bool castShadows,
                                                   bool receiveShadows, Camera* camera)
{
    IntermediateRendererList* list = IntermediateRendererListFor(camera);
    // Tested before allocating, so no record exists without a list to own it.
    if (list == nullptr)
        return nullptr;
    auto* renderer = new QuadTreeNodeRenderer();
    renderer->Initialize(matrix, nullptr, localBounds, material, layer, castShadows, receiveShadows, 0);
    // The list takes the record here, before it has a patch; the caller sets one with SetPatch,
    // and until then Draw returns early.
    list->Add(renderer, layer);
    return renderer;
}

void QuadTreeNodeRenderer::Draw(int /*subsetIndex*/, const ChannelAssigns& channels)
{
    GfxDevice* device = CurrentGfxDevice();
    if (m_TerrainRenderer == nullptr || m_Patch == nullptr || device == nullptr)
        return;
    QuadTreeNode& patch = *m_Patch;
    // Taking a buffer raises no rebuild flag, so a patch without one relies on its flags already
    // asking for the fill.
    if (patch.vertexBuffer == nullptr)
        patch.vertexBuffer = m_TerrainRenderer->GetPatchVertexBuffer();
    if (patch.vertexBuffer == nullptr)
        return;
    if ((patch.flags & (QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices)) != 0) {
        // Returning with the flags still set leaves the refill due, so a later draw tries again.
        if (!m_TerrainRenderer->HeightmapMatchesPatches())
            return;
        const Heightmap& heightmap = *m_TerrainRenderer->GetHeightmap();
        if ((patch.flags & QuadTreeNode::kRebuildVertices) != 0) {
            // The terrain renderer also serves as the neighbour links, from which normals at the
            // terrain's edges get their heights. Each flag is cleared only after its fill.
            heightmap.FillPatchVertices(*patch.vertexBuffer, patch.drawRange, patch.x, patch.y, patch.level,
                                        m_TerrainRenderer);
            patch.flags &= uint8_t(~QuadTreeNode::kRebuildVertices);
        }
        if ((patch.flags & QuadTreeNode::kRebuildIndices) != 0) {
            heightmap.FillPatchIndices(*patch.vertexBuffer, patch.drawRange, unsigned(patch.edgeMask));
            patch.flags &= uint8_t(~QuadTreeNode::kRebuildIndices);
        }
    }
    if (const PropertyBlock* block = GetCustomProperties())
        device->SetMaterialProperties(*block);
    // Read after the fills, since they write the counts and topology used here.
    const SubMesh& range = patch.drawRange;
    patch.vertexBuffer->DrawVBO(const_cast<ChannelAssigns&>(channels), range.firstByte, range.indexCount,
                                GfxPrimitiveType(range.topology), range.firstVertex, range.vertexCount);
}

void* QuadTreeNodeRenderer::operator new(size_t size)
{
    // Throwing keeps the contract of operator new, so Create need not test its record for null.
    void* block = Pool().Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void QuadTreeNodeRenderer::operator delete(void* block) { Pool().Deallocate(block); }
