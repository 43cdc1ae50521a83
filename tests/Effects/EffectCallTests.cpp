// orvane-test: game-scripts
// orvane-test: own-program (the effects' rows are replaced by recorders before their first use)
// The camera effects on the recording device: what each effect asks of the
// engine (temporaries, blits, material values, immediate-mode quads) for
// given settings and sources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "ConsoleCapture.h"
#include "Effects/EffectCallSupport.h"
#include "Scripts/Effects/Antialiasing.h"
#include "Scripts/Effects/Blur.h"
#include "Scripts/Effects/ColorCorrectionRamp.h"
#include "Scripts/Effects/ContrastStretch.h"
#include "Scripts/Effects/Glow.h"
#include "Scripts/Effects/Grayscale.h"
#include "Scripts/Effects/ImageEffectBase.h"
#include "Scripts/Effects/MotionBlur.h"
#include "Scripts/Effects/NoiseAndGrain.h"
#include "Scripts/Effects/NoiseAndScratches.h"
#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/Effects/PostEffectsDrawing.h"
#include "Scripts/Effects/ScreenSpaceAmbientObscurance.h"
#include "Scripts/Effects/ScreenSpaceAmbientOcclusion.h"
#include "Scripts/Effects/SepiaTone.h"
#include "Scripts/Effects/TriangleMeshes.h"
#include "Scripts/Effects/Twirl.h"
#include "Scripts/Effects/Vortex.h"

using namespace EffectCalls;
using Lines = std::vector<std::string>;

namespace {

// Adds nothing to the fixture; it gives the tests of the shared base classes and drawing helpers
// their own group name.
class EffectBases : public EffectCallTest {};

}  // namespace

// Walks through one component's checks in turn: depth, compute, HDR, and finally image effects as
// a whole. The steps build on each other, as the depth mode and the enabled state carry over.
TEST_F(EffectBases, VerifySupportSetsTheDepthBitOnlyWhenAskedAndChecksComputeFromLevelFifty)
{
    auto* effect = AddEffect<Effects::PostEffectsBase>();
    camera->set_depthTextureMode(2);
    // Setting the mode to 2 was itself logged, and the next check needs an empty log.
    Log().clear();
    EXPECT_TRUE(effect->VerifySupport(false));
    EXPECT_TRUE(Log().empty()) << "the depth mode is left alone";
    EXPECT_TRUE(effect->VerifySupport(true));
    // The depth bit is added to what was there: 2 | 1 = 3. Overwriting the mode would give 1 and
    // lose another effect's request.
    EXPECT_EQ(camera->get_depthTextureMode(), 3);

    // Level 49 never asks for compute shaders; 50 does.
    GetGraphicsCaps().hasComputeShaders = true;
    // Compute shaders are reported as present in both halves, so the level alone decides the
    // outcome.
    GetGraphicsCaps().shaderLevel = 49;
    effect->VerifySupport(false);
    EXPECT_FALSE(effect->IsComputeSupported());
    GetGraphicsCaps().shaderLevel = 50;
    effect->VerifySupport(false);
    EXPECT_TRUE(effect->IsComputeSupported());

    // Depth passes, HDR does not: the component goes off.
    GetGraphicsCaps().supportsRenderTextureFormat[2] = false;
    // A failed check does two things, and both are tested: it turns the component off and it
    // clears supported.
    EXPECT_FALSE(effect->VerifySupport(true, true));
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_FALSE(effect->supported);
    // Enabling sets supported back to true without a new check, although the format is still
    // missing. The step also gives the last check an enabled component to turn off.
    effect->set_enabled(true);
    EXPECT_TRUE(effect->supported) << "enabling runs OnEnable";

    // Without image effects every check fails.
    GetGraphicsCaps().npotRenderTextures = 0;
    // Fails even though depth is not asked for. SetUp resets the capabilities, so nothing has to
    // be restored afterwards.
    EXPECT_FALSE(effect->VerifySupport(false));
    EXPECT_FALSE(effect->get_enabled());
}

// Covers the four outcomes of asking for a material: replaced, kept, refused for a missing shader
// and refused for an unsupported one.
TEST_F(EffectBases, EnsureMaterialReplacesAnotherShadersMaterialAndSwitchesOffForMissingOrUnsupportedShaders)
{
    auto* effect = AddEffect<Effects::PostEffectsBase>();
    OE::Shader* shader = MakeShader(1, "Mine");
    OE::Material* other = OE::Material::New(MakeShader(1, "Other"));
    // The material passed in belongs to a different shader, so it cannot be reused and a new one
    // is returned.
    OE::Material* made = effect->EnsureMaterial(shader, other);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, other);
    EXPECT_TRUE(OE::Object::op_Implicit(other)) << "the old material is left alive";
    // Reads the flags from the engine object behind the script wrapper. They differ from the 13
    // that ImageEffectBase gives its material.
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(made)->GetHideFlags(), 4u);
    EXPECT_EQ(effect->EnsureMaterial(shader, made), made) << "a live material of the shader is kept";

    {
        ConsoleCapture console;
        // A live material does not help when the shader is null: the result is null and the
        // component goes off. The captured message carries the name of the camera object.
        EXPECT_EQ(effect->EnsureMaterial(nullptr, made), nullptr);
        EXPECT_EQ(ConsoleCapture::Count("Missing shader in Eye ("), 1u);
    }
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_TRUE(effect->supported) << "a missing shader leaves supported alone";
    // DisableEffect goes further than the missing shader did, as it clears supported too.
    effect->DisableEffect();
    EXPECT_FALSE(effect->supported);

    // Needed because DisableEffect left the component off; the next case has to see it go from on
    // to off or stay on.
    effect->set_enabled(true);
    OE::Shader* unsupported = MakeShader(0, "Broken");
    {
        ConsoleCapture console;
        EXPECT_EQ(effect->EnsureMaterial(unsupported, nullptr), nullptr);
        EXPECT_EQ(ConsoleCapture::Count("is not supported on this platform"), 1u);
        // The quiet form says nothing for an unsupported shader and stays on.
        effect->set_enabled(true);
        // Both calls run under one capture, so a count that is still 1 after this call shows that
        // it printed nothing.
        EXPECT_EQ(effect->TryCreateMaterial(unsupported, nullptr), nullptr);
        EXPECT_EQ(ConsoleCapture::Count("is not supported on this platform"), 1u);
    }
    // The component was enabled just before the quiet call, so this shows that TryCreateMaterial
    // leaves it on.
    EXPECT_TRUE(effect->get_enabled());
}

