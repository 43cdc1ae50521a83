/*
 * Keeps a skinned mesh renderer's link to its mesh, bones and animator, and works out where it
 * stands and how large its bounds are. A mesh change flows through UpdateCachedMesh, which
 * refreshes the cached pointer and channel count and drops the animator mapping, to be bound again
 * at the next request for bone matrices. Bone matrices come from the renderer's own bones or, when
 * it has none, from the animator's skeleton, and feed both the bounds here and the skinning pass.
 * Visibility messages and updates decide membership of one static intrusive list, which that pass
 * walks, so each change of visible, active or enabled must reach UpdateActiveListMembership.
 */
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/animation/IAnimation.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/SubMesh.h"
#include "Runtime/geometry/skinning/BlendshapePropertyBinding.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kSkinnedFieldFlags = 2048;
constexpr int32_t kSkinnedHiddenFlags = 1;
// Marks the corners of a bone box that no vertex has grown, which BoundsFromBones tests for by
// exact comparison.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The cast is unchecked. It holds because the handlers below are registered for the
// SkinnedMeshRenderer class only.
SkinnedMeshRenderer& AsSkinned(Object* receiver)
{
    return *static_cast<SkinnedMeshRenderer*>(receiver);
}

void HandleBecameVisible(Object* receiver, int32_t, MessagePayload&)
{
    AsSkinned(receiver).BecameVisible();
}
void HandleBecameInvisible(Object* receiver, int32_t, MessagePayload&)
{
    AsSkinned(receiver).BecameInvisible();
}
void HandleMeshDelete(Object* receiver, int32_t, MessagePayload&)
{
    AsSkinned(receiver).OnMeshDeleted();
}
void HandleMeshModified(Object* receiver, int32_t, MessagePayload&)
{
    AsSkinned(receiver).OnMeshModified();
}

// Falls back to 4 influences while no quality settings are loaded. BonesPerVertex in the skinning
// code applies the same rule, and the two must agree for the transform type to match the skinning.
int32_t CurrentBlendWeights()
{
    QualitySettings* settings = QualitySettingsIfLoaded();
    return settings != nullptr ? settings->GetCurrent().blendWeights : 4;
}

// AABB takes a centre and half sizes, not corners: min (0,0,0) and max (2,4,6) give centre (1,2,3)
// and extent (1,2,3).
AABB BoxFromMinMax(const Vector3f& min, const Vector3f& max)
{
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

} // namespace

// ---- Construction ----

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSkinnedMesh),
      m_Bones(LabelAllocator<PPtr<Transform>>(MemoryLabel::DynamicArray)),
      m_SkeletonIndices(LabelAllocator<uint16_t>(MemoryLabel::DynamicArray)),
      m_BlendShapeWeights(LabelAllocator<float>(label)),
      m_CPUSkinBuffer(LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)),
      m_MeshUser(this)
{
    // The list links carry no other way back to the renderer, so ActiveAt and the skinning pass
    // depend on this pointer.
    m_ActiveLink.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // The list and the animator's callback both hold raw pointers to this object, so both must let
    // go before its memory does.
    LeaveActiveList();
    UnbindAnimator();
    m_MeshUser.Detach();
    if (m_GPUSkinningInfo != nullptr || m_SkinVBO != nullptr) {
        // Both came from the device that is current now.
        if (GfxDevice* device = CurrentGfxDevice()) {
            if (m_GPUSkinningInfo != nullptr)
                device->DeleteGPUSkinningInfo(m_GPUSkinningInfo);
            if (m_SkinVBO != nullptr)
                device->DeleteVBO(m_SkinVBO);
        }
    }
}

ClassID SkinnedMeshRenderer::GetClassID() const
{
    return ClassIDs::SkinnedMeshRenderer;
}

