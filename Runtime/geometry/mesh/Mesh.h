#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/BoneInfluence2.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/geometry/mesh/BlendShapeData.h"
#include "Runtime/geometry/mesh/BoneInfluence.h"
#include "Runtime/geometry/mesh/MeshCollisionCache.h"
#include "Runtime/geometry/mesh/SubMesh.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/rendering/ObjectUserList.h"
#include "Runtime/scene/UserList.h"

class InternalMessageId;
class IndexFreeList;

// A per-bone box of the skin: min then max; empty is min +inf, max -inf.
struct BoneBounds {
    Vector3f min;
    Vector3f max;
};

// The geometry asset (ClassID 43, base NamedObject): vertices in a
// VertexData, 16-bit indices split into sub-meshes, an optional skin (bone
// weights and bind poses) and blend shapes, and local bounds.
//
// Every edit waits for the pending device fence first, keeps the dirty flags,
// and tells the users (UserListNodes linked with AddUser) "OnDidModifyMesh"
// and, when bounds were recomputed or set, "OnDidModifyMeshBounds" (with the
// mesh as payload) plus event 1 to the interface users. A refused edit logs
// its error and leaves the mesh exactly as it was. Meshes stored with
// compressed vertex formats ("m_StreamCompression" non-zero) ignore vertex
// edits. Main thread.
class Mesh : public NamedObject {
public:
    static constexpr const char* kTypeName = "Mesh";
    static constexpr int kTypeVersion = 8;
    // Vertex edits refuse more vertices (16-bit indices).
    static constexpr uint32_t kMaxVertexCount = 0xFFFF;

    // Option bits of SetTriangles.
    enum TriangleOptions : uint32_t {
        kIndices16Bit = 1,
        kFromScript = 4,
        kReserveOnly = 8,
        kSubMeshSpansMesh = 0x10,
        kDontComputeSubMeshBounds = 0x20,
    };

    Mesh(MemoryLabel label, ObjectCreationMode mode);
    // Releases (as ReleaseMainThreadResources), unlinks every remaining user.
    ~Mesh() override;

    // ---- Object operations ----

