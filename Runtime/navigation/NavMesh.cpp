/*
 * Stores a baked mesh blob with its terrain list and turns them into a runtime mesh, a search
 * query and, where needed, a height query. Reading and the setters only fill the serialized
 * fields; the runtime objects are built by Create, which OnAwake calls, so a later change of the
 * blob needs another Create. Each array is reached through a pointer and a count that refer either
 * to the owned vector or to a resource image, and an image must outlive the pointers into it.
 */
#include "Runtime/navigation/NavMesh.h"

#include <cstring>
#include <utility>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/navigation/NavMeshManager.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

NavMesh::NavMesh(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// Releasing explicitly lets the manager hear of the mesh while it still exists.
NavMesh::~NavMesh()
{
    Release();
}

void NavMesh::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    Create();
}

ClassID NavMesh::GetClassID() const
{
    return ClassIDs::NavMesh;
}

void NavMesh::Release()
{
    // The crowd must not walk a mesh that is about to go.
    if (m_Mesh != nullptr)
        if (NavMeshManager* manager = NavMeshManager::Instance())
            manager->OnNavMeshReleased(m_Mesh.get());
    m_HeightQuery.reset();
    // The query was initialised with a raw pointer to the mesh, so it is destroyed before it.
    m_Query.reset();
    m_Mesh.reset();
}

void NavMesh::Create()
{
    // The old objects go first, so each early return below leaves no mesh, query or height query
    // behind. An empty blob is no error and logs nothing.
    Release();
    if (m_MeshDataSize == 0)
        return;
    auto mesh = std::make_unique<Navigation::TileMesh>();
    if (Navigation::Failed(Navigation::LoadMeshSet(m_MeshData, m_MeshDataSize, *mesh))) {
        ErrorString("Creating NavMesh failed", GetInstanceID());
        return;
    }
    // A set can load and still have no slot with a tile header; that also ends without a log.
    bool anyTile = false;
    for (int slot = 0; slot < mesh->GetSlotCount() && !anyTile; ++slot)
        anyTile = mesh->GetTile(slot)->header != nullptr;
    if (!anyTile)
        return;
    // Mesh and query stay in locals until the last step that can fail has passed.
    auto query = std::make_unique<Navigation::MeshQuery>();
    if (Navigation::Failed(query->Init(mesh.get(), kQueryNodes))) {
        ErrorString("Creating NavMesh failed", GetInstanceID());
        return;
    }
    // Slot 0 may be empty even though a later slot satisfied the check above, hence the null test.
    const Navigation::TileHeader* first = mesh->GetTile(0)->header;
    if (first != nullptr && ((first->flags & Navigation::kTileHasHeightMesh) != 0 || m_HeightmapCount > 0)) {
        // A walkable climb of 0.4 gives a probe offset of 0.42. The height query refers back to
        // this asset for its terrain list, and the mesh query gets only a raw pointer to it.
        m_HeightQuery = std::make_unique<HeightMeshQuery>(*this, first->walkableClimb * kProbeClimbs);
        query->SetHeightQuery(m_HeightQuery.get());
    }
    m_Mesh = std::move(mesh);
    m_Query = std::move(query);
}

void NavMesh::SetMeshData(const uint8_t* data, size_t size)
{
    // The source must not lie inside m_OwnedMeshData, as assign may not read from its own vector.
    // The pointer is fetched afterwards because assign can reallocate.
    m_OwnedMeshData.assign(data, data + size);
    m_MeshData = m_OwnedMeshData.data();
    m_MeshDataSize = size;
}

void NavMesh::SetHeightmaps(std::vector<HeightmapData> heightmaps)
{
    m_OwnedHeightmaps = std::move(heightmaps);
    m_Heightmaps = m_OwnedHeightmaps.data();
    m_HeightmapCount = static_cast<uint32_t>(m_OwnedHeightmaps.size());
}

void NavMesh::OwnHeightmaps()
{
    // Entries still lying in an image are copied into the vector; once they are owned, a further
    // call does nothing.
    if (!OwnsHeightmaps())
        SetHeightmaps(std::vector<HeightmapData>(m_Heightmaps, m_Heightmaps + m_HeightmapCount));
}

