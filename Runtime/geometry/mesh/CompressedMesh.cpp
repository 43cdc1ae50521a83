/*
 * Converts mesh channels to and from bit-packed vectors and serializes them. FromMesh quantises a
 * borrowed mesh at the widths of a level; ToMesh runs FindDecodeFault first, and its count checks
 * are what let DecodeChannels and the normal and tangent decoders index without bounds tests. The
 * vertex count is not stored: decoding derives it from the position floats, and the other channels
 * must agree with it. Skin weights form a variable-length stream, so EncodeSkin and DecodeSkin
 * must apply the same stopping rule, and a change to one needs the matching change to the other.
 */
#include "Runtime/geometry/mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// Bits per packed number. Tangents have no field of their own and take the width of normals.
struct LevelWidths {
    int positions;
    int uv;
    int normals;
};

LevelWidths WidthsForLevel(int level)
{
    switch (level) {
    case 1: return {20, 16, 8};
    case 2: return {16, 10, 8};
    case 3: return {10, 8, 6};
    default: return {0, 0, 0};
    }
}

// Channel bits of CompressedMeshResult::channelMask. Colour is bit 2, between normals and uv,
// which differs from the order in which the channels are encoded.
constexpr uint32_t kPositionBit = 1u << 0;
constexpr uint32_t kNormalBit = 1u << 1;
constexpr uint32_t kColorBit = 1u << 2;
constexpr uint32_t kUVBit = 1u << 3;
constexpr uint32_t kUV2Bit = 1u << 4;
constexpr uint32_t kTangentBit = 1u << 5;

// The whole of a vertex's weight: a sum of 31 tells DecodeSkin that the vertex is finished.
constexpr uint32_t kWeightUnits = 31;

// The stride counts bytes, so the address is worked out on a byte pointer before the cast. The
// channel must exist and the vertex must be below vertexCount, since neither is tested here.
template <class T>
const T& ElementAt(const MeshChannelView& channel, uint32_t vertex)
{
    return *reinterpret_cast<const T*>(static_cast<const uint8_t*>(channel.data) + vertex * channel.stride);
}

const float* Floats(const MeshChannelView& channel) { return static_cast<const float*>(channel.data); }

// weight x 31, truncated; weights outside 0..1 (and NaN) are held at the ends.
uint32_t QuantiseWeight(float weight)
{
    const float units = weight * float(kWeightUnits);
    // Written as a negated comparison so that NaN lands here too; converting NaN or a negative
    // number to unsigned would be undefined.
    if (!(units > 0.0f))
        return 0;
    // The upper end is tested before the cast. Example: 0.5 gives 15.5 and is stored as 15.
    return units >= float(kWeightUnits) ? kWeightUnits : uint32_t(units);
}

// The highest of slots 1 to 3 holding a weight, or 0.
int LastWeightedSlot(const float (&weights)[4])
{
    // Searching from the end keeps zeros between used slots: {0.5, 0, 0.5, 0} gives 2, so slot 1
    // is stored as 0 and slot 2 keeps its place. A result of 0 covers both a weight in slot 0
    // alone and no weight at all.
    for (int slot = 3; slot > 0; --slot) {
        if (weights[slot] != 0.0f)
            return slot;
    }
    return 0;
}

// z (or w) rebuilt from x and y of a unit vector.
void RebuildZ(float& x, float& y, float& z, bool positive)
{
    // Quantised x and y can come back slightly too long for a unit vector, which makes this
    // negative and the square root invalid.
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0.0f) {
        z = std::sqrt(zz);
    } else {
        // Here x and y are scaled back to length 1 and z becomes 0. Example: (0.8, 0.7) has
        // squared length 1.13, so it becomes about (0.753, 0.659). The length is above 1 in this
        // case, so the division is sound.
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
        z = 0.0f;
    }
    if (!positive)
        z = -z;
}

} // namespace