// Follows the cached material of ImageEffectBase through its life: made at first use, returned
// again, destroyed on disable, made anew.
TEST_F(EffectBases, ImageEffectMaterialIsMadeOnceAndAgainAfterDisableAndStartChecksImageEffectSupport)
{
    auto* effect = AddEffect<Effects::ImageEffectBase>();
    effect->shader = MakeShader(1);
    OE::Material* first = effect->get_ImageEffectMaterial();
    EXPECT_EQ(effect->get_ImageEffectMaterial(), first);
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(first)->GetHideFlags(), 13u);
    // Called directly, so the component itself stays enabled and the getter can be used again
    // right after.
    effect->OnDisable();
    // The engine object is gone, but the script object can still be examined, which is why first
    // may be tested here and compared below.
    EXPECT_FALSE(OE::Object::op_Implicit(first));
    OE::Material* second = effect->get_ImageEffectMaterial();
    EXPECT_TRUE(OE::Object::op_Implicit(second));
    EXPECT_NE(second, first);

    effect->Start();
    EXPECT_TRUE(effect->get_enabled());
    GetGraphicsCaps().npotRenderTextures = 0;
    // The second Start differs from the first in the capabilities alone, so the shader cannot be
    // the reason for switching off.
    effect->Start();
    EXPECT_FALSE(effect->get_enabled()) << "no image effects, although the shader is supported";
}

// The target is 4 by 2 pixels, so one pixel is 1 / 4 = 0.25 wide and 1 / 2 = 0.5 high in the unit
// square. These sizes print exactly and make the four edges easy to tell apart.
TEST_F(EffectBases, EdgeQuadsAreOnePixelWideAndDrawnOncePerPass)
{
    auto* effect = AddEffect<Effects::PostEffectsBase>();
    OE::RenderTexture* target = NamedTexture("dst", 4, 2);
    OE::Material* material = OE::Material::New(MakeShader(2));
    Log().clear();
    effect->DrawEdgeQuads(target, material);
    const Lines vertices = LinesStarting("Vertex3");
    // Two passes of four quads with four vertices: 2 * 4 * 4 = 32. The comparison below takes the
    // first 16, which is the first pass: left, right, bottom and top edge.
    ASSERT_EQ(vertices.size(), 32u) << "eight quads";
    EXPECT_EQ(Lines(vertices.begin(), vertices.begin() + 16),
              (Lines{"Vertex3 0 0 0.1", "Vertex3 0.25 0 0.1", "Vertex3 0.25 1 0.1", "Vertex3 0 1 0.1",
                     "Vertex3 0.75 0 0.1", "Vertex3 1 0 0.1", "Vertex3 1 1 0.1", "Vertex3 0.75 1 0.1",
                     "Vertex3 0 0 0.1", "Vertex3 1 0 0.1", "Vertex3 1 0.5 0.1", "Vertex3 0 0.5 0.1",
                     "Vertex3 0 0.5 0.1", "Vertex3 1 0.5 0.1", "Vertex3 1 1 0.1", "Vertex3 0 1 0.1"}));
    const Lines coords = LinesStarting("TexCoord2");
    // The vertices start at y = 0 while v starts at 1, so the texture runs against the vertical
    // direction of the quad.
    EXPECT_EQ(Lines(coords.begin(), coords.begin() + 4),
              (Lines{"TexCoord2 0 1", "TexCoord2 1 1", "TexCoord2 1 0", "TexCoord2 0 0"}));
    // The target is made active before anything is drawn, and the matrix is pushed before
    // LoadOrtho replaces it. The closing PopMatrix puts the caller's matrix back.
    EXPECT_EQ(Log().front(), "SetActive dst");
    EXPECT_EQ(Log()[1], "PushMatrix");
    EXPECT_EQ(Log()[2], "LoadOrtho");
    EXPECT_EQ(Log().back(), "PopMatrix");
    EXPECT_EQ(LinesStarting("SetPass"), (Lines{"SetPass 0", "SetPass 1"}));

    // The drawing helper's border: one block of four quads per pass.
    Log().clear();
    Effects::PostEffectsDrawing::DrawBorder(target, OE::Material::New(MakeShader(3)));
    // DrawBorder opens one Begin for a whole pass, so three passes give three blocks and 3 * 4 * 4
    // = 48 vertices.
    EXPECT_EQ(LinesStarting("Begin 7").size(), 3u);
    EXPECT_EQ(LinesStarting("Vertex3").size(), 48u);
}

// The cache key is the product of the two arguments, and a cached array counts as usable only
// while its meshes are alive.
TEST_F(EffectBases, TriangleMeshesAreCachedByPointCountAndRebuiltAfterADestroyedMesh)
{
    using Effects::TriangleMeshes;
    auto* meshes = TriangleMeshes::GetMeshes(200, 200);
    ASSERT_EQ(meshes->Count(), 2);
    // 200 * 200 = 40000 points take three vertices each. The first mesh holds 21666 of them, which
    // is 64998 vertices, and the second the remaining 40000 - 21666 = 18334.
    EXPECT_EQ((*meshes)[0]->get_vertexCount(), 21666 * 3);
    EXPECT_EQ((*meshes)[1]->get_vertexCount(), 18334 * 3);
    // 100 * 400 is 40000 as well, so the very same array comes back.
    EXPECT_EQ(TriangleMeshes::GetMeshes(100, 400), meshes) << "the same product";
    EXPECT_TRUE(TriangleMeshes::HasMeshes());

    // One dead mesh out of two is enough to make the cache count as empty, and the next request
    // builds a new array instead of repairing the old one.
    OE::Object::DestroyImmediate((*meshes)[1]);
    EXPECT_FALSE(TriangleMeshes::HasMeshes());
    auto* rebuilt = TriangleMeshes::GetMeshes(200, 200);
    EXPECT_NE(rebuilt, meshes);
    EXPECT_TRUE(TriangleMeshes::HasMeshes());

    auto* empty = TriangleMeshes::GetMeshes(0, 5);
    // A product of 0 gives an empty array, not null. 7 * 0 is the same product as 0 * 5, so the
    // next line gets the same array.
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_EQ(TriangleMeshes::GetMeshes(7, 0), empty);
    // Replaces the empty array in the cache with 10 * 10 = 100 points, which fit in one mesh.
    auto* last = TriangleMeshes::GetMeshes(10, 10);
    ASSERT_EQ(last->Count(), 1);
    TriangleMeshes::Cleanup();
    EXPECT_FALSE(TriangleMeshes::HasMeshes());
    // The array can still be read through last after the cleanup; what has gone is the mesh inside
    // it.
    EXPECT_FALSE(OE::Object::op_Implicit((*last)[0])) << "cleaning up destroys the cached meshes";
    // Cleanup reaches just the array that is cached at the time. An array replaced earlier keeps
    // its meshes.
    EXPECT_TRUE(OE::Object::op_Implicit((*rebuilt)[0])) << "a replaced array is not destroyed";
}

