/*
 * Checks where a shader property's value comes from. Each lookup returns a value and reports its
 * source through an out parameter, so the tests place values in a local sheet, the global sheet or
 * the device's builtin table and then compare both results. The fixture sets up the globals before
 * a test and cleans them up after it. The source variable is reused by consecutive lookups, so a
 * check of it must directly follow the lookup it belongs to.
 */
#include <gtest/gtest.h>

#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderPropertyLookup.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/shading/SizedTexture.h"

using namespace Tintscript;

namespace {

class ShaderPropertyLookupTest : public testing::Test {
protected:
    void SetUp() override { InitShaderGlobals(); }
    void TearDown() override
    {
        // The sheet is given up through Release rather than delete, which ends the reference the
        // fixture got from new.
        sheet->Release();
        CleanupShaderGlobals();
    }

    static int32_t ID(const char* name) { return ShaderPropertyID::FromName(name); }
    // A builtin id is the kind bits combined with a table index, so BuiltinVector(5) names the
    // entry that GetWritableVector(5) writes.
    static int32_t BuiltinVector(int index) { return static_cast<int32_t>(ShaderPropertyID::kKindVector | index); }
    static int32_t BuiltinTexture(int index) { return static_cast<int32_t>(ShaderPropertyID::kKindTexture | index); }
    static PropertySheet& Globals() { return GlobalShaderPropertySheet(); }

    // As a member, the device exists before SetUp creates the globals and is destroyed only after
    // TearDown has cleaned them up.
    RecordingGfxDevice device;
    PropertySheet* sheet = new PropertySheet();
    PropertyValueSource source = kValueFromDefault;
};

}  // namespace

TEST_F(ShaderPropertyLookupTest, FloatsComeFromTheSheetThenTheGlobalsThenZero)
{
    // "_Both" is 1 in the globals and 3 in the sheet, so reading 3 shows that the sheet is asked
    // first.
    Globals().SetFloat(ID("_Both"), 1.0f);
    Globals().SetFloat(ID("_Global"), 2.0f);
    sheet->SetFloat(ID("_Both"), 3.0f);
    EXPECT_EQ(*LookupShaderFloat(sheet, ID("_Global"), &source), 2.0f);
    EXPECT_EQ(source, kValueFromGlobals);
    EXPECT_EQ(*LookupShaderFloat(sheet, ID("_Both"), &source), 3.0f);
    EXPECT_EQ(source, kValueFromSheet);
    // A null sheet is accepted: the lookup goes on to the globals and ends at zero.
    EXPECT_EQ(*LookupShaderFloat(nullptr, ID("_Absent"), &source), 0.0f);
    EXPECT_EQ(source, kValueFromDefault);
}

