// The serialized form of a mesh: "m_Name", "m_SubMeshes", "m_Shapes",
// "m_BindPose", "m_BoneNameHashes", "m_RootBoneNameHash",
// "m_MeshCompression", "m_StreamCompression", "m_IsReadable",
// "m_KeepVertices", "m_KeepIndices", (align), "m_IndexBuffer" (align),
// "m_Skin", "m_VertexData", (align), "m_CompressedMesh", "m_LocalAABB",
// "m_MeshUsageFlags". The raw fields carry data only when the mesh is stored
// raw (compression 0, or a clone); otherwise "m_CompressedMesh" does.

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshPacking.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int32_t kMeshFieldFlags = kMetaHideInDisplay;

// A field of a class that declares its own three transfers.
template <class T>
void TransferClassField(BinaryWriteTransfer& transfer, T& value, const char*)
{
    // The binary stream carries no field names, so the name matters only to the type tree
    // overload.
    value.TransferWrite(transfer);
}
template <class T>
void TransferClassField(BinaryReadTransfer& transfer, T& value, const char*)
{
    value.TransferRead(transfer);
}
template <class T>
void TransferClassField(TypeTreeTransfer& transfer, T& value, const char* name)
{
    // The node has to be opened by hand, because the class's own transfer declares just its
    // members.
    transfer.OpenNode(name, T::GetTypeString(), &value, kMeshFieldFlags);
    value.TransferTypeTree(transfer);
    transfer.CloseNode();
}

// The choice is not stored anywhere: writer and reader both derive it from the compression level
// and the transfer options, so the two have to agree on both. A clone counts as raw at every
// level.
bool StoredRaw(uint8_t compression, uint32_t options)
{
    return compression == 0 || (options & kSkipHierarchyLinks) != 0;
}

// Restores the colour-order flag when a transfer ends. Both orders store
// the bytes R, G, B, A, so no colour changes meanwhile.
class ColorOrderScope {
public:
    // Keeps a reference to the mesh's field, so the mesh has to outlive the scope. The destructor
    // puts the saved value back on whichever path the transfer ends.
    explicit ColorOrderScope(uint8_t& order) : m_Order(order), m_Saved(order) { m_Order = 0; }
    ~ColorOrderScope() { m_Order = m_Saved; }

private:
    uint8_t& m_Order;
    uint8_t m_Saved;
};

// These overloads let TransferRawFields serve both directions. The type tree has none and declares
// the three fields itself.
void TransferVertexData(BinaryWriteTransfer& transfer, VertexData& vertices) { vertices.TransferWrite(transfer); }
void TransferVertexData(BinaryReadTransfer& transfer, VertexData& vertices) { vertices.TransferRead(transfer); }

// "m_IndexBuffer", "m_Skin" and "m_VertexData": the raw fields, which a mesh
// stored packed writes empty.
template <class TransferT>
void TransferRawFields(TransferT& transfer, LabeledArray<uint8_t>& indices, LabeledArray<BoneInfluence>& skin,
                       VertexData& vertices)
{
    transfer.Transfer(indices, "m_IndexBuffer", kMeshFieldFlags);
    // An odd number of 16-bit indices would otherwise leave the skin off a four-byte boundary.
    transfer.AlignTo4();
    transfer.Transfer(skin, "m_Skin", kMeshFieldFlags);
    TransferVertexData(transfer, vertices);
}

} // namespace

// One body serves writing, reading and the type tree, so the order of the fields cannot drift
// between them. Inserting or moving a field changes the stored format.
template <class TransferT>
void Mesh::TransferHead(TransferT& transfer)
{
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", kMeshFieldFlags);
    TransferClassField(transfer, m_Shapes, "m_Shapes");
    transfer.Transfer(m_BindPose, "m_BindPose", kMeshFieldFlags);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMeshFieldFlags);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMeshFieldFlags);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMeshFieldFlags);
    transfer.Transfer(m_StreamCompression, "m_StreamCompression", kMeshFieldFlags);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kMeshFieldFlags);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMeshFieldFlags);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMeshFieldFlags);
    // The small fields above need not fill a multiple of four bytes.
    transfer.AlignTo4();
}

template <class TransferT>
void Mesh::TransferTail(TransferT& transfer)
{
    TransferMeshBox(transfer, m_LocalAABB, "m_LocalAABB", kMeshFieldFlags);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMeshFieldFlags);
}

