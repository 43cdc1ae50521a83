#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleSystemRenderer.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "tests/geometry/particles/ParticleTestSupport.h"

namespace {

// Lends plain memory for 52-byte vertices and counts chunks and vertices.
class BillboardCaptureVBO : public DynamicVBO {
public:
    bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t, int renderMode, void** outVertices,
                  void** outIndices) override
    {
        askedMask = mask, askedMode = renderMode;
        if (refuse)
            return false;
        m_Memory.assign(size_t(maxVertices), ParticleBillboardVertex{});
        *outVertices = m_Memory.data();
        if (outIndices != nullptr)
            *outIndices = nullptr;
        return true;
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t) override { m_Released = actualVertices; }
    void DrawChunk(const ChannelAssigns&) override
    {
        chunkVertices.push_back(m_Released);
        drawn.assign(m_Memory.begin(), m_Memory.begin() + std::ptrdiff_t(m_Released));
    }

    bool refuse = false;
    uint32_t askedMask = 0;
    int askedMode = -1;
    std::vector<uint32_t> chunkVertices;
    std::vector<ParticleBillboardVertex> drawn;

private:
    std::vector<ParticleBillboardVertex> m_Memory;
    uint32_t m_Released = 0;
};

class BillboardCaptureDevice : public GfxDeviceNull {
public:
    DynamicVBO& GetDynamicVBO() override { return stream; }
    BillboardCaptureVBO stream;
};

void ExpectNearPoint(const Vector3f& got, const Vector3f& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Constants of a camera at the origin looking along -z (identity view).
ParticleGeometryConstants IdentityConstants(int32_t mode)
{
    ParticleGeometryConstants k;
    k.toCamera.MakeIdentity();
    k.view.MakeIdentity();
    k.renderMode = mode;
    k.maxSizeConstant = 1000.0f;
    k.normalBase = Vector3f(0, 0, 1);
    return k;
}

ParticleArrays OneParticle(const Vector3f& position, float rotation, const Vector3f& velocity = Vector3f())
{
    ParticleArrays p;
    p.Resize(1);
    p.position[0] = position;
    p.velocity[0] = velocity;
    p.animatedVelocity[0] = Vector3f();
    p.rotation[0] = rotation;
    return p;
}

} // namespace

TEST(ParticleSystemRendererGeometry, BillboardCornersNormalsAndSheet)
{
    const ParticleArrays p = OneParticle(Vector3f(1, 2, -10), 0.0f);
    const ColorRGBA32 color(10, 20, 30, 40);
    const float size = 2.0f;
    ParticleBillboardVertex out[4];
    ParticleGeometryConstants k = IdentityConstants(kParticleBillboard);
    ParticleSystemRenderer::WriteQuads(k, p, &color, &size, nullptr, 0, 1, out);
    // Top-left, top-right, bottom-right, bottom-left; the whole texture.
    const Vector3f P(1, 2, -10);
    const Vector3f corners[4] = {P + Vector3f(-1, 1, 0), P + Vector3f(1, 1, 0), P + Vector3f(1, -1, 0),
                                 P + Vector3f(-1, -1, 0)};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        ExpectNearPoint(out[i].position, corners[i]);
        ExpectNearPoint(out[i].normal, Vector3f(0, 0, 1)); // bend 0: all towards the camera
        EXPECT_EQ(out[i].color.rgba, color.rgba);
        EXPECT_FLOAT_EQ(out[i].u, uv[i][0]);
        EXPECT_FLOAT_EQ(out[i].v, uv[i][1]);
    }

    // 2×2 sheet at index 0.375: frame 1 (top right), next frame 2 (bottom
    // left), half way between.
    k.tilesX = k.tilesY = 2;
    k.hasSheet = true;
    const float sheet = 0.375f;
    ParticleSystemRenderer::WriteQuads(k, p, &color, &size, &sheet, 0, 1, out);
    EXPECT_FLOAT_EQ(out[0].u, 0.5f);
    EXPECT_FLOAT_EQ(out[0].v, 1.0f);
    EXPECT_FLOAT_EQ(out[2].u, 1.0f);
    EXPECT_FLOAT_EQ(out[2].v, 0.5f);
    EXPECT_FLOAT_EQ(out[0].nextU, 0.0f);
    EXPECT_FLOAT_EQ(out[0].nextV, 0.5f);
    EXPECT_FLOAT_EQ(out[0].blend, 0.5f);

    // The size limit caps the quad; a limit of 0 collapses it to a point.
    k.maxSizeConstant = 0.0f;
    ParticleSystemRenderer::WriteQuads(k, p, &color, &size, &sheet, 0, 1, out);
    for (const ParticleBillboardVertex& v : out)
        ExpectNearPoint(v.position, P);
}

