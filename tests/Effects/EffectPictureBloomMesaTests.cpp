// orvane-test: game-scripts
// orvane-test: own-program (an OpenGL ES 3.0 context on Mesa)
// The pictures of the bloom family, the optimised blur, camera motion blur,
// the colour corrections, contrast enhance, tonemapping and the vignette on
// the OpenGL ES 3.0 device: each output against what its passes must keep.
#include <gtest/gtest.h>

#include <cmath>

#include "Effects/EffectScene.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Scripts/Effects/Bloom.h"
#include "Scripts/Effects/BloomAndFlares.h"
#include "Scripts/Effects/BloomOptimized.h"
#include "Scripts/Effects/BlurOptimized.h"
#include "Scripts/Effects/CameraMotionBlur.h"
#include "Scripts/Effects/ColorCorrection3DLookupTexture.h"
#include "Scripts/Effects/ColorCorrectionCurvesSaturation.h"
#include "Scripts/Effects/ContrastEnhanceUnsharpMask.h"
#include "Scripts/Effects/MobileBloomV2.h"
#include "Scripts/Effects/Tonemapping.h"
#include "Scripts/Effects/VignetteAndChromaticAberration.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Transform.h"
#include "Tools/DataBuilder/EffectShadersBloom.h"

using namespace EffectScene;

