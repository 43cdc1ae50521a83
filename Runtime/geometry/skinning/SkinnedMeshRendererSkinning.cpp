// The skinning of skinned mesh renderers: the frame's pass over the active
// list, the cloth pass, and skinning at draw time.

#include <algorithm>
#include <cstring>

#include "Runtime/animation/IAnimation.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/physics/IPhysics.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/scene/Transform.h"

namespace {

// Weights at or below this are not applied.
constexpr float kActiveWeight = 0.0001f;
// Stream 0 of a skinned mesh holds positions, normals and tangents only.
constexpr ChannelMask kSkinnedStreamChannels = 0x23;

// A quality of 0 means the renderer has no setting of its own and follows the current quality
// level, or 4 without settings.
int32_t BonesPerVertex(int32_t quality)
{
    if (quality != 0)
        return quality;
    QualitySettings* settings = QualitySettingsIfLoaded();
    return settings != nullptr ? settings->GetCurrent().blendWeights : 4;
}

// Missing player settings count as disabled, so skinning then stays on the CPU.
bool GPUSkinningEnabled()
{
    PlayerSettings* settings = PlayerSettingsIfLoaded();
    return settings != nullptr && settings->gpuSkinning;
}

// The channel is in stream 0 as floats of the given dimension.
bool FloatChannelInStream0(const VertexData& data, int channel, int dimension)
{
    const ChannelInfo& info = data.GetChannel(channel);
    return info.dimension == dimension && info.stream == 0 && info.format == kChannelFormatFloat;
}

// Stream 0 holds float positions and, if any, float normals and tangents only.
bool StreamSkinnableOnGPU(const VertexData& data)
{
    // Channels beyond the allowed three rule the GPU out: a mask of 0x2B leaves 0x08 after masking
    // and fails. Absent normals or tangents are fine, but present ones must be floats of the
    // expected size.
    const ChannelMask mask = data.GetStream(0).channelMask;
    if ((mask & ~kSkinnedStreamChannels) != 0 || !FloatChannelInStream0(data, kChannelVertex, 3))
        return false;
    const bool normals = (mask & ChannelBit(kChannelNormal)) == 0 || FloatChannelInStream0(data, kChannelNormal, 3);
    const bool tangents = (mask & ChannelBit(kChannelTangent)) == 0 || FloatChannelInStream0(data, kChannelTangent, 4);
    return normals && tangents;
}

// The animation module's pose jobs, one per filled request, on the job
// workers (inline without them); the pass waits for all of them.
void RunPoseJobs(AnimatorPoseRequest* requests, int count)
{
    // No requests, no animation module or no job function all end here with nothing run.
    IAnimation* animation = AnimationInterface();
    IAnimation::SkinningPoseJob job = count > 0 && animation != nullptr ? animation->GetSkinningPoseJob() : nullptr;
    if (job == nullptr)
        return;
    JobScheduler* scheduler = JobSchedulerInstance();
    const int group = scheduler != nullptr ? scheduler->OpenGroup(count) : -1;
    // Each request falls back on its own, so if the scheduler refuses one job it runs inline while
    // the others stay on the workers.
    for (int i = 0; i < count; ++i)
        if (group < 0 || !scheduler->EnqueueJob(group, job, &requests[i], nullptr))
            job(&requests[i]);
    // The workers read the caller's request array and write the jobs' skin matrices, so returning
    // early would let both be used while still changing.
    if (group >= 0)
        scheduler->AwaitGroup(group);
}

bool IsCPUKind(const VBO& vbo)
{
    // The stream mode is the record of the buffer's kind: the CPU path sets it to dynamic, while a
    // stream output buffer is left static.
    return vbo.GetVertexStreamMode(0) != kStreamModeStatic;
}

} // namespace

// Searches from the end, because the job takes a leading run of weights. Weights of 0.5, 0, 20, 0
// give 3: the zero in the middle stays in the run and the last one is cut. Negative weights count
// as inactive.
int SkinnedMeshRenderer::ActiveBlendShapeCount() const
{
    const size_t count = std::min<size_t>(m_ChannelCount, m_BlendShapeWeights.size());
    for (size_t i = count; i > 0; --i)
        if (m_BlendShapeWeights[i - 1] > kActiveWeight)
            return static_cast<int>(i);
    return 0;
}

