/*
 * Plants trees at chosen distances from a camera and checks how the renderer divides them into
 * meshes, single billboards and billboard batches. The fixture prepares a terrain, a refreshed
 * prototype and a camera; a test then plants trees, builds a renderer, calls Render with a layer
 * and the billboard, tree and cross-fade distances, and reads the resulting lists, property blocks
 * and global shader values. Shaders and capabilities must be in place before the renderer is
 * built. Trees planted later reach it through OnTreeAdded or RebuildTrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/IntermediateRenderer.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/TreeBillboardBatchNode.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Runtime/terrain/TreeImposterTexture.h"
#include "Runtime/terrain/TreeMeshIntermediateRenderer.h"
#include "Runtime/terrain/TreeRenderer.h"
#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TreeTestShaders.h"

namespace TreeRendererTests {

// The fixture does not register this shader, so each test that wants it adds it by name and one
// test can do without it.
const char* const kBillboardTreeShader = R"(Shader "Hidden/TerrainEngine/BillboardTree" {
    Properties { _MainTex ("Base", 2D) = "white" {} }
    SubShader { Pass { SetTexture [_MainTex] { combine texture } } }
})";
// The fallback that the renderer takes when the billboard shader is not found.
const char* const kDiffuseShader = R"(Shader "Diffuse" { SubShader { Pass { } } })";

// A 1000 × 100 × 1000 terrain at the origin with one tree prototype of one
// material, trees at the given distances in front of a camera at (500, 0, 0)
// looking along z.
class TreeRendererTest : public TerrainFixture {
protected:
    TreeRendererTest()
    {
        // Tree positions are fractions of this size, so a z of 0.06 lies 60 units from the origin.
        host.size = Vector3f(1000, 100, 1000);
        host.baseHeight = 0.0f;
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
        // Both the imposter shader and the bark material must exist before RefreshPrototypes turns
        // the prototype into render data.
        AddShader("Hidden/TreeBillboard", tree_test_shaders::kImposterShader);
        AddShader("Diffuse", kDiffuseShader);
        Material* bark = Material::NewFromShader(AddShader("Nature/Bark", tree_test_shaders::kBarkShader), 0);
        GameObject* prefab = MakePrefab("Oak", MakeMesh(4, true, false), {bark});
        trees.GetTreePrototypes() = {TreePrototype{PPtr<GameObject>(prefab), 1.0f}};
        ConsoleCapture quiet;
        trees.RefreshPrototypes();
        GameObject* go = CreateGameObjectWithTransform("viewer");
        go->GetTransform()->SetPosition(Vector3f(500, 0, 0));
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        // Well past the largest tree distance used here, 200, so the far plane does not decide
        // which trees are drawn.
        camera->SetFar(5000.0f);
    }

    // Each tree gets x = 0.5 × 1000 = 500, straight ahead of the camera. Trees are appended, so
    // their indices follow the order of the arguments. A renderer that already exists is not told
    // about them.
    void PlantAt(std::initializer_list<float> distances)
    {
        for (float distance : distances) {
            TreeInstance tree;
            tree.position = Vector3f(0.5f, 0.0f, distance / 1000.0f);
            trees.GetInstances().push_back(tree);
        }
    }
    // The terrain stands at the origin. An index of -1 means that it has no lightmap.
    std::unique_ptr<TreeRenderer> MakeRenderer(int lightmapIndex = -1)
    {
        return std::make_unique<TreeRenderer>(trees, Vector3f(0, 0, 0), lightmapIndex);
    }
    // Works on a copy, so tests can compare lists without depending on the order in which the
    // renderer visits trees.
    static std::vector<int> Sorted(std::vector<int> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }
    Light* MakeLight(const ColorRGBA& color)
    {
        GameObject* go = CreateGameObjectWithTransform("light");
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetColor(color);
        light->SetIntensity(1.0f);
        return light;
    }
    // Returns -1 in all four parts when the property was never set, so a value that was set to
    // zero can be told apart from a missing one.
    static Vector4f Global(const char* name)
    {
        const Vector4f* value = Tintscript::GlobalShaderPropertySheet().GetVector(ShaderPropertyID::FromName(name));
        return value != nullptr ? *value : Vector4f(-1, -1, -1, -1);
    }

    // Built on the host of the base fixture, which outlives this member.
    TreeDatabase trees{host};
    Camera* camera = nullptr;
    std::vector<Light*> noLights;
};

}  // namespace TreeRendererTests

using TreeRendererTests::TreeRendererTest;

TEST(TreeRendererDistances, ClampAgainstTheTreeDistanceOrEndAtTheBillboardsWithoutImposters)
{
    // With imposters, the billboard distance is cut to the tree distance (50 to 40) and the
    // cross-fade is held between 0 and the gap left: 90 becomes 100 - 30 = 70, and -5 becomes 0.
    // Without imposters nothing can stand in for a far tree, so the tree distance falls to the
    // billboard distance, 200 to 50, and no band is left.
    const struct {
        float b, t, c;
        bool imposters;
        float billboard, tree, crossFade;
    } cases[] = {
        {50, 40, 20, true, 40, 40, 0},
        {30, 100, 20, true, 30, 100, 20},
        {30, 100, 90, true, 30, 100, 70},
        {30, 100, -5, true, 30, 100, 0},
        {50, 200, 10, false, 50, 50, 0},
    };
    for (const auto& c : cases) {
        const TreeDistances d = TreeDistances::Clamp(c.b, c.t, c.c, c.imposters);
        EXPECT_EQ(d.billboard, c.billboard);
        EXPECT_EQ(d.tree, c.tree);
        EXPECT_EQ(d.crossFade, c.crossFade);
    }
}

TEST_F(TreeRendererTest, NearTreesAreMeshesAndFartherOnesBillboardsUpToTheTreeDistance)
{
    AddShader("Hidden/TerrainEngine/BillboardTree", TreeRendererTests::kBillboardTreeShader);
    // Indices 0 to 4. Meshes reach to 50 + 10 = 60, which takes in 10 and 45; 60 and 150 are
    // billboards; 300 is past the tree distance of 200 and is in neither list.
    PlantAt({10, 45, 60, 150, 300});
    auto renderer = MakeRenderer();
    ASSERT_TRUE(renderer->IsDrawing());
    EXPECT_EQ(renderer->GetBillboardMaterial()->GetHideFlags(), 13u);
    // b + c = 60 exactly: the tree at 60 is a billboard.
    renderer->Render(*camera, noLights, 0, 50, 200, 10);
    EXPECT_EQ(Sorted(renderer->GetNearList()), (std::vector<int>{0, 1}));
    EXPECT_EQ(Sorted(renderer->GetSingleBillboards()), (std::vector<int>{2, 3}));
    ASSERT_NE(renderer->GetSingleBillboardMesh(), nullptr);
    // Four vertices for each of the two billboards.
    EXPECT_EQ(renderer->GetSingleBillboardMesh()->GetVertexCount(), 8u);

    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    renderer->CollectTreeRenderers(nodes, bounds);
    // One node per near tree, as the prototype has a single material. The nodes follow the order
    // of the near list, so the first one is compared with the unsorted list.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(bounds.size(), 2u);
    EXPECT_EQ(nodes[0].renderer, renderer->GetTreeRenderer(renderer->GetNearList()[0], 0));
}

TEST_F(TreeRendererTest, WithoutRenderTexturesTreesEndAtTheBillboardDistance)
{
    // Must be cleared before the renderer is built.
    GetGraphicsCaps().hasRenderToTexture = false;
    AddShader("Hidden/TerrainEngine/BillboardTree", TreeRendererTests::kBillboardTreeShader);
    PlantAt({10, 49, 51, 150});
    auto renderer = MakeRenderer();
    renderer->Render(*camera, noLights, 0, 50, 200, 10);
    // The tree at 51 is dropped even though 50 + 10 would reach it, because without imposters the
    // cross-fade becomes 0 and everything ends at 50.
    EXPECT_EQ(Sorted(renderer->GetNearList()), (std::vector<int>{0, 1}));
    EXPECT_TRUE(renderer->GetSingleBillboards().empty());
    EXPECT_TRUE(renderer->GetBatches().empty());
    EXPECT_EQ(renderer->GetSingleBillboardMesh(), nullptr);
}

TEST_F(TreeRendererTest, NearTreeRenderersGetTheFrameStateAndALightmappedTerrainsIndex)
{
    AddShader("Hidden/TerrainEngine/BillboardTree", TreeRendererTests::kBillboardTreeShader);
    // With distances 50 and 10, the first tree is inside the billboard distance and the second in
    // the band from 50 to 60.
    PlantAt({10, 55});
    auto renderer = MakeRenderer(3);
    renderer->Render(*camera, noLights, 7, 50, 200, 10);
    TreeMeshIntermediateRenderer* inside = renderer->GetTreeRenderer(0, 0);
    TreeMeshIntermediateRenderer* fading = renderer->GetTreeRenderer(1, 0);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(fading, nullptr);
    // The terrain's own index, 3, is not passed on: trees on a lightmapped terrain get one fixed
    // index, and the others get -1.
    EXPECT_EQ(inside->GetLightmapIndexInt(), TreeRenderer::kTreeLightmapIndex);
    EXPECT_EQ(inside->GetLayer(), 7);
    // Inside the billboard distance the tree is whole and casts shadows;
    // within the cross-fade band it is squashed and does not.
    EXPECT_TRUE(inside->GetCastShadows());
    EXPECT_FALSE(fading->GetCastShadows());
    const int32_t squash = ShaderPropertyID::FromName("_SquashAmount");
    ASSERT_NE(inside->GetCustomProperties(), nullptr);
    // An amount of 1 leaves the tree unsquashed; the value falls below 1 inside the band.
    EXPECT_FLOAT_EQ(*inside->GetCustomProperties()->GetFloat(squash), 1.0f);
    EXPECT_LT(*fading->GetCustomProperties()->GetFloat(squash), 1.0f);

    auto unlit = MakeRenderer(-1);
    // A billboard distance of 60 with no cross-fade puts the tree at 55 wholly inside, so it casts
    // shadows again.
    unlit->Render(*camera, noLights, 0, 60, 200, 0);
    EXPECT_EQ(unlit->GetTreeRenderer(0, 0)->GetLightmapIndexInt(), -1);
    EXPECT_TRUE(unlit->GetTreeRenderer(1, 0)->GetCastShadows());  // no band: every near tree whole
}

TEST_F(TreeRendererTest, OnlyTheFirstFourLightsFeedTheTreeShaders)
{
    AddShader("Hidden/TerrainEngine/BillboardTree", TreeRendererTests::kBillboardTreeShader);
    PlantAt({10});
    auto renderer = MakeRenderer();
    std::vector<Light*> five;
    // Five different reds, so a colour in the wrong slot would show.
    for (int i = 0; i < 5; ++i)
        five.push_back(MakeLight(ColorRGBA(0.1f * float(i + 1), 0, 0, 1)));
    renderer->Render(*camera, five, 0, 50, 200, 10);
    EXPECT_FLOAT_EQ(Global("_TerrainTreeLightColors3").x, five[3]->GetFinalColor().r);
    // An unrotated light shines along +z; the stored vector points the other way, back towards the
    // light.
    EXPECT_FLOAT_EQ(Global("_TerrainTreeLightDirections0").z, -1.0f);

    // Global properties outlive a frame, and slots 2 and 3 were filled by the Render above. Unused
    // slots have to be written as zero, or the lights of the earlier frame would go on shining on
    // the trees.
    const std::vector<Light*> two(five.begin(), five.begin() + 2);
    renderer->Render(*camera, two, 0, 50, 200, 10);
    EXPECT_FLOAT_EQ(Global("_TerrainTreeLightColors1").x, five[1]->GetFinalColor().r);
    for (const char* name : {"_TerrainTreeLightColors2", "_TerrainTreeLightColors3"})
        EXPECT_EQ(Global(name), Vector4f(0, 0, 0, 0)) << name;
}

TEST_F(TreeRendererTest, AMissingBillboardShaderIsReportedAndDiffuseUsed)
{
    // The billboard shader is left unregistered here. The log capture has to start before the
    // renderer is built, as the search for the shader happens in its constructor.
    PlantAt({10});
    LogCapture log;
    auto renderer = MakeRenderer();
    EXPECT_EQ(Logged(LogType::Error),
              std::vector<std::string>{"Unable to find shaders used for the terrain engine. Please include "
                                       "Nature/Terrain/Diffuse shader in Graphics settings."});
    EXPECT_STREQ(renderer->GetBillboardMaterial()->GetShader()->GetName(), "Diffuse");
}

TEST_F(TreeRendererTest, WithoutPrototypeMaterialsNothingIsDrawn)
{
    // Refreshing an empty list leaves no render data, while a tree is still planted. Render must
    // cope with that and leave the near list empty.
    trees.GetTreePrototypes().clear();
    trees.RefreshPrototypes();
    PlantAt({10});
    auto renderer = MakeRenderer();
    EXPECT_FALSE(renderer->IsDrawing());
    renderer->Render(*camera, noLights, 0, 50, 200, 10);
    EXPECT_TRUE(renderer->GetNearList().empty());
}

TEST_F(TreeRendererTest, AddedTreesGetRenderersAndRebuildsStartAfresh)
{
    AddShader("Hidden/TerrainEngine/BillboardTree", TreeRendererTests::kBillboardTreeShader);
    PlantAt({10});
    auto renderer = MakeRenderer();
    // Planted after the renderer was built, so index 1 has no mesh renderer until OnTreeAdded
    // makes one.
    PlantAt({20});
    renderer->OnTreeAdded();
    ASSERT_NE(renderer->GetTreeRenderer(1, 0), nullptr);
    renderer->Render(*camera, noLights, 0, 50, 200, 10);
    EXPECT_EQ(Sorted(renderer->GetNearList()), (std::vector<int>{0, 1}));

    // Erasing the first tree moves the second from index 1 to index 0. Renderers are looked up by
    // index, so all of them have to be rebuilt; afterwards index 1 yields null instead of a
    // leftover.
    trees.GetInstances().erase(trees.GetInstances().begin());
    renderer->RebuildTrees();
    EXPECT_NE(renderer->GetTreeRenderer(0, 0), nullptr);
    EXPECT_EQ(renderer->GetTreeRenderer(1, 0), nullptr);
    renderer->Render(*camera, noLights, 0, 50, 200, 10);
    EXPECT_EQ(renderer->GetNearList(), std::vector<int>{0});
}

TEST_F(TreeRendererTest, AFarLeafIsOneBatchUntilItIsNoLongerDrawn)
{
    AddShader("Hidden/TerrainEngine/BillboardTree", TreeRendererTests::kBillboardTreeShader);
    // All three lie between the end of the meshes at 60 and the tree distance of 200, so the whole
    // leaf can be drawn as one mesh of 3 × 4 = 12 vertices.
    PlantAt({150, 151, 152});
    auto renderer = MakeRenderer();
    renderer->Render(*camera, noLights, 2, 50, 200, 10);
    ASSERT_EQ(renderer->GetBatches().size(), 1u);
    // With so few trees the root of the batch tree is itself the leaf. The pointer stays valid
    // through the next Render, which does not rebuild the tree.
    const TreeBillboardBatchNode* leaf = renderer->GetBatchTree();
    ASSERT_EQ(renderer->GetBatches()[0], leaf);
    ASSERT_NE(leaf->batchMesh, nullptr);
    EXPECT_EQ(leaf->batchMesh->GetVertexCount(), 12u);
    EXPECT_TRUE(renderer->GetNearList().empty() && renderer->GetSingleBillboards().empty());

    // The batch reaches the screen through the camera's own list of intermediate renderers.
    IntermediateRendererList& drawn = *IntermediateRendererListFor(camera);
    ASSERT_EQ(drawn.Count(), 1);
    IntermediateRenderer* batch = drawn.GetRenderer(0);
    EXPECT_EQ(batch->GetMaterial(0), PPtr<Material>(renderer->GetBillboardMaterial()));
    EXPECT_EQ(batch->GetLayer(), 2);
    const float* distances = batch->GetCustomProperties()->GetVector(ShaderPropertyID::FromName("_TreeBillboardDistances"));
    ASSERT_NE(distances, nullptr);
    // The tree distance is stored squared: 200 × 200 = 40000.
    EXPECT_EQ(distances[0], 40000.0f);

    // The trees are now 748 to 750 units away. A leaf that is no longer drawn must give up its
    // mesh and return to state 0, so that a later approach can build it again.
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(500, 0, 900));  // beyond the tree distance
    renderer->Render(*camera, noLights, 2, 50, 200, 10);
    EXPECT_TRUE(renderer->GetBatches().empty());
    EXPECT_EQ(leaf->batchMesh, nullptr);
    EXPECT_EQ(leaf->meshState, 0);
}

TEST_F(TreeRendererTest, ANearTreesPropertiesCarryItsTintScaleAndCutoff)
{
    AddShader("Hidden/TerrainEngine/BillboardTree", TreeRendererTests::kBillboardTreeShader);
    TreeInstance tree;
    // Ten units ahead of the camera, well inside the billboard distance, so the tree is whole.
    tree.position = Vector3f(0.5f, 0.0f, 0.01f);
    tree.widthScale = 2.0f;
    tree.heightScale = 3.0f;
    tree.color = ColorRGBA32(255, 127, 0, 255);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 127);
    trees.GetInstances().push_back(tree);
    auto renderer = MakeRenderer();
    renderer->Render(*camera, noLights, 0, 50, 200, 10);
    const PropertyBlock* block = renderer->GetTreeRenderer(0, 0)->GetCustomProperties();
    ASSERT_NE(block, nullptr);
    // Reads a vector of the block, with -1 in all parts when it is absent so that a missing
    // property fails the comparison.
    auto vector = [&](const char* name) {
        const float* v = block->GetVector(ShaderPropertyID::FromName(name));
        return v != nullptr ? Vector4f(v[0], v[1], v[2], v[3]) : Vector4f(-1, -1, -1, -1);
    };
    // The width scale serves for both x and z, and the height scale for y.
    EXPECT_EQ(vector("_Scale"), Vector4f(2, 3, 2, 1));
    EXPECT_EQ(vector("_Wind"), Vector4f(0, 0, 0, 0));  // no wind zone
    // (c × (l + 1)) >> 8: 255 → 255, 127 → 127, alpha 255 × 128 >> 8 = 127.
    const Vector4f color = vector("_Color");
    EXPECT_FLOAT_EQ(color.x, 1.0f);
    EXPECT_FLOAT_EQ(color.y, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.w, 127.0f / 255.0f);
    // The bark's cutoff of 0.5 gives an inverse cutoff of 1.
    EXPECT_FLOAT_EQ(*block->GetFloat(ShaderPropertyID::FromName("_Cutoff")), 0.5f);
    const Vector4f squash = vector("_SquashPlaneNormal");
    EXPECT_EQ(Vector3f(squash.x, squash.y, squash.z), Vector3f(0, 0, 1));
    const float width = trees.GetRenderData()[0].width;
    float offset = 0.0f, blend = 0.0f;
    // Read after Render, which brings the imposter up to date for this camera.
    renderer->GetImposter()->GetBillboardParams(offset, blend);
    // The plane lies half the scaled width away, times the blend. For a mesh width of 1.9 that is
    // 1.9 × 2 × 0.5 = 1.9 times the blend.
    EXPECT_FLOAT_EQ(squash.w, width * 2.0f * 0.5f * blend);
    const float* bend = block->FindValues(ShaderPropertyID::FromName("_TerrainEngineBendTree"), 4, 4);
    ASSERT_NE(bend, nullptr);
    // Elements 0 and 5 are on the diagonal of the 4 × 4 matrix; both stay 1 when nothing rotates
    // the tree.
    EXPECT_FLOAT_EQ(bend[0], 1.0f);  // no wind: no bend, no sway
    EXPECT_FLOAT_EQ(bend[5], 1.0f);
}

TEST_F(TreeRendererTest, WindBendsNearTreesDownwind)
{
    AddShader("Hidden/TerrainEngine/BillboardTree", TreeRendererTests::kBillboardTreeShader);
    GameObject* go = CreateGameObjectWithTransform("wind");
    go->GetTransform()->SetLocalEulerDegrees(Vector3f(0.0f, 90.0f, 0.0f));  // blowing along +x
    auto* zone = CreateSceneObject<WindZone>(ClassIDs::WindZone);
    zone->m_Mode = WindZone::kDirectional;
    // Without a pulse the main wind does not vary with time, so exact values can be expected.
    zone->m_WindPulseMagnitude = 0.0f;
    zone->m_WindMain = 2.0f;
    zone->m_WindTurbulence = 3.0f;
    go->AddComponentInternal(zone);
    // Called by hand once the zone is attached and its fields are set.
    zone->OnAwake(4);
    PlantAt({10});
    auto renderer = MakeRenderer();
    renderer->Render(*camera, noLights, 0, 50, 200, 10);

    const PropertyBlock* block = renderer->GetTreeRenderer(0, 0)->GetCustomProperties();
    const float* wind = block->GetVector(ShaderPropertyID::FromName("_Wind"));
    ASSERT_NE(wind, nullptr);
    // The first three parts hold direction times strength, here 2 along x, and the last holds the
    // turbulence.
    EXPECT_NEAR(wind[0], 2.0f, 1e-5f);
    EXPECT_NEAR(wind[3], 3.0f, 1e-5f);
    // Bent 7 degrees a unit of wind about (0, 0, −1): the trunk leans to +x
    // by about sin(14°), the sway adding under a degree.
    const float* bend = block->FindValues(ShaderPropertyID::FromName("_TerrainEngineBendTree"), 4, 4);
    ASSERT_NE(bend, nullptr);
    // Element 4 tells how far x moves for each unit of height. sin(14°) is about 0.242, and the
    // tolerance of 0.05 leaves room for the sway.
    EXPECT_NEAR(bend[4], std::sin(14.0f * 0.017453292f), 0.05f);
}
