/*
 * Follows shaders from their text to the compiled form and on to replacement, reload and
 * unloading. The tests build shaders through the fixture, count console messages, and compare
 * compiled shader and pass pointers to see what is shared. The default compiled shader and the
 * queue of failed shaders are static state of Shader, so order matters: a test that needs a real
 * default installs the error shader before building the shaders that may fall to it. A shader
 * whose compiled form is the default counts as unsupported.
 */
#include <gtest/gtest.h>

#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"
#include "tests/ConsoleCapture.h"
#include "tests/shading/ShaderAssetFixture.h"

using namespace Tintscript;

namespace {

// A sub-shader the null device rejects: subtraction (the default capabilities lack it).
const char* const kUnrunnable = R"(Shader "Custom/Unrunnable" { SubShader { Pass { BlendOp Sub } } })";
// One empty pass is enough for a supported shader, so tests use this text where the content does
// not matter.
const char* const kPlain = R"(Shader "Custom/Plain" { SubShader { Pass { } } })";

// A program the OpenGL ES devices would have made from "!!GLES" text.
class GlesKindProgram : public GpuProgram {
public:
    // The kind is set by hand because ResolvePrograms is tested on a GLES program without a GLES
    // device; applying the program does nothing.
    GlesKindProgram() { implType = GlslGpuProgramGLES::kGLESProgramKind; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

class ShaderTest : public ShaderAssetTest {
protected:
    Material* AddMaterial()
    {
        auto* material = CreateSceneObject<Material>(ClassIDs::Material);
        made.push_back(material);
        return material;
    }
};

}  // namespace

TEST_F(ShaderTest, TheDeclaredNameNamesTheShaderWhateverItsObjectNameHolds)
{
    Shader* shader = AddShader(kPlain);
    // The object name differs from the declared one, so GetName shows which of the two is used
    // after the text is parsed again.
    shader->SetName("File Name");
    shader->SetScriptText(kPlain);
    EXPECT_STREQ(shader->GetName(), "Custom/Plain");
    EXPECT_TRUE(shader->IsSupported());
}

TEST_F(ShaderTest, ATextWithNothingRunnableFallsToTheDefault)
{
    // Without the error shader the default compiled shader is null, so the first round compares
    // null with null; the second compares with the error shader's compiled form.
    for (bool withErrorShader : {false, true}) {
        SCOPED_TRACE(withErrorShader);
        if (withErrorShader) {
            ASSERT_NE(InstallErrorShader(), nullptr);
        }
        // Created anew in each round, so that the single expected warning belongs to that round
        // alone.
        ConsoleCapture console;
        Shader* shader = AddShader(kUnrunnable, true);
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_EQ(shader->GetCompiledShader(), Shader::GetDefaultCompiledShader());
        EXPECT_EQ(ConsoleCapture::Count("WARNING: Shader Unsupported: 'Custom/Unrunnable' - Setting to default shader.\n"),
                  1u);
    }
}

TEST_F(ShaderTest, WritingMarksTheDependenciesBakedAndReadingKeepsThem)
{
    // The fallback has to exist before its user is built, because the user finds it by name during
    // the build and records its instance id.
    Shader* fallback = AddShader(kPlain);
    Shader* shader = AddShader(R"(Shader "Custom/User" { SubShader { Pass { } } Fallback "Custom/Plain" })", true);
    ASSERT_FALSE(shader->IsBaked());
    ASSERT_EQ(shader->GetDependencies(), Shader::DependencyList{fallback->GetInstanceID()});

    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*shader, bytes, 0);
    // ... the text asset's fields, one dependency (instance id, 0), the byte 1, padding.
    ASSERT_GE(bytes.size(), 16u);
    // The tail is 4 bytes of count, 8 for the one dependency, 1 baked byte and 3 of padding, 16 in
    // all; the baked byte therefore sits at 4 + 8 = 12.
    const uint8_t* tail = bytes.data() + bytes.size() - 16;
    EXPECT_EQ(tail[0], 1u);  // the count
    EXPECT_EQ(tail[12], 1u) << "baked";
    EXPECT_EQ(tail[13] | tail[14] | tail[15], 0);

