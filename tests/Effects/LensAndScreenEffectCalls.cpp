// The depth-of-field, edge detection, fisheye, fog, overlay, sun-shaft and
// tilt-shift effects and the quad batch meshes on the recording device: what
// each asks of the engine for given settings and sources. Part of the
// EffectCallTests program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>

#include "ConsoleCapture.h"
#include "Effects/LensAndScreenEffectCalls.h"
#include "Scripts/Effects/DepthOfFieldDeprecated.h"
#include "Scripts/Effects/DepthOfFieldLensBlurScatterDX11.h"
#include "Scripts/Effects/EdgeDetection.h"
#include "Scripts/Effects/Fisheye.h"
#include "Scripts/Effects/GlobalFog.h"
#include "Scripts/Effects/QuadMeshes.h"
#include "Scripts/Effects/ScreenOverlay.h"
#include "Scripts/Effects/SunShafts.h"
#include "Scripts/Effects/TiltShift.h"
#include "Scripts/EngineApi/Transform.h"

using namespace EffectCalls;
using Lines = std::vector<std::string>;

namespace {

// Fixture for the tests below. Its static helpers read the shared call log by line prefix, so they
// depend on the exact wording of the recorders, and after Render they see the calls of that one
// frame only.
class LensEffects : public EffectCallTest {
protected:
    void SetUp() override
    {
        EffectCallTest::SetUp();
        InstallLensRecorders();
    }

    // The four components of the n-th logged vector of that property.
    static std::vector<float> Vector(const std::string& property, size_t n = 0)
    {
        // The trailing space ends the property name, so asking for _Blur would not also pick up
        // lines of _BlurSize.
        const Lines lines = LinesStarting("SetColor " + property + " ");
        if (n >= lines.size())
            return {};
        float x = 0, y = 0, z = 0, w = 0;
        // "SetColor " is nine characters and the space after the property is the tenth, so the
        // scan starts at the bracket. A line that is absent or doesn't parse gives an empty
        // vector, which fails a comparison with four expected components.
        if (std::sscanf(lines[n].c_str() + 10 + property.size(), "(%g, %g, %g, %g)", &x, &y, &z, &w) != 4)
            return {};
        return {x, y, z, w};
    }

    // The passes of the blits, in order.
    static std::vector<int> Passes()
    {
        std::vector<int> passes;
        // The pass is the last word of the line, so texture names with spaces in them, as in
        // "BlitMaterial src tmp 639x359 1", do no harm. The material isn't in the line: equal
        // numbers may be passes of different shaders.
        for (const std::string& line : LinesStarting("BlitMaterial"))
            passes.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
        return passes;
    }

    // Shader level 50 with compute shaders and instancing (the indirect draw).
    static void EnableCompute()
    {
        // The capabilities are global and an effect looks at them again on later frames: the
        // scatter test renders once without them, calls this, and the next frame takes the compute
        // path.
        GetGraphicsCaps().shaderLevel = 50;
        GetGraphicsCaps().hasComputeShaders = true;
        GetGraphicsCaps().hasInstancing = true;
    }

    // The console without the engine's notice that no device here draws
    // indirectly (the recording device claims compute only for the calls).
    static std::string ConsoleWithoutIndirectDraws()
    {
        // The pattern takes the message, one line after it, the Filename line and the blank line.
        // Whatever else is in the console stays, so comparing the rest with an empty string still
        // finds other messages.
        static const std::regex notice("Graphics\\.DrawProcedural with invalid buffer\n[^\n]*\n\\(Filename:[^\n]*\n\n");
        return std::regex_replace(ConsoleCapture::Text(), notice, "");
    }

    // Counts by prefix, so "Release" takes in "ReleaseBuffer" as well. Comparing it with the
    // number of GetTemporary lines works only in a frame that frees no compute buffer.
    static size_t Count(const std::string& prefix) { return LinesStarting(prefix).size(); }

    Effects::DepthOfFieldDeprecated* AddDepthOfField()
    {
        auto* dof = AddEffect<Effects::DepthOfFieldDeprecated>();
        dof->mainShader = MakeShader(12);
        dof->blurShader = MakeShader(5);
        dof->bokehShader = MakeShader(1);
        // The near plane of 0.3 is used by the quality 2 test, which sets focusDistance to the
        // same value to make the foreground drop out.
        camera->set_nearClipPlane(0.3f);
        camera->set_farClipPlane(100.0f);
        return dof;
    }