// Starts from an empty record, so channels missing from the mesh keep an item count of 0, which is
// how ToMesh recognises them as absent.
void CompressedMesh::FromMesh(const CompressedMeshSource& mesh, int level, InstanceID context)
{
    *this = CompressedMesh();
    const LevelWidths widths = WidthsForLevel(level);
    const uint32_t n = mesh.vertexCount;
    if (mesh.positions.Exists())
        m_Vertices.Encode(Floats(mesh.positions), 3, mesh.positions.stride, n, widths.positions, false);
    m_Triangles.EncodeUInt16(mesh.indices.data(), mesh.indices.size());
    EncodeUV(mesh, widths.uv, context);
    if (mesh.normals.Exists())
        EncodeNormals(mesh, widths.normals);
    // Tangents are packed with the width for normals.
    if (mesh.tangents.Exists())
        EncodeTangents(mesh, widths.normals);
    if (mesh.colors.Exists())
        EncodeColors(mesh);
    if (!mesh.skin.empty())
        EncodeSkin(mesh);
    // Bind poses travel in the mesh's own field.
}

void CompressedMesh::EncodeUV(const CompressedMeshSource& mesh, int width, InstanceID context)
{
    const uint32_t n = mesh.vertexCount;
    if (!mesh.uv.Exists()) {
        if (mesh.uv2.Exists())
            ErrorString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. "
                        "UVs will be dropped.",
                        context);
        return;
    }
    // With one set, the packer reads straight from the mesh's memory using its stride, without a
    // copy.
    if (!mesh.uv2.Exists()) {
        m_UV.Encode(Floats(mesh.uv), 2, mesh.uv.stride, n, width, true);
        return;
    }
    // Both sets: all first coordinates, then all second ones.
    std::vector<Vector2f> both(2 * size_t(n));
    // The second set starts at element n, that is at float 2 * n, the offset DecodeChannels reads
    // it from. A total of 4 floats per vertex is the only mark that a second set exists.
    for (uint32_t v = 0; v < n; ++v) {
        both[v] = ElementAt<Vector2f>(mesh.uv, v);
        both[n + v] = ElementAt<Vector2f>(mesh.uv2, v);
    }
    m_UV.Encode(reinterpret_cast<const float*>(both.data()), 2, sizeof(Vector2f), 2 * n, width, true);
}

void CompressedMesh::EncodeNormals(const CompressedMeshSource& mesh, int width)
{
    const uint32_t n = mesh.vertexCount;
    // Two floats per vertex are packed while the stride steps over the whole normal, so z is
    // skipped; it survives only as the sign below.
    m_Normals.Encode(Floats(mesh.normals), 2, mesh.normals.stride, n, width, false);
    std::vector<uint32_t> signs(n);
    // A z of exactly 0 counts as not positive.
    for (uint32_t v = 0; v < n; ++v)
        signs[v] = ElementAt<Vector3f>(mesh.normals, v).z > 0.0f ? 1 : 0;
    m_NormalSigns.EncodeUInt32(signs.data(), n);
}

void CompressedMesh::EncodeTangents(const CompressedMeshSource& mesh, int width)
{
    const uint32_t n = mesh.vertexCount;
    m_Tangents.Encode(Floats(mesh.tangents), 2, mesh.tangents.stride, n, width, false);
    std::vector<uint32_t> signs(2 * size_t(n));
    // Two flags per vertex, interleaved: z at 2 * v and w at 2 * v + 1. Only the sign of w is
    // kept, not its size.
    for (uint32_t v = 0; v < n; ++v) {
        const Vector4f& tangent = ElementAt<Vector4f>(mesh.tangents, v);
        signs[2 * v] = tangent.z > 0.0f ? 1 : 0;
        signs[2 * v + 1] = tangent.w > 0.0f ? 1 : 0;
    }
    m_TangentSigns.EncodeUInt32(signs.data(), signs.size());
}

void CompressedMesh::EncodeColors(const CompressedMeshSource& mesh)
{
    const uint32_t n = mesh.vertexCount;
    std::vector<uint32_t> colors(n);
    for (uint32_t v = 0; v < n; ++v)
        colors[v] = ElementAt<ColorRGBA32>(mesh.colors, v).rgba;
    m_Colors.EncodeUInt32(colors.data(), n);
}

