// orvane-test: engine-api
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace terrain_bindings_tests {

using Self = ScriptObject*;

// The signature names the wrapper as its first argument, also where the lookup name leaves it out.
// The tests keep the result in a static local, so each callable is built once, when its test first
// runs.
template <class Signature>
ScriptCallable<Signature> Call(const char* name)
{
    return ScriptCallable<Signature>(name);
}

class TerrainBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        SetCurrentGfxDevice(&device);
        terrain = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        terrain->Reset();
        terrain->SetName("Hills");
        std::vector<int16_t> heights(17 * 33);
        // Each of the 17 * 33 = 561 samples holds its own index, so a height that is read back
        // tells which sample it came from.
        for (size_t i = 0; i < heights.size(); ++i)
            heights[i] = int16_t(i);
        // With a vertical scale of 32766 a sample reads back as its raw number, which keeps the
        // expected heights whole. The horizontal scales 2 and 3 differ so that a swap of the axes
        // would show.
        terrain->GetHeightmap().SetData(17, 33, 0, {2, 32766, 3}, heights);
        self = ObjectToScriptWrapper(terrain);
        // A failure here skips the test body, but gtest still runs TearDown, so the terrain is
        // freed.
        ASSERT_NE(self, nullptr);
    }
    void TearDown() override
    {
        // The terrain is freed while the device is still current, so the device is taken away
        // after it.
        DestroyObjectAndFree(terrain);
        SetCurrentGfxDevice(nullptr);
    }

    GfxDeviceNull device{GfxRenderer::None};
    TerrainData* terrain = nullptr;
    Self self = nullptr;
};

TEST_F(TerrainBindings, HeightmapSizeAndClampedHeights)
{
    static auto width = Call<int32_t(Self)>("OrvaneEngine.TerrainData::get_heightmapWidth()");
    static auto height = Call<int32_t(Self)>("OrvaneEngine.TerrainData::get_heightmapHeight()");
    static auto scale = Call<void(Self, Vector3f*)>("OrvaneEngine.TerrainData::INTERNAL_get_heightmapScale(OrvaneEngine.Vector3&)");
    static auto size = Call<void(Self, Vector3f*)>("OrvaneEngine.TerrainData::INTERNAL_get_size(OrvaneEngine.Vector3&)");
    static auto getHeight = Call<float(Self, int32_t, int32_t)>("OrvaneEngine.TerrainData::GetHeight(System.Int32,System.Int32)");
    static auto normal = Call<Vector3f(Self, float, float)>("OrvaneEngine.TerrainData::GetInterpolatedNormal(System.Single,System.Single)");
    EXPECT_EQ(width(self), 17);
    EXPECT_EQ(height(self), 33);
    Vector3f value;
    scale(self, &value);
    EXPECT_FLOAT_EQ(value.x, 2.0f);
    size(self, &value);
    // The size spans the gaps between samples and not the samples: (17 - 1) * 2 = 32 along x and
    // (33 - 1) * 3 = 96 along z.
    EXPECT_FLOAT_EQ(value.x, 32.0f);
    EXPECT_FLOAT_EQ(value.z, 96.0f);
    // Both arguments are out of range and are clamped, to 0 and 32. Samples lie in runs of 33 per
    // x, so this is index 0 * 33 + 32 = 32.
    EXPECT_FLOAT_EQ(getHeight(self, -5, 10000), 32.0f);  // sample (0, m_Height - 1)
    // The same rule inside the range: 1 * 33 + 2 = 35.
    EXPECT_FLOAT_EQ(getHeight(self, 1, 2), 35.0f);
    // The direction depends on the sample data, so the test checks just that the squared length is
    // 1, that is, that the normal is normalized.
    const Vector3f n = normal(self, 0.5f, 0.5f);
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f);
}

TEST_F(TerrainBindings, UsersByGameObject)
{
    static auto hasUser = Call<int32_t(Self, Self)>("OrvaneEngine.TerrainData::HasUser(OrvaneEngine.GameObject)");
    GameObject* user = MakeGameObject("car", false);
    EXPECT_EQ(hasUser(self, ObjectToScriptWrapper(user)), 0);
    terrain->AddUser(user);
    EXPECT_EQ(hasUser(self, ObjectToScriptWrapper(user)), 1);
    // A null game object counts as no user and raises nothing, even while the list has an entry.
    EXPECT_EQ(hasUser(self, nullptr), 0);
    DestroyObjectAndFree(user);
}