void Mesh::TransferWrite(BinaryWriteTransfer& transfer)
{
    // Declared first, so that the order is already 0 when the vertex data is written and comes
    // back after the last field.
    ColorOrderScope colorOrder(m_ColorOrder);
    NamedObject::TransferWrite(transfer);
    TransferHead(transfer);
    const bool raw = StoredRaw(m_MeshCompression, transfer.GetOptions());
    if (raw) {
        TransferRawFields(transfer, m_IndexBuffer, m_Skin, m_VertexData);
    } else {
        LabeledArray<uint8_t> noIndices{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        LabeledArray<BoneInfluence> noSkin{LabelAllocator<BoneInfluence>(MemoryLabel::TempAlloc)};
        VertexData noVertices;
        TransferRawFields(transfer, noIndices, noSkin, noVertices);
    }
    transfer.AlignTo4();
    WritePackedMesh(transfer, *this, !raw);
    TransferTail(transfer);
}

void Mesh::TransferRead(BinaryReadTransfer& transfer)
{
    ColorOrderScope colorOrder(m_ColorOrder);
    // Ranges known for the old contents would not hold for what is about to be read.
    ForgetKnownRanges();
    NamedObject::TransferRead(transfer);
    TransferHead(transfer);
    // Has to follow TransferHead, which reads the compression level this depends on.
    const bool raw = StoredRaw(m_MeshCompression, transfer.GetOptions());
    // Read for a packed mesh as well, since the fields are present in the stream in both cases.
    TransferRawFields(transfer, m_IndexBuffer, m_Skin, m_VertexData);
    if (!raw) {
        // The packed form below replaces the raw data.
        m_IndexBuffer.clear();
        m_Skin.clear();
        // The old vertex block moves into the local object and is released with it at the end of
        // this block.
        VertexData empty;
        m_VertexData.Swap(empty);
    }
    transfer.AlignTo4();
    // The sub-meshes are already loaded here, which lets a failed decode reset them.
    ReadPackedMesh(transfer, *this, !raw);
    TransferTail(transfer);
    // The caches still describe the skin from before the read.
    FreeSkinCaches();
    // Runs after both the raw and the packed path, so rebuilt data is checked like stored data.
    CheckLoadedData();
    // A device buffer made earlier is refreshed at the next upload.
    m_VerticesDirty = true;
    m_IndicesDirty = true;
}

void Mesh::TransferReferences(ReferenceRemapTransfer& transfer)
{
    // A mesh holds no references.
    NamedObject::TransferReferences(transfer);
}

// Has to declare the fields in the order in which TransferWrite emits them, including the
// alignments, because the tree describes that layout.
void Mesh::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kTypeVersion);
    TransferHead(transfer);
    transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", kMeshFieldFlags);
    transfer.AlignTo4();
    transfer.Transfer(m_Skin, "m_Skin", kMeshFieldFlags);
    TransferClassField(transfer, m_VertexData, "m_VertexData");
    transfer.AlignTo4();
    DeclarePackedMesh(transfer);
    TransferTail(transfer);
}

// ---- Checks after a read ----

void Mesh::CheckLoadedData()
{
    // Problems are reported and repaired rather than refused. The order matters: vertices are
    // settled first, because the sub-meshes, the skin and the blend shapes are all measured
    // against the vertex count that remains.
    const char* name = GetName();
    auto report = [&](const char* what) {
        ErrorString(PrintfToString("Mesh '%s': %s", name, what).c_str(), GetInstanceID());
    };

    // Positions are read as three floats by every operation, and 16-bit
    // indices address at most 65536 vertices.
    const ChannelInfo& positions = m_VertexData.GetChannel(kChannelVertex);
    // A dimension of 0 means there is no position channel, which is accepted.
    if (positions.dimension != 0 && (positions.format != kChannelFormatFloat || positions.dimension != 3)) {
        report("the vertex positions are not stored as three floats; the vertices were removed.");
        VertexData empty;
        m_VertexData.Swap(empty);
    } else if (GetVertexCount() > kMaxVertexCount + 1) {
        report("the vertex count is beyond what 16-bit indices address; the vertices were removed.");
        VertexData empty;
        m_VertexData.Swap(empty);
    }

    // A trailing odd byte is half an index; dropping it keeps the size even, which the clamping of
    // firstByte below relies on.
    if (m_IndexBuffer.size() % 2 != 0)
        m_IndexBuffer.pop_back();
    // Taken after the removals above: with the vertices gone this is 0, and each sub-mesh that
    // still has indices gets emptied.
    const uint32_t vertexCount = GetVertexCount();
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    for (size_t i = 0; i < m_SubMeshes.size(); ++i) {
        SubMesh& sub = m_SubMeshes[i];
        // Computed in 64 bits because the sum can pass 32: firstByte 4 with 2147483648 indices
        // ends at 4294967300, which would wrap to 4 and seem to fit.
        const uint64_t end = uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2;
        bool valid = sub.firstByte % 2 == 0 && end <= m_IndexBuffer.size();
        // The indices are looked at only once their range is known to lie inside the buffer.
        if (valid) {
            const uint16_t* first = indices + sub.firstByte / 2;
            valid = std::all_of(first, first + sub.indexCount, [&](uint16_t index) { return index < vertexCount; });
        }
        if (!valid) {
            report(PrintfToString("sub-mesh %u lies outside the index buffer or names missing vertices; it was "
                                  "emptied.",
                                  static_cast<unsigned>(i))
                       .c_str());
            // The start stays even and within the buffer: with 480 bytes of indices, 101 becomes
            // 100 and 601 becomes 480.
            sub.firstByte = std::min<uint32_t>(sub.firstByte & ~1u, static_cast<uint32_t>(m_IndexBuffer.size()));
            sub.indexCount = 0;
            sub.firstVertex = 0;
            sub.vertexCount = 0;
            sub.localAABB = AABB();
        }
    }

    // An empty skin is fine; any other has to hold one influence per vertex, as the skinning code
    // walks both together.
    if (!m_Skin.empty() && m_Skin.size() != vertexCount) {
        report("the bone weights do not match the vertex count; the skin was removed.");
        m_Skin.clear();
    }
    if (!m_Shapes.IsConsistent(vertexCount)) {
        report("the blend shapes name frames or vertices that do not exist; they were removed.");
        m_Shapes.Clear();
    }
    // Data written from another layout moves to the mesh's own stream split.
    if (!m_VertexData.StreamsFitLayout(StreamLayout()))
        m_VertexData.Resize(vertexCount, m_VertexData.GetChannelMask(), StreamLayout(),
                            m_VertexData.ChannelFormatPairs());
}