    Shader* copy = AddShader(kPlain);
    // The copy starts with other text and no dependencies, so what it holds afterwards came from
    // the bytes. It is baked although the written shader was not when the test checked it.
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_TRUE(copy->IsBaked());
    EXPECT_EQ(copy->GetDependencies(), shader->GetDependencies());
}

TEST_F(ShaderTest, TheLoadingThreadAwakeOnlyMarksTheShaderPending)
{
    ASSERT_NE(InstallErrorShader(), nullptr);
    Shader* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    made.push_back(shader);
    // Calling the TextAsset version stores the text without the parse that Shader's own
    // SetScriptText does, which leaves the work to the awake.
    shader->TextAsset::SetScriptText(kPlain);
    ASSERT_EQ(shader->GetCompiledShader(), Shader::GetDefaultCompiledShader());
    // This drops the default and leaves compiled shader null and name empty. Until ParseIfPending
    // runs, a user of the shader has to expect both.
    shader->OnAwakeThreaded();
    EXPECT_TRUE(shader->IsParsePending());
    EXPECT_EQ(shader->GetCompiledShader(), nullptr);
    EXPECT_STREQ(shader->GetName(), "");
    shader->ParseIfPending();
    EXPECT_FALSE(shader->IsParsePending());
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Custom/Plain");
}

TEST_F(ShaderTest, WithoutTheErrorResourceTheDefaultIsNullAndEveryCallLooksAgain)
{
    ConsoleCapture console;
    // A failed load is not remembered: two calls give two messages, and that is why the error
    // shader installed later in this test is found.
    EXPECT_EQ(Shader::GetDefault(), nullptr);
    EXPECT_EQ(Shader::GetDefault(), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Internal-ErrorShader.shader could not be loaded"), 2u);
    EXPECT_EQ(Shader::GetDefaultCompiledShader(), nullptr);
    Shader* errorShader = InstallErrorShader();
    ASSERT_NE(errorShader, nullptr);
    EXPECT_EQ(Shader::GetDefault(), errorShader);
    EXPECT_EQ(Shader::GetDefaultCompiledShader(), errorShader->GetCompiledShader());
    // The error shader is built, yet it counts as unsupported because its compiled form is itself
    // the default.
    EXPECT_FALSE(errorShader->IsSupported());
}

TEST_F(ShaderTest, ReloadingRebuildsEveryShaderButTheErrorShader)
{
    Shader* errorShader = InstallErrorShader();
    Shader* shader = AddShader(kPlain, true);
    // New texts show which shaders were built again.
    shader->TextAsset::SetScriptText(R"(Shader "Custom/Reloaded" { SubShader { Pass { } } })");
    // Both texts go in through TextAsset, so nothing is parsed here and a changed name can only
    // come from ReloadAll. The error shader must keep its old name, since other shaders may point
    // at its compiled form.
    errorShader->TextAsset::SetScriptText(R"(Shader "Custom/NotTheErrorShader" { SubShader { Pass { } } })");
    Material* material = AddMaterial();
    // Writing a property leaves the material's state cache stale; a reload that reaches the
    // material clears the flag.
    material->SetFloatProperty(1, 1.0f);
    Shader::ReloadAll();
    EXPECT_STREQ(shader->GetName(), "Custom/Reloaded");
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ(errorShader->GetName(), "Hidden/InternalErrorShader");
    EXPECT_EQ(errorShader->GetCompiledShader(), Shader::GetDefaultCompiledShader());
    EXPECT_FALSE(material->IsStateCacheStale());
}

TEST_F(ShaderTest, BakedListsFindDependenciesByNameOrTheirLegacyName)
{
    Shader* diffuse = AddShader(R"(Shader "Diffuse" { SubShader { Pass { } } })");
    Shader* other = AddShader(kPlain);
    Shader::DependencyList list{other->GetInstanceID(), diffuse->GetInstanceID()};
    struct Case {
        const char* name;
        Shader* expected;
    };
    // A leading space still finds "Diffuse", but a change of case does not, so names are compared
    // exactly apart from the legacy form.
    for (const Case& c : {Case{"Diffuse", diffuse}, Case{" Diffuse", diffuse}, Case{"diffuse", nullptr},
                          Case{"Custom/Plain", other}, Case{"Missing", nullptr}}) {
        SCOPED_TRACE(c.name);
        // A lookup runs in the middle of another shader's compile, and messages quote the name
        // held here, so it must read "Outer" again afterwards.
        CurrentShaderName() = "Outer";
        EXPECT_EQ(Shader::FindForCompile(c.name, list, true), c.expected);
        EXPECT_EQ(CurrentShaderName(), "Outer");
    }
    EXPECT_EQ(list.size(), 2u) << "a baked list is not added to";
}

TEST_F(ShaderTest, UnbakedLookupsGoThroughTheNameMapAndJoinTheListOnce)
{
    Shader* diffuse = AddShader(R"(Shader "Diffuse" { SubShader { Pass { } } })");
    Shader::DependencyList list;
    // The legacy spelling and the plain one lead to the same shader, so the second lookup must not
    // add its id again.
    EXPECT_EQ(Shader::FindForCompile(" Diffuse", list, false), diffuse);
    EXPECT_EQ(Shader::FindForCompile("Diffuse", list, false), diffuse);
    EXPECT_EQ(list, Shader::DependencyList{diffuse->GetInstanceID()});
    EXPECT_TRUE(diffuse->IsSupported()) << "built on its first lookup";
    EXPECT_EQ(Shader::FindForCompile("Missing", list, false), nullptr);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(ShaderTest, AMissingFallbackIsReportedAndAFoundOneSharesItsPasses)
{
    ConsoleCapture console;
    Shader* lonely = AddShader(R"(Shader "A" { SubShader { Pass { } } Fallback "B" })", true);
    EXPECT_EQ(ConsoleCapture::Count("Shader 'A': fallback shader 'B' not found\n"), 1u);
    // A missing fallback costs only the message; the shader keeps its own sub-shader.
    EXPECT_EQ(lonely->GetCompiledShader()->GetSubShaderCount(), 1);

    Shader* fallback = AddShader(R"(Shader "Lib/Fallback" { SubShader { Pass { } } SubShader { Pass { } } })");
    Shader* user = AddShader(R"(Shader "User" { SubShader { Pass { } } Fallback "Lib/Fallback" })", true);
    const CompiledShader& compiled = *user->GetCompiledShader();
    // One sub-shader of its own plus two from the fallback make three, so index 2 here is the
    // fallback's index 1.
    ASSERT_EQ(compiled.GetSubShaderCount(), 3);
    Pass* shared = fallback->GetCompiledShader()->GetSubShader(1).GetPass(0);
    EXPECT_EQ(compiled.GetSubShader(2).GetPass(0), shared);
    // The pass is shared, not copied: each of the two compiled shaders holds one reference.
    EXPECT_EQ(shared->GetRefCount(), 2);
    // The new text replaces the user's compiled shader, which must give back exactly one
    // reference; at zero the fallback would be left with a destroyed pass.
    user->SetScriptText(kPlain);
    EXPECT_EQ(shared->GetRefCount(), 1) << "the user's copy released the shared pass once";
}

TEST_F(ShaderTest, DependenciesJoinTheListAndAMissingOneIsReported)
{
    Shader* diffuse = AddShader(R"(Shader "Diffuse" { SubShader { Pass { } } })");
    ConsoleCapture console;
    Shader* user = AddShader(R"(Shader "Terrain" { SubShader { Pass { } }
        Dependency "BaseMapShader" = "Diffuse" Dependency "AddPassShader" = "Hidden/Missing" })",
                             true);
    EXPECT_EQ(ConsoleCapture::Count("Shader 'Terrain': dependency 'AddPassShader' shader 'Hidden/Missing' not found\n"),
              1u);
    // The pattern stops before the shader name, so it would catch a message about this dependency
    // whatever followed.
    EXPECT_EQ(ConsoleCapture::Count("dependency 'BaseMapShader'"), 0u);
    EXPECT_EQ(user->GetDependencies(), Shader::DependencyList{diffuse->GetInstanceID()})
        << "a found dependency is kept with the shader, so it is written beside it";
    EXPECT_EQ(user->GetCompiledShader()->GetSubShaderCount(), 1) << "loading goes on without the missing one";
}

TEST_F(ShaderTest, PassesAreFoundByLightModeIgnoringCase)
{
    struct Case {
        const char* lightMode;
        int32_t kind;
        bool found;
    };
    // The third row asks for the other kind and must find nothing, so the result depends on the
    // tag and not on the pass position.
    for (const Case& c : {Case{"shadowcaster", kLightModeShadowCaster, true},
                          Case{"ShadowCaster", kLightModeShadowCaster, true},
                          Case{"ShadowCollector", kLightModeShadowCaster, false},
                          Case{"shadowCOLLECTOR", kLightModeShadowCollector, true}}) {
        SCOPED_TRACE(c.lightMode);
        // The tagged pass is the second one of the second sub-shader, so the search has to go past
        // a whole sub-shader and a pass without the tag.
        const std::string text = std::string(R"(Shader "L" { SubShader { Pass { } } SubShader { Pass { } Pass { Tags { "LightMode" = ")") +
                                 c.lightMode + R"(" } } } })";
        CompiledShader* shader = Build(text);
        ASSERT_NE(shader, nullptr);
        Pass* found = FindPassWithLightMode(shader, c.kind);
        EXPECT_EQ(found, c.found ? shader->GetSubShader(1).GetPass(1) : nullptr);
    }
    EXPECT_EQ(FindPassWithLightMode(nullptr, kLightModeShadowCaster), nullptr);
}

