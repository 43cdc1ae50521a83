/*
 * Covers how a terrain's layers become draw materials: one pass for every four layers, the first
 * with the first-pass shader and later ones with the add-pass shader, plus a separate material for
 * the base map. The fixture registers the built-in shaders by name and builds a terrain 1000 units
 * wide and long. Tests change the layers in the terrain data, then ask SplatMaterials again, since
 * a repeated request has to bring materials kept from an earlier one up to date. Passing a
 * template material swaps the shaders for those its own shader names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/SplatMaterials.h"
#include "Runtime/terrain/TerrainData.h"
#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TerrainShaderTexts.h"

namespace SplatMaterialsTests {

using namespace terrain_shader_texts;

// The Dependency entries are looked up by shader name, so the two shaders below must be registered
// under exactly these names. _Tint exists to show that a property value of the template reaches
// the pass material.
const char* const kTemplateShader = R"(Shader "Custom/Terrain" {
    Properties { _Tint ("t", Float) = 1 _MainTex ("b", 2D) = "white" {} }
    Dependency "AddPassShader" = "Custom/TerrainAdd"
    Dependency "BaseMapShader" = "Custom/TerrainBase"
    SubShader { Pass { } }
})";
const char* const kTemplateAdd = R"(Shader "Custom/TerrainAdd" { SubShader { Pass { } } })";
const char* const kTemplateBase = R"(Shader "Custom/TerrainBase" {
    Properties { _MainTex ("b", 2D) = "white" {} }
    SubShader { Pass { } }
})";

class SplatMaterialsTest : public TerrainFixture {
protected:
    SplatMaterialsTest()
    {
        firstPass = AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", kFirstPass);
        addPass = AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", kAddPass);
        diffuse = AddShader("Diffuse", kDiffuse);
        data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        // 16 cells of 62.5: 1000 wide and long.
        data->GetHeightmap().SetData(17, 17, 0, {62.5f, 10, 62.5f}, std::vector<int16_t>(17 * 17, 0));
    }
    // Layers each with a texture of their own, and the alphamaps they need.
    void SetLayers(int count)
    {
        SplatDatabase& splats = data->GetSplatDatabase();
        splats.GetSplatPrototypes().resize(size_t(count));
        for (SplatPrototype& layer : splats.GetSplatPrototypes())
            if (layer.texture.GetInstanceID() == 0)
                layer.texture = PPtr<Texture2D>(MakeTexture(4, 4, ColorRGBA32(1, 2, 3, 4)));
        while (int(splats.GetAlphaTextures().size()) < splats.AlphamapTextureCount())
            splats.GetAlphaTextures().push_back(PPtr<Texture2D>(MakeTexture(4, 4, ColorRGBA32(0, 0, 0, 0))));
    }
    static Texture* Tex(Material& material, const std::string& name)
    {
        return material.GetTextureProperty(ShaderPropertyID::FromName(name));
    }

    Shader* firstPass = nullptr;
    Shader* addPass = nullptr;
    Shader* diffuse = nullptr;
    TerrainData* data = nullptr;
};

// Even with no layers the terrain must be drawn, so the pass count doesn't drop to zero.
TEST_F(SplatMaterialsTest, WithoutLayersOnePassDrawsWithNothingBound)
{
    SplatMaterials splats{PPtr<TerrainData>(data)};
    int passes = 0;
    Material* const* materials = splats.GetMaterials(nullptr, passes);
    ASSERT_EQ(passes, 1);
    ASSERT_NE(materials[0], nullptr);
    EXPECT_EQ(materials[0]->GetShader(), firstPass);
    EXPECT_EQ(materials[0]->GetHideFlags(), 13u);
    EXPECT_EQ(Tex(*materials[0], "_Control"), nullptr);
    EXPECT_EQ(Tex(*materials[0], "_Splat0"), nullptr);
    // The array can be read one entry past the single pass, where it holds null.
    EXPECT_EQ(materials[1], nullptr);
    EXPECT_EQ(splats.GetBaseMapShader(), diffuse);
}

TEST_F(SplatMaterialsTest, FiveLayersTakeASecondPassThatClearsItsUnusedChannels)
{
    // Eight layers first fill all four channels of the second pass. Without this step the channels
    // checked below would be empty from the start and the clearing would go untested.
    SetLayers(8);
    SplatMaterials splats{PPtr<TerrainData>(data)};
    int passes = 0;
    splats.GetMaterials(nullptr, passes);
    EXPECT_EQ(passes, 2);
    SetLayers(5);
    Material* const* materials = splats.GetMaterials(nullptr, passes);
    ASSERT_EQ(passes, 2);
    Material& second = *materials[1];
    EXPECT_EQ(second.GetShader(), addPass);
    // The add pass blends over the first, so it must come later in the render queue.
    EXPECT_EQ(second.RenderQueue(), materials[0]->RenderQueue() + 1);
    const SplatDatabase& database = data->GetSplatDatabase();
    EXPECT_EQ(Tex(second, "_Control"), database.GetAlphaTexture(1));
    // The second pass starts at layer 1 * 4 = 4, the only one of the five it draws.
    EXPECT_EQ(Tex(second, "_Splat0"), database.GetSplatPrototypes()[4].texture.Resolve());
    for (const char* channel : {"_Splat1", "_Splat2", "_Splat3"})
        EXPECT_EQ(Tex(second, channel), nullptr) << channel;
    EXPECT_EQ(Tex(*materials[0], "_Control"), database.GetAlphaTexture(0));
    EXPECT_EQ(Tex(*materials[0], "_Splat3"), database.GetSplatPrototypes()[3].texture.Resolve());
}

TEST_F(SplatMaterialsTest, LayerTilingIsMeasuredAgainstTheTerrainSize)
{
    SetLayers(1);
    SplatPrototype& layer = data->GetSplatDatabase().GetSplatPrototypes()[0];
    layer.tileSize = {50, 100};
    layer.tileOffset = {25, 50};
    SplatMaterials splats{PPtr<TerrainData>(data)};
    int passes = 0;
    Material& material = *splats.GetMaterials(nullptr, passes)[0];
    const int32_t id = ShaderPropertyID::FromName("_Splat0");
    const OrvaneTexEnv* env = material.GetSavedProperties().FindTexEnv(id);
    ASSERT_NE(env, nullptr);
    // Scale is how many tiles fit the terrain: 1000 / 50 = 20 across and 1000 / 100 = 10 along.
    EXPECT_FLOAT_EQ(env->m_Scale.x, 20.0f);
    EXPECT_FLOAT_EQ(env->m_Scale.y, 10.0f);
    // The offset is measured in tiles, not against the terrain: 25 / 50 and 50 / 100 both give
    // 0.5.
    EXPECT_FLOAT_EQ(material.GetTextureOffset(id).x, 0.5f);
    EXPECT_FLOAT_EQ(material.GetTextureOffset(id).y, 0.5f);
}

TEST_F(SplatMaterialsTest, TemplateNamesTheShadersAndChangingItDestroysTheOldMaterials)
{
    Shader* custom = AddShader("Custom/Terrain", kTemplateShader);
    Shader* customAdd = AddShader("Custom/TerrainAdd", kTemplateAdd);
    Shader* customBase = AddShader("Custom/TerrainBase", kTemplateBase);
    // The value 3 differs from the shader's default of 1, so reading it back from the pass proves
    // it came from this material.
    Material* first = Material::NewFromShader(custom, 0);
    first->SetFloatProperty(ShaderPropertyID::FromName("_Tint"), 3.0f);
    SetLayers(2);
    SplatMaterials splats{PPtr<TerrainData>(data)};
    int passes = 0;
    Material* pass = splats.GetMaterials(first, passes)[0];
    Material* base = splats.GetSplatBaseMaterial(first);
    EXPECT_EQ(splats.GetFirstPassShader(), custom);
    EXPECT_EQ(splats.GetAddPassShader(), customAdd);
    EXPECT_EQ(splats.GetBaseMapShader(), customBase);
    // Without the "SplatCount" tag the template's material draws the whole terrain.
    EXPECT_EQ(passes, 1);
    EXPECT_FLOAT_EQ(pass->GetFloatProperty(ShaderPropertyID::FromName("_Tint")), 3.0f);
    // The IDs are taken while the materials still exist. The next GetMaterials call destroys them,
    // after which pass and base must not be dereferenced.
    const InstanceID passID = pass->GetInstanceID(), baseID = base->GetInstanceID();

    // A null template counts as a change too: it brings back the built-in shaders and drops both
    // the pass and the base material.
    splats.GetMaterials(nullptr, passes);
    EXPECT_EQ(Object::FindInstanceID(passID), nullptr);
    EXPECT_EQ(Object::FindInstanceID(baseID), nullptr);
    EXPECT_EQ(splats.GetFirstPassShader(), firstPass);
    EXPECT_EQ(passes, 1);
}

TEST_F(SplatMaterialsTest, BaseMaterialCarriesTheBaseMap)
{
    SplatMaterials splats{PPtr<TerrainData>(data)};
    // The base material is requested without an earlier GetMaterials call, so it has to find its
    // shader by itself.
    Material* base = splats.GetSplatBaseMaterial(nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetShader(), diffuse);
    EXPECT_EQ(base->GetTextureProperty("_MainTex"), data->GetSplatDatabase().GetBasemap());
}

TEST_F(SplatMaterialsTest, LayersBeyondThirtyTwoPassesAreLeftOutWithOneWarning)
{
    // 130 layers need 33 passes at four each. The limit of 32 covers 128 layers, so the last two
    // aren't drawn.
    SetLayers(130);
    SplatMaterials splats{PPtr<TerrainData>(data)};
    LogCapture log;
    int passes = 0;
    splats.GetMaterials(nullptr, passes);
    EXPECT_EQ(passes, 32);
    // The second request hits the same limit but must stay quiet, or the warning would repeat with
    // every call.
    splats.GetMaterials(nullptr, passes);
    EXPECT_EQ(passes, 32);
    EXPECT_EQ(Logged(LogType::Warning).size(), 1u);
}

TEST_F(SplatMaterialsTest, MissingSplatShadersFallBackToDiffuseWithOneError)
{
    // Emptying the slot takes the shaders registered by the constructor out of reach by name. Only
    // Diffuse is added back, so both splat shaders are missing.
    SetManagerSlot(kScriptMapperSlot, nullptr);
    mapper = nullptr;
    AddShader("Diffuse", kDiffuse);
    // The expected shader is looked up through the current mapper, because the fixture's diffuse
    // member was registered with the previous one.
    Shader* fallback = CurrentScriptMapper()->FindShader("Diffuse");
    SplatMaterials splats{PPtr<TerrainData>(data)};
    LogCapture log;
    int passes = 0;
    splats.GetMaterials(nullptr, passes);
    splats.GetSplatBaseMaterial(nullptr);
    EXPECT_EQ(splats.GetFirstPassShader(), fallback);
    EXPECT_EQ(splats.GetAddPassShader(), fallback);
    EXPECT_EQ(passes, 1);
    // Two shaders are missing and two requests are made, yet the error is logged once.
    EXPECT_EQ(Logged(LogType::Error).size(), 1u);
}

}  // namespace SplatMaterialsTests