void SkinnedMeshRenderer::Reset()
{
    Renderer::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SkinnedMeshRenderer::OnAwake(int32_t mode)
{
    // Created once and kept over later awakes. Without a device it stays null, and the skinning
    // code then takes the CPU path.
    if (m_GPUSkinningInfo == nullptr)
        if (GfxDevice* device = CurrentGfxDevice())
            m_GPUSkinningInfo = device->CreateGPUSkinningInfo();
    Renderer::OnAwake(mode);
    UpdateCachedMesh();
    GameObject* gameObject = GetGameObjectPtr();
    UpdateActiveListMembership(gameObject != nullptr && gameObject->IsActiveInHierarchy());
    MarkBoundsDirty();
    // Has to follow UpdateCachedMesh, which sets the channel count. With 5 channels, 3 loaded
    // weights gain two zeros and 8 loaded weights lose the last three.
    m_BlendShapeWeights.resize(m_ChannelCount, 0.0f);
}

void SkinnedMeshRenderer::Deactivate(int32_t mode)
{
    Renderer::Deactivate(mode);
    // A deactivated renderer must not be skinned by the pass, and its animator should no longer
    // call back into it.
    LeaveActiveList();
    UnbindAnimator();
}

// ---- Serialization ----

template <class TransferT>
void SkinnedMeshRenderer::TransferFields(TransferT& transfer)
{
    // Remapping visits only the fields that refer to other objects. The other branch is the stored
    // layout, shared by reading, writing and the type tree, so a change of order or alignment
    // there changes all three together.
    if constexpr (std::is_same_v<TransferT, ReferenceRemapTransfer>) {
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Bones, "m_Bones", kSkinnedHiddenFlags);
        transfer.Transfer(m_RootBone, "m_RootBone");
    } else {
        transfer.Transfer(m_Quality, "m_Quality", kSkinnedFieldFlags);
        transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kSkinnedFieldFlags);
        // Pads after the single bool so that the mesh reference starts on a four-byte boundary.
        transfer.AlignTo4();
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Bones, "m_Bones", kSkinnedHiddenFlags);
        transfer.AlignTo4();
        transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
        transfer.Transfer(m_RootBone, "m_RootBone");
        TransferMeshBox(transfer, m_AABB, "m_AABB", 0);
        transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kSkinnedHiddenFlags);
        transfer.AlignTo4();
    }
}

void SkinnedMeshRenderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    TransferFields(transfer);
}

void SkinnedMeshRenderer::TransferRead(BinaryReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    TransferFields(transfer);
}

void SkinnedMeshRenderer::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Renderer::TransferReferences(transfer);
    TransferFields(transfer);
}

void SkinnedMeshRenderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Mesh, bones and weights ----

Mesh* SkinnedMeshRenderer::SharedMesh() const
{
    return m_Mesh.Resolve();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    // An id of 0 stands for no mesh. The id is what gets stored, and the cached pointer is derived
    // from it on the next line.
    m_Mesh.SetInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh) {
        // Stays set until the skinning code has uploaded the new mesh to its buffers, which may be
        // several frames later for a renderer out of sight.
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        MarkTransformDirty();
        // There is one user node per renderer, so it leaves the old mesh's list before joining the
        // new one's.
        m_MeshUser.Detach();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshUser);
    }
    // Read again even when the mesh is the same object, since its blend shapes may have changed.
    m_ChannelCount = mesh != nullptr ? static_cast<uint32_t>(mesh->GetBlendShapeData().channels.size()) : 0;
    // The skeleton indices follow the order of the mesh's bone names, so they mean nothing for
    // another mesh.
    UnbindAnimator();
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    // Clears the raw pointer before anything can follow it. The reference in m_Mesh keeps its id,
    // and a channel count of 0 makes every weight read as 0.
    m_CachedMesh = nullptr;
    m_ChannelCount = 0;
}

void SkinnedMeshRenderer::SetBones(const InstanceID* bones, uint32_t count)
{
    // Assigning fresh references first drops all former bones, also when the new list is longer or
    // shorter.
    m_Bones.assign(count, PPtr<Transform>());
    for (uint32_t i = 0; i < count; ++i)
        m_Bones[i].SetInstanceID(bones[i]);
    // Own bones take precedence over the animator's skeleton, so the mapping is no longer needed.
    // An empty list keeps it, because then the skeleton is still the source.
    if (count != 0)
        UnbindAnimator();
}

void SkinnedMeshRenderer::SetRootBone(InstanceID bone)
{
    m_RootBone.SetInstanceID(bone);
    MarkTransformDirty();
}

