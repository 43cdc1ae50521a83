/*
 * Checks when passes and sub-shaders count as supported, which vertex channels a pass reads and
 * how its value hash reacts to changed parameters. The tests steer this through the global
 * graphics caps, the current shader name and a device that logs combiner calls. A console hook
 * gathers the warnings, so some tests compare the printed text along with the verdict. Caps, name
 * and hook are global state, which the fixture and the hook object reset when a test ends.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CompiledShaderFixture.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"
#include "devices/RecordingGfxDevice.h"

using namespace Tintscript;
using namespace ShaderFixture;

namespace {

// Every console print, one entry each.
class ConsolePrints {
public:
    // Empties the shared list before hooking in, so prints from an earlier test do not show up in
    // this one. The list and the hook are global, so keep one instance alive at a time.
    ConsolePrints()
    {
        Prints().clear();
        SetConsoleLogHook(&Hook);
    }
    ~ConsolePrints() { SetConsoleLogHook(nullptr); }
    // Static because the hook is a plain function with no instance to write to. The text stays
    // readable until the next object is constructed.
    static std::vector<std::string>& Prints()
    {
        static std::vector<std::string> prints;
        return prints;
    }

private:
    static int Hook(int, const char* format, va_list args)
    {
        char buffer[1024];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        Prints().emplace_back(buffer);
        return 0;
    }
};

// Refuses texture combiners on request and records the combiner calls.
class CombinerDevice : public RecordingGfxDevice {
public:
    TextureCombinersHandle CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                  const Tintscript::PropertySheet* props, bool hasVertexColorOrLighting,
                                                  bool usesAddSpecular) override
    {
        // Logged before the refusal check, so a refused request leaves an entry too. Two stages
        // with the flag off give "CreateTextureCombiners 2 0".
        calls.push_back("CreateTextureCombiners " + std::to_string(count) + " " +
                        std::to_string(hasVertexColorOrLighting));
        if (refuseCombiners)
            return {};
        return RecordingGfxDevice::CreateTextureCombiners(count, texEnvs, props, hasVertexColorOrLighting,
                                                          usesAddSpecular);
    }
    void SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props) override
    {
        calls.push_back(std::string("SetTextureCombiners ") + (handle.IsValid() ? "valid" : "invalid"));
        RecordingGfxDevice::SetTextureCombiners(handle, props);
    }

    bool refuseCombiners = false;
};

// Sets the shader name that the expected warnings quote. The destructor puts the caps back to
// their defaults, so a test may change them without undoing it.
class PassTest : public testing::Test {
protected:
    PassTest() { CurrentShaderName() = "A"; }
    ~PassTest() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        CurrentShaderName().clear();
    }

    CombinerDevice device;
};

}  // namespace

// With fixed function off, a pass without programs fails, and a sub-shader that loses its only
// pass goes too. P1 is reported before P0, four prints each, because the reason arrives separately
// from its "WARNING: Shader " prefix.
TEST_F(PassTest, UnsupportedSubShadersAreDroppedFromTheLastToTheFirst)
{
    GetGraphicsCaps().hasFixedFunction = false;
    CompiledShader shader;
    shader.AddSubShader(MakeSubShader(0, {MakePass({}, "P0")}));
    shader.AddSubShader(MakeSubShader(1, {MakePass({}, "P1")}));
    ConsolePrints prints;
    std::vector<InstanceID> dependencies;
    shader.PostLoadPrepare(dependencies, false);
    EXPECT_EQ(shader.GetSubShaderCount(), 0);
    const std::vector<std::string> expected = {
        "WARNING: Shader ",
        "Unsupported: 'A' - Pass 'P1' has no shader programs (Fixed-Function not supported)\n",
        "WARNING: Shader Unsupported: 'A' - Pass 'P1' removed.\n",
        "WARNING: Shader Unsupported: 'A' - All passes removed\n",
        "WARNING: Shader ",
        "Unsupported: 'A' - Pass 'P0' has no shader programs (Fixed-Function not supported)\n",
        "WARNING: Shader Unsupported: 'A' - Pass 'P0' removed.\n",
        "WARNING: Shader Unsupported: 'A' - All passes removed\n"};
    EXPECT_EQ(ConsolePrints::Prints(), expected);
}

// A refusal is not remembered: once the device accepts, the same pass becomes supported. The
// handle made then is kept, and Apply hands it to the device.
TEST_F(PassTest, RefusedCombinersMakeThePassUnsupportedAndMadeOnesAreKept)
{
    device.refuseCombiners = true;
    std::unique_ptr<SubShader> holder(MakeSubShader(0, {MakePass({}, "P")}));
    Pass& pass = *holder->GetPass(0);
    pass.textureStages.resize(2);
    ConsolePrints prints;
    EXPECT_FALSE(pass.IsSupported(nullptr));
    const std::vector<std::string> expected = {"WARNING: Shader ", "Unsupported: 'A' - Invalid texture combiner\n"};
    EXPECT_EQ(ConsolePrints::Prints(), expected);

    device.refuseCombiners = false;
    pass.state.colorMaterialMode = 1;
    EXPECT_TRUE(pass.IsSupported(nullptr));
    EXPECT_TRUE(pass.IsSupported(nullptr));
    // Three support checks ask for two creations. The refused one logged flag 0, the next logged 1
    // because colorMaterialMode was set by then, and the third check reused the handle.
    const std::vector<std::string> calls = {"CreateTextureCombiners 2 0", "CreateTextureCombiners 2 1"};
    EXPECT_EQ(device.calls, calls);
    // Without an active fragment program the pass sets its combiners.
    pass.Apply(0, nullptr, nullptr);
    EXPECT_EQ(device.calls.back(), "SetTextureCombiners valid");
}

TEST_F(PassTest, PassKindsAndCapsDecideSupport)
{
    struct Case {
        int32_t type;
        bool renderToTexture;
        int npotRenderTextures;
        bool supported;
    };
    // A grab pass needs both render-to-texture and a non-zero npotRenderTextures: (true, 1)
    // passes, (false, 2) and (true, 0) fail. A use pass is refused even with both, and a normal
    // pass needs neither.
    const Case cases[] = {
        {kPassTypeUse, true, 2, false},  {kPassTypeGrab, true, 1, true},    {kPassTypeGrab, false, 2, false},
        {kPassTypeGrab, true, 0, false}, {kPassTypeNormal, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        GetGraphicsCaps().hasRenderToTexture = c.renderToTexture;
        GetGraphicsCaps().npotRenderTextures = c.npotRenderTextures;
        Pass* pass = new Pass(c.type);
        EXPECT_EQ(pass->IsSupported(nullptr), c.supported);
        pass->Release();
    }
}

// HasProgram is false for a program that is set but invalid. Having no program would not fail a
// normal pass, as the table above shows; the invalid one does.
TEST_F(PassTest, AnInvalidProgramMakesTheStateUnsupported)
{
    Pass* pass = MakePass({}, "Bad");
    Program* failed = new Program(1, kProgramVertex);  // no variants, no program id: invalid
    pass->state.SetProgram(kProgramVertex, failed);
    failed->Release();
    EXPECT_FALSE(pass->state.HasProgram(kProgramVertex));
    ConsolePrints prints;
    EXPECT_FALSE(pass->IsSupported(nullptr));
    ASSERT_EQ(ConsolePrints::Prints().size(), 2u);
    EXPECT_EQ(ConsolePrints::Prints()[1], "Unsupported: 'A' - Pass 'Bad' shader state not supported\n");
    pass->Release();
}

// The returned mask has one bit per source channel, with normals at bit 1 and the first UV set at
// bit 3. In the textured pass stage 0 generates coordinates from normals and stage 1 reads UVs,
// which gives 0b1011; bit 5 comes in from programChannelNeeds.
TEST_F(PassTest, FixedFunctionChannelsFollowLightingColourAndStages)
{
    PropertySheet defaults;
    const int32_t reflection = ShaderPropertyID::FromName("_Reflection");
    const int32_t detail = ShaderPropertyID::FromName("_Detail");
    defaults.GetOrCreateTextureEntry(reflection).texEnv->SetTexGenMode(1);
    defaults.GetOrCreateTextureEntry(detail);

    std::unique_ptr<SubShader> holder(MakeSubShader(0, {MakePass(), MakePass()}));
    Pass& lit = *holder->GetPass(0);
    lit.state.lighting = true;
    lit.state.colorMaterialMode = 1;
    EXPECT_EQ(lit.ComputeChannels(&defaults), 0b111u);
    EXPECT_EQ(lit.defaultChannels.GetSourceForTarget(1), 0);
    EXPECT_EQ(lit.defaultChannels.GetSourceForTarget(3), 1);
    EXPECT_EQ(lit.defaultChannels.GetSourceForTarget(2), 2);

    Pass& textured = *holder->GetPass(1);
    textured.textureStages.resize(2);
    textured.textureStages[0].textureProperty = reflection;
    textured.textureStages[1].textureProperty = detail;
    textured.programChannelNeeds = 1u << 5;
    EXPECT_EQ(textured.ComputeChannels(&defaults), 0b1011u | (1u << 5));
    EXPECT_EQ(textured.defaultChannels.GetSourceForTarget(3), 1);   // generated from normals
    // Target 5 belongs to stage 0 and target 6 to stage 1. Generated coordinates need no vertex
    // source, so target 5 stays unbound at -1.
    EXPECT_EQ(textured.defaultChannels.GetSourceForTarget(5), -1);
    EXPECT_EQ(textured.defaultChannels.GetSourceForTarget(6), 3);   // the first UV set
}

// ComputeChannels moves the binding on target 4 to the stages whose property is in the sheet, then
// clears target 4. Stage 1 names an absent property and gets nothing. Source 0 is added unasked,
// so the mask is 1 + 4 + 16 = 21.
TEST_F(PassTest, BoundChannelsSpreadTheirCoordinatesOverTheStages)
{
    PropertySheet defaults;
    const int32_t mainTex = ShaderPropertyID::FromName("_MainTex");
    defaults.GetOrCreateTextureEntry(mainTex);
    std::unique_ptr<SubShader> holder(MakeSubShader(0, {MakePass()}));
    Pass& pass = *holder->GetPass(0);
    pass.textureStages.resize(2);
    pass.textureStages[0].textureProperty = mainTex;
    pass.textureStages[1].textureProperty = ShaderPropertyID::FromName("_Absent");
    pass.defaultChannels.Bind(4, 4);  // the second UV set into every unit
    pass.defaultChannels.Bind(2, 2);
    EXPECT_EQ(pass.ComputeChannels(&defaults), (1u << 0) | (1u << 2) | (1u << 4));
    EXPECT_EQ(pass.defaultChannels.GetSourceForTarget(4), -1);
    EXPECT_EQ(pass.defaultChannels.GetSourceForTarget(5), 4);
    EXPECT_EQ(pass.defaultChannels.GetSourceForTarget(6), -1);
    EXPECT_EQ(pass.defaultChannels.GetSourceForTarget(1), 0);
}

// The hash follows the parameter values, not the sheet that holds them: a and b agree while their
// colours do. Changing the last component from 4 to 5, or the first argument from 0 to 1, gives
// another hash.
TEST_F(PassTest, ValuesHashFollowsTheVariantsParameterValues)
{
    GfxDeviceNull nullDevice(GfxRenderer::None);
    // Has to be current before AddVariant, because this device keeps a variant that has no
    // compiled program.
    SetCurrentGfxDevice(&nullDevice);
    constexpr int kFloatType = 0x1406;
    Program* program = new Program(1, kProgramFragment);
    auto* variant = new SubProgram(static_cast<GpuProgram*>(nullptr));
    variant->GetParameters(0).AddVectorParam("_Color", 0, kFloatType, 4, -1, nullptr);
    program->AddVariant(variant, 0);
    std::unique_ptr<SubShader> holder(MakeSubShader(0, {MakePass()}));
    Pass& pass = *holder->GetPass(0);
    pass.state.SetProgram(kProgramFragment, program);
    // The state holds its own reference, so the program stays alive for the hashing below.
    program->Release();

    const int32_t color = ShaderPropertyID::FromName("_Color");
    PropertySheet a, b;
    a.SetVector(color, Vector4f(1, 2, 3, 4));
    b.SetVector(color, Vector4f(1, 2, 3, 4));
    const uint32_t hash = pass.ComputeValuesHash(0, &a, nullptr);
    EXPECT_EQ(pass.ComputeValuesHash(0, &b, nullptr), hash);
    EXPECT_NE(pass.ComputeValuesHash(1, &b, nullptr), hash);
    b.SetVector(color, Vector4f(1, 2, 3, 5));
    EXPECT_NE(pass.ComputeValuesHash(0, &b, nullptr), hash);

    // Without programs of its own the pass draws with its default channels.
    EXPECT_EQ(pass.Apply(0, &a, nullptr), &pass.defaultChannels);
    Pass* grab = new Pass(kPassTypeGrab);
    EXPECT_EQ(grab->Apply(0, &a, nullptr), nullptr);
    grab->Release();
    // nullDevice lives on this test's stack, so the fixture's device becomes current again before
    // it is destroyed.
    SetCurrentGfxDevice(&device);
}