void NavMesh::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    // The size is stored in 32 bits, so the blob must stay below 4 GiB.
    transfer.TypelessSize(static_cast<uint32_t>(m_MeshDataSize));
    transfer.TypelessBytes(static_cast<uint32_t>(m_MeshDataSize), m_MeshData);
    // The entries may belong to an image, so a temporary vector is written and ownership stays as
    // it was.
    std::vector<HeightmapData> heightmaps(m_Heightmaps, m_Heightmaps + m_HeightmapCount);
    transfer.Transfer(heightmaps, "m_Heightmaps");
}

void NavMesh::ReadMeshData(BinaryReadTransfer& transfer)
{
    if (transfer.GetCursor().GetActiveResourceImage() != nullptr) {
        uint32_t count = 0;
        const uint8_t* bytes = transfer.ReadResourceImageArray(1, count);
        // The bytes are used in place, and a stale owned copy is dropped.
        m_OwnedMeshData.clear();
        m_MeshData = count > 0 ? bytes : nullptr;
        m_MeshDataSize = count;
    } else {
        transfer.Transfer(m_OwnedMeshData, "m_MeshData");
        m_MeshData = m_OwnedMeshData.data();
        m_MeshDataSize = m_OwnedMeshData.size();
    }
    // A byte array can end at any offset: a cursor at 13 moves on to 16. TransferTypeTree takes
    // the same step, which keeps the described layout in line with this one.
    transfer.AlignTo4();
}

void NavMesh::ReadHeightmaps(BinaryReadTransfer& transfer)
{
    if (transfer.GetCursor().GetActiveResourceImage() != nullptr) {
        uint32_t count = 0;
        const uint8_t* bytes = transfer.ReadResourceImageArray(sizeof(HeightmapData), count);
        m_OwnedHeightmaps.clear();
        if (bytes != nullptr && reinterpret_cast<uintptr_t>(bytes) % alignof(HeightmapData) == 0) {
            m_Heightmaps = reinterpret_cast<const HeightmapData*>(bytes);
            m_HeightmapCount = count;
        } else {
            // Misaligned entries cannot be used in place: they are copied.
            std::vector<HeightmapData> copy(count);
            // An empty list may come with a null pointer, which memcpy must not be given even for
            // zero bytes.
            if (count > 0)
                std::memcpy(copy.data(), bytes, count * sizeof(HeightmapData));
            SetHeightmaps(std::move(copy));
        }
        return;
    }
    transfer.Transfer(m_OwnedHeightmaps, "m_Heightmaps");
    m_Heightmaps = m_OwnedHeightmaps.data();
    m_HeightmapCount = static_cast<uint32_t>(m_OwnedHeightmaps.size());
}

void NavMesh::TransferRead(BinaryReadTransfer& transfer)
{
    // The order is that of TransferWrite: base fields, blob, terrains.
    NamedObject::TransferRead(transfer);
    ReadMeshData(transfer);
    ReadHeightmaps(transfer);
}

void NavMesh::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    // The remap may rewrite references: a resource image's entries are copied first.
    OwnHeightmaps();
    // Positions hold no references, so only terrainData is visited. m_Heightmaps points at this
    // vector by now, so rewritten references show through the getters.
    for (HeightmapData& entry : m_OwnedHeightmaps)
        transfer.Transfer(entry.terrainData, "terrainData");
}

void NavMesh::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    // Empty locals are enough here, as only types, names and order are described.
    std::vector<uint8_t> meshData;
    transfer.Transfer(meshData, "m_MeshData");
    transfer.AlignTo4();
    std::vector<HeightmapData> heightmaps;
    transfer.Transfer(heightmaps, "m_Heightmaps");
}

void DeclareNavMeshClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::NavMesh, ClassIDs::NamedObject, "NavMesh", sizeof(NavMesh),
                           &ProduceObject<NavMesh>, false);
}