    Effects::DepthOfFieldLensBlurScatterDX11* AddLensBlur()
    {
        auto* dof = AddEffect<Effects::DepthOfFieldLensBlurScatterDX11>();
        dof->mainShader = MakeShader(22);
        dof->scatterShader = MakeShader(3);
        return dof;
    }

    // Runs one frame by calling OnRenderImage directly. Start isn't called here, so the tests that
    // depend on it call it themselves. The log is emptied first, so a test must read what it needs
    // before the next Render.
    template <class T>
    static void Render(T* effect, int32_t width, int32_t height)
    {
        Log().clear();
        effect->OnRenderImage(NamedTexture("src", width, height), NamedTexture("dst", width, height));
    }
};

}  // namespace

// From a 1280x720 source the working sizes are a half (640x360) and a quarter (320x180), and a
// bokehDownsample of 2 halves the quarter again to 160x90.
TEST_F(LensEffects, DeprecatedDepthOfFieldWorksAtTheDividedSizesAndSplatsBokehFromCachedQuadMeshes)
{
    auto* dof = AddDepthOfField();
    dof->bokehEnabled = true;
    dof->bokehDownsample = 2;
    dof->blurQuality = 2;
    dof->focusSmoothness = 0.05f;
    Render(dof, 1280, 720);
    EXPECT_EQ(LinesStarting("GetTemporary"),
              (Lines{"GetTemporary 640x360", "GetTemporary 640x360", "GetTemporary 320x180", "GetTemporary 160x90",
                     "GetTemporary 160x90", "GetTemporary 640x360", "GetTemporary 320x180"}));
    // One quad for each pixel of the 160x90 bokeh image makes 14400 quads. A batch holds 10833 at
    // most, which leaves 3567 for the second mesh.
    EXPECT_EQ(LinesStarting("DrawMeshNow"), (Lines{"DrawMeshNow 10833", "DrawMeshNow 3567"}));
    // The run of four zeros is the background blur at blurQuality 2, and the zero at the end is
    // the composite into the destination.
    EXPECT_EQ(Passes(), (std::vector<int>{3, 6, 4, 4, 11, 0, 0, 0, 0, 3, 8, 0}));
    EXPECT_EQ(LinesStarting("Clear"), (Lines{"Clear 0 1 (0, 0, 0, 0)", "Clear 0 1 (0, 0, 0, 0)"}));
    // The effect writes the raised value back to its public field, and the near curve is then
    // worked out from 0.1 and not from the 0.05 set above.
    EXPECT_FLOAT_EQ(dof->focusSmoothness, 0.1f) << "raised to 0.1 and kept";
    EXPECT_FLOAT_EQ(dof->activeNearCurve, dof->focusDepth01 * 0.1f);
    EXPECT_EQ(Count("Release"), Count("GetTemporary"));

    // The same size reuses the meshes; after Cleanup they are built again.
    Effects::QuadMeshes::MeshArray* meshes = Effects::QuadMeshes::meshes;
    Render(dof, 1280, 720);
    EXPECT_EQ(Effects::QuadMeshes::meshes, meshes);
    // Fetched before the effect is disabled, since the static array pointer is null afterwards.
    // The mesh pointer itself stays non-null; the conversion to bool tells that the object behind
    // it was destroyed.
    OE::Mesh* first = (*meshes)[0];
    dof->set_enabled(false);
    EXPECT_FALSE(OE::Object::op_Implicit(first)) << "disabling drops the shared meshes";
    EXPECT_EQ(Effects::QuadMeshes::meshes, nullptr);
    EXPECT_NE(Effects::QuadMeshes::GetMeshes(160, 90), meshes);
}

