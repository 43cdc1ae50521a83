/*
 * Draws one terrain's heightmap as a quadtree of patches, level 0 being the finest and level
 * m_Levels a single root. UpdateLOD chooses which patches are drawn, split or hidden,
 * EnforceNeighbourLevels then limits the jump between adjacent patches to one level, and Render
 * submits the draws. Each patch remembers its state at the last render in previousState, and
 * comparing the two tells which vertex buffers to recycle or rebuild. Patches look across borders
 * into linked renderers, so all terrains should finish one stage before any starts the next.
 */
#include "Runtime/terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/shading/Material.h"
#include "Runtime/terrain/QuadTreeNodeRenderer.h"
#include "Runtime/terrain/SplatMaterials.h"
#include "Runtime/terrain/TerrainData.h"

namespace {

constexpr uint8_t kRebuildBoth = QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices;

// Same-level neighbour i of (x, y): 0 (x - 1, y), 1 (x + 1, y), 2 (x, y + 1), 3 (x, y - 1).
constexpr int kNeighbourDX[4] = {-1, 1, 0, 0};
constexpr int kNeighbourDY[4] = {0, 0, 1, -1};

PPtr<Material> MaterialReference(const Material* material)
{
    return PPtr<Material>(material != nullptr ? material->GetInstanceID() : 0);
}

}  // namespace

TerrainRenderer::TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_SplatMaterials(std::make_unique<SplatMaterials>(terrainData)),
      m_Position(position),
      m_TerrainData(terrainData),
      m_LightmapIndex(lightmapIndex)
{
    if (const TerrainData* data = ResolveTerrainData())
        m_Levels = data->GetHeightmap().GetLevels();
    BuildPatches();
}

TerrainRenderer::~TerrainRenderer()
{
    m_SplatMaterials.reset();
    // Patches and the free list hold raw buffer pointers, so the buffers have to be given back to
    // the device explicitly.
    DeleteAllVertexBuffers();
}

TerrainData* TerrainRenderer::ResolveTerrainData() const { return m_TerrainData.Resolve(); }

const Heightmap* TerrainRenderer::GetHeightmap() const
{
    const TerrainData* data = ResolveTerrainData();
    return data != nullptr ? &data->GetHeightmap() : nullptr;
}

// Tells whether the heightmap still has the shape the patch array was built for, which the
// per-patch lookups of errors and bounds depend on. With 2 levels the finest row has 4 patches of
// 16 cells, so each side needs at least 16 * 4 + 1 = 65 samples.
bool TerrainRenderer::HeightmapMatchesPatches() const
{
    const Heightmap* heightmap = GetHeightmap();
    const int side = 16 * (1 << m_Levels) + 1;
    return heightmap != nullptr && heightmap->GetLevels() == m_Levels && heightmap->GetWidth() >= side &&
           heightmap->GetHeightSamples() >= side && heightmap->GetPatchSlotCount() == int(m_Patches.size());
}

const HeightmapNeighbours* TerrainRenderer::GetNeighbour(Side side) const { return m_Neighbours[side]; }

// Replaces all four links; null marks a side without a terrain. The pointers are not owned.
void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                                   TerrainRenderer* bottom)
{
    m_Neighbours[kLeft] = left;
    m_Neighbours[kTop] = top;
    m_Neighbours[kRight] = right;
    m_Neighbours[kBottom] = bottom;
}

// ---- Patch array ----

int TerrainRenderer::PatchIndex(int x, int y, int level) const
{
    // Levels lie one after another, finest first, each stored row by row. With m_Levels 2 they
    // hold 16, 4 and 1 patches, so (1, 1) at level 1 is 16 + 1 + 1 * 2 = 19 and the root is 20.
    int index = 0;
    for (int i = 0; i < level; ++i)
        index += 1 << (2 * (m_Levels - i));
    return index + x + y * PatchesPerSide(level);
}