// Per vertex: the weights up to the last non-zero one in 31sts while their
// sum stays below 31, each with its bone. A fourth weight is implied by the
// remainder (only its bone is stored); otherwise the last stored weight is
// raised so that the vertex's weights make 31.
void CompressedMesh::EncodeSkin(const CompressedMeshSource& mesh)
{
    std::vector<uint32_t> weights;
    std::vector<uint32_t> bones;
    weights.reserve(mesh.skin.size() * 3);
    bones.reserve(mesh.skin.size() * 4);
    for (const BoneInfluence4& influence : mesh.skin) {
        const float w[4] = {influence.weight0, influence.weight1, influence.weight2, influence.weight3};
        const int32_t bone[4] = {influence.index0, influence.index1, influence.index2, influence.index3};
        const int last = LastWeightedSlot(w);
        uint32_t sum = 0;
        // At least one weight is written for every vertex, even when all four are 0, because the
        // last slot is never below 0. The loop stops as soon as 31 is reached, since the decoder
        // would take any further weight as the next vertex's.
        for (int j = 0; j < 3 && j <= last && sum < kWeightUnits; ++j) {
            const uint32_t units = QuantiseWeight(w[j]);
            weights.push_back(units);
            bones.push_back(uint32_t(bone[j]));
            sum += units;
        }
        // The vertex is already complete, as with {1, 0, 0, 0}, which stores a single 31 and one
        // bone.
        if (sum >= kWeightUnits)
            continue;
        // Four weights {0.4, 0.3, 0.2, 0.1} store 12, 9 and 6; the sum is 27, so the fourth is
        // implied as 4. Two weights {0.5, 0.5} truncate to 15 and 15, and the last is raised to 16
        // to close the vertex at 31.
        if (last == 3)
            bones.push_back(uint32_t(bone[3]));
        else
            weights.back() += kWeightUnits - sum;
    }
    m_Weights.EncodeUInt32(weights.data(), weights.size());
    m_BoneIndices.EncodeUInt32(bones.data(), bones.size());
}

// Returns a string literal, so the pointer stays valid for the caller. Widths and data sizes are
// tested before the counts are compared.
const char* CompressedMesh::FindDecodeFault() const
{
    const PackedBitVectorFloat* floats[] = {&m_Vertices, &m_UV, &m_BindPoses, &m_Normals, &m_Tangents};
    const PackedBitVectorInt* ints[] = {&m_Weights,     &m_NormalSigns, &m_TangentSigns,
                                        &m_BoneIndices, &m_Triangles,   &m_Colors};
    for (const PackedBitVectorFloat* vector : floats) {
        if (!vector->IsDecodable())
            return "a packed vector is wider than 32 bits or shorter than its items";
    }
    for (const PackedBitVectorInt* vector : ints) {
        if (!vector->IsDecodable())
            return "a packed vector is wider than 32 bits or shorter than its items";
    }
    // Items of width 0 take no bytes: the counts are bounded here, not by the data.
    const uint64_t n = m_Vertices.GetItemCount() / 3;
    // The count is held in 64 bits, so the products with 2, 3 and 4 below cannot wrap.
    if (n > kMaxVertexCount)
        return "too many vertices";
    if (m_Triangles.GetItemCount() > kMaxIndexCount)
        return "too many indices";
    // A bind pose is 16 floats, so the limit is scaled to floats.
    if (m_BindPoses.GetItemCount() > 16 * uint64_t(kMaxBindPoseCount))
        return "too many bind poses";
    const uint32_t uvItems = m_UV.GetItemCount();
    // Anything from 2 floats per vertex upward passes; DecodeChannels takes a second set only at
    // exactly 4 per vertex.
    if (uvItems != 0 && uvItems < 2 * n)
        return "the texture coordinates do not cover the vertices";
    // The signs are compared only when normals exist, as DecodeNormals runs only then.
    if (m_Normals.GetItemCount() != 0 && (m_Normals.GetItemCount() != 2 * n || m_NormalSigns.GetItemCount() != n))
        return "the normals or their signs do not match the vertices";
    if (m_Tangents.GetItemCount() != 0 &&
        (m_Tangents.GetItemCount() != 2 * n || m_TangentSigns.GetItemCount() != 2 * n))
        return "the tangents or their signs do not match the vertices";
    if (m_Colors.GetItemCount() != 0 && m_Colors.GetItemCount() != n)
        return "the colours do not match the vertices";
    // These are upper bounds only. The exact lengths depend on the weights themselves, so a list
    // that is too short shows up while DecodeSkin walks it.
    if (m_Weights.GetItemCount() > 3 * n || m_BoneIndices.GetItemCount() > 4 * n)
        return "more skin weights or bone indices than the vertices hold";
    return nullptr;
}