// The grid of 4 x 2 is 8 points. With four vertices and six indices for each quad that makes 32
// vertices and 48 indices, which fits into a single batch.
TEST_F(LensEffects, QuadMeshesPutFourCornersOnEachGridPointInBatchesOfTenThousandEightHundredThirtyThree)
{
    Effects::QuadMeshes::MeshArray* meshes = Effects::QuadMeshes::GetMeshes(4, 2);
    ASSERT_EQ(meshes->Count(), 1);
    OE::Mesh* mesh = (*meshes)[0];
    Array<OE::Vector3>* vertices = mesh->get_vertices();
    Array<OE::Vector2>* uv = mesh->get_uv();
    Array<OE::Vector2>* uv2 = mesh->get_uv2();
    Array<int32_t>* triangles = mesh->get_triangles();
    ASSERT_EQ(vertices->Count(), 32);
    ASSERT_EQ(triangles->Count(), 48);
    // Quad 5 is the point (1, 1) of the 4 x 2 grid: x 0.25, y 0.5.
    for (int corner = 0; corner < 4; ++corner)
    {
        // Quad 5 owns vertices 20 to 23. All four sit at the same position, the grid point moved
        // from 0..1 to -1..1: 0.25 * 2 - 1 = -0.5 and 0.5 * 2 - 1 = 0. The unmoved point is in
        // uv2.
        const OE::Vector3 v = (*vertices)[20 + corner];
        EXPECT_FLOAT_EQ(v.x, -0.5f);
        EXPECT_FLOAT_EQ(v.y, 0.0f);
        EXPECT_FLOAT_EQ(v.z, 1.0f);
        EXPECT_FLOAT_EQ((*uv2)[20 + corner].x, 0.25f);
        EXPECT_FLOAT_EQ((*uv2)[20 + corner].y, 0.5f);
    }
    // As the positions are equal, uv is what tells the corners of a quad apart: the last one is
    // (1, 1), and the one before it has x 0.
    EXPECT_EQ((*uv)[23].x, 1.0f);
    EXPECT_EQ((*uv)[23].y, 1.0f);
    EXPECT_EQ((*uv)[22].x, 0.0f);
    std::vector<int32_t> quad5;
    // Six indices a quad, so quad 5 starts at index 30. Its two triangles share the vertices 21
    // and 22.
    for (int i = 30; i < 36; ++i)
        quad5.push_back((*triangles)[i]);
    EXPECT_EQ(quad5, (std::vector<int32_t>{20, 21, 22, 21, 22, 23}));
    EXPECT_EQ(Effects::QuadMeshes::GetMeshes(2, 4), meshes) << "the same point count is a hit";
    // The meshes are static and would outlive this test, so Cleanup also leaves the cache empty
    // for whatever runs next.
    Effects::QuadMeshes::Cleanup();
    EXPECT_FALSE(Effects::QuadMeshes::HasMeshes());
    EXPECT_FALSE(OE::Object::op_Implicit(mesh));
}

TEST_F(LensEffects, DeprecatedDepthOfFieldCountsBlursByQualityAndKeepsToTheBackgroundWhenItMust)
{
    // Blits of the low image's background blur (blur pass 0) per quality.
    for (auto [quality, blits] : {std::pair{1, 2u}, std::pair{2, 4u}, std::pair{3, 6u}})
    {
        auto* dof = AddDepthOfField();
        dof->blurQuality = quality;
        Render(dof, 640, 480);
        // The composite is pass 0 as well, so it is counted along with the blurs and taken off
        // below: quality 2 gives five zeros, of which four are blurs. Each quality step adds two
        // blits.
        size_t lowBlits = 0;
        for (int pass : Passes())
            lowBlits += pass == 0 ? 1 : 0;
        EXPECT_EQ(lowBlits - 1, blits) << "quality " << quality << " (less the composite)";
        // Removes the effect at once, so that each quality is tried on a fresh component with its
        // default settings.
        OE::Object::DestroyImmediate(dof);
    }
    // Quality 2 with the focus on the near plane: no foreground image or pass.
    auto* dof = AddDepthOfField();
    dof->qualityLevel = 2;
    dof->focusDistance = 0.3f;
    Render(dof, 640, 480);
    // The foreground image is the only temporary of the full source size here, so its absence and
    // that of pass 5 show that the foreground work was left out.
    EXPECT_EQ(Count("GetTemporary 640x480"), 0u);
    for (int pass : Passes())
        EXPECT_NE(pass, 5);
    dof->focusDistance = 5.0f;
    Render(dof, 640, 480);
    EXPECT_EQ(Count("GetTemporary 640x480"), 1u) << "the foreground runs beyond the near plane";
    EXPECT_EQ(Passes().back(), 4);

    // A bokeh down-sample of 0 counts as 1 (it would divide the size by zero).
    dof->qualityLevel = 1;
    dof->bokehEnabled = true;
    // The low image of a 640x480 source is 160x120. With a divisor of 1 the bokeh textures have
    // that size too, hence four temporaries of one size; a divisor of 2 would make them 80x60.
    dof->bokehDownsample = 0;
    Render(dof, 640, 480);
    EXPECT_EQ(Count("GetTemporary 160x120"), 4u) << "the low image, its blur step and both bokeh textures";
    dof->bokehDownsample = 1;

    // Foreground bokeh only, at quality 1: no bokeh at all.
    dof->qualityLevel = 1;
    dof->bokehEnabled = true;
    // Quality 1 makes no foreground image, so a bokeh setting for that layer alone has nothing to
    // work on, and neither the quads nor pass 11, seen in the first test, may turn up.
    dof->bokehLayers = 2;
    Render(dof, 640, 480);
    EXPECT_EQ(Count("DrawMeshNow"), 0u);
    for (int pass : Passes())
        EXPECT_NE(pass, 11);
}

