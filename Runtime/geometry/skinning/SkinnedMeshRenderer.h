#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/UserListNode.h"

class GPUSkinningInfo;
class Mesh;
class SkinnedCloth;
class Transform;
class VBO;
struct AnimatorPoseRequest;
struct SkinningJobInput;

// Draws a mesh deformed every frame by bone transforms and blend-shape
// weights (ClassID 137). It holds the mesh, the bones (one per bind pose),
// the root bone whose space its bounds box ("m_AABB") lives in, and one
// weight per blend-shape channel. While visible, enabled and active it is on
// the list the frame's skinning pass walks. Main thread.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    ClassID GetClassID() const override;
    // A GPU skinning object from the device when there is none yet; the
    // Renderer awake, the cached mesh, list membership, dirty bounds, and the
    // weights cut or padded (with 0) to the mesh's channel count.
    void OnAwake(int32_t mode) override;
    // Quality 0, not updating off-screen, a zero box.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Deactivate(int32_t mode) override;
    // The bounds update: world placement of the root bone, bounds from the
    // pose when updating off-screen, else "m_AABB" moved with the root.
    void RefreshTransformInfo() override;
    // A renderer with a root bone or updating off-screen queues itself again
    // so that its bounds follow the pose every frame, seen or not.
    void UpdateRenderer() override;
    bool GetLocalBounds(AABB& bounds) const override;
    // Draws the sub-mesh from the skinned buffer, skinning now on the CPU
    // when the buffer is stale or the renderer just became visible. A mesh
    // with neither bone influences nor blend-shape channels logs
    // "SkinnedMeshRenderer requires a mesh with skinning or blendshape
    // information." and draws nothing.
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;

    // ---- Mesh, bones and weights ----

    Mesh* SharedMesh() const;
    void SetMesh(Mesh* mesh);
    InstanceID GetMeshReference() const { return m_Mesh.GetInstanceID(); }
    // Replaces the bones; a non-empty list unbinds the animator.
    void SetBones(const InstanceID* bones, uint32_t count);
    const LabeledArray<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(InstanceID bone);
    // 0 past the weight list or the channel count.
    float BlendShapeWeight(uint32_t index) const;
    // Logs "Array index (%d) is out of bounds (size=%d)" and changes nothing
    // past the channel count; else grows the list to the channel count first.
    void SetBlendShapeWeight(uint32_t index, float value);
    const LabeledArray<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    LabeledArray<float>& GetBlendShapeWeightsForWriting() { return m_BlendShapeWeights; }
    uint32_t GetBlendShapeChannelCount() const { return m_ChannelCount; }
    int32_t GetQuality() const { return m_Quality; }
    void SetQuality(int32_t quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool value) { m_UpdateWhenOffscreen = value; }
    const AABB& GetStoredBounds() const { return m_AABB; }
    void SetStoredBounds(const AABB& bounds);
    bool IsStoredBoundsDirty() const { return m_DirtyAABB; }
    bool IsMeshChanged() const { return m_MeshChanged; }

    // ---- Pose ----

    // The root bone's transform, else the renderer's effective transform.
    Transform* RootBoneOrTransform() const;
    // World matrices of the first `count` bones (a missing one is the
    // identity); false for no bone, too many asked, or none resolving. Bones
    // from an animator's skeleton when the renderer has none of its own.
    bool BoneWorldMatrices(Matrix4x4f* out, uint32_t count);
    // Grows min/max by each used bone's bind-space box moved by its matrix;
    // false without a mesh or when the mesh has bones past `count`.
    bool BoundsFromBones(const Matrix4x4f* bones, uint32_t count, Vector3f& min, Vector3f& max) const;
    // Bounds of the pose in the root's space.
    bool RootSpaceBounds(AABB& out);
    // Checks the mesh's bone names against its bind poses and binds the
    // animator on the game object or an ancestor, its skeleton nodes mapped
    // by the animation module (no indices when it refuses); "Bones do not
    // match bindpose." (mesh as context) on every attempt with differing
    // counts. While bound the renderer listens to the animator's events:
    // kind 3 (the animator cleared its bound state) and kind 2 (destroyed)
    // drop the mapping, and the next skinning maps again.
    void BindAnimator();
    void UnbindAnimator();
    bool IsMappedToAnimator() const { return !m_SkeletonIndices.empty(); }

    // ---- Messages and the active list ----

    void BecameVisible();
    void BecameInvisible();
    void OnMeshDeleted();
    void OnMeshModified() { m_MeshChanged = true; }
    // Joins or leaves the active list to match visible, active and enabled.
    void UpdateActiveListMembership(bool active);
    bool IsInActiveList() const { return m_ActiveLink.next != nullptr; }
    bool IsSkinVisible() const { return m_Visible; }
    // The renderers on the active list, in joining order.
    static int ActiveCount();
    static SkinnedMeshRenderer* ActiveAt(int index);

    // ---- Skinning (SkinnedMeshRendererSkinning.cpp) ----

    // Bits of the skinning pass flags.
    enum SkinningFlags : uint32_t {
        kSkinToMemory = 2,      // into the CPU skin buffer, not the vertex buffer
        kRootTranslationOnly = 4,
        kAllowGPUSkinning = 8,
    };
    // The pass over the active list: the per-frame one (renderers without
    // cloth, GPU allowed) or the cloth pass (renderers with cloth, into
    // memory; their buffers are handed to the cloth). Each prepared renderer
    // is skinned in one device batch the pass waits for; `prepared`, when
    // given, receives them in list order.
    static void UpdateAllSkinning(bool clothPass = false, std::vector<SkinnedMeshRenderer*>* prepared = nullptr);
    // After the cloth jobs: each renderer's CPU skin buffer into its vertex
    // buffer (a buffer that does not map is skipped).
    static void UploadClothSkinning(const std::vector<SkinnedMeshRenderer*>& renderers);
    // Fills a cleared job for this frame; false (and "Bone influences do
    // not match bones." for a bone index outside the bind poses) when the
    // renderer cannot be skinned.
    // With a pose request and bones from an animator's skeleton, the request
    // is filled for the animation module's pose job instead of computing the
    // skin matrices here.
    bool PrepareSkinning(ChannelMask channels, uint32_t flags, SkinningJobInput& job,
                         AnimatorPoseRequest* request = nullptr);
    void SubmitSkinning(SkinningJobInput& job, bool lastGPUJob, uint32_t fence, uint32_t flags);
    // Skins alone on the CPU, now.
    bool SkinNow(ChannelMask channels);
    // root × bone world matrix × bind pose for the first `count` bones.
    bool SkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, uint32_t count);
    // Blend-shape channels applied: one past the last weight above 0.0001.
    int ActiveBlendShapeCount() const;

    void SetCloth(SkinnedCloth* cloth) { m_Cloth = cloth; }
    SkinnedCloth* GetCloth() const { return m_Cloth; }
    VBO* GetSkinVBO() const { return m_SkinVBO; }
    GPUSkinningInfo* GetGPUSkinningInfo() const { return m_GPUSkinningInfo; }
    const LabeledArray<uint8_t>& GetCPUSkinBuffer() const { return m_CPUSkinBuffer; }
    ChannelMask GetSkinChannelMask() const { return m_ChannelMask; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void UpdateCachedMesh();
    bool IsSkinnedForBounds() const;
    Object* BoundAnimator() const;
    void DropAnimator(Object* animator);
    static void OnAnimatorEvent(void* userData, Object* animator, int32_t kind);
    bool FillSkinningJob(ChannelMask channels, uint32_t flags, SkinningJobInput& job, AnimatorPoseRequest* request);
    bool EnsureSkinVBO(bool skin, bool blend, bool gpu);
    // Without a request, or with bones of its own, the renderer computes its
    // skin matrices itself; unbound when no animator skeleton binds.
    enum PoseRequestResult { kPoseNotRequested, kPoseRequested, kPoseUnbound };
    PoseRequestResult FillPoseRequest(AnimatorPoseRequest* request, const Matrix4x4f& root,
                                      const SkinningJobInput& job);
    void HandClothBuffers(const SkinningJobInput& job);

    struct ActiveLink {
        ActiveLink* previous = nullptr;
        ActiveLink* next = nullptr;
        SkinnedMeshRenderer* owner = nullptr;
    };
    static ActiveLink& ActiveHead();
    void LeaveActiveList();

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    LabeledArray<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    // The bound animator, looked up by its id at each use (it may be
    // destroyed while bound).
    InstanceID m_BoundAnimator = 0;
    LabeledArray<uint16_t> m_SkeletonIndices;
    uint32_t m_ChannelCount = 0;
    LabeledArray<float> m_BlendShapeWeights;
    AABB m_AABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    bool m_MeshChanged = false;
    bool m_SkinAtDraw = false;
    bool m_GPUSourceSet = false;
    ChannelMask m_ChannelMask = 0;
    VBO* m_SkinVBO = nullptr;
    LabeledArray<uint8_t> m_CPUSkinBuffer;
    SkinnedCloth* m_Cloth = nullptr;
    GPUSkinningInfo* m_GPUSkinningInfo = nullptr;
    UserListNode m_MeshUser;
    ActiveLink m_ActiveLink;
};

// Register callback: ("SkinnedMeshRenderer", 137, base Renderer).
void DeclareSkinnedMeshRendererClass();
// Init callback: the message handlers, the field renames and the
// blend-shape animation binding; clean-up releases the binding.
void InitializeSkinnedMeshRendererClass();
void CleanupSkinnedMeshRendererClass();
