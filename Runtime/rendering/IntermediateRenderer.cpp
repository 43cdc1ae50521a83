/*
 * Builds short-lived renderers that let a mesh be drawn without a scene component, and hands them
 * to the list that will own them. DrawMeshWithIntermediateRenderers goes through Create, which
 * takes a block from the class's pool, fills the renderer in with Initialize and only then adds it
 * to the list chosen by IntermediateRendererListFor. That order matters because the list copies
 * the world bounds when the renderer is added. Later Draw issues the sub-mesh, and clearing the
 * list deletes the renderer, which returns its block to the pool it came from.
 */
#include "Runtime/rendering/IntermediateRenderer.h"

#include <new>

#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/rendering/RendererScene.h"

namespace {

constexpr uint32_t kPoolChunkSize = 64 * 1024;
constexpr float kTransformTypeTolerance = 1e-5f;

// One pool per pooled variant, made on first use and kept for the process:
// renderers may be cleared as late as the last camera's destruction.
template <class T>
MemoryPool& PoolFor(const char* name)
{
    // Each T instantiates its own static, so blocks sized for one class never mix with another's.
    // The name counts only on the first call for that T.
    static MemoryPool* pool = ORVANE_NEW(MemoryPool, MemoryLabel::PoolAlloc)(
        name, static_cast<uint32_t>(sizeof(T)), kPoolChunkSize, MemoryLabel::PoolAlloc);
    return *pool;
}

MemoryPool& MeshPool()
{
    return PoolFor<MeshIntermediateRenderer>("MeshIntermediateRenderer");
}

MemoryPool& SortedMeshPool()
{
    return PoolFor<MeshIntermediateRendererWithDistanceSortingOrder>(
        "MeshIntermediateRendererWithDistanceSortingOrder");
}

void* AllocateFrom(MemoryPool& pool, size_t size)
{
    // A class operator new that may throw must not return null, because the new expression would
    // run the constructor on it. Exhaustion is therefore turned into bad_alloc.
    void* block = pool.Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

AABB MeshBounds(const Mesh* mesh)
{
    return mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Puts a new renderer into its list; without one it goes again.
template <class T>
T* AddToList(T* renderer, int layer, Camera* camera)
{
    IntermediateRendererList* list = IntermediateRendererListFor(camera);
    if (list == nullptr) {
        delete renderer;
        return nullptr;
    }
    // From here the list owns the renderer; the returned pointer is only borrowed and dies with
    // the list's Clear.
    list->Add(renderer, layer);
    return renderer;
}

}  // namespace

// ---- IntermediateRenderer ----

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Material> material,
                                      int layer, bool castShadows, bool receiveShadows)
{
    m_Material = material;
    // Keeps the shift in GetLayerMask within 32 bits: layer 40 is stored as 0 and gives mask 1,
    // while layer 5 gives 32.
    m_Layer = SanitizeLayer(layer);
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;

    TransformInfo& info = m_TransformInfo;
    info.worldMatrix = matrix;
    // Starts at 1 so that the division below has a defined input even if the classification leaves
    // the value alone. A uniform scale of 2 gives an inverse of 0.5.
    float scale = 1.0f;
    info.transformType = static_cast<uint32_t>(ClassifyMatrixScale(matrix, scale, kTransformTypeTolerance));
    info.invScale = 1.0f / scale;
    info.localAABB = localBounds;
    info.worldAABB = TransformAABB(localBounds, matrix);

    NotifyBecameVisible();
    // Everything was computed above and RefreshTransformInfo is empty, so no later pass would fill
    // in data still marked dirty.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void IntermediateRenderer::SetPropertyBlock(const PropertyBlock& block)
{
    m_Properties = block;
    // Points at the member copy, so the caller's block may go away after the call. The hash is
    // updated last, once the new contents are in place.
    m_CustomProperties = &m_Properties;
    UpdatePropertyBlockHash();
}

// ---- MeshIntermediateRenderer ----

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh,
                                                           PPtr<Material> material, int layer, bool castShadows,
                                                           bool receiveShadows, int subMeshIndex, Camera* camera)
{
    auto* renderer = new MeshIntermediateRenderer();
    renderer->Initialize(matrix, mesh, MeshBounds(mesh), material, layer, castShadows, receiveShadows,
                         subMeshIndex);
    return AddToList(renderer, layer, camera);
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          PPtr<Material> material, int layer, bool castShadows,
                                          bool receiveShadows, int subMeshIndex)
{
    m_Mesh = mesh;
    if (mesh != nullptr) {
        // Being in the user list is what gets OnUsedObjectDeleted called, which nulls m_Mesh;
        // without it Draw would follow a dangling pointer after the mesh is gone.
        mesh->GetObjectUsers().Add(*this);
        // With 3 sub-meshes, both -1 and 3 become 0. Without a mesh there is nothing to check
        // against and the index is kept as given.
        if (subMeshIndex < 0 || subMeshIndex >= static_cast<int>(mesh->SubMeshCount()))
            subMeshIndex = 0;
    }
    m_SubMeshIndex = subMeshIndex;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::Draw(int subsetIndex, const ChannelAssigns& channels)
{
    GfxDevice* device = CurrentGfxDevice();
    // The count is read anew because the mesh can change after Initialize. Zero sub-meshes must
    // stop here, or `last` below would be -1 and the fallback index 0 would name nothing.
    if (m_Mesh == nullptr || device == nullptr || m_Mesh->SubMeshCount() == 0)
        return;
    if (const PropertyBlock* block = GetCustomProperties())
        device->SetMaterialProperties(*block);
    // An index out of range falls back to the first sub-mesh rather than the nearest: with 3
    // sub-meshes `last` is 2, and a request for 5 draws 0.
    const int last = static_cast<int>(m_Mesh->SubMeshCount()) - 1;
    DrawMeshWithChannels(const_cast<ChannelAssigns&>(channels), *m_Mesh,
                         subsetIndex < 0 || subsetIndex > last ? 0 : subsetIndex);
}

void* MeshIntermediateRenderer::operator new(size_t size)
{
    return AllocateFrom(MeshPool(), size);
}

void MeshIntermediateRenderer::operator delete(void* block)
{
    MeshPool().Deallocate(block);
}

// ---- MeshIntermediateRendererWithDistanceSortingOrder ----

MeshIntermediateRendererWithDistanceSortingOrder* MeshIntermediateRendererWithDistanceSortingOrder::Create(
    const Matrix4x4f& matrix, Mesh* mesh, uint16_t distanceSortingOrder, const AABB& localBounds,
    PPtr<Material> material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex, Camera* camera)
{
    auto* renderer = new MeshIntermediateRendererWithDistanceSortingOrder();
    // Set before the renderer enters a list, so that whoever reads the list finds the order
    // already in place.
    renderer->m_DistanceSortingOrder = distanceSortingOrder;
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex);
    return AddToList(renderer, layer, camera);
}

// Without its own pair of operators this class would inherit the base's and draw from a pool whose
// blocks are sized for the base.
void* MeshIntermediateRendererWithDistanceSortingOrder::operator new(size_t size)
{
    return AllocateFrom(SortedMeshPool(), size);
}

// The destructor is virtual, so deleting through an IntermediateRenderer pointer, as the list
// does, still ends up here and in the matching pool.
void MeshIntermediateRendererWithDistanceSortingOrder::operator delete(void* block)
{
    SortedMeshPool().Deallocate(block);
}

// ---- Lists and drawing ----

IntermediateRendererList* IntermediateRendererListFor(Camera* camera)
{
    if (camera != nullptr)
        return &camera->GetIntermediateRenderers();
    RendererScene* scene = CurrentRendererScene();
    return scene != nullptr ? &scene->GetIntermediateRenderers() : nullptr;
}

void DrawMeshWithIntermediateRenderers(Mesh* mesh, const Matrix4x4f& matrix, PPtr<Material> material, int layer,
                                       Camera* camera, int subMeshIndex, const PropertyBlock* properties,
                                       bool castShadows, bool receiveShadows)
{
    if (mesh == nullptr)
        return;
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
        matrix, mesh, material, layer, castShadows, receiveShadows, subMeshIndex, camera);
    // Setting the block after the renderer was added is fine: the list's node refers to the
    // renderer by pointer and copies only its layer and bounds.
    if (renderer != nullptr && properties != nullptr)
        renderer->SetPropertyBlock(*properties);
}