TEST(ParticleSystemRendererGeometry, StretchRunsBackAlongVelocityAndCollapsesAtRest)
{
    const ColorRGBA32 color(255, 255, 255, 255);
    const float size = 2.0f;
    ParticleBillboardVertex out[4];
    const ParticleGeometryConstants k = IdentityConstants(kParticleStretch);

    // At rest: a zero-length quad along camera x.
    const ParticleArrays still = OneParticle(Vector3f(0, 0, -10), 1.0f);
    ParticleSystemRenderer::WriteQuads(k, still, &color, &size, nullptr, 0, 1, out);
    ExpectNearPoint(out[0].position, Vector3f(1, 0, -10));
    ExpectNearPoint(out[1].position, Vector3f(1, 0, -10));
    ExpectNearPoint(out[2].position, Vector3f(-1, 0, -10));
    ExpectNearPoint(out[3].position, Vector3f(-1, 0, -10));

    // Moving up the screen: the tail is lengthScale × size below, the quad as
    // wide as the particle.
    const ParticleArrays moving = OneParticle(Vector3f(0, 0, -10), 1.0f, Vector3f(0, 3, 0));
    ParticleSystemRenderer::WriteQuads(k, moving, &color, &size, nullptr, 0, 1, out);
    EXPECT_NEAR(out[0].position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(out[1].position.y, -4.0f, 1e-4f);
    EXPECT_NEAR(out[2].position.y, -4.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(out[0].position.x - out[3].position.x), 2.0f, 1e-4f);
    EXPECT_NEAR(out[1].position.x, out[0].position.x, 1e-4f);
}

TEST(ParticleSystemRendererGeometry, FlatModesLieInTheWorldPlaneOrStandUpright)
{
    // A camera at (0, 10, 0) looking straight down: world -y is camera -z.
    Matrix4x4f view;
    view.MakeIdentity();
    view.Get(1, 1) = 0.0f, view.Get(1, 2) = -1.0f, view.Get(2, 1) = 1.0f, view.Get(2, 2) = 0.0f;
    view.Get(2, 3) = -10.0f;
    const ColorRGBA32 color(255, 255, 255, 255);
    const float size = 2.0f;
    const ParticleArrays p = OneParticle(Vector3f(0, 0, 0), 0.0f);
    const struct {
        int32_t mode;
        float cornerDistance, worldYSpread;
    } cases[] = {// a flat quad whose diagonal is the particle size
                 {kParticleHorizontalBillboard, 1.0f, 0.0f},
                 // seen from straight above an upright quad has no facing
                 // side: it collapses to a vertical segment
                 {kParticleVerticalBillboard, 0.70710677f, 1.4142135f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ParticleGeometryConstants k = IdentityConstants(c.mode);
        k.view = k.toCamera = view;
        ParticleSystemRenderer::SetUpAxesAndNormals(k, 1.0f);
        ParticleBillboardVertex out[4];
        ParticleSystemRenderer::WriteQuads(k, p, &color, &size, nullptr, 0, 1, out);
        Matrix4x4f toWorld;
        ASSERT_TRUE(Matrix4x4f::InvertAffine(view, toWorld));
        float lowY = 1e9f, highY = -1e9f;
        for (const ParticleBillboardVertex& v : out) {
            const Vector3f world = toWorld.MultiplyPoint3(v.position);
            EXPECT_NEAR(Magnitude(world), c.cornerDistance, 1e-4f);
            lowY = std::min(lowY, world.y), highY = std::max(highY, world.y);
        }
        EXPECT_NEAR(highY - lowY, c.worldYSpread, 1e-3f);
    }
}

TEST(ParticleSystemRendererGeometry, SortModesOrderByDepthOrAge)
{
    // Depth along -z (identity view): particle 1 is farthest; ages 0.5, 0.1, 0.9.
    const float depths[3] = {-5.0f, -20.0f, -1.0f};
    const float ages[3] = {0.5f, 0.1f, 0.9f};
    const struct {
        int32_t mode;
        float firstDepth, lastDepth;
    } cases[] = {{kParticleSortNone, -5.0f, -1.0f},
                 {kParticleSortDistance, -20.0f, -1.0f},
                 {kParticleSortOldestInFront, -20.0f, -1.0f}, // youngest first, oldest last
                 {kParticleSortYoungestInFront, -1.0f, -20.0f}};
    Matrix4x4f identity;
    identity.MakeIdentity();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ParticleArrays p;
        p.Resize(3);
        for (size_t i = 0; i < 3; ++i) {
            p.position[i] = Vector3f(float(i), 0, depths[i]);
            p.startLifetime[i] = 1.0f;
            p.lifetime[i] = 1.0f - ages[i];
        }
        ParticleSystemRenderer::SortParticles(p, c.mode, identity);
        EXPECT_EQ(p.position[0].z, c.firstDepth);
        EXPECT_EQ(p.position[2].z, c.lastDepth);
        // Every particle moves whole.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(p.position[i].z, depths[size_t(p.position[i].x)]);
    }
}

// A camera at the origin looking down +z and a particle system with a
// particle system renderer.
class ParticleSystemRendererTest : public testing::Test {
protected:
    ParticleSystemRendererTest()
    {
        m_Previous = CurrentGfxDevice();
        SetCurrentGfxDevice(&capture);
        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        CurrentCameraRegistry()->SetCurrentCamera(camera);
        system = scene.AddSystem([](ParticleSystem& s) { s.GetEmissionModule().rate.scalar = 0.0f; });
        renderer = static_cast<ParticleSystemRenderer*>(AddComponentByName(system->GetGameObject(),
                                                                           "ParticleSystemRenderer"));
    }
    ~ParticleSystemRendererTest() override { SetCurrentGfxDevice(m_Previous); }

    // n particles in front of the camera, straight from the arrays.
    void Fill(size_t n) { Fill(*system, n); }
    static void Fill(ParticleSystem& target, size_t n)
    {
        ParticleArrays& p = target.GetParticles();
        p.Resize(n);
        for (size_t i = 0; i < n; ++i) {
            p.position[i] = Vector3f(0, 0, 10.0f + float(i % 7));
            p.velocity[i] = p.animatedVelocity[i] = Vector3f();
            p.rotation[i] = 0.0f;
            p.size[i] = 1.0f;
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
            p.randomSeed[i] = uint32_t(i);
            p.lifetime[i] = p.startLifetime[i] = 1.0f;
        }
    }
    void DrawFrame()
    {
        capture.SetViewMatrix(camera->ViewMatrix());
        ChannelAssigns channels;
        renderer->Draw(0, channels);
    }

    ParticleSceneFixture scene;
    BillboardCaptureDevice capture;
    Camera* camera = nullptr;
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer* renderer = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
};

TEST_F(ParticleSystemRendererTest, ParticlesGoIntoQuadChunksOfAtMost5333)
{
    const struct {
        size_t particles;
        std::vector<uint32_t> chunks;
    } cases[] = {{1, {4}}, {5333, {21332}}, {5334, {21332, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particles);
        capture.stream.chunkVertices.clear();
        Fill(c.particles);
        DrawFrame();
        EXPECT_EQ(capture.stream.askedMask, 47u);
        EXPECT_EQ(capture.stream.askedMode, int(kDrawQuads));
        EXPECT_EQ(capture.stream.chunkVertices, c.chunks);
    }
    // A refused chunk draws nothing and is not retried.
    capture.stream.chunkVertices.clear();
    capture.stream.refuse = true;
    DrawFrame();
    EXPECT_TRUE(capture.stream.chunkVertices.empty());
}

TEST_F(ParticleSystemRendererTest, SettingsAreKeptInRangeAndReadByTheSystem)
{
    EXPECT_EQ(renderer->GetClassID(), ClassIDs::ParticleSystemRenderer);
    EXPECT_EQ(renderer->GetRendererType(), kRendererParticleSystem);
    const struct {
        float size, normal, wantSize, wantNormal;
    } cases[] = {{-1.0f, 2.0f, 0.0f, 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
                 {0.25f, -0.5f, 0.25f, 0.0f}};
    for (const auto& c : cases) {
        renderer->maxParticleSize = c.size;
        renderer->normalDirection = c.normal;
        renderer->CheckConsistency();
        EXPECT_EQ(renderer->maxParticleSize, c.wantSize);
        EXPECT_EQ(renderer->normalDirection, c.wantNormal);
    }

    // The bounds handed over are the renderer's local bounds.
    renderer->SetLocalBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    AABB bounds;
    ASSERT_TRUE(renderer->GetLocalBounds(bounds));
    ExpectNearPoint(bounds.m_Center, Vector3f(1, 2, 3));
    ExpectNearPoint(bounds.m_Extent, Vector3f(4, 5, 6));

    // The system reads the render mode: a stretched system is never procedural.
    renderer->renderMode = kParticleBillboard;
    EXPECT_TRUE(system->IsProcedural());
    renderer->renderMode = kParticleStretch;
    EXPECT_FALSE(system->IsProcedural());
}

TEST_F(ParticleSystemRendererTest, BoundsFollowTheSystemAndItsRendererlessChildren)
{
    // Two bursts: the parent at the origin and a child at (10, 0, 0) without
    // a renderer; a grandchild with its own renderer stays out.
    ParticleSceneFixture::SetSingleBurst(*system, 5, 0.0f);
    system->GetInitialModule().startSpeed.scalar = 0.0f;
    system->GetInitialModule().startSize.scalar = 1.0f;
    auto makeChild = [this](Transform& parent, const Vector3f& at, bool ownRenderer) {
        GameObject* go = MakeGameObject("child", false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetParent(&parent, SetParentMode::KeepLocal);
        go->GetTransform()->SetPosition(at);
        ParticleSystem* child = ParticleSceneFixture::AddSystemTo(*go, [](ParticleSystem& s) {
            s.GetShapeModule().enabled = false;
            s.GetInitialModule().startSpeed.scalar = 0.0f;
            s.GetInitialModule().startSize.scalar = 1.0f;
            ParticleSceneFixture::SetSingleBurst(s, 5, 0.0f);
        });
        if (ownRenderer)
            AddComponentByName(*go, "ParticleSystemRenderer");
        return child;
    };
    ParticleSystem* child = makeChild(*system->GetGameObject().GetTransform(), Vector3f(10, 0, 0), false);
    makeChild(*child->GetGameObject().GetTransform(), Vector3f(-50, 0, 0), true);
    system->Play(false);
    child->Play(false);
    scene.Frame(0.1);

    AABB bounds;
    ASSERT_TRUE(renderer->GetLocalBounds(bounds));
    const Vector3f low = bounds.m_Center - bounds.m_Extent, high = bounds.m_Center + bounds.m_Extent;
    EXPECT_LT(low.x, 0.0f);
    EXPECT_GT(high.x, 10.0f);
    EXPECT_GT(low.x, -5.0f); // the grandchild with its own renderer is not included
}

TEST_F(ParticleSystemRendererTest, ChildrenWithoutRendererAreDrawnByTheParentInWorldSpace)
{
    // A child 10 units along x holding one particle at its own origin, and a
    // grandchild with its own renderer that the parent must leave alone.
    auto makeChild = [](Transform& parent, const Vector3f& at, bool ownRenderer) {
        GameObject* go = MakeGameObject("child", false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetParent(&parent, SetParentMode::KeepLocal);
        go->GetTransform()->SetPosition(at);
        ParticleSystem* child = ParticleSceneFixture::AddSystemTo(*go, {});
        if (ownRenderer)
            AddComponentByName(*go, "ParticleSystemRenderer");
        return child;
    };
    ParticleSystem* child = makeChild(*system->GetGameObject().GetTransform(), Vector3f(10, 0, 0), false);
    ParticleSystem* grandchild = makeChild(*child->GetGameObject().GetTransform(), Vector3f(0, 5, 0), true);
    Fill(1);
    Fill(*child, 1);
    Fill(*grandchild, 3);
    child->GetParticles().position[0] = Vector3f(0, 0, 10);
    DrawFrame();
    ASSERT_EQ(capture.stream.drawn.size(), 8u);
    const Vector3f childCentre = camera->ViewMatrix().MultiplyPoint3(Vector3f(10, 0, 10));
    Vector3f sum;
    for (size_t i = 4; i < 8; ++i)
        sum = sum + capture.stream.drawn[i].position;
    ExpectNearPoint(sum * 0.25f, childCentre);
    // The child's own arrays stay in its frame.
    ExpectNearPoint(child->GetParticles().position[0], Vector3f(0, 0, 10));
}

TEST_F(ParticleSystemRendererTest, SettingsSurviveAWriteAndReadBack)
{
    renderer->renderMode = kParticleStretch;
    renderer->maxParticleSize = 0.25f;
    renderer->lengthScale = 3.5f;
    renderer->normalDirection = 0.5f;
    renderer->sortMode = kParticleSortYoungestInFront;
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        renderer->TransferWrite(transfer);
        EXPECT_TRUE(transfer.GetCursor().Complete());
    }
    auto* copy = CreateSceneObject<ParticleSystemRenderer>(ClassIDs::ParticleSystemRenderer);
    copy->Reset();
    EXPECT_EQ(copy->renderMode, kParticleBillboard);
    EXPECT_EQ(copy->maxParticleSize, 0.5f);
    EXPECT_EQ(copy->lengthScale, 2.0f);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    copy->TransferRead(transfer);
    transfer.GetCursor().End();
    EXPECT_EQ(copy->renderMode, kParticleStretch);
    EXPECT_EQ(copy->maxParticleSize, 0.25f);
    EXPECT_EQ(copy->lengthScale, 3.5f);
    EXPECT_EQ(copy->normalDirection, 0.5f);
    EXPECT_EQ(copy->sortMode, kParticleSortYoungestInFront);
}
