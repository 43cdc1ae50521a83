#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Runtime/core/math/BoneInfluence4.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/geometry/mesh/PackedBitVectorFloat.h"
#include "Runtime/geometry/mesh/PackedBitVectorInt.h"

// One vertex channel read in place: the first vertex's element and the bytes
// from one vertex's element to the next. A null data pointer is an absent
// channel.
struct MeshChannelView {
    const void* data = nullptr;
    size_t stride = 0;

    bool Exists() const { return data != nullptr; }
};

// The mesh data a compressed record is made from, borrowed from the mesh.
// Channels hold float elements (positions and normals 3 floats, tangents 4,
// texture coordinates 2) and 32-bit colours. `skin` is empty or holds one
// record per vertex.
struct CompressedMeshSource {
    uint32_t vertexCount = 0;
    MeshChannelView positions;
    MeshChannelView normals;
    MeshChannelView tangents;
    MeshChannelView colors;
    MeshChannelView uv;
    MeshChannelView uv2;
    std::span<const uint16_t> indices;
    std::span<const BoneInfluence4> skin;
};

// The mesh data a compressed record rebuilds. channelMask holds bit n for
// channel n (0 positions, 1 normals, 2 colours, 3 uv, 4 uv2, 5 tangents); each
// present channel holds vertexCount elements, an absent one none. `skin` is
// empty or holds vertexCount records; `bindPoses` is filled only when the
// record carries bind poses.
struct CompressedMeshResult {
    uint32_t vertexCount = 0;
    uint32_t channelMask = 0;
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv;
    std::vector<Vector2f> uv2;
    std::vector<uint16_t> indices;
    std::vector<BoneInfluence4> skin;
    std::vector<Matrix4x4f> bindPoses;
};

// A mesh quantised into packed vectors, the form a mesh with compression
// level 1 to 3 takes on disk. Serialized as "CompressedMesh": "m_Vertices",
// "m_UV", "m_BindPoses", "m_Normals", "m_Tangents", "m_Weights",
// "m_NormalSigns", "m_TangentSigns", "m_BoneIndices", "m_Triangles",
// "m_Colors".
//
// Widths in bits per level (positions, texture coordinates before range
// growth, normals and tangents): 1: 20, 16, 8; 2: 16, 10, 8; 3: 10, 8, 6; any
// other level 0, 0, 0. Normals and tangents keep x and y and the sign of z
// (and of w); skin weights are stored in 31sts; indices and colours are
// lossless.
class CompressedMesh {
public:
    static const char* GetTypeString() { return "CompressedMesh"; }

    // The most a record may decode to: a mesh's vertex limit, and bounds on
    // the lists whose items may take no bytes at all (width 0).
    static constexpr uint32_t kMaxVertexCount = 65535;
    static constexpr uint32_t kMaxIndexCount = 1u << 24;
    static constexpr uint32_t kMaxBindPoseCount = 1u << 16;

    // Fills a fresh record from the mesh data. A mesh with a second set of
    // texture coordinates and no first one loses them and logs an error
    // (with `context` as the object).
    void FromMesh(const CompressedMeshSource& mesh, int level, InstanceID context = 0);

    // Rebuilds the mesh data. A record that cannot be decoded logs one error
    // (with `context` as the object), leaves `mesh` empty and returns false:
    // a width above 32, data shorter than its items, counts above the limits,
    // channels or signs that do not match the vertices, weight or bone lists
    // that end before the last vertex or hold more than 3 weights and 4 bones
    // per vertex.
    bool ToMesh(CompressedMeshResult& mesh, InstanceID context = 0) const;

    const PackedBitVectorFloat& GetVertices() const { return m_Vertices; }
    const PackedBitVectorFloat& GetUV() const { return m_UV; }
    const PackedBitVectorFloat& GetBindPoses() const { return m_BindPoses; }
    const PackedBitVectorFloat& GetNormals() const { return m_Normals; }
    const PackedBitVectorFloat& GetTangents() const { return m_Tangents; }
    const PackedBitVectorInt& GetWeights() const { return m_Weights; }
    const PackedBitVectorInt& GetNormalSigns() const { return m_NormalSigns; }
    const PackedBitVectorInt& GetTangentSigns() const { return m_TangentSigns; }
    const PackedBitVectorInt& GetBoneIndices() const { return m_BoneIndices; }
    const PackedBitVectorInt& GetTriangles() const { return m_Triangles; }
    const PackedBitVectorInt& GetColors() const { return m_Colors; }

    template <class TransferT>
    void Transfer(TransferT& transfer);

private:
    void EncodeUV(const CompressedMeshSource& mesh, int width, InstanceID context);
    void EncodeNormals(const CompressedMeshSource& mesh, int width);
    void EncodeTangents(const CompressedMeshSource& mesh, int width);
    void EncodeColors(const CompressedMeshSource& mesh);
    void EncodeSkin(const CompressedMeshSource& mesh);

    // The reason the record cannot be decoded, or null when it can.
    const char* FindDecodeFault() const;
    // Indices, vertex channels and bind poses of a record without faults.
    void DecodeChannels(CompressedMeshResult& mesh) const;
    void DecodeNormals(CompressedMeshResult& mesh) const;
    void DecodeTangents(CompressedMeshResult& mesh) const;
    // False when the weight or bone list ends before the last vertex.
    bool DecodeSkin(CompressedMeshResult& mesh) const;

    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_BindPoses;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorInt m_BoneIndices;
    PackedBitVectorInt m_Triangles;
    PackedBitVectorInt m_Colors;
};