float SkinnedMeshRenderer::BlendShapeWeight(uint32_t index) const
{
    // Both limits matter: after a mesh change the list can be longer or shorter than the channel
    // count.
    return index < m_BlendShapeWeights.size() && index < m_ChannelCount ? m_BlendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float value)
{
    if (index >= m_ChannelCount) {
        ErrorString(PrintfToString("Array index (%d) is out of bounds (size=%d)", static_cast<int>(index),
                                   static_cast<int>(m_BlendShapeWeights.size()))
                        .c_str());
        return;
    }
    // Grows straight to the full channel count, not just to the index. With 5 channels and 2
    // stored weights, index 3 grows the list to 5, while index 1 fits and leaves it at 2.
    if (m_BlendShapeWeights.size() < index + 1)
        m_BlendShapeWeights.resize(m_ChannelCount, 0.0f);
    m_BlendShapeWeights[index] = value;
}

void SkinnedMeshRenderer::SetStoredBounds(const AABB& bounds)
{
    m_AABB = bounds;
    // Keeps RefreshTransformInfo from replacing the given box with one computed from the pose.
    m_DirtyAABB = false;
    MarkBoundsDirty();
}

// ---- Animator ----

void SkinnedMeshRenderer::UnbindAnimator()
{
    // The lookup gives null for an animator that is already destroyed; the mapping is still
    // cleared then, just without a detach.
    DropAnimator(BoundAnimator());
}

// Takes the animator as an argument so that the event callback can pass the one it was called for,
// without a lookup by id while that object may be on its way out.
void SkinnedMeshRenderer::DropAnimator(Object* animator)
{
    if (animator != nullptr)
        Object::DetachEventCallback(animator, &SkinnedMeshRenderer::OnAnimatorEvent, this);
    m_SkeletonIndices.clear();
    // Clearing alone would keep the capacity; this gives the memory back as well.
    m_SkeletonIndices.shrink_to_fit();
    m_BoundAnimator = 0;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object* animator, int32_t kind)
{
    // The animator dropped its bound state (or is going): the skeleton
    // mapping is stale, and the next skinning maps again.
    if (kind == kObjectEventAnimatorChanged || kind == kObjectEventDestroyed)
        static_cast<SkinnedMeshRenderer*>(userData)->DropAnimator(animator);
}

Object* SkinnedMeshRenderer::BoundAnimator() const
{
    return m_BoundAnimator != 0 ? Object::FindInstanceID(m_BoundAnimator) : nullptr;
}

