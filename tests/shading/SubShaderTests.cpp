/*
 * Checks how a sub-shader sheds the passes a device cannot run, and what it works out from its
 * passes and tags. Passes are put together by hand, so RemoveUnsupportedPasses and Analyse can
 * each be called alone, without parsing any text. A false result from the removal means that the
 * whole sub-shader is unusable. The rules depend on hasFixedFunction: without it the losses are
 * reported on the console, with it they are silent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/shading/Program.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"
#include "tests/ConsoleCapture.h"
#include "tests/shading/CompiledShaderFixture.h"
#include "tests/shading/ShaderBuildFixture.h"

using namespace Tintscript;
using ShaderFixture::LightModePass;
using ShaderFixture::MakePass;
using ShaderFixture::MakeSubShader;

namespace {

// Passes a device without fixed-function passes runs: both program slots
// hold a usable program. Others have none and are refused there.
class SubShaderAnalysisTest : public ShaderBuildTest {
protected:
    // Messages quote the current shader name, so it is set here to match the 'Test/Shader' in the
    // expected texts.
    SubShaderAnalysisTest() { CurrentShaderName() = "Test/Shader"; }

    static Pass* Runnable(Pass* pass)
    {
        for (int type : {kProgramVertex, kProgramFragment}) {
            auto* program = new Program(0, type);
            program->SetGpuProgramID(1);
            pass->state.SetProgram(type, program);
            // The pass state keeps its own reference from SetProgram, so the one from new is given
            // up and the pass alone holds the program.
            program->Release();
        }
        return pass;
    }
    static Pass* Named(Pass* pass, const char* name)
    {
        // Gives the removal message a name to quote, as in "Pass 'BASE' removed".
        pass->name = name;
        return pass;
    }
};

}  // namespace

TEST_F(SubShaderAnalysisTest, WithoutFixedFunctionOnlyShadowPassesMayBeLeft)
{
    GetGraphicsCaps().hasFixedFunction = false;
    ConsoleCapture console;
    // The base pass has no programs and is removed. What remains is only a shadow caster, which is
    // accepted but flagged, so that the caller can tell nothing ordinary is left to draw.
    std::unique_ptr<SubShader> shadowsLeft(MakeSubShader(
        0, {Named(LightModePass("ForwardBase"), "BASE"), Runnable(LightModePass("ShadowCaster"))}));
    EXPECT_TRUE(shadowsLeft->RemoveUnsupportedPasses(nullptr));
    EXPECT_TRUE(shadowsLeft->onlyShadowPassesLeft);
    EXPECT_EQ(shadowsLeft->GetPassCount(), 1);
    EXPECT_EQ(ConsoleCapture::Count("WARNING: Shader Unsupported: 'Test/Shader' - Pass 'BASE' removed.\n"), 1u);

    // One of two ordinary passes could run, yet the whole sub-shader is refused: an incomplete set
    // of ordinary passes is not accepted.
    std::unique_ptr<SubShader> mixed(
        MakeSubShader(0, {LightModePass("ForwardBase"), Runnable(LightModePass("ForwardBase"))}));
    EXPECT_FALSE(mixed->RemoveUnsupportedPasses(nullptr));
    EXPECT_FALSE(mixed->onlyShadowPassesLeft);
    EXPECT_EQ(ConsoleCapture::Count("WARNING: Shader Unsupported: 'Test/Shader' - Has unsupported passes\n"), 1u);

    std::unique_ptr<SubShader> nothing(MakeSubShader(0, {LightModePass("ForwardBase")}));
    EXPECT_FALSE(nothing->RemoveUnsupportedPasses(nullptr));
    EXPECT_EQ(ConsoleCapture::Count("WARNING: Shader Unsupported: 'Test/Shader' - All passes removed\n"), 1u);
}

TEST_F(SubShaderAnalysisTest, AnUnsupportedShadowPassStaysButIsNotCounted)
{
    GetGraphicsCaps().hasFixedFunction = false;
    std::unique_ptr<SubShader> subShader(
        MakeSubShader(0, {Runnable(LightModePass("ForwardBase")), LightModePass("ShadowCaster")}));
    // The refused shadow pass still counts in GetPassCount, 2, but not in usablePassCount, 1, and
    // the light mode lookup answers -1 for it.
    EXPECT_TRUE(subShader->RemoveUnsupportedPasses(nullptr));
    EXPECT_EQ(subShader->GetPassCount(), 2);
    EXPECT_EQ(subShader->usablePassCount, 1);
    EXPECT_EQ(subShader->FindPassByLightMode(kLightModeShadowCaster), -1);
}

TEST_F(SubShaderAnalysisTest, FixedFunctionDevicesDropOrRejectSilently)
{
    ConsoleCapture console;
    Pass* lightmapped = LightModePass("vertexlmrgbm");
    // Marked invalid by hand. A pass of this light mode is simply dropped, while the invalid
    // ForwardBase pass below makes the whole sub-shader fail.
    lightmapped->state.invalid = true;
    std::unique_ptr<SubShader> dropped(MakeSubShader(0, {lightmapped, LightModePass("ForwardBase")}));
    EXPECT_TRUE(dropped->RemoveUnsupportedPasses(nullptr));
    EXPECT_EQ(dropped->GetPassCount(), 1);
    EXPECT_EQ(dropped->usablePassCount, 1);

    Pass* base = LightModePass("ForwardBase");
    base->state.invalid = true;
    std::unique_ptr<SubShader> rejected(MakeSubShader(0, {base}));
    EXPECT_FALSE(rejected->RemoveUnsupportedPasses(nullptr));
    EXPECT_EQ(ConsoleCapture::Count("removed"), 0u);
    EXPECT_EQ(ConsoleCapture::Count("Has unsupported passes"), 0u);
}

TEST_F(SubShaderAnalysisTest, AnalysisReadsPathsQueuesAndShadowCasting)
{
    struct Case {
        std::vector<const char*> lightModes;
        std::vector<ShaderFixture::Tag> tags;
        uint32_t renderPathFlags;
        int32_t renderQueue;
        bool castsShadows;
    };
    // A Vertex pass beside an Always pass narrows the path flags from 5 to 1. "Transparent+10"
    // gives 3010, so the name stands for 3000, while "Transparent +" is not understood and leaves
    // the queue at -1. Only "True" turns shadow casting off; "yes" does not.
    const Case cases[] = {
        {{"Always", "Always"}, {}, 5, -1, true},
        {{"Always", "Vertex"}, {}, 1, -1, true},
        {{"Always"}, {{"Queue", "Transparent+10"}}, 5, 3010, true},
        {{"Always"}, {{"Queue", "Transparent +"}}, 5, -1, true},
        {{"Always"}, {{"ForceNoShadowCasting", "True"}}, 5, -1, false},
        {{"Always"}, {{"ForceNoShadowCasting", "yes"}}, 5, -1, true},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        std::unique_ptr<SubShader> subShader(MakeSubShader(0, {}));
        for (const char* mode : c.lightModes)
            subShader->AddPass(LightModePass(mode));
        // Tags are stored as id pairs, so both the name and the value go through the registry.
        for (const ShaderFixture::Tag& tag : c.tags)
            subShader->tags[ShaderTagRegistry::GetID(tag.first)] = ShaderTagRegistry::GetID(tag.second);
        // The three fields checked below are results of this call, so the passes and tags have to
        // be in place first.
        subShader->Analyse();
        EXPECT_EQ(subShader->renderPathFlags, c.renderPathFlags);
        EXPECT_EQ(subShader->renderQueue, c.renderQueue);
        EXPECT_EQ(subShader->castsShadows, c.castsShadows);
    }
    // A new capture, so that the same message from the loop above does not count towards the one
    // expected here.
    ConsoleCapture console;
    std::unique_ptr<SubShader> undefined(MakeSubShader(0, {MakePass()}, {{"Queue", "Transparent +"}}));
    undefined->Analyse();
    EXPECT_EQ(ConsoleCapture::Count("Undefined Queue: 'Transparent +'"), 1u);
}