namespace {

class FirstSet : public EffectCallTest {
protected:
    // For effects whose shader sits in a field named shader. The shader is set after the component
    // was added and has one pass.
    template <class T>
    T* WithShader()
    {
        T* effect = AddEffect<T>();
        effect->shader = MakeShader(1);
        return effect;
    }
};

}  // namespace

// Both effects divide each side by 4 and drop the rest: 1023 / 4 gives 255 and 767 / 4 gives 191.
// Sides just below a multiple of 4 would expose rounding up.
TEST_F(FirstSet, BlurAndGlowWorkAtAQuarterOfTheSourceRoundedDown)
{
    auto* blur = AddEffect<Effects::Blur>();
    blur->blurShader = MakeShader(1);
    auto* glow = AddEffect<Effects::Glow>();
    glow->blurShader = glow->compositeShader = glow->downsampleShader = MakeShader(1);
    OE::RenderTexture* source = NamedTexture("src", 1023, 767);
    OE::RenderTexture* destination = NamedTexture("dst", 1023, 767);
    // The plus turns each lambda into a plain function pointer. Both then have one type, which the
    // list needs; that is also why each takes both effects and uses one.
    for (auto* run : {+[](Effects::Blur* b, Effects::Glow*, OE::RenderTexture* s, OE::RenderTexture* d) {
                          b->OnRenderImage(s, d);
                      },
                      +[](Effects::Blur*, Effects::Glow* g, OE::RenderTexture* s, OE::RenderTexture* d) {
                          g->OnRenderImage(s, d);
                      }})
    {
        Log().clear();
        run(blur, glow, source, destination);
        // Lines(4, text) is four equal entries, so the number of temporaries and their sizes are
        // checked together. The next line expects as many releases.
        EXPECT_EQ(LinesStarting("GetTemporary"), Lines(4, "GetTemporary 255x191"));
        EXPECT_EQ(LinesStarting("Release").size(), 4u);
    }

    // Without cone-tap passes only the down-sample remains.
    blur->passCount = 0;
    Log().clear();
    blur->OnRenderImage(source, destination);
    // One four-tap blit into the quarter-size buffer, then a plain copy to the destination. The
    // prefix takes in all three blit rows, so nothing else was drawn.
    EXPECT_EQ(LinesStarting("Blit"), (Lines{"BlitMultiTap src tmp 255x191 (-1, -1) (-1, 1) (1, 1) (1, -1)",
                                            "Blit tmp 255x191 dst"}));
}

// An intensity out of range is written back clamped, and the alphas sent to the materials follow
// from the stored value.
TEST_F(FirstSet, GlowClampsAndStoresItsSettingsAndDerivesItsAlphas)
{
    auto* glow = AddEffect<Effects::Glow>();
    glow->blurShader = glow->compositeShader = glow->downsampleShader = MakeShader(1);
    OE::RenderTexture* source = NamedTexture("src", 64, 64);
    struct Case {
        float intensity;
        float stored;
        const char* blurColour;
        const char* compositeColour;
    };
    // An intensity of 20 is stored as 10. The composite alpha follows the intensity but stops at
    // 1, so 10 gives 1 and 0.4 gives 0.4; the blur alpha is 1.25 in the first case and 0.25 in the
    // second.
    const Case cases[] = {{20.0f, 10.0f, "SetColor _Color (1, 1, 1, 1.25)", "SetColor _Color (1, 1, 1, 1)"},
                          {0.4f, 0.4f, "SetColor _Color (1, 1, 1, 0.25)", "SetColor _Color (1, 1, 1, 0.40000001)"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.intensity);
        glow->intensity = c.intensity;
        Log().clear();
        // A null destination is allowed here; the test looks at the material values and the stored
        // setting.
        glow->OnRenderImage(source, nullptr);
        EXPECT_EQ(glow->intensity, c.stored);
        const Lines colours = LinesStarting("SetColor");
        // The order of the three calls is down-sample tint, blur, composite, and the indices below
        // depend on it.
        ASSERT_EQ(colours.size(), 3u);
        EXPECT_EQ(colours[0], "SetColor _Color (1, 1, 1, 0)") << "the tint's alpha over 4";
        EXPECT_EQ(colours[1], c.blurColour);
        EXPECT_EQ(colours[2], c.compositeColour);
    }
    glow->spreadPerPass = 0.2f;
    Log().clear();
    glow->OnRenderImage(source, nullptr);
    // A spread of 0.2 is below the lower limit and is stored as 0.5.
    EXPECT_EQ(glow->spreadPerPass, 0.5f);
    const Lines taps = LinesStarting("BlitMultiTap");
    ASSERT_EQ(taps.size(), 3u);
    // The third tap reads and writes quarter-size buffers, 64 / 4 = 16, which share a name in the
    // log.
    EXPECT_EQ(taps[2], "BlitMultiTap tmp 16x16 tmp 16x16 (1.5, 1.5) (-1.5, 1.5) (1.5, -1.5) (-1.5, -1.5)");
}