namespace {

using Frame = std::function<void(OE::RenderTexture*, OE::RenderTexture*)>;

// The same square image is the base for Spot and Stripes, which paint over it, and is used
// directly where a test needs one even colour.
Picture Filled(int size, Rgba colour)
{
    // Four bytes per texel, so a size of 64 gives 16384 bytes. The product is worked out in int
    // and only then widened.
    Picture picture{size, size, std::vector<uint8_t>(static_cast<size_t>(size * size * 4))};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.Set(x, y, colour);
    return picture;
}

// Black with an 8 x 8 white spot around the centre (texels 28 to 35).
Picture Spot(int size)
{
    Picture picture = Filled(size, {0, 0, 0, 255});
    // The half-open bounds keep the spot centred when the size is even. With 64 texels the range
    // 28 to 35 maps onto itself under 63 - x, so the source picture has no asymmetry of its own. A
    // size below 8 would write outside the picture.
    for (int y = size / 2 - 4; y < size / 2 + 4; ++y)
        for (int x = size / 2 - 4; x < size / 2 + 4; ++x)
            picture.Set(x, y, {255, 255, 255, 255});
    return picture;
}

// Stripes four texels wide, across (horizontal) or along the columns.
Picture Stripes(int size, bool horizontal)
{
    Picture picture = Filled(size, {0, 0, 0, 255});
    // Integer division groups coordinates in fours: 0 to 3 give 0 and are bright, 4 to 7 give 1
    // and stay black. With `horizontal` set the row decides, so each row holds a single colour.
    // Otherwise each column does.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (((horizontal ? y : x) / 4) % 2 == 0)
                picture.Set(x, y, {220, 220, 220, 255});
    return picture;
}

// The most a texel differs from its mirror image about the vertical centre.
int Asymmetry(const Picture& picture)
{
    // Only the left half is walked, because each pair is read once from both sides. In a 64 wide
    // picture column 0 meets 63 and column 31 meets 32. Alpha and any top to bottom imbalance are
    // not measured.
    int largest = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width / 2; ++x)
        {
            const Rgba a = picture.At(x, y);
            const Rgba b = picture.At(picture.width - 1 - x, y);
            largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    return largest;
}

// Registered below through a reinterpret_cast, so the compiler cannot check this signature against
// the one the caller uses.
int32_t ScreenSide() { return 64; }

// The red summed over the four-texel ring around the spot.
int Ring(const Picture& picture)
{
    int sum = 0;
    const int c = picture.width / 2;
    // For a width of 64 this visits texels 24 to 39 both ways and skips the 28 to 35 that Spot
    // paints, which leaves 256 - 64 = 192 texels. The picture must be at least 16 texels on each
    // side.
    for (int y = c - 8; y < c + 8; ++y)
        for (int x = c - 8; x < c + 8; ++x)
            if (x < c - 4 || x >= c + 4 || y < c - 4 || y >= c + 4)
                sum += picture.At(x, y).r;
    return sum;
}

// Fixture for the tests below. It adds a screen size to the base scene, and helpers that build
// curves and ready bloom effects.
class SecondSetPictures : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // The scene has no screen manager: the mobile bloom's buffers are a
        // quarter of the test screen.
        RegisterScriptCallable("OrvaneEngine.Screen::get_width", reinterpret_cast<ScriptCallableFunction>(&ScreenSide));
        // One function answers for both width and height because the test screen is square.
        RegisterScriptCallable("OrvaneEngine.Screen::get_height", reinterpret_cast<ScriptCallableFunction>(&ScreenSide));
    }

    // Makes a straight line over the inputs 0 to 1. The span is one, so the slope is simply to -
    // from, and both keys carry it to keep the curve from bending between them. Curve(0, 1) has
    // slope 1 and returns its input, while Curve(1, 0) has slope -1 and inverts it.
    OE::AnimationCurve* Curve(float from, float to)
    {
        auto* keys = Array<OE::Keyframe>::New(2);
        (*keys)[0] = OE::Keyframe(0.0f, from, to - from, to - from);
        (*keys)[1] = OE::Keyframe(1.0f, to, to - from, to - from);
        return OE::AnimationCurve::New(keys);
    }

    // Each bloom effect, set up with its shaders; `configure` adjusts it.
    std::vector<std::pair<const char*, Frame>> Blooms(float threshold)
    {
        // Each call adds four new effects, so two calls with different thresholds share no effect
        // state.
        auto* bloom = AddEffect<Effects::Bloom>();
        bloom->blendShader = EffectShader(BloomBlendShaderText());
        bloom->blurFlareShader = EffectShader(BloomBlurAndFlaresShaderText());
        bloom->brightPassShader = EffectShader(BloomBrightPassShaderText());
        bloom->flareShader = EffectShader(BloomGhostsShaderText());
        // The flares get the same threshold as the bloom, so a single argument decides whether
        // either of them finds anything bright enough.
        bloom->brightThreshold = threshold;
        bloom->flareThreshold = threshold;
        bloom->flareIntensity = 1.0f;
        bloom->flareMode = 2;
        auto* flares = AddEffect<Effects::BloomAndFlares>();
        flares->blendShader = EffectShader(BloomAndFlaresBlendShaderText());
        flares->flareShader = EffectShader(BloomGhostsShaderText());
        flares->vignetteShader = EffectShader(BloomVignetteShaderText());
        flares->separableBlurShader = EffectShader(SeparableBlurShaderText());
        flares->addShader = EffectShader(BloomAddShaderText());
        flares->streakShader = EffectShader(BloomAndFlaresStreakShaderText());
        flares->brightPassShader = EffectShader(BloomAndFlaresBrightPassShaderText());
        flares->brightThreshold = threshold;
        flares->flareThreshold = threshold;
        flares->flaresEnabled = true;
        flares->flareMode = 2;
        auto* optimised = AddEffect<Effects::BloomOptimized>();
        optimised->bloomShader = EffectShader(BloomOptimizedShaderText());
        optimised->threshold = threshold;
        auto* mobile = AddEffect<Effects::MobileBloomV2>();
        // This effect takes a finished material where the others take shaders, so the material is
        // made here.
        mobile->bloomMaterial = OE::Material::New(EffectShader(MobileBloomShaderText()));
        mobile->bloomThreshold = threshold;
        // The closures copy the effect pointers, not the effects, so they may only run while the
        // scene keeps those effects alive. The names label failures and the kept pictures.
        return {{"bloom", [bloom](auto* s, auto* d) { bloom->OnRenderImage(s, d); }},
                {"bloom-and-flares", [flares](auto* s, auto* d) { flares->OnRenderImage(s, d); }},
                {"bloom-optimized", [optimised](auto* s, auto* d) { optimised->OnRenderImage(s, d); }},
                {"mobile-bloom", [mobile](auto* s, auto* d) { mobile->OnRenderImage(s, d); }}};
    }
};

}  // namespace