// Works in place: the output first receives the world matrices and is then overwritten one by one.
// It needs a cached mesh with at least `count` bind poses, which FillSkinningJob ensures by
// passing their exact number.
bool SkinnedMeshRenderer::SkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, uint32_t count)
{
    if (!BoneWorldMatrices(out, count))
        return false;
    const LabeledArray<Matrix4x4f>& bindPoses = m_CachedMesh->GetBindPoses();
    for (uint32_t i = 0; i < count; ++i) {
        // Read from right to left: the bind pose takes a vertex from mesh space to bone space, the
        // bone takes it to the world, and the root matrix brings it into the frame the renderer is
        // drawn in. Another order gives a wrong pose.
        Matrix4x4f skin = root;
        skin *= out[i];
        skin *= bindPoses[i];
        out[i] = skin;
    }
    return true;
}

// Relies on m_ChannelMask being up to date, since that selects the channels uploaded.
bool SkinnedMeshRenderer::EnsureSkinVBO(bool skin, bool blend, bool gpu)
{
    if (!skin && !blend)
        return false;
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return false;
    Mesh& mesh = *m_CachedMesh;
    // A buffer of the other kind (dynamic for the CPU, static as the GPU's
    // output) is replaced.
    const bool wantCPU = blend || !gpu;
    if (m_SkinVBO != nullptr && IsCPUKind(*m_SkinVBO) != wantCPU) {
        device->DeleteVBO(m_SkinVBO);
        m_SkinVBO = nullptr;
        // The skinning object would otherwise keep a pointer to the deleted buffer. Clearing
        // m_GPUSourceSet as well makes PrepareSkinning set the destination anew.
        if (m_GPUSkinningInfo != nullptr)
            m_GPUSkinningInfo->SetDestVBO(nullptr);
        m_GPUSourceSet = false;
    }
    bool fresh = false;
    if (m_SkinVBO == nullptr) {
        m_SkinVBO = device->CreateVBO();
        // The GPU path leaves m_MeshChanged set, because PrepareSkinning still needs it to refresh
        // the skinning source.
        if (!wantCPU) {
            m_SkinVBO->UseAsStreamOutput();
            mesh.UploadToBuffer(m_ChannelMask, *m_SkinVBO);
            return true;
        }
        m_SkinVBO->SetVertexStreamMode(0, kStreamModeDynamic);
        m_SkinVBO->SetIndicesDynamic(false);
        fresh = true;
    }
    if (!wantCPU) {
        if (m_MeshChanged)
            mesh.UploadToBuffer(m_ChannelMask, *m_SkinVBO);
        return true;
    }
    // The upload fills in what skinning does not write, such as indices and other streams, so it
    // is repeated only for a new, changed or lost buffer and not every frame.
    if (!fresh && !m_MeshChanged && !m_SkinVBO->IsVertexBufferLost())
        return true;
    m_SkinVBO->SetDropSourceData(m_Cloth == nullptr);
    mesh.UploadToBuffer(m_ChannelMask, *m_SkinVBO);
    // The CPU path has no later step that needs the flag, so it ends here.
    m_MeshChanged = false;
    return true;
}

