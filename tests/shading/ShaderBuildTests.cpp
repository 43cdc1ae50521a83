/*
 * Checks how shader text becomes a compiled shader: how UsePass and fallbacks are resolved, how
 * default properties and constant buffers are filled, and which program variants are kept. Tests
 * that refer to other shaders use the asset fixture, which lists them by name and by default
 * leaves them pending until a lookup builds them; the others use the plain build fixture. Several
 * tests change the global device or capabilities, or renew the error list, between builds, so the
 * order of their steps matters.
 */
#include <gtest/gtest.h>

#include "Runtime/devices/GpuProgram.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"
#include "tests/ConsoleCapture.h"
#include "tests/shading/ShaderAssetFixture.h"

using namespace Tintscript;

namespace {

// Builds with shader assets that fallbacks and UsePass find by name, each
// built on its first lookup.
using ShaderAssetBuildTest = ShaderAssetTest;

// Two passes carry the name BASE, so a single UsePass of that name has to bring in both.
const char* const kPasses = R"(Shader "Lib/Passes" {
    SubShader {
        Pass { Name "BASE" ZWrite Off }
        Pass { Name "BASE" ZTest Always }
        Pass { Name "OTHER" }
    }
})";

}  // namespace

TEST_F(ShaderAssetBuildTest, UsePassSplitsAtTheLastSlashAndSharesEveryPassOfTheName)
{
    // Splitting "Lib/Deep/Passes/PASS" at its last slash gives the shader "Lib/Deep/Passes" and
    // the pass "PASS"; an earlier split would name a shader that is not listed.
    AddShader(R"(Shader "Lib/Deep/Passes" { SubShader { Pass { Name "PASS" } } })");
    CompiledShader* deep = Build(R"(Shader "U" { SubShader { UsePass "Lib/Deep/Passes/PASS" } })");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetSubShader(0).GetPass(0)->name, "PASS");

    Shader* library = AddShader(kPasses);
    CompiledShader* user = Build(R"(Shader "U" { SubShader { UsePass "Lib/Passes/BASE" Pass { } } })");
    ASSERT_NE(user, nullptr);
    const SubShader& subShader = user->GetSubShader(0);
    // The two BASE passes and the sub-shader's own empty pass make 3; OTHER is left out.
    EXPECT_EQ(subShader.GetPassCount(), 3);
    EXPECT_EQ(subShader.usablePassCount, 3);
    const SubShader& source = library->GetCompiledShader()->GetSubShader(0);
    // Compares pointers: the passes are the library's own objects, not copies.
    EXPECT_EQ(subShader.GetPass(0), source.GetPass(0));
    EXPECT_EQ(subShader.GetPass(1), source.GetPass(1));
    // One reference belongs to the library and one to the user shader. Clearing the fixture's list
    // destroys the user shader, which gives back its reference and leaves the library's.
    EXPECT_EQ(source.GetPass(0)->GetRefCount(), 2);
    compiled.clear();
    EXPECT_EQ(source.GetPass(0)->GetRefCount(), 1);
}