// Each setting is given outside its range: 0.05 is raised to 0.1, 3 lowered to 2 and -1 raised to
// 0, all written back to the fields.
TEST_F(LensEffects, LensBlurClampsItsSettingsInPlaceAndPicksDiscPassesBySampleLevel)
{
    auto* dof = AddLensBlur();
    dof->maxBlur = 0.05f;
    dof->focusSize = 3.0f;
    dof->aperture = -1.0f;
    Render(dof, 640, 360);
    EXPECT_FLOAT_EQ(dof->maxBlur, 0.1f);
    EXPECT_FLOAT_EQ(dof->focusSize, 2.0f);
    EXPECT_FLOAT_EQ(dof->aperture, 0.0f);
    // The 2 and the 0 match the limited focusSize and aperture and not the 3 and -1 given, so the
    // limits must be applied before the vector is uploaded.
    EXPECT_EQ(Vector("_FocusCurve"), (std::vector<float>{1.0f, 2.0f, 0.0f, dof->focusDepth01}));

    for (auto [level, blur, composite] : {std::tuple{0, 11, 12}, std::tuple{3, 11, 12}, std::tuple{1, 17, 12},
                                          std::tuple{2, 17, 18}})
    {
        // The blur pass changes from level 1 on, the composite pass only at level 2. Level 3 lies
        // beyond the known ones and runs the same passes as level 0.
        dof->sampleLevel = level;
        Render(dof, 640, 360);
        EXPECT_EQ(Passes(), (std::vector<int>{0, 6, blur, composite})) << "level " << level;
        EXPECT_EQ(LinesStarting("BlitMaterial").back(), Format("BlitMaterial src dst %d", composite));
        // Index 1 is the second _Offsets upload of the frame. The source is 640 wide and the
        // half-size image 320, so the factor is 2, and 2 * 0.1 gives 0.2.
        EXPECT_EQ(Vector("_Offsets", 1), (std::vector<float>{2.0f * 0.1f, 0.2f, 0.2f, 0.2f}))
            << "k2: the source over the half-size width, times the blur width";
    }

    // Full resolution: the width doubles on every frame from maxBlur.
    dof->fullResolution = true;
    // Several frames are run because blurWidth is a field that stays between them: 1.5 must give 3
    // each time and not grow to 6 and 12. sampleLevel is still 2 from the loop above, hence pass
    // 17.
    dof->maxBlur = 1.5f;
    for (int frame = 0; frame < 3; ++frame)
    {
        Render(dof, 640, 360);
        EXPECT_FLOAT_EQ(dof->blurWidth, 3.0f);
        EXPECT_EQ(Passes(), (std::vector<int>{0, 17}));
        EXPECT_EQ(Vector("_Offsets"), (std::vector<float>{0.0f, 3.0f, 0.025f, 3.0f}));
    }

    // The focus view runs the circle of confusion and pass 16 only.
    dof->showFocus = true;
    dof->blurNear = false;
    Render(dof, 640, 360);
    // fullResolution is still on, so this also shows that the focus view takes precedence over it.
    EXPECT_EQ(Passes(), (std::vector<int>{0, 16}));
}