// The effect keeps its own accumulation texture between frames, so the test runs several frames
// and watches what happens to that texture.
TEST_F(FirstSet, MotionBlurKeepsAtMostNinetyTwoPercentAndRestartsOnANewSize)
{
    auto* blur = WithShader<Effects::MotionBlur>();
    blur->keepAmount = 1.0f;
    OE::RenderTexture* source = NamedTexture("src", 64, 32);
    blur->OnRenderImage(source, nullptr);
    EXPECT_FLOAT_EQ(blur->keepAmount, 0.92f);
    // The value sent is 1 minus the stored amount. 0.92f lies slightly above 0.92, so the
    // difference is logged as 0.079999983 instead of 0.08.
    EXPECT_EQ(LinesStarting("SetFloat"), (Lines{"SetFloat _Intensity 0.079999983"}));
    // The accumulation comes from the effect and not from NamedTexture, so it gets its name here,
    // after the first frame has made it.
    Names()[blur->accumulation] = "acc";
    Log().clear();
    blur->OnRenderImage(source, nullptr);
    // The source is blended into the accumulation, and the accumulation is then copied to the
    // destination, which is null here.
    EXPECT_EQ(LinesStarting("Blit"), (Lines{"BlitMaterial src acc -1", "Blit acc null"}));

    // A new size: the first frame is copied in unblurred.
    OE::RenderTexture* larger = NamedTexture("large", 128, 64);
    Log().clear();
    blur->OnRenderImage(larger, nullptr);
    // The question mark is the new accumulation, which has no name yet. A plain Blit in front, and
    // not a material blit, means that nothing of the old size is mixed in.
    EXPECT_EQ(LinesStarting("Blit").front(), "Blit large ?");
    EXPECT_EQ(blur->accumulation->get_width(), 128);
    // Held separately, so that the check after disabling does not depend on what the effect does
    // with its field.
    OE::RenderTexture* accumulation = blur->accumulation;
    blur->set_enabled(false);
    EXPECT_FALSE(OE::Object::op_Implicit(accumulation)) << "disabling destroys the accumulation";
}

// The temporaries show the chain of reductions, and two delta times show how the adaptation
// depends on the clock.
TEST_F(FirstSet, ContrastStretchHalvesToOneTexelAndAdaptsFrameRateIndependently)
{
    auto* stretch = AddEffect<Effects::ContrastStretch>();
    stretch->luminanceShader = stretch->reduceShader = stretch->adaptShader = stretch->applyShader = MakeShader(1);
    OE::RenderTexture* source = NamedTexture("src", 640, 480);
    Stand().deltaTime = 1.0f / 60.0f;
    stretch->OnRenderImage(source, nullptr);
    // The first buffer has the source's size. After that each side is halved and rounded down but
    // kept at 1 or more: 20x15 gives 10x7, 5x3 gives 2x1, and 2x1 gives 1x1.
    EXPECT_EQ(LinesStarting("GetTemporary"),
              (Lines{"GetTemporary 640x480", "GetTemporary 320x240", "GetTemporary 160x120", "GetTemporary 80x60",
                     "GetTemporary 40x30", "GetTemporary 20x15", "GetTemporary 10x7", "GetTemporary 5x3",
                     "GetTemporary 2x1", "GetTemporary 1x1"}));
    EXPECT_EQ(LinesStarting("Release").size(), 10u);
    const Lines params = LinesStarting("SetColor _AdaptParams");
    ASSERT_EQ(params.size(), 1u);
    float lerp = 0.0f;
    ASSERT_EQ(std::sscanf(params[0].c_str(), "SetColor _AdaptParams (%g", &lerp), 1);
    // The share is 1 - 0.98^(30 * deltaTime). At 1/60 s the exponent is 0.5, so two frames at 60
    // per second adapt as far as one frame at 30.
    EXPECT_FLOAT_EQ(lerp, 1.0f - std::pow(0.98f, 0.5f));
    // The effect swaps between two adaptation textures, and the index flips each frame: 1 after
    // this frame, then 0, then 1 again.
    EXPECT_EQ(stretch->currentAdaptIndex, 1);

    Stand().deltaTime = 0.0f;
    Log().clear();
    stretch->OnRenderImage(source, nullptr);
    // With no time passed the formula would give 1 - 0.98^0 = 0, but the effect holds the share at
    // 0.01 or more.
    EXPECT_EQ(LinesStarting("SetColor _AdaptParams"), (Lines{"SetColor _AdaptParams (0.0099999998, 0.2, 0.60000002, 0)"}));
    EXPECT_EQ(stretch->currentAdaptIndex, 0);

    // A single texel needs no reduce pass.
    Log().clear();
    stretch->OnRenderImage(NamedTexture("one", 1, 1), nullptr);
    // The source is already 1x1, so the luminance buffer is the whole chain.
    EXPECT_EQ(LinesStarting("GetTemporary"), (Lines{"GetTemporary 1x1"}));
    EXPECT_EQ(stretch->currentAdaptIndex, 1);
}

// Renders the same texture twice, the second time reported as upside down, so a difference in the
// material values can come from the orientation alone.
TEST_F(FirstSet, DistortionTurnsTheOtherWayAroundTheMirroredCentreOnAnUpsideDownSource)
{
    auto* twirl = WithShader<Effects::Twirl>();
    twirl->center = {0.5f, 0.25f};
    OE::RenderTexture* source = NamedTexture("src", 64, 64);
    twirl->OnRenderImage(source, nullptr);
    // 0.87266463 is 50 degrees in radians.
    EXPECT_EQ(LinesStarting("SetFloat"), (Lines{"SetFloat _Angle 0.87266463"}));
    EXPECT_EQ(LinesStarting("SetColor"), (Lines{"SetColor _CenterRadius (0.5, 0.25, 0.30000001, 0.30000001)"}));
    Stand().flipped.push_back(source);
    Log().clear();
    twirl->OnRenderImage(source, nullptr);
    EXPECT_EQ(LinesStarting("SetFloat"), (Lines{"SetFloat _Angle -0.87266463"}));
    // The centre is mirrored in y, 1 - 0.25 = 0.75, while x and both radii stay as they were. The
    // angle above changed its sign only.
    EXPECT_EQ(LinesStarting("SetColor"), (Lines{"SetColor _CenterRadius (0.5, 0.75, 0.30000001, 0.30000001)"}));
}