TEST_F(ShaderAssetBuildTest, AnUnresolvedUsePassDropsItsSubShader)
{
    Shader* library = AddShader(kPasses);
    // Builds the library now instead of at its first lookup, so that its pass can be inspected at
    // the end.
    library->ParseIfPending();
    struct Case {
        const char* text;
        bool reported;
    };
    // Only a text that cannot be split, with no slash or with nothing before it, gives the
    // message. A shader or pass that is not found drops the sub-shader without it, and "base" is
    // not found because pass names keep their case.
    const Case cases[] = {
        {"NoSlash", true}, {"/BASE", true}, {"Lib/Passes/base", false}, {"Lib/Missing/BASE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Messages would otherwise carry over from one case to the next and spoil the check for a
        // missing message.
        errors = ShaderErrors();
        const std::string text = std::string("Shader \"U\" { SubShader { Pass { } UsePass \"") + c.text +
                                 "\" } SubShader { Pass { } } }";
        CompiledShader* shader = Build(text);
        ASSERT_NE(shader, nullptr);
        // The text declares two sub-shaders. The first is dropped whole, although its own pass is
        // valid, and the second keeps the shader buildable.
        EXPECT_EQ(shader->GetSubShaderCount(), 1);
        EXPECT_EQ(HasMessage(std::string("UsePass: unable to separate shader/passname part in '") + c.text + "'"),
                  c.reported);
    }
    // The failed lookups, among them the one that found the library but not the pass, leave no
    // extra reference behind.
    EXPECT_EQ(library->GetCompiledShader()->GetSubShader(0).GetPass(0)->GetRefCount(), 1);
}

TEST_F(ShaderAssetBuildTest, FallbacksAppendAndLoopsEndAsNotFound)
{
    Shader* a = AddShader(R"(Shader "A" { SubShader { Pass { } } Fallback "B" })");
    Shader* b = AddShader(R"(Shader "B" { SubShader { Pass { } } Fallback "A" })");
    AddShader(R"(Shader "Self" { SubShader { UsePass "Self/P" } SubShader { Pass { Name "P" } } })");
    CompiledShader* shader = Build(R"(Shader "C" { SubShader { Pass { } } Fallback "A" })");
    ASSERT_NE(shader, nullptr);
    // Whichever of A and B is built first finds the other under way and
    // stops there; both build, and C takes A's.
    ASSERT_NE(a->GetCompiledShader(), nullptr);
    ASSERT_NE(b->GetCompiledShader(), nullptr);
    // If A starts first, B finds it under way and keeps only its own sub-shader (1), then A
    // appends that one to its own (2), which adds up to 3. C below then has 1 + 2 = 3.
    EXPECT_EQ(a->GetCompiledShader()->GetSubShaderCount() + b->GetCompiledShader()->GetSubShaderCount(), 3);
    EXPECT_EQ(shader->GetSubShaderCount(), 1 + a->GetCompiledShader()->GetSubShaderCount());
    // While Self is being built, its first sub-shader asks for a pass of Self, does not find it
    // and is dropped. The second sub-shader remains and supplies P to D.
    CompiledShader* self = Build(R"(Shader "D" { SubShader { UsePass "Self/P" } })");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetSubShaderCount(), 1);
}

TEST_F(ShaderBuildTest, FallingBackToItselfWarnsAndBuilds)
{
    CompiledShader* shader = Build(R"(Shader "Same" { SubShader { Pass { } } Fallback "Same" })");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(HasMessage("can't fallback to the same shader name 'Same'"));
    EXPECT_TRUE(shader->fallbackName.empty());
}

TEST_F(ShaderBuildTest, NothingRunnableGivesNullAndAWarningUnlessFallbackOff)
{
    // A pass without programs needs the fixed-function pipeline, so with this off no sub-shader
    // below can run. The fixture's destructor resets the capabilities.
    GetGraphicsCaps().hasFixedFunction = false;
    ConsoleCapture console;
    EXPECT_EQ(Build(R"(Shader "N" { SubShader { Pass { } } })"), nullptr);
    EXPECT_TRUE(HasMessage("No subshaders can run on this graphics card"));
    errors = ShaderErrors();
    EXPECT_EQ(Build(R"(Shader "N" { SubShader { Pass { } } Fallback Off })"), nullptr);
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ShaderBuildTest, DefaultPropertiesFillTheSheet)
{
    CompiledShader* shader = Build(R"(Shader "P" {
        Properties {
            _Color ("c", Color) = (1, 0.5, 0.25, 1)
            _Gloss ("g", Range(0, 1)) = 0.5
            _MainTex ("t", 2D) = "white" { TexGen SphereMap }
        }
        SubShader { Pass { Color [_Color] SetTexture [_MainTex] { constantColor [_Color] combine constant } } }
    })");
    ASSERT_NE(shader, nullptr);
    const PropertySheet& defaults = *shader->GetDefaults();
    EXPECT_TRUE(defaults.IsColorProperty(ID("_Color")));
    EXPECT_EQ(*defaults.GetVector(ID("_Color")), Vector4f(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(*defaults.GetFloat(ID("_Gloss")), 0.5f);
    const TextureEnvironment* env = defaults.FindTexEnv(ID("_MainTex"));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->declaredDimension, 2);
    // The default texture is kept as the id of its name, taken from the same numbering as the
    // property names.
    EXPECT_EQ(env->textureProperty, ID("white"));
    EXPECT_EQ(env->texGenMode, 1);
    EXPECT_EQ(env->ownerSheet, &defaults);
    // The colour is recorded once with 16 bytes, the texture with 88.
    const Pass& pass = *shader->GetSubShader(0).GetPass(0);
    // _Color is used twice, by Color and by constantColor, but adds its 16 bytes once, so the
    // total is 104 and not 120.
    EXPECT_EQ(pass.usedPropertyBytes, 16u + 88u);
}