// The first frame asks for scatter without the capabilities. It runs passes 17 and 18, the disc
// blur of sample level 2, and creates neither buffers nor the scatter material.
TEST_F(LensEffects, LensBlurScatterFallsBackToTheDiscBelowLevelFiftyAndDrawsIndirectlyWithCompute)
{
    auto* dof = AddLensBlur();
    dof->blurMethod = 1;
    Render(dof, 640, 360);
    EXPECT_EQ(Passes(), (std::vector<int>{0, 6, 17, 18}));
    EXPECT_EQ(Count("ComputeBuffer"), 0u);
    EXPECT_EQ(dof->pointsBuffer, nullptr);
    EXPECT_EQ(dof->scatterMaterial, nullptr);

    EnableCompute();
    Render(dof, 640, 360);
    // The numbers are element count, stride in bytes and type. The first buffer is the single
    // record of draw arguments, the second has room for 90000 points of 28 bytes each.
    EXPECT_EQ(LinesStarting("ComputeBuffer"), (Lines{"ComputeBuffer 1 16 256", "ComputeBuffer 90000 28 2"}));
    // The order is the point of this list. The blit fills the point buffer while it is bound for
    // random writes, the binding is dropped before the draw reads the buffer, and the count is
    // copied before the draw that depends on it.
    const Lines expected = {"SetRandomWriteTarget 1", "BlitMaterial tmp 320x180 tmp 320x180 0",
                            "ClearRandomWriteTargets", "BindRenderTarget tmp 320x180", "CopyCount 0",
                            "SetBuffer _Points", "SetPass 1", "DrawProceduralIndirect 5 0"};
    // Keeps the wanted lines in the order of the log and lets other calls stand between them. A
    // wanted call made twice lands here twice and fails the comparison.
    Lines scatter;
    for (const std::string& line : Log())
        for (const std::string& wanted : expected)
            if (line == wanted)
                scatter.push_back(line);
    EXPECT_EQ(scatter, expected);
    EXPECT_EQ(Passes().back(), 9) << "the half-resolution composite";
    EXPECT_EQ(Count("GetTemporary"), Count("Release"));

    // Full resolution draws the sprites into the full-size target with pass 2.
    dof->fullResolution = true;
    Render(dof, 640, 360);
    EXPECT_EQ(Count("ComputeBuffer"), 0u) << "the buffers are kept";
    EXPECT_EQ(Count("SetPass 2"), 1u);
    EXPECT_EQ(Count("BindRenderTarget tmp 640x360"), 1u);
    // The space after "Blit" leaves out the BlitMaterial lines, so this is the last copy without a
    // material: the finished full-size image going to the destination.
    EXPECT_EQ(LinesStarting("Blit ").back(), "Blit tmp 640x360 dst");

    dof->set_enabled(false);
    // One release for the points and one for the draw arguments. The pointers are cleared too, so
    // that enabling the effect again can build new ones.
    EXPECT_EQ(Count("ReleaseBuffer"), 2u);
    EXPECT_EQ(dof->pointsBuffer, nullptr);
    EXPECT_EQ(dof->drawArgsBuffer, nullptr);
    EXPECT_EQ(dof->mainMaterial, nullptr);
}

TEST_F(LensEffects, EdgeDetectionAsksForTheNewModesTextureNextFrameAndBlitsWithTheModeAsPass)
{
    auto* edges = AddEffect<Effects::EdgeDetection>();
    edges->edgeShader = MakeShader(5);
    // Cleared before Start, so that the bits found later are those the effect asked for. The
    // default mode is 3, as the pass shows, and needs bit 1.
    camera->set_depthTextureMode(0);
    edges->Start();
    Render(edges, 64, 64);
    EXPECT_EQ(camera->get_depthTextureMode(), 1);
    EXPECT_EQ(Passes(), (std::vector<int>{3}));
    edges->edgeMode = 0;
    Render(edges, 64, 64);
    // Requests are OR-ed into the camera's value: 1 | 2 = 3. The changed mode is noticed during
    // rendering, with no second Start.
    EXPECT_EQ(camera->get_depthTextureMode(), 3) << "bit 2 added, bit 1 kept";
    EXPECT_EQ(Passes(), (std::vector<int>{0}));
    EXPECT_EQ(Vector("_Sensitivity"), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));

    auto* other = AddEffect<Effects::EdgeDetection>();
    other->edgeShader = MakeShader(5);
    other->edgeMode = 4;
    // The first effect left 3 on this same camera, which would hide what the luminance mode does.
    camera->set_depthTextureMode(0);
    other->Start();
    other->RequestCameraTextures();
    EXPECT_EQ(camera->get_depthTextureMode(), 0) << "the luminance mode asks for nothing";
    Render(other, 64, 64);
    EXPECT_EQ(camera->get_depthTextureMode(), 1) << "only the support check's depth bit";
    EXPECT_EQ(Passes(), (std::vector<int>{4}));
}

