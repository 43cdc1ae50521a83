// The mesh's packed-form hooks until the packed vectors are built in: the
// "m_CompressedMesh" field is carried in its empty form, and a mesh stored
// compressed can be neither packed nor rebuilt (one error each time).

#include <cstdint>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshPacking.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// The integer form of a packed vector: item count, packed bytes and bits per item, with no range
// or start. A default object is the empty vector, but a read fills it with whatever the stream
// holds.
struct EmptyPackedInts {
    uint32_t numItems = 0;
    std::vector<uint8_t> data;
    uint8_t bitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(numItems, "m_NumItems");
        transfer.Transfer(data, "m_Data");
        // The byte array can end at any offset, and so can the single byte of "m_BitSize" below,
        // which is followed by three bytes of padding.
        transfer.AlignTo4();
        transfer.Transfer(bitSize, "m_BitSize");
        transfer.AlignTo4();
    }
};

// The float form adds range and start between the count and the bytes. Both forms report the same
// type string, so only their fields tell them apart.
struct EmptyPackedFloats {
    uint32_t numItems = 0;
    float range = 0.0f;
    float start = 0.0f;
    std::vector<uint8_t> data;
    uint8_t bitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(numItems, "m_NumItems");
        transfer.Transfer(range, "m_Range");
        transfer.Transfer(start, "m_Start");
        transfer.Transfer(data, "m_Data");
        transfer.AlignTo4();
        transfer.Transfer(bitSize, "m_BitSize");
        transfer.AlignTo4();
    }
};

// Five float vectors followed by six integer ones. The order of the Transfer calls is the stored
// order and has to be the same for writing, reading and the type tree.
struct EmptyCompressedMesh {
    EmptyPackedFloats vertices, uv, bindPoses, normals, tangents;
    EmptyPackedInts weights, normalSigns, tangentSigns, boneIndices, triangles, colors;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(bindPoses, "m_BindPoses");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(tangents, "m_Tangents");
        transfer.Transfer(weights, "m_Weights");
        transfer.Transfer(normalSigns, "m_NormalSigns");
        transfer.Transfer(tangentSigns, "m_TangentSigns");
        transfer.Transfer(boneIndices, "m_BoneIndices");
        transfer.Transfer(triangles, "m_Triangles");
        transfer.Transfer(colors, "m_Colors");
    }
};

} // namespace

void WritePackedMesh(BinaryWriteTransfer& transfer, Mesh& mesh, bool compressed)
{
    // The error does not stop the write: the empty record still follows, so the fields after it
    // stay where a reader expects them.
    if (compressed)
        ErrorString("Mesh compression is not available: the compressed mesh data is written empty.",
                    mesh.GetInstanceID());
    EmptyCompressedMesh empty;
    transfer.Transfer(empty, "m_CompressedMesh", kMetaHideInDisplay);
}

void ReadPackedMesh(BinaryReadTransfer& transfer, Mesh& mesh, bool compressed)
{
    // Takes in the stored vectors only to move past them; they are dropped on return. The mesh
    // keeps its sub-meshes here, and Mesh::CheckLoadedData later empties those whose indices are
    // gone.
    EmptyCompressedMesh stored;
    transfer.Transfer(stored, "m_CompressedMesh", kMetaHideInDisplay);
    if (compressed)
        ErrorString("Mesh compression is not available: the compressed mesh data cannot be rebuilt.",
                    mesh.GetInstanceID());
}

void DeclarePackedMesh(TypeTreeTransfer& transfer)
{
    EmptyCompressedMesh empty;
    transfer.Transfer(empty, "m_CompressedMesh", kMetaHideInDisplay);
}

void AppendStripAsTriangles(const uint16_t* strip, size_t count, std::vector<uint32_t>& triangles)
{
    // Slides a window of three indices along the strip, so fewer than three give nothing. The
    // strip 0, 1, 2, 3 becomes the triangles 0, 1, 2 and 2, 1, 3.
    for (size_t i = 2; i < count; ++i) {
        const uint16_t a = strip[i - 2];
        const uint16_t b = strip[i - 1];
        const uint16_t c = strip[i];
        if (a == b || b == c || a == c)
            continue;
        // The winding follows the position in the strip, not the number of triangles appended, so
        // a skipped degenerate one does not flip those after it.
        if ((i & 1) == 0)
            triangles.insert(triangles.end(), {a, b, c});
        else
            triangles.insert(triangles.end(), {b, a, c});
    }
}