// The tiling is the screen size over the grain texture's size times the grain size, checked first
// at the default settings and then with settings that are too small.
TEST_F(FirstSet, NoiseAndScratchesTileTheGrainOverTheScreenAndClampRateAndSize)
{
    auto* noise = AddEffect<Effects::NoiseAndScratches>();
    noise->primaryShader = noise->colorGrainShader = MakeShader(1);
    noise->grainTexture = NamedTexture("grain", 256, 256);
    noise->scratchTexture = NamedTexture("scratch", 512, 256);
    noise->Start();
    OE::RenderTexture* source = NamedTexture("src", 1024, 768);
    // Returns the last two components of the first _GrainOffsetScale line. The skipped %*s stands
    // for the property name, which find then checks; the first two components, the offset, are
    // left out of the test. Without such a line the result is (-1, -1), which no expectation
    // equals.
    auto tiling = [&] {
        float x = 0, y = 0, z = 0, w = 0;
        for (const std::string& line : LinesStarting("SetColor"))
            if (std::sscanf(line.c_str(), "SetColor %*s (%g, %g, %g, %g)", &x, &y, &z, &w) == 4 &&
                line.find("_GrainOffsetScale") != std::string::npos)
                return std::pair<float, float>(z, w);
        return std::pair<float, float>(-1, -1);
    };
    Log().clear();
    noise->OnRenderImage(source, nullptr);
    // 1024 / (256 * 2) = 2 across and 768 / (256 * 2) = 1.5 down.
    EXPECT_EQ(tiling(), (std::pair<float, float>(2.0f, 1.5f)));

    noise->scratchRate = 0.0f;
    noise->grainSize = 0.0f;
    // With the time used up, this frame has to choose a new one, which the last check then bounds.
    noise->scratchTimeLeft = 0.0f;
    Log().clear();
    noise->OnRenderImage(source, nullptr);
    // A rate of 0 would leave 2 / rate without a value, so it is raised to 1 and the bound becomes
    // 2 / 1 = 2.
    EXPECT_EQ(noise->scratchRate, 1.0f);
    EXPECT_FLOAT_EQ(noise->grainSize, 0.1f);
    // The grain size is raised from 0 to 0.1: 1024 / (256 * 0.1) = 40.
    EXPECT_FLOAT_EQ(tiling().first, 40.0f) << "grain tiling factor 10";
    EXPECT_LE(noise->scratchTimeLeft, 2.0f) << "at most 2 / rate";
}

namespace {

class SecondSet : public EffectCallTest {
protected:
    // The four components of the first logged vector of that property.
    std::vector<float> Vector(const std::string& property)
    {
        // The space after the property keeps a shorter name from matching a longer one that begins
        // the same way.
        for (const std::string& line : LinesStarting("SetColor " + property + " "))
        {
            float x = 0, y = 0, z = 0, w = 0;
            // Skips to the opening bracket: "SetColor " has 9 characters, then come the property
            // and one more space, so 10 plus the property's length.
            if (std::sscanf(line.c_str() + 10 + property.size(), "(%g, %g, %g, %g)", &x, &y, &z, &w) == 4)
                return {x, y, z, w};
        }
        // Empty when the property was not set. Callers either compare the whole vector or check
        // the size before they index it.
        return {};
    }
};

}  // namespace

// Runs one component through a reduced buffer, clamped settings and no blur, and then a second one
// whose shader has too few passes.
TEST_F(SecondSet, AmbientOcclusionClampsItsSettingsAndTilesTheNoiseOverTheReducedBuffer)
{
    auto* ssao = AddEffect<Effects::ScreenSpaceAmbientOcclusion>();
    ssao->occlusionShader = MakeShader(5);
    ssao->noiseTexture = OE::Texture2D::New(64, 64);
    ssao->downsampling = 3;
    ssao->Start();
    ASSERT_TRUE(ssao->supported);
    OE::RenderTexture* source = NamedTexture("src", 1280, 720);
    Log().clear();
    ssao->OnRenderImage(source, NamedTexture("dst", 1280, 720));
    // 1280 / 3 gives 426 and 720 / 3 gives 240 for the occlusion buffer; the two blur buffers have
    // the full size.
    EXPECT_EQ(LinesStarting("GetTemporary"),
              (Lines{"GetTemporary 426x240", "GetTemporary 1280x720", "GetTemporary 1280x720"}));
    // The noise texture is 64 texels wide and high, so it repeats 426 / 64 = 6.65625 times across
    // the reduced buffer and 240 / 64 = 3.75 times down it.
    EXPECT_EQ(Vector("_NoiseScale"), (std::vector<float>{6.65625f, 3.75f, 0.0f, 0.0f}));
    // Occlusion goes into the small buffer with pass 1, pass 3 blurs twice, and pass 4 puts the
    // result over the source. A "null" source means that the blit was given no texture.
    EXPECT_EQ(LinesStarting("BlitMaterial"),
              (Lines{"BlitMaterial null tmp 426x240 1", "BlitMaterial null tmp 1280x720 3",
                     "BlitMaterial src tmp 1280x720 3", "BlitMaterial src dst 4"}));
    EXPECT_EQ(LinesStarting("Release").size(), 3u);

    ssao->downsampling = 0;
    ssao->blurWidth = 7;
    Log().clear();
    ssao->OnRenderImage(source, nullptr);
    // Both settings are written back: a down-sampling of 0 becomes 1, and a blur width of 7
    // becomes 4.
    EXPECT_EQ(ssao->downsampling, 1);
    EXPECT_EQ(ssao->blurWidth, 4);
    // Vector returns the first match, so this is the horizontal blur: four texels of a 1280-pixel
    // source and nothing in y.
    EXPECT_EQ(Vector("_BlurOffsets"), (std::vector<float>{4.0f / 1280.0f, 0.0f, 0.0f, 0.0f}));

    // Without blur: one occlusion pass reading the source, then the composite.
    ssao->blurWidth = 0;
    Log().clear();
    ssao->OnRenderImage(source, nullptr);
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src tmp 1280x720 1", "BlitMaterial src null 4"}));

    auto* fourPasses = AddEffect<Effects::ScreenSpaceAmbientOcclusion>();
    // One pass short. The composite above uses pass 4, which a shader with passes 0 to 3 does not
    // have, so Start turns the component off.
    fourPasses->occlusionShader = MakeShader(4);
    fourPasses->Start();
    EXPECT_FALSE(fourPasses->get_enabled());
    EXPECT_FALSE(fourPasses->supported);
}