bool SkinnedMeshRenderer::FillSkinningJob(ChannelMask channels, uint32_t flags, SkinningJobInput& job,
                                          AnimatorPoseRequest* request)
{
    // Cleared before any early return, so a renderer that cannot be prepared does not keep the
    // request alive.
    m_SkinAtDraw = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->SubMeshCount() == 0)
        return false;
    const int32_t bindPoseCount = static_cast<int32_t>(mesh->GetBindPoses().size());
    const int activeCount = ActiveBlendShapeCount();
    const bool hasSkin = !mesh->GetSkin().empty();
    // Any influence outside the bind poses (negative ones included) would
    // skin with a matrix that does not exist.
    if (bindPoseCount > 0 && hasSkin && (mesh->MaxBoneIndex() >= bindPoseCount || mesh->MinBoneIndex() < 0)) {
        ErrorString("Bone influences do not match bones.", GetInstanceID());
        return false;
    }
    const bool skin = bindPoseCount > 0 && hasSkin;
    // A skinned mesh blends only when some weight is active, which keeps it eligible for the GPU
    // otherwise. An unskinned mesh blends whenever it has channels: with ten channels all at 0 it
    // still gets a buffer, holding the undeformed shape.
    const bool blend = skin ? activeCount > 0 : m_ChannelCount != 0;
    const int32_t bonesPerVertex = BonesPerVertex(m_Quality);
    // The influence layout depends on the number of bones per vertex, so both go into the job
    // together.
    const void* influences = skin ? mesh->SkinForBonesPerVertex(bonesPerVertex) : nullptr;
    // The GPU skins float positions, normals and tangents with 1, 2 or 4
    // influences; anything else stays on the CPU.
    const bool gpu = m_Cloth == nullptr && m_GPUSkinningInfo != nullptr && (flags & kAllowGPUSkinning) != 0 &&
                     skin && !blend && GPUSkinningEnabled() && influences != nullptr &&
                     StreamSkinnableOnGPU(mesh->GetVertexData());

    // May alter the mesh's channels, so it precedes reading the mask and taking the pointer into
    // the vertex data.
    mesh->EnsureColorChannel(channels);
    m_ChannelMask = mesh->ChannelMask();
    // Done before the job allocates, so a failure here leaves nothing to release.
    if (!EnsureSkinVBO(skin, blend, gpu))
        return false;

    const VertexData& vertices = mesh->GetVertexData();
    job.boneCount = skin ? bindPoseCount : 0;
    job.blendShapeCount = blend ? activeCount : 0;
    job.vertexCount = static_cast<int32_t>(mesh->GetVertexCount());
    job.onGPU = gpu;
    // Takes no arguments, so the counts and the GPU choice have to be in the job already.
    job.AllocateBuffer();
    if (skin) {
        job.bonesPerVertex = bonesPerVertex;
        job.influences = influences;
        Matrix4x4f root;
        root.MakeIdentity();
        // The inverse of the root's position and rotation puts the result in the root's frame. The
        // cloth pass removes only the position and keeps world axes: with the root at (10,0,0), a
        // point at (12,0,0) becomes (2,0,0) whatever the root's rotation. Without a root the
        // identity leaves world space.
        if (Transform* rootTransform = RootBoneOrTransform()) {
            const Vector3f position = rootTransform->GetPosition();
            if ((flags & kRootTranslationOnly) != 0)
                root.MakeTranslation(-position);
            else
                root.ComposeInverseTR(position, rootTransform->GetRotation());
        }
        const PoseRequestResult pose = FillPoseRequest(request, root, job);
        // If the pose was requested, the matrices are still empty here and the pose job fills them
        // later. If nothing was requested they are computed now, and an unbound skeleton gives up.
        if (pose == kPoseUnbound ||
            (pose == kPoseNotRequested && !SkinMatrices(root, job.skinMatrices, static_cast<uint32_t>(bindPoseCount)))) {
            // The caller discards the job on false, so the block must be released here.
            job.ReleaseBuffer();
            return false;
        }
    }
    if (blend) {
        // The job gets its own copy, so weights set after this point affect the next skinning. The
        // active count never exceeds the list's length.
        std::copy_n(m_BlendShapeWeights.data(), activeCount, job.blendShapeWeights);
        job.blendShapeData = &mesh->GetBlendShapeData();
    }
    const StreamInfo& stream = vertices.GetStream(0);
    // Points into the mesh's own vertex data and is not a copy, which is why SubmitSkinning leaves
    // a fence on the mesh.
    job.source = vertices.GetDataPtr() + stream.offset;
    // Equal strides keep the skinned vertices in the layout of the source stream, so its channel
    // offsets hold for the output too.
    job.sourceStride = job.destinationStride = stream.stride;
    // Reports only; the job goes on. Such a stream has already failed the GPU test, so it is a CPU
    // job.
    if ((stream.channelMask & ~kSkinnedStreamChannels) != 0)
        ErrorString(PrintfToString("Skinned mesh stream should contain only positions, normals and tangents. "
                                   "channelMask was %x",
                                   stream.channelMask)
                        .c_str());
    if (!gpu) {
        job.skinNormals = FloatChannelInStream0(vertices, kChannelNormal, 3);
        // The offset means something only when the matching flag is set, and readers must check
        // the flag first.
        job.normalOffset = vertices.GetChannel(kChannelNormal).offset;
        job.skinTangents = FloatChannelInStream0(vertices, kChannelTangent, 4);
        job.tangentOffset = vertices.GetChannel(kChannelTangent).offset;
        if ((flags & kSkinToMemory) != 0) {
            // Whole vertices, not just positions: 1000 vertices with a stride of 40 need 40000
            // bytes. Resizing can move the storage, so pointers from an earlier pass must not be
            // used afterwards.
            m_CPUSkinBuffer.resize(static_cast<size_t>(job.vertexCount) * job.destinationStride);
            job.destination = m_CPUSkinBuffer.data();
        }
    }
    return true;
}