TEST_F(SecondSetPictures, EveryShaderBuildsForTheDevice)
{
    // The loop asserts nothing itself, so a text that does not build has to be reported by
    // EffectShader. A new shader must be added to this list by hand to be covered.
    for (const std::string& text :
         {BloomBlendShaderText(), BloomBlurAndFlaresShaderText(), BloomBrightPassShaderText(), BloomGhostsShaderText(),
          BloomVignetteShaderText(), SeparableBlurShaderText(), BloomAddShaderText(), BloomAndFlaresBlendShaderText(),
          BloomAndFlaresBrightPassShaderText(), BloomAndFlaresStreakShaderText(), BlurOptimizedShaderText(),
          BloomOptimizedShaderText(), MobileBloomShaderText(), CameraMotionBlurShaderText(),
          CameraMotionBlurTiledShaderText(), MotionBlurClearShaderText(), CurvesSimpleShaderText(),
          CurvesDepthShaderText(), CurvesSelectiveShaderText(), LookupTextureShaderText(),
          ContrastCompositeShaderText(), CreaseDepthShaderText(), CreaseApplyShaderText(), TonemappingShaderText(),
          VignetteShaderText(), ChromaticAberrationShaderText()})
        EffectShader(text);
}

TEST_F(SecondSetPictures, BloomsKeepBlackBlackSpreadASpotSymmetricallyAndPassDimImagesThrough)
{
    // A threshold of 0.1 lies between black at 0 and white at 1.0, so the spot feeds the bloom and
    // the background does not.
    for (const auto& [name, frame] : Blooms(0.1f))
    {
        SCOPED_TRACE(name);
        // Run hands back the source first and the effect's output second. Black has nothing above
        // the threshold, so any light in the output was added by a pass.
        const auto [blackSource, black] = Run(Filled(kSize, {0, 0, 0, 255}), frame);
        EXPECT_LE(LargestDifference(black, blackSource), 1);
        const auto [spotSource, spot] = Run(Spot(kSize), frame);
        Keep(std::string(name) + "-spot", spot, spotSource);
        EXPECT_LE(Asymmetry(spot), 2);
        // The ring is black in the source, so its sum there is 0 and the output has to gather more
        // than 20 levels over the whole ring.
        EXPECT_GT(Ring(spot), Ring(spotSource) + 20) << "light bleeds around the spot";
    }
    // The brightest 8-bit channel is 255 / 255 = 1.0, which stays under 1.1. Nothing counts as
    // bright, so the output must match the source.
    for (const auto& [name, frame] : Blooms(1.1f))
    {
        SCOPED_TRACE(name);
        const auto [source, output] = Run(kSize, kSize, frame);
        Keep(std::string(name) + "-above-threshold", output, source);
        EXPECT_LE(LargestDifference(output, source), 2);
    }
}

TEST_F(SecondSetPictures, OptimisedBlurKeepsAUniformImageUniform)
{
    auto* blur = AddEffect<Effects::BlurOptimized>();
    blur->blurShader = EffectShader(BlurOptimizedShaderText());
    for (int variant : {0, 1})
    {
        blur->blurVariant = variant;
        // A blur returns an even colour unchanged only if its weights add up to one. Weights
        // adding up to 0.98 would turn the green 160 into 157 and fail. Three different channel
        // values also expose swapped channels.
        const auto [source, output] =
            Run(Filled(kSize, {90, 160, 30, 255}), [blur](auto* s, auto* d) { blur->OnRenderImage(s, d); });
        EXPECT_LE(LargestDifference(output, source), 1) << "variant " << variant;
    }
}