TEST_F(ShaderTest, ReplacingFailedShadersWithAnEmptyQueueTouchesNoMaterial)
{
    InstallErrorShader();
    Material* material = AddMaterial();
    material->SetFloatProperty(1, 1.0f);
    Shader::ReplaceFailedWithDefault();
    // Still stale means untouched: with no failed shader queued, the call must not drop the state
    // of materials.
    EXPECT_TRUE(material->IsStateCacheStale());
}

TEST_F(ShaderTest, AShaderQueuedTwiceGoesToTheDefaultOnceAndMaterialsDropTheirState)
{
    InstallErrorShader();
    Shader* shader = AddShader(kPlain, true);
    ASSERT_TRUE(shader->IsSupported());
    Material* material = AddMaterial();
    material->SetFloatProperty(1, 1.0f);
    // The shader is queued twice with a null in between; the null is ignored and the repeat
    // changes nothing.
    Shader::MarkVariantFailed(shader);
    Shader::MarkVariantFailed(nullptr);
    Shader::MarkVariantFailed(shader);
    Shader::ReplaceFailedWithDefault();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetCompiledShader(), Shader::GetDefaultCompiledShader());
    // The replacement leaves no parse waiting, so ParseIfPending would not bring the failed text
    // back.
    EXPECT_FALSE(shader->IsParsePending());
    EXPECT_FALSE(material->IsStateCacheStale());
}