TEST_F(LensEffects, FisheyeScalesByAspectAndFogRaysReachTheFarPlaneCorners)
{
    auto* fisheye = AddEffect<Effects::Fisheye>();
    fisheye->fisheyeShader = MakeShader(1);
    Render(fisheye, 1920, 1080);
    const std::vector<float> strength = Vector("_Intensity");
    ASSERT_EQ(strength.size(), 4u);
    // The x strength is the y strength times the aspect ratio: 0.0078125 * 1920 / 1080 =
    // 0.013888889. The pair is repeated in the last two components.
    EXPECT_NEAR(strength[0], 0.013888889f, 1e-7f);
    EXPECT_FLOAT_EQ(strength[1], 0.0078125f);
    EXPECT_NEAR(strength[2], 0.013888889f, 1e-7f);
    EXPECT_FLOAT_EQ(strength[3], 0.0078125f);
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src dst -1"}));

    auto* fog = AddEffect<Effects::GlobalFog>();
    fog->fogShader = MakeShader(3);
    fog->fogMode = 2;
    // With a 90 degree field of view and a square image the view is as wide and high as it is deep
    // on either side of the axis, so the far corners are at (+-100, +-100, 100), a distance of 100
    // * sqrt(3) from the camera.
    camera->set_nearClipPlane(1.0f);
    camera->set_farClipPlane(100.0f);
    camera->set_fieldOfView(90.0f);
    Render(fog, 256, 256);
    EXPECT_FLOAT_EQ(fog->cameraAspect, 1.0f);
    const Lines matrix = LinesStarting("SetMatrix _CornerRays");
    ASSERT_EQ(matrix.size(), 1u);
    // Rows: top left, top right, bottom right, bottom left, each through its far corner.
    const float length = 100.0f * std::sqrt(3.0f);
    float rows[4][4] = {};
    // An assertion and not an expectation: the loop below would otherwise compare rows that were
    // never filled.
    ASSERT_EQ(std::sscanf(matrix[0].c_str(),
                          "SetMatrix _CornerRays (%g, %g, %g, %g) (%g, %g, %g, %g) (%g, %g, %g, %g) (%g, %g, %g, %g)",
                          &rows[0][0], &rows[0][1], &rows[0][2], &rows[0][3], &rows[1][0], &rows[1][1], &rows[1][2],
                          &rows[1][3], &rows[2][0], &rows[2][1], &rows[2][2], &rows[2][3], &rows[3][0], &rows[3][1],
                          &rows[3][2], &rows[3][3]),
              16);
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int row = 0; row < 4; ++row)
    {
        const float scale = length / std::sqrt(3.0f);
        EXPECT_NEAR(rows[row][0], corners[row][0] * scale, 1e-3f) << row;
        EXPECT_NEAR(rows[row][1], corners[row][1] * scale, 1e-3f) << row;
        EXPECT_NEAR(rows[row][2], scale, 1e-3f) << row;
        EXPECT_EQ(rows[row][3], 0.0f);
    }
    const std::vector<float> start = Vector("_StartParams");
    ASSERT_EQ(start.size(), 4u);
    // Both numbers agree on a distance of 200: 1 / 200 = 0.005, and 100 * sqrt(3) - 200 =
    // 173.20508 - 200 = -26.79492.
    EXPECT_FLOAT_EQ(start[0], 0.005f);
    EXPECT_NEAR(start[1], -26.79492f, 1e-3f);
    EXPECT_EQ(Count("SetPass"), 1u);
    EXPECT_EQ(LinesStarting("SetPass"), (Lines{"SetPass 2"}));
    EXPECT_EQ(Count("Begin 7"), 1u);
    // The z of each vertex is the row of the corner ray matrix that belongs to it: (0, 0) is
    // bottom left and names row 3, (0, 1) is top left and names row 0. Reordering rows or vertices
    // alone would send rays to the wrong corners.
    EXPECT_EQ(LinesStarting("Vertex3"),
              (Lines{"Vertex3 0 0 3", "Vertex3 1 0 2", "Vertex3 1 1 1", "Vertex3 0 1 0"}));
    // The fog draws its quad by hand instead of blitting, so it has to make the destination active
    // itself.
    EXPECT_EQ(LinesStarting("SetActive"), (Lines{"SetActive dst"}));
}