void SkinnedMeshRenderer::BindAnimator()
{
    // Starting unbound keeps it to one callback per renderer, however often binding is tried.
    UnbindAnimator();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    // Each bone needs a name to find its skeleton node and a bind pose to skin with. With
    // differing counts the indices could not be paired with the bind poses.
    if (mesh->GetBoneNameHashes().size() != mesh->GetBindPoses().size()) {
        ErrorString("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Component* animator = gameObject->QueryComponentInParents(ClassIDs::Animator);
    IAnimation* animation = AnimationInterface();
    if (animator == nullptr || animation == nullptr)
        return;
    // Stored even if the mapping is refused below, because the callback is attached in both cases
    // and the next UnbindAnimator finds the animator to detach from by this id.
    m_BoundAnimator = animator->GetInstanceID();
    // The module maps the mesh's bone names onto the animator's skeleton; a
    // refusal leaves no indices, and the next skinning binds again.
    const LabeledArray<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // One slot per bone name, sized beforehand because the module writes through the raw pointer.
    m_SkeletonIndices.assign(hashes.size(), 0);
    if (!animation->MapBonesToSkeleton(*animator, reinterpret_cast<const int32_t*>(hashes.data()),
                                       static_cast<int>(hashes.size()),
                                       reinterpret_cast<int16_t*>(m_SkeletonIndices.data())))
        m_SkeletonIndices.clear();
    // Listening starts after the mapping: mapping may bind the animator,
    // which tells its listeners first.
    Object::AttachEventCallback(animator, &SkinnedMeshRenderer::OnAnimatorEvent, this);
}

// ---- Pose and bounds ----

Transform* SkinnedMeshRenderer::RootBoneOrTransform() const
{
    if (Transform* root = m_RootBone.Resolve())
        return root;
    return EffectiveTransform();
}

bool SkinnedMeshRenderer::BoneWorldMatrices(Matrix4x4f* out, uint32_t count)
{
    // Two sources of matrices: the animator's skeleton when the renderer lists no bones but the
    // mesh has bind poses, otherwise the listed bones.
    if (m_Bones.empty() && m_CachedMesh != nullptr && !m_CachedMesh->GetBindPoses().empty()) {
        if (!m_SkeletonIndices.empty() && BoundAnimator() == nullptr)
            UnbindAnimator();  // the animator went away: bind anew
        // Binding happens lazily here, so a dropped mapping comes back at the next request without
        // anyone asking for it.
        if (m_SkeletonIndices.empty())
            BindAnimator();
        IAnimation* animation = AnimationInterface();
        Object* animator = BoundAnimator();
        // Also catches a bind that has just failed. The count check keeps the module from reading
        // past the index list.
        if (m_SkeletonIndices.empty() || animation == nullptr || animator == nullptr ||
            count > m_SkeletonIndices.size())
            return false;
        return animation->ComputeBoneMatrices(*animator, m_SkeletonIndices.data(), static_cast<int>(count), out);
    }
    if (count == 0 || count > m_Bones.size())
        return false;
    // Some missing bones are tolerated, all missing are not: of three bones with the middle one
    // gone, it gets the identity and the result is true; with all three gone the result is false.
    bool anyResolved = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (Transform* bone = m_Bones[i].Resolve()) {
            bone->CalculateLocalToWorldMatrix(out[i]);
            anyResolved = true;
        } else {
            out[i].MakeIdentity();
        }
    }
    return anyResolved;
}

bool SkinnedMeshRenderer::BoundsFromBones(const Matrix4x4f* bones, uint32_t count, Vector3f& min,
                                          Vector3f& max) const
{
    Mesh* mesh = m_CachedMesh;
    // Indices start at 0, so with a count of 20 a highest index of 19 passes and 20 is refused.
    if (mesh == nullptr || mesh->MaxBoneIndex() >= static_cast<int>(count))
        return false;
    const std::vector<BoneBounds>& boxes = mesh->CachedBoneBounds();
    if (boxes.size() < count)
        return false;
    // Starts inside out so that the first used box sets both corners. Whatever the caller had in
    // them is overwritten.
    min = Vector3f(kInf, kInf, kInf);
    max = Vector3f(-kInf, -kInf, -kInf);
    for (uint32_t i = 0; i < count; ++i) {
        const BoneBounds& box = boxes[i];
        // A bone that moves no vertex keeps its infinite corners. Its centre would be infinity
        // minus infinity, which is NaN and would spoil the result, so it is skipped.
        if ((box.min.x == kInf && box.min.y == kInf && box.min.z == kInf) ||
            (box.max.x == -kInf && box.max.y == -kInf && box.max.z == -kInf))
            continue;
        const AABB moved = TransformAABB(BoxFromMinMax(box.min, box.max), bones[i]);
        for (int axis = 0; axis < 3; ++axis) {
            min[axis] = std::min(min[axis], moved.m_Center[axis] - moved.m_Extent[axis]);
            max[axis] = std::max(max[axis], moved.m_Center[axis] + moved.m_Extent[axis]);
        }
    }
    return true;
}

bool SkinnedMeshRenderer::RootSpaceBounds(AABB& out)
{
    const uint32_t count = m_CachedMesh != nullptr ? static_cast<uint32_t>(m_CachedMesh->GetBindPoses().size()) : 0;
    // At least one element, so that data() is a real address even when the mesh has no bind poses.
    std::vector<Matrix4x4f> bones(std::max<uint32_t>(count, 1));
    if (!BoneWorldMatrices(bones.data(), count))
        return false;
    Transform* root = RootBoneOrTransform();
    if (root != nullptr) {
        // Placing the root's inverse in front of each bone matrix removes the root's own movement,
        // so the box can be stored and later moved with the root.
        const Matrix4x4f worldToRoot = root->GetWorldToLocalMatrix();
        for (uint32_t i = 0; i < count; ++i) {
            Matrix4x4f local = worldToRoot;
            local *= bones[i];
            bones[i] = local;
        }
    }
    Vector3f min, max;
    if (!BoundsFromBones(bones.data(), count, min, max))
        return false;
    out = BoxFromMinMax(min, max);
    return true;
}

bool SkinnedMeshRenderer::IsSkinnedForBounds() const
{
    // A missing mesh counts as skinned. RefreshTransformInfo relies on that: its unskinned branch
    // reads the mesh without a null check.
    return m_CachedMesh == nullptr || !m_CachedMesh->GetSkin().empty();
}

bool SkinnedMeshRenderer::GetLocalBounds(AABB& bounds) const
{
    // Returns what the last RefreshTransformInfo left and computes nothing itself.
    bounds = m_TransformInfo.localAABB;
    return true;
}

void SkinnedMeshRenderer::RefreshTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    Transform* root = RootBoneOrTransform();
    Matrix4x4f rootMatrix;
    rootMatrix.MakeIdentity();
    uint32_t rootType = 0;
    Vector3f position(0, 0, 0);
    Quaternionf rotation;
    if (root != nullptr) {
        rootType = root->CalculateLocalToWorldMatrix(rootMatrix);
        position = root->GetPosition();
        rotation = root->GetRotation();
    }
    const bool skinned = IsSkinnedForBounds();
    info.invScale = 1.0f;
    // Skinned vertices already contain the scale of the bones and are expressed in the root's
    // frame without scale, so drawing them with the full matrix would scale twice. An unskinned
    // mesh has no bones to carry the scale and needs the full matrix.
    if (!skinned && rootType != 0) {
        info.worldMatrix = rootMatrix;
        float scale = 1.0f;
        info.transformType = static_cast<uint32_t>(ClassifyMatrixScale(rootMatrix, scale, 1e-5f));
        // A uniform scale of 2 gives 0.5. A zero scale keeps the default of 1 and avoids the
        // division.
        if (info.transformType == 1 && scale != 0.0f)
            info.invScale = 1.0f / scale;
    } else {
        info.worldMatrix.ComposeTR(position, rotation);
        info.transformType = rootType & 4;
    }
    const int32_t bonesPerVertex = m_Quality != 0 ? m_Quality : CurrentBlendWeights();
    // The scale test further down masks this bit out again, since it says nothing about scale.
    if (bonesPerVertex != 1)
        info.transformType |= 2;

    Matrix4x4f rootFrameInverse;
    rootFrameInverse.ComposeInverseTR(position, rotation);
    // Follows the actual pose: the bone matrices are in world space, so the world box comes first
    // and the local one is derived from it. The stored box is neither read nor changed, and if the
    // pose is unavailable the code below falls back to it.
    if (m_UpdateWhenOffscreen && skinned && m_CachedMesh != nullptr) {
        const uint32_t count = static_cast<uint32_t>(m_CachedMesh->GetBindPoses().size());
        std::vector<Matrix4x4f> bones(std::max<uint32_t>(count, 1));
        Vector3f min, max;
        if (BoneWorldMatrices(bones.data(), count) && BoundsFromBones(bones.data(), count, min, max)) {
            info.worldAABB = BoxFromMinMax(min, max);
            info.localAABB = TransformAABB(info.worldAABB, rootFrameInverse);
            return;
        }
    }
    if (m_DirtyAABB) {
        if (skinned) {
            AABB box;
            if (RootSpaceBounds(box)) {
                m_AABB = box;
                m_DirtyAABB = false;
            } else {
                // The flag stays set on failure, so the empty box is temporary and the next
                // refresh tries the pose again.
                m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            }
        } else {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
    }
    // A skinned mesh uses the root's own type, because its transform type was reduced above. For
    // the other case, a type of 6 becomes 4 once the bit is removed, and 2 becomes 0.
    const uint32_t scaleClass = skinned ? rootType : info.transformType & ~2u;
    if (scaleClass == 0) {
        Matrix4x4f frame;
        frame.ComposeTR(position, rotation);
        info.localAABB = m_AABB;
        info.worldAABB = TransformAABB(m_AABB, frame);
    } else {
        // The stored box is in the root's scaled space, so the full matrix takes it to the world.
        // Inverse frame times full matrix leaves just the scale: under a root scaled by 2, a box
        // with centre (0,1,0) and extent 1 becomes centre (0,2,0) and extent 2.
        info.worldAABB = TransformAABB(m_AABB, rootMatrix);
        Matrix4x4f scaled = rootFrameInverse;
        scaled *= rootMatrix;
        info.localAABB = TransformAABB(m_AABB, scaled);
    }
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)) {
        LinkPending();
        MarkBoundsDirty();
    }
    // Enabled and active can change without a visibility message, so membership is checked at each
    // update too.
    UpdateActiveListMembership(active);
    Renderer::UpdateRenderer();
}