TEST_F(ShaderTest, AGlesFragmentProgramWithoutVertexVariantDrawsWithTheErrorPassAndQueuesItsShader)
{
    // This error shader has a vertex and a fragment program, which gives its pass variants that
    // the checks below can recognise.
    AddBuiltinShader(17, R"(Shader "Hidden/InternalErrorShader" { SubShader { Pass {
        Program "vp" { SubProgram "gles" { "!!GLSL" } }
        Program "fp" { SubProgram "gles" { "!!GLSL" } } } } })");
    ASSERT_NE(Shader::GetDefault(), nullptr);
    const Pass& errorPass = *Shader::GetDefaultCompiledShader()->GetSubShader(0).GetPass(0);
    Shader* shader = AddShader(kPlain, true);

    struct Case {
        bool glesKind;
        bool substituted;
    };
    // The rounds share one shader, so the case without substitution must come first: the second
    // one leaves the shader on the default.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.glesKind);
        PassState state;
        auto* fragment = new Program(1, kProgramFragment);
        GpuProgram* gpuProgram = c.glesKind ? new GlesKindProgram() : nullptr;
        // Neither round sets a vertex program. Only the kind of the fragment's program differs,
        // and with it the outcome.
        fragment->AddVariant(new SubProgram(gpuProgram), 0);
        state.SetProgram(kProgramFragment, fragment);
        // The pass state took its own reference in SetProgram, so fragment stays valid for the
        // checks below after this one is given up.
        fragment->Release();

        // All slots start null, so a slot that ResolvePrograms leaves alone reads as null.
        SubProgram* variants[kPassProgramSlots] = {};
        state.ResolvePrograms(shader, variants);
        if (c.substituted) {
            // Both stages come from the error pass, not just the missing vertex one, so the two
            // variants belong together.
            EXPECT_EQ(variants[kProgramVertex], errorPass.state.programs[kProgramVertex]->GetVariantAt(0));
            EXPECT_EQ(variants[kProgramFragment], errorPass.state.programs[kProgramFragment]->GetVariantAt(0));
        } else {
            EXPECT_EQ(variants[kProgramVertex], nullptr);
            EXPECT_EQ(variants[kProgramFragment], fragment->GetVariantAt(0));
        }
        // ResolvePrograms only queues the shader; it moves to the default here, so support is
        // checked after this call.
        Shader::ReplaceFailedWithDefault();
        EXPECT_EQ(shader->IsSupported(), !c.substituted);
    }
}

