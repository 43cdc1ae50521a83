/*
 * Checks how the state block of a shader pass turns its text and property values into device
 * states and device calls. Tests build a pass from a snippet, put values into a property sheet,
 * then either inspect the prepared states for a key or apply the pass and search the calls logged
 * by a recording device. Fog mode, the stencil switch, the graphics capabilities and the global
 * property sheet are process-wide, so a test that depends on one sets it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PassState.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/tintscript/ParserShader.h"
#include "tests/ConsoleCapture.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/shading/ShaderBuildFixture.h"

using namespace Tintscript;

namespace {

class PassStateTest : public ShaderBuildTest {
protected:
    PassStateTest() { sheet = new PropertySheet(); }
    // The sheet is reference counted, so the fixture gives up its reference with Release and does
    // not delete it.
    ~PassStateTest() override { sheet->Release(); }

    // The device states of the key made against the test's sheet.
    const PassDeviceStates& StatesFor(PassState& state, int32_t key)
    {
        // The states must be prepared before the lookup: FindDeviceStates gives null for an
        // unknown key, and the result is dereferenced unchecked.
        state.PrepareDeviceStates(key, sheet);
        return *state.FindDeviceStates(key);
    }

    PropertySheet* sheet = nullptr;
};

// The recorded calls that start with prefix.
int Calls(const RecordingGfxDevice& device, const std::string& prefix)
{
    int count = 0;
    // rfind from position 0 can match only at the start of a call. This is a prefix test, so a
    // prefix ending in "3" also counts a call that continues with "30".
    for (const std::string& call : device.calls)
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(PassStateTest, AnEmptyPassHasTheDefaultDeviceStates)
{
    // Building the pass already prepares one entry, with key 0.
    const PassDeviceStates& states = BuildPass("").state.deviceStates[0];
    EXPECT_EQ(states.key, 0);
    // sourceState holds the setup behind a device state, so the values can be checked without
    // drawing.
    const BlendSetup& blend = states.blend->sourceState;
    EXPECT_EQ((std::vector<int32_t>{blend.srcBlend, blend.dstBlend, blend.srcBlendAlpha, blend.dstBlendAlpha,
                                    blend.blendOp, blend.blendOpAlpha, blend.renderTargetWriteMask, blend.alphaTest,
                                    blend.alphaToMask}),
              (std::vector<int32_t>{1, 0, 1, 0, 0, 0, 15, 0, 0}));
    EXPECT_EQ(states.depth->sourceState.depthWrite, 1);
    EXPECT_EQ(states.depth->sourceState.depthFunc, 4);
    EXPECT_EQ(states.raster->sourceState.cullMode, 2);
    EXPECT_EQ(states.raster->sourceState.depthBias, 0);
    EXPECT_EQ(states.raster->sourceState.slopeScaledDepthBias, 0.0f);
    const StencilSetup& stencil = states.stencil->sourceState;
    EXPECT_EQ(stencil.stencilEnable, 0);
    EXPECT_EQ(stencil.readMask, 255);
    EXPECT_EQ(stencil.writeMask, 255);
    EXPECT_EQ(stencil.stencilFuncFront, 8);
    EXPECT_EQ(stencil.stencilFuncBack, 8);
}

TEST_F(PassStateTest, PropertyValuesAreTruncatedAndClampedIntoTheirRange)
{
    PassState& state = BuildPass("ZTest [_ZTest] Blend [_Src] One Stencil { ReadMask [_Mask] }").state;
    struct Case {
        float value;
        int32_t depthFunc;
        int32_t srcBlend;
        int32_t readMask;
    };
    // The value is truncated first: 8.9 gives 8. Depth and blend codes are then clamped, to 0..8
    // and 0..10, while the mask keeps its low eight bits: 300 - 256 = 44 and -3 + 256 = 253. NaN
    // becomes 0. 1e20 saturates to the largest int, whose low byte is 255.
    const Case cases[] = {
        {8.9f, 8, 8, 8},
        {-3.0f, 0, 0, 253},
        {12.0f, 8, 10, 12},
        {14.0f, 8, 10, 14},
        {300.0f, 8, 10, 44},
        {255.9f, 8, 10, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
        {1e20f, 8, 10, 255},
    };
    int32_t key = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        sheet->SetFloat(ID("_ZTest"), c.value);
        sheet->SetFloat(ID("_Src"), c.value);
        sheet->SetFloat(ID("_Mask"), c.value);
        // A new key for each row, starting above the 0 used by the build, keeps the states of an
        // earlier value from being looked up again.
        const PassDeviceStates& states = StatesFor(state, key++);
        EXPECT_EQ(states.depth->sourceState.depthFunc, c.depthFunc);
        EXPECT_EQ(states.blend->sourceState.srcBlend, c.srcBlend);
        EXPECT_EQ(states.stencil->sourceState.readMask, c.readMask);
    }
}

TEST_F(PassStateTest, OffsetKeepsTheUnitsBeforeTheFactor)
{
    // The first number in the text is the slope factor and the second the units. Units are whole
    // numbers, so 2.7 is cut to 2, while the factor 0.5 is kept exactly.
    const RasterSetup& raster = BuildPass("Offset 0.5, 2.7").state.deviceStates[0].raster->sourceState;
    EXPECT_EQ(raster.depthBias, 2);
    EXPECT_EQ(raster.slopeScaledDepthBias, 0.5f);
    const RasterSetup& negative = BuildPass("Offset -1, -1").state.deviceStates[0].raster->sourceState;
    EXPECT_EQ(negative.depthBias, -1);
    EXPECT_EQ(negative.slopeScaledDepthBias, -1.0f);
}

TEST_F(PassStateTest, TheGenericStencilFaceFollowsTheCullMode)
{
    struct Case {
        const char* cull;
        std::vector<int32_t> front;
        std::vector<int32_t> back;
    };
    // Each list holds comparison, pass, fail and depth-fail operation. Culling back faces leaves
    // the front ones drawn, so Cull Back puts Equal and Replace on the front, Cull Front puts them
    // on the back, and Off on both. A face that is not drawn keeps the defaults 8, 0, 0, 0.
    const Case cases[] = {
        {"Back", {3, 2, 0, 0}, {8, 0, 0, 0}},
        {"Off", {3, 2, 0, 0}, {3, 2, 0, 0}},
        {"Front", {8, 0, 0, 0}, {3, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull);
        const StencilSetup& stencil =
            BuildPass(std::string("Cull ") + c.cull + " Stencil { Comp Equal Pass Replace }")
                .state.deviceStates[0]
                .stencil->sourceState;
        EXPECT_EQ(stencil.stencilEnable, 1);
        EXPECT_EQ((std::vector<int32_t>{stencil.stencilFuncFront, stencil.stencilPassOpFront,
                                        stencil.stencilFailOpFront, stencil.stencilZFailOpFront}),
                  c.front);
        EXPECT_EQ((std::vector<int32_t>{stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack,
                                        stencil.stencilZFailOpBack}),
                  c.back);
    }
}

TEST_F(PassStateTest, AReferenceAloneLeavesTheStencilTestOff)
{
    PassState& state = BuildPass("Stencil { Ref 2 }").state;
    EXPECT_EQ(state.deviceStates[0].stencil->sourceState.stencilEnable, 0);
    // The reference is still stored, even though nothing turned the test on.
    EXPECT_EQ(state.stencilRef.value, 2.0f);

    PassState& byProperty = BuildPass("Stencil { Comp [_StencilComp] }").state;
    EXPECT_FALSE(StencilFaceIsDefault(byProperty.stencil));
    // 8 is also the default comparison, yet the test is enabled. What counts is that the face was
    // written with a property, not the value it resolves to.
    sheet->SetFloat(ID("_StencilComp"), 8.0f);
    EXPECT_EQ(StatesFor(byProperty, 5).stencil->sourceState.stencilEnable, 1);
}

TEST_F(PassStateTest, BlendSupportFollowsTheCapabilities)
{
    // Built where everything is supported, then asked on narrower devices.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendLogicOps = caps.hasBlendMinMax = true;
    PassState& subtract = BuildPass("BlendOp Sub").state;
    PassState& xorColor = BuildPass("BlendOp LogicalXor, Add").state;
    PassState& xorAlpha = BuildPass("BlendOp Add, LogicalXor").state;
    PassState& separate = BuildPass("Blend One Zero, Zero One").state;
    PassState& together = BuildPass("Blend SrcAlpha One").state;
    // One capability is taken away at a time and put back where a later check needs it, so a
    // refusal can be traced to a single flag.
    caps.hasBlendSub = false;
    EXPECT_FALSE(subtract.IsSupported());
    caps.hasBlendSub = true;
    EXPECT_TRUE(subtract.IsSupported());
    caps.hasBlendLogicOps = false;
    EXPECT_FALSE(xorColor.IsSupported());
    // Here only the colour operation decides about logic operations, so the same operation on
    // alpha is still supported.
    EXPECT_TRUE(xorAlpha.IsSupported());
    caps.hasSeparateAlphaBlend = false;
    EXPECT_FALSE(separate.IsSupported());
    // One pair of factors serves colour and alpha alike, so this pass does not need separate alpha
    // blending.
    EXPECT_TRUE(together.IsSupported());
}

TEST_F(PassStateTest, UndeclaredGlobalPropertiesGiveAKeyPerValue)
{
    PassState& state = BuildPass("ZTest [_GlobalZTest]").state;
    LabeledArray<int32_t> shaderUsed{LabelAllocator<int32_t>(MemoryLabel::DynamicArray)};
    // Passing null for the declared properties makes _GlobalZTest count as undeclared.
    state.CollectUsedProperties(nullptr, shaderUsed);
    EXPECT_TRUE(state.dependsOnUndeclared);
    EXPECT_EQ(shaderUsed.size(), 1u);
    PropertySheet& globals = GlobalShaderPropertySheet();
    // Taken as a baseline because the build has already added an entry.
    const size_t built = state.deviceStates.size();
    globals.SetFloat(ID("_GlobalZTest"), 3.0f);
    state.Apply(0, sheet, nullptr);
    EXPECT_EQ(state.deviceStates.size(), built + 1);
    globals.SetFloat(ID("_GlobalZTest"), 6.0f);
    state.Apply(0, sheet, nullptr);
    EXPECT_EQ(state.deviceStates.size(), built + 2);
    globals.SetFloat(ID("_GlobalZTest"), 3.0f);
    state.Apply(0, sheet, nullptr);
    // Back at 3, the entry made for the first 3 is found again: states are stored per value, so
    // returning to an old value adds nothing.
    EXPECT_EQ(state.deviceStates.size(), built + 2);
}

TEST_F(PassStateTest, DeclaredPropertiesUseTheCallersKey)
{
    CompiledShader* shader = Build(
        "Shader \"T\" { Properties { _ZTest (\"z\", Float) = 4 } SubShader { Pass { ZTest [_ZTest] } } }");
    ASSERT_NE(shader, nullptr);
    PassState& state = shader->GetSubShader(0).GetPass(0)->state;
    EXPECT_FALSE(state.dependsOnUndeclared);
    EXPECT_EQ(shader->statePropertyIDs.size(), 1u);
    state.Apply(77, sheet, nullptr);
    // With declared properties Apply uses the key it is given and adds no states for an unknown
    // one. The caller has to run UpdatePropertyStates beforehand, as the loop below does.
    EXPECT_EQ(state.FindDeviceStates(77), nullptr);

    // The key a material computes from its sheet names the states of the
    // value it sees: its own, else the global one, else 0.
    const float kNone = -1.0f;
    const struct {
        float caller;
        float global;
        int32_t depthFunc;
    } cases[] = {{2.0f, 6.0f, 2}, {2.0f, kNone, 2}, {kNone, 6.0f, 6}, {kNone, kNone, 0}};
    const LabeledArray<int32_t>& ids = shader->statePropertyIDs;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caller << " over " << c.global);
        // Dropped before each row, so a row without a global value does not see the one from the
        // row before.
        ReleaseGlobalShaderPropertySheet();
        if (c.global != kNone)
            GlobalShaderPropertySheet().SetFloat(ID("_ZTest"), c.global);
        PropertySheet* caller = new PropertySheet();
        if (c.caller != kNone)
            caller->SetFloat(ID("_ZTest"), c.caller);
        // The hash covers the values of the shader's state properties as this caller sees them.
        const auto key =
            static_cast<int32_t>(ComputeStatePropertiesHash(ids.data(), static_cast<int>(ids.size()), caller));
        // Must come before the lookup and the Apply below, because it creates the entry for this
        // key.
        shader->UpdatePropertyStates(key, caller);
        const PassDeviceStates* entry = state.FindDeviceStates(key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->depth->sourceState.depthFunc, c.depthFunc);
        {
            RecordingGfxDevice recording;
            state.Apply(key, caller, nullptr);
            const CoreString expected = PrintfToString("SetDepthState %p", static_cast<const void*>(entry->depth));
            // The address ties the call to this entry, so a state with equal contents but another
            // key would not pass.
            EXPECT_EQ(Calls(recording, expected.c_str()), 1);
        }
        // The recorder ended with the block above, so the fixture's device is made current again.
        SetCurrentGfxDevice(&device);
        caller->Release();
    }
    ReleaseGlobalShaderPropertySheet();
}

TEST_F(PassStateTest, AChangedInputBetweenAppliesReachesTheDevice)
{
    // Each pass reads _Input; the call the device gets for a value.
    using Expected = std::function<CoreString(const PassState&, float)>;
    // Finds the depth state by its comparison value, because for an undeclared property the key is
    // computed inside Apply and the test does not know it.
    const auto depthStateOf = [](const PassState& state, float value) -> const void* {
        for (const PassDeviceStates& entry : state.deviceStates)
            if (entry.depth->sourceState.depthFunc == static_cast<int32_t>(value))
                return entry.depth;
        return nullptr;
    };
    const struct {
        const char* body;
        float first;
        float second;
        Expected expected;
    } cases[] = {
        {"Color ([_Input], 0.5, 1, 1)", 0.25f, 0.75f,
         [](const PassState&, float v) { return PrintfToString("SetColor (%g, 0.5, 1, 1)", v); }},
        {"AlphaTest Greater [_Input]", 0.25f, 0.5f,
         [](const PassState& s, float v) {
             return PrintfToString("SetBlendState %p %g", static_cast<const void*>(s.deviceStates[0].blend), v);
         }},
        {"Stencil { Ref [_Input] Comp Always Pass Replace }", 3.0f, 5.0f,
         [](const PassState& s, float v) {
             return PrintfToString("SetStencilState %p %d", static_cast<const void*>(s.deviceStates[0].stencil),
                                   static_cast<int>(v));
         }},
        {"Lighting On Material { Shininess [_Input] }", 0.25f, 0.5f,
         [](const PassState&, float v) {
             return PrintfToString("SetMaterial (0, 0, 0, 1) (0, 0, 0, 1) (0, 0, 0, 1) (0, 0, 0, 1) %g", v);
         }},
        {"Fog { Mode Linear Density [_Input] }", 0.125f, 0.5f,
         [](const PassState&, float v) { return PrintfToString("EnableFog 1 (0, 0, 0, 0) 0 0 %g", v); }},
        // Undeclared: Apply computes the key from the value at each apply.
        {"ZTest [_Input]", 3.0f, 6.0f,
         [depthStateOf](const PassState& s, float v) {
             return PrintfToString("SetDepthState %p", depthStateOf(s, v));
         }},
    };
    std::vector<PassState*> states;
    // All passes are built before the recorder exists, so the log holds nothing but what Apply
    // sends.
    for (const auto& c : cases)
        states.push_back(&BuildPass(c.body).state);
    RecordingGfxDevice recording;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.body);
        PassState& state = *states[i];
        // The two values are applied to the same state in a row, so a result cached from the first
        // one would be noticed at the second.
        for (float value : {c.first, c.second}) {
            sheet->SetFloat(ID("_Input"), value);
            recording.calls.clear();
            state.Apply(0, sheet, nullptr);
            // Worked out after Apply, because the ZTest case looks up a state that exists only
            // once Apply has created it.
            const CoreString expected = c.expected(state, value);
            EXPECT_EQ(Calls(recording, expected.c_str()), 1) << expected.c_str();
        }
    }
}

TEST(PassStateValues, CodesSaturateWithoutUndefinedCasts)
{
    // Casting an infinite or too large float to int32_t is undefined in C++, so the conversion has
    // to limit the value first. Ordinary values are cut towards zero: -2.7 gives -2.
    EXPECT_EQ(TruncateStateValue(std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncateStateValue(-std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TruncateStateValue(-2.7f), -2);
    EXPECT_EQ(StateCode(std::nanf(""), 8), 0);
}

TEST_F(PassStateTest, FogFollowsTheSceneUnlessThePassSetsItsOwn)
{
    PassState& sceneFog = BuildPass("").state;
    PassState& ownFog = BuildPass("Fog { Mode Linear }").state;
    RecordingGfxDevice recording;
    // With scene fog 0 a pass without its own fog makes no fog call at all, while a pass that sets
    // a mode still enables it.
    SetSceneFogMode(0);
    sceneFog.Apply(0, sheet, nullptr);
    EXPECT_EQ(Calls(recording, "EnableFog"), 0);
    ownFog.Apply(0, sheet, nullptr);
    EXPECT_EQ(Calls(recording, "EnableFog 1"), 1);
    SetSceneFogMode(2);
    sceneFog.Apply(0, sheet, nullptr);
    // The log is not cleared between applies; the mode number in the prefix tells this call from
    // the earlier "EnableFog 1".
    EXPECT_EQ(Calls(recording, "EnableFog 2"), 1);
    // The scene fog mode is global, so it is set back for the tests that follow.
    SetSceneFogMode(0);
}

TEST_F(PassStateTest, TheStencilStateIsSetOnlyWhilePassesMaySetIt)
{
    PassState& state = BuildPass("Stencil { Ref [_Ref] Comp Always Pass Replace }").state;
    sheet->SetFloat(ID("_Ref"), 3.9f);
    RecordingGfxDevice recording;
    // While the switch is off, not even a pass with its own stencil block reaches the device.
    SetPassStencilEnabled(false);
    state.Apply(0, sheet, nullptr);
    EXPECT_EQ(Calls(recording, "SetStencilState"), 0);
    // Also leaves the switch on for later tests.
    SetPassStencilEnabled(true);
    state.Apply(0, sheet, nullptr);
    // The reference 3.9 arrives truncated as 3.
    const CoreString expected =
        PrintfToString("SetStencilState %p 3", static_cast<const void*>(state.deviceStates[0].stencil));
    EXPECT_EQ(Calls(recording, expected.c_str()), 1);
}

TEST_F(PassStateTest, AnUnknownChannelSourceStaysUnbound)
{
    const Pass& pass = BuildPass(
        "Program \"vp\" { SubProgram \"gles\" { Bind \"nothing\" texcoord0 \"!!GLSL\" } } "
        "Program \"fp\" { SubProgram \"gles\" { \"!!GLSL\" } }");
    const Program* program = pass.state.GetProgram(kProgramVertex);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->GetVariantCount(), 1);
    const ChannelAssigns& channels = program->GetVariantAt(0)->GetChannels();
    // -1 means no source. The other target checked still reports source 0, so an unknown name does
    // not unbind the rest.
    EXPECT_EQ(channels.GetSourceForTarget(5), -1);
    EXPECT_EQ(channels.GetSourceForTarget(1), 0);
}

TEST_F(PassStateTest, FixedFunctionValuesReachTheDeviceResolved)
{
    sheet->SetVector(ID("_Tint"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    sheet->SetFloat(ID("_Red"), 0.125f);
    sheet->SetFloat(ID("_Cutoff"), 0.625f);
    // Colours not given in a Material block appear as (0, 0, 0, 1) and a fog colour not given as
    // (0, 0, 0, 0). A property used for one component, like [_Red], replaces just that component.
    const struct {
        const char* body;
        const char* color;
        float alphaRef;
        const char* other;  // the material or fog call, if any
    } cases[] = {
        {"", "SetColor (0, 0, 0, 1)", 0.0f, nullptr},
        {"Color (0.5, 0.25, 1, 0.5) AlphaTest Greater 0.375", "SetColor (0.5, 0.25, 1, 0.5)", 0.375f, nullptr},
        {"Color [_Tint] AlphaTest Greater [_Cutoff]", "SetColor (0.25, 0.5, 0.75, 1)", 0.625f, nullptr},
        {"Color ([_Red], 0.5, 1, 1)", "SetColor (0.125, 0.5, 1, 1)", 0.0f, nullptr},
        {"Lighting On Material { Diffuse (1, 0.5, 0.25, 1) Shininess 0.5 }", "SetColor (0, 0, 0, 1)", 0.0f,
         "SetMaterial (0, 0, 0, 1) (1, 0.5, 0.25, 1) (0, 0, 0, 1) (0, 0, 0, 1) 0.5"},
        {"Lighting On Material { Diffuse [_Tint] Shininess [_Red] }", "SetColor (0, 0, 0, 1)", 0.0f,
         "SetMaterial (0, 0, 0, 1) (0.25, 0.5, 0.75, 1) (0, 0, 0, 1) (0, 0, 0, 1) 0.125"},
        {"Fog { Mode Linear Color (0.5, 0.5, 0.5, 1) Range 1, 10 }", "SetColor (0, 0, 0, 1)", 0.0f,
         "EnableFog 1 (0.5, 0.5, 0.5, 1) 1 10 0"},
        {"Fog { Mode Linear Density [_Red] }", "SetColor (0, 0, 0, 1)", 0.0f, "EnableFog 1 (0, 0, 0, 0) 0 0 0.125"},
    };
    std::vector<PassState*> states;
    for (const auto& c : cases)
        states.push_back(&BuildPass(c.body).state);
    RecordingGfxDevice recording;
    // Scene fog is off, so an EnableFog call can come only from the pass's own block.
    SetSceneFogMode(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.body);
        PassState& state = *states[i];
        recording.calls.clear();
        // Not recording, the device gets plain numbers, so property values must be resolved by the
        // time of the call.
        recording.SetRecording(false);
        state.Apply(0, sheet, nullptr);
        EXPECT_EQ(Calls(recording, c.color), 1);
        // The alpha reference travels with the blend state call and is 0 when the pass gives none.
        const CoreString blend = PrintfToString("SetBlendState %p %g",
                                                static_cast<const void*>(state.deviceStates[0].blend), c.alphaRef);
        EXPECT_EQ(Calls(recording, blend.c_str()), 1);
        EXPECT_EQ(Calls(recording, "SetMaterial") + Calls(recording, "EnableFog"), c.other != nullptr ? 1 : 0);
        if (c.other != nullptr) {
            EXPECT_EQ(Calls(recording, c.other), 1);
        }
        // A recording device takes the references, literal ones included.
        recording.calls.clear();
        recording.SetRecording(true);
        // Must exist before Apply to catch the messages it causes.
        ConsoleCapture console;
        state.Apply(0, sheet, nullptr);
        for (const char* call : {"SetColor", "SetBlendState", "SetMaterial", "EnableFog"})
            EXPECT_EQ(Calls(recording, call), 0) << call;
        // One message for each refused call: colour and blend state for any pass, plus one for a
        // material or fog block, hence 2 or 3.
        EXPECT_EQ(ConsoleCapture::Count("GfxDevice does not support recording"), c.other != nullptr ? 3u : 2u);
    }
}