SkinnedMeshRenderer::PoseRequestResult SkinnedMeshRenderer::FillPoseRequest(AnimatorPoseRequest* request,
                                                                           const Matrix4x4f& root,
                                                                           const SkinningJobInput& job)
{
    // A renderer with its own bones reads their transforms directly and has nothing for the pose
    // job to do.
    if (request == nullptr || !m_Bones.empty())
        return kPoseNotRequested;
    if (!m_SkeletonIndices.empty() && BoundAnimator() == nullptr)
        UnbindAnimator();  // the animator went away: bind anew
    if (m_SkeletonIndices.empty())
        BindAnimator();
    if (m_SkeletonIndices.empty())
        return kPoseUnbound;
    IAnimation* animation = AnimationInterface();
    Object* animator = BoundAnimator();
    const void* pose = animation != nullptr && animator != nullptr ? animation->GetGlobalSkeletonPose(*animator) : nullptr;
    // The mapping exists but no pose can be had, so the caller is sent to compute the matrices
    // itself and not to fail.
    if (pose == nullptr)
        return kPoseNotRequested;
    // A non-null source is also the sign to UpdateAllSkinning that this slot is taken.
    request->poseSource = pose;
    // The request borrows this list and the mesh's bind poses. Unbinding the animator or changing
    // the mesh before the pose jobs have finished would leave it with dangling pointers.
    request->skeletonIndices = m_SkeletonIndices.data();
    request->root = root;
    request->boneCount = job.boneCount;
    request->bindPoses = m_CachedMesh->GetBindPoses().data();
    // Aims at the matrix storage and not at the job structure, so the job can be moved into the
    // pass's vector afterwards.
    request->output = job.skinMatrices;
    return kPoseRequested;
}

bool SkinnedMeshRenderer::PrepareSkinning(ChannelMask channels, uint32_t flags, SkinningJobInput& job,
                                          AnimatorPoseRequest* request)
{
    if (!FillSkinningJob(channels, flags, job, request))
        return false;
    if (job.onGPU) {
        // Source vertices and influences are sent once and stay with the skinning object. On later
        // frames only the bone matrices travel, in SubmitSkinning.
        if (!m_GPUSourceSet || m_MeshChanged) {
            const StreamInfo& stream = m_CachedMesh->GetVertexData().GetStream(0);
            GPUSkinningInfo& info = *m_GPUSkinningInfo;
            info.SetVertexCount(job.vertexCount);
            info.SetChannelMap(stream.channelMask);
            info.SetStride(job.destinationStride);
            info.SetDestVBO(m_SkinVBO);
            info.SetBonesPerVertex(job.bonesPerVertex);
            CurrentGfxDevice()->UpdateSkinSourceData(&info, job.source,
                                                     static_cast<const BoneInfluence*>(job.influences),
                                                     m_MeshChanged);
            m_GPUSourceSet = true;
        }
        job.gpuSkinningInfo = m_GPUSkinningInfo;
        // Cleared last, since both the test and the upload above read it.
        m_MeshChanged = false;
    }
    return true;
}