// ---- Visibility and the active list ----

void SkinnedMeshRenderer::BecameVisible()
{
    // Set before the membership call, which reads it.
    m_Visible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        MarkTransformDirty();
    GameObject* gameObject = GetGameObjectPtr();
    UpdateActiveListMembership(gameObject != nullptr && gameObject->IsActiveInHierarchy());
    // Out of sight the renderer was off the list and missed the skinning pass, so its buffer may
    // hold an old pose. Draw sees this flag and skins on the spot.
    m_SkinAtDraw = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    GameObject* gameObject = GetGameObjectPtr();
    UpdateActiveListMembership(gameObject != nullptr && gameObject->IsActiveInHierarchy());
}

SkinnedMeshRenderer::ActiveLink& SkinnedMeshRenderer::ActiveHead()
{
    // The sentinel points at itself while the list is empty.
    static ActiveLink head;
    // Happens on the first call only; afterwards the sentinel's links are never null.
    if (head.next == nullptr) {
        head.next = &head;
        head.previous = &head;
    }
    return head;
}

void SkinnedMeshRenderer::UpdateActiveListMembership(bool active)
{
    const bool wanted = m_Visible && active && GetEnabled();
    // Makes repeated calls harmless: linking a link twice would corrupt its neighbours.
    if (wanted == IsInActiveList())
        return;
    if (!wanted) {
        LeaveActiveList();
        return;
    }
    ActiveLink& head = ActiveHead();
    // Inserts just before the sentinel, which is the end of the list. The old last link is read
    // from head.previous, so that field must be overwritten last.
    m_ActiveLink.previous = head.previous;
    m_ActiveLink.next = &head;
    head.previous->next = &m_ActiveLink;
    head.previous = &m_ActiveLink;
}