bool CompressedMesh::ToMesh(CompressedMeshResult& mesh, InstanceID context) const
{
    mesh = CompressedMeshResult();
    const char* fault = FindDecodeFault();
    if (fault == nullptr) {
        DecodeChannels(mesh);
        // Skin is decoded after the channels because it needs the vertexCount they set. Without
        // weights, skin stays empty.
        if (m_Weights.GetItemCount() > 0 && !DecodeSkin(mesh))
            fault = "the skin weights or bone indices end before the last vertex";
    }
    if (fault == nullptr)
        return true;
    // Cleared a second time because the channels may already be filled when the skin fails.
    mesh = CompressedMeshResult();
    const CoreString message =
        CoreString("Compressed mesh data cannot be decoded: ") + fault + ". The mesh is left empty.";
    ErrorString(message.c_str(), context);
    return false;
}

void CompressedMesh::DecodeChannels(CompressedMeshResult& mesh) const
{
    mesh.indices.resize(m_Triangles.GetItemCount());
    m_Triangles.DecodeUInt16(mesh.indices.data());

    // The narrowing is harmless once FindDecodeFault has limited the count to 65535.
    const uint32_t n = m_Vertices.GetItemCount() / 3;
    const uint32_t uvItems = m_UV.GetItemCount();
    mesh.vertexCount = n;
    mesh.channelMask = (m_Vertices.GetItemCount() > 0 ? kPositionBit : 0u) |
                       (m_Normals.GetItemCount() > 0 ? kNormalBit : 0u) | (uvItems > 0 ? kUVBit : 0u) |
                       (uvItems > 0 && uvItems == 4 * uint64_t(n) ? kUV2Bit : 0u) |
                       (m_Tangents.GetItemCount() > 0 ? kTangentBit : 0u) |
                       (m_Colors.GetItemCount() > 0 ? kColorBit : 0u);

    if (mesh.channelMask & kPositionBit) {
        mesh.positions.resize(n);
        m_Vertices.Decode(reinterpret_cast<float*>(mesh.positions.data()), 3, sizeof(Vector3f), 0, int(n));
    }
    if (mesh.channelMask & kUVBit) {
        mesh.uv.resize(n);
        m_UV.Decode(reinterpret_cast<float*>(mesh.uv.data()), 2, sizeof(Vector2f), 0, int(n));
    }
    if (mesh.channelMask & kUV2Bit) {
        mesh.uv2.resize(n);
        // The start is counted in floats, not in coordinate pairs: with 100 vertices the second
        // set begins at float 200.
        m_UV.Decode(reinterpret_cast<float*>(mesh.uv2.data()), 2, sizeof(Vector2f), 2 * n, int(n));
    }
    // FromMesh leaves this vector empty, so bind poses come only from a record filled through
    // Transfer.
    if (m_BindPoses.GetItemCount() > 0) {
        mesh.bindPoses.resize(m_BindPoses.GetItemCount() / 16);
        m_BindPoses.Decode(reinterpret_cast<float*>(mesh.bindPoses.data()), 16, sizeof(Matrix4x4f), 0,
                           int(mesh.bindPoses.size()));
    }
    if (mesh.channelMask & kNormalBit)
        DecodeNormals(mesh);
    if (mesh.channelMask & kTangentBit)
        DecodeTangents(mesh);
    if (mesh.channelMask & kColorBit) {
        mesh.colors.resize(n);
        m_Colors.DecodeUInt32(reinterpret_cast<uint32_t*>(mesh.colors.data()));
    }
}