void SkinnedMeshRenderer::SubmitSkinning(SkinningJobInput& job, bool lastGPUJob, uint32_t fence, uint32_t flags)
{
    GfxDevice& device = *CurrentGfxDevice();
    if (job.onGPU) {
        // The matrices live in the job's scratch block, so they are handed over before the block
        // is released, and the dispatch comes after both.
        device.UpdateSkinBonePoses(job.gpuSkinningInfo, job.boneCount, job.skinMatrices);
        job.ReleaseBuffer();
        device.SkinOnGPU(job.gpuSkinningInfo, lastGPUJob);
        GfxDeviceStats& stats = device.GetFrameStats();
        stats.drawCalls += 1;
        stats.vertices += job.vertexCount;
        return;
    }
    // The device may still be reading the mesh's vertices after this call returns. The fence tells
    // the mesh when that work is done, so it is set before the work is submitted.
    m_CachedMesh->SetPendingFence(fence);
    // Without a buffer the result goes to the destination stored in the job, which is the
    // renderer's CPU skin buffer.
    device.SkinMesh(job, (flags & kSkinToMemory) != 0 ? nullptr : m_SkinVBO);
    // The device owns the scratch block from here on.
    job.scratch = nullptr;
    // These point into the block just handed over, so they are cleared along with it.
    job.skinMatrices = nullptr;
    job.blendShapeWeights = nullptr;
}

// Passes no flags: the GPU is not allowed and the result goes to the vertex buffer.
bool SkinnedMeshRenderer::SkinNow(ChannelMask channels)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return false;
    // The number is taken before the work and the fence inserted after it, so waiting on it covers
    // the whole batch.
    const uint32_t fence = device->GetNextCPUFence();
    device->BeginSkinning(1);
    SkinningJobInput job;
    const bool prepared = PrepareSkinning(channels, 0, job);
    if (prepared)
        SubmitSkinning(job, false, fence, 0);
    // Closes the batch even when nothing was prepared, because BeginSkinning has already opened
    // it.
    device->EndSkinning();
    device->InsertCPUFence();
    return prepared;
}

void SkinnedMeshRenderer::HandClothBuffers(const SkinningJobInput& job)
{
    IPhysics* physics = PhysicsInterface();
    if (physics == nullptr || m_Cloth == nullptr || m_CPUSkinBuffer.empty())
        return;
    uint8_t* base = m_CPUSkinBuffer.data();
    // Hands over pointers into the interleaved buffer, all with the same stride: positions at its
    // start, normals and tangents at their offsets, or null when the stream lacks them. They stay
    // usable until the buffer is next resized.
    physics->SetSkinnedClothInput(*m_Cloth, reinterpret_cast<const Vector3f*>(base),
                                  job.skinNormals ? reinterpret_cast<const Vector3f*>(base + job.normalOffset) : nullptr,
                                  job.skinTangents ? reinterpret_cast<const float*>(base + job.tangentOffset) : nullptr,
                                  job.destinationStride);
}

