// orvane-test: game-scripts
// orvane-test: own-program (the effects' rows are replaced by recorders before their first use)
// The camera effects on the recording device: what each effect asks of the
// engine (temporaries, blits, material values, immediate-mode quads) for
// given settings and sources.
#include <gtest/gtest.h>

#include "ConsoleCapture.h"
#include "Effects/EffectCallSupport.h"
#include "Scripts/Effects/ImageEffectBase.h"
#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/Effects/PostEffectsDrawing.h"
#include "Scripts/Effects/TriangleMeshes.h"

using namespace EffectCalls;
using Lines = std::vector<std::string>;

namespace {

class EffectBases : public EffectCallTest {};

}  // namespace

TEST_F(EffectBases, VerifySupportSetsTheDepthBitOnlyWhenAskedAndChecksComputeFromLevelFifty)
{
    auto* effect = AddEffect<Effects::PostEffectsBase>();
    camera->set_depthTextureMode(2);
    Log().clear();
    EXPECT_TRUE(effect->VerifySupport(false));
    EXPECT_TRUE(Log().empty()) << "the depth mode is left alone";
    EXPECT_TRUE(effect->VerifySupport(true));
    EXPECT_EQ(camera->get_depthTextureMode(), 3);

    // Level 49 never asks for compute shaders; 50 does.
    GetGraphicsCaps().hasComputeShaders = true;
    GetGraphicsCaps().shaderLevel = 49;
    effect->VerifySupport(false);
    EXPECT_FALSE(effect->IsComputeSupported());
    GetGraphicsCaps().shaderLevel = 50;
    effect->VerifySupport(false);
    EXPECT_TRUE(effect->IsComputeSupported());

    // Depth passes, HDR does not: the component goes off.
    GetGraphicsCaps().supportsRenderTextureFormat[2] = false;
    EXPECT_FALSE(effect->VerifySupport(true, true));
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_FALSE(effect->supported);
    effect->set_enabled(true);
    EXPECT_TRUE(effect->supported) << "enabling runs OnEnable";

    // Without image effects every check fails.
    GetGraphicsCaps().npotRenderTextures = 0;
    EXPECT_FALSE(effect->VerifySupport(false));
    EXPECT_FALSE(effect->get_enabled());
}

TEST_F(EffectBases, EnsureMaterialReplacesAnotherShadersMaterialAndSwitchesOffForMissingOrUnsupportedShaders)
{
    auto* effect = AddEffect<Effects::PostEffectsBase>();
    OE::Shader* shader = MakeShader(1, "Mine");
    OE::Material* other = OE::Material::New(MakeShader(1, "Other"));
    OE::Material* made = effect->EnsureMaterial(shader, other);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, other);
    EXPECT_TRUE(OE::Object::op_Implicit(other)) << "the old material is left alive";
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(made)->GetHideFlags(), 4u);
    EXPECT_EQ(effect->EnsureMaterial(shader, made), made) << "a live material of the shader is kept";

    {
        ConsoleCapture console;
        EXPECT_EQ(effect->EnsureMaterial(nullptr, made), nullptr);
        EXPECT_EQ(ConsoleCapture::Count("Missing shader in Eye ("), 1u);
    }
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_TRUE(effect->supported) << "a missing shader leaves supported alone";
    effect->DisableEffect();
    EXPECT_FALSE(effect->supported);

    effect->set_enabled(true);
    OE::Shader* unsupported = MakeShader(0, "Broken");
    {
        ConsoleCapture console;
        EXPECT_EQ(effect->EnsureMaterial(unsupported, nullptr), nullptr);
        EXPECT_EQ(ConsoleCapture::Count("is not supported on this platform"), 1u);
        // The quiet form says nothing for an unsupported shader and stays on.
        effect->set_enabled(true);
        EXPECT_EQ(effect->TryCreateMaterial(unsupported, nullptr), nullptr);
        EXPECT_EQ(ConsoleCapture::Count("is not supported on this platform"), 1u);
    }
    EXPECT_TRUE(effect->get_enabled());
}

