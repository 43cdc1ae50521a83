/*
 * Sets up a small terrain with three detail layers and checks what DetailRenderer does with it:
 * the materials it makes, the patches it builds and caches, and the renderers it queues for a
 * camera. The fixture owns the terrain and the camera, while each test adds the shaders it wants
 * and then makes its renderer, in that order. Render is called directly, and its outcome is read
 * from two places, the camera's intermediate renderer list and the per-mode patch cache. The
 * fixture's geometry decides the numbers used in the tests, since patches are 100 units wide and
 * the camera is moved between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/IntermediateRenderer.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/DetailRenderer.h"
#include "Runtime/terrain/TerrainData.h"
#include "tests/terrain/TerrainFixture.h"

namespace DetailRendererTests {

// The row index is the render mode a prototype carries, so row 0 serves mode 0 and so on; each row
// holds the shader's name and then its source. The sources give _Cutoff a default of 0.5 so that a
// different value found in a material must have been set by the renderer.
const char* const kDetailShaders[3][2] = {
    {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
     R"(Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
        Properties { _MainTex ("b", 2D) = "white" {} _Cutoff ("a", Float) = 0.5 }
        SubShader { Pass { } } })"},
    {"Hidden/TerrainEngine/Details/Vertexlit",
     R"(Shader "Hidden/TerrainEngine/Details/Vertexlit" {
        Properties { _MainTex ("b", 2D) = "white" {} _Cutoff ("a", Float) = 0.5 }
        SubShader { Pass { } } })"},
    {"Hidden/TerrainEngine/Details/WavingDoublePass",
     R"(Shader "Hidden/TerrainEngine/Details/WavingDoublePass" {
        Properties { _MainTex ("b", 2D) = "white" {} _Cutoff ("a", Float) = 0.5 }
        SubShader { Pass { } } })"},
};
const char* const kDiffuse = R"(Shader "Diffuse" { SubShader { Pass { } } })";

// A 400 × 10 × 400 terrain at the origin with 4 × 4 detail patches of 100,
// every patch holding one textured layer of each render mode, and a camera
// looking along z.
class DetailRendererTest : public TerrainFixture {
protected:
    // The steps build on each other: the heightmap gives the terrain its size, the prototypes must
    // stand before the patches name them by index, and RefreshPrototypes comes once all of it is
    // in place.
    DetailRendererTest()
    {
        AddShader("Diffuse", kDiffuse);
        terrain = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        terrain->Reset();
        // 17 samples make 16 cells a side, and 16 x 25 gives the 400 units of the terrain. All
        // heights are 0, so the ground is flat.
        terrain->GetHeightmap().SetData(17, 17, 0, {25, 10, 25}, std::vector<int16_t>(17 * 17, 0));
        DetailDatabase& details = terrain->GetDetailDatabase();
        std::vector<DetailPrototype> prototypes(3);
        for (int mode = 0; mode < 3; ++mode) {
            prototypes[size_t(mode)].prototypeTexture = PPtr<Texture2D>(MakeTexture(4, 4, ColorRGBA32(0, 255, 0, 255)));
            prototypes[size_t(mode)].renderMode = mode;
        }
        details.GetDetailPrototypes() = prototypes;
        // Four patches a side with 8 x 8 cells each, which is where the 64 counts per layer below
        // come from.
        details.ResetPatches(4, 8);
        for (DetailPatch& patch : details.GetPatches()) {
            // Layer k uses prototype k, whose render mode is k, so layer, prototype and mode share
            // one index in these tests.
            patch.layerIndices = {0, 1, 2};
            // Counts lie layer after layer, 64 cells for each of the three, with two objects in
            // every cell.
            patch.numberOfObjects.assign(3 * 64, 2);
        }
        ConsoleCapture quiet;
        details.RefreshPrototypes();
        GameObject* go = CreateGameObjectWithTransform("viewer");
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        // Far beyond the 400 units of terrain, so that the detail distance passed to Render limits
        // what is drawn and not the far plane.
        camera->SetFar(5000.0f);
    }
    // The asset first: it destroys the atlas it made itself.
    ~DetailRendererTest() override { DestroyObjectAndFree(terrain); }

    // Call this before MakeRenderer: the renderer looks its shaders up while it is constructed,
    // and shaders added later would come too late for it.
    void AddDetailShaders()
    {
        for (const auto& shader : kDetailShaders)
            AddShader(shader[0], shader[1]);
    }
    // The renderer refers to the fixture's terrain. Tests hold it in a local variable, so it is
    // gone before the fixture's destructor destroys the terrain.
    std::unique_ptr<DetailRenderer> MakeRenderer()
    {
        return std::make_unique<DetailRenderer>(PPtr<TerrainData>(terrain), -1, Vector3f(0, 0, 0));
    }
    // Only the position changes and the camera keeps looking along z, so a z of -10 puts the whole
    // terrain in front of it and a z of 390 leaves just the last 10 units ahead.
    void Place(float x, float z) { camera->GetGameObject().GetTransform()->SetPosition(Vector3f(x, 5, z)); }
    IntermediateRendererList& Drawn() { return *IntermediateRendererListFor(camera); }
    // Counts the queued renderers whose first material is the one this renderer made for the mode;
    // each comparison adds 0 or 1. It tells modes apart only because every mode has a material
    // object of its own.
    int DrawnWith(const DetailRenderer& renderer, int mode)
    {
        int count = 0;
        for (int i = 0; i < Drawn().Count(); ++i)
            count += Drawn().GetRenderer(i)->GetMaterial(0) == PPtr<Material>(renderer.GetMaterial(mode));
        return count;
    }

    TerrainData* terrain = nullptr;
    Camera* camera = nullptr;
};

}  // namespace DetailRendererTests

using DetailRendererTests::DetailRendererTest;

TEST_F(DetailRendererTest, MakesAHiddenMaterialPerModeOrReportsTheMissingShadersOnce)
{
    AddDetailShaders();
    auto renderer = MakeRenderer();
    const int32_t cutoff = ShaderPropertyID::FromName("_Cutoff");
    for (int mode = 0; mode < 3; ++mode) {
        Material* material = renderer->GetMaterial(mode);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetHideFlags(), 13u);
        // The shader's own default is 0.5, so 0.375 can only come from the renderer.
        EXPECT_FLOAT_EQ(material->GetFloatProperty(cutoff), 0.375f);
    }
}

TEST_F(DetailRendererTest, WithoutItsShadersEveryModeDrawsWithDiffuse)
{
    // The capture has to be in place before the renderer is made, because the error is logged
    // during construction.
    LogCapture log;
    auto renderer = MakeRenderer();
    // The whole list is compared, so a second report, for instance one for each of the three
    // modes, would fail here.
    EXPECT_EQ(Logged(LogType::Error),
              std::vector<std::string>{"Unable to find shaders used for the terrain engine. Please include "
                                       "Nature/Terrain/Diffuse shader in Graphics settings."});
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_STREQ(renderer->GetMaterial(mode)->GetShader()->GetName(), "Diffuse");
}

// The expected mesh is built straight from the detail database with the clamped density, and the
// vertex counts are compared. A density of 1.7 must match 1, and -1 must match 0.
TEST_F(DetailRendererTest, DensityIsClampedToZeroToOne)
{
    AddDetailShaders();
    Place(50, -10);
    const struct {
        float density, as;
    } cases[] = {{1.7f, 1.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases) {
        // A new renderer starts with an empty cache, so patch 0 is built with this case's density
        // and not taken over from the case before.
        auto renderer = MakeRenderer();
        renderer->Render(*camera, 0, true, 80, c.density);
        // Cache keys are x + z * 4, so key 0 is patch (0, 0), the one right in front of the
        // camera. The at call throws if Render never looked at that patch.
        const DetailPatchRender& entry = renderer->GetCache(1).at(0);
        Mesh* expected = terrain->GetDetailDatabase().BuildPatchMesh(0, 0, 1, {400, 10, 400}, c.as);
        // When the density leaves nothing to build there is no mesh, and the cache entry must
        // record that the patch is empty.
        if (expected == nullptr) {
            EXPECT_EQ(entry.mesh, nullptr) << c.density;
            EXPECT_TRUE(entry.empty);
        } else {
            ASSERT_NE(entry.mesh, nullptr) << c.density;
            EXPECT_EQ(entry.mesh->GetVertexCount(), expected->GetVertexCount()) << c.density;
            // The mesh from BuildPatchMesh belongs to this test, while the one in the cache entry
            // stays with the renderer.
            DestroyObjectAndFree(expected);
        }
    }
}

TEST_F(DetailRendererTest, ACameraFarOutsideTheTerrainDrawsNothing)
{
    AddDetailShaders();
    auto renderer = MakeRenderer();
    Place(-300, 50);  // three patches beyond the left edge, a patch of distance
    renderer->Render(*camera, 0, true, 100, 1);
    EXPECT_EQ(Drawn().Count(), 0);
    EXPECT_FALSE(renderer->GetCache(1).empty());  // the border row was looked at
}

// The third argument of Render switches collecting on. The camera moves from patch (0, 0) to patch
// (3, 3), the opposite corner, so that with a distance of 60 nothing near the first place is still
// in reach.
TEST_F(DetailRendererTest, CollectingDropsPatchesLeftBehindAndOtherwiseKeepsEveryMesh)
{
    AddDetailShaders();
    auto collecting = MakeRenderer();
    Place(50, -10);
    collecting->Render(*camera, 0, true, 60, 1);
    ASSERT_TRUE(collecting->GetCache(1).count(0));
    Place(350, 390);
    collecting->Render(*camera, 0, true, 60, 1);
    EXPECT_FALSE(collecting->GetCache(1).count(0));
    EXPECT_TRUE(collecting->GetCache(1).count(3 + 3 * 4));

    auto keeping = MakeRenderer();
    Place(50, -10);
    keeping->Render(*camera, 0, false, 60, 1);
    // Without collecting, all 4 x 4 patches have an entry after the first call, although 60 units
    // from z = -10 end at z = 50, inside the first row.
    EXPECT_EQ(keeping->GetCache(1).size(), 16u);
    Place(350, 390);
    keeping->Render(*camera, 0, false, 60, 1);
    EXPECT_EQ(keeping->GetCache(1).size(), 16u);
    EXPECT_NE(keeping->GetCache(1).at(0).mesh, nullptr);
    // The mesh of the patch left behind is kept for a return, and only the flag says that it is
    // out of sight now.
    EXPECT_FALSE(keeping->GetCache(1).at(0).visible);
}

TEST_F(DetailRendererTest, VertexLitMeshesDoNotWave)
{
    AddDetailShaders();
    auto renderer = MakeRenderer();
    Place(50, -10);
    renderer->Render(*camera, 3, true, 80, 1);
    const int32_t wave = ShaderPropertyID::FromName("_WaveAndDistance");
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < Drawn().Count(); ++i) {
        IntermediateRenderer* drawn = Drawn().GetRenderer(i);
        EXPECT_EQ(drawn->GetLayer(), 3);
        EXPECT_FALSE(drawn->GetCastShadows());
        for (int mode = 0; mode < 3; ++mode) {
            // The list mixes all modes, so the material is what tells which mode a queued renderer
            // belongs to.
            if (drawn->GetMaterial(0) != PPtr<Material>(renderer->GetMaterial(mode)))
                continue;
            ++seen[mode];
            const float* values = drawn->GetCustomProperties()->GetVector(wave);
            ASSERT_NE(values, nullptr);
            // The last component is the squared detail distance, 80 x 80 = 6400.
            EXPECT_EQ(values[3], 6400.0f);
            // The third component carries the wave strength, which is zero for the vertex lit mode
            // and the terrain's grass amount times 6 for the two others.
            if (mode == 1)
                EXPECT_EQ(values[2], 0.0f);
            else
                EXPECT_EQ(values[2], terrain->GetDetailDatabase().GetWavingGrassAmount() * 6.0f);
        }
    }
    // Without this the checks in the loop would also pass on an empty list or with a mode missing
    // from it.
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_GT(seen[mode], 0) << mode;
}

TEST_F(DetailRendererTest, WithoutBillboardShaderSupportOnlyMeshModesDraw)
{
    // The source breaks off after the opening brace, so the billboard shader cannot be parsed,
    // while the other two are added intact.
    AddShader(DetailRendererTests::kDetailShaders[0][0], R"(Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" { broken)");
    AddShader(DetailRendererTests::kDetailShaders[1][0], DetailRendererTests::kDetailShaders[1][1]);
    AddShader(DetailRendererTests::kDetailShaders[2][0], DetailRendererTests::kDetailShaders[2][1]);
    auto renderer = MakeRenderer();
    Place(50, -10);
    renderer->Render(*camera, 0, true, 80, 1);
    EXPECT_EQ(DrawnWith(*renderer, 0), 0);
    EXPECT_GT(DrawnWith(*renderer, 1), 0);
    EXPECT_GT(DrawnWith(*renderer, 2), 0);
    // The mode is skipped before its patches are looked at: nothing is cached for it, rather than
    // cached and left undrawn.
    EXPECT_TRUE(renderer->GetCache(0).empty());
}

TEST_F(DetailRendererTest, ReloadAndCleanupFreeTheMeshes)
{
    AddDetailShaders();
    auto renderer = MakeRenderer();
    Place(50, -10);
    renderer->Render(*camera, 0, false, 80, 1);
    renderer->ReloadAllDetails();
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_TRUE(renderer->GetCache(mode).empty());
    // The caches are empty after the reload, so this fills them again and gives Cleanup meshes to
    // free.
    renderer->Render(*camera, 0, false, 80, 1);
    renderer->Cleanup();
    EXPECT_EQ(renderer->GetMaterial(0), nullptr);
    // Cleanup may leave entries in the cache, but each one left must have lost its mesh and its
    // built mark.
    for (const auto& [key, entry] : renderer->GetCache(1)) {
        EXPECT_EQ(entry.mesh, nullptr);
        EXPECT_FALSE(entry.built);
    }
}

TEST_F(DetailRendererTest, ATerrainDataThatDoesNotResolveDrawsNothing)
{
    AddDetailShaders();
    DetailRenderer renderer(PPtr<TerrainData>(), -1, Vector3f(0, 0, 0));
    Place(50, -10);
    renderer.Render(*camera, 0, true, 80, 1);
    EXPECT_EQ(Drawn().Count(), 0);
    // Asking for a single patch still returns a valid reference; its entry has no mesh and stays
    // marked as not built.
    const DetailPatchRender& entry = renderer.GetPatchRender(0, 0, 1, 1);
    EXPECT_EQ(entry.mesh, nullptr);
    EXPECT_FALSE(entry.built);
}
