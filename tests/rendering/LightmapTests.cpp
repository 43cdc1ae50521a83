/*
 * Exercises how lightmaps are bound for an object, and how light probes are found and blended at a
 * point. The lightmap tests put a LightmapSettings object in its manager slot, call SetupLightmap
 * and read keywords, textures and matrix back from the shared keyword set and the recording
 * device. The probe tests load a small hand-made mesh of one tetrahedron and four outer cells,
 * then start searches from chosen cells and compare the cell, the weights and t. Its coordinates
 * are simple enough for many of the expected weights to be worked out in the head.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/rendering/LightProbes.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/TextureFormat.h"
#include "devices/RecordingGfxDevice.h"
#include "rendering/LightProbeFixture.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Looks the keyword up by name, so the tests do not depend on which bit it was given.
KeywordSet Bit(const char* name) { return KeywordBit(GetShaderKeywordIndex(name)); }

// Follows the order of the light tests: runtime, settings in their slot, built-in textures, and in
// TearDown the last two undone. The black texture is kept because it is what gets bound when a
// lightmap texture is missing.
class LightmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        m_Settings = CreateSceneObject<LightmapSettings>(ClassIDs::LightmapSettings);
        SetManagerSlot(kLightmapSettingsSlot, m_Settings);
        InitializeBuiltinTextures();
        m_Black = BuiltinBlackTexture();
    }
    void TearDown() override
    {
        CleanupBuiltinTextures();
        SetManagerSlot(kLightmapSettingsSlot, nullptr);
    }

    static Texture2D* MakeTexture()
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        EXPECT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32, 0));
        return texture;
    }

    // All entries share the same two textures. With the null defaults the list still has the asked
    // length, but none of its entries resolves to a texture, which is enough for tests that only
    // count.
    static LabeledArray<LightmapData> Lightmaps(int count, Texture2D* lightmap = nullptr,
                                                Texture2D* indirect = nullptr)
    {
        LabeledArray<LightmapData> list(count);
        for (LightmapData& data : list) {
            data.m_Lightmap = PPtr<Texture2D>(lightmap);
            data.m_IndirectLightmap = PPtr<Texture2D>(indirect);
        }
        return list;
    }

    // Reads from the device's parameters, so it shows what was really bound and not what the
    // settings hold.
    TextureID BuiltinTexture(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinTextureParam(name, &index));
        return m_Device.GetBuiltinParamValues().GetTexture(index).texture;
    }

    RecordingGfxDevice m_Device;
    LightmapSettings* m_Settings = nullptr;
    Texture2D* m_Black = nullptr;
};

TEST_F(LightmapTest, KeywordsFollowTheIndexAndTheMode)
{
    Texture2D* lightmap = MakeTexture();
    // Three entries, so the indices 0 to 2 are valid. The cases use 5 and -1 for the two ways of
    // being out of range.
    m_Settings->SetLightmaps(Lightmaps(3, lightmap));
    const KeywordSet all = Bit("LIGHTMAP_ON") | Bit("LIGHTMAP_OFF") | Bit("DIRLIGHTMAP_ON") | Bit("DIRLIGHTMAP_OFF");
    // Directional keywords are on only for a valid index in directional mode; dual and single mode
    // give the same set. An invalid index turns both groups off, even though the mode is still
    // directional.
    const struct {
        int index;
        int32_t mode;
        bool bound;
        KeywordSet keywords;
    } cases[] = {
        {5, LightmapSettings::kDirectional, false, Bit("LIGHTMAP_OFF") | Bit("DIRLIGHTMAP_OFF")},
        {-1, LightmapSettings::kDirectional, false, Bit("LIGHTMAP_OFF") | Bit("DIRLIGHTMAP_OFF")},
        {2, LightmapSettings::kDirectional, true, Bit("LIGHTMAP_ON") | Bit("DIRLIGHTMAP_ON")},
        {2, LightmapSettings::kDual, true, Bit("LIGHTMAP_ON") | Bit("DIRLIGHTMAP_OFF")},
        {0, LightmapSettings::kSingle, true, Bit("LIGHTMAP_ON") | Bit("DIRLIGHTMAP_OFF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " mode " << c.mode);
        m_Settings->SetLightmapsMode(c.mode);
        // Start from the opposite keywords; another keyword stays.
        Tintscript::CurrentKeywordSet() = (all & ~c.keywords) | KeywordBit(40);
        // Bit 40 belongs to neither group and must survive. Both keywords of a pair are compared,
        // so switching one on without switching its opposite off would fail.
        EXPECT_EQ(m_Settings->SetupLightmap(c.index, Vector4f(1, 1, 0, 0), false), c.bound);
        EXPECT_EQ(Tintscript::CurrentKeywordSet(), c.keywords | KeywordBit(40));
    }

    // A lightmap that does not resolve switches the object off.
    m_Settings->SetLightmaps(Lightmaps(1));
    // Index 0 exists here, but its texture is null. With the empty list after it the same index is
    // out of range; both count as having no lightmap.
    EXPECT_FALSE(m_Settings->SetupLightmap(0, Vector4f(1, 1, 0, 0), false));
    m_Settings->SetLightmaps(LabeledArray<LightmapData>());
    EXPECT_FALSE(m_Settings->SetupLightmap(0, Vector4f(1, 1, 0, 0), false));
}

TEST_F(LightmapTest, BindsTexturesTilingAndMatrixWithBlackForAMissingIndirect)
{
    Texture2D* lightmap = MakeTexture();
    Texture2D* indirect = MakeTexture();
    LabeledArray<LightmapData> list = Lightmaps(2, lightmap, indirect);
    list[1].m_IndirectLightmap = PPtr<Texture2D>(InstanceID(987654));  // never loads
    m_Settings->SetLightmaps(list);

    ASSERT_TRUE(m_Settings->SetupLightmap(0, Vector4f(0.5f, 0.25f, 0.1f, 0.2f), true));
    EXPECT_EQ(BuiltinTexture("orvane_Lightmap"), lightmap->GetTextureID());
    EXPECT_EQ(BuiltinTexture("orvane_LightmapInd"), indirect->GetTextureID());
    // These entries were given two textures, so the third parameter falls back to black.
    EXPECT_EQ(BuiltinTexture("orvane_LightmapThird"), m_Black->GetTextureID());
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("orvane_LightmapST", &index));
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVector(index).y, 0.25f);
    ASSERT_TRUE(FindBuiltinOtherMatrixParam("orvane_LightmapMatrix", &index));
    const Matrix4x4f& matrix = m_Device.GetBuiltinParamValues().GetMatrix(index);
    // The vector holds the scale in x and y and the offset in z and w. The scale goes on the
    // diagonal and the offset into the last column, so the coordinate (1, 1) maps to (0.5 + 0.1,
    // 0.25 + 0.2) = (0.6, 0.45).
    const float expected[4][4] = {{0.5f, 0, 0, 0.1f}, {0, 0.25f, 0, 0.2f}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(matrix.Get(row, column), expected[row][column]) << row << ", " << column;

    // The main lightmap of entry 1 resolves, so the call succeeds although the indirect one does
    // not. The parameter still held the indirect texture of entry 0, so finding black proves that
    // it was bound anew.
    ASSERT_TRUE(m_Settings->SetupLightmap(1, Vector4f(1, 1, 0, 0), false));
    EXPECT_EQ(BuiltinTexture("orvane_LightmapInd"), m_Black->GetTextureID());
}

TEST_F(LightmapTest, AppendingStopsAtTheLimitAndSaysWhatItDropped)
{
    // The list stops at 254 entries: 250 + 10 would make 260, so 4 are taken and 6 dropped. A full
    // list takes 0 of 1 and says so, but appending nothing to it is no error.
    const struct {
        int held, appended, after;
        const char* error;
    } cases[] = {
        {250, 10, 254,
         "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps."},
        {254, 1, 254, "Can't append 1 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0"},
        {254, 0, 254, nullptr},
        {3, 0, 3, nullptr},
        {3, 2, 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " + " << c.appended);
        m_Settings->SetLightmaps(Lightmaps(c.held));
        // The capture begins after the list has been set, so it holds only what appending prints.
        // Where no error is expected the text must be completely empty.
        ConsoleCapture console;
        m_Settings->AppendLightmaps(Lightmaps(c.appended));
        EXPECT_EQ(static_cast<int>(m_Settings->GetLightmaps().size()), c.after);
        if (c.error != nullptr)
            EXPECT_EQ(ConsoleCapture::Count(c.error), 1u) << ConsoleCapture::Text();
        else
            EXPECT_EQ(ConsoleCapture::Text(), "");
    }
}

TEST_F(LightmapTest, FieldsSurviveAFileAndTheSettingsNameTheSceneProbes)
{
    auto* probes = CreateSceneObject<LightProbes>(ClassIDs::LightProbes);
    Texture2D* lightmap = MakeTexture();
    m_Settings->SetLightmaps(Lightmaps(2, lightmap));
    m_Settings->SetLightmapsMode(LightmapSettings::kDual);
    m_Settings->SetUseDualLightmapsInForward(true);
    m_Settings->SetLightProbes(PPtr<LightProbes>(probes));
    EXPECT_TRUE(m_Settings->UseDualLightmapsInForward());
    // CurrentLightProbes is given no settings; it finds the probes through the object in the
    // manager slot.
    EXPECT_EQ(CurrentLightProbes(), probes);
    EXPECT_STREQ(GetLightmapsModeName(LightmapSettings::kDirectional), "Directional Lightmaps");
    // A value that is not a mode gives a null name, so callers have to check for it before
    // printing.
    EXPECT_EQ(GetLightmapsModeName(4), nullptr);

    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*m_Settings, bytes, kSerializedFileData);
    // This second object is not put in the slot, so m_Settings stays the current one while the
    // loaded copy is compared.
    auto* loaded = CreateSceneObject<LightmapSettings>(ClassIDs::LightmapSettings);
    ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
    loaded->OnAwake(0);
    EXPECT_EQ(loaded->GetLightmaps().size(), 2u);
    EXPECT_TRUE(loaded->UseDualLightmapsInForward());
}

// ---- Light probes ----

class LightProbeTest : public ::testing::Test {
protected:
    // The fixture's data has to be accepted before a test can use it. Refused data leaves 0 cells,
    // so the count of 5, one tetrahedron and four outer cells, is asserted here.
    void SetUp() override
    {
        StartSceneRuntime();
        m_Probes = CreateSceneObject<LightProbes>(ClassIDs::LightProbes);
        m_Probes->SetName("probes");
        m_Fixture.Apply(*m_Probes);
        ASSERT_EQ(m_Probes->GetCellCount(), 5);
    }

    // Stays unchanged next to the object, so the tests can compare results with the positions and
    // coefficients that went in.
    LightProbeFixture m_Fixture;
    LightProbes* m_Probes = nullptr;
};

TEST_F(LightProbeTest, WithoutCellsTheResultIsZero)
{
    auto* empty = CreateSceneObject<LightProbes>(ClassIDs::LightProbes);
    // The outputs start with values other than zero, and the cell with a plausible 3, so the zeros
    // and the -1 must have been written by the call.
    float sh[27], weights[4] = {1, 1, 1, 1}, t = 0.0f;
    std::fill(std::begin(sh), std::end(sh), 5.0f);
    int cell = 3;
    empty->Interpolate(Vector3f(0.2f, 0.2f, 0.2f), nullptr, sh, cell, weights, t);
    EXPECT_EQ(cell, -1);
    for (float value : sh)
        EXPECT_EQ(value, 0.0f);
    for (float w : weights)
        EXPECT_EQ(w, 0.0f);
}

TEST_F(LightProbeTest, AtAProbeTheResultIsItsCoefficientsInsideABlend)
{
    // At a probe its own weight is 1 and the others are 0, so the blend reduces to that probe's
    // numbers, which are probe x 100 + j: for probe 2 and j = 5 that is 205.
    for (int probe = 0; probe < 4; ++probe) {
        SCOPED_TRACE(probe);
        float sh[27], weights[4], t = 0.0f;
        int cell = 0;
        m_Probes->Interpolate(m_Fixture.positions[probe], nullptr, sh, cell, weights, t);
        EXPECT_EQ(cell, 0);
        for (int j = 0; j < 27; ++j)
            EXPECT_NEAR(sh[j], m_Fixture.coefficients[probe].sh[j], 1e-5f) << j;
    }
    // The centroid blends the four evenly; a point on a shared face is inside
    // the first cell tried.
    float sh[27], weights[4], t = 0.0f;
    int cell = 0;
    // The weights of vertices 0 to 2 are the point's coordinates and the last is 1 minus their
    // sum: 1 - 0.75 = 0.25.
    m_Probes->Interpolate(Vector3f(0.25f, 0.25f, 0.25f), nullptr, sh, cell, weights, t);
    for (float w : weights)
        EXPECT_NEAR(w, 0.25f, 1e-6f);
    int steps = -1;
    cell = 0;
    // The weights here are 0, 0.3, 0.3 and 0.4. A weight of exactly 0 still counts as inside, so
    // the search takes no step to the neighbour that shares the face.
    m_Probes->FindCell(Vector3f(0.0f, 0.3f, 0.3f), cell, weights, t, steps);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(weights[0], 0.0f);
}

TEST_F(LightProbeTest, FarOutsideTheWalkEndsInAnOuterCellAndRemembersIt)
{
    // The first point lies beyond the slanted face; each of the others is far out along one
    // negative axis.
    const Vector3f points[] = {Vector3f(10, 10, 10), Vector3f(-20, 0.3f, 0.4f), Vector3f(0.2f, -30, 0.1f),
                               Vector3f(0.1f, 0.2f, -50)};
    for (const Vector3f& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
        float sh[27], weights[4], t = 0.0f;
        int cell = 0;
        m_Probes->Interpolate(p, nullptr, sh, cell, weights, t);
        ASSERT_GE(cell, 1);
        EXPECT_TRUE(m_Probes->GetCells()[cell].IsOuter());
        // The three weights belong to the corners of the moved face, and a small tolerance allows
        // for rounding. An outer cell has no fourth probe, so that weight is exactly 0. A positive
        // t means the face had to move outwards to reach the point.
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(weights[i], -1e-5f);
        EXPECT_EQ(weights[3], 0.0f);
        EXPECT_GT(t, 0.0f);
    }
}

TEST_F(LightProbeTest, TheRendererRemembersTheCellFoundForIt)
{
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    float sh[27], weights[4], t = 0.0f;
    // -1 is no valid cell, so the search does not begin from a cell chosen here. For (10, 10, 10)
    // the weights in the tetrahedron are 10, 10, 10 and -29; only the last is negative, so the
    // walk crosses the face opposite vertex 3 into cell 4.
    int cell = -1;
    m_Probes->Interpolate(Vector3f(10, 10, 10), renderer, sh, cell, weights, t);
    EXPECT_EQ(cell, 4);
    EXPECT_EQ(renderer->GetLastLightProbeCell(), 4);
    // An out-of-range cell takes the renderer's; a valid one is used as given.
    renderer->SetLastLightProbeCell(0);
    cell = 77;
    m_Probes->Interpolate(Vector3f(0.2f, 0.2f, 0.2f), renderer, sh, cell, weights, t);
    EXPECT_EQ(cell, 0);
    // The first coefficients of the probes are 0, 100, 200 and 300, and the weights 0.2, 0.2, 0.2
    // and 0.4, so the sum is 0 + 20 + 40 + 120 = 180.
    EXPECT_NEAR(sh[0], 0.2f * 0 + 0.2f * 100 + 0.2f * 200 + 0.4f * 300, 1e-3f);
}

TEST_F(LightProbeTest, ACellOutOfRangeRestartsAtTheFirst)
{
    const Vector3f p(10, 10, 10);
    float weights[4], t = 0.0f;
    int fromZero = 0, stepsFromZero = 0;
    m_Probes->FindCell(p, fromZero, weights, t, stepsFromZero);
    // With five cells, 5 is the first index past the end. The number of steps is compared too,
    // because a search restarted at some other cell could reach the same result by a different
    // path.
    for (int start : {-1, 5, 99}) {
        int cell = start, steps = 0;
        m_Probes->FindCell(p, cell, weights, t, steps);
        EXPECT_EQ(cell, fromZero) << start;
        EXPECT_EQ(steps, stepsFromZero) << start;
    }
}

TEST_F(LightProbeTest, OuterCellSolversAgreeWithADoublePrecisionReference)
{
    // The cubic cells of the fixture: t where p lies in the plane of the moved
    // face, found by bisection in double.
    const Vector3f points[] = {Vector3f(3, 2, 1), Vector3f(-4, 0.5f, 0.2f), Vector3f(0.3f, -2, 0.1f)};
    for (const Vector3f& p : points) {
        float weights[4], t = 0.0f;
        int cell = 0, steps = 0;
        m_Probes->FindCell(p, cell, weights, t, steps);
        ASSERT_TRUE(m_Probes->GetCells()[cell].IsOuter());
        // The tolerance is absolute up to t = 1 and relative above that, since the solver's error
        // in single precision grows with t.
        EXPECT_NEAR(t, m_Fixture.ReferenceT(cell, p), 1e-3 * std::max(1.0, m_Fixture.ReferenceT(cell, p)));
    }
    // Direct roots: (t - 2)(t^2 + 1) and (t - 1)(t + 2)(t + 3), and quadratics.
    EXPECT_NEAR(SolveProbeCellCubic(-2.0, 1.0, -2.0), 2.0, 1e-9);
    // The arguments are the coefficients after the leading t^3: the product multiplies out to t^3
    // + 4t^2 + t - 6. The check multiplies the distances to the three roots, so it passes
    // whichever of them is returned.
    EXPECT_NEAR(std::fabs(SolveProbeCellCubic(4.0, 1.0, -6.0) - 1.0) *
                    std::fabs(SolveProbeCellCubic(4.0, 1.0, -6.0) + 2.0) *
                    std::fabs(SolveProbeCellCubic(4.0, 1.0, -6.0) + 3.0),
                0.0, 1e-9);
    // With two real roots the larger is expected: 1 and 2 give 2, -2 and 2 give 2. With a = 0 the
    // equation is linear, 2t = 4. If a and b are both 0, or no real root exists, the result is 0.
    const struct {
        double a, b, c, t;
    } quadratics[] = {{1, -3, 2, 2}, {0, 2, -4, 2}, {0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, -8, 2}};
    for (const auto& q : quadratics)
        EXPECT_NEAR(SolveProbeCellQuadratic(q.a, q.b, q.c), q.t, 1e-12) << q.a << " " << q.b << " " << q.c;
    // A quadratic cell: the face opposite vertex 3 (cell 4) with parallel
    // hull rays leaning out of it.
    LightProbeFixture parallel(LightProbeFixture::kParallelRays);
    auto* flat = CreateSceneObject<LightProbes>(ClassIDs::LightProbes);
    parallel.Apply(*flat);
    // The fourth index tells the kinds of cell apart: -1 marks a cubic outer cell and a lower
    // value a quadratic one.
    ASSERT_LT(flat->GetCells()[4].indices[3], -1);
    for (const Vector3f& p : {Vector3f(3, 2, 1), Vector3f(2, 2, 2), Vector3f(1.5f, 0.2f, 0.3f)}) {
        float weights[4], t = 0.0f;
        // Calls the solver on cell 4 directly, without a walk. For (3, 2, 1) the coordinates sum
        // to 6, which is 5 beyond the face x + y + z = 1. The ray (0.3, 0.4, 0.5) scaled to length
        // 1 adds about 1.697 to that sum per unit of t, so t is about 2.946.
        flat->GetBarycentricOuter(4, p, weights, t);
        EXPECT_NEAR(t, parallel.ReferenceT(4, p), 1e-3 * std::max(1.0, parallel.ReferenceT(4, p)));
        EXPECT_NEAR(weights[0] + weights[1] + weights[2], 1.0f, 1e-5f);
    }
}

TEST_F(LightProbeTest, BadDataIsRefusedOnceAndGivesZeros)
{
    // Each case spoils one thing in a mesh of 4 probes and 5 cells: index 4 and neighbour 5 are
    // one past the end, -3 is a negative corner in an outer cell, and the last two make an array
    // one shorter or longer than the positions.
    const struct {
        const char* what;
        void (*spoil)(LightProbeFixture&);
    } cases[] = {
        {"vertex", [](LightProbeFixture& f) { f.cells[0].indices[2] = 4; }},
        {"outer vertex", [](LightProbeFixture& f) { f.cells[1].indices[0] = -3; }},
        {"neighbour", [](LightProbeFixture& f) { f.cells[2].neighbors[1] = 5; }},
        {"coefficients", [](LightProbeFixture& f) { f.coefficients.pop_back(); }},
        {"hull rays", [](LightProbeFixture& f) { f.hullRays.push_back(Vector3f()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LightProbeFixture fixture;
        c.spoil(fixture);
        // Through a file, as a scene loads it.
        auto* source = CreateSceneObject<LightProbes>(ClassIDs::LightProbes);
        {
            // Setting the spoiled data directly may print as well. This capture takes that output
            // and ends with the block, before the one that counts messages begins.
            ConsoleCapture quiet;
            fixture.Apply(*source);
        }
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        // Writes the fixture's own arrays and not those of the source object, so the spoiled
        // values reach the file even if the object turned them down.
        fixture.Write(bytes);
        auto* loaded = CreateSceneObject<LightProbes>(ClassIDs::LightProbes);
        ConsoleCapture console;
        ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
        EXPECT_EQ(ConsoleCapture::Count("are not used"), 1u) << ConsoleCapture::Text();
        // Refused data leaves the object without cells, and interpolating then behaves as for an
        // empty one: cell -1 and zero coefficients.
        EXPECT_EQ(loaded->GetCellCount(), 0);
        float sh[27], weights[4], t = 0.0f;
        int cell = 2;
        loaded->Interpolate(Vector3f(0.2f, 0.2f, 0.2f), nullptr, sh, cell, weights, t);
        EXPECT_EQ(cell, -1);
        EXPECT_EQ(sh[0], 0.0f);
    }
    // The good fixture round-trips.
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*m_Probes, bytes, kSerializedFileData);
    auto* loaded = CreateSceneObject<LightProbes>(ClassIDs::LightProbes);
    ConsoleCapture console;
    ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
    // Valid data must load without a message. The values compared next are samples from deep in
    // the arrays, such as coefficient 26 of probe 2, which is 226, so a shift in the layout would
    // show.
    EXPECT_EQ(ConsoleCapture::Text(), "");
    ASSERT_EQ(loaded->GetCellCount(), 5);
    EXPECT_EQ(loaded->GetCells()[3].matrix.Get(1, 3), m_Probes->GetCells()[3].matrix.Get(1, 3));
    EXPECT_EQ(loaded->GetCoefficients()[2].sh[26], m_Fixture.coefficients[2].sh[26]);
}

TEST_F(LightProbeTest, ANeighbourOutsideTheMeshStopsTheWalk)
{
    // The inner cell alone: stepping out of it has nowhere to go.
    LightProbeFixture fixture;
    // The four probes stay and just the outer cells go. The neighbours have to be changed with
    // them, because 1 to 4 would now be out of range and the data would be refused.
    fixture.cells.resize(1);
    for (int32_t& neighbor : fixture.cells[0].neighbors)
        neighbor = -1;
    auto* alone = CreateSceneObject<LightProbes>(ClassIDs::LightProbes);
    fixture.Apply(*alone);
    ASSERT_EQ(alone->GetCellCount(), 1);
    float weights[4], t = 0.0f;
    int cell = 0, steps = 0;
    alone->FindCell(Vector3f(5, 5, 5), cell, weights, t, steps);
    // The weights are 5, 5, 5 and -14, so the walk wants to leave across the face opposite vertex
    // 3 but finds -1 there. It stays in cell 0 and hands back the negative weight, so a caller
    // cannot take the point to be inside.
    EXPECT_EQ(cell, 0);
    EXPECT_LT(weights[3], 0.0f);
}

}  // namespace