// Covers the chain of buffers, the values taken from the camera and the plain copy on a device
// that lacks image effects.
TEST_F(SecondSet, ObscuranceHalvesWithTheShiftAndReadsProjectionInfoFromTheCamera)
{
    auto* effect = AddEffect<Effects::ScreenSpaceAmbientObscurance>();
    effect->obscuranceShader = MakeShader(5);
    effect->downsampleShift = 1;
    effect->Start();
    EXPECT_EQ(camera->get_depthTextureMode() & 1, 1) << "depth is asked for";
    Log().clear();
    effect->OnRenderImage(NamedTexture("src", 1001, 601), NamedTexture("dst", 1001, 601));
    // A shift of 1 halves and rounds down: 1001 becomes 500 and 601 becomes 300. The other three
    // buffers have the full size.
    EXPECT_EQ(LinesStarting("GetTemporary"), (Lines{"GetTemporary 500x300", "GetTemporary 1001x601",
                                                     "GetTemporary 1001x601", "GetTemporary 1001x601"}));
    // Pass 0 computes into the small buffer, pass 4 brings it to full size, pass 1 blurs twice and
    // pass 2 combines it with the source. The full-size buffers share a name, so the log does not
    // show which of them is read.
    EXPECT_EQ(LinesStarting("BlitMaterial"),
              (Lines{"BlitMaterial src tmp 500x300 0", "BlitMaterial tmp 500x300 tmp 1001x601 4",
                     "BlitMaterial tmp 1001x601 tmp 1001x601 1", "BlitMaterial tmp 1001x601 tmp 1001x601 1",
                     "BlitMaterial src dst 2"}));
    const OE::Matrix4x4 projection = camera->get_projectionMatrix();
    // Asserted first because the reciprocals below rest on it: with these two entries at 0, the
    // last two components come down to 1 / item 0 and 1 / item 5.
    ASSERT_EQ(projection.get_Item(2), 0.0f);
    ASSERT_EQ(projection.get_Item(6), 0.0f);
    const std::vector<float> info = Vector("_ProjInfo");
    ASSERT_EQ(info.size(), 4u);
    EXPECT_FLOAT_EQ(info[2], 1.0f / projection.get_Item(0));
    EXPECT_FLOAT_EQ(info[3], 1.0f / projection.get_Item(5));

    // An unsupported device copies the image once per frame.
    GetGraphicsCaps().npotRenderTextures = 0;
    effect->set_enabled(true);
    Log().clear();
    {
        ConsoleCapture quiet;
        effect->OnRenderImage(NamedTexture("src", 1001, 601), NamedTexture("dst", 1001, 601));
    }
    // The prefix would also match material blits, so a single line means that the image was copied
    // and nothing else was drawn.
    EXPECT_EQ(LinesStarting("Blit"), (Lines{"Blit src dst"}));
}

// The shader has three passes because mode 6 with sharpResolve uses pass 2. One shader serves the
// seven modes, so a mode is told apart by its calls and not by its shader.
TEST_F(SecondSet, AntialiasingCopiesForUnknownModesAndRunsModesTwoAndSixAsTheirPassesSay)
{
    auto* effect = AddEffect<Effects::Antialiasing>();
    OE::Shader* shader = MakeShader(3);
    effect->mode0Shader = effect->mode1Shader = effect->mode2Shader = effect->mode3Shader = effect->mode4Shader =
        effect->mode5Shader = effect->mode6Shader = shader;
    effect->Start();
    OE::RenderTexture* source = NamedTexture("src", 64, 48);
    OE::RenderTexture* destination = NamedTexture("dst", 64, 48);
    // One number on either side of the modes that have a shader, 0 to 6. Both have to end in a
    // plain copy, so that the destination still gets an image.
    for (int32_t mode : {7, -1})
    {
        effect->mode = mode;
        Log().clear();
        effect->OnRenderImage(source, destination);
        EXPECT_EQ(LinesStarting("Blit"), (Lines{"Blit src dst"})) << mode;
    }
    effect->mode = 2;
    Log().clear();
    effect->OnRenderImage(source, destination);
    // Mode 2 changes the source texture itself: level 4 while it draws, then 0. The second line
    // matters, because the source belongs to the caller.
    EXPECT_EQ(LinesStarting("anisoLevel"), (Lines{"anisoLevel src 4", "anisoLevel src 0"}));

    effect->mode = 6;
    effect->sharpResolve = true;
    Log().clear();
    effect->OnRenderImage(source, destination);
    EXPECT_EQ(LinesStarting("GetTemporary"), (Lines{"GetTemporary 64x48"}));
    // Two steps through one buffer of the source's size: pass 0 fills it and pass 2 writes the
    // destination.
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src tmp 64x48 0", "BlitMaterial tmp 64x48 dst 2"}));
    EXPECT_EQ(LinesStarting("Release"), (Lines{"Release tmp 64x48"}));
}

// Compares drawing straight to the destination with drawing into a reduced buffer, and ends with
// the case of no noise texture.
TEST_F(SecondSet, NoiseAndGrainCoversTheScreenInSixtyFourPixelCellsAndSoftensIntoASmallerBuffer)
{
    auto* grain = AddEffect<Effects::NoiseAndGrain>();
    grain->grainShader = MakeShader(3);
    grain->noiseTexture = OE::Texture2D::New(64, 64);
    Log().clear();
    grain->OnRenderImage(NamedTexture("src", 1024, 768), NamedTexture("dst", 1024, 768));
    // The first component is the mid grey itself, and the next two follow from it: 1 / (1 - 0.2) =
    // 1.25 and -1 / 0.2 = -5.
    EXPECT_EQ(Vector("_MidGrey"), (std::vector<float>{0.2f, 1.25f, -5.0f, 0.0f}));
    const Lines vertices = LinesStarting("Vertex3");
    // 1024 / 64 gives the 16 columns. The 13 rows are one more than 768 / 64 = 12, and each cell
    // has four vertices.
    EXPECT_EQ(vertices.size(), 16u * 13u * 4u) << "16 columns of 13 cells";
    // A cell is 64 / 1024 = 0.0625 wide and, on the next line, 64 / 768 = 0.0833333 high.
    EXPECT_EQ(vertices[1], "Vertex3 0.0625 0 0.1");
    EXPECT_EQ(vertices[2], "Vertex3 0.0625 0.0833333 0.1");
    EXPECT_EQ(LinesStarting("SetPass"), (Lines{"SetPass 0"}));

    grain->softness = 1.0f;
    Log().clear();
    grain->OnRenderImage(NamedTexture("src", 1000, 800), NamedTexture("dst", 1000, 800));
    EXPECT_FLOAT_EQ(grain->softness, 0.99f);
    // 1 - 0.99f falls slightly short of 0.01, so 1000 and 800 scaled by it end just below 10 and 8
    // and are cut to 9 and 7.
    EXPECT_EQ(LinesStarting("GetTemporary"), (Lines{"GetTemporary 9x7"}));
    // The softened way draws the cells with pass 2 into the small buffer and then blends that over
    // the source with one blit of pass 1. Without softness the cells used pass 0.
    EXPECT_EQ(LinesStarting("SetPass"), (Lines{"SetPass 2"}));
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src dst 1"}));

    // Without a noise texture the image passes through with a warning.
    grain->noiseTexture = nullptr;
    // Stays open to the end of the test, so the count covers this last frame alone.
    ConsoleCapture console;
    Log().clear();
    grain->OnRenderImage(NamedTexture("src", 64, 64), NamedTexture("dst", 64, 64));
    EXPECT_EQ(LinesStarting("Blit"), (Lines{"Blit src dst"}));
    EXPECT_EQ(ConsoleCapture::Count("noise texture is not assigned"), 1u);
}