void SkinnedMeshRenderer::LeaveActiveList()
{
    if (!IsInActiveList())
        return;
    m_ActiveLink.previous->next = m_ActiveLink.next;
    m_ActiveLink.next->previous = m_ActiveLink.previous;
    // Null links are what IsInActiveList tests, so they must be reset after every unlink.
    m_ActiveLink.previous = nullptr;
    m_ActiveLink.next = nullptr;
}

int SkinnedMeshRenderer::ActiveCount()
{
    int count = 0;
    ActiveLink& head = ActiveHead();
    for (ActiveLink* link = head.next; link != &head; link = link->next)
        ++count;
    return count;
}

// Counts down while walking, so index 0 is the first to have joined. A negative index or one past
// the end gives null. The cost grows with the index.
SkinnedMeshRenderer* SkinnedMeshRenderer::ActiveAt(int index)
{
    ActiveLink& head = ActiveHead();
    for (ActiveLink* link = head.next; link != &head; link = link->next)
        if (index-- == 0)
            return link->owner;
    return nullptr;
}

// ---- Class ----

void DeclareSkinnedMeshRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::SkinnedMeshRenderer, ClassIDs::Renderer, "SkinnedMeshRenderer",
                           sizeof(SkinnedMeshRenderer), &ProduceObject<SkinnedMeshRenderer>, false,
                           ComponentCallbackTraitsOf<SkinnedMeshRenderer>());
}

void InitializeSkinnedMeshRendererClass()
{
    class_field_renames::RegisterSkinnedMeshRenderer();
    BlendshapePropertyBinding::Install();
    RegisterMessageHandler(ClassIDs::SkinnedMeshRenderer, kOnBecameVisible, &HandleBecameVisible, 0);
    RegisterMessageHandler(ClassIDs::SkinnedMeshRenderer, kOnBecameInvisible, &HandleBecameInvisible, 0);
    RegisterMessageHandler(ClassIDs::SkinnedMeshRenderer, kOnDidModifyMeshDelete, &HandleMeshDelete, ClassIDs::Mesh);
    RegisterMessageHandler(ClassIDs::SkinnedMeshRenderer, kOnDidModifyMesh, &HandleMeshModified, 0);
}

// Undoes only the binding; the message handlers and field renames registered at initialization are
// not touched here.
void CleanupSkinnedMeshRendererClass()
{
    BlendshapePropertyBinding::Uninstall();
}