void SkinnedMeshRenderer::UpdateAllSkinning(bool clothPass, std::vector<SkinnedMeshRenderer*>* prepared)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // Cloth needs its vertices in memory and along world axes, so that pass rules the GPU out.
    const uint32_t flags = clothPass ? kSkinToMemory | kRootTranslationOnly : kAllowGPUSkinning;
    const int count = ActiveCount();
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<SkinningJobInput> jobs;
    renderers.reserve(count);
    jobs.reserve(count);
    // Full size from the start, one slot per listed renderer, so the addresses given to the
    // workers do not move.
    std::vector<AnimatorPoseRequest> requests(count);
    int poseCount = 0;
    int lastGPUJob = -1;
    ActiveLink& head = ActiveHead();
    for (ActiveLink* link = head.next; link != &head; link = link->next) {
        SkinnedMeshRenderer& renderer = *link->owner;
        // Each renderer belongs to exactly one of the two passes, decided by whether it has cloth.
        if ((renderer.m_Cloth != nullptr) != clothPass)
            continue;
        SkinningJobInput job;
        // The slot advances only when it was filled, otherwise the next renderer reuses it. If the
        // second of three renderers has its own bones, the first and third fill slots 0 and 1 and
        // the count is 2.
        AnimatorPoseRequest& request = requests[poseCount];
        request.poseSource = nullptr;
        if (!renderer.PrepareSkinning(renderer.m_ChannelMask, flags, job, &request))
            continue;
        if (request.poseSource != nullptr)
            ++poseCount;
        // An index into the jobs, not the list, because skipped renderers leave no job. The last
        // one found wins, and -1 means no GPU job at all.
        if (job.onGPU)
            lastGPUJob = static_cast<int>(jobs.size());
        renderers.push_back(&renderer);
        jobs.push_back(job);
    }
    // Must finish before submission, which passes the skin matrices on to the device.
    RunPoseJobs(requests.data(), poseCount);
    if (!jobs.empty()) {
        const uint32_t fence = device->GetNextCPUFence();
        device->BeginSkinning(static_cast<int>(jobs.size()));
        // The recorded strides and offsets stay in `jobs` for the cloth.
        for (size_t i = 0; i < jobs.size(); ++i) {
            // SubmitSkinning clears pointers in the job it gets, so it works on a copy.
            SkinningJobInput submitted = jobs[i];
            renderers[i]->SubmitSkinning(submitted, static_cast<int>(i) == lastGPUJob, fence, flags);
        }
        device->EndSkinning();
        device->InsertCPUFence();
    }
    // Waits until the batch has ended, so the cloth receives skinned vertices. Jobs and renderers
    // share their indices.
    if (clothPass)
        for (size_t i = 0; i < jobs.size(); ++i)
            renderers[i]->HandClothBuffers(jobs[i]);
    // Replaces what the caller's list held, also when no renderer was prepared.
    if (prepared != nullptr)
        *prepared = renderers;
}

void SkinnedMeshRenderer::UploadClothSkinning(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers) {
        const LabeledArray<uint8_t>& skinned = renderer->m_CPUSkinBuffer;
        VBO* vbo = renderer->m_SkinVBO;
        if (skinned.empty() || vbo == nullptr)
            continue;
        VertexStreamData stream;
        if (!vbo->MapVertexStream(stream, 0))
            continue;
        // Copies no more than both sides hold: room for 900 vertices of 40 bytes takes 36000 of
        // 40000 skinned bytes.
        const size_t room = static_cast<size_t>(stream.vertexCount) * stream.stride;
        std::memcpy(stream.buffer, skinned.data(), std::min(room, skinned.size()));
        vbo->UnmapVertexStream(0);
    }
}

void SkinnedMeshRenderer::Draw(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty() && m_ChannelCount == 0) {
        ErrorString("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.", GetInstanceID());
        return;
    }
    ChannelMask wanted = channels.GetSourceMap();
    // A cloth renderer asks for normals even when the caller's channels do not include them.
    if (m_Cloth != nullptr)
        wanted |= ChannelBit(kChannelNormal);
    // Usually the pass has already filled the buffer and none of these hold. After a successful
    // SkinNow the buffer is never null, which the draw below depends on.
    if (m_SkinAtDraw || m_MeshChanged || m_SkinVBO == nullptr || m_SkinVBO->IsVertexBufferLost()) {
        if (!SkinNow(wanted))
            return;
    }
    GfxDevice* device = CurrentGfxDevice();
    // The renderer's own properties must be on the device before the draw call that uses them.
    if (device != nullptr && GetCustomProperties() != nullptr)
        device->SetMaterialProperties(*GetCustomProperties());
    ChannelAssigns assigns = channels;
    VBO::DrawSubMesh(*m_SkinVBO, *mesh, assigns, subsetIndex);
}
