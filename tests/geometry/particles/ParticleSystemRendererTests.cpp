/*
 * Checks how particle systems become vertices, first through the static geometry helpers on
 * hand-built arrays, then through a renderer component drawing into a capturing device. The helper
 * tests compare written corners, normals, sheet coordinates and sort orders with values worked out
 * by hand. The fixture tests fill a system's arrays, hand the camera's view matrix to the device,
 * draw, and then read what the stream recorded about chunks, vertices, indices and batch
 * statistics. The chunk and batch records pile up from draw to draw, so a test that draws several
 * times clears them or expects the earlier entries too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleSystemRenderer.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/rendering/BatchRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "tests/ConsoleCapture.h"
#include "tests/geometry/particles/ParticleTestSupport.h"

namespace {

// Lends plain memory for vertices of up to 52 bytes and 16-bit indices, and
// records chunks, vertices and indices.
class BillboardCaptureVBO : public DynamicVBO {
public:
    // Notes the mask and mode even for a refused request, then lends zeroed vertices sized by
    // count times the billboard vertex. A caller that writes another layout shares this memory, so
    // its vertices must be no larger than that struct.
    bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override
    {
        askedMask = mask, askedMode = renderMode;
        // A refusal leaves the out pointers and the recorded counts as they were, so the caller
        // must stop here and not write.
        if (refuse)
            return false;
        m_Memory.assign(size_t(maxVertices), ParticleBillboardVertex{});
        // Indices start as 0xFFFF, so one that was counted at release but not written stands out
        // in drawnIndices.
        m_Indices.assign(size_t(maxIndices), 0xFFFF);
        *outVertices = m_Memory.data();
        // Quad drawing may pass no index pointer at all; a request for zero indices gets null
        // rather than a pointer to an empty buffer.
        if (outIndices != nullptr)
            *outIndices = maxIndices > 0 ? m_Indices.data() : nullptr;
        return true;
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        // Only the counts are kept here; DrawChunk uses them to cut the lent memory down to what
        // was filled. The order is therefore GetChunk, ReleaseChunk, DrawChunk.
        m_Released = actualVertices, m_ReleasedIndices = actualIndices;
    }
    void DrawChunk(const ChannelAssigns&) override
    {
        // The vertex counts are appended for each draw, while drawn, drawnBytes and drawnIndices
        // are replaced, so after several chunks those three show the last one only.
        chunkVertices.push_back(m_Released);
        drawn.assign(m_Memory.begin(), m_Memory.begin() + std::ptrdiff_t(m_Released));
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_Memory.data());
        // The whole lent block is copied, not just the released vertices, because mesh layouts
        // have their own stride and a test finds its vertex by byte offset.
        drawnBytes.assign(bytes, bytes + m_Memory.size() * sizeof(ParticleBillboardVertex));
        drawnIndices.assign(m_Indices.begin(), m_Indices.begin() + std::ptrdiff_t(m_ReleasedIndices));
    }

    // When set, each GetChunk fails until a test clears it again.
    bool refuse = false;
    uint32_t askedMask = 0;
    int askedMode = -1;
    std::vector<uint32_t> chunkVertices;
    std::vector<ParticleBillboardVertex> drawn;
    std::vector<uint8_t> drawnBytes;
    std::vector<uint16_t> drawnIndices;

private:
    std::vector<ParticleBillboardVertex> m_Memory;
    std::vector<uint16_t> m_Indices;
    uint32_t m_Released = 0, m_ReleasedIndices = 0;
};

// A null device whose dynamic vertex stream is the capturing one. Whatever draws through the
// current device while this one is installed ends up in stream.
class BillboardCaptureDevice : public GfxDeviceNull {
public:
    DynamicVBO& GetDynamicVBO() override { return stream; }
    void AddBatchingStats(int triangles, int vertices, int calls) override
    {
        // Each report becomes one row of triangles, vertices and calls, so a test can compare the
        // complete list of reports in one step.
        batchStats.push_back({triangles, vertices, calls});
    }
    BillboardCaptureVBO stream;
    std::vector<std::vector<int>> batchStats;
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
    // The axes for flat quads are not set here. Horizontal and vertical modes need them assigned
    // by hand or through SetUpAxesAndNormals before WriteQuads.
    ParticleGeometryConstants k;
    k.toCamera.MakeIdentity();
    k.view.MakeIdentity();
    k.renderMode = mode;
    // Large enough that the size limit leaves the sizes used in these tests alone; a test that
    // wants the limit to act lowers it.
    k.maxSizeConstant = 1000.0f;
    k.normalBase = Vector3f(0, 0, 1);
    return k;
}

// Size and colour are missing on purpose from the setup: WriteQuads takes them as separate arrays,
// so a caller supplies them beside the particle.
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

// With size 2 the half size is 1, so the unrotated corners lie exactly one unit from the centre on
// each axis. The corner order matters, since the texture coordinates are matched to it by index.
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
    // Four tiles times 0.375 is 1.5, which gives frame 1 and a blend of 0.5. Frame 1 is column 1
    // of the top row, so u runs from 0.5 to 1 and v from 0.5 to 1. Frame 2 starts the lower row,
    // so its top-left corner is (0, 0.5).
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
    // The same particle and sheet are written again, so only the limit differs; all four corners
    // must land on the particle's position.
    ParticleSystemRenderer::WriteQuads(k, p, &color, &size, &sheet, 0, 1, out);
    for (const ParticleBillboardVertex& v : out)
        ExpectNearPoint(v.position, P);
}

// Size 2 makes h equal to 1, so the expected corners are the bare sine and cosine terms. At angle
// 0 the billboard's corner 0 is (-1, 1), while the flat quad's is (0.7071, 0.7071), since its
// diagonal and not its side is the particle size.
TEST(ParticleSystemRendererGeometry, RotatedCornersFollowTheRotationAtAnyAngle)
{
    // Corner 0 of a billboard is P + h (s - c, s + c); of a flat quad P + h A
    // with A from the angle plus an eighth turn. Angles zero, large,
    // negative, on quarter turns and not finite.
    const float angles[] = {0.0f, -0.0f, 0.3f, -2.0f, 1.5707964f, 3.1415927f, -4.712389f, 100.0f, -5000.5f, 9000.0f};
    const ColorRGBA32 color(255, 255, 255, 255);
    const float size = 2.0f;
    for (float angle : angles) {
        SCOPED_TRACE(angle);
        const ParticleArrays p = OneParticle(Vector3f(0, 0, -10), angle);
        ParticleBillboardVertex out[4];
        ParticleGeometryConstants k = IdentityConstants(kParticleBillboard);
        ParticleSystemRenderer::WriteQuads(k, p, &color, &size, nullptr, 0, 1, out);
        // The reference is computed in double precision so that its own error stays far below the
        // 2e-5 tolerance, even at thousands of radians.
        const double s = std::sin(double(angle)), c = std::cos(double(angle));
        EXPECT_NEAR(out[0].position.x, float(s - c), 2e-5f);
        EXPECT_NEAR(out[0].position.y, float(s + c), 2e-5f);
        EXPECT_NEAR(out[1].position.x, float(s + c), 2e-5f);
        EXPECT_NEAR(out[1].position.y, float(c - s), 2e-5f);

        k = IdentityConstants(kParticleHorizontalBillboard);
        // These axes are written by hand, so the flat quad lies in the x-y plane and its corners
        // can be read directly as cosine and sine.
        k.axisRight = Vector3f(1, 0, 0), k.axisUp = Vector3f(0, 1, 0);
        ParticleSystemRenderer::WriteQuads(k, p, &color, &size, nullptr, 0, 1, out);
        // The sum is rounded to float before it is widened. Near 9000 neighbouring floats are
        // about 0.001 apart, so a sum taken in double could differ by up to 0.0005, far more than
        // the tolerance allows.
        const double phi = double(angle + 0.7853982f);
        EXPECT_NEAR(out[0].position.x, float(std::cos(phi)), 2e-5f);
        EXPECT_NEAR(out[0].position.y, float(std::sin(phi)), 2e-5f);
    }
    // A NaN rotation has to reach the corners as NaN instead of turning into some finite angle.
    const ParticleArrays nan = OneParticle(Vector3f(0, 0, -10), std::numeric_limits<float>::quiet_NaN());
    ParticleBillboardVertex out[4];
    ParticleSystemRenderer::WriteQuads(IdentityConstants(kParticleBillboard), nan, &color, &size, nullptr, 0, 1, out);
    EXPECT_TRUE(std::isnan(out[0].position.x));
}

// Many particles at once (several blocks, every lane, sheet frames from a
// table) give the same vertices, bit for bit, as each particle alone.
TEST(ParticleSystemRendererGeometry, ManyParticlesAtOnceMatchEachAlone)
{
    const float angles[] = {0.0f, -0.0f, 0.3f, -2.0f, 1.5707964f, 3.1415927f, -4.712389f, 100.0f, -5000.5f,
                            9000.0f, std::numeric_limits<float>::quiet_NaN()};
    const float sheetIndices[] = {0.0f, 0.2f, 0.375f, 0.99f, 1.0f, -0.3f, 0.5f};
    // 150 is not a multiple of 4, 8 or 16, so a loop working in blocks of any of those widths also
    // has to handle a partly filled last block.
    constexpr size_t kCount = 150;
    ParticleArrays many;
    many.Resize(kCount);
    std::vector<ColorRGBA32> colors(kCount);
    std::vector<float> sizes(kCount), sheet(kCount);
    for (size_t i = 0; i < kCount; ++i) {
        many.position[i] = Vector3f(float(i % 7), float(i % 5) - 2.0f, -10.0f - float(i % 3));
        many.velocity[i] = many.animatedVelocity[i] = Vector3f();
        // There are 11 angles and 7 sheet indices, which share no factor, so each pairing occurs
        // once in 77 particles. The added hundredths keep later rounds from repeating an angle:
        // particle 11 turns by 0.01 where particle 0 turns by 0.
        many.rotation[i] = angles[i % std::size(angles)] + float(i / std::size(angles)) * 0.01f;
        // Red carries the particle number, which stays below 256, so a colour taken from a
        // neighbour cannot go unnoticed.
        colors[i] = ColorRGBA32(uint8_t(i), 20, 30, 40);
        sizes[i] = 1.0f + float(i % 4);
        sheet[i] = sheetIndices[i % std::size(sheetIndices)];
    }
    for (int mode : {kParticleBillboard, kParticleHorizontalBillboard}) {
        SCOPED_TRACE(mode);
        ParticleGeometryConstants k = IdentityConstants(mode);
        k.axisRight = Vector3f(1, 0, 0), k.axisUp = Vector3f(0, 1, 0);
        // A bend other than zero brings the bent normals into the comparison as well; the corner
        // test above covers only bend 0.
        k.bend = 0.5f;
        k.tilesX = 3, k.tilesY = 2;
        k.hasSheet = true;
        std::vector<ParticleBillboardVertex> out(kCount * 4);
        ParticleSystemRenderer::WriteQuads(k, many, colors.data(), sizes.data(), sheet.data(), 0, kCount, out.data());
        for (size_t i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            // Velocity is left at its default of zero, which matches what the loop above stored
            // for each of the many.
            ParticleArrays one = OneParticle(many.position[i], many.rotation[i]);
            ParticleBillboardVertex alone[4];
            ParticleSystemRenderer::WriteQuads(k, one, &colors[i], &sizes[i], &sheet[i], 0, 1, alone);
            // Comparing bytes is stricter than comparing floats, and it is needed here: NaN is
            // unequal to itself, so a float comparison would fail for the NaN angles, and it would
            // accept -0 in place of 0.
            EXPECT_EQ(std::memcmp(alone, &out[i * 4], sizeof(alone)), 0);
        }
    }
}

// Both particles have rotation 1, yet the expected corners are not turned: in this mode the
// direction comes from the velocity alone.
TEST(ParticleSystemRendererGeometry, StretchRunsBackAlongVelocityAndCollapsesAtRest)
{
    const ColorRGBA32 color(255, 255, 255, 255);
    const float size = 2.0f;
    ParticleBillboardVertex out[4];
    const ParticleGeometryConstants k = IdentityConstants(kParticleStretch);

    // At rest: a zero-length quad along camera x.
    const ParticleArrays still = OneParticle(Vector3f(0, 0, -10), 1.0f);
    ParticleSystemRenderer::WriteQuads(k, still, &color, &size, nullptr, 0, 1, out);
    // Corners 0 and 1 coincide at x = 1, and corners 2 and 3 at x = -1. The width of 2 stays, the
    // length is zero, and no corner may become NaN from normalising a zero velocity.
    ExpectNearPoint(out[0].position, Vector3f(1, 0, -10));
    ExpectNearPoint(out[1].position, Vector3f(1, 0, -10));
    ExpectNearPoint(out[2].position, Vector3f(-1, 0, -10));
    ExpectNearPoint(out[3].position, Vector3f(-1, 0, -10));

    // Moving up the screen: the tail is lengthScale × size below, the quad as
    // wide as the particle.
    const ParticleArrays moving = OneParticle(Vector3f(0, 0, -10), 1.0f, Vector3f(0, 3, 0));
    ParticleSystemRenderer::WriteQuads(k, moving, &color, &size, nullptr, 0, 1, out);
    // The head stays at the particle while the tail is 2 × 2 = 4 below it. The speed of 3 does not
    // enter the length with these constants, only its direction does.
    EXPECT_NEAR(out[0].position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(out[1].position.y, -4.0f, 1e-4f);
    EXPECT_NEAR(out[2].position.y, -4.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(out[0].position.x - out[3].position.x), 2.0f, 1e-4f);
    // Corner 1 lies straight below corner 0, so these two span the length and corners 0 and 3 span
    // the width.
    EXPECT_NEAR(out[1].position.x, out[0].position.x, 1e-4f);
}

TEST(ParticleSystemRendererGeometry, FlatModesLieInTheWorldPlaneOrStandUpright)
{
    // A camera at (0, 10, 0) looking straight down: world -y is camera -z.
    Matrix4x4f view;
    view.MakeIdentity();
    // Written as rows, camera y is -z and camera z is y - 10. The world origin therefore lands at
    // (0, 0, -10), ten units in front of the camera.
    view.Get(1, 1) = 0.0f, view.Get(1, 2) = -1.0f, view.Get(2, 1) = 1.0f, view.Get(2, 2) = 0.0f;
    view.Get(2, 3) = -10.0f;
    const ColorRGBA32 color(255, 255, 255, 255);
    const float size = 2.0f;
    const ParticleArrays p = OneParticle(Vector3f(0, 0, 0), 0.0f);
    // For size 2 the diagonal is 2 and the side is 1.4142. The horizontal quad has its corners 1
    // from the centre and no height. The vertical one loses its width from this view, so its
    // corners lie 0.7071 above and below the centre and span the full side.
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
        // This derives the quad axes from the view, so it must come after the view is assigned and
        // before the quads are written.
        ParticleSystemRenderer::SetUpAxesAndNormals(k, 1.0f);
        ParticleBillboardVertex out[4];
        ParticleSystemRenderer::WriteQuads(k, p, &color, &size, nullptr, 0, 1, out);
        Matrix4x4f toWorld;
        ASSERT_TRUE(Matrix4x4f::InvertAffine(view, toWorld));
        float lowY = 1e9f, highY = -1e9f;
        for (const ParticleBillboardVertex& v : out) {
            // WriteQuads gives camera-space positions; they are taken back to world space because
            // the flat modes are defined by the world's plane and up direction.
            const Vector3f world = toWorld.MultiplyPoint3(v.position);
            EXPECT_NEAR(Magnitude(world), c.cornerDistance, 1e-4f);
            lowY = std::min(lowY, world.y), highY = std::max(highY, world.y);
        }
        EXPECT_NEAR(highY - lowY, c.worldYSpread, 1e-3f);
    }
}

// The first sorted particle is drawn first and so lies behind the later ones. "In front" therefore
// means last in the arrays.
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
        // The arrays are built anew for each case, since sorting reorders them in place and a
        // later case would otherwise start from the earlier order.
        ParticleArrays p;
        p.Resize(3);
        for (size_t i = 0; i < 3; ++i) {
            // The x coordinate holds the particle's original index, which lets the check after the
            // sort look up the depth that belongs to it.
            p.position[i] = Vector3f(float(i), 0, depths[i]);
            p.startLifetime[i] = 1.0f;
            // Lifetime counts what is left, so age is the start lifetime minus it: an age of 0.1
            // is stored as 0.9.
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
    // The capturing device is made current before the camera, system and renderer are created, and
    // the previous one is remembered for the destructor.
    ParticleSystemRendererTest()
    {
        m_Previous = CurrentGfxDevice();
        SetCurrentGfxDevice(&capture);
        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        // Draw takes no camera as an argument, so the one to draw for has to be set in the
        // registry beforehand.
        CurrentCameraRegistry()->SetCurrentCamera(camera);
        // With the emission rate at zero nothing is emitted over time, so the particles are those
        // a test fills in or sets up as a burst.
        system = scene.AddSystem([](ParticleSystem& s) { s.GetEmissionModule().rate.scalar = 0.0f; });
        renderer = static_cast<ParticleSystemRenderer*>(AddComponentByName(system->GetGameObject(),
                                                                           "ParticleSystemRenderer"));
    }
    // A destructor's body runs before its members are destroyed, so the capturing device is no
    // longer current when it goes away, nor when the scene, declared before it, is torn down.
    ~ParticleSystemRendererTest() override { SetCurrentGfxDevice(m_Previous); }

    // n particles in front of the camera, straight from the arrays.
    void Fill(size_t n) { Fill(*system, n); }
    // Replaces whatever the system held. Lifetime equals start lifetime, so each particle has age
    // zero, and depths cycle from 10 to 16.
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
    // The view matrix has to be on the device before Draw. The channel assignments are empty,
    // which is enough for quads; mesh tests bind their own, since the bound channels choose the
    // vertex layout.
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
    // Four vertices per particle give 4 × 5333 = 21332 for a full chunk. One particle more opens a
    // second chunk with just its own 4 vertices.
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
    // The system still holds 5334 particles, enough for two chunks, and neither of them may reach
    // the draw call.
    capture.stream.refuse = true;
    DrawFrame();
    EXPECT_TRUE(capture.stream.chunkVertices.empty());
}

TEST_F(ParticleSystemRendererTest, SettingsAreKeptInRangeAndReadByTheSystem)
{
    EXPECT_EQ(renderer->GetClassID(), ClassIDs::ParticleSystemRenderer);
    EXPECT_EQ(renderer->GetRendererType(), kRendererParticleSystem);
    // The size has a lower bound of 0 and the normal direction is held between 0 and 1. NaN
    // becomes 0 in both; had it survived, the equality checks below would fail, as NaN equals
    // nothing.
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
    // Only the field is changed between the two checks and nothing announces it, so the system has
    // to look the mode up in its renderer when asked.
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
    // KeepLocal retains the freshly reset local transform when the parent is set; the position
    // follows afterwards, so it is not disturbed by the parenting.
    auto makeChild = [](Transform& parent, const Vector3f& at, bool ownRenderer) {
        GameObject* go = MakeGameObject("child", false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetParent(&parent, SetParentMode::KeepLocal);
        go->GetTransform()->SetPosition(at);
        ParticleSystem* child = ParticleSceneFixture::AddSystemTo(*go, [](ParticleSystem& s) {
            // With no shape and no start speed nothing spreads the burst, so the child's bounds
            // stay close to its own position.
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
    // The frame must run before the bounds are read: it emits the bursts and lets the renderer's
    // bounds follow them.
    scene.Frame(0.1);

    AABB bounds;
    ASSERT_TRUE(renderer->GetLocalBounds(bounds));
    // The particle centres lie at x = 0 and x = 10. Demanding strictly less and strictly more
    // shows that the particles' size widens the box beyond the centres.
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
    // One quad for the parent and one for the child make 8 vertices. The grandchild's three
    // particles would raise that to 20.
    ASSERT_EQ(capture.stream.drawn.size(), 8u);
    // The particle is at (0, 0, 10) in the child's frame and the child is at x = 10, which gives
    // (10, 0, 10) in the world. Billboard vertices are in camera space, so the expected point goes
    // through the view matrix.
    const Vector3f childCentre = camera->ViewMatrix().MultiplyPoint3(Vector3f(10, 0, 10));
    Vector3f sum;
    // Vertices 4 to 7 belong to the child, since the parent's own particles come first. The mean
    // of four corners is the quad's centre whatever its size or rotation.
    for (size_t i = 4; i < 8; ++i)
        sum = sum + capture.stream.drawn[i].position;
    ExpectNearPoint(sum * 0.25f, childCentre);
    // The child's own arrays stay in its frame.
    ExpectNearPoint(child->GetParticles().position[0], Vector3f(0, 0, 10));
}

TEST_F(ParticleSystemRendererTest, SettingsSurviveAWriteAndReadBack)
{
    // The mode, size limit and length scale chosen here differ from the values that Reset gives,
    // as checked below, so reading back a default cannot pass for a successful read.
    renderer->renderMode = kParticleStretch;
    renderer->maxParticleSize = 0.25f;
    renderer->lengthScale = 3.5f;
    renderer->normalDirection = 0.5f;
    renderer->sortMode = kParticleSortYoungestInFront;
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        // The cursor is attached before the transfer and completed after it. The writer's scope
        // then ends before the bytes are read.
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
    // The reader is given the exact range that was written, from 0 to the number of bytes.
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    copy->TransferRead(transfer);
    transfer.GetCursor().End();
    EXPECT_EQ(copy->renderMode, kParticleStretch);
    EXPECT_EQ(copy->maxParticleSize, 0.25f);
    EXPECT_EQ(copy->lengthScale, 3.5f);
    EXPECT_EQ(copy->normalDirection, 0.5f);
    EXPECT_EQ(copy->sortMode, kParticleSortYoungestInFront);
}

TEST(ParticleSystemRendererMesh, WritesOneRotatedScaledCopyPerParticleInTheLayout)
{
    // One vertex at (1, 0, 0) with a tangent and no normal, uv or colour.
    const Vector3f position(1, 0, 0);
    const Vector4f tangent(1, 0, 0, -1);
    const uint16_t triangle[3] = {0, 0, 0};
    ParticleMeshSource mesh;
    // The source only points at the locals above, which must outlive its use. Attributes the mesh
    // lacks keep their default, and the checks below show what is written for them.
    mesh.positions = reinterpret_cast<const uint8_t*>(&position), mesh.positionStride = 12;
    mesh.tangents = reinterpret_cast<const uint8_t*>(&tangent), mesh.tangentStride = 16;
    mesh.vertexCount = 1, mesh.indices = triangle, mesh.indexCount = 3;
    // A quarter turn about z, size 2, at (0, 0, 5).
    Matrix4x4f rotation;
    // A quaternion holds half the turning angle, so the sine and cosine of an eighth turn describe
    // a quarter turn.
    QuaternionToMatrix4x4(Quaternionf(0, 0, std::sin(0.7853982f), std::cos(0.7853982f)), rotation);
    const ColorRGBA32 color(255, 128, 0, 255);
    // The colour follows the position at byte 12 in the plain layout. A normal moves it to 24 in
    // the other two, and the tangent adds 16 bytes at the end: 36 + 16 = 52.
    const struct {
        uint32_t layout;
        size_t bytes;
        size_t colorAt;
    } cases[] = {{ParticleSystemRenderer::kMeshLayoutPlain, 24, 12},
                 {ParticleSystemRenderer::kMeshLayoutNormals, 36, 24},
                 {ParticleSystemRenderer::kMeshLayoutTangents, 52, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // Thirteen floats are exactly the 52 bytes of the largest layout.
        float out[13] = {};
        auto* bytes = reinterpret_cast<uint8_t*>(out);
        // The return value is the number of bytes written for the mesh's one vertex. It is
        // asserted because the reads below depend on the layout being right.
        ASSERT_EQ(ParticleSystemRenderer::WriteMeshParticle(mesh, c.layout, rotation, Vector3f(0, 0, 5), 2.0f, color,
                                                            bytes),
                  c.bytes);
        // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and then moved to (0, 2, 5).
        ExpectNearPoint(Vector3f(out[0], out[1], out[2]), Vector3f(0, 2, 5));
        ColorRGBA32 written;
        std::memcpy(&written, bytes + c.colorAt, 4);
        EXPECT_EQ(written.rgba, color.rgba); // a mesh without colours reads white
        if (c.layout == ParticleSystemRenderer::kMeshLayoutTangents) {
            ExpectNearPoint(Vector3f(out[3], out[4], out[5]), Vector3f()); // no normals read zero
            // The tangent starts at byte 36, which is float 9. It is rotated but not scaled, so
            // its length stays 1, and its fourth component passes through unchanged.
            ExpectNearPoint(Vector3f(out[9], out[10], out[11]), Vector3f(0, 1, 0));
            EXPECT_EQ(out[12], -1.0f);
        }
    }
    // Tangents force normals; any other layout writes nothing.
    EXPECT_EQ(ParticleSystemRenderer::MeshLayoutFor(32 | 8 | 1), ParticleSystemRenderer::kMeshLayoutTangents);
    // Without bit 32, bit 2 selects the layout with normals; with neither of them the plain one
    // remains.
    EXPECT_EQ(ParticleSystemRenderer::MeshLayoutFor(2 | 1), ParticleSystemRenderer::kMeshLayoutNormals);
    EXPECT_EQ(ParticleSystemRenderer::MeshLayoutFor(1), ParticleSystemRenderer::kMeshLayoutPlain);
    // The capture has to exist before the rejected call, so that the message is counted.
    ConsoleCapture console;
    uint8_t sink[52];
    EXPECT_EQ(ParticleSystemRenderer::WriteMeshParticle(mesh, 32, rotation, Vector3f(), 1.0f, color, sink), 0u);
    EXPECT_EQ(ConsoleCapture::Count("Invalid normalTangentMask"), 1u);
}

class ParticleSystemRendererMeshTest : public ParticleSystemRendererTest {
protected:
    // Builds a unit square in the plane z = 0 and gives the same index list to each sub-mesh, so
    // indices must stay below 4. The sub-mesh count is set first because SetTriangles addresses
    // sub-meshes by number. The caller destroys the mesh.
    static Mesh* MakeMesh(std::vector<uint16_t> indices, MeshTopology topology, uint32_t subMeshes = 1)
    {
        auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        const Vector3f points[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
        mesh->SetVertices(points, 4);
        mesh->SetSubMeshCount(subMeshes, false);
        for (uint32_t s = 0; s < subMeshes; ++s)
            EXPECT_TRUE(mesh->SetTriangles(indices.data(), uint32_t(indices.size()), s, topology, Mesh::kIndices16Bit));
        return mesh;
    }
};

TEST_F(ParticleSystemRendererMeshTest, CacheTakesUsableMeshesInOrderAndForgetsDeletedOnes)
{
    Mesh* triangle = MakeMesh({0, 1, 2}, kPrimitiveTriangles);
    Mesh* twoParts = MakeMesh({0, 1, 2}, kPrimitiveTriangles, 2);
    Mesh* strip = MakeMesh({0, 1, 2, 3}, kPrimitiveTriangleStrip);
    // Slot 0 stays empty on purpose, so the cache positions checked below differ from the slots
    // the meshes came from.
    renderer->meshes[1] = PPtr<Mesh>(triangle);
    renderer->meshes[2] = PPtr<Mesh>(twoParts);
    renderer->meshes[3] = PPtr<Mesh>(strip);
    renderer->RebuildMeshCache();
    // m_Mesh empty and the two-part mesh skipped: packed to the front.
    EXPECT_EQ(renderer->GetCachedMesh(0), triangle);
    EXPECT_EQ(renderer->GetCachedMesh(1), strip);
    EXPECT_EQ(renderer->GetCachedMesh(2), nullptr);
    EXPECT_EQ(renderer->UsableMeshCount(), 2);
    EXPECT_EQ(renderer->GetCachedIndices(1).size(), 6u); // the strip as two triangles

    // Mesh mode draws indexed triangles, the mesh's 4 vertices and 3 indices
    // per particle at running offsets, the layout the shader reads.
    renderer->renderMode = kParticleMesh;
    // Taking the strip out leaves the triangle as the only usable mesh, so which mesh a particle
    // gets is no longer in question and the output can be predicted.
    renderer->meshes[3] = PPtr<Mesh>();
    renderer->RebuildMeshCache();
    Fill(2);
    ChannelAssigns channels;
    channels.Bind(kChannelVertex, 0);
    // Binding the tangent channel selects the 52-byte layout, which the byte offset below relies
    // on.
    channels.Bind(kChannelTangent, 1);
    capture.SetViewMatrix(camera->ViewMatrix());
    renderer->Draw(0, channels);
    EXPECT_EQ(capture.stream.askedMode, int(kDrawIndexedTriangles));
    EXPECT_EQ(capture.stream.askedMask, 47u);
    EXPECT_EQ(capture.stream.chunkVertices, std::vector<uint32_t>{8});
    EXPECT_EQ(capture.stream.drawnIndices, (std::vector<uint16_t>{0, 1, 2, 4, 5, 6}));
    // Particle 1 sits at (0, 0, 11), size 1: its second vertex is (1, 0, 11).
    float second[3];
    // Vertex 5 is the second vertex of particle 1, because particle 0 uses vertices 0 to 3. The
    // expected point is not passed through the view matrix: mesh vertices are written in world
    // space, unlike billboards.
    std::memcpy(second, capture.stream.drawnBytes.data() + 5 * 52, sizeof second);
    ExpectNearPoint(Vector3f(second[0], second[1], second[2]), Vector3f(1, 0, 11));

    // A child without a renderer is gathered with its axes of rotation.
    GameObject* go = MakeGameObject("child", false, true);
    go->GetTransform()->Reset();
    go->GetTransform()->SetParent(system->GetGameObject().GetTransform(), SetParentMode::KeepLocal);
    ParticleSystem* child = ParticleSceneFixture::AddSystemTo(*go, {});
    Fill(*child, 1);
    renderer->Draw(0, channels);
    // The 8 is left over from the first draw. The second adds 12, from the parent's two particles
    // and the child's one at 4 vertices each.
    EXPECT_EQ(capture.stream.chunkVertices, (std::vector<uint32_t>{8, 12}));
    EXPECT_TRUE(child->GetParticles().HasAxisOfRotation());

    // Deleting the first mesh stops mesh drawing until the next awake.
    DestroyObjectAndFree(triangle);
    // No rebuild is called between the deletion and this check, so the cache itself must drop the
    // mesh instead of keeping a dangling pointer.
    EXPECT_EQ(renderer->GetCachedMesh(0), nullptr);
    EXPECT_EQ(renderer->UsableMeshCount(), 0);
    capture.stream.chunkVertices.clear();
    renderer->Draw(0, channels);
    EXPECT_TRUE(capture.stream.chunkVertices.empty());
    renderer->meshes[0] = PPtr<Mesh>(strip);
    // Waking the renderer rebuilds the cache. Slot 1 still refers to the deleted triangle and slot
    // 2 to the two-part mesh, so only the strip just put in slot 0 counts.
    renderer->OnAwake(0);
    EXPECT_EQ(renderer->UsableMeshCount(), 1);
    DestroyObjectAndFree(twoParts);
    DestroyObjectAndFree(strip);
}

TEST_F(ParticleSystemRendererMeshTest, AMeshWhoseIndicesWereGivenUpIsNotUsable)
{
    Mesh* mesh = MakeMesh({0, 1, 2}, kPrimitiveTriangles);
    // What a non-readable mesh keeps after its upload: the sub-mesh, no indices.
    mesh->GetIndexBuffer().clear();
    renderer->meshes[0] = PPtr<Mesh>(mesh);
    renderer->RebuildMeshCache();
    // The mesh keeps its place in the cache, but with an empty index list it does not count as
    // usable, and mesh mode then draws nothing for the three particles.
    EXPECT_EQ(renderer->GetCachedMesh(0), mesh);
    EXPECT_TRUE(renderer->GetCachedIndices(0).empty());
    EXPECT_EQ(renderer->UsableMeshCount(), 0);
    renderer->renderMode = kParticleMesh;
    Fill(3);
    DrawFrame();
    EXPECT_TRUE(capture.stream.chunkVertices.empty());
    DestroyObjectAndFree(mesh);
}

TEST_F(ParticleSystemRendererTest, BatchesShareAChunkBelow5334Particles)
{
    // Three more systems beside the fixture's: 2000, 2000, 2000 and 5334
    // particles, then one in mesh mode.
    std::vector<ParticleSystemRenderer*> run{renderer};
    std::vector<ParticleSystem*> systems{system};
    for (int i = 0; i < 4; ++i) {
        ParticleSystem* s = scene.AddSystem([](ParticleSystem& x) { x.GetEmissionModule().rate.scalar = 0.0f; });
        systems.push_back(s);
        run.push_back(static_cast<ParticleSystemRenderer*>(AddComponentByName(s->GetGameObject(),
                                                                              "ParticleSystemRenderer")));
    }
    const size_t counts[5] = {2000, 2000, 2000, 5334, 10};
    for (size_t i = 0; i < 5; ++i)
        Fill(*systems[i], counts[i]);
    run[4]->renderMode = kParticleMesh; // no usable mesh: draws nothing, joins nothing
    capture.SetViewMatrix(camera->ViewMatrix());
    ChannelAssigns channels;
    channels.Bind(kChannelVertex, 0);
    ParticleSystemRenderer::DrawBatch(run.data(), run.size(), channels);
    // 2000 + 2000 in one chunk; the third would reach 6000 and starts its own
    // group; 5334 alone is drawn by itself in two chunks.
    EXPECT_EQ(capture.stream.chunkVertices, (std::vector<uint32_t>{16000, 8000, 21332, 4}));
    // Only the group of two renderers reports: 4000 quads are 8000 triangles and 16000 vertices
    // from 2 renderers. Renderers drawn on their own add no row.
    EXPECT_EQ(capture.batchStats, (std::vector<std::vector<int>>{{8000, 16000, 2}}));

    // Through the batch collector: two particle renderers in a row under one
    // pass share one draw.
    capture.stream.chunkVertices.clear();
    capture.batchStats.clear();
    // With one particle in place of 5334 this system fits beside the 2000 of the first: 2001 quads
    // make 8004 vertices and 4002 triangles.
    Fill(*systems[3], 1);
    BatchRenderer batches;
    Matrix4x4f identity;
    identity.MakeIdentity();
    // The channel assignments are passed by address, so they have to stay alive until Flush has
    // drawn the collected run.
    batches.Add(run[0], 0, &channels, identity, 0);
    batches.Add(run[3], 0, &channels, identity, 0);
    batches.Flush();
    EXPECT_EQ(capture.stream.chunkVertices, std::vector<uint32_t>{8004});
    EXPECT_EQ(capture.batchStats, (std::vector<std::vector<int>>{{4002, 8004, 2}}));
}

TEST_F(ParticleSystemRendererTest, OnlyARendererBesideAParticleSystemEntersTheScene)
{
    GameObject* bare = MakeGameObject("bare", false, true);
    auto* lonely = static_cast<ParticleSystemRenderer*>(AddComponentByName(*bare, "ParticleSystemRenderer"));
    // Both renderers get the same valid bounds, so the bounds cannot be what tells them apart;
    // only the neighbouring particle system can.
    lonely->SetLocalBounds(AABB(Vector3f(), Vector3f(1, 1, 1)));
    renderer->SetLocalBounds(AABB(Vector3f(), Vector3f(1, 1, 1)));
    EXPECT_TRUE(lonely->IsPending());
    Renderer::ProcessPendingRenderers();
    // The refused renderer also leaves the pending list, so it does not come up again at each
    // later pass.
    EXPECT_FALSE(lonely->IsPending());
    EXPECT_FALSE(lonely->IsInScene());
    EXPECT_TRUE(renderer->IsInScene());
}

TEST_F(ParticleSystemRendererTest, WorldBoundsTakePositionAndRotationButNotScale)
{
    Transform& transform = *system->GetGameObject().GetTransform();
    transform.SetPosition(Vector3f(10, 0, 0));
    transform.SetRotation(Quaternionf(0, std::sin(0.7853982f), 0, std::cos(0.7853982f))); // quarter turn about y
    transform.SetLocalScale(Vector3f(5, 5, 5));
    renderer->SetLocalBounds(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));
    const AABB world = renderer->GetWorldBoundsNoScale();
    // The quarter turn takes the local centre (1, 0, 0) to (0, 0, -1), and the position adds 10
    // along x. The extents along x and z trade places, from (1, 2, 3) to (3, 2, 1). With the scale
    // applied they would have been (15, 10, 5).
    ExpectNearPoint(world.m_Center, Vector3f(10, 0, -1));
    ExpectNearPoint(world.m_Extent, Vector3f(3, 2, 1));
}
