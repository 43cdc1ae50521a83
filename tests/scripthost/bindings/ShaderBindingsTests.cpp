// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Shader.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using ScriptShader = OrvaneEngine::Shader;

class ShaderBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        SetCurrentGfxDevice(&device);
    }
    void TearDown() override
    {
        // The mapper is itself in the list of made objects, so its slot is cleared before the loop
        // frees it; otherwise the slot would point at freed memory.
        SetCurrentGfxDevice(nullptr);
        SetManagerSlot(kScriptMapperSlot, nullptr);
        for (Object* object : made)
            DestroyObjectAndFree(object);
    }

    // A shader built from the text, listed in a shader name map under `name`.
    Shader* AddShader(const char* name, const char* text)
    {
        // The name map is made with the first shader and not in SetUp, which lets a test call Find
        // while there is no map at all.
        if (mapper == nullptr) {
            mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
            made.push_back(mapper);
            SetManagerSlot(kScriptMapperSlot, mapper);
        }
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        made.push_back(shader);
        ConsoleCapture quiet;
        shader->SetScriptText(text);
        mapper->AddShader(shader, name);
        return shader;
    }

    // The device is a fixture member and so outlives TearDown, which takes it out of use before it
    // is destroyed.
    GfxDeviceNull device{GfxRenderer::None};
    ScriptMapper* mapper = nullptr;
    std::vector<Object*> made;
};

ScriptString* ShaderNameText(const char* text) { return ScriptString::NewUtf8(text); }

}  // namespace

TEST_F(ShaderBindings, PropertyIdsAreFixedPerNameAndMinusOneForNull)
{
    EXPECT_EQ(ScriptShader::PropertyToID(nullptr), -1);
    const int32_t color = ScriptShader::PropertyToID(ShaderNameText("_Color"));
    EXPECT_GE(color, 0);
    EXPECT_EQ(ScriptShader::PropertyToID(ShaderNameText("_Color")), color);
    EXPECT_NE(ScriptShader::PropertyToID(ShaderNameText("_MainTex")), color);
}

TEST_F(ShaderBindings, PropertyIdsOfScriptNamesMatchTheirUtf8Names)
{
    // Non-ASCII and surrogate pairs, and names on both sides of the length the
    // binding encodes without a heap string.
    const std::string long64(64, 'x');
    const std::string long65(65, 'y');
    // This name is 60 + 3 + 4 = 67 bytes in UTF-8 but 60 + 1 + 2 = 63 units in UTF-16. It falls on
    // different sides of 64 depending on which of the two is counted.
    const std::string wide = std::string(60, 'w') + "\xE2\x82\xAC\xF0\x9F\x98\x80";
    for (const std::string& name : {std::string("_Gl\xC3\xB6w"), long64, long65, wide}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ScriptShader::PropertyToID(ShaderNameText(name.c_str())), ShaderPropertyID::FromName(name.c_str()));
    }
    // A name ends at its first 0 character, short or long.
    const char16_t shortUnits[] = {u'_', u'A', 0, u'B'};
    // All four units are passed, but the ID is that of "_A": the 0 at index 2 ends the name and
    // the B after it is ignored.
    EXPECT_EQ(ScriptShader::PropertyToID(ScriptString::NewUtf16(shortUnits, 4)), ShaderPropertyID::FromName("_A"));
    std::u16string longUnits(70, u'z');
    // With the 0 at index 66, the part that counts is 66 characters long and still lies beyond the
    // 64 and 65 tried above.
    longUnits[66] = 0;
    EXPECT_EQ(ScriptShader::PropertyToID(ScriptString::NewUtf16(longUnits.data(), 70)),
              ShaderPropertyID::FromName(std::string(66, 'z').c_str()));
}

TEST_F(ShaderBindings, FindGoesThroughTheNameMapWithItsLegacyNames)
{
    EXPECT_EQ(ScriptShader::Find(ShaderNameText("Diffuse")), nullptr) << "no name map loaded";
    Shader* diffuse = AddShader("Diffuse", R"(Shader "Diffuse" { SubShader { Pass { } } })");
    struct Case {
        const char* name;
        bool found;
    };
    // A leading blank is accepted and leads to the same shader. The case of the letters counts,
    // and an empty name finds nothing.
    for (const Case& c : {Case{" Diffuse", true}, Case{"Diffuse", true}, Case{"diffuse", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScriptShader::Find(ShaderNameText(c.name)), c.found ? Script<ScriptShader>(diffuse) : nullptr);
    }
    // A null name gives a null shader even with a map loaded, and raises nothing.
    EXPECT_EQ(ScriptShader::Find(nullptr), nullptr);
}

TEST_F(ShaderBindings, IsSupportedTellsWhetherTheShaderRunsHere)
{
    Shader* plain = AddShader("Plain", R"(Shader "Plain" { SubShader { Pass { } } })");
    // Apart from its name this shader differs from the plain one just by BlendOp Sub, so that line
    // alone makes it unsupported on the null device.
    Shader* unrunnable = AddShader("Unrunnable", R"(Shader "Unrunnable" { SubShader { Pass { BlendOp Sub } } })");
    EXPECT_TRUE(Script<ScriptShader>(plain)->get_isSupported());
    EXPECT_FALSE(Script<ScriptShader>(unrunnable)->get_isSupported());
}
