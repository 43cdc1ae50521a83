/*
 * Runs the skinning pass and the draw-time path as a whole and compares the vertices read back
 * from the vertex buffer with a plain per-vertex computation. Meshes and renderers built by the
 * fixture share three bones and their bind poses, and Reference repeats the formulas of MakeMesh,
 * so the two must change together. Fakes for GPU skinning and for the animation module count
 * calls, which shows the path a renderer took. Tests that set the CPU count, the job scheduler or
 * the animation interface put them back themselves, since TearDown does not.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/System/SystemInfo.h"
#include "Runtime/animation/IAnimation.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/physics/cloth/SkinnedCloth.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// Counts what the renderer asks of a GPU skinning object.
class FakeGPUSkinningInfo : public GPUSkinningInfo {
public:
    // The pointers are ignored; only the number of uploads matters, as the source should be set
    // once and not on every pass.
    void UpdateSourceData(const void*, const void*, bool) override { ++sourceUpdates; }
    void UpdateSourceBones(int boneCount, const Matrix4x4f*) override { poseBones = boneCount; }
    // Adds one entry per run, so the size gives the number of runs and the value tells whether it
    // was announced as the last of the pass.
    void SkinOnGPU(bool last) override { runs.push_back(last); }

    int sourceUpdates = 0;
    int poseBones = 0;
    std::vector<bool> runs;
};

// A recording device that hands out fake GPU skinning objects.
class GPUSkinningDevice : public RecordingGfxDevice {
public:
    // The device creates the object and deletes it in DeleteGPUSkinningInfo; tests merely borrow
    // it through the renderer and cast it back to the fake.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return new FakeGPUSkinningInfo(); }
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override { delete info; }
    // This call and the two below are passed on to the object, so that runs and uploads are
    // counted per renderer and not for the whole device.
    void SkinOnGPU(GPUSkinningInfo* info, bool last) override { info->SkinOnGPU(last); }
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin,
                              bool dirty) override
    {
        info->UpdateSourceData(vertices, skin, dirty);
    }
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override
    {
        info->UpdateSourceBones(boneCount, poses);
    }
};

// An animation module whose skeleton node n is a translation by (n, 0, 0)
// and whose bone name hashes are 100 + the node (999: a missing bone).
class FakeAnimation : public IAnimation {
public:
    static constexpr int32_t kMissing = 999;

    // Chooses the path under test: a pose leads the renderer to the pose job, and null leads it to
    // ComputeBoneMatrices. Nothing reads the pose itself; its address just has to be non-null.
    const void* GetGlobalSkeletonPose(Object&) override { return withPose ? &pose : nullptr; }
    // Gives the bare node matrices, without bind poses. The renderer has to multiply those in,
    // since the test expects the same vertices as from PoseJob, which does it itself.
    bool ComputeBoneMatrices(Object&, const uint16_t* indices, int count, Matrix4x4f* out) override
    {
        ++computed;
        for (int i = 0; i < count; ++i)
            out[i].MakeTranslation(Vector3f(indices[i], 0, 0));
        return true;
    }
    SkinningPoseJob GetSkinningPoseJob() override { return &PoseJob; }
    // Hash 102 becomes node 2. The first missing bone ends the mapping with false and leaves the
    // rest of `out` unwritten.
    bool MapBonesToSkeleton(Object&, const int32_t* hashes, int count, int16_t* out) override
    {
        ++mapped;
        for (int i = 0; i < count; ++i) {
            if (hashes[i] == kMissing)
                return false;
            out[i] = static_cast<int16_t>(hashes[i] - 100);
        }
        return true;
    }
    // Static because a job is a plain function with a record pointer; all it needs has to be in
    // the request.
    static void* PoseJob(void* record)
    {
        auto& request = *static_cast<AnimatorPoseRequest*>(record);
        ++jobs;
        for (int i = 0; i < request.boneCount; ++i) {
            Matrix4x4f node;
            node.MakeTranslation(Vector3f(request.skeletonIndices[i], 0, 0));
            // Multiplied from left to right, so a vertex meets the bind pose first, then the
            // skeleton node and last the root.
            Matrix4x4f skin = request.root;
            skin *= node;
            skin *= request.bindPoses[i];
            request.output[i] = skin;
        }
        return nullptr;
    }

    int pose = 0;
    bool withPose = true;
    int computed = 0;
    int mapped = 0;
    // Atomic because the jobs may run on worker threads, and static because PoseJob has no object.
    // It therefore outlives a FakeAnimation, and a test has to reset it before counting.
    static inline std::atomic<int> jobs{0};
};

// Has to stay a multiple of 3, because MakeMesh uses the vertices in order as a triangle list: 300
// give 100 triangles.
constexpr int kVertexCount = 300;
constexpr int kBoneCount = 3;

// Ten floats without gaps, 40 bytes, laid out like stream 0 of the fixture's mesh. Skinned copies
// whole vertices into it and ExpectNear walks it as a float array, so a new or moved member breaks
// both.
struct SkinnedVertex {
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
};

class SkinningTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        settings = static_cast<PlayerSettings*>(Object::CreateByClassID(
            ClassIDs::PlayerSettings, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        // The skinning pass takes its gpuSkinning setting from the object in this slot, so tests
        // switch the GPU path by changing `settings`.
        SetManagerSlot(kPlayerSettingsSlot, settings);
        for (int b = 0; b < kBoneCount; ++b) {
            GameObject* bone = MakeGameObject("Bone", false);
            bone->GetTransform()->SetPosition(Vector3f(1.0f + b, -2.0f * b, 0.5f));
            bone->GetTransform()->SetRotation(QuaternionFromEulerRadians(Vector3f(0.3f * b, 0.7f, -0.2f * b)));
            // Kept as an instance ID, the form SetBones takes; Reference resolves it again when it
            // needs the transform.
            bones.push_back(bone->GetTransform()->GetInstanceID());
            Matrix4x4f pose;
            // Not the inverse of the bone's transform, so the two do not cancel out and a skinned
            // vertex differs from its source.
            pose.MakeTranslation(Vector3f(0.25f * b, 0, -1));
            bindPoses.push_back(pose);
        }
    }
    void TearDown() override
    {
        // Renderers go before the meshes they refer to, and the manager slot is emptied before its
        // settings object is destroyed.
        for (SkinnedMeshRenderer* renderer : renderers)
            DestroyObjectAndFree(renderer);
        for (Mesh* mesh : meshes)
            DestroyObjectAndFree(mesh);
        SetManagerSlot(kPlayerSettingsSlot, nullptr);
        DestroyObjectAndFree(settings);
    }

    // A mesh with positions, normals and tangents and four weighted bones a
    // vertex; `bindPoseCount` bind poses.
    Mesh* MakeMesh(bool skin = true, int bindPoseCount = kBoneCount)
    {
        Mesh* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<BoneInfluence> influences(kVertexCount);
        std::vector<int32_t> triangles;
        for (int v = 0; v < kVertexCount; ++v) {
            positions.emplace_back(0.01f * v, std::sin(0.1f * v), 1.0f);
            // Reference builds the same normal from the same formula instead of reading it from
            // the mesh.
            normals.push_back(Normalize(Vector3f(0.2f, 1.0f, 0.1f * (v % 5))));
            // The sign in w alternates between vertices and has to come through skinning
            // unchanged.
            tangents.emplace_back(1.0f, 0.0f, 0.0f, v % 2 == 0 ? 1.0f : -1.0f);
            // The weights sum to 1 and fall from first to last, so using fewer bones keeps the
            // strongest. The fourth index is always 0 and may repeat a bone: vertex 0 gets bone 0
            // with 0.5 + 0.05.
            influences[v] = {{0.5f, 0.3f, 0.15f, 0.05f}, {v % 3, (v + 1) % 3, (v + 2) % 3, 0}};
            triangles.push_back(v);
        }
        mesh->SetVertices(positions.data(), kVertexCount);
        mesh->SetNormals(normals.data(), kVertexCount);
        mesh->SetTangents(tangents.data(), kVertexCount);
        mesh->SetTrianglesFromScript(triangles.data(), kVertexCount);
        // Without skin, and with a bindPoseCount of 0, the mesh has nothing for bones to act on;
        // the blend shape test and the refusal test need such a mesh.
        if (skin)
            mesh->SetBoneWeights(influences.data(), kVertexCount);
        mesh->SetBindPoses(bindPoses.data(), bindPoseCount);
        mesh->OnAwake(0);
        meshes.push_back(mesh);
        return mesh;
    }

    // A visible renderer of the mesh on an active game object at the origin.
    SkinnedMeshRenderer* MakeRenderer(Mesh* mesh, bool withBones = true)
    {
        GameObject* go = MakeGameObject("Body", false);
        auto* renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
        go->AddComponentInternal(renderer);
        // The mesh and the bones are in place before OnAwake. BecameVisible is called by hand, as
        // no camera runs here to find the renderer visible.
        renderer->SetMesh(mesh);
        if (withBones)
            renderer->SetBones(bones.data(), static_cast<uint32_t>(bones.size()));
        renderer->OnAwake(0);
        renderer->BecameVisible();
        renderers.push_back(renderer);
        return renderer;
    }

    // What the renderer's vertex buffer holds.
    static std::vector<SkinnedVertex> Skinned(SkinnedMeshRenderer& renderer)
    {
        VertexStreamData stream;
        VBO* vbo = renderer.GetSkinVBO();
        // No buffer or a failed mapping gives an empty result, which ExpectNear then reports as a
        // wrong size.
        if (vbo == nullptr || !vbo->MapVertexStream(stream, 0))
            return {};
        std::vector<SkinnedVertex> out(stream.vertexCount);
        // Steps by the stream's own stride but copies the first 40 bytes of each vertex, so this
        // fits only streams that begin with position, normal and tangent in that order.
        for (uint32_t v = 0; v < stream.vertexCount; ++v)
            std::memcpy(&out[v], stream.buffer + v * stream.stride, sizeof(SkinnedVertex));
        vbo->UnmapVertexStream(0);
        return out;
    }

    // The skinned vertices computed here, one vertex at a time, with the
    // bone transforms or the given world matrices.
    std::vector<SkinnedVertex> Reference(Mesh& mesh, int bonesPerVertex, const std::vector<Matrix4x4f>* worlds = nullptr)
    {
        std::vector<Matrix4x4f> skin(kBoneCount);
        for (int b = 0; b < kBoneCount; ++b) {
            // `worlds` replaces the bone transforms when the bones come from an animator; it needs
            // one matrix per bone, in the order of the mesh's bones.
            if (worlds != nullptr)
                skin[b] = (*worlds)[b];
            else
                PPtr<Transform>(bones[b]).Resolve()->CalculateLocalToWorldMatrix(skin[b]);
            skin[b] *= bindPoses[b];
        }
        std::vector<Vector3f> positions(kVertexCount), normals(kVertexCount);
        mesh.GetVertices(positions.data());
        std::vector<SkinnedVertex> out(kVertexCount);
        for (int v = 0; v < kVertexCount; ++v) {
            const BoneInfluence& in = mesh.GetSkin()[v];
            float weights[4] = {in.weight[0], in.weight[1], in.weight[2], in.weight[3]};
            // Two bones are scaled back to a sum of 1: 0.5 and 0.3 become 0.625 and 0.375. A
            // single bone takes the full weight whatever its own weight was.
            if (bonesPerVertex == 2) {
                const float sum = weights[0] + weights[1];
                weights[0] /= sum;
                weights[1] /= sum;
                weights[2] = weights[3] = 0;
            } else if (bonesPerVertex == 1) {
                weights[0] = 1;
                weights[1] = weights[2] = weights[3] = 0;
            }
            Matrix4x4f m;
            // Blends the matrices first and transforms once, which equals the weighted sum of the
            // transformed vertices.
            for (int i = 0; i < 16; ++i) {
                m.m_Data[i] = 0;
                for (int k = 0; k < 4; ++k)
                    m.m_Data[i] += weights[k] * skin[in.boneIndex[k]].m_Data[i];
            }
            const Vector3f normal = Normalize(Vector3f(0.2f, 1.0f, 0.1f * (v % 5)));
            out[v].position = m.MultiplyPoint3(positions[v]);
            // Directions skip the translation and are not normalised again, so the code under test
            // must leave their length as it comes out too.
            out[v].normal = m.MultiplyVector3(normal);
            const Vector3f tangent = m.MultiplyVector3(Vector3f(1, 0, 0));
            out[v].tangent = Vector4f(tangent.x, tangent.y, tangent.z, v % 2 == 0 ? 1.0f : -1.0f);
        }
        return out;
    }

    static void ExpectNear(const std::vector<SkinnedVertex>& actual, const std::vector<SkinnedVertex>& expected,
                           const std::string& label)
    {
        // A failed ASSERT leaves only this function, not the test that called it, so later
        // comparisons still run; the label tells them apart.
        ASSERT_EQ(actual.size(), expected.size()) << label;
        for (size_t v = 0; v < actual.size(); ++v) {
            const float* a = &actual[v].position.x;
            const float* e = &expected[v].position.x;
            for (int i = 0; i < 10; ++i)
                ASSERT_NEAR(a[i], e[i], 1e-4f) << label << ", vertex " << v << ", float " << i;
        }
    }

    // Being this type of device, it gives each renderer a fake GPU skinning object, which the
    // casts in the tests rely on.
    GPUSkinningDevice device;
    LogCapture log;
    PlayerSettings* settings = nullptr;
    std::vector<InstanceID> bones;
    std::vector<Matrix4x4f> bindPoses;
    std::vector<Mesh*> meshes;
    std::vector<SkinnedMeshRenderer*> renderers;
};

} // namespace

TEST_F(SkinningTest, TheFramePassMatchesTheReferenceForEachBoneCountWithAndWithoutWorkers)
{
    Mesh* mesh = MakeMesh();
    // Skinned and SkinnedVertex depend on this layout, so the test stops here if it changes.
    ASSERT_EQ(mesh->GetVertexData().GetStream(0).stride, 40) << "positions, normals and tangents in stream 0";
    std::vector<SkinnedMeshRenderer*> body;
    // Four renderers share one mesh, the same bones and one place, so a single reference serves
    // them all.
    for (int i = 0; i < 4; ++i)
        body.push_back(MakeRenderer(mesh));
    for (int processors : {1, 4}) {
        // The override comes before the scheduler is created, so that it applies to the number of
        // workers: one processor means none and four mean three.
        SetCPUCountOverride(processors);
        CreateJobScheduler();
        for (int bonesPerVertex : {1, 2, 4}) {
            for (SkinnedMeshRenderer* renderer : body)
                renderer->SetQuality(bonesPerVertex);
            std::vector<SkinnedMeshRenderer*> prepared;
            SkinnedMeshRenderer::UpdateAllSkinning(false, &prepared);
            // The pass lists what it prepared in the order in which the renderers were made.
            EXPECT_EQ(prepared, body);
            const std::vector<SkinnedVertex> expected = Reference(*mesh, bonesPerVertex);
            for (SkinnedMeshRenderer* renderer : body)
                ExpectNear(Skinned(*renderer), expected,
                           std::to_string(bonesPerVertex) + " bones, " + std::to_string(processors - 1) + " workers");
        }
        // Each processor count gets a scheduler of its own, so this one has to go before the next
        // is created.
        DestroyJobScheduler();
    }
    SetCPUCountOverride(0);
    EXPECT_TRUE(LogCapture::Entries().empty());
}

TEST_F(SkinningTest, TheActiveBlendShapeCountEndsAtTheLastWeightAboveTheThreshold)
{
    Mesh* mesh = MakeMesh();
    mesh->GetBlendShapeData().channels.resize(3);
    SkinnedMeshRenderer* renderer = MakeRenderer(mesh);
    struct Case {
        std::vector<float> weights;
        int applied;
    };
    // The count reaches up to the last active weight and includes zeros before it: {0, 0, 0.5}
    // gives 3. Weights of 0.0001 count as inactive, and the last case has fewer weights than the
    // mesh has channels.
    const Case cases[] = {{{0.5f, 0, 0}, 1}, {{0, 0, 0.5f}, 3}, {{0.0001f, 0, 0.0001f}, 0}, {{0, 0.2f}, 2}};
    for (const Case& c : cases) {
        renderer->GetBlendShapeWeightsForWriting().assign(c.weights.begin(), c.weights.end());
        EXPECT_EQ(renderer->ActiveBlendShapeCount(), c.applied);
        SkinningJobInput job;
        ASSERT_TRUE(renderer->PrepareSkinning(0, 0, job));
        EXPECT_EQ(job.blendShapeCount, c.applied);
        EXPECT_EQ(job.boneCount, kBoneCount);
        // No pass takes this job over, so the buffer that PrepareSkinning set up is released here.
        job.ReleaseBuffer();
    }
}

TEST_F(SkinningTest, OnlyMeshesWithoutActiveWeightsGoToTheGPUAndAWeightMovesThemBack)
{
    settings->gpuSkinning = true;
    Mesh* mesh = MakeMesh();
    mesh->GetBlendShapeData().channels.resize(2);
    SkinnedMeshRenderer* first = MakeRenderer(mesh);
    SkinnedMeshRenderer* blended = MakeRenderer(mesh);
    SkinnedMeshRenderer* last = MakeRenderer(mesh);
    // Both references are kept to the end, also while the renderer is skinned on the CPU, because
    // the counts have to be seen standing still.
    auto& info = static_cast<FakeGPUSkinningInfo&>(*first->GetGPUSkinningInfo());
    const auto& lastInfo = static_cast<const FakeGPUSkinningInfo&>(*last->GetGPUSkinningInfo());
    // Not zero but below the threshold, so this renderer still goes to the GPU; the 0.5 of the
    // next one keeps it on the CPU.
    first->GetBlendShapeWeightsForWriting().assign({0.0001f, 0.0f});
    blended->GetBlendShapeWeightsForWriting().assign({0.0f, 0.5f});
    SkinnedMeshRenderer::UpdateAllSkinning();
    EXPECT_EQ(info.sourceUpdates, 1);
    EXPECT_EQ(info.poseBones, kBoneCount);
    // The blended renderer between the two takes no part in the GPU jobs, so just `first` with
    // false and `last` with true are run.
    EXPECT_EQ(info.runs, std::vector<bool>{false});
    EXPECT_EQ(lastInfo.runs, std::vector<bool>{true}) << "the last GPU job of the pass";
    EXPECT_TRUE(static_cast<const FakeGPUSkinningInfo&>(*blended->GetGPUSkinningInfo()).runs.empty());
    // The stream mode shows who writes the vertices: dynamic for the CPU, static for the GPU.
    EXPECT_EQ(blended->GetSkinVBO()->GetVertexStreamMode(0), kStreamModeDynamic);
    EXPECT_EQ(first->GetSkinVBO()->GetVertexStreamMode(0), kStreamModeStatic);
    EXPECT_EQ(info.GetDestVBO(), first->GetSkinVBO());

    SkinnedMeshRenderer::UpdateAllSkinning();
    EXPECT_EQ(info.sourceUpdates, 1) << "the source is set once";
    EXPECT_EQ(info.runs.size(), 2u);

    // One active weight is enough to move the renderer. Its run count stays at 2, its buffer
    // becomes dynamic and the GPU object lets go of the destination buffer.
    first->SetBlendShapeWeight(1, 0.5f);
    SkinnedMeshRenderer::UpdateAllSkinning();
    EXPECT_EQ(info.runs.size(), 2u);
    EXPECT_EQ(first->GetSkinVBO()->GetVertexStreamMode(0), kStreamModeDynamic);
    EXPECT_EQ(info.GetDestVBO(), nullptr);
    EXPECT_EQ(Skinned(*first).size(), static_cast<size_t>(kVertexCount));

    // Without the player setting nothing is skinned on the GPU.
    settings->gpuSkinning = false;
    // Taken as the baseline for both checks that follow, the one without the setting and the one
    // with three bones.
    const size_t runs = lastInfo.runs.size();
    SkinnedMeshRenderer::UpdateAllSkinning();
    EXPECT_EQ(lastInfo.runs.size(), runs);
    EXPECT_EQ(last->GetSkinVBO()->GetVertexStreamMode(0), kStreamModeDynamic);

    // Three bones a vertex have no influence form: not for the GPU either.
    settings->gpuSkinning = true;
    last->SetQuality(3);
    SkinnedMeshRenderer::UpdateAllSkinning();
    EXPECT_EQ(lastInfo.runs.size(), runs);
}

TEST_F(SkinningTest, BoneIndicesOutsideTheBindPosesAreReportedAndNotDrawn)
{
    // The first index past the end and the first one below 0.
    for (int bad : {kBoneCount, -1}) {
        Mesh* mesh = MakeMesh();
        std::vector<BoneInfluence> influences(mesh->GetSkin().begin(), mesh->GetSkin().end());
        // One bad index in one vertex, here with a weight of 0.15, is enough to have the whole
        // mesh refused.
        influences[7].boneIndex[2] = bad;
        mesh->SetBoneWeights(influences.data(), kVertexCount);
        SkinnedMeshRenderer* renderer = MakeRenderer(mesh);
        LogCapture::Entries().clear();
        std::vector<SkinnedMeshRenderer*> prepared;
        SkinnedMeshRenderer::UpdateAllSkinning(false, &prepared);
        EXPECT_TRUE(prepared.empty()) << bad;
        ChannelAssigns channels;
        renderer->Draw(0, channels);
        // One entry comes from the pass and one from the draw, which checks again and does not
        // skin on its own.
        ASSERT_EQ(LogCapture::Entries().size(), 2u) << bad;
        for (const LogCapture::Entry& entry : LogCapture::Entries())
            EXPECT_EQ(entry.message, "Bone influences do not match bones.");
        EXPECT_EQ(renderer->GetSkinVBO(), nullptr) << "nothing skinned, nothing drawn";
        // Destroyed inside the loop, since the next round's pass would otherwise report this
        // renderer too. It also leaves the list, so that TearDown does not destroy it twice.
        DestroyObjectAndFree(renderer);
        renderers.pop_back();
    }
}

TEST_F(SkinningTest, ABlendShapeOnlyMeshWithoutWeightsStillCopiesItsVertices)
{
    Mesh* mesh = MakeMesh(false, 0);
    mesh->GetBlendShapeData().channels.resize(2);
    SkinnedMeshRenderer* renderer = MakeRenderer(mesh, false);
    // Both weights are inactive and there are no bones, so the only work left is the copy, without
    // which the vertex buffer would have no vertices to draw.
    renderer->GetBlendShapeWeightsForWriting().assign({0.0f, 0.0f});
    std::vector<SkinnedMeshRenderer*> prepared;
    SkinnedMeshRenderer::UpdateAllSkinning(false, &prepared);
    ASSERT_EQ(prepared.size(), 1u);
    const std::vector<SkinnedVertex> skinned = Skinned(*renderer);
    ASSERT_EQ(skinned.size(), static_cast<size_t>(kVertexCount));
    std::vector<Vector3f> positions(kVertexCount);
    mesh->GetVertices(positions.data());
    // Compared exactly, without a tolerance, because a copy does no arithmetic.
    for (int v = 0; v < kVertexCount; v += 37)
        EXPECT_EQ(skinned[v].position, positions[v]) << v;
}

TEST_F(SkinningTest, ColoursInTheSkinnedStreamAreReportedAndCarriedOver)
{
    Mesh* mesh = MakeMesh();
    std::vector<ColorRGBA32> colors(kVertexCount, ColorRGBA32(10, 20, 30, 40));
    mesh->SetColors32(colors.data(), kVertexCount);
    // The first mask puts the colour into stream 0 beside the channels to be skinned. The error
    // message prints this mask in hexadecimal, hence the 27.
    const ::StreamLayout layout = {0x27, 0x18, 0, 0};
    mesh->ResizeVertices(kVertexCount, mesh->ChannelMask(), layout, mesh->ChannelFormats());
    const VertexData& data = mesh->GetVertexData();
    ASSERT_EQ(data.GetChannel(kChannelColor).stream, 0) << "the colour shares stream 0";
    SkinnedMeshRenderer* renderer = MakeRenderer(mesh);
    renderer->SetQuality(4);
    settings->gpuSkinning = true;  // a stream the GPU cannot skin stays on the CPU
    SkinnedMeshRenderer::UpdateAllSkinning();
    EXPECT_EQ(renderer->GetSkinVBO()->GetVertexStreamMode(0), kStreamModeDynamic);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message,
              "Skinned mesh stream should contain only positions, normals and tangents. channelMask was 27");

    // Mapped by hand, because the colour lies inside the vertex and SkinnedVertex no longer fits;
    // offsets come from the mesh's channels.
    VertexStreamData stream;
    ASSERT_TRUE(renderer->GetSkinVBO()->MapVertexStream(stream, 0));
    const std::vector<SkinnedVertex> expected = Reference(*mesh, 4);
    const ChannelInfo& normal = data.GetChannel(kChannelNormal);
    const ChannelInfo& color = data.GetChannel(kChannelColor);
    for (int v = 0; v < kVertexCount; v += 13) {
        const uint8_t* vertex = stream.buffer + v * stream.stride;
        Vector3f position, skinnedNormal;
        std::memcpy(&position, vertex, 12);
        std::memcpy(&skinnedNormal, vertex + normal.offset, 12);
        EXPECT_NEAR(position.x, expected[v].position.x, 1e-4f) << v;
        EXPECT_NEAR(position.y, expected[v].position.y, 1e-4f) << v;
        EXPECT_NEAR(skinnedNormal.z, expected[v].normal.z, 1e-4f) << v;
        // The four colour bytes must be identical, as skinning does not touch them.
        EXPECT_EQ(std::memcmp(vertex + color.offset, &colors[v], 4), 0) << v;
    }
    renderer->GetSkinVBO()->UnmapVertexStream(0);
}

TEST_F(SkinningTest, TheClothPassTakesOnlyRenderersWithClothAndSkinsIntoMemory)
{
    Mesh* mesh = MakeMesh();
    SkinnedMeshRenderer* plain = MakeRenderer(mesh);
    SkinnedMeshRenderer* cloth = MakeRenderer(mesh);
    // A cloth component on no game object: it takes the input and has nothing to simulate.
    auto* clothComponent = static_cast<SkinnedCloth*>(
        Object::CreateByClassID(ClassIDs::SkinnedCloth, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    cloth->SetCloth(clothComponent);

    std::vector<SkinnedMeshRenderer*> prepared;
    SkinnedMeshRenderer::UpdateAllSkinning(false, &prepared);
    EXPECT_EQ(prepared, std::vector<SkinnedMeshRenderer*>{plain});
    // The list is filled anew and not added to: `plain` from the first pass is gone from it.
    SkinnedMeshRenderer::UpdateAllSkinning(true, &prepared);
    EXPECT_EQ(prepared, std::vector<SkinnedMeshRenderer*>{cloth});
    EXPECT_TRUE(plain->GetCPUSkinBuffer().empty());
    // Room for 300 vertices of 40 bytes. The plain renderer has no such buffer, as its vertices go
    // straight to the vertex buffer.
    ASSERT_EQ(cloth->GetCPUSkinBuffer().size(), static_cast<size_t>(kVertexCount) * 40);

    // The cloth pass skins relative to the root's position only.
    SkinnedMeshRenderer::UploadClothSkinning(prepared);
    const std::vector<SkinnedVertex> skinned = Skinned(*cloth);
    ASSERT_EQ(skinned.size(), static_cast<size_t>(kVertexCount));
    EXPECT_EQ(std::memcmp(skinned.data(), cloth->GetCPUSkinBuffer().data(), cloth->GetCPUSkinBuffer().size()), 0);
    // Detached before it is destroyed, so that the renderer, which lives until TearDown, keeps no
    // reference to it.
    cloth->SetCloth(nullptr);
    DestroyObjectAndFree(clothComponent);
}

TEST_F(SkinningTest, DrawingSkinsOnTheCpuWhenNeededAndRefusesMeshesWithNothingToDeform)
{
    settings->gpuSkinning = true;
    Mesh* mesh = MakeMesh();
    SkinnedMeshRenderer* renderer = MakeRenderer(mesh);
    ChannelAssigns channels;
    // Just became visible: skinned now, on the CPU, even with GPU skinning.
    renderer->Draw(0, channels);
    ASSERT_NE(renderer->GetSkinVBO(), nullptr);
    EXPECT_EQ(renderer->GetSkinVBO()->GetVertexStreamMode(0), kStreamModeDynamic);
    EXPECT_TRUE(static_cast<FakeGPUSkinningInfo&>(*renderer->GetGPUSkinningInfo()).runs.empty());
    // No quality was set on this renderer, and all four weights are expected to count.
    ExpectNear(Skinned(*renderer), Reference(*mesh, 4), "draw-time skinning");

    Mesh* plain = MakeMesh(false, 0);
    SkinnedMeshRenderer* nothing = MakeRenderer(plain, false);
    LogCapture::Entries().clear();
    nothing->Draw(0, channels);
    // Drawn twice to show that the refusal is logged on every draw and not just once.
    nothing->Draw(0, channels);
    ASSERT_EQ(LogCapture::Entries().size(), 2u);
    EXPECT_EQ(LogCapture::Entries()[0].message,
              "SkinnedMeshRenderer requires a mesh with skinning or blendshape information.");
    EXPECT_EQ(nothing->GetSkinVBO(), nullptr);
}

TEST_F(SkinningTest, BonesOfAnAnimatorSkeletonComeFromThePoseJobsOrTheModulesMatrices)
{
    FakeAnimation animation;
    SetAnimationInterface(&animation);
    SetCPUCountOverride(4);
    CreateJobScheduler();
    Mesh* mesh = MakeMesh();
    // Bone 0 maps to node 2, bone 1 to node 0 and bone 2 to node 1. The shuffled order reveals a
    // mix-up of bone and node indices.
    mesh->GetBoneNameHashes().assign({102, 100, 101});
    // Gets no bone transforms, so the matrices can come only from the animator.
    SkinnedMeshRenderer* renderer = MakeRenderer(mesh, false);
    renderer->SetQuality(4);
    auto* animator = CreateSceneObject<Component>(ClassIDs::Animator);
    renderer->GetGameObjectPtr()->AddComponentInternal(animator);
    std::vector<Matrix4x4f> nodes(kBoneCount);
    // The same arithmetic as in MapBonesToSkeleton and the fake's translations: the moves along x
    // are 2, 0 and 1.
    for (int b = 0; b < kBoneCount; ++b)
        nodes[b].MakeTranslation(Vector3f(mesh->GetBoneNameHashes()[b] - 100.0f, 0, 0));
    const std::vector<SkinnedVertex> expected = Reference(*mesh, 4, &nodes);

    FakeAnimation::jobs = 0;
    SkinnedMeshRenderer::UpdateAllSkinning();
    EXPECT_EQ(FakeAnimation::jobs.load(), 1);
    EXPECT_EQ(animation.computed, 0);
    ExpectNear(Skinned(*renderer), expected, "the pose job");

    animation.withPose = false;
    SkinnedMeshRenderer::UpdateAllSkinning();
    // Still 1, so the second pass used the module's matrices and started no pose job.
    EXPECT_EQ(FakeAnimation::jobs.load(), 1);
    EXPECT_EQ(animation.computed, 1);
    ExpectNear(Skinned(*renderer), expected, "the module's bone matrices");
    EXPECT_EQ(animation.mapped, 1) << "bound once";

    // A bone the skeleton lacks: not skinned, and bound again next pass.
    mesh->GetBoneNameHashes()[1] = FakeAnimation::kMissing;
    // The hash was changed in place, which the renderer does not hear of. Taking the mesh away and
    // giving it back makes it bind its bones again.
    renderer->SetMesh(nullptr);
    renderer->SetMesh(mesh);
    std::vector<SkinnedMeshRenderer*> prepared;
    for (int pass = 0; pass < 2; ++pass) {
        SkinnedMeshRenderer::UpdateAllSkinning(false, &prepared);
        EXPECT_TRUE(prepared.empty());
    }
    // One successful binding earlier plus one failed attempt in each of the two passes; a failure
    // is not kept.
    EXPECT_EQ(animation.mapped, 3);

    DestroyJobScheduler();
    SetCPUCountOverride(0);
    // `animation` is a local object, so the interface has to be cleared before it goes out of
    // scope.
    SetAnimationInterface(nullptr);
}