TEST_F(SecondSetPictures, CameraMotionBlurIsTheIdentityForAStillCameraAndSmearsAYawAcross)
{
    auto* blur = AddEffect<Effects::CameraMotionBlur>();
    blur->motionBlurShader = EffectShader(CameraMotionBlurShaderText());
    blur->blurMode = 0;
    // Called by hand once the shader and mode are set, and before the first frame is drawn.
    blur->Start();
    const Frame frame = [blur](auto* s, auto* d) { blur->OnRenderImage(s, d); };
    const auto [stillSource, still] = Run(kSize, kSize, frame);
    // Read after a frame has run, so an effect that has switched itself off by then skips the
    // test. The skip returns from the whole test, so the yaw part does not run either.
    if (!blur->get_enabled())
        GTEST_SKIP() << "no depth or half-float render textures here";
    EXPECT_LE(LargestDifference(still, stillSource), 2);

    OE::Transform* transform = cameraObject->get_transform();
    for (bool horizontal : {true, false})
    {
        // The previous pass leaves the camera turned by 3 degrees, so the rotation is reset before
        // the pose is remembered. RememberFrame must come between the two rotations: the blur
        // needs the old pose at 0 and the current one at 3.
        transform->set_eulerAngles({0.0f, 0.0f, 0.0f});
        blur->RememberFrame();
        transform->set_eulerAngles({0.0f, 3.0f, 0.0f});
        const auto [source, output] = Run(Stripes(kSize, horizontal), [blur](auto* s, auto* d) {
            blur->UpdateViewProjection();
            // Overwritten before each draw, so the count left by an earlier frame does not carry
            // over into this one.
            blur->previousFrameCount = -1;
            blur->OnRenderImage(s, d);
        });
        Keep(horizontal ? "motion-yaw-rows" : "motion-yaw-columns", output, source);
        // A sideways smear mixes texels of the same row. Rows of one colour therefore stay as they
        // were, while columns mix 220 with 0 and must change by more than 40 somewhere.
        if (horizontal)
            EXPECT_LE(LargestDifference(output, source), 2) << "nothing smears up or down";
        else
            EXPECT_GT(LargestDifference(output, source), 40) << "columns smear across";
    }
}

TEST_F(SecondSetPictures, CurvesLookupContrastAndVignetteAtRestAreTheIdentity)
{
    auto* curves = AddEffect<Effects::ColorCorrectionCurvesSaturation>();
    curves->simpleShader = EffectShader(CurvesSimpleShaderText());
    curves->depthShader = EffectShader(CurvesDepthShaderText());
    curves->selectiveShader = EffectShader(CurvesSelectiveShaderText());
    // All seven fields point at one shared curve, so it must not be edited in place to change a
    // single channel.
    curves->redCurve = curves->greenCurve = curves->blueCurve = curves->depthMixCurve = curves->depthRedCurve =
        curves->depthGreenCurve = curves->depthBlueCurve = Curve(0.0f, 1.0f);
    auto* lookup = AddEffect<Effects::ColorCorrection3DLookupTexture>();
    // Only the shader is set, so the identity has to come from the effect's own default state.
    lookup->lookupShader = EffectShader(LookupTextureShaderText());
    auto* contrast = AddEffect<Effects::ContrastEnhanceUnsharpMask>();
    contrast->blurShader = EffectShader(SeparableBlurShaderText());
    contrast->compositeShader = EffectShader(ContrastCompositeShaderText());
    contrast->intensity = 0.0f;
    auto* vignette = AddEffect<Effects::VignetteAndChromaticAberration>();
    vignette->vignetteShader = EffectShader(VignetteShaderText());
    vignette->blurShader = EffectShader(SeparableBlurShaderText());
    vignette->aberrationShader = EffectShader(ChromaticAberrationShaderText());
    vignette->intensity = vignette->chromaticAberration = vignette->axialAberration = 0.0f;
    // Curves must stay first, because the inverted red check further down runs effects[0].
    const std::pair<const char*, Frame> effects[] = {
        {"curves", [curves](auto* s, auto* d) { curves->OnRenderImage(s, d); }},
        {"lookup", [lookup](auto* s, auto* d) { lookup->OnRenderImage(s, d); }},
        {"contrast", [contrast](auto* s, auto* d) { contrast->OnRenderImage(s, d); }},
        {"vignette", [vignette](auto* s, auto* d) { vignette->OnRenderImage(s, d); }}};
    for (const auto& [name, frame] : effects)
    {
        SCOPED_TRACE(name);
        const auto [source, output] = Run(kSize, kSize, frame);
        Keep(std::string(name) + "-identity", output, source);
        EXPECT_LE(LargestDifference(output, source), 2);
    }

    // The red field gets a new curve, which leaves the shared one intact, so green and blue still
    // pass through unchanged.
    curves->redCurve = Curve(1.0f, 0.0f);
    // The effect has already drawn with the old curve, so the flag is raised by hand before the
    // next frame.
    curves->rebuildPending = true;
    const auto [source, inverted] = Run(kSize, kSize, effects[0].second);
    // The expected picture is computed from the source: a red of 200 becomes 55, and the other
    // channels are copied.
    Keep("curves-inverted-red", inverted, PerPixel(source, [](Rgba c) { return Rgba{255 - c.r, c.g, c.b, c.a}; }));
    EXPECT_LE(LargestDifference(inverted, PerPixel(source, [](Rgba c) { return Rgba{255 - c.r, c.g, c.b, c.a}; })), 2);
}