TEST_F(TerrainBindings, AlphamapsAreRowsColumnsLayersAndRefuseNegativeArguments)
{
    static auto alphamaps = Call<ScriptArray*(Self, int32_t, int32_t, int32_t, int32_t)>(
        "OrvaneEngine.TerrainData::GetAlphamaps(System.Int32,System.Int32,System.Int32,System.Int32)");
    static auto alphaWidth = Call<int32_t(Self)>("OrvaneEngine.TerrainData::get_alphamapWidth()");
    static auto alphaHeight = Call<int32_t(Self)>("OrvaneEngine.TerrainData::get_alphamapHeight()");
    SplatDatabase& splats = terrain->GetSplatDatabase();
    // The resolution and the three layers are set before OnAwake, because that call creates the
    // alphamap from them.
    splats.SetAlphamapResolution(16);
    splats.GetSplatPrototypes().resize(3);
    terrain->OnAwake(0);  // creates the alphamap: all weight on layer 0
    EXPECT_EQ(alphaWidth(self), 16);
    EXPECT_EQ(alphaHeight(self), 16);

    ScriptArray* block = alphamaps(self, 2, 3, 2, 1);
    ASSERT_NE(block, nullptr);
    // A block of 2 by 1 cells with 3 layers has 2 * 1 * 3 = 6 weights. The layers vary fastest, so
    // each cell is a run of 1, 0, 0.
    ASSERT_EQ(block->Length(), 6);
    const float* w = reinterpret_cast<const float*>(block->Data());
    EXPECT_EQ(std::vector<float>(w, w + 6), (std::vector<float>{1, 0, 0, 1, 0, 0}));
    // A width and height where one is 0 is a valid request and gives an empty array, in contrast
    // to the negative values below.
    ScriptArray* empty = alphamaps(self, 0, 0, 0, 4);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Length(), 0);
    // Each row makes one of the four arguments negative and leaves the rest valid, so every
    // argument's own check is exercised.
    for (const auto& args : std::vector<std::vector<int32_t>>{{-1, 0, 1, 1}, {0, -1, 1, 1}, {0, 0, -1, 1}, {0, 0, 1, -1}})
        EXPECT_EQ(RaisedBy([&] { alphamaps(self, args[0], args[1], args[2], args[3]); }),
                  "System.ArgumentException:Invalid argument for GetAlphaMaps");
}

TEST_F(TerrainBindings, SplatPrototypesAreCopiedIntoScriptRecords)
{
    static auto prototypes = Call<ScriptArray*(Self)>("OrvaneEngine.TerrainData::get_splatPrototypes()");
    auto* texture = CreateSceneObject<::Texture2D>(ClassIDs::Texture2D);
    texture->Reset();
    SplatPrototype layer;
    layer.texture = PPtr<::Texture2D>(texture);
    layer.tileSize = {4, 5};
    layer.tileOffset = {1, 2};
    // The second layer is left at its defaults, to show what a script record gets when nothing was
    // set: a null texture and a tile size of 15.
    terrain->GetSplatDatabase().GetSplatPrototypes() = {layer, SplatPrototype()};
    ScriptArray* array = prototypes(self);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Length(), 2);
    // The array holds references to objects, not records in a row, so its data is read as
    // pointers. The native SplatPrototype and the OrvaneEngine one are different types, and this
    // cast needs the script one.
    auto* first = static_cast<OrvaneEngine::SplatPrototype*>(reinterpret_cast<ScriptObject**>(array->Data())[0]);
    auto* second = static_cast<OrvaneEngine::SplatPrototype*>(reinterpret_cast<ScriptObject**>(array->Data())[1]);
    ASSERT_NE(first, nullptr);
    // The record refers to the very wrapper that the texture already has, so scripts can compare
    // the two by reference.
    EXPECT_EQ(static_cast<ScriptObject*>(first->m_Texture), ObjectToScriptWrapper(texture));
    EXPECT_EQ(first->m_NormalMap, nullptr);
    EXPECT_FLOAT_EQ(first->m_TileSize.y, 5.0f);
    EXPECT_FLOAT_EQ(first->m_TileOffset.x, 1.0f);
    EXPECT_EQ(second->m_Texture, nullptr);
    EXPECT_FLOAT_EQ(second->m_TileSize.x, 15.0f);
    DestroyObjectAndFree(texture);
}

}  // namespace terrain_bindings_tests