TEST_F(ShaderTest, WithoutFixedFunctionPassesAShadowOnlySubShaderGetsTheErrorPassInFront)
{
    Shader* errorShader = InstallErrorShader();
    ASSERT_NE(errorShader, nullptr);
    Pass* errorPass = Shader::GetDefaultCompiledShader()->GetSubShader(0).GetPass(0);
    GetGraphicsCaps().hasFixedFunction = false;
    ConsoleCapture console;
    // Subtraction is not supported, so the ForwardBase pass is removed and only the shadow caster
    // is left; the error pass then goes in at index 0.
    Shader* shader = AddShader(R"(Shader "Custom/ShadowsOnly" { SubShader {
        Pass { Tags { "LightMode" = "ForwardBase" } BlendOp Sub }
        Pass { Name "CASTER" Tags { "LightMode" = "ShadowCaster" } } } })", true);
    EXPECT_EQ(ConsoleCapture::Count("WARNING: Shader Unsupported: 'Custom/ShadowsOnly' - Inserting default pass.\n"), 1u);
    ASSERT_TRUE(shader->IsSupported());
    const SubShader& subShader = shader->GetCompiledShader()->GetSubShader(0);
    ASSERT_EQ(subShader.GetPassCount(), 2);
    EXPECT_EQ(subShader.GetPass(0), errorPass);
    // The error shader and this one each hold a reference to the same pass.
    EXPECT_EQ(errorPass->GetRefCount(), 2);
    // The inserted pass moves the caster from index 0 to 1, and the shadow lookup has to follow
    // it.
    EXPECT_EQ(shader->GetShadowCasterPass(0), subShader.GetPass(1));
}

TEST_F(ShaderTest, UnloadingTheDefaultLeavesTheShadersThatSharedItWithNone)
{
    Shader* errorShader = InstallErrorShader();
    Shader* unsupported = AddShader(kUnrunnable, true);
    Shader* plain = AddShader(kPlain, true);
    ASSERT_EQ(unsupported->GetCompiledShader(), Shader::GetDefaultCompiledShader());
    // The unsupported shader points at the very compiled object that goes away here, so its
    // pointer must be cleared too or it would dangle. The plain shader has a compiled form of its
    // own and keeps it.
    Shader::UnloadDefault();
    EXPECT_EQ(Shader::GetDefaultCompiledShader(), nullptr);
    EXPECT_EQ(errorShader->GetCompiledShader(), nullptr);
    EXPECT_EQ(unsupported->GetCompiledShader(), nullptr);
    EXPECT_NE(plain->GetCompiledShader(), nullptr);
    EXPECT_TRUE(plain->IsSupported());
}