// Overwrites the whole array with its vertex buffer pointers, so any buffers must be released
// beforehand. The loops have to follow the order of PatchIndex, because patches are filled by a
// running counter. Without a matching heightmap the patches keep their default error and size.
void TerrainRenderer::BuildPatches()
{
    m_Patches.assign(size_t(PatchIndex(0, 0, m_Levels) + 1), QuadTreeNode());
    const Heightmap* heightmap = HeightmapMatchesPatches() ? GetHeightmap() : nullptr;
    size_t index = 0;
    for (int level = 0; level <= m_Levels; ++level)
        for (int y = 0; y < PatchesPerSide(level); ++y)
            for (int x = 0; x < PatchesPerSide(level); ++x) {
                QuadTreeNode& patch = m_Patches[index++];
                patch.x = x;
                patch.y = y;
                patch.level = level;
                if (heightmap != nullptr) {
                    patch.maxHeightError = heightmap->GetPatchError(x, y, level);
                    patch.worldBounds = heightmap->GetPatchBounds(x, y, level);
                }
                // Heightmap bounds are relative to the terrain, while the camera distance is
                // measured in world space.
                patch.worldBounds.m_Center += m_Position;
            }
}

void TerrainRenderer::RecomputePatchErrors()
{
    if (!HeightmapMatchesPatches())
        return;
    if (const Heightmap* heightmap = GetHeightmap())
        for (QuadTreeNode& patch : m_Patches)
            patch.maxHeightError = heightmap->GetPatchError(patch.x, patch.y, patch.level);
}

void TerrainRenderer::RecomputePatchBounds()
{
    if (!HeightmapMatchesPatches())
        return;
    if (const Heightmap* heightmap = GetHeightmap())
        for (QuadTreeNode& patch : m_Patches) {
            patch.worldBounds = heightmap->GetPatchBounds(patch.x, patch.y, patch.level);
            patch.worldBounds.m_Center += m_Position;
        }
}

QuadTreeNode* TerrainRenderer::FindPatch(int x, int y, int level)
{
    TerrainRenderer* owner = nullptr;
    return FindPatchAndOwner(x, y, level, owner);
}

// Also finds patches just across a border, in the linked neighbour, and reports the renderer it
// looked in. With 4 patches per side, (-1, 2) becomes (3, 2) in the left neighbour. The result is
// null for a level outside the tree or a side without a neighbour, but owner is set even then.
QuadTreeNode* TerrainRenderer::FindPatchAndOwner(int x, int y, int level, TerrainRenderer*& owner)
{
    owner = this;
    if (level < 0 || level > m_Levels)
        return nullptr;
    const int n = PatchesPerSide(level);
    if (x >= 0 && x < n && y >= 0 && y < n)
        return &m_Patches[size_t(PatchIndex(x, y, level))];
    TerrainRenderer* next = nullptr;
    if (x == -1 && (next = m_Neighbours[kLeft]) != nullptr)
        x = n - 1;
    else if (x == n && (next = m_Neighbours[kRight]) != nullptr)
        x = 0;
    else if (y == n && (next = m_Neighbours[kTop]) != nullptr)
        y = 0;
    else if (y == -1 && (next = m_Neighbours[kBottom]) != nullptr)
        y = n - 1;
    if (next == nullptr)
        return nullptr;
    TerrainRenderer* inner = nullptr;
    QuadTreeNode* patch = next->FindPatchAndOwner(x, y, level, inner);
    owner = next;
    return patch;
}

// Only for patches above level 0.
QuadTreeNode* TerrainRenderer::Child(const QuadTreeNode& patch, int index)
{
    // Bit 0 of index picks the column and bit 1 the row: child 3 of patch (1, 0) at level 1 is (3,
    // 1) at level 0.
    return &m_Patches[size_t(PatchIndex(2 * patch.x + (index & 1), 2 * patch.y + (index >> 1), patch.level - 1))];
}

QuadTreeNode* TerrainRenderer::SameLevelNeighbour(const QuadTreeNode& patch, int index, TerrainRenderer*& owner)
{
    return FindPatchAndOwner(patch.x + kNeighbourDX[index], patch.y + kNeighbourDY[index], patch.level, owner);
}

// ---- Level of detail ----

void TerrainRenderer::UpdateLOD(const Camera& camera, int maxLOD, float pixelError, float basemapDistance)
{
    const float near = camera.GetNear();
    const float halfFov = camera.GetFieldOfView() * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float pixelHeight = camera.ComputePixelRect().height;
    // The near distance cancels out, leaving pixelHeight / (2 * pixelError * tan(halfFov)). With a
    // 90 degree field of view, 1000 pixels and an error of 5 this is about 100, so a patch with a
    // height error of 2 splits when nearer than about 200 units.
    const float factor = (near / std::fabs(near * std::tan(halfFov))) / (2.0f * pixelError / pixelHeight);
    UpdateLOD(camera.GetPosition(), factor, maxLOD, basemapDistance);
}