    // Waits for the fence, sends "OnDidModifyMeshDelete" and event 0,
    // releases the cooked physics meshes and the vertex buffer, gives the
    // mesh id back to the pool.
    bool ReleaseMainThreadResources() override;
    // The collision cache's awake step, the load-time upload
    // (UploadAfterAwake), then a mesh id when the mesh has none.
    void OnAwake(int32_t mode) override;
    // Loading thread: cooks the collision meshes "m_MeshUsageFlags" asks for.
    void OnAwakeThreaded() override;
    void CheckConsistency() override {}
    bool SkipInGarbageScan() const override { return true; }
    ClassID GetClassID() const override;
    // The serialized form; see MeshTransfer.cpp. After every read the stored
    // ranges are checked: a sub-mesh outside the index buffer or naming
    // vertices past the vertex count is emptied, a skin of the wrong length
    // and inconsistent blend shapes are removed, one error each.
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Queries ----

    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    // Copies the positions (uv: channel 0 uv, 1 uv2) out; false (nothing
    // written) when the channel is absent or not stored as floats.
    bool GetVertices(Vector3f* output) const;
    bool GetUV(int uvIndex, Vector2f* output) const;
    uint32_t SubMeshCount() const { return static_cast<uint32_t>(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SubMeshes[index]; }
    uint32_t IndexCount() const { return static_cast<uint32_t>(m_IndexBuffer.size() / 2); }
    // The sub-mesh's first index; null when the buffer is empty or the
    // sub-mesh starts outside it.
    const uint16_t* SubMeshIndices(uint32_t subMesh) const;
    ::ChannelMask ChannelMask() const { return m_VertexData.GetChannelMask(); }
    // ---- Device buffer (MeshUpload.cpp) ----

    // The mesh's vertex buffer, up to date for a shader reading `channels`
    // (0 means positions): made on first use, refilled only when vertices or
    // indices changed or a channel is wanted that is not in it yet. Null
    // without a device or without indices (an earlier buffer is deleted). A
    // mesh that gave up its CPU copies keeps returning its buffer as it is.
    VBO* EnsureVBO(::ChannelMask channels);
    // The upload step of EnsureVBO.
    void UploadBuffers(::ChannelMask channels);
    // Uploads the current vertices and indices into a caller's buffer; false,
    // doing nothing, without indices.
    bool UploadToBuffer(::ChannelMask channels, VBO& buffer);
    // Adds an opaque white colour channel when colours are wanted and the
    // mesh has vertex data but none.
    void EnsureColorChannel(::ChannelMask wanted);
    // Describes the vertex block for the device; uv2 aliases uv when the mesh
    // has uv only. The description points into the mesh's own memory.
    VertexBufferData BuildVertexBufferDescription() const;
    IndexBufferData BuildIndexBufferDescription() const;
    void SetDynamicHint() { m_IsDynamic = true; }
    bool IsDynamic() const { return m_IsDynamic; }
    // The load-time step of awake: re-lays out the vertices for this device,
    // matches the colour order, uploads meshes without a skin and lets
    // non-readable ones drop their CPU copies.
    void UploadAfterAwake();
    // Brings the colour channel into the device's vertex-colour order.
    void MatchColorOrder();
    // Becomes a copy of `source` with positions, normals and tangents
    // transformed by `matrix` (normals and tangents renormalised); indices,
    // sub-meshes, skin, uvs, colours and bounds are copied as they are.
    void CopyTransformedFrom(Mesh& source, const Matrix4x4f& matrix);
    ::ChannelMask ChannelsInVBO() const { return m_ChannelsInVBO; }
    VBO* GetVBO() const { return m_VBO; }
    bool KeepsVertices() const { return m_KeepVertices; }
    bool KeepsIndices() const { return m_KeepIndices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    void SetInternalBuffer(bool internal) { m_InternalBuffer = internal; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    uint32_t PrimitiveCount() const;
    // Skinned when the mesh has a skin or a blend-shape channel.
    ::StreamLayout StreamLayout() const;
    // By "m_StreamCompression"; full floats when the device allows no
    // compressed formats.
    ChannelFormatTable ChannelFormats() const;

    // ---- Vertex edits ----

    void SetVertices(const Vector3f* vertices, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUV(int uvIndex, const Vector2f* uv, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void SetColors(const ColorRGBA* colors, uint32_t count);
    // Re-lays out the vertices when anything differs; the skin follows the
    // count. Returns the channels added.
    ::ChannelMask ResizeVertices(uint32_t count, ::ChannelMask channels, const ::StreamLayout& layout,
                                 const ChannelFormatTable& formats);
    ::ChannelMask ResizeVertexData(uint32_t count, ::ChannelMask channels);
    // Defaults of new vertices: zero, colours opaque white, uv2 = uv.
    void InitNewVertices(uint32_t first, uint32_t count, ::ChannelMask channels);

    // ---- Index edits ----

    void SetSubMeshCount(uint32_t count, bool recomputeBounds);
    bool SetTriangles(const void* indices, uint32_t count, uint32_t subMesh, uint32_t topology, uint32_t options);
    bool SetTrianglesFromScript(const int32_t* indices, uint32_t count);
    // Appends the sub-mesh as a triangle list.
    void GetTriangles(std::vector<uint32_t>& triangles, uint32_t subMesh) const;
    void GetAllTriangles(std::vector<uint32_t>& triangles) const;

    // ---- Bounds and derived data ----

    void ComputeBounds();
    void ComputeSubMeshBounds(uint32_t subMesh);
    void RecomputeBounds();
    void SetBounds(const AABB& bounds);
    const AABB& GetBounds() const { return m_LocalAABB; }
    void RecalculateNormals();

    // ---- Skin and blend shapes (MeshSkin.cpp) ----

    bool SetBoneWeights(const BoneInfluence* weights, uint32_t count);
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    // Highest and lowest bone index over every slot, 0 for no skin.
    int MaxBoneIndex();
    int MinBoneIndex();
    // The skin with 4, 2 or 1 bones per vertex; null for no skin or another count.
    const void* SkinForBonesPerVertex(int bones);
    // One box per bind pose.
    const std::vector<BoneBounds>& CachedBoneBounds();
    const LabeledArray<BoneInfluence>& GetSkin() const { return m_Skin; }
    const LabeledArray<Matrix4x4f>& GetBindPoses() const { return m_BindPose; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    LabeledArray<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    // The id of the root bone's name among the bone names; 0 when none.
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }

    // ---- Physics ----

    // The shared unscaled kit meshes, cooked on first use (null when that
    // fails). Stale once positions or indices changed after one was cooked.
    NxTriangleMesh* CollisionTriangleMesh() { return m_CollisionCache.TriangleMesh(*this); }
    NxConvexMesh* CollisionConvexMesh() { return m_CollisionCache.ConvexMesh(*this); }
    bool IsCollisionCacheStale() const { return m_CollisionCache.IsStale(); }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    // ---- State ----

    void Clear(bool keepVertexLayout);
    // Tells the users "OnDidModifyMesh"; a change of positions or indices
    // also marks the collision cache stale.
    void MarkDirty(::ChannelMask channels, bool indicesChanged);
    // Sends the message to every user with the mesh as payload.
    void NotifyUsers(const InternalMessageId& message);
    // Remembers the fence of a device job that reads the mesh's buffers.
    void SetPendingFence(uint32_t fence);
    void WaitForPendingFence();

    // The components that use the mesh (mesh colliders among them); they
    // receive its internal messages.
    void AddUser(UserListNode& node) { m_UsersList.AddUser(node); }
    ObjectUserList& GetObjectUsers() { return m_ObjectUsers; }
    uint32_t GetMeshID() const { return m_MeshID; }
    // The component this mesh is the private instance of (0: a shared mesh).
    InstanceID GetInstantiatedFor() const { return m_InstantiatedFor; }
    void SetInstantiatedFor(InstanceID owner) { m_InstantiatedFor = owner; }
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(uint8_t value) { m_StreamCompression = value; }
    uint8_t GetColorOrder() const { return m_ColorOrder; }
    // The writable vertex data, index buffer and sub-meshes: what the mesh
    // knows of its positions' range and of the vertices its indices name is
    // forgotten, as the caller may change them.
    VertexData& GetVertexData()
    {
        ForgetKnownRanges();
        return m_VertexData;
    }
    const VertexData& GetVertexData() const { return m_VertexData; }
    LabeledArray<uint8_t>& GetIndexBuffer()
    {
        ForgetKnownRanges();
        return m_IndexBuffer;
    }
    const LabeledArray<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    std::vector<SubMesh>& GetSubMeshes()
    {
        ForgetKnownRanges();
        return m_SubMeshes;
    }
    LabeledArray<BoneInfluence>& GetSkinForWriting() { return m_Skin; }
    LabeledArray<Matrix4x4f>& GetBindPosesForWriting() { return m_BindPose; }

private:
    // The min and max of the positions SetVertices last wrote, for the
    // vertex block they were written into: recalculated bounds take them
    // instead of reading the positions back from the interleaved stream.
    // With them the range of the leading run of vertices the only sub-mesh
    // spans when it ends before the last vertex (storage longer than what is
    // drawn), leadCount 0 when there is none.
    struct KnownPositionsRange {
        const uint8_t* positions = nullptr;
        uint32_t count = 0;
        Vector3f min;
        Vector3f max;
        uint32_t leadCount = 0;
        Vector3f leadMin;
        Vector3f leadMax;
    };
    // Whether a sub-mesh's indices name every vertex below `vertexCount`
    // and none beyond, as last found; and the same for the leading run of
    // `runCount` vertices.
    struct KnownCoverage {
        uint32_t vertexCount = 0;
        bool namesEveryVertex = false;
        uint32_t runCount = 0;
        bool namesRun = false;
    };

    // Called by every change of the positions, indices or sub-meshes other
    // than SetVertices' own write of the positions.
    void ForgetKnownRanges()
    {
        m_KnownPositions.positions = nullptr;
        m_KnownCoverage.clear();
    }
    // Whether the sub-mesh's indices name every vertex, found once for these
    // indices and this vertex count.
    bool SubMeshNamesEveryVertex(uint32_t subMesh, const uint16_t* indices, uint32_t used);
    // The vertices the only sub-mesh spans from the first on when they end
    // before the last vertex, else 0.
    uint32_t LeadingRun(uint32_t vertexCount) const;
    // Whether the known leading run's range serves as the sub-mesh's: the
    // positions are the ones SetVertices wrote and the sub-mesh's indices
    // name every vertex of the run and none beyond, found once.
    bool SubMeshDrawsKnownRun(uint32_t subMesh, const uint16_t* indices, uint32_t used);
    // True when values were written into the channel.
    template <class T>
    bool SetChannel(int channel, const char* name, const T* values, uint32_t count);
    void SetIndexRange(uint32_t subMesh, const void* indices, uint32_t count, bool indices16, bool copy);
    void UpdateSubMeshVertexRange(uint32_t subMesh);
    // Deletes the vertex buffer through the current device (directly when
    // there is none).
    void ReleaseVBO();
    void BoundsChanged();
    // The local bounds from the positions' min and max (widened by the blend
    // shapes), then every sub-mesh's.
    void SetBoundsFromRange(Vector3f min, Vector3f max);
    // indicesChecked: every index of the sub-mesh is known to be below the
    // vertex count. positionsRange, when given, holds the min and max of all
    // the positions: a sub-mesh that names every vertex takes it as it is.
    void ComputeSubMeshBounds(uint32_t subMesh, bool indicesChecked, const Vector3f* positionsRange = nullptr);
    void FreeSkinCaches();
    void ComputeBoneBounds(std::vector<BoneBounds>& bounds);
    bool IndicesBelow(uint32_t count) const;
    // Repairs what a read left inconsistent; see TransferRead.
    void CheckLoadedData();
    template <class TransferT>
    void TransferHead(TransferT& transfer);
    template <class TransferT>
    void TransferTail(TransferT& transfer);

    VertexData m_VertexData;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint32_t m_MeshID = 0;
    int32_t m_MeshUsageFlags = 0;
    LabeledArray<uint8_t> m_IndexBuffer{LabelAllocator<uint8_t>(MemoryLabel::VertexData)};
    std::vector<SubMesh> m_SubMeshes;
    LabeledArray<Matrix4x4f> m_BindPose{LabelAllocator<Matrix4x4f>(MemoryLabel::Geometry)};
    BlendShapeData m_Shapes;
    LabeledArray<uint32_t> m_BoneNameHashes{LabelAllocator<uint32_t>(MemoryLabel::Geometry)};
    uint32_t m_RootBoneNameHash = 0;
    std::vector<BoneBounds> m_CachedBoneBounds;
    LabeledArray<BoneInfluence> m_Skin{LabelAllocator<BoneInfluence>(MemoryLabel::Geometry)};
    std::vector<BoneInfluence2> m_CachedSkin2;
    std::vector<int32_t> m_CachedSkin1;
    int32_t m_MaxBoneIndex = -1;  // -1: not computed yet
    int32_t m_MinBoneIndex = 0;
    AABB m_LocalAABB;
    UserList m_UsersList;
    ObjectUserList m_ObjectUsers;
    uint32_t m_PendingFence = 0;
    bool m_FencePending = false;
    MeshCollisionCache m_CollisionCache;
    InstanceID m_InstantiatedFor = 0;
    bool m_VerticesDirty = true;
    VBO* m_VBO = nullptr;
    bool m_IndicesDirty = true;
    bool m_IsDynamic = false;
    bool m_InternalBuffer = false;
    uint8_t m_ColorOrder = 0;
    ::ChannelMask m_ChannelsInVBO = 0;
    KnownPositionsRange m_KnownPositions;
    // One entry a sub-mesh once any was found; empty when unknown.
    std::vector<KnownCoverage> m_KnownCoverage;
};

// The process-wide pool of mesh ids (1, 2, …; a released id is reused first).
IndexFreeList& MeshIdPool();

// Four float channels to bytes: each clamped to [0, 1] (NaN gives 0), times
// 255, plus 0.5, truncated.
ColorRGBA32 ConvertColorToRGBA32(const ColorRGBA& color);

// A new empty mesh made from code under the label: a run-time instance id,
// reset, then awake with the mode (how canvases and terrains make theirs).
Mesh* CreateMeshObject(int32_t awakeMode, MemoryLabel label);

// Register callback: ("Mesh", 43, base NamedObject).
void DeclareMeshClass();
