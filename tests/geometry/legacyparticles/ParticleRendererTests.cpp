/*
 * Checks the quads that a particle renderer writes into vertex memory, with a capturing device
 * standing in for the real one. The tests emit particles at fixed places, draw a frame and compare
 * the captured vertices with corners, texture coordinates and sizes worked out by hand. A draw
 * runs through GetChunk, ReleaseChunk and DrawChunk in that order, and the copy made by the last
 * call is what the tests read. Scene membership is checked apart from drawing, by updating the
 * emitter and then processing the pending renderers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/ParticleRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "scene/GameObjectTestSupport.h"
#include "tests/core/memory/LogCapture.h"

namespace {

// Lends plain memory for 36-byte vertices and keeps each drawn chunk.
class QuadCaptureVBO : public DynamicVBO {
public:
    // The renderer fills this through an untyped pointer, so field order and size must match what
    // it writes for the mask it asks for: 12 + 12 + 4 + 4 + 4 = 36 bytes.
    struct Vertex {
        Vector3f position, normal;
        uint32_t color;
        float u, v;
    };
    bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t, int renderMode, void** outVertices,
                  void** outIndices) override
    {
        askedMask = mask, askedMode = renderMode, ++chunks;
        // Assigning zeroed vertices wipes the previous frame's data and may move the buffer, so a
        // pointer handed out by an earlier call must not be used after this one.
        m_Memory.assign(size_t(maxVertices), Vertex{});
        *outVertices = m_Memory.data();
        if (outIndices != nullptr)
            *outIndices = nullptr;
        return true;
    }
    // Keeps the number of vertices really written, which may be below the maximum asked for.
    // DrawChunk copies that many, so it has to run after this.
    void ReleaseChunk(uint32_t actualVertices, uint32_t) override { m_Released = actualVertices; }
    void DrawChunk(const ChannelAssigns&) override
    {
        drawn.assign(m_Memory.begin(), m_Memory.begin() + std::ptrdiff_t(m_Released));
    }

    uint32_t askedMask = 0;
    int askedMode = -1, chunks = 0;
    std::vector<Vertex> drawn;

private:
    std::vector<Vertex> m_Memory;
    uint32_t m_Released = 0;
};

class QuadCaptureDevice : public GfxDeviceNull {
public:
    DynamicVBO& GetDynamicVBO() override { return stream; }
    QuadCaptureVBO stream;
};

// A camera at the origin looking down +z and a game object with an
// ellipsoid emitter (world space, not emitting) and a particle renderer.
class LegacyParticleRendererTest : public testing::Test {
protected:
    LegacyParticleRendererTest()
    {
        // The runtime has to be up before game objects are made, and the old device is remembered
        // before the capturing one takes its place.
        StartSceneRuntime();
        m_Previous = CurrentGfxDevice();
        SetCurrentGfxDevice(&capture);
        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        CurrentCameraRegistry()->SetCurrentCamera(camera);
        GameObject* go = MakeGameObject("fx", false);
        go->GetTransform()->Reset();
        emitter = static_cast<ParticleEmitter*>(AddComponentByName(*go, "EllipsoidParticleEmitter"));
        emitter->GetSettings().emit = false;
        renderer = static_cast<ParticleRenderer*>(AddComponentByName(*go, "ParticleRenderer"));
        renderer->maxParticleSize = 100.0f;
    }
    // The capturing device is a member and dies with the fixture, so the current device must be
    // set back before the members are destroyed.
    ~LegacyParticleRendererTest() override { SetCurrentGfxDevice(m_Previous); }

    void Add(const Vector3f& position, float size, const Vector3f& velocity = Vector3f(), float rotation = 0.0f)
    {
        // Energy starts at 2, the full life against which the tile animation test measures a
        // particle's age.
        emitter->EmitParticle(position, velocity, size, 2.0f, ColorRGBA32(10, 20, 30, 40), rotation, 0.0f);
    }
    void DrawFrame()
    {
        // The view matrix is taken from the camera again for each draw, because tests move the
        // camera between frames.
        capture.SetViewMatrix(camera->ViewMatrix());
        ChannelAssigns channels;
        renderer->Draw(0, channels);
    }
    Vector3f View(const Vector3f& world) const { return camera->ViewMatrix().MultiplyPoint3(world); }

    QuadCaptureDevice capture;
    Camera* camera = nullptr;
    ParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
};

void ExpectNear(const Vector3f& got, const Vector3f& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

} // namespace

TEST_F(LegacyParticleRendererTest, BillboardsAreViewSpaceQuadsInOneChunk)
{
    Add(Vector3f(1.0f, 2.0f, 10.0f), 2.0f);
    Add(Vector3f(0.0f, 0.0f, 20.0f), 4.0f);
    DrawFrame();
    EXPECT_EQ(capture.stream.chunks, 1);
    EXPECT_EQ(capture.stream.askedMask, 15u);
    EXPECT_EQ(capture.stream.askedMode, int(kDrawQuads));
    EXPECT_EQ(sizeof(QuadCaptureVBO::Vertex), 36u);
    // Two particles of four vertices each, both inside the single chunk counted above.
    ASSERT_EQ(capture.stream.drawn.size(), 8u);
    // Top-left, top-right, bottom-right, bottom-left; the whole texture.
    const Vector3f p = View(Vector3f(1.0f, 2.0f, 10.0f));
    // Size 2 puts the corners 1 unit to either side of the centre, along the view axes rather than
    // the world axes.
    const Vector3f corners[4] = {p + Vector3f(-1, 1, 0), p + Vector3f(1, 1, 0), p + Vector3f(1, -1, 0),
                                 p + Vector3f(-1, -1, 0)};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        const QuadCaptureVBO::Vertex& v = capture.stream.drawn[size_t(i)];
        ExpectNear(v.position, corners[i]);
        ExpectNear(v.normal, Vector3f(0, 0, 1));
        EXPECT_EQ(v.color, ColorRGBA32(10, 20, 30, 40).rgba);
        EXPECT_EQ(v.u, uv[i][0]);
        EXPECT_EQ(v.v, uv[i][1]);
    }

    // The size limit: a tenth of the view width at the particle's depth.
    renderer->maxParticleSize = 0.1f;
    DrawFrame();
    const float fov = camera->GetFieldOfView() * 3.14159265f / 180.0f;
    // Twice the depth times the tangent of half the field of view is the view height, and the
    // aspect turns it into the width. At 60 degrees and aspect 1 this would be 20 * 0.577 * 0.1,
    // about 1.15.
    const float tenth = 2.0f * 10.0f * std::tan(fov * 0.5f) * camera->GetAspect() * 0.1f;
    // The limit must be below the particle's own size of 2, or the next check would measure the
    // unlimited quad.
    ASSERT_LT(tenth, 2.0f);
    EXPECT_NEAR(capture.stream.drawn[1].position.x - capture.stream.drawn[0].position.x, tenth, 1e-3f);
}

TEST_F(LegacyParticleRendererTest, ShapesCollapseWhereTheyHaveNoExtentAndSortingKeepsTheOrder)
{
    // Stretched at rest: every corner on the particle.
    renderer->stretchParticles = kStretched;
    // The velocity defaults to zero, which leaves a stretched quad without a direction or a
    // length.
    Add(Vector3f(1.0f, 0.0f, 10.0f), 2.0f);
    DrawFrame();
    for (const QuadCaptureVBO::Vertex& v : capture.stream.drawn)
        ExpectNear(v.position, View(Vector3f(1.0f, 0.0f, 10.0f)));

    // Vertical billboards under a camera looking straight down: a vertical
    // segment (no horizontal axis).
    renderer->stretchParticles = kVerticalBillboard;
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 20.0f, 10.0f));
    // A quarter turn about x carries the viewing direction from +z to -y, so the camera, 20 units
    // up, looks straight down at the particle.
    camera->GetGameObject().GetTransform()->SetRotation(Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f));
    DrawFrame();
    const std::vector<QuadCaptureVBO::Vertex>& v = capture.stream.drawn;
    // Each top corner falls on the other and so do the bottom ones, while the distance from top to
    // bottom stays well above zero.
    ExpectNear(v[0].position, v[1].position);
    ExpectNear(v[2].position, v[3].position);
    EXPECT_GT(Magnitude(v[0].position - v[3].position), 0.5f);

    // Sorted billboards: farthest first, and the emitter keeps the order.
    camera->GetGameObject().GetTransform()->Reset();
    emitter->ClearParticles();
    renderer->stretchParticles = kSortedBillboard;
    for (float z : {5.0f, 30.0f, 10.0f, 20.0f})
        Add(Vector3f(0.0f, 0.0f, z), 1.0f);
    DrawFrame();
    const float want[] = {30.0f, 20.0f, 10.0f, 5.0f};
    // The order is read from the emitter after the draw, since drawing sorts the emitter's own
    // array and not a copy.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(emitter->GetParticles()[i].position.z, want[i]);
    EXPECT_NEAR(capture.stream.drawn[0].position.z, View(Vector3f(0, 0, 30)).z, 1e-4f);

    // A shuffled array (sorted whole rather than by exchanges) comes out in
    // the same order: farthest first, equal depths in their old order.
    emitter->ClearParticles();
    for (int i = 0; i < 300; ++i)
        Add(Vector3f(float(i), 0.0f, float((i * 7) % 10)), 1.0f);
    DrawFrame();
    const LegacyParticleArray& sorted = emitter->GetParticles();
    for (size_t i = 1; i < sorted.size(); ++i) {
        ASSERT_GE(sorted[i - 1].position.z, sorted[i].position.z) << i;
        if (sorted[i - 1].position.z == sorted[i].position.z) {
            ASSERT_LT(sorted[i - 1].position.x, sorted[i].position.x) << i;
        }
    }
}

TEST_F(LegacyParticleRendererTest, TileAnimationFollowsTheParticleAge)
{
    renderer->uvTilesX = 4;
    renderer->uvTilesY = 2;
    renderer->uvCycles = 1.0f;
    renderer->BuildUVFrames();
    ASSERT_EQ(renderer->GetUVFrameCount(), 8);
    // Four by two tiles make frames 0.25 wide and 0.5 high. Frame 0 starts at v = 0.5 because v
    // grows upwards and the first row is the top one.
    const UVFrame& first = renderer->GetUVFrame(0);
    EXPECT_EQ(first.x, 0.0f);
    EXPECT_EQ(first.y, 0.5f);
    EXPECT_EQ(first.width, 0.25f);
    EXPECT_EQ(first.height, 0.5f);

    // Newborn, half-way and dying particles: frames 0, 4 and 7.
    for (float energy : {2.0f, 1.0f, 0.01f}) {
        Add(Vector3f(0.0f, 0.0f, 10.0f), 1.0f);
        // Lowering the energy after emission ages the particle. Of a life of 2, the ages are 0,
        // 0.5 and 0.995; times 8 frames that gives 0, 4 and 7.96, cut down to 7.
        emitter->GetParticles().back().energy = energy;
    }
    DrawFrame();
    const int frames[] = {0, 4, 7};
    for (size_t i = 0; i < 3; ++i) {
        const UVFrame& f = renderer->GetUVFrame(frames[i]);
        // Vertex 3 of a quad is its bottom-left corner, where the texture coordinates equal the
        // frame's own x and y.
        const QuadCaptureVBO::Vertex& bottomLeft = capture.stream.drawn[4 * i + 3];
        EXPECT_EQ(bottomLeft.u, f.x) << i;
        EXPECT_EQ(bottomLeft.v, f.y) << i;
    }

    // Tile counts from files: repaired below 1, one tile means no table,
    // and tables too large (or beyond 32 bits) are refused with one error.
    struct Case {
        int tilesX, tilesY, frames, errors;
    };
    // 256 * 256 = 65536 frames are still accepted and 300 * 300 = 90000 are not. 65536 * 65536 is
    // 2^32, which would wrap to 0 in 32 bits and look like an empty table.
    const Case cases[] = {{0, -3, 0, 0}, {1, 1, 0, 0}, {256, 256, 65536, 0}, {300, 300, 0, 1}, {65536, 65536, 0, 1}};
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the error of one case out of the next one's count.
        LogCapture log;
        renderer->uvTilesX = c.tilesX;
        renderer->uvTilesY = c.tilesY;
        renderer->BuildUVFrames();
        EXPECT_EQ(renderer->GetUVFrameCount(), c.frames) << c.tilesX;
        EXPECT_EQ(int(LogCapture::Entries().size()), c.errors) << c.tilesX;
        EXPECT_GE(renderer->uvTilesX, 1);
    }

    // Huge cycles never overflow the frame index.
    renderer->uvTilesX = 4;
    renderer->uvTilesY = 2;
    // The last case left no table, so the eight frames are built again before drawing.
    renderer->BuildUVFrames();
    // Close to the largest float: half a life times 8 frames would already pass the float range.
    // All three quads must still be drawn.
    renderer->uvCycles = 3.0e38f;
    DrawFrame();
    EXPECT_EQ(capture.stream.drawn.size(), 12u);
}

TEST_F(LegacyParticleRendererTest, TheRendererIsInTheSceneOnlyWhileItsEmitterHasParticles)
{
    Renderer::ProcessPendingRenderers();
    EXPECT_FALSE(renderer->IsInScene());
    Add(Vector3f(0.0f, 0.0f, 10.0f), 1.0f);
    // The step is tiny against an energy of 2, so the particle outlives it. The renderer's scene
    // state is checked after the pending renderers are processed.
    emitter->UpdateEmitter(0.01f);
    Renderer::ProcessPendingRenderers();
    EXPECT_TRUE(renderer->IsInScene());
    // Bounds: the particles' box padded by the largest size.
    const TransformInfo& info = renderer->GetTransformInfo();
    // A single particle has a box of zero size, so a positive extent can come from the padding
    // alone.
    EXPECT_GT(info.worldAABB.m_Extent.x, 0.0f);
    emitter->ClearParticles();
    emitter->UpdateEmitter(0.01f);
    Renderer::ProcessPendingRenderers();
    EXPECT_FALSE(renderer->IsInScene());
}