void TerrainRenderer::UpdateLOD(const Vector3f& cameraPosition, float distanceFactor, int maxLOD,
                                float basemapDistance)
{
    // A larger maxLOD means coarser terrain: with 3 levels, 5 is cut to 3 and only the root is
    // drawn. A negative value allows level 0.
    m_FinestLevel = maxLOD >= 0 ? std::min(m_Levels, maxLOD) : 0;
    m_DistanceFactor = distanceFactor;
    m_CameraPosition = cameraPosition;
    // The largest float, passed to get splat passes everywhere, overflows to infinity here, and
    // finite distances still compare below it.
    m_SquaredBasemapDistance = basemapDistance * basemapDistance;
    if (!m_Patches.empty())
        VisitForLOD(Root());
}

float TerrainRenderer::SquaredDistanceTo(const QuadTreeNode& patch) const
{
    return patch.worldBounds.SqrDistanceToPoint(m_CameraPosition);
}

void TerrainRenderer::MarkDrawn(QuadTreeNode& patch, float squaredDistance)
{
    patch.state = QuadTreeNode::kDrawn;
    // Only kNear is replaced; rebuild flags still pending on the patch must survive.
    patch.flags = uint8_t((patch.flags & ~QuadTreeNode::kNear) |
                          (squaredDistance < m_SquaredBasemapDistance ? QuadTreeNode::kNear : 0));
    HideDescendants(patch);
}

void TerrainRenderer::HideDescendants(QuadTreeNode& patch)
{
    if (patch.level == 0)
        return;
    for (int i = 0; i < 4; ++i) {
        QuadTreeNode& child = *Child(patch, i);
        // A hidden child is skipped with its whole branch, which relies on nothing below a hidden
        // patch being drawn or split.
        if (child.state != QuadTreeNode::kHidden) {
            child.state = QuadTreeNode::kHidden;
            HideDescendants(child);
        }
    }
}

void TerrainRenderer::VisitForLOD(QuadTreeNode& patch)
{
    // Squares are compared to avoid a square root. Since m_FinestLevel is at least 0, the
    // recursion stops at level 0 and Child is not called there.
    const float d2 = SquaredDistanceTo(patch);
    const float reach = m_DistanceFactor * patch.maxHeightError;
    // An error of +infinity always splits down to the finest level allowed.
    if (patch.level <= m_FinestLevel || d2 > reach * reach) {
        MarkDrawn(patch, d2);
        return;
    }
    patch.state = QuadTreeNode::kSplit;
    for (int i = 0; i < 4; ++i)
        VisitForLOD(*Child(patch, i));
}

void TerrainRenderer::EnforceNeighbourLevels()
{
    if (!m_Patches.empty())
        EnforceBelow(Root());
}

void TerrainRenderer::EnforceBelow(QuadTreeNode& patch)
{
    if (patch.state == QuadTreeNode::kDrawn) {
        CheckNeighbours(patch);
    } else if (patch.state == QuadTreeNode::kSplit && patch.level > 0) {
        for (int i = 0; i < 4; ++i)
            EnforceBelow(*Child(patch, i));
    }
}

// A hidden neighbour lies under something coarser. If its parent is drawn, the gap is one level
// and allowed; if the parent is hidden too, the gap is larger and must be closed. A level 0 patch
// beside a drawn level 2 patch thus makes that one split into level 1 patches. Finer neighbours
// are left alone, as they run this check from their own side.
void TerrainRenderer::CheckNeighbours(QuadTreeNode& patch)
{
    for (int i = 0; i < 4; ++i) {
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbour = SameLevelNeighbour(patch, i, owner);
        if (neighbour == nullptr || neighbour->state != QuadTreeNode::kHidden || owner->IsRoot(*neighbour))
            continue;
        QuadTreeNode* parent = owner->FindPatch(neighbour->x / 2, neighbour->y / 2, neighbour->level + 1);
        if (parent != nullptr && parent->state == QuadTreeNode::kHidden)
            owner->SplitPatch(*parent);
    }
}

