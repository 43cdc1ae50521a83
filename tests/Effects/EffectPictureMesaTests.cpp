// orvane-test: game-scripts
// orvane-test: own-program (an OpenGL ES 3.0 context on Mesa)
// The camera effects' pictures on the OpenGL ES 3.0 device: each output
// against a reference computed from its source as the effect's pass says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Effects/EffectScene.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Scripts/Effects/Antialiasing.h"
#include "Scripts/Effects/Blur.h"
#include "Scripts/Effects/ColorCorrectionRamp.h"
#include "Scripts/Effects/ContrastStretch.h"
#include "Scripts/Effects/CreaseShading.h"
#include "Scripts/Effects/Glow.h"
#include "Scripts/Effects/Grayscale.h"
#include "Scripts/Effects/NoiseAndGrain.h"
#include "Scripts/Effects/NoiseAndScratches.h"
#include "Scripts/Effects/ScreenSpaceAmbientObscurance.h"
#include "Scripts/Effects/ScreenSpaceAmbientOcclusion.h"
#include "Scripts/Effects/SepiaTone.h"
#include "Scripts/Effects/Twirl.h"
#include "Scripts/Effects/Vortex.h"
#include "Tools/DataBuilder/EffectShaderAssets.h"
#include "Tools/DataBuilder/EffectShaders.h"
#include "Tools/DataBuilder/EffectShadersBloom.h"
#include "Tools/DataBuilder/EffectShadersOcclusion.h"

using namespace EffectScene;

namespace {

// One function serves both size getters, since the test screen is square. Its value has to equal
// the fixture's kSize, or an effect that asks for the screen size would work with another size
// than the textures Run gives it.
int32_t ScreenSide() { return 64; }

// Adds to the base fixture what the effects ask of the script side: a screen size, and ramp
// textures for the colour lookups.
class EffectPictures : public Screen {
protected:
    void SetUp() override
    {
        // The base starts the script bindings, so it runs before the two getters are registered. A
        // GTEST_SKIP inside it returns from the base function alone: the registrations below still
        // run, and the test body does not.
        Screen::SetUp();
        // The test has no screen manager: the screen is the 64 x 64 one.
        RegisterScriptCallable("OrvaneEngine.Screen::get_width", reinterpret_cast<ScriptCallableFunction>(&ScreenSide));
        RegisterScriptCallable("OrvaneEngine.Screen::get_height", reinterpret_cast<ScriptCallableFunction>(&ScreenSide));
    }