TEST_F(ShaderPropertyLookupTest, BuiltinVectorsNeverReadTheSheet)
{
    device.GetBuiltinParamValues().GetWritableVector(5) = Vector4f(1, 2, 3, 4);
    // The nines are a decoy under the builtin id; reading 1, 2, 3, 4 proves that the sheet was
    // passed over.
    sheet->SetVector(BuiltinVector(5), Vector4f(9, 9, 9, 9));
    EXPECT_EQ(*LookupShaderVector(sheet, BuiltinVector(5), &source), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(source, kValueFromBuiltins);
    // Reading a vector id as a float gives its first component, here 1.
    EXPECT_EQ(*LookupShaderFloat(sheet, BuiltinVector(5), &source), 1.0f);
}

TEST_F(ShaderPropertyLookupTest, MatrixArraysAnswerOnlyWithEnoughMatrices)
{
    // At 16 floats a matrix this is four matrices, numbered 1 to 64 so that each float can be told
    // apart.
    float four[64] = {};
    for (int i = 0; i < 64; ++i)
        four[i] = static_cast<float>(i + 1);
    sheet->SetArray(ID("_Bones"), 64, four);
    int count = 0;
    const float* values = LookupShaderMatrixArray(sheet, ID("_Bones"), 8, &count, &source);
    EXPECT_EQ(source, kValueFromDefault);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(values[0], 1.0f);
    // Only this element tells the identity from the stored array: both begin with 1, but the
    // sheet's second float is 2.
    EXPECT_EQ(values[1], 0.0f);
    // The count tells how many matrices can be read, not how many were asked for: 20 are
    // requested, and the sheet reports 4 while the default reports 16.
    values = LookupShaderMatrixArray(sheet, ID("_Bones"), 20, &count, &source);
    EXPECT_EQ(source, kValueFromSheet);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(values[63], 64.0f);
    values = LookupShaderMatrixArray(sheet, ID("_Absent"), 20, &count, &source);
    EXPECT_EQ(count, 16);
    // Every reported matrix is readable and the identity.
    EXPECT_EQ(values[15 * 16 + 15], 1.0f);
    // Index 254 lies beside the sixteenth matrix's last diagonal element, 255, so it must be zero.
    EXPECT_EQ(values[15 * 16 + 14], 0.0f);
}

TEST_F(ShaderPropertyLookupTest, TheNoPropertyIdHasItsOwnSource)
{
    int count = 0;
    LookupShaderFloat(sheet, -1, &source);
    EXPECT_EQ(source, kValueFromNoProperty);
    LookupShaderVector(sheet, -1, &source);
    EXPECT_EQ(source, kValueFromNoProperty);
    LookupShaderBuffer(sheet, -1, &source);
    EXPECT_EQ(source, kValueFromNoProperty);
    LookupShaderMatrixArray(sheet, -1, 3, &count, &source);
    EXPECT_EQ(source, kValueFromNoProperty);
    EXPECT_EQ(count, 3);
    // Textures differ from the other kinds here: id -1 gives the shared default environment and
    // reports the plain default as its source.
    EXPECT_EQ(LookupShaderTexture(sheet, -1, kTexDim2D, &source), &DefaultTextureEnvironment(kTexDim2D));
    EXPECT_EQ(source, kValueFromDefault);
}

TEST_F(ShaderPropertyLookupTest, ABufferOfHandleZeroDoesNotCount)
{
    // The sheet does have an entry, but handle 0 counts as absent, so the global buffer 7 answers.
    sheet->SetBuffer(ID("_Data"), 0);
    Globals().SetBuffer(ID("_Data"), 7);
    EXPECT_EQ(*LookupShaderBuffer(sheet, ID("_Data"), &source), 7);
    EXPECT_EQ(source, kValueFromGlobals);
}

TEST_F(ShaderPropertyLookupTest, TexturesOfAnotherDimensionFallThrough)
{
    SizedTexture cube(8, 8, kTexDimCube);
    SizedTexture flat(8, 8);
    sheet->SetTexture(ID("_Env"), &cube);
    // The sheet's cubemap cannot serve a 2D request and the globals are still empty. Once the flat
    // texture is global the same request stops there, while a request for any dimension takes the
    // sheet's cubemap.
    EXPECT_EQ(LookupShaderTexture(sheet, ID("_Env"), kTexDim2D, &source), &DefaultTextureEnvironment(kTexDim2D));
    EXPECT_EQ(source, kValueFromDefault);
    Globals().SetTexture(ID("_Env"), &flat);
    EXPECT_EQ(LookupShaderTexture(sheet, ID("_Env"), kTexDim2D, &source), Globals().FindTexEnv(ID("_Env")));
    EXPECT_EQ(source, kValueFromGlobals);
    EXPECT_EQ(LookupShaderTexture(sheet, ID("_Env"), kTexDimAny, &source), sheet->FindTexEnv(ID("_Env")));
    EXPECT_EQ(source, kValueFromSheet);
}

TEST_F(ShaderPropertyLookupTest, AnUnassignedPropertyFollowsItsBuiltinDefaultTexture)
{
    SizedTexture white(4, 4);
    TextureEnvironment& builtin = device.GetBuiltinParamValues().GetTextureEnvironment(2);
    SetBuiltinTextureEnvironment(builtin, &white, nullptr, -1);
    // The entry has no texture of its own; its textureProperty leads the lookup on to builtin slot
    // 2.
    sheet->GetOrCreateTextureEntry(ID("_MainTex")).texEnv->textureProperty = BuiltinTexture(2);
    EXPECT_EQ(LookupShaderTexture(sheet, ID("_MainTex"), kTexDim2D, &source), &builtin);
    EXPECT_EQ(source, kValueFromBuiltins);
    // Starting from 0 shows that the call itself writes -1 to both outputs when the property is
    // missing.
    int32_t dimension = 0, texGen = 0;
    LookupShaderTextureDimension(sheet, ID("_Missing"), &dimension, &texGen);
    EXPECT_EQ(dimension, -1);
    EXPECT_EQ(texGen, -1);
}

TEST_F(ShaderPropertyLookupTest, StageTexturesAreFoundInTheSheetTheGlobalsAndTheBuiltins)
{
    SizedTexture cube(8, 8, kTexDimCube);
    SizedTexture flat(8, 8);
    sheet->SetTexture(ID("_Env"), &cube);
    // A mode other than 0 shows that the value is read from this environment, since the other
    // found textures expect 0.
    sheet->FindTexEnv(ID("_Env"))->texGenMode = 4;
    Globals().SetTexture(ID("_Detail"), &flat);
    SetBuiltinTextureEnvironment(device.GetBuiltinParamValues().GetTextureEnvironment(1), &flat, nullptr, -1);
    struct Case {
        int32_t property;
        StageTextureInfo expected;
    };
    for (const Case& c : {Case{ID("_Env"), {kTexDimCube, 4}}, Case{ID("_Detail"), {kTexDim2D, 0}},
                          Case{BuiltinTexture(1), {kTexDim2D, 0}}, Case{ID("_Missing"), {-1, -1}},
                          Case{-1, {-1, -1}}}) {
        SCOPED_TRACE(c.property);
        TexEnvDescription stage;
        stage.textureProperty = c.property;
        const StageTextureInfo info = GetStageTextureInfo(stage, sheet);
        EXPECT_EQ(info.dimension, c.expected.dimension);
        EXPECT_EQ(info.texGenMode, c.expected.texGenMode);
    }
}

TEST_F(ShaderPropertyLookupTest, CleanupForgetsGlobalsNamesTagsAndKeywords)
{
    const int32_t global = ID("_Global");
    Globals().SetFloat(global, 2.0f);
    // After the cleanup a different tag receives this same number, which shows that numbering
    // started over; the keyword below is checked in the same way.
    const int32_t tag = ShaderTagRegistry::GetID("SomeTag");
    ShaderTagRegistry::GetID("OtherTag");
    const int32_t keyword = GetShaderKeywordIndex("SOME_KEYWORD");
    CleanupShaderGlobals();
    EXPECT_EQ(ShaderTagRegistry::GetID("OtherTag"), tag);
    // The old id is still a valid number to ask about, but no name belongs to it any more.
    EXPECT_STREQ(ShaderPropertyID::GetName(global), "<noninit>");
    EXPECT_FALSE(GlobalShaderPropertySheet().HasProperty(global));
    EXPECT_EQ(GetShaderKeywordIndex("OTHER_KEYWORD"), keyword);
    // Created once per process: a second call leaves the limit alone.
    SetGlobalMaximumLOD(100);
    InitShaderGlobals();
    EXPECT_EQ(GetGlobalMaximumLOD(), 100);
}