// Turns a hidden patch into a drawn one by splitting its parent into four drawn children, working
// upwards first if the parent is hidden as well. A parent that is already split is left unchanged.
void TerrainRenderer::SplitPatch(QuadTreeNode& patch)
{
    if (IsRoot(patch))
        return;
    QuadTreeNode& parent = *FindPatch(patch.x / 2, patch.y / 2, patch.level + 1);
    if (parent.state == QuadTreeNode::kHidden)
        SplitPatch(parent);
    if (parent.state != QuadTreeNode::kDrawn)
        return;
    for (int i = 0; i < 4; ++i) {
        QuadTreeNode& child = *Child(parent, i);
        MarkDrawn(child, SquaredDistanceTo(child));
    }
    // The new children are finer than their parent and may now be too far from the patches around
    // them, so the check spreads outwards, across borders if needed.
    for (int i = 0; i < 4; ++i)
        CheckNeighbours(*Child(parent, i));
    parent.state = QuadTreeNode::kSplit;
}

// ---- Render traversal ----

void TerrainRenderer::Render(Camera* camera, int layer, bool castShadows, Material* materialTemplate)
{
    m_Camera = camera;
    m_Layer = layer;
    m_CastShadows = castShadows;
    m_SplatPassMaterials = m_SplatMaterials->GetMaterials(materialTemplate, m_SplatPassCount);
    m_BasemapMaterial = m_SplatMaterials->GetSplatBaseMaterial(materialTemplate);
    if (!m_Patches.empty())
        RenderPatch(Root());
}

void TerrainRenderer::RenderPatch(QuadTreeNode& patch)
{
    const int previous = patch.previousState;
    switch (patch.state) {
    case QuadTreeNode::kDrawn:
        PrepareDrawnPatch(patch);
        SubmitDraws(patch);
        // The walk does not go below a drawn patch, so descendants drawn last time give up their
        // buffers here.
        if (previous == QuadTreeNode::kSplit)
            ReleaseSubtree(patch);
        break;
    case QuadTreeNode::kSplit:
        if (previous == QuadTreeNode::kDrawn)
            ReleaseVertexBuffer(patch);
        for (int i = 0; i < 4 && patch.level > 0; ++i)
            RenderPatch(*Child(patch, i));
        break;
    default:
        if (previous == QuadTreeNode::kDrawn)
            ReleaseVertexBuffer(patch);
        else if (previous == QuadTreeNode::kSplit)
            ReleaseSubtree(patch);
        break;
    }
    // Stored last, because PrepareDrawnPatch still reads the old value.
    patch.previousState = patch.state;
}

// Bit i is set when neighbour i is at the same level or finer, or when there is none, and clear
// towards a coarser patch. If only the right neighbour is coarser, the mask is 1 + 4 + 8 = 13.
int TerrainRenderer::ComputeEdgeMask(const QuadTreeNode& patch)
{
    int mask = 0;
    for (int i = 0; i < 4; ++i) {
        TerrainRenderer* owner = nullptr;
        const QuadTreeNode* neighbour = SameLevelNeighbour(patch, i, owner);
        if (neighbour == nullptr || neighbour->state != QuadTreeNode::kHidden)
            mask |= 1 << i;
    }
    return mask;
}

void TerrainRenderer::PrepareDrawnPatch(QuadTreeNode& patch)
{
    const int mask = ComputeEdgeMask(patch);
    if (patch.previousState != QuadTreeNode::kDrawn) {
        // Comes before the flags are set below, since releasing a buffer clears them.
        ReleaseVertexBuffer(patch);
        // These bounds stay without the terrain position, which SubmitDraws supplies through the
        // matrix.
        if (const Heightmap* heightmap = HeightmapMatchesPatches() ? GetHeightmap() : nullptr)
            patch.drawRange.localAABB = heightmap->GetPatchBounds(patch.x, patch.y, patch.level);
        patch.flags |= kRebuildBoth;
        patch.edgeMask = mask;
    } else if (std::isinf(patch.maxHeightError)) {
        // Patches with an infinite error have their vertices rebuilt on each render; others that
        // stay drawn only need new indices, and only when an edge changes.
        patch.flags |= QuadTreeNode::kRebuildVertices;
        if (mask != patch.edgeMask) {
            patch.flags |= kRebuildBoth;
            patch.edgeMask = mask;
        }
    } else if (mask != patch.edgeMask) {
        patch.flags |= QuadTreeNode::kRebuildIndices;
        patch.edgeMask = mask;
    }
}

