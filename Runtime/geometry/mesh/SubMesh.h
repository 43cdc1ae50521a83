#pragma once

#include <cstdint>

#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/TransferFlags.h"

// A box of a mesh: "m_Center" and "m_Extent", their Vector3f nodes flagged
// kMetaVectorValue.
template <class TransferT>
void TransferMeshBox(TransferT& transfer, AABB& box, const char* name, int32_t metaFlags)
{
    constexpr bool kDeclares = requires { transfer.OpenNode(name, AABB::kTypeName, &box, metaFlags); };
    if constexpr (kDeclares)
        transfer.OpenNode(name, AABB::kTypeName, &box, metaFlags);
    transfer.Transfer(box.m_Center, "m_Center", kMetaVectorValue);
    transfer.Transfer(box.m_Extent, "m_Extent", kMetaVectorValue);
    if constexpr (kDeclares)
        transfer.CloseNode();
}

// Primitive kinds of a sub-mesh.
enum MeshTopology : uint32_t {
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// One range of a mesh's index buffer. Serialized (version 2) as "firstByte",
// "indexCount", "topology" (int), "firstVertex", "vertexCount", "localAABB":
// 44 bytes, as in memory.
struct SubMesh {
    static constexpr int kTypeVersion = 2;

    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t topology = kPrimitiveTriangles;
    // Smallest index used, and largest - smallest + 1 (0 when empty).
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (requires { transfer.SetNodeVersion(kTypeVersion); })
            transfer.SetNodeVersion(kTypeVersion);
        int32_t topologyCode = static_cast<int32_t>(topology);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(topologyCode, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        TransferMeshBox(transfer, localAABB, "localAABB", 0);
        topology = static_cast<uint32_t>(topologyCode);
    }
};
static_assert(sizeof(SubMesh) == 44);