TEST_F(SecondSetPictures, PhotographicTonemappingMatchesItsFormulaAndTheVignetteDarkensOutward)
{
    auto* tonemap = AddEffect<Effects::Tonemapping>();
    tonemap->tonemapShader = EffectShader(TonemappingShaderText());
    tonemap->tonemapperType = 3;
    // The reference formula below repeats this 1.5, so the two must be changed together.
    tonemap->exposureAdjustment = 1.5f;
    const auto [source, mapped] = Run(kSize, kSize, [tonemap](auto* s, auto* d) { tonemap->OnRenderImage(s, d); });
    // A plain condition rather than a skip, because a skip would also leave out the vignette
    // checks that follow.
    if (tonemap->get_enabled())
    {
        // 1 - 2^(-exposure * c) per channel.
        const Picture reference = PerPixel(source, [](Rgba c) {
            // Worked through, 0 stays 0, 128 gives 1 - 2^(-0.753) = 0.407 and so 104, and 255
            // gives 1 - 2^(-1.5) = 0.646 and so 165. Alpha is copied unmapped.
            auto map = [](int v) { return static_cast<int>(std::lround((1.0 - std::exp2(-1.5 * v / 255.0)) * 255.0)); };
            return Rgba{map(c.r), map(c.g), map(c.b), c.a};
        });
        Keep("tonemapping-photographic", mapped, reference);
        EXPECT_LE(LargestDifference(mapped, reference), 2);
    }

    auto* vignette = AddEffect<Effects::VignetteAndChromaticAberration>();
    vignette->vignetteShader = EffectShader(VignetteShaderText());
    vignette->blurShader = EffectShader(SeparableBlurShaderText());
    vignette->aberrationShader = EffectShader(ChromaticAberrationShaderText());
    vignette->intensity = 0.6f;
    vignette->chromaticAberration = 0.0f;
    // On an all-white source every difference between output texels comes from the vignette, not
    // from the image.
    const auto [white, darkened] = Run(Filled(kSize, {255, 255, 255, 255}), [vignette](auto* s, auto* d) {
        vignette->OnRenderImage(s, d);
    });
    Keep("vignette-white", darkened, white);
    // Walks from the centre to the edge and compares neighbours, stopping one short so that x + 1
    // stays inside. Equal values are allowed, since a slow falloff can round to the same 8-bit
    // level twice.
    for (int x = kSize / 2; x + 1 < kSize; ++x)
        EXPECT_GE(darkened.At(x, kSize / 2).r, darkened.At(x + 1, kSize / 2).r) << x;
    for (int y = kSize / 2; y + 1 < kSize; ++y)
        EXPECT_GE(darkened.At(kSize / 2, y).g, darkened.At(kSize / 2, y + 1).g) << y;
    // The loops would also accept an even picture, so this demands real darkening: with a centre
    // of 255 the corner may be 194 at most.
    EXPECT_LT(darkened.At(0, 0).r, darkened.At(kSize / 2, kSize / 2).r - 60);
}

