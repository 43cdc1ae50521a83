#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/navigation/HeightMeshQuery.h"
#include "Runtime/navigation/HeightmapData.h"
#include "Runtime/navigation/mesh/MeshQuery.h"
#include "Runtime/navigation/mesh/TileMesh.h"

// The baked navigation mesh of a scene (ClassID 194): the tiles as one mesh
// set blob ("m_MeshData") and the terrains under it ("m_Heightmaps"). Waking
// builds the runtime mesh, its query (2048 search nodes) and, when tile 0
// carries a height mesh or terrains are listed, the height query; all three
// live and go together. A blob the runtime refuses logs "Creating NavMesh
// failed" once and leaves none. Arrays read from a resource image point into
// it without being owned. Main thread only.
class NavMesh : public NamedObject {
public:
    static constexpr const char* kTypeName = "NavMesh";
    static constexpr int kQueryNodes = 2048;
    // The height query probes from this many walkable climbs of tile 0 above the point.
    static constexpr float kProbeClimbs = 1.05f;

    NavMesh(MemoryLabel label, ObjectCreationMode mode);
    ~NavMesh() override;

    void OnAwake(int32_t mode) override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Builds (again) the runtime data from the serialized fields.
    void Create();

    void SetMeshData(const uint8_t* data, size_t size);
    void SetHeightmaps(std::vector<HeightmapData> heightmaps);
    const uint8_t* GetMeshData() const { return m_MeshData; }
    size_t GetMeshDataSize() const { return m_MeshDataSize; }
    const HeightmapData* GetHeightmaps() const { return m_Heightmaps; }
    uint32_t GetHeightmapCount() const { return m_HeightmapCount; }
    // Whether the arrays are the asset's own (not a resource image's).
    bool OwnsMeshData() const { return m_MeshData == m_OwnedMeshData.data(); }
    bool OwnsHeightmaps() const { return m_Heightmaps == m_OwnedHeightmaps.data(); }

    Navigation::TileMesh* GetNavMesh() const { return m_Mesh.get(); }
    Navigation::MeshQuery* GetNavMeshQuery() const { return m_Query.get(); }
    HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightQuery.get(); }

private:
    void Release();
    void ReadMeshData(BinaryReadTransfer& transfer);
    void ReadHeightmaps(BinaryReadTransfer& transfer);
    void OwnHeightmaps();

    std::vector<uint8_t> m_OwnedMeshData;
    const uint8_t* m_MeshData = nullptr;
    size_t m_MeshDataSize = 0;
    std::vector<HeightmapData> m_OwnedHeightmaps;
    const HeightmapData* m_Heightmaps = nullptr;
    uint32_t m_HeightmapCount = 0;
    std::unique_ptr<Navigation::TileMesh> m_Mesh;
    std::unique_ptr<Navigation::MeshQuery> m_Query;
    std::unique_ptr<HeightMeshQuery> m_HeightQuery;
};

// Register callback: ("NavMesh", 194, base NamedObject, concrete).
void DeclareNavMeshClass();
