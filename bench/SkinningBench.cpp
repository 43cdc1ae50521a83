/*
 * Measures CPU skinning at two scales. For a single job, FourBoneVertices supplies the input to
 * both SkinMeshJob and the scalar kernel, while a memcpy of equal size marks the floor. For a
 * whole frame, Scene() builds a set of skinned renderers once and keeps it, and RunPasses calls
 * UpdateAllSkinning over them. The two frame benchmarks differ only in the worker count that
 * RunPasses sets before it creates the job scheduler.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/System/SystemInfo.h"
#include "Runtime/core/math/BoneInfluence4.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/rendering/ScalarSkinning.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "scene/GameObjectTestSupport.h"

// CPU skinning: one job of 10,000 vertices with four bones, normals and
// tangents beside memcpy of the same bytes, and the frame's skinning pass
// over 32 such renderers on the job workers beside the same pass inline.

namespace {

constexpr int kVertices = 10000;
constexpr int kBones = 32;
constexpr int kRenderers = 32;
// Three, three and four floats: 12 + 12 + 16 bytes.
constexpr int kVertexBytes = 40;  // position, normal, tangent

Matrix4x4f BoneMatrix(int b)
{
    Matrix4x4f m;
    // Each bone gets its own offset, so the blend of four gives a real displacement: bone 10 moves
    // by (1, -0.5, 0.2).
    m.MakeTranslation(Vector3f(0.1f * b, -0.05f * b, 0.02f * b));
    return m;
}

BoneInfluence4 Influence(int v)
{
    // The weights add up to 1 and the offsets keep the four bones different for any vertex: v = 30
    // uses bones 30, 3, 9 and 15.
    return {0.4f, 0.3f, 0.2f, 0.1f, v % kBones, (v + 5) % kBones, (v + 11) % kBones, (v + 17) % kBones};
}

void BM_MemcpySkinnedBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kVertices) * kVertexBytes, 7);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        // Makes the compiler assume that memory is read here, so it can't drop a copy whose result
        // is never used.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_MemcpySkinnedBytes);

// 10,000 vertices (position, normal, tangent) under four bones each and the
// job that skins all of them, normals and tangents too, into `destination`.
struct FourBoneVertices {
    std::vector<float> source;
    std::vector<BoneInfluence4> influences;
    std::vector<Matrix4x4f> bones;
    std::vector<uint8_t> destination;
    // Holds raw pointers into the vectors above, so they must not be resized once the constructor
    // has run, and a copy of this struct would still work on the first one's buffers.
    SkinningJobInput job;

    FourBoneVertices() : source(size_t(kVertices) * 10), influences(kVertices), bones(kBones)
    {
        for (int v = 0; v < kVertices; ++v) {
            // Position in floats 0 to 2, normal (0, 1, 0) in 3 to 5, tangent (1, 0, 0, 1) in 6 to
            // 9. The job's byte offsets 12 and 24 follow from this order.
            const float values[10] = {0.01f * v, std::sin(0.1f * v), 1, 0, 1, 0, 1, 0, 0, 1};
            std::memcpy(&source[size_t(v) * 10], values, sizeof values);
            influences[v] = Influence(v);
        }
        for (int b = 0; b < kBones; ++b)
            bones[b] = BoneMatrix(b);
        // Counted in bytes, unlike the source: 100,000 floats make 400,000 bytes, or 40 a vertex.
        destination.resize(source.size() * sizeof(float));
        job.bonesPerVertex = 4;
        job.influences = influences.data();
        job.boneCount = kBones;
        job.skinMatrices = bones.data();
        job.source = source.data();
        job.destination = destination.data();
        job.sourceStride = job.destinationStride = kVertexBytes;
        job.normalOffset = 12;
        job.tangentOffset = 24;
        job.skinNormals = job.skinTangents = true;
        job.vertexCount = kVertices;
    }
};

void BM_SkinMeshJob10k(benchmark::State& state)
{
    FourBoneVertices vertices;
    for (auto _ : state) {
        // Source and destination are separate buffers, so each pass skins the same unskinned
        // input.
        SkinMeshJob(vertices.job);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vertices.destination.size()));
}
BENCHMARK(BM_SkinMeshJob10k);

// The plain one-vertex-at-a-time kernel over the same job.
void BM_ScalarSkinKernel10k(benchmark::State& state)
{
    FourBoneVertices vertices;
    // The arguments must agree with the job's bonesPerVertex, skinNormals and skinTangents.
    const ScalarSkinKernel kernel = GetScalarSkinKernel(4, true, true);
    for (auto _ : state) {
        kernel(vertices.job, vertices.source.data(), vertices.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vertices.destination.size()));
}
BENCHMARK(BM_ScalarSkinKernel10k);

// 32 visible renderers sharing one 10,000-vertex mesh with 32 bones.
struct SkinnedScene {
    GfxDeviceNull device;
    std::vector<SkinnedMeshRenderer*> renderers;
};

SkinnedScene& Scene()
{
    // The lambda runs on the first call only. The scene is on the heap and never freed, so the
    // device made current below stays valid for later benchmarks.
    static SkinnedScene* scene = [] {
        StartSceneRuntime();
        auto* s = new SkinnedScene();
        SetCurrentGfxDevice(&s->device);
        auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<BoneInfluence> skin(kVertices);
        for (int v = 0; v < kVertices; ++v) {
            positions.emplace_back(0.01f * v, std::sin(0.1f * v), 1.0f);
            normals.emplace_back(0.0f, 1.0f, 0.0f);
            tangents.emplace_back(1.0f, 0.0f, 0.0f, 1.0f);
            const BoneInfluence4 in = Influence(v);
            // Repacks the same weights and bones as the single job into the layout the mesh takes,
            // with the weights first and then the indices.
            skin[v] = {{in.weight0, in.weight1, in.weight2, in.weight3}, {in.index0, in.index1, in.index2, in.index3}};
        }
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetNormals(normals.data(), kVertices);
        mesh->SetTangents(tangents.data(), kVertices);
        // Rounds down to whole triangles: 10,000 vertices give 9,999 indices, and the last vertex
        // belongs to no triangle.
        std::vector<int32_t> triangles(kVertices - kVertices % 3);
        for (size_t i = 0; i < triangles.size(); ++i)
            triangles[i] = int32_t(i);
        mesh->SetTrianglesFromScript(triangles.data(), uint32_t(triangles.size()));
        mesh->SetBoneWeights(skin.data(), kVertices);
        std::vector<Matrix4x4f> bindPoses(kBones);
        std::vector<InstanceID> bones;
        for (int b = 0; b < kBones; ++b) {
            // With identity bind poses, a bone's own position is the whole offset it applies, 0.1
            // along x for each step in b.
            bindPoses[b].MakeIdentity();
            GameObject* bone = MakeGameObject("Bone", false);
            bone->GetTransform()->SetPosition(Vector3f(0.1f * b, 0, 0));
            bones.push_back(bone->GetTransform()->GetInstanceID());
        }
        mesh->SetBindPoses(bindPoses.data(), kBones);
        // Woken only after vertices, weights and bind poses are set; the renderers below likewise
        // get mesh, bones and quality before their own OnAwake.
        mesh->OnAwake(0);
        for (int r = 0; r < kRenderers; ++r) {
            GameObject* go = MakeGameObject("Body", false);
            auto* renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
            go->AddComponentInternal(renderer);
            renderer->SetMesh(mesh);
            renderer->SetBones(bones.data(), kBones);
            renderer->SetQuality(4);
            renderer->OnAwake(0);
            // No camera culls this scene, so visibility is set by hand.
            renderer->BecameVisible();
            s->renderers.push_back(renderer);
        }
        return s;
    }();
    return *scene;
}

int WorkerCount()
{
    const int cores = int(std::thread::hardware_concurrency());
    // Leaves one core for the calling thread: 8 cores give 4 workers, 3 give 2.
    // hardware_concurrency may return 0 when the count is unknown, and the lower bound turns that
    // into 1.
    return std::clamp(cores - 1, 1, 4);
}

void RunPasses(benchmark::State& state, int workers)
{
    // Builds the scene ahead of the loop, so its setup isn't timed.
    Scene();
    // Counts the calling thread as well, so 4 workers ask for 5 CPUs and the inline run for 1. It
    // is set before the scheduler is created and put back to 0 once the scheduler is gone, so the
    // next run can choose its own count.
    SetCPUCountOverride(workers + 1);
    CreateJobScheduler();
    std::vector<SkinnedMeshRenderer*> prepared;
    for (auto _ : state) {
        SkinnedMeshRenderer::UpdateAllSkinning(false, &prepared);
        benchmark::ClobberMemory();
    }
    DestroyJobScheduler();
    SetCPUCountOverride(0);
    // A time for the wrong number of renderers would mean nothing, so such a run is reported as an
    // error.
    if (prepared.size() != kRenderers)
        state.SkipWithError("not every renderer was skinned");
}

void BM_UpdateAllSkinningWorkers(benchmark::State& state)
{
    RunPasses(state, WorkerCount());
}
// Work done on the job threads doesn't show in the main thread's CPU time, so the rate is taken
// from wall-clock time.
BENCHMARK(BM_UpdateAllSkinningWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateAllSkinningInline(benchmark::State& state)
{
    RunPasses(state, 0);
}
BENCHMARK(BM_UpdateAllSkinningInline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
