/*
 * Checks how the lights around one object are split into a main light, pixel lights, vertex lights
 * and spherical harmonics, and what is then sent to the device. Tests add lights in AddLight, turn
 * them into a packed block with Build and, where values matter, pass it to SetupForwardBaseLights.
 * The recording device keeps the resulting shader parameters, which Vector reads back by name. The
 * vertex-lit path has its own list and device calls and is tested last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/ForwardLights.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// An object at the origin; lights given by importance (colour 10 x intensity,
// placed on the object so attenuation is 1).
class ForwardLightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        // Both bounds are the same box and the scale is 1, so the object's local and world space
        // agree and don't affect the attenuation.
        m_Node.transformInfo.worldAABB = AABB(Vector3f(), Vector3f(0.5f, 0.5f, 0.5f));
        m_Node.transformInfo.localAABB = m_Node.transformInfo.worldAABB;
        m_Node.transformInfo.invScale = 1.0f;
    }

    // Adds the light both as a component and as an ActiveLight record, whose fields must agree
    // with the component. Importance 30, for example, becomes intensity 3 with colour 10. The
    // index list names each record, so every light added is a candidate for the object.
    Light* AddLight(LightType type, float importance, LightRenderMode mode = kLightRenderAuto)
    {
        GameObject* go = MakeGameObject("light", false);
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetType(type);
        light->SetColor(ColorRGBA(10.0f, 10.0f, 10.0f, 1.0f));
        light->SetIntensity(importance / 10.0f);
        light->SetRenderMode(mode);
        ActiveLight record;
        record.light = light;
        record.type = type;
        record.renderMode = mode;
        record.cullingMask = light->GetCullingMask();
        record.onScreen = true;
        m_Lights.lights.push_back(record);
        m_Indices.push_back(static_cast<int>(m_Lights.lights.size()) - 1);
        return light;
    }

    // The returned block lies inside m_Buffer, so the next call, which clears the buffer, ends its
    // use. The builder returns an offset instead of a pointer, as the buffer's storage can move
    // while it grows.
    const ForwardLightsBlock& Build(const ForwardLightsInput& input)
    {
        m_Buffer.clear();
        const size_t offset = BuildForwardLightsBlock(m_Indices.data(), static_cast<int>(m_Indices.size()), m_Lights,
                                                      m_Node, input, m_Buffer);
        return *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data() + offset);
    }

    // Reduces records to their lights, so that a vector comparison checks the order as well as the
    // members.
    static std::vector<const Light*> LightsOf(const ActiveLight* const* records, int count)
    {
        std::vector<const Light*> lights;
        for (int i = 0; i < count; ++i)
            lights.push_back(records[i]->light);
        return lights;
    }

    Vector4f Vector(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return m_Device.GetBuiltinParamValues().GetVector(index);
    }

    RecordingGfxDevice m_Device;
    VisibleNode m_Node;
    ActiveLights m_Lights;
    std::vector<int> m_Indices;
    LabeledArray<uint8_t> m_Buffer{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
};

TEST_F(ForwardLightsTest, OnePixelLightAndTwoVertexLightsWithoutFades)
{
    Light* a = AddLight(kLightPoint, 30);
    Light* b = AddLight(kLightPoint, 20);
    Light* c = AddLight(kLightPoint, 10);
    ForwardLightsInput input;
    // With room for one pixel light the strongest, 30, takes it and the other two become vertex
    // lights in falling order. Without a main light nothing is blended, so both fades stay 1.
    input.pixelLightLimit = 1;
    const ForwardLightsBlock& block = Build(input);
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(LightsOf(block.GetPixelLights(), block.pixelCount), (std::vector<const Light*>{a}));
    EXPECT_EQ(LightsOf(block.GetVertexLights(), block.vertexCount), (std::vector<const Light*>{b, c}));
    EXPECT_EQ(block.pixelFade, 1.0f);
    EXPECT_EQ(block.vertexFade, 1.0f);

    // Vertex light colours carry twice the intensity.
    SetupForwardBaseLights(block, m_Device);
    // Colour 10 x 2 x intensity 2 = 40 for the light of importance 20.
    EXPECT_FLOAT_EQ(Vector("orvane_LightColor0").x, 10.0f * 2.0f * 2.0f);
    EXPECT_FLOAT_EQ(Vector("orvane_LightColor1").y, 10.0f * 2.0f * 1.0f);
    // Two of the four vertex light slots are in use. An unused one must be written too, with black
    // and an attenuation factor of 1, or values from an earlier object could remain.
    EXPECT_EQ(Vector("orvane_LightColor2").x, 0.0f);
    EXPECT_EQ(Vector("orvane_4LightAtten0").x, 0.25f);
    EXPECT_EQ(Vector("orvane_4LightAtten0").w, 1.0f);
    EXPECT_NE(Tintscript::CurrentKeywordSet() & KeywordBit(GetShaderKeywordIndex("VERTEXLIGHT_ON")), 0u);
}

TEST_F(ForwardLightsTest, AMainLightShiftsTheBudgetAndTheCutLightFadesIntoTheVertexLights)
{
    Light* main = AddLight(kLightDirectional, 30);
    // The flag is set by hand and goes with the directional light, which was added first and is
    // record 0.
    m_Lights.hasMainLight = true;
    Light* b = AddLight(kLightPoint, 20);
    Light* c = AddLight(kLightPoint, 10);
    ForwardLightsInput input;
    input.pixelLightLimit = 1;
    const ForwardLightsBlock& block = Build(input);
    ASSERT_NE(block.mainLight, nullptr);
    EXPECT_EQ(block.mainLight->light, main);
    // The main light doesn't use up the limit of 1, so `b` still gets a pixel pass. It is also the
    // first vertex light: it counts 0.5 per pixel and 1 - 0.5 = 0.5 per vertex, together one full
    // light.
    EXPECT_EQ(LightsOf(block.GetPixelLights(), block.pixelCount), (std::vector<const Light*>{b}));
    EXPECT_EQ(LightsOf(block.GetVertexLights(), block.vertexCount), (std::vector<const Light*>{b, c}));
    EXPECT_NEAR(block.pixelFade, 0.5f, 1e-3f);
    EXPECT_NEAR(block.vertexFade, 0.5f, 1e-3f);

    SetupForwardBaseLights(block, m_Device);
    // The first vertex light with 1 - pixel fade, the last with the vertex fade.
    EXPECT_NEAR(Vector("orvane_LightColor0").x, 10.0f * 2.0f * 2.0f * 0.5f, 1e-2f);
    EXPECT_NEAR(Vector("orvane_LightColor1").x, 10.0f * 2.0f * 1.0f * 0.5f, 1e-2f);
    // "_LightColor0" is the main light's final colour.
    EXPECT_FLOAT_EQ(Vector("_LightColor0").x, 30.0f);
    EXPECT_EQ(Vector("_WorldSpaceLightPos0").z, -1.0f);
}

TEST_F(ForwardLightsTest, ImportantLightsPassTheLimitUnlessThereIsNoAdditivePass)
{
    // The importances run against the modes on purpose: the important light has 5 and the other
    // 50, so it is the mode that decides. Even a limit of 4 leaves the unimportant light per
    // vertex, and without additive passes the important one still comes first in the vertex list.
    Light* important = AddLight(kLightPoint, 5, kLightRenderImportant);
    Light* minor = AddLight(kLightPoint, 50, kLightRenderNotImportant);
    const struct {
        int limit;
        bool noAdditive;
        std::vector<const Light*> pixel, vertex;
    } cases[] = {
        {0, false, {important}, {minor}},
        {0, true, {}, {important, minor}},
        {4, false, {important}, {minor}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.noAdditive);
        ForwardLightsInput input;
        input.pixelLightLimit = c.limit;
        input.noAdditiveLights = c.noAdditive;
        const ForwardLightsBlock& block = Build(input);
        EXPECT_EQ(LightsOf(block.GetPixelLights(), block.pixelCount), c.pixel);
        EXPECT_EQ(LightsOf(block.GetVertexLights(), block.vertexCount), c.vertex);
    }
    // A lightmapped object gets no vertex lights and nothing folded into SH.
    ForwardLightsInput lightmapped;
    // Both lights are still in the list, so the empty result comes from the flag and not from a
    // lack of lights.
    lightmapped.lightmapped = true;
    const ForwardLightsBlock& block = Build(lightmapped);
    EXPECT_EQ(block.vertexCount, 0);
    for (float value : block.sh)
        EXPECT_EQ(value, 0.0f);
}

TEST_F(ForwardLightsTest, AmbientAloneFillsOnlyTheConstantTerm)
{
    ForwardLightsInput input;
    input.ambient = ColorRGBA(0.2f, 0.3f, 0.4f, 1.0f);
    // Switched on beforehand so that the final check proves the setup clears the keyword when
    // there are no vertex lights, not just that it leaves it alone.
    Tintscript::CurrentKeywordSet() |= KeywordBit(GetShaderKeywordIndex("VERTEXLIGHT_ON"));
    const ForwardLightsBlock& block = Build(input);
    SetupForwardBaseLights(block, m_Device);
    EXPECT_NEAR(Vector("orvane_SHAr").w, 0.2f, 1e-6f);
    EXPECT_NEAR(Vector("orvane_SHAg").w, 0.3f, 1e-6f);
    EXPECT_NEAR(Vector("orvane_SHAb").w, 0.4f, 1e-6f);
    for (const char* name : {"orvane_SHAr", "orvane_SHBr", "orvane_SHBg", "orvane_SHBb"})
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Vector(name)[k], 0.0f) << name << " " << k;
    EXPECT_EQ(Vector("orvane_SHC").x, 0.0f);
    EXPECT_EQ(Vector("orvane_SHC").w, 1.0f);
    EXPECT_EQ(Vector("_LightColor0").x, 0.0f);
    EXPECT_EQ(Tintscript::CurrentKeywordSet() & KeywordBit(GetShaderKeywordIndex("VERTEXLIGHT_ON")), 0u);

    // A light at the object's centre has no direction: besides the constant
    // term only the direction-free part of coefficient 6 (-1/3 of its z^2
    // basis) is touched.
    Light* centred = AddLight(kLightPoint, 10);
    // Starts zeroed because the light is added onto what the block holds. The 27 values are nine
    // coefficients of three channels each, so index 18 is the red of coefficient 18 / 3 = 6.
    ForwardLightsBlock sh{};
    AddLightToSH(m_Node, *centred, sh, 1.0f);
    EXPECT_GT(sh.sh[0], 0.0f);
    // Dividing by 0.2820948, the constant basis function, recovers the light's strength from the
    // first coefficient; 0.9461747 / 3 then scales it to the direction-free part of coefficient 6.
    EXPECT_NEAR(sh.sh[18], -sh.sh[0] * 0.9461747f / 3.0f / 0.2820948f, 1e-3f);
    for (int j = 3; j < 27; ++j) {
        if (j / 3 != 6) {
            EXPECT_NEAR(sh.sh[j], 0.0f, 1e-6f) << j;
        }
    }
}

TEST_F(ForwardLightsTest, VertexLitListsAreSortedAndCappedByTheDevice)
{
    // The weaker light is added first, so finding the stronger one at the front shows that the
    // list was sorted.
    Light* low = AddLight(kLightPoint, 10);
    Light* high = AddLight(kLightPoint, 40);
    m_Buffer.clear();
    const size_t offset =
        BuildVertexLitLightList(m_Indices.data(), static_cast<int>(m_Indices.size()), m_Lights, m_Node, m_Buffer);
    int count = 0;
    // The list is packed as an int count followed directly by the record pointers. A pointer right
    // after a 4-byte int may be misaligned, so both are copied out instead of read in place.
    std::memcpy(&count, m_Buffer.data() + offset, sizeof(int));
    ASSERT_EQ(count, 2);
    const ActiveLight* first = nullptr;
    std::memcpy(&first, m_Buffer.data() + offset + sizeof(int), sizeof(first));
    EXPECT_EQ(first->light, high);
    static_cast<void>(low);

    const ActiveLight* records[2] = {&m_Lights.lights[1], &m_Lights.lights[0]};
    m_Device.calls.clear();
    SetupFixedFunctionLights(2, records, m_Device);
    // After the two lights are set, the rest are disabled from slot 2 on, so lights of an earlier
    // object don't stay active.
    EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"SetLight 0", "SetLight 1", "DisableLights 2"}));
}

}  // namespace