void CompressedMesh::DecodeNormals(CompressedMeshResult& mesh) const
{
    const uint32_t n = mesh.vertexCount;
    mesh.normals.resize(n);
    // Writes x and y into each three-float element; z is filled in by the loop below.
    m_Normals.Decode(reinterpret_cast<float*>(mesh.normals.data()), 2, sizeof(Vector3f), 0, int(n));
    std::vector<uint32_t> signs(m_NormalSigns.GetItemCount());
    m_NormalSigns.DecodeUInt32(signs.data());
    for (uint32_t v = 0; v < n; ++v) {
        Vector3f& normal = mesh.normals[v];
        RebuildZ(normal.x, normal.y, normal.z, signs[v] != 0);
    }
}

void CompressedMesh::DecodeTangents(CompressedMeshResult& mesh) const
{
    const uint32_t n = mesh.vertexCount;
    mesh.tangents.resize(n);
    m_Tangents.Decode(reinterpret_cast<float*>(mesh.tangents.data()), 2, sizeof(Vector4f), 0, int(n));
    std::vector<uint32_t> signs(m_TangentSigns.GetItemCount());
    m_TangentSigns.DecodeUInt32(signs.data());
    for (uint32_t v = 0; v < n; ++v) {
        Vector4f& tangent = mesh.tangents[v];
        RebuildZ(tangent.x, tangent.y, tangent.z, signs[2 * v] != 0);
        // w comes back as exactly 1 or -1; a stored w of 0 becomes -1.
        tangent.w = signs[2 * v + 1] != 0 ? 1.0f : -1.0f;
    }
}

// Walks the weights in order: each vertex takes weights into slots 0, 1, 2
// until they make 31; after three short of 31 a fourth bone takes the rest.
bool CompressedMesh::DecodeSkin(CompressedMeshResult& mesh) const
{
    std::vector<uint32_t> weights(m_Weights.GetItemCount());
    std::vector<uint32_t> bones(m_BoneIndices.GetItemCount());
    m_Weights.DecodeUInt32(weights.data());
    m_BoneIndices.DecodeUInt32(bones.data());

    const uint32_t n = mesh.vertexCount;
    mesh.skin.resize(n);
    size_t nextWeight = 0;
    size_t nextBone = 0;
    for (uint32_t v = 0; v < n; ++v) {
        // Slots the vertex does not use stay at weight 0 and bone 0.
        float w[4] = {};
        int32_t bone[4] = {};
        // 64 bits wide, so three large 32-bit values read from a record cannot wrap to a small
        // sum.
        uint64_t sum = 0;
        for (int k = 0;; ++k) {
            // Checked before every read, since the lists may end in the middle of a vertex. Each
            // weight consumes exactly one bone, which keeps the two positions in step.
            if (nextWeight == weights.size() || nextBone == bones.size())
                return false;
            const uint32_t units = weights[nextWeight++];
            w[k] = float(double(units) / kWeightUnits);
            bone[k] = int32_t(bones[nextBone++]);
            sum += units;
            if (sum >= kWeightUnits)
                break;
            // Three weights short of 31 imply a fourth, so a bone is taken without a weight. The
            // sum is below 31 here, so the subtraction cannot wrap: 12, 9 and 6 leave 4, a weight
            // of 4/31 or about 0.129. This exit also keeps k within the four slots.
            if (k == 2) {
                if (nextBone == bones.size())
                    return false;
                w[3] = float(double(kWeightUnits - sum) / kWeightUnits);
                bone[3] = int32_t(bones[nextBone++]);
                break;
            }
        }
        mesh.skin[v] = BoneInfluence4{w[0], w[1], w[2], w[3], bone[0], bone[1], bone[2], bone[3]};
    }
    return true;
}

template <class TransferT>
void CompressedMesh::Transfer(TransferT& transfer)
{
    // The order and names here form the serialized layout, so reordering or renaming a field
    // changes the format.
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_BindPoses, "m_BindPoses");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_Colors, "m_Colors");
}

// The template body is in this source file, so each transfer type used elsewhere must be
// instantiated here or it will not link.
template void CompressedMesh::Transfer(BinaryWriteTransfer&);
template void CompressedMesh::Transfer(BinaryReadTransfer&);
template void CompressedMesh::Transfer(TypeTreeTransfer&);
template void CompressedMesh::Transfer(ReferenceRemapTransfer&);