TEST_F(LensEffects, OverlaySunShaftsAndTiltShiftChooseTheirPassesAndBufferSizes)
{
    // The overlay: no shader switches it off at its start, so the camera
    // passes its image on; the blend mode is the pass.
    auto* bare = AddEffect<Effects::ScreenOverlay>();
    {
        // The capture is limited to Start, so that only the message of that call is counted.
        ConsoleCapture console;
        bare->Start();
        EXPECT_EQ(ConsoleCapture::Count("Missing shader in Eye ("), 1u);
    }
    EXPECT_FALSE(bare->get_enabled());
    auto* overlay = AddEffect<Effects::ScreenOverlay>();
    overlay->overlayShader = MakeShader(5);
    Render(overlay, 64, 64);
    EXPECT_EQ(Passes(), (std::vector<int>{3}));
    overlay->blendMode = 1;
    Render(overlay, 64, 64);
    EXPECT_EQ(Passes(), (std::vector<int>{1}));

    // Sun shafts: iterations clamped and kept, sizes per resolution, the sun behind.
    auto* shafts = AddEffect<Effects::SunShafts>();
    shafts->shaftsShader = MakeShader(5);
    shafts->clearShader = MakeShader(1);
    for (auto [iterations, stored] : {std::pair{0, 1}, std::pair{9, 4}})
    {
        shafts->blurIterations = iterations;
        Render(shafts, 1025, 769);
        EXPECT_EQ(shafts->blurIterations, stored);
        // Halving rounds down: 1025 becomes 512 and 769 becomes 384.
        EXPECT_EQ(LinesStarting("GetTemporary").front(), "GetTemporary 512x384");
        // Each iteration is two blits, with one blit before them and the composite after: 4 in all
        // for one iteration, 10 for four.
        EXPECT_EQ(Passes().size(), 2u + 2u * static_cast<size_t>(stored));
        EXPECT_EQ(Count("GetTemporary"), Count("Release"));
    }
    shafts->bufferResolution = 7;
    Render(shafts, 1024, 768);
    EXPECT_EQ(LinesStarting("GetTemporary").front(), "GetTemporary 256x192");
    auto* sun = OE::GameObject::New(ScriptString::NewUtf8("Sun"));
    sun->get_transform()->set_position(OE::Vector3{0.0f, 0.0f, -50.0f});
    shafts->sunSource = sun->get_transform();
    shafts->blurIterations = 2;
    Render(shafts, 1024, 768);
    EXPECT_EQ(Passes(), (std::vector<int>{2, 1, 1, 1, 1, 0}));
    // With the sun behind the camera the passes still run, but the black colour takes the shafts
    // out of the composite.
    EXPECT_EQ(Vector("_ShaftColor"), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    shafts->composeMode = 1;
    sun->get_transform()->set_position(OE::Vector3{0.0f, 0.0f, 50.0f});
    Render(shafts, 1024, 768);
    EXPECT_EQ(Passes().back(), 4);
    EXPECT_FLOAT_EQ(Vector("_ShaftColor")[0], 1.15f);

    // Tilt shift.
    auto* tilt = AddEffect<Effects::TiltShift>();
    tilt->tiltShiftShader = MakeShader(7);
    tilt->maxBlurSize = -3.0f;
    tilt->quality = 2;
    tilt->focusMode = 1;
    Render(tilt, 1279, 719);
    // Unlike the lens blur, this effect limits the value only on its way to the shader, and its
    // own field keeps the -3.
    EXPECT_EQ(LinesStarting("SetFloat _BlurSize"), (Lines{"SetFloat _BlurSize 0"}));
    EXPECT_EQ(tilt->maxBlurSize, -3.0f);
    // Both settings fit pass = focusMode + 2 * quality: here 1 + 4 = 5, and with quality 0 below 1
    // + 0 = 1.
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src dst 5"}));
    EXPECT_EQ(Count("Release"), 0u);
    tilt->downsample = 1;
    tilt->quality = 0;
    Render(tilt, 1279, 719);
    // 1279x719 halved and rounded down. The blur now goes to this temporary, and pass 6 brings it
    // together with the source.
    EXPECT_EQ(LinesStarting("GetTemporary"), (Lines{"GetTemporary 639x359"}));
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src tmp 639x359 1", "BlitMaterial src dst 6"}));
    EXPECT_EQ(Count("Release tmp 639x359"), 1u);
}

namespace {

// Every effect of this group, ready to run.
class LensEffectsEveryFrame : public LensEffects {
protected:
    using Effect = ListedEffect;

    template <class T>
    void Add(const char* name, const std::function<void(T*)>& setUp)
    {
        AddListedEffect(effects, name, setUp);
    }

    void AddAll()
    {
        // The first lambda captures this local pointer by reference, so it must have run by the
        // time AddAll returns.
        OE::Texture2D* sprite = OE::Texture2D::New(8, 8);
        Add<Effects::DepthOfFieldDeprecated>("DepthOfFieldDeprecated", [&](auto* e) {
            e->mainShader = MakeShader(12);
            e->blurShader = MakeShader(5);
            e->bokehShader = MakeShader(1);
            e->bokehSprite = sprite;
            // These settings turn on the optional work together: bokeh in both layers, and a focus
            // well beyond the near plane so that quality 2 makes its foreground image.
            e->bokehEnabled = true;
            e->bokehLayers = 3;
            e->qualityLevel = 2;
            e->focusDistance = 5.0f;
            e->blurQuality = 3;
        });
        // Has to stay the second entry, as the test of the hundred frames casts effects[1] to this
        // type. Blur method 1 gives it the buffers and the scatter material whose release is
        // checked there.
        Add<Effects::DepthOfFieldLensBlurScatterDX11>("DepthOfFieldLensBlurScatterDX11", [&](auto* e) {
            e->mainShader = MakeShader(22);
            e->scatterShader = MakeShader(3);
            e->blurMethod = 1;
            e->blurNear = true;
        });
        Add<Effects::EdgeDetection>("EdgeDetection", [&](auto* e) { e->edgeShader = MakeShader(5); });
        Add<Effects::Fisheye>("Fisheye", [&](auto* e) { e->fisheyeShader = MakeShader(1); });
        Add<Effects::GlobalFog>("GlobalFog", [&](auto* e) { e->fogShader = MakeShader(3); });
        Add<Effects::ScreenOverlay>("ScreenOverlay", [&](auto* e) { e->overlayShader = MakeShader(5); });
        Add<Effects::SunShafts>("SunShafts", [&](auto* e) {
            e->shaftsShader = MakeShader(5);
            e->clearShader = MakeShader(1);
            e->useDepthMask = false;
        });
        Add<Effects::TiltShift>("TiltShift", [&](auto* e) {
            e->tiltShiftShader = MakeShader(7);
            e->downsample = 1;
        });
    }

    std::vector<Effect> effects;
};

}  // namespace

TEST_F(LensEffectsEveryFrame, HundredFramesGiveEveryTemporaryBackAndDisablingDestroysWhatTheEffectsMade)
{
    EnableCompute();
    AddAll();
    TempRenderTexturePool& pool = *CurrentTempRenderTexturePool();
    OE::RenderTexture* source = NamedTexture("src", 96, 64);
    OE::RenderTexture* destination = NamedTexture("dst", 96, 64);
    ConsoleCapture console;
    for (Effect& effect : effects)
    {
        SCOPED_TRACE(effect.name);
        // Taken for each effect before its first frame and compared after every frame, so a leak
        // is reported with the effect's name and the frame in which it began.
        const int givenOut = pool.GetGivenOutCount();
        Log().clear();
        for (int frame = 0; frame < 100; ++frame)
        {
            effect.render(source, destination);
            ASSERT_EQ(pool.GetGivenOutCount(), givenOut) << "frame " << frame;
        }
        EXPECT_TRUE(effect.component->get_enabled());
        // "Release tmp" and not "Release", which would count released compute buffers as well.
        EXPECT_EQ(LinesStarting("GetTemporary").size(), LinesStarting("Release tmp").size());
    }
    auto* lens = static_cast<Effects::DepthOfFieldLensBlurScatterDX11*>(effects[1].component);
    ASSERT_TRUE(Effects::QuadMeshes::HasMeshes());
    OE::Mesh* mesh = (*Effects::QuadMeshes::meshes)[0];
    // Collected while the effects are still enabled, because disabling sets their material fields
    // to null and the objects could no longer be reached through them.
    std::vector<OE::Object*> made = {mesh, lens->mainMaterial, lens->scatterMaterial};
    for (OE::Object* object : made)
        ASSERT_TRUE(OE::Object::op_Implicit(object));
    // Leaves only the calls made by disabling in the log. The two buffer releases counted below
    // are those of the lens blur.
    Log().clear();
    for (Effect& effect : effects)
        effect.component->set_enabled(false);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_FALSE(OE::Object::op_Implicit(made[i])) << i;
    EXPECT_EQ(Count("ReleaseBuffer"), 2u);
    EXPECT_EQ(ConsoleWithoutIndirectDraws(), "");
}

TEST_F(LensEffectsEveryFrame, AOnePixelSourceRunsEveryEffectWithoutErrorsOrTemporariesBelowOnePixel)
{
    EnableCompute();
    AddAll();
    for (Effect& effect : effects)
    {
        SCOPED_TRACE(effect.name);
        ConsoleCapture console;
        Log().clear();
        effect.render(NamedTexture("src", 1, 1), NamedTexture("dst", 1, 1));
        EXPECT_EQ(ConsoleWithoutIndirectDraws(), "");
        // Each effect must have drawn something. "Blit" covers blits with and without a material,
        // and "Begin 7" is for the fog, which draws its own quad.
        EXPECT_FALSE(LinesStarting("Blit").empty() && LinesStarting("Begin 7").empty());
        for (const std::string& line : LinesStarting("GetTemporary"))
        {
            int w = 0, h = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "GetTemporary %dx%d", &w, &h), 2);
            // Halving a one-pixel side gives 0, so the effects have to hold their divided sizes at
            // 1 or more.
            EXPECT_GE(w, 1);
            EXPECT_GE(h, 1);
        }
    }
}