namespace {

// Every effect, set up with supported shaders and its textures.
class EveryEffect : public EffectCallTest {
protected:
    using Effect = ListedEffect;

    // T has to be named at each call, since it cannot be deduced from a generic lambda.
    template <class T>
    void Add(const char* name, const std::function<void(T*)>& setUp)
    {
        AddListedEffect(effects, name, setUp)->set_enabled(false);  // started below, once all are set up
    }

    // The order of the calls is part of the contract: the hundred-frame test picks effects by
    // index and casts them, with Glow at 1, MotionBlur at 2, ContrastStretch at 6 and the two
    // occlusion effects at 10 and 11. Inserting an effect before these would make the casts wrong.
    void AddAll()
    {
        // The number of passes follows what the effects need: five for the two occlusion effects,
        // three for Antialiasing and NoiseAndGrain, one for the others. The lambdas capture these
        // locals by reference, which works because Add runs them at once.
        OE::Shader* one = MakeShader(1);
        OE::Shader* three = MakeShader(3);
        OE::Shader* five = MakeShader(5);
        OE::Texture2D* noise = OE::Texture2D::New(64, 64);
        Add<Effects::Blur>("Blur", [&](auto* e) { e->blurShader = one; });
        Add<Effects::Glow>("Glow", [&](auto* e) { e->blurShader = e->compositeShader = e->downsampleShader = one; });
        Add<Effects::MotionBlur>("MotionBlur", [&](auto* e) {
            e->shader = one;
            e->blurAccumulation = true;
        });
        Add<Effects::ColorCorrectionRamp>("ColorCorrectionRamp", [&](auto* e) {
            e->shader = one;
            e->rampTexture = noise;
        });
        Add<Effects::Grayscale>("Grayscale", [&](auto* e) { e->shader = one; });
        Add<Effects::SepiaTone>("SepiaTone", [&](auto* e) { e->shader = one; });
        Add<Effects::ContrastStretch>("ContrastStretch", [&](auto* e) {
            e->luminanceShader = e->reduceShader = e->adaptShader = e->applyShader = one;
        });
        Add<Effects::Twirl>("Twirl", [&](auto* e) { e->shader = one; });
        Add<Effects::Vortex>("Vortex", [&](auto* e) { e->shader = one; });
        Add<Effects::NoiseAndScratches>("NoiseAndScratches", [&](auto* e) {
            e->primaryShader = e->colorGrainShader = one;
            e->grainTexture = e->scratchTexture = noise;
        });
        Add<Effects::ScreenSpaceAmbientOcclusion>("ScreenSpaceAmbientOcclusion", [&](auto* e) {
            e->occlusionShader = five;
            e->noiseTexture = noise;
            // Large on purpose. In the tiny-source test 3 / 6 and 1 / 6 both round down to 0, so
            // the effect has to hold the buffer's sides at 1.
            e->downsampling = 6;
        });
        Add<Effects::ScreenSpaceAmbientObscurance>("ScreenSpaceAmbientObscurance", [&](auto* e) {
            e->obscuranceShader = five;
            // Has the same purpose on small sources: 1 shifted right by 1 is 0.
            e->downsampleShift = 1;
            e->blurPasses = 2;
        });
        Add<Effects::Antialiasing>("Antialiasing", [&](auto* e) {
            e->mode0Shader = e->mode1Shader = e->mode2Shader = e->mode3Shader = e->mode4Shader = e->mode5Shader =
                e->mode6Shader = three;
            e->mode = 6;
        });
        Add<Effects::NoiseAndGrain>("NoiseAndGrain", [&](auto* e) {
            e->grainShader = three;
            e->noiseTexture = noise;
            // Above 0, so that the effect takes the way through a reduced buffer and asks the pool
            // for a temporary.
            e->softness = 0.5f;
        });
        // Enabled only now, so whatever runs on enabling finds the shaders and textures in place.
        for (Effect& effect : effects)
            effect.component->set_enabled(true);
    }

    // Runs Start by name, as the engine does.
    static void Start(OE::Behaviour* component)
    {
        // Looked up on the object's own class, so one function serves the whole list without
        // knowing the types.
        ScriptClass* klass = ScriptApi::ObjectClass(component);
        ScriptMethod* start = klass->FindMethod("Start", 0, 0);
        // A failed ASSERT leaves this function and not the calling test, which goes on after the
        // failure is recorded.
        ASSERT_NE(start, nullptr);
        ScriptObject* exception = nullptr;
        ScriptApi::RuntimeInvoke(start, component, nullptr, &exception);
        ASSERT_EQ(exception, nullptr);
    }

    // Filled by AddAll; a test that does not call it finds the list empty.
    std::vector<Effect> effects;
};

}  // namespace