void TerrainRenderer::SubmitDraws(QuadTreeNode& patch)
{
    Matrix4x4f matrix;
    matrix.MakeIdentity();
    matrix.Translate(m_Position);
    const bool near = (patch.flags & QuadTreeNode::kNear) != 0;
    // Near patches are submitted once per splat pass, distant ones once with the basemap material.
    const int count = near ? m_SplatPassCount : 1;
    for (int pass = 0; pass < count; ++pass) {
        const Material* material = near ? m_SplatPassMaterials[pass] : m_BasemapMaterial;
        QuadTreeNodeRenderer* renderer =
            QuadTreeNodeRenderer::Create(matrix, patch.drawRange.localAABB, MaterialReference(material), m_Layer,
                                         m_CastShadows, true, m_Camera);
        if (renderer == nullptr)
            return;
        renderer->SetPatch(this, &patch);
        renderer->SetLightmapIndex(m_LightmapIndex);
    }
}

// Puts the buffer on the free list for reuse instead of deleting it. The rebuild flags are cleared
// with it, so a caller wanting a rebuild sets them afterwards. A patch without a buffer keeps its
// flags.
void TerrainRenderer::ReleaseVertexBuffer(QuadTreeNode& patch)
{
    if (patch.vertexBuffer == nullptr)
        return;
    m_FreeVertexBuffers.push_back(patch.vertexBuffer);
    patch.vertexBuffer = nullptr;
    patch.flags &= uint8_t(~kRebuildBoth);
}

// Follows previousState because level selection has already hidden these patches, so their current
// state no longer tells which of them were drawn.
void TerrainRenderer::ReleaseSubtree(QuadTreeNode& patch)
{
    if (patch.level == 0)
        return;
    for (int i = 0; i < 4; ++i) {
        QuadTreeNode& child = *Child(patch, i);
        if (child.previousState == QuadTreeNode::kSplit)
            ReleaseSubtree(child);
        else if (child.previousState == QuadTreeNode::kDrawn)
            ReleaseVertexBuffer(child);
        child.previousState = QuadTreeNode::kHidden;
    }
}

// A reused buffer is not cleared, so the patch receiving it has to refill it. Null is possible
// when there is no device.
VBO* TerrainRenderer::GetPatchVertexBuffer()
{
    if (!m_FreeVertexBuffers.empty()) {
        VBO* buffer = m_FreeVertexBuffers.back();
        m_FreeVertexBuffers.pop_back();
        return buffer;
    }
    GfxDevice* device = CurrentGfxDevice();
    return device != nullptr ? device->CreateVBO() : nullptr;
}

// ---- Rebuilds and release ----

void TerrainRenderer::DeleteAllVertexBuffers()
{
    for (QuadTreeNode& patch : m_Patches)
        ReleaseVertexBuffer(patch);
    GfxDevice* device = CurrentGfxDevice();
    for (VBO* buffer : m_FreeVertexBuffers)
        if (device != nullptr)
            device->DeleteVBO(buffer);
    m_FreeVertexBuffers.clear();
}

void TerrainRenderer::ReleaseAllVertexBuffers()
{
    for (QuadTreeNode& patch : m_Patches)
        if (patch.vertexBuffer != nullptr) {
            ReleaseVertexBuffer(patch);
            // The patch may stay drawn from one render to the next, and PrepareDrawnPatch would
            // then see no reason to rebuild it.
            patch.flags |= kRebuildBoth;
        }
    DeleteAllVertexBuffers();
}

// Starts over with the terrain data's current size. Old patches hand their buffers to the free
// list before BuildPatches replaces them, and the new patches can reuse those.
void TerrainRenderer::ReloadAll()
{
    for (QuadTreeNode& patch : m_Patches) {
        if (patch.state == QuadTreeNode::kDrawn)
            ReleaseVertexBuffer(patch);
        patch.state = patch.previousState = QuadTreeNode::kHidden;
    }
    m_SplatMaterials->Cleanup();
    const TerrainData* data = ResolveTerrainData();
    m_Levels = data != nullptr ? data->GetHeightmap().GetLevels() : 0;
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    // Buffers of the old array all went to the free list above or earlier.
    for (QuadTreeNode& patch : m_Patches)
        ReleaseVertexBuffer(patch);
    BuildPatches();
}
