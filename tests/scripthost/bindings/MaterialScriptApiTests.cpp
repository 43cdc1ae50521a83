// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Scripts/EngineApi/Material.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The script side of materials over stand-in engine functions registered
// under the engine's names: names become ids on every call, the main
// property names are made once, tiling passes the name itself.
namespace {

std::vector<std::string> s_MaterialCalls;
std::vector<ScriptString*> s_NamesAsked;
// Keeps the string objects themselves, not their text, so a test can tell one reused string from
// two equal ones.
std::vector<ScriptString*> s_ScaleNames;
// FakeSetFloat writes this and FakeGetFloat returns it, which gives the pair a working round trip.
float s_Stored = 0.0f;

int32_t FakePropertyToID(ScriptString* name)
{
    s_NamesAsked.push_back(name);
    s_MaterialCalls.push_back("PropertyToID " + ScriptStringToUtf8(name));
    // The id is the same for whatever name is asked, so a 42 in a later call shows that the id
    // came from here.
    return 42;
}
void FakeSetFloat(ScriptObject*, int32_t id, float value)
{
    s_Stored = value;
    s_MaterialCalls.push_back("SetFloat " + std::to_string(id));
}
float FakeGetFloat(ScriptObject*, int32_t id)
{
    s_MaterialCalls.push_back("GetFloat " + std::to_string(id));
    return s_Stored;
}
void FakeSetColor(ScriptObject*, int32_t id, const OrvaneEngine::Color* color)
{
    // The alpha alone is logged, and std::to_string prints six decimals, so 4.0f becomes
    // "4.000000".
    s_MaterialCalls.push_back("SetColor " + std::to_string(id) + " " + std::to_string(color->a));
}
OrvaneEngine::Color FakeGetColor(ScriptObject*, int32_t id)
{
    s_MaterialCalls.push_back("GetColor " + std::to_string(id));
    return {};
}
void FakeSetTextureScale(ScriptObject*, ScriptString* name, const OrvaneEngine::Vector2*)
{
    s_ScaleNames.push_back(name);
    s_MaterialCalls.push_back("SetTextureScale " + ScriptStringToUtf8(name));
}

template <class F>
void FakeMaterialCall(const char* name, F* function)
{
    RegisterScriptCallable(name, reinterpret_cast<ScriptCallableFunction>(function));
}

class MaterialScriptApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        FakeMaterialCall("OrvaneEngine.Shader::PropertyToID", &FakePropertyToID);
        FakeMaterialCall("OrvaneEngine.Material::SetFloat", &FakeSetFloat);
        FakeMaterialCall("OrvaneEngine.Material::GetFloat", &FakeGetFloat);
        FakeMaterialCall("OrvaneEngine.Material::INTERNAL_CALL_SetColor", &FakeSetColor);
        FakeMaterialCall("OrvaneEngine.Material::GetColor", &FakeGetColor);
        FakeMaterialCall("OrvaneEngine.Material::INTERNAL_CALL_SetTextureScale", &FakeSetTextureScale);
        material = NewScriptObject<OrvaneEngine::Material>();
        // Cleared last, so calls made while the material was being created don't show up in a
        // test's list.
        s_MaterialCalls.clear();
    }

    OrvaneEngine::Material* material = nullptr;
};

}  // namespace

TEST_F(MaterialScriptApi, NamedMembersAskForTheIdEachTimeAndUseTheIdForm)
{
    ScriptString* name = ScriptString::NewUtf8("_Glow");
    material->SetInt(name, 3);
    EXPECT_EQ(material->GetFloat(name), 3.0f);
    // A vector travels as a colour, with its fourth component in the alpha, so both calls log the
    // same SetColor line.
    material->SetVector4(name, OrvaneEngine::Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    material->SetColor(name, OrvaneEngine::Color(1.0f, 2.0f, 3.0f, 4.0f));
    material->SetTextureScale(name, OrvaneEngine::Vector2(2.0f, 2.0f));
    // Four members look the name up and then use the id, even though the same string object is
    // passed each time. The texture scale passes the name on and asks for no id.
    const std::vector<std::string> expected = {
        "PropertyToID _Glow", "SetFloat 42",           "PropertyToID _Glow", "GetFloat 42",
        "PropertyToID _Glow", "SetColor 42 4.000000",  "PropertyToID _Glow", "SetColor 42 4.000000",
        "SetTextureScale _Glow",
    };
    EXPECT_EQ(s_MaterialCalls, expected);
}

TEST_F(MaterialScriptApi, TheMainColourAndTextureNamesAreMadeOnce)
{
    // Both the getter and the setter need the id of the main colour, yet one lookup has to serve
    // the two.
    material->get_color();
    material->set_color(OrvaneEngine::Color());
    material->set_mainTexScale(OrvaneEngine::Vector2(1.0f, 1.0f));
    material->set_mainTexScale(OrvaneEngine::Vector2(1.0f, 1.0f));
    ASSERT_EQ(s_NamesAsked.size(), 1u) << "the main colour's id is looked up once";
    EXPECT_EQ(ScriptStringToUtf8(s_NamesAsked[0]), "_Color");
    ASSERT_EQ(s_ScaleNames.size(), 2u);
    // This compares pointers, so two separate strings with the same text would fail it.
    EXPECT_EQ(s_ScaleNames[0], s_ScaleNames[1]) << "one string object for \"_MainTex\"";
    EXPECT_EQ(ScriptStringToUtf8(s_ScaleNames[0]), "_MainTex");
}