// Looks for leaks in two places: temporaries that are not returned to the pool while rendering,
// and textures and materials that outlive a disabled effect.
TEST_F(EveryEffect, HundredFramesGiveEveryTemporaryBackAndDisablingDestroysWhatTheEffectsMade)
{
    AddAll();
    TempRenderTexturePool& pool = *CurrentTempRenderTexturePool();
    OE::RenderTexture* source = NamedTexture("src", 96, 64);
    OE::RenderTexture* destination = NamedTexture("dst", 96, 64);
    ConsoleCapture console;
    for (Effect& effect : effects)
    {
        SCOPED_TRACE(effect.name);
        Start(effect.component);
        ASSERT_TRUE(effect.component->get_enabled());
        // Taken anew for each effect, so that a leak is reported under the effect that caused it
        // and does not spoil the ones that follow.
        const int givenOut = pool.GetGivenOutCount();
        Log().clear();
        for (int frame = 0; frame < 100; ++frame)
            effect.render(source, destination);
        EXPECT_EQ(pool.GetGivenOutCount(), givenOut);
        // Counts releases of textures named "tmp" only. Together with the pool's own count this
        // would show an effect that takes a temporary and keeps it.
        EXPECT_EQ(LinesStarting("GetTemporary").size(), LinesStarting("Release tmp").size());
    }

    // What the first set's effects and the obscurance made is gone once they are off.
    auto* glow = static_cast<Effects::Glow*>(effects[1].component);
    auto* motion = static_cast<Effects::MotionBlur*>(effects[2].component);
    auto* stretch = static_cast<Effects::ContrastStretch*>(effects[6].component);
    auto* ssao = static_cast<Effects::ScreenSpaceAmbientOcclusion*>(effects[10].component);
    auto* obscurance = static_cast<Effects::ScreenSpaceAmbientObscurance*>(effects[11].component);
    // The pointers are copied while the effects are still on, since disabling may clear the fields
    // they come from.
    std::vector<OE::Object*> made = {glow->blurMaterial, glow->compositeMaterial, glow->downsampleMaterial,
                                     motion->cachedMaterial, motion->accumulation, (*stretch->adaptTextures)[0],
                                     (*stretch->adaptTextures)[1], stretch->applyMaterial, ssao->occlusionMaterial,
                                     obscurance->obscuranceMaterial};
    // Shows that the objects are alive before the effects are turned off; without this, an object
    // that was never made would pass the check below.
    for (OE::Object* object : made)
        ASSERT_TRUE(OE::Object::op_Implicit(object));
    for (Effect& effect : effects)
        effect.component->set_enabled(false);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_FALSE(OE::Object::op_Implicit(made[i])) << i;
    // The capture has been open since before the first Start, so it covers the starts, the frames
    // and the disabling.
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

// Sides of 1 to 3 texels are where a division rounds to 0, so this test guards the lower limits of
// the buffer sizes.
TEST_F(EveryEffect, TinySourcesPassThroughWithoutErrorsOrTemporariesLargerThanThemselves)
{
    AddAll();
    for (auto [width, height] : {std::pair{1, 1}, std::pair{3, 2}})
    {
        OE::RenderTexture* source = NamedTexture("src", width, height);
        OE::RenderTexture* destination = NamedTexture("dst", width, height);
        for (Effect& effect : effects)
        {
            SCOPED_TRACE(std::string(effect.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            // Start runs again for the second size on the same components, which still hold what
            // they made for the first.
            Start(effect.component);
            Log().clear();
            ConsoleCapture console;
            effect.render(source, destination);
            // The second frame goes through the state that the first one left behind, such as an
            // accumulation texture or a flipped adaptation index.
            effect.render(source, destination);
            EXPECT_EQ(ConsoleCapture::Text(), "");
            for (const std::string& line : LinesStarting("GetTemporary"))
            {
                int w = 0, h = 0;
                ASSERT_EQ(std::sscanf(line.c_str(), "GetTemporary %dx%d", &w, &h), 2);
                // A side of 0 means a division without a lower limit. The upper bound below
                // catches a limit set too high for the source.
                EXPECT_GE(w, 1);
                EXPECT_GE(h, 1);
                EXPECT_LE(w, width);
                EXPECT_LE(h, height);
            }
        }
    }
}

// The effects are added one at a time and not through AddAll, so their shaders are missing unless
// the test sets them.
TEST_F(EveryEffect, AMissingShaderSwitchesTheEffectOffOrPassesTheImageOnWithOneMessage)
{
    OE::RenderTexture* source = NamedTexture("src", 32, 32);
    OE::RenderTexture* destination = NamedTexture("dst", 32, 32);
    {
        // The second set names the effect once, switches it off, then stays silent.
        auto* obscurance = AddEffect<Effects::ScreenSpaceAmbientObscurance>();
        ConsoleCapture console;
        // No shader has been assigned. Start reports it by the name of the camera object and turns
        // the component off.
        Start(obscurance);
        EXPECT_FALSE(obscurance->get_enabled());
        EXPECT_EQ(ConsoleCapture::Count("Missing shader in Eye ("), 1u);
        // Antialiasing's optional modes stay quiet beyond the missing-shader line.
        auto* antialiasing = AddEffect<Effects::Antialiasing>();
        // With mode5Shader alone, Start leaves the component on. Mode 3 has no shader, so its
        // frame comes down to a plain copy.
        antialiasing->mode5Shader = MakeShader(1);
        antialiasing->mode = 3;
        Start(antialiasing);
        EXPECT_TRUE(antialiasing->get_enabled());
        Log().clear();
        antialiasing->OnRenderImage(source, destination);
        EXPECT_EQ(LinesStarting("Blit"), (Lines{"Blit src dst"})) << "the image is passed on";
    }
    {
        // The first set switches itself off at start without a word.
        auto* grey = AddEffect<Effects::Grayscale>();
        ConsoleCapture console;
        Start(grey);
        EXPECT_FALSE(grey->get_enabled());
        // Has to be checked before Glow starts, because Glow's message lands in the same capture.
        EXPECT_EQ(ConsoleCapture::Count("shader"), 0u);
        // Glow names its missing down-sample shader.
        auto* glow = AddEffect<Effects::Glow>();
        Start(glow);
        EXPECT_FALSE(glow->get_enabled());
        // The three shaders of Glow are missing here, and the message about the down-sample shader
        // is expected once.
        EXPECT_EQ(ConsoleCapture::Count("No downsample shader assigned"), 1u);
    }
}