TEST_F(ShaderBuildTest, ConstantBuffersRoundTheirSizeAndTakeTheLastBinding)
{
    CompiledShader* shader = Build(R"(Shader "CB" { SubShader { Pass {
        Program "vp" { SubProgram "gles" {
            ConstBuffer "Globals" 20
            Vector 0 [_Tint]
            BindCB "Globals" 1
            BindCB "Globals" 3
            "!!GLSL"
        } }
        Program "fp" { SubProgram "gles" { "!!GLSL" } }
    } } })");
    ASSERT_NE(shader, nullptr);
    const Program* program = shader->GetSubShader(0).GetPass(0)->state.GetProgram(kProgramVertex);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->GetVariantCount(), 1);
    const auto& buffers = program->GetVariantAt(0)->GetParameters(0).GetConstantBuffers();
    ASSERT_EQ(buffers.size(), 1u);
    // The declared 20 bytes are rounded up to 32, and the second BindCB line replaces bind point 1
    // with 3.
    EXPECT_EQ(buffers[0].size, 32);
    EXPECT_EQ(buffers[0].bindPoint, 3);
}

namespace {

// A device whose programs compile unless their text is "bad".
class ProgramMakingDevice : public GfxDeviceNull {
public:
    ProgramMakingDevice() : GfxDeviceNull(GfxRenderer::OpenGLES30) {}
    // A text that does not compile still yields a program, marked as not supported, so the builder
    // has to look at the flag and not for null.
    GpuProgram* CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& /*out*/) override
    {
        auto* program = new TestProgram();
        program->notSupported = source == "bad";
        return program;
    }

private:
    // Applying does nothing, since the tests here build programs but do not draw with them.
    struct TestProgram : GpuProgram {
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };
};

// Appends, so the order of the calls is the order of the variants that the tests read back by
// index.
void AddSubProgram(ParserProgram& program, KeywordSet keywords, const char* text)
{
    auto* subProgram = new ParserSubProgram();
    subProgram->keywords = keywords;
    subProgram->text = text;
    program.subPrograms.push_back(subProgram);
}

}  // namespace

TEST_F(ShaderBuildTest, VariantsKeepTheirKeywordSetsAndPreferSupportedPrograms)
{
    ProgramMakingDevice programs;
    // The device has to be current before the build, because the builder creates its programs
    // through the current device.
    SetCurrentGfxDevice(&programs);
    GetGraphicsCaps().hasNativeShadowMap = false;
    const KeywordSet native = KeywordBit(GetShaderKeywordIndex("SHADOWS_NATIVE"));
    const KeywordSet spot = KeywordBit(GetShaderKeywordIndex("SPOT"));
    ParserProgram parsed;
    AddSubProgram(parsed, native, "good");
    AddSubProgram(parsed, spot, "bad");
    AddSubProgram(parsed, spot, "good");
    AddSubProgram(parsed, 0, "bad");
    UsedPropertySet used;
    Program* program = BuildProgramWithVariants(parsed, kProgramVertex, -1, errors, used);
    // The native-shadow set was skipped; the spot set keeps only its
    // supported variant; the last set has only an unsupported one, which the
    // program refuses.
    ASSERT_EQ(program->GetVariantCount(), 1);
    EXPECT_EQ(program->GetVariantKeywords(0), spot);
    EXPECT_TRUE(program->HasVariantFailed());
    // The fixture keeps compiled shaders only, so a program built directly is released by the
    // test, here while the device that made it still exists.
    program->Release();

    GetGraphicsCaps().hasNativeShadowMap = true;
    Program* withShadows = BuildProgramWithVariants(parsed, kProgramVertex, -1, errors, used);
    // The native-shadow set now counts as well and comes first, as it was added first; with the
    // spot set that makes 2. The set without keywords is still refused.
    ASSERT_EQ(withShadows->GetVariantCount(), 2);
    EXPECT_EQ(withShadows->GetVariantKeywords(0), native);
    withShadows->Release();
    // The local device ends with this test body, before the fixture's destructor runs, so the
    // fixture's own device is made current again first.
    SetCurrentGfxDevice(&device);
}