TEST_F(EffectBases, ImageEffectMaterialIsMadeOnceAndAgainAfterDisableAndStartChecksImageEffectSupport)
{
    auto* effect = AddEffect<Effects::ImageEffectBase>();
    effect->shader = MakeShader(1);
    OE::Material* first = effect->get_ImageEffectMaterial();
    EXPECT_EQ(effect->get_ImageEffectMaterial(), first);
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(first)->GetHideFlags(), 13u);
    effect->OnDisable();
    EXPECT_FALSE(OE::Object::op_Implicit(first));
    OE::Material* second = effect->get_ImageEffectMaterial();
    EXPECT_TRUE(OE::Object::op_Implicit(second));
    EXPECT_NE(second, first);

    effect->Start();
    EXPECT_TRUE(effect->get_enabled());
    GetGraphicsCaps().npotRenderTextures = 0;
    effect->Start();
    EXPECT_FALSE(effect->get_enabled()) << "no image effects, although the shader is supported";
}

TEST_F(EffectBases, EdgeQuadsAreOnePixelWideAndDrawnOncePerPass)
{
    auto* effect = AddEffect<Effects::PostEffectsBase>();
    OE::RenderTexture* target = NamedTexture("dst", 4, 2);
    OE::Material* material = OE::Material::New(MakeShader(2));
    Log().clear();
    effect->DrawEdgeQuads(target, material);
    const Lines vertices = LinesStarting("Vertex3");
    ASSERT_EQ(vertices.size(), 32u) << "eight quads";
    EXPECT_EQ(Lines(vertices.begin(), vertices.begin() + 16),
              (Lines{"Vertex3 0 0 0.1", "Vertex3 0.25 0 0.1", "Vertex3 0.25 1 0.1", "Vertex3 0 1 0.1",
                     "Vertex3 0.75 0 0.1", "Vertex3 1 0 0.1", "Vertex3 1 1 0.1", "Vertex3 0.75 1 0.1",
                     "Vertex3 0 0 0.1", "Vertex3 1 0 0.1", "Vertex3 1 0.5 0.1", "Vertex3 0 0.5 0.1",
                     "Vertex3 0 0.5 0.1", "Vertex3 1 0.5 0.1", "Vertex3 1 1 0.1", "Vertex3 0 1 0.1"}));
    const Lines coords = LinesStarting("TexCoord2");
    EXPECT_EQ(Lines(coords.begin(), coords.begin() + 4),
              (Lines{"TexCoord2 0 1", "TexCoord2 1 1", "TexCoord2 1 0", "TexCoord2 0 0"}));
    EXPECT_EQ(Log().front(), "SetActive dst");
    EXPECT_EQ(Log()[1], "PushMatrix");
    EXPECT_EQ(Log()[2], "LoadOrtho");
    EXPECT_EQ(Log().back(), "PopMatrix");
    EXPECT_EQ(LinesStarting("SetPass"), (Lines{"SetPass 0", "SetPass 1"}));

    // The drawing helper's border: one block of four quads per pass.
    Log().clear();
    Effects::PostEffectsDrawing::DrawBorder(target, OE::Material::New(MakeShader(3)));
    EXPECT_EQ(LinesStarting("Begin 7").size(), 3u);
    EXPECT_EQ(LinesStarting("Vertex3").size(), 48u);
}

TEST_F(EffectBases, TriangleMeshesAreCachedByPointCountAndRebuiltAfterADestroyedMesh)
{
    using Effects::TriangleMeshes;
    auto* meshes = TriangleMeshes::GetMeshes(200, 200);
    ASSERT_EQ(meshes->Count(), 2);
    EXPECT_EQ((*meshes)[0]->get_vertexCount(), 21666 * 3);
    EXPECT_EQ((*meshes)[1]->get_vertexCount(), 18334 * 3);
    EXPECT_EQ(TriangleMeshes::GetMeshes(100, 400), meshes) << "the same product";
    EXPECT_TRUE(TriangleMeshes::HasMeshes());

    OE::Object::DestroyImmediate((*meshes)[1]);
    EXPECT_FALSE(TriangleMeshes::HasMeshes());
    auto* rebuilt = TriangleMeshes::GetMeshes(200, 200);
    EXPECT_NE(rebuilt, meshes);
    EXPECT_TRUE(TriangleMeshes::HasMeshes());

    auto* empty = TriangleMeshes::GetMeshes(0, 5);
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_EQ(TriangleMeshes::GetMeshes(7, 0), empty);
    auto* last = TriangleMeshes::GetMeshes(10, 10);
    ASSERT_EQ(last->Count(), 1);
    TriangleMeshes::Cleanup();
    EXPECT_FALSE(TriangleMeshes::HasMeshes());
    EXPECT_FALSE(OE::Object::op_Implicit((*last)[0])) << "cleaning up destroys the cached meshes";
    EXPECT_TRUE(OE::Object::op_Implicit((*rebuilt)[0])) << "a replaced array is not destroyed";
}