    // A 256 x 1 ramp of the mapping.
    static OE::Texture2D* Ramp(const std::function<int(int)>& mapping)
    {
        // The size has to come to 256 * 4 bytes because Set writes four bytes per texel without a
        // bounds check. Set also clamps each channel to 0 to 255, so a mapping that runs past the
        // ends saturates instead of wrapping.
        Picture ramp{256, 1, std::vector<uint8_t>(256 * 4)};
        for (int i = 0; i < 256; ++i)
            ramp.Set(i, 0, {mapping(i), mapping(i), mapping(i), 255});
        return TextureOf(ramp);
    }
};

// lround takes halves away from zero: 127.5 becomes 128, where a plain cast would cut it to 127
// and bias each reference downwards.
int Round(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

TEST_F(EffectPictures, GrayscaleSepiaAndRampEqualTheirReferencesOnEvenAndOddSizes)
{
    // The effects are components of the one camera object, yet they don't run in a chain: the test
    // calls the OnRenderImage of one effect at a time.
    auto* grey = AddEffect<Effects::Grayscale>();
    grey->shader = EffectShader(GrayscaleEffectShaderText());
    // The identity ramp returns the value it is asked for, so the output is the bare luminance and
    // greyOf needs no lookup of its own.
    grey->rampTexture = Ramp([](int i) { return i; });
    auto* sepia = AddEffect<Effects::SepiaTone>();
    sepia->shader = EffectShader(SepiaToneEffectShaderText());
    auto* ramp = AddEffect<Effects::ColorCorrectionRamp>();
    ramp->shader = EffectShader(ColorRampEffectShaderText());
    ramp->rampTexture = Ramp([](int i) { return 255 - i; });

    // The weights add up to 1, so white stays 255 and greys keep their value. The card's red bar
    // (255, 0, 0) gives 76.245, rounded to 76 in all three channels.
    const auto greyOf = [](Rgba c) {
        const int v = Round(0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
        return Rgba{v, v, v, c.a};
    };
    // The red and green rows add up to more than 1 and need the cap: white gives 344.5 and 306.8,
    // both held at 255, while blue reaches 238.9, which rounds to 239.
    const auto sepiaOf = [](Rgba c) {
        return Rgba{std::min(255, Round(0.393f * c.r + 0.769f * c.g + 0.189f * c.b)),
                    std::min(255, Round(0.349f * c.r + 0.686f * c.g + 0.168f * c.b)),
                    std::min(255, Round(0.272f * c.r + 0.534f * c.g + 0.131f * c.b)), c.a};
    };
    // Mirrors the falling ramp set above: the yellow bar (255, 255, 0) becomes (0, 0, 255). Ramp
    // and formula have to change together.
    const auto invertedOf = [](Rgba c) { return Rgba{255 - c.r, 255 - c.g, 255 - c.b, c.a}; };
    struct Case {
        const char* name;
        OE::ScriptBehaviour* effect;
        std::function<void(OE::RenderTexture*, OE::RenderTexture*)> frame;
        std::function<Rgba(Rgba)> reference;
    };
    // The std::function members fix the argument types, so the generic lambdas can sit in one
    // table although the effects share no common frame method here.
    const Case cases[] = {
        {"grayscale", grey, [&](auto* s, auto* d) { grey->OnRenderImage(s, d); }, greyOf},
        {"sepia", sepia, [&](auto* s, auto* d) { sepia->OnRenderImage(s, d); }, sepiaOf},
        {"ramp", ramp, [&](auto* s, auto* d) { ramp->OnRenderImage(s, d); }, invertedOf},
    };
    for (const Case& c : cases)
        for (auto [width, height] : {std::pair{64, 64}, std::pair{37, 23}})
        {
            const std::string name = std::string(c.name) + "-" + std::to_string(width) + "x" + std::to_string(height);
            SCOPED_TRACE(name);
            // Run reads the source back after the frame, so the reference is computed from the
            // pixels the effect could sample and not from the card as it was written.
            auto [source, output] = Run(width, height, c.frame);
            const Picture reference = PerPixel(source, c.reference);
            Keep(name, output, reference);
            // The tolerance covers rounding on the device and holds for alpha too. Run makes both
            // pictures the same size, so the -1 that LargestDifference returns for unequal sizes
            // does not come up.
            EXPECT_LE(LargestDifference(output, reference), 2);
            // An effect that merely copied its source has to fail. The card's colours give plenty
            // of room: grayscale takes the red bar from 255 to 76, and the falling ramp turns
            // black into white.
            EXPECT_GT(LargestDifference(output, source), 20) << "the effect changed the picture";
        }
}

TEST_F(EffectPictures, TwirlAndVortexAtAngleZeroLeaveThePictureAsItIs)
{
    auto* twirl = AddEffect<Effects::Twirl>();
    twirl->shader = EffectShader(TwirlEffectShaderText());
    // At angle zero each pixel should sample its own place, so the source itself serves as the
    // reference, with one level allowed for rounding.
    twirl->angle = 0.0f;
    auto* vortex = AddEffect<Effects::Vortex>();
    vortex->shader = EffectShader(VortexEffectShaderText());
    vortex->angle = 0.0f;
    // The first element spells out its pair type so that the braced list has one type to deduce;
    // the second is converted to it.
    for (auto [name, frame] :
         {std::pair<const char*, std::function<void(OE::RenderTexture*, OE::RenderTexture*)>>{
              "twirl", [&](auto* s, auto* d) { twirl->OnRenderImage(s, d); }},
          {"vortex", [&](auto* s, auto* d) { vortex->OnRenderImage(s, d); }}})
    {
        SCOPED_TRACE(name);
        auto [source, output] = Run(64, 64, frame);
        Keep(std::string(name) + "-angle0", output, source);
        EXPECT_LE(LargestDifference(output, source), 1);
    }
    // Turned, the centre stays and the edges of the ellipse move.
    twirl->angle = 90.0f;
    // Checks that the angle has an effect at all, which the zero-angle runs can't show. The bound
    // asks for one channel of one pixel to change by more than 50; where that happens is left to
    // the kept picture.
    auto [source, output] = Run(64, 64, [&](auto* s, auto* d) { twirl->OnRenderImage(s, d); });
    Keep("twirl-angle90", output, source);
    EXPECT_GT(LargestDifference(output, source), 50);
}

namespace {

// The largest less the smallest red value over the rectangle.
int Spread(const Picture& picture, int x0, int y0, int x1, int y1)
{
    // Both start at the opposite end, so the first pixel sets them both. x1 and y1 are exclusive,
    // and an empty rectangle would give -255. Red stands for the whole pixel, which fits the grey
    // areas measured here.
    int low = 255, high = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            low = std::min(low, picture.At(x, y).r);
            high = std::max(high, picture.At(x, y).r);
        }
    return high - low;
}

}  // namespace

// A blur averages neighbours: equal neighbours must give the same value again, and mixed black and
// white must move towards each other. The two halves of the loop check one of these each.
TEST_F(EffectPictures, BlurAndGlowKeepAUniformImageUniformAndLowerACheckersContrast)
{
    auto* blur = AddEffect<Effects::Blur>();
    blur->blurShader = EffectShader(BlurEffectShaderText());
    auto* glow = AddEffect<Effects::Glow>();
    glow->downsampleShader = EffectShader(GlowDownsampleShaderText());
    glow->blurShader = EffectShader(GlowBlurShaderText());
    glow->compositeShader = EffectShader(GlowCompositeShaderText());
    glow->tint = {1.0f, 1.0f, 1.0f, 1.0f};
    glow->intensity = 0.5f;
    const std::pair<const char*, std::function<void(OE::RenderTexture*, OE::RenderTexture*)>> effects[] = {
        {"blur", [&](auto* s, auto* d) { blur->OnRenderImage(s, d); }},
        {"glow", [&](auto* s, auto* d) { glow->OnRenderImage(s, d); }}};
    for (const auto& [name, frame] : effects)
    {
        SCOPED_TRACE(name);
        // A uniform mid grey.
        Picture grey{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                grey.Set(x, y, {100, 100, 100, 255});
        auto [flatSource, flat] = Run(grey, frame);
        Keep(std::string(name) + "-uniform", flat, flatSource);
        // The rectangle takes in the outermost pixels, so samples that fall outside the picture
        // must not darken or brighten the border.
        EXPECT_LE(Spread(flat, 0, 0, kSize, kSize), 1);
        // An output left black would be perfectly uniform as well, so the spread alone proves
        // nothing. The level is not held to the 100 of the source.
        EXPECT_GT(flat.At(0, 0).r, 0) << "something was drawn";

        // The card's checker (lower left quarter, away from its edges).
        auto [source, output] = Run(kSize, kSize, frame);
        Keep(std::string(name) + "-card", output, source);
        // Makes sure the rectangle holds both colours before the blur is judged: with 8-pixel
        // squares, (4, 4) is black and (8, 4) is white. The margin of 4 keeps it clear of the
        // gradient above and the bars to the right.
        EXPECT_EQ(Spread(source, 4, 4, 28, 28), 255);
        EXPECT_LT(Spread(output, 4, 4, 28, 28), 230) << "the checker's contrast is lower";
    }
}

TEST_F(EffectPictures, AntialiasingKeepsFlatAreasAndSoftensAHardDiagonal)
{
    auto* effect = AddEffect<Effects::Antialiasing>();
    OE::Shader* shader = EffectShader(AntialiasingEffectShaderText());
    // All the slots get the same shader, so whichever one a mode picks is filled.
    effect->mode0Shader = effect->mode1Shader = effect->mode2Shader = effect->mode3Shader = effect->mode4Shader =
        effect->mode5Shader = effect->mode6Shader = shader;
    effect->Start();
    // In row y the pixel at x = y is black and the next one white, a hard step from 0 to 255 with
    // nothing in between. White lies to the lower right, because rows count from the bottom.
    Picture diagonal{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            diagonal.Set(x, y, x > y ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255});
    for (int32_t mode : {1, 6})
    {
        SCOPED_TRACE(mode);
        effect->mode = mode;
        auto [source, output] = Run(diagonal, [&](auto* s, auto* d) { effect->OnRenderImage(s, d); });
        Keep("antialiasing-mode" + std::to_string(mode), output, source);
        // Flat corners stay, the edge gets values in between.
        for (auto [x, y] : {std::pair{50, 10}, std::pair{10, 50}})
            EXPECT_LE(std::abs(output.At(x, y).r - source.At(x, y).r), 1) << x << "," << y;
        // Counts two pixels a row, the last black and the first white one, over rows 2 to 61, so
        // 120 is the most it can reach. The untouched source would give 0, since its values lie
        // outside 21 to 234.
        int between = 0;
        for (int i = 2; i < kSize - 2; ++i)
            for (int x : {i, i + 1})
                between += output.At(x, i).r > 20 && output.At(x, i).r < 235 ? 1 : 0;
        EXPECT_GT(between, kSize / 2) << "in-between values along the edge";
    }
}

TEST_F(EffectPictures, NoiseAndGrainAtIntensityZeroLeavesThePictureAsItIs)
{
    auto* grain = AddEffect<Effects::NoiseAndGrain>();
    grain->grainShader = EffectShader(NoiseAndGrainEffectShaderText());
    Picture noise{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // A fixed formula in place of random numbers, so each run sees the same noise.
            // Neighbours differ strongly: (0, 0) gives 0, (1, 0) gives 73 and (0, 1) gives 151.
            // The three channels follow different courses, so the noise is coloured.
            const int v = (x * 73 + y * 151) % 256;
            noise.Set(x, y, {v, 255 - v, (v * 7) % 256, 255});
        }
    grain->noiseTexture = TextureOf(noise);
    // The noise texture stays bound, so the multiplier alone has to cancel the grain.
    grain->intensityMultiplier = 0.0f;
    auto [source, output] = Run(kSize, kSize, [&](auto* s, auto* d) { grain->OnRenderImage(s, d); });
    Keep("noise-and-grain-intensity0", output, source);
    EXPECT_LE(LargestDifference(output, source), 1);

    // The counterpart to the check above: without it, a pass that ignored the noise altogether
    // would go through.
    grain->intensityMultiplier = 1.0f;
    auto [grainySource, grainy] = Run(kSize, kSize, [&](auto* s, auto* d) { grain->OnRenderImage(s, d); });
    Keep("noise-and-grain", grainy, grainySource);
    EXPECT_GT(LargestDifference(grainy, grainySource), 10) << "grain shows at full intensity";
}

TEST_F(EffectPictures, ContrastStretchMeasuresTheCardsLuminanceRangeAndStretchesANarrowCard)
{
    auto* stretch = AddEffect<Effects::ContrastStretch>();
    stretch->luminanceShader = EffectShader(ContrastLuminanceShaderText());
    stretch->reduceShader = EffectShader(ContrastReduceShaderText());
    stretch->adaptShader = EffectShader(ContrastAdaptShaderText());
    stretch->applyShader = EffectShader(ContrastApplyShaderText());
    // Start comes after the four shaders are set. The test calls OnRenderImage itself and would
    // run a switched-off effect too, so the assert ends the test here if Start has turned it off.
    stretch->Start();
    ASSERT_TRUE(stretch->get_enabled());
    // Full adaptation in one frame and no limits on the range.
    stretch->adaptRate = 1.0f;
    stretch->minimumLimit = 1.0f;
    stretch->maximumLimit = 0.0f;
    auto& clock = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
    // No player loop runs in the test, so nothing else moves the time on between frames. The step
    // comes before the effect, so that the frame sees the new time.
    const auto frame = [&](OE::RenderTexture* s, OE::RenderTexture* d) {
        clock.SetTime(clock.GetCurTime() + 1.0 / 30.0);
        stretch->OnRenderImage(s, d);
    };

    auto [card, ignored] = Run(kSize, kSize, frame);
    // The index is read after the frame, so it names the texture that the frame left as current.
    // The next Run may replace it, so the range is read back first.
    const Picture range = ReadBack((*stretch->adaptTextures)[static_cast<uintptr_t>(stretch->currentAdaptIndex)]);
    int lowest = 255, highest = 0;
    for (int y = 0; y < card.height; ++y)
        for (int x = 0; x < card.width; ++x)
        {
            const Rgba c = card.At(x, y);
            // The same weights as in the grayscale reference. As the card holds black and white
            // pixels, the scan comes to 0 and 255, and the effect's red and green are measured
            // against these.
            const int luminance = Round(0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
            lowest = std::min(lowest, luminance);
            highest = std::max(highest, luminance);
        }
    EXPECT_NEAR(range.At(0, 0).r, lowest, 2);
    EXPECT_NEAR(range.At(0, 0).g, highest, 2);

    // A grey gradient from 100 to 150 comes out spread over the whole range.
    Picture narrow{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Integer division gives 100 at x = 0, 124 at x = 31 and exactly 150 at x = 63, so
            // both ends of the range are present in the picture.
            const int v = 100 + x * 50 / (kSize - 1);
            narrow.Set(x, y, {v, v, v, 255});
        }
    // Uses the same effect right after the card, whose range was 0 to 255, so this one frame has
    // to bring the adaptation all the way to 100 to 150.
    auto [narrowSource, stretched] = Run(narrow, frame);
    const Picture reference = PerPixel(narrowSource, [](Rgba c) {
        // Maps 100 to 0, 124 to 122 and 150 to 255. One source level becomes 5.1 output levels, so
        // being one level off in the measured range already shows as about 5; hence the wider
        // tolerance of 8 below.
        const int v = Round((c.r - 100) * 255.0f / 50.0f);
        return Rgba{v, v, v, c.a};
    });
    Keep("contrast-stretch-narrow", stretched, reference);
    EXPECT_LE(LargestDifference(stretched, reference), 8);
    EXPECT_LE(stretched.At(0, 10).r, 3);
    EXPECT_GE(stretched.At(kSize - 1, 10).r, 252);
}

namespace {

using Frame = std::function<void(OE::RenderTexture*, OE::RenderTexture*)>;

// The mean red value over the rectangle.
double MeanRed(const Picture& picture, int x0, int y0, int x1, int y1)
{
    // x1 and y1 are exclusive. The rectangle must not be empty: 0.0 divided by an area of 0 gives
    // NaN.
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += picture.At(x, y).r;
    return sum / ((x1 - x0) * (y1 - y0));
}

// Scenes for the effects that read depth. The wall shows false darkening where nothing should be
// shaded, the crease shows the shading itself.
class DepthEffectPictures : public EffectPictures {
protected:
    // A mid-grey wall at depth 5 facing the camera, filling the view.
    void AddWall() { AddPlane(Vector3f(0, 0, 5), 0.0f, Vector3f(8, 8, 1), 0.6f); }
    // Two mid-grey planes meeting in an upright crease at depth 5 straight
    // ahead, each turned 45 degrees toward the camera: a V seen from its
    // open side, filling the view.
    void AddCrease()
    {
        // The side-2 square scaled by 2 reaches 2 units either way, and 2 * cos 45 is 1.4142136.
        // Shifting the centre by that much in x and z puts the inner edge at x = 0, z = 5 and the
        // outer one at x = -2.83, z = 2.17. The second plane mirrors this, so both meet without a
        // gap; a change of scale or angle needs new offsets.
        AddPlane(Vector3f(-1.4142136f, 0, 5 - 1.4142136f), -45.0f, Vector3f(2, 8, 1), 0.6f);
        AddPlane(Vector3f(1.4142136f, 0, 5 - 1.4142136f), 45.0f, Vector3f(2, 8, 1), 0.6f);
    }
    // Each effect on the wall stays within 3 of the scene; on the crease
    // its fold (the middle columns) comes out darker than the scene by more
    // than `darker` on average while the planes' outer parts stay close.
    void ExpectFlatKeptAndCreaseDarkened(const char* name, const Frame& frame, double darker)
    {
        SCOPED_TRACE(name);
        {
            AddWall();
            // RunOnScene renders the planes and then runs the frame at once, since the published
            // depth textures hold until the next render.
            auto [scene, output] = RunOnScene(frame);
            Keep(std::string(name) + "-wall", output, scene);
            // A grey of 0.6 is 153 of 255. If the planes were missing, a black scene and a black
            // output would agree and the comparison would pass.
            ASSERT_NEAR(scene.At(32, 32).r, 153, 2) << "the wall was drawn";
            EXPECT_LE(LargestDifference(output, scene), 3);
        }
        // The wall stands at the depth of the fold, so it has to go before the crease is added.
        ClearPlanes();
        AddCrease();
        auto [scene, output] = RunOnScene(frame);
        Keep(std::string(name) + "-crease", output, scene);
        ASSERT_NEAR(scene.At(32, 32).r, 153, 2) << "the crease was drawn";
        // Scene less output, so a positive number means darker. The four columns 30 to 33 lie
        // around the fold in the middle, and rows 8 to 55 leave out the top and bottom borders.
        const double fold = MeanRed(scene, 30, 8, 34, 56) - MeanRed(output, 30, 8, 34, 56);
        EXPECT_GT(fold, darker) << "the fold is darkened";
        // The bound follows the strength of the effect: if the fold loses 12 levels, columns 2 to
        // 9 may lose just under 6. An even darkening of the whole picture fails here.
        EXPECT_LT(MeanRed(scene, 2, 8, 10, 56) - MeanRed(output, 2, 8, 10, 56), fold / 2)
            << "less so away from it";
        ClearPlanes();
    }
};

}  // namespace

TEST_F(DepthEffectPictures, AmbientOcclusionAndObscuranceKeepAFacingWallAndDarkenACrease)
{
    // The skip stands in the test body because GTEST_SKIP leaves the current function and no more.
    if (!SceneHasDepthTextures())
        GTEST_SKIP() << "no depth render textures here";
    auto* occlusion = AddEffect<Effects::ScreenSpaceAmbientOcclusion>();
    occlusion->occlusionShader = EffectShader(AmbientOcclusionShaderText());
    occlusion->Start();
    ASSERT_TRUE(occlusion->get_enabled());
    auto* obscurance = AddEffect<Effects::ScreenSpaceAmbientObscurance>();
    obscurance->obscuranceShader = EffectShader(AmbientObscuranceShaderText());
    obscurance->intensity = 1.0f;
    obscurance->radius = 0.5f;
    for (int32_t quality : {0, 2})
    {
        occlusion->sampleQuality = quality;
        for (int32_t blur : {0, 2})
        {
            occlusion->blurWidth = blur;
            // The name also becomes the PNG files' name, so each combination needs its own, or a
            // later one would overwrite the pictures of an earlier one.
            const std::string name = "occlusion-quality" + std::to_string(quality) + "-blur" + std::to_string(blur);
            ExpectFlatKeptAndCreaseDarkened(name.c_str(),
                                            [&](auto* s, auto* d) { occlusion->OnRenderImage(s, d); }, 10.0);
        }
    }
    // The same component serves both shifts; the field is changed between frames without a new
    // Start.
    for (int32_t shift : {0, 1})
    {
        obscurance->downsampleShift = shift;
        const std::string name = "obscurance-shift" + std::to_string(shift);
        ExpectFlatKeptAndCreaseDarkened(name.c_str(), [&](auto* s, auto* d) { obscurance->OnRenderImage(s, d); },
                                        10.0);
    }
}

TEST_F(DepthEffectPictures, CreaseShadingKeepsAFacingWallAndDarkensACrease)
{
    if (!SceneHasDepthTextures())
        GTEST_SKIP() << "no depth render textures here";
    auto* crease = AddEffect<Effects::CreaseShading>();
    crease->blurShader = EffectShader(SeparableBlurShaderText());
    crease->depthShader = EffectShader(CreaseDepthShaderText());
    crease->applyShader = EffectShader(CreaseApplyShaderText());
    // The depth's 8-bit copy steps about a level per four pixels across the
    // planes, and the blur's step is made for full screens: a blur two texels
    // of the half-size copy per step lets the fold stand out.
    crease->intensity = 1.0f;
    crease->blurIterations = 4;
    crease->blurSpread = 32.0f;
    // Asks for a drop of more than 5 levels at the fold, half of what the occlusion effects have
    // to reach.
    ExpectFlatKeptAndCreaseDarkened("crease-shading", [&](auto* s, auto* d) { crease->OnRenderImage(s, d); }, 5.0);
}

TEST_F(DepthEffectPictures, AnEffectTakesItsShaderByNameFromTheDataAndPassesTheImageOnWhenTheDataLacksIt)
{
    if (!SceneHasDepthTextures())
        GTEST_SKIP() << "no depth render textures here";
    const auto find = [](const std::string& name) { return OE::Shader::Find(ScriptString::NewUtf8(name.c_str())); };
    const std::string name = "Orvane/Effects/Ambient Obscurance";
    // The test's name map is data without the effects' shaders: the scene's
    // effect gets none, names itself once at its start and switches off, so
    // the camera hands the picture on untouched and calls it no more.
    ASSERT_EQ(find(name), nullptr);
    auto* obscurance = AddEffect<Effects::ScreenSpaceAmbientObscurance>();
    // The lookup has just been shown to give null, so this leaves the effect without a shader
    // before its Start.
    obscurance->obscuranceShader = find(name);
    obscurance->intensity = 1.0f;
    const Frame frame = [obscurance](auto* s, auto* d) { obscurance->OnRenderImage(s, d); };
    {
        ConsoleCapture messages;
        // Start has to run while the capture above is alive for its message to be counted. The
        // "Eye" in the text is the name SetUp gave the camera object that carries the effect.
        obscurance->Start();
        EXPECT_FALSE(obscurance->get_enabled());
        EXPECT_EQ(ConsoleCapture::Count("Missing shader in Eye (ScreenSpaceAmbientObscurance)"), 1u)
            << ConsoleCapture::Text();
    }
    AddCrease();

    // The data's shaders listed in the name map as the data builder lists
    // them: the same name finds the shader and the effect darkens the fold.
    auto* mapper = static_cast<ScriptMapper*>(ManagerFromSlot(kScriptMapperSlot));
    for (const EffectShaderAsset& asset : EffectShaderAssets())
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        ASSERT_TRUE(shader->SetScriptText(asset.text.c_str())) << asset.name;
        mapper->AddShader(shader, asset.name.c_str());
    }
    // The effect still holds null from before, and listing the shaders does not change that, so
    // the lookup is made again.
    obscurance->obscuranceShader = find(name);
    ASSERT_NE(obscurance->obscuranceShader, nullptr);
    // Takes back the switch-off made by Start, which is not called a second time.
    obscurance->set_enabled(true);
    auto [scene, output] = RunOnScene(frame);
    EXPECT_GT(MeanRed(scene, 30, 8, 34, 56) - MeanRed(output, 30, 8, 34, 56), 10.0);
    ClearPlanes();
}

TEST_F(EffectPictures, NoiseAndScratchesAtIntensityZeroLeaveThePictureAsItIs)
{
    auto* noise = AddEffect<Effects::NoiseAndScratches>();
    noise->primaryShader = EffectShader(NoiseAndScratchesShaderText());
    noise->colorGrainShader = EffectShader(NoiseAndScratchesColorShaderText());
    Picture pattern{32, 32, std::vector<uint8_t>(32 * 32 * 4)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const int v = (x * 73 + y * 151) % 256;
            pattern.Set(x, y, {v, 255 - v, (v * 7) % 256, 255});
        }
    OE::Texture2D* grain = TextureOf(pattern);
    // Replaces the clamping wrap mode that TextureOf sets. Grain and scratches share this one
    // texture.
    grain->set_wrapMode(OE::TextureWrapMode(0));
    noise->grainTexture = grain;
    noise->scratchTexture = grain;
    noise->Start();
    ASSERT_TRUE(noise->get_enabled());
    for (bool monochrome : {true, false})
    {
        SCOPED_TRACE(monochrome ? "monochrome" : "colour");
        noise->monochrome = monochrome;
        // With both ends equal, a value picked between them can only be that one, so the frame
        // does not hang on chance.
        noise->grainIntensityMin = noise->grainIntensityMax = 0.0f;
        noise->scratchIntensityMin = noise->scratchIntensityMax = 0.0f;
        auto [source, output] = Run(kSize, kSize, [&](auto* s, auto* d) { noise->OnRenderImage(s, d); });
        Keep(std::string("noise-and-scratches-intensity0-") + (monochrome ? "mono" : "colour"), output, source);
        EXPECT_LE(LargestDifference(output, source), 1);

        // The scratch range stays at zero, so the change measured below comes from the grain
        // alone.
        noise->grainIntensityMin = noise->grainIntensityMax = 0.5f;
        auto [grainySource, grainy] = Run(kSize, kSize, [&](auto* s, auto* d) { noise->OnRenderImage(s, d); });
        Keep(std::string("noise-and-scratches-") + (monochrome ? "mono" : "colour"), grainy, grainySource);
        EXPECT_GT(LargestDifference(grainy, grainySource), 40) << "grain shows";
        // The monochrome grain moves all three channels of a grey alike.
        const Rgba before = grainySource.At(40, 50);
        const Rgba after = grainy.At(40, 50);
        if (monochrome)
            EXPECT_NEAR(after.r - before.r, after.b - before.b, 2);
    }
}
