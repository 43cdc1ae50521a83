// orvane-test: game-scripts
// orvane-test: own-program (the effects' rows are replaced by recorders before their first use)
// The bloom family, the optimised blurs, camera motion blur, the colour
// corrections, contrast enhance, crease shading, tonemapping and the vignette
// on the recording device: temporaries, blits and material values for given
// settings and sources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "ConsoleCapture.h"
#include "Effects/EffectCallSupport.h"
#include "Scripts/Effects/Bloom.h"
#include "Scripts/Effects/BloomAndFlares.h"
#include "Scripts/Effects/BloomOptimized.h"
#include "Scripts/Effects/BlurOptimized.h"
#include "Scripts/Effects/CameraMotionBlur.h"
#include "Scripts/Effects/ColorCorrection3DLookupTexture.h"
#include "Scripts/Effects/ColorCorrectionCurvesSaturation.h"
#include "Scripts/Effects/ContrastEnhanceUnsharpMask.h"
#include "Scripts/Effects/CreaseShading.h"
#include "Scripts/Effects/MobileBloomV2.h"
#include "Scripts/Effects/Tonemapping.h"
#include "Scripts/Effects/VignetteAndChromaticAberration.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Texture3D.h"
#include "Scripts/EngineApi/Transform.h"

using namespace EffectCalls;
using Lines = std::vector<std::string>;
namespace P = Effects::EffectProperties;

namespace {

// These strings go to Wrap as template arguments, and the language accepts no string literal
// there, so each is a constexpr array with static storage. The frame count is the exception: it
// goes to RegisterScriptCallable directly.
inline constexpr char kDiscard[] = "OrvaneEngine.RenderTexture::INTERNAL_CALL_DiscardContents";
inline constexpr char kRestore[] = "OrvaneEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected";
inline constexpr char kWrapMode[] = "OrvaneEngine.Texture::set_wrapMode";
inline constexpr char kFilterMode[] = "OrvaneEngine.Texture::set_filterMode";
inline constexpr char kSetRT[] = "OrvaneEngine.Graphics::Internal_SetRT";
inline constexpr char kClear[] = "OrvaneEngine.GL::INTERNAL_CALL_Internal_Clear";
inline constexpr char kSetPixels3D[] = "OrvaneEngine.Texture3D::SetPixels";
inline constexpr char kFrameCount[] = "OrvaneEngine.Time::get_frameCount";
inline constexpr char kRenderWithShader[] = "OrvaneEngine.Camera::RenderWithShader";

// The names of this file's effects' properties, for the log.
std::string Name(int32_t id)
{
    // Resolves each name to its id and compares, since ids are only known at run time. An id not
    // listed here is logged as its decimal number, and then a search such as "SetFloat _Scale"
    // finds nothing, so a property that a test looks for by name has to be in this list.
    for (const char* name :
         {P::kOffsets, P::kThreshold, P::kBloomTint, P::kBloomSaturation, P::kStretchWidth, P::kColorBuffer,
          P::kFlareMask, P::kFlareTintA, P::kAlphaMask, P::kVignetteAmount, P::kParameter, P::kBloomTex, P::kOffsetsA,
          P::kOffsetsB, P::kMaxVelocity, P::kMaxRadius, P::kBlurDirection, P::kSoftZDistance, P::kChannelLookup,
          P::kDepthMixLookup, P::kDepthChannelLookup, P::kLookupScale, P::kLookupOffset, P::kLookupTex,
          P::kBlurredTex, P::kFullDepthTex, P::kBlurredDepthTex, P::kExposure, P::kRangeScale, P::kCurveTex,
          P::kAdaptationSpeed, P::kHdrParams, P::kSmallTex, P::kVignetteBlur, P::kVignetteTex, P::kLuminance,
          P::kIntensity, P::kBlurOffsets, P::kDifferenceThreshold})
        if (P::Id(name) == id)
            return name;
    return std::to_string(id);
}

// The format of each temporary requested since the last clear, in request order. It sits behind a
// function because the recorder that fills it is a plain function pointer and cannot capture
// fixture state.
std::vector<int32_t>& Formats()
{
    static std::vector<int32_t> formats;
    return formats;
}

// The array that the latest Texture3D upload was given. The pointer is borrowed, and frames do not
// reset it, so read it right after the frame or conversion whose upload is of interest.
Array<OE::Color>*& LastPixels3D()
{
    static Array<OE::Color>* pixels = nullptr;
    return pixels;
}

// The frame number the effects see. Only tests advance it; running Frame twice without
// incrementing it therefore looks to an effect like two image passes within one engine frame.
int32_t& FrameCount()
{
    static int32_t frame = 1;
    return frame;
}

// Notes the format, which the log line "GetTemporary WxH" leaves out, and then hands over to the
// base recorder, so the log and the returned texture stay the same as without it.
OE::RenderTexture* FormatRecordingTemporary(int32_t width, int32_t height, int32_t depth, int32_t format,
                                            int32_t readWrite, int32_t antiAliasing)
{
    Formats().push_back(format);
    return RecordedGetTemporary(width, height, depth, format, readWrite, antiAliasing);
}

int32_t StandInFrameCount() { return FrameCount(); }

// Fixture for the tests below. On top of the base recorders it logs material values by property
// name and adds discards, restores, binds, clears and 3D uploads, so a test can state a frame as a
// list of text lines.
class SecondSetEffects : public EffectCallTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that where both register the same call, the registration made
        // here is the later one.
        EffectCallTest::SetUp();
        using Texture = OE::Texture;
        using RT = OE::RenderTexture;
        using Mat = OE::Material;
        RegisterScriptCallable(kGetTemporary, reinterpret_cast<ScriptCallableFunction>(&FormatRecordingTemporary));
        RegisterScriptCallable(kFrameCount, reinterpret_cast<ScriptCallableFunction>(&StandInFrameCount));
        // Each lambda returns the line to log for its call. The tests compare these lines as text,
        // so the %.8g here has to match the digits in the expectations, for example 0.0034332275;
        // expectations that are computed use the same format.
        Wrap<kSetFloat, void(Mat*, int32_t, float)>::Install(
            [](Mat*, int32_t id, float value) { return Format("SetFloat %s %.8g", Name(id).c_str(), value); });
        // Vectors arrive through the colour setter, so r, g, b, a are printed as x, y, z, w under
        // "SetVector". Real colours such as _TintA appear under the same prefix.
        Wrap<kSetColor, void(Mat*, int32_t, OE::Color*)>::Install([](Mat*, int32_t id, OE::Color* c) {
            return Format("SetVector %s (%.8g, %.8g, %.8g, %.8g)", Name(id).c_str(), c->r, c->g, c->b, c->a);
        });
        Wrap<kSetTexture, void(Mat*, int32_t, Texture*)>::Install(
            [](Mat*, int32_t id, Texture* t) { return "SetTexture " + Name(id) + " " + NameOf(t); });
        Wrap<kDiscard, void(RT*)>::Install([](RT* t) { return "Discard " + NameOf(t); });
        Wrap<kRestore, void(RT*)>::Install([](RT* t) { return "Restore " + NameOf(t); });
        Wrap<kWrapMode, void(Texture*, int32_t)>::Install(
            [](Texture* t, int32_t mode) { return Format("wrapMode %s %d", NameOf(t).c_str(), mode); });
        Wrap<kFilterMode, void(Texture*, int32_t)>::Install(
            [](Texture* t, int32_t mode) { return Format("filterMode %s %d", NameOf(t).c_str(), mode); });
        Wrap<kSetRT, int32_t(RT*, int32_t, int32_t)>::Install(
            [](RT* t, int32_t, int32_t) { return "Bind " + NameOf(t); });
        Wrap<kClear, void(int32_t, int32_t, OE::Color*, float)>::Install(
            [](int32_t, int32_t, OE::Color*, float) { return std::string("Clear"); });
        Wrap<kSetPixels3D, void(OE::Texture3D*, Array<OE::Color>*, int32_t)>::Install(
            [](OE::Texture3D*, Array<OE::Color>* pixels, int32_t) {
                // Keeps the pixels for the lookup tests, which check single texels; the log line
                // alone only says that an upload took place.
                LastPixels3D() = pixels;
                return std::string("SetPixels3D");
            });
        Wrap<kRenderWithShader, void(OE::Camera*, OE::Shader*, ScriptString*)>::Install(
            [](OE::Camera*, OE::Shader*, ScriptString* tag) {
                return "RenderWithShader '" + ScriptString::ToUtf8(tag) + "'";
            });
        Formats().clear();
        FrameCount() = 1;
        GetGraphicsCaps().has3DTextures = true;
    }

    OE::RenderTexture* Source(int32_t width, int32_t height) { return NamedTexture("src", width, height); }

    // Runs a frame with a fresh log.
    template <class T>
    void Frame(T* effect, OE::RenderTexture* source, OE::RenderTexture* destination = nullptr)
    {
        // Drops what creating the effect or changing its settings has logged, so that the log
        // afterwards describes exactly this one image pass. References into the old log must not
        // be used after this.
        Log().clear();
        Formats().clear();
        effect->OnRenderImage(source, destination);
    }

    // Counts by prefix, so a short prefix takes in longer names: "Blit" also matches the
    // "BlitMaterial" lines.
    static size_t Count(const std::string& prefix) { return LinesStarting(prefix).size(); }

    // An empty list gives a curve without keys, which several tests use to reach the effects'
    // handling of unset curves.
    static OE::AnimationCurve* Curve(std::initializer_list<OE::Keyframe> keys)
    {
        auto* array = Array<OE::Keyframe>::New(static_cast<intptr_t>(keys.size()));
        int32_t i = 0;
        for (const OE::Keyframe& key : keys)
            (*array)[i++] = key;
        return OE::AnimationCurve::New(array);
    }

    // Only the size, format and name are set. The name matters for refused strips, because the
    // console message quotes it.
    static OE::Texture2D* Strip(int32_t width, int32_t height, const char* name)
    {
        OE::Texture2D* strip = OE::Texture2D::New(width, height, OE::TextureFormat::ARGB32, false);
        strip->set_name(ScriptString::NewUtf8(name));
        return strip;
    }

    // Adds either of the two bloom effects with its shaders filled in. Only Bloom has
    // blurFlareShader; BloomAndFlares has four other shader fields instead.
    template <class T>
    T* Bloom()
    {
        T* bloom = AddEffect<T>();
        bloom->blendShader = bloom->flareShader = bloom->brightPassShader = MakeShader(11);
        // Because bloom's type depends on T, a missing member makes the requires expression false
        // rather than an error, and the branch not taken is never instantiated.
        if constexpr (requires { bloom->blurFlareShader; })
            bloom->blurFlareShader = MakeShader(5);
        else
            bloom->vignetteShader = bloom->separableBlurShader = bloom->addShader = bloom->streakShader =
                MakeShader(4);
        return bloom;
    }
};

}  // namespace

TEST_F(SecondSetEffects, BloomClampsRepeatsWorksAtHalfAndQuarterSizeAndSpreadsEachRepetition)
{
    auto* bloom = Bloom<Effects::Bloom>();
    OE::RenderTexture* source = Source(1920, 1080);
    // The frame writes the clamped value back into the field: 0 becomes 1 and 15 becomes 10, so
    // the accepted range is 1 to 10.
    for (auto [repeats, stored] : {std::pair{0, 1}, std::pair{15, 10}})
    {
        bloom->blurRepeats = repeats;
        Frame(bloom, source);
        EXPECT_EQ(bloom->blurRepeats, stored);
    }
    bloom->blurRepeats = 2;
    Frame(bloom, source);
    const Lines sizes = LinesStarting("GetTemporary");
    // The first three requests are the quarter buffer (1920/4 x 1080/4), the half buffer and the
    // quarter-size down-sample, in that order.
    EXPECT_EQ(Lines(sizes.begin(), sizes.begin() + 3),
              (Lines{"GetTemporary 480x270", "GetTemporary 960x540", "GetTemporary 480x270"}));
    EXPECT_EQ(sizes.back(), "GetTemporary 960x540") << "the high-quality up-sample";
    EXPECT_EQ(Count("GetTemporary"), Count("Release"));
    const Lines offsets = LinesStarting("SetVector _Offsets");
    // Two repetitions, each with a vertical and then a horizontal offset, make four lines; indices
    // 2 and 3 belong to the second repetition.
    ASSERT_EQ(offsets.size(), 4u);
    // 0.0061035156 is 3.125 / 512. The horizontal value is the same divided by the aspect of 16/9,
    // 0.0034332275, so both directions reach equally far on screen: about 6.6 source pixels each.
    EXPECT_EQ(offsets[2], "SetVector _Offsets (0, 0.0061035156, 0, 0)");
    EXPECT_EQ(offsets[3], "SetVector _Offsets (0.0034332275, 0, 0, 0)");
    EXPECT_EQ(LinesStarting("BlitMaterial").back(), "BlitMaterial tmp 960x540 null 1") << "blend mode 1";
    EXPECT_EQ(Count("SetVector _TintA"), 0u) << "flare intensity 0 runs no flare pass";
    // With two repetitions that is 4 + 2 * 2 + 1 = 9. A change to the repeat count changes this
    // figure.
    EXPECT_EQ(Count("GetTemporary"), 9u) << "quarter, half, down-sample, bloom, two per repetition, up-sample";
}

TEST_F(SecondSetEffects, BloomRunsInLdrForAnEightBitSourceOrWithoutHalfFloatTextures)
{
    auto* bloom = Bloom<Effects::Bloom>();
    // Mode 3 differs from the mode that HDR forces, so the pass number of the last blit shows
    // which blend was really used.
    bloom->blendMode = 3;
    OE::RenderTexture* source = Source(64, 64);
    Frame(bloom, source);
    EXPECT_FALSE(bloom->usingHdr) << "automatic, 8-bit source";
    EXPECT_EQ(LinesStarting("BlitMaterial").back(), "BlitMaterial tmp 32x32 null 3");
    // The expected vector is built with the recorded length, so this requires the same format for
    // each temporary without fixing how many there are.
    EXPECT_EQ(Formats(), std::vector<int32_t>(Formats().size(), 7));

    // With HDR switched on the composite uses pass 1 although blendMode is still 3, and the
    // temporaries change to format 2, the one that the last part of this test marks as
    // unsupported.
    bloom->hdrMode = 1;
    Frame(bloom, source);
    EXPECT_TRUE(bloom->usingHdr);
    EXPECT_EQ(LinesStarting("BlitMaterial").back(), "BlitMaterial tmp 32x32 null 1");
    EXPECT_EQ(Formats(), std::vector<int32_t>(Formats().size(), 2));

    // hdrMode stays at 1 here. The device's answer overrides the setting, and usingHdr is worked
    // out again in each frame, so it falls back to false and the composite returns to pass 3.
    GetGraphicsCaps().supportsRenderTextureFormat[2] = false;
    Frame(bloom, source);
    EXPECT_FALSE(bloom->usingHdr) << "HDR on, but no half-float textures";
    EXPECT_EQ(LinesStarting("BlitMaterial").back(), "BlitMaterial tmp 32x32 null 3");
}

TEST_F(SecondSetEffects, BloomStreaksDiscardWhatTheyOverwriteAndMarkWhatTheyBlendInto)
{
    auto* bloom = Bloom<Effects::Bloom>();
    // An intensity above zero is what turns the flare passes on; at zero none of them run.
    bloom->flareIntensity = 1.0f;
    bloom->flareMode = 2;
    OE::RenderTexture* source = Source(256, 128);
    Frame(bloom, source);
    // Every streak blit, from the cut to the last blur step, overwrites a
    // buffer discarded just before.
    const Lines& log = Log();
    // The saturation value marks the start of the streak section. If it is missing, find returns
    // the end, the index equals the log size and the assertion below stops the test before
    // anything is read.
    size_t at = std::find(log.begin(), log.end(), "SetFloat _Saturation 0.75") - log.begin();
    ASSERT_LT(at, log.size());
    size_t streakBlits = 0;
    // The section ends at the first Restore, where blending into a kept buffer begins. rfind with
    // position 0 only tries the start of the line, so it acts as a "starts with" test.
    for (; at < log.size() && log[at].rfind("Restore", 0) != 0; ++at)
        if (log[at].rfind("BlitMaterial", 0) == 0)
        {
            ++streakBlits;
            // Index at - 1 exists, since the loop starts on a SetFloat line and a blit can come at
            // the earliest one later. The discard has to be the line directly before the blit, so
            // material values must be set ahead of it.
            EXPECT_EQ(log[at - 1].rfind("Discard", 0), 0u) << log[at];
        }
    // 2 + 3 + 2 * 2 = 9 blits; each blur repeat draws twice, once per direction.
    EXPECT_EQ(streakBlits, 2u + 3u + 2u * 2u) << "cut and tint, three stretches, two blur repeats";
    // Lower bounds, because the main bloom passes in the same frame may discard and restore
    // buffers too.
    EXPECT_GE(Count("Discard"), 5u + 2u * 2u);
    EXPECT_GE(Count("Restore"), 3u) << "flares and streaks blended and added into their buffers";
    EXPECT_EQ(Count("SetVector _TintA"), 1u);
    EXPECT_EQ(Count("GetTemporary"), Count("Release"));
    // The streaks are cut from the blurred bloom, which a pass wrote.
    const Lines cut = LinesStarting("BlitMaterial");
    EXPECT_NE(std::find(cut.begin(), cut.end(), "BlitMaterial tmp 64x32 tmp 64x32 2"), cut.end());
}

TEST_F(SecondSetEffects, BloomAndFlaresDefaultFrameRepeatsAndBrightPassThreshold)
{
    auto* bloom = Bloom<Effects::BloomAndFlares>();
    OE::RenderTexture* source = Source(512, 512);
    Frame(bloom, source);
    EXPECT_EQ(Count("BlitMaterial"), 2u + 1u + 4u + 1u) << "down-samples, bright pass, blur, composite";
    // For an 8-bit source the second component is 2, which equals 1 / (1 - 0.5) for the threshold
    // 0.5. In the HDR frame further down it is 1, so nothing is scaled up there.
    EXPECT_EQ(LinesStarting("SetVector _Threshold"), (Lines{"SetVector _Threshold (0.5, 2, 0, 0)"}));

    // Zero is raised to one, as in Bloom, but 12 is kept: the upper limit of 10 does not apply to
    // this effect.
    bloom->blurRepeats = 0;
    Frame(bloom, source);
    EXPECT_EQ(bloom->blurRepeats, 1);
    bloom->blurRepeats = 12;
    bloom->hdrMode = 1;
    Frame(bloom, source);
    EXPECT_EQ(bloom->blurRepeats, 12);
    const Lines offsets = LinesStarting("SetVector _Offsets");
    // Twelve repeats with two offsets each give 24 lines, so index 22 is the vertical offset of
    // the last repeat.
    ASSERT_EQ(offsets.size(), 24u);
    EXPECT_EQ(offsets[22], Format("SetVector _Offsets (0, %.8g, 0, 0)", 9.75f / 512.0f));
    EXPECT_EQ(LinesStarting("SetVector _Threshold"), (Lines{"SetVector _Threshold (0.5, 1, 0, 0)"}));
    EXPECT_EQ(Count("GetTemporary"), Count("Release"));
}

TEST_F(SecondSetEffects, OptimisedBlurSizesOffsetsAndRepeats)
{
    auto* blur = AddEffect<Effects::BlurOptimized>();
    blur->blurShader = MakeShader(5);
    // Sizes are shifted right by this power: 1000 >> 2 is 250 and 750 >> 2 is 187, the half texel
    // being dropped. The five requests are the down-sample and two for each of two repeats.
    blur->downsamplePower = 2;
    Frame(blur, Source(1000, 750));
    EXPECT_EQ(LinesStarting("GetTemporary"), Lines(5, "GetTemporary 250x187"));

    blur->downsamplePower = 1;
    Frame(blur, Source(64, 64));
    // The first line is set before the down-sample, the other two belong to the two repeats. The
    // offset widens by one with each repeat, from 1.5 to 2.5, and the second component is its
    // negative.
    EXPECT_EQ(LinesStarting("SetVector _Parameter"),
              (Lines{"SetVector _Parameter (1.5, -1.5, 0, 0)", "SetVector _Parameter (1.5, -1.5, 0, 0)",
                     "SetVector _Parameter (2.5, -2.5, 0, 0)"}));

    // Zero is a valid setting here and is not raised to one: the down-sampled image is copied
    // straight to the destination by a plain blit.
    blur->blurRepeats = 0;
    Frame(blur, Source(64, 64));
    EXPECT_EQ(LinesStarting("Blit"), (Lines{"BlitMaterial src tmp 32x32 0", "Blit tmp 32x32 null"}));
    blur->blurRepeats = 1;
    // Variant 1 selects the pass pair 3 and 4 for the vertical and horizontal blur; the
    // down-sample stays on pass 0.
    blur->blurVariant = 1;
    Frame(blur, Source(64, 64));
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src tmp 32x32 0", "BlitMaterial tmp 32x32 tmp 32x32 3",
                                                    "BlitMaterial tmp 32x32 tmp 32x32 4"}));
    // Keep the pointer before disabling the effect. The wrapper can still be asked afterwards, and
    // op_Implicit then tells whether the object behind it is alive.
    OE::Material* material = blur->blurMaterial;
    blur->set_enabled(false);
    EXPECT_FALSE(OE::Object::op_Implicit(material)) << "disabling destroys the material";
}

TEST_F(SecondSetEffects, OptimisedBloomWorkSizeStepIterationsAndVariant)
{
    auto* bloom = AddEffect<Effects::BloomOptimized>();
    bloom->bloomShader = MakeShader(6);
    bloom->blurSize = 2.0f;
    bloom->blurIterations = 2;
    OE::RenderTexture* source = Source(1024, 768);
    Frame(bloom, source);
    // At the default resolution setting the work size is a quarter of the source: 1024/4 x 768/4.
    EXPECT_EQ(LinesStarting("GetTemporary").front(), "GetTemporary 256x192");
    // The first line precedes the bright pass and the other two belong to the iterations. The
    // offset is 1 for the first iteration and 2 for the second.
    EXPECT_EQ(LinesStarting("SetVector _Parameter"),
              (Lines{"SetVector _Parameter (1, 0, 0.25, 0.75)", "SetVector _Parameter (1, 0, 0.25, 0.75)",
                     "SetVector _Parameter (2, 0, 0.25, 0.75)"}));
    // Setting 1 works at half size, 512x384. With no iterations the bright-pass buffer itself is
    // bound as _Bloom, so a single temporary is enough.
    bloom->resolution = 1;
    bloom->blurIterations = 0;
    Frame(bloom, source);
    EXPECT_EQ(LinesStarting("GetTemporary"), (Lines{"GetTemporary 512x384"}));
    EXPECT_EQ(LinesStarting("SetTexture _Bloom"), (Lines{"SetTexture _Bloom tmp 512x384"}));
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src tmp 512x384 1", "BlitMaterial src null 0"}));
    bloom->blurIterations = 1;
    // Variant 1 blurs with passes 4 and 5; the bright pass and the composite keep 1 and 0.
    bloom->blurVariant = 1;
    Frame(bloom, source);
    EXPECT_EQ(LinesStarting("BlitMaterial"),
              (Lines{"BlitMaterial src tmp 512x384 1", "BlitMaterial tmp 512x384 tmp 512x384 4",
                     "BlitMaterial tmp 512x384 tmp 512x384 5", "BlitMaterial src null 0"}));
}

TEST_F(SecondSetEffects, MobileBloomKeepsItsQuarterScreenBuffersAndGuardsAThresholdOfOne)
{
    auto* bloom = AddEffect<Effects::MobileBloomV2>();
    bloom->bloomMaterial = OE::Material::New(MakeShader(3));
    // The buffers are a quarter of 1136x640, hence 284x160. They are fields of the effect, not
    // temporaries of a frame.
    Stand().screenWidth = 1136;
    Stand().screenHeight = 640;
    OE::RenderTexture* source = Source(1136, 640);
    Frame(bloom, source);
    ASSERT_NE(bloom->bufferA, nullptr);
    EXPECT_EQ(bloom->bufferA->get_width(), 284);
    EXPECT_EQ(bloom->bufferB->get_height(), 160);
    // Naming the buffers lets the log tell them apart, which the ping-pong order checked below
    // depends on.
    Names()[bloom->bufferA] = "A";
    Names()[bloom->bufferB] = "B";
    Stand().screenWidth = 640;
    // The extra blur adds a second round trip between the buffers. Each round goes B to A to B, so
    // the result is in B whatever the number of rounds.
    bloom->extraBlur = true;
    // A threshold of one leaves 1 - threshold at zero. Together with an intensity of zero a plain
    // division would be 0 / 0, which is NaN.
    bloom->bloomThreshold = 1.0f;
    bloom->bloomIntensity = 0.0f;
    Frame(bloom, source);
    EXPECT_EQ(bloom->bufferA->get_width(), 284) << "a new screen size keeps the buffers";
    EXPECT_EQ(LinesStarting("BlitMaterial"),
              (Lines{"BlitMaterial src B 1", "BlitMaterial B A 2", "BlitMaterial A B 2", "BlitMaterial B A 2",
                     "BlitMaterial A B 2", "BlitMaterial src null 0"}));
    EXPECT_EQ(LinesStarting("SetVector _Parameter"), (Lines{"SetVector _Parameter (0, 0, 1, 0)"}))
        << "a finite parameter, not NaN";
    // Now the numerator is not zero, so an unguarded division would give infinity instead of NaN;
    // both cases have to stay finite.
    bloom->bloomIntensity = 0.5f;
    Frame(bloom, source);
    const Lines parameter = LinesStarting("SetVector _Parameter");
    ASSERT_EQ(parameter.size(), 1u);
    EXPECT_EQ(parameter[0].find("inf"), std::string::npos);
    // Disabling sets the field to null, so the pointer is copied first to check that the buffer
    // itself was destroyed as well.
    OE::RenderTexture* bufferA = bloom->bufferA;
    bloom->set_enabled(false);
    EXPECT_FALSE(OE::Object::op_Implicit(bufferA));
    EXPECT_EQ(bloom->bufferA, nullptr);
}

namespace {

class MotionBlur : public SecondSetEffects {
protected:
    // Adds the effect with its main shader and runs Start. The tiled and clear shaders stay unset,
    // so tests that need them assign them.
    Effects::CameraMotionBlur* Effect()
    {
        auto* blur = AddEffect<Effects::CameraMotionBlur>();
        blur->motionBlurShader = MakeShader(8);
        blur->Start();
        return blur;
    }

    // The blur direction handed to the shader in the last frame.
    static OE::Vector4 Direction()
    {
        // Exactly one such line is expected, so this only works after a frame in the camera mode,
        // which packs the direction into one vector.
        const Lines lines = LinesStarting("SetVector _BlurDirectionPacked");
        OE::Vector4 v;
        EXPECT_EQ(lines.size(), 1u);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and this check keeps lines[0] from being read in an empty list.
        if (lines.size() == 1)
            std::sscanf(lines[0].c_str(), "SetVector _BlurDirectionPacked (%f, %f, %f, %f)", &v.x, &v.y, &v.z, &v.w);
        return v;
    }
};

}  // namespace

TEST_F(MotionBlur, MaxVelocityFloorAndRadiusAndTheVelocityAndTileSizes)
{
    auto* blur = Effect();
    // The clamped value is written back to the field: 1 is raised to 2, and 30 comes down to 10.
    blur->maxVelocity = 1.0f;
    Frame(blur, Source(64, 64));
    EXPECT_EQ(blur->maxVelocity, 2.0f);
    blur->maxVelocity = 30.0f;
    Frame(blur, Source(64, 64));
    EXPECT_EQ(blur->maxVelocity, 10.0f) << "mode 2 keeps it within the maximum radius";

    // One down-sample setting with the log lines it should lead to: the velocity buffer, the two
    // tile buffers of equal size, and the span passed to the shader.
    struct Case {
        int32_t downsample;
        const char* velocity;
        const char* tiles;
        const char* span;
    };
    // Sizes are rounded up, the span down. With down-sample 3, 1024/3 gives 342 and 768/3 gives
    // 256; a maximum velocity of 8 then gives ceil(342/8) = 43 by 32 tiles, and 342/43 is 7.95,
    // passed on as 7. With down-sample 1 it all divides evenly: 1024/8 = 128 and the span stays 8.
    for (const Case& c : {Case{1, "GetTemporary 1024x768", "GetTemporary 128x96", "SetFloat _MaxVelocity 8"},
                          Case{3, "GetTemporary 342x256", "GetTemporary 43x32", "SetFloat _MaxVelocity 7"}})
    {
        blur->velocityDownsample = c.downsample;
        blur->maxVelocity = 8.0f;
        Frame(blur, Source(1024, 768));
        EXPECT_EQ(LinesStarting("GetTemporary"), (Lines{c.velocity, c.tiles, c.tiles}));
        EXPECT_EQ(LinesStarting("SetFloat _MaxVelocity"), (Lines{c.span}));
        EXPECT_EQ(Count("Release"), 3u);
    }
    // Mode 3 on a device without compute falls back to the tiled passes.
    blur->blurMode = 3;
    // The fallback shows in the last blit, which is pass 4 of the ordinary shader.
    blur->velocityDownsample = 1;
    Frame(blur, Source(64, 64));
    EXPECT_EQ(LinesStarting("BlitMaterial").back(), "BlitMaterial src null 4");
}

TEST_F(MotionBlur, CameraModeSplitsTheForwardTurnBetweenYAndZByHowUprightTheCameraIs)
{
    auto* blur = Effect();
    blur->blurMode = 0;
    OE::Transform* transform = cameraObject->get_transform();
    struct Case {
        OE::Vector3 before;
        OE::Vector3 after;
        bool upright;
    };
    // The first camera stands upright and yaws by 10 degrees. The second is rolled by 90 degrees,
    // so its up axis lies along world X, and turning it about X moves only the forward axis. In
    // both cases forward turns and up does not.
    for (const Case& c : {Case{{0, 0, 0}, {0, 10, 0}, true}, Case{{0, 0, 90}, {10, 0, 90}, false}})
    {
        transform->set_eulerAngles(c.before);
        // The first frame makes the effect remember the starting rotation and the second measures
        // against it. The counter has to advance before each, because a repeated frame number does
        // not update what is remembered.
        ++FrameCount();
        Frame(blur, Source(640, 480));
        transform->set_eulerAngles(c.after);
        ++FrameCount();
        Frame(blur, Source(640, 480));
        const OE::Vector4 d = Direction();
        EXPECT_NEAR(d.x, 0.0f, 1e-3f) << "the up axis did not turn";
        if (c.upright)
        {
            EXPECT_GT(std::fabs(d.y), 1.0f);
            EXPECT_NEAR(d.z, 0.0f, 1e-3f);
        }
        else
        {
            EXPECT_NEAR(d.y, 0.0f, 1e-3f);
            EXPECT_GT(std::fabs(d.z), 1.0f);
        }
    }
    // Checks the frame left in the log by the last case: the camera mode draws straight from
    // source to destination in one blit.
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src null 6"}));
}

TEST_F(MotionBlur, TwoImagePassesInOneFrameRememberTheFrameOnce)
{
    auto* blur = Effect();
    OE::Transform* transform = cameraObject->get_transform();
    Frame(blur, Source(64, 64));
    // A copy, not a reference, since the effect overwrites the field once a new frame begins.
    const OE::Vector3 remembered = blur->previousPosition;
    transform->set_position({3.0f, 0.0f, 0.0f});
    // Frame does not advance the counter, so this is a second pass in the same engine frame and
    // the moved camera must not be remembered yet. Otherwise the next frame would measure its
    // motion from the wrong start.
    Frame(blur, Source(64, 64));
    EXPECT_EQ(blur->previousPosition, remembered) << "the same frame";
    ++FrameCount();
    Frame(blur, Source(64, 64));
    EXPECT_EQ(blur->previousPosition, (OE::Vector3{3.0f, 0.0f, 0.0f}));
    blur->set_enabled(false);
    EXPECT_EQ(blur->motionBlurMaterial, nullptr);
}

TEST_F(MotionBlur, ExcludedLayersRenderZeroVelocityThroughAHiddenCameraAndTheTiledModeNeedsCompute)
{
    auto* blur = Effect();
    // Layer 8 as a bit. The hidden camera has to end up with the same mask, so that it draws just
    // the excluded objects.
    blur->excludeLayers = OE::LayerMask(1 << 8);
    blur->clearShader = MakeShader(1);
    Frame(blur, Source(64, 64));
    ASSERT_TRUE(OE::Object::op_Implicit(blur->exclusionCamera));
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(blur->exclusionCamera)->GetHideFlags(), 4u);
    EXPECT_EQ(LinesStarting("RenderWithShader"), (Lines{"RenderWithShader ''"}));
    // The camera stays disabled and is rendered only when the effect asks for it, once per image
    // pass.
    auto* hidden = static_cast<OE::Camera*>(blur->exclusionCamera->get_camera());
    EXPECT_FALSE(hidden->get_enabled());
    EXPECT_EQ(hidden->get_cullingMask(), 1 << 8);
    EXPECT_EQ(hidden->get_clearFlags(), 4);
    // The log is cleared first, so a count of one means one render in this frame.
    Frame(blur, Source(64, 64));
    EXPECT_EQ(Count("RenderWithShader"), 1u) << "the same hidden camera again";

    // With compute shaders the tiled material draws all three passes.
    blur->excludeLayers = OE::LayerMask(0);
    blur->blurMode = 3;
    blur->tiledShader = MakeShader(3);
    // The tiled mode depends on what the device reports, so the capabilities are raised before the
    // frame; in the fallback test above, mode 3 is set without this.
    GetGraphicsCaps().hasComputeShaders = true;
    GetGraphicsCaps().shaderLevel = 50;
    Frame(blur, Source(64, 64));
    ASSERT_TRUE(OE::Object::op_Implicit(blur->tiledMaterial));
    // The velocity blit comes first. Pass numbers start at 0 again with the second blit, because
    // the tiled material takes over there: tiles of 64/8 = 8 texels, their neighbourhood, then the
    // final blur.
    EXPECT_EQ(LinesStarting("BlitMaterial"),
              (Lines{"BlitMaterial src tmp 64x64 0", "BlitMaterial tmp 64x64 tmp 8x8 0", "BlitMaterial tmp 8x8 tmp 8x8 1",
                     "BlitMaterial src null 2"}));
    // Both objects belong to the effect and go away when it is disabled; the pointers are copied
    // first so that their state can still be asked for.
    OE::GameObject* exclusion = blur->exclusionCamera;
    OE::Material* tiled = blur->tiledMaterial;
    blur->set_enabled(false);
    EXPECT_FALSE(OE::Object::op_Implicit(exclusion));
    EXPECT_FALSE(OE::Object::op_Implicit(tiled));
}

namespace {

class Curves : public SecondSetEffects {
protected:
    // All seven curves share one linear curve object. A test that wants another shape has to
    // assign a new curve, since editing the shared one would change the others too.
    Effects::ColorCorrectionCurvesSaturation* Effect()
    {
        auto* curves = AddEffect<Effects::ColorCorrectionCurvesSaturation>();
        curves->simpleShader = curves->depthShader = curves->selectiveShader = MakeShader(1);
        OE::AnimationCurve* linear = Curve({OE::Keyframe(0, 0, 1, 1), OE::Keyframe(1, 1, 1, 1)});
        curves->redCurve = curves->greenCurve = curves->blueCurve = linear;
        curves->depthRedCurve = curves->depthGreenCurve = curves->depthBlueCurve = curves->depthMixCurve = linear;
        return curves;
    }

    // Pixels are stored row by row, and the red component stands for the grey value. In the
    // channel lookup, row 0 comes from the red curve and row 1 from the green one.
    static float Grey(OE::Texture2D* lookup, int32_t column, int32_t row)
    {
        return (*lookup->GetPixels())[row * lookup->get_width() + column].r;
    }
};

}  // namespace

TEST_F(Curves, ALinearCurveFillsItsRowAndCurvesOutsideTheUnitRangeAreClamped)
{
    auto* curves = Effect();
    curves->redCurve = Curve({OE::Keyframe(0, 0, 1, 1), OE::Keyframe(1, 1, 1, 1)});
    curves->greenCurve = Curve({OE::Keyframe(0, -1, 3, 3), OE::Keyframe(1, 2, 3, 3)});
    Frame(curves, Source(16, 16));
    // Column c samples the curve at c / 255. The tolerance of 1/512 is about half a step of an
    // 8-bit channel.
    for (int32_t column : {0, 1, 100, 254})
        EXPECT_NEAR(Grey(curves->channelLookup, column, 0), static_cast<float>(column) / 255.0f, 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(Grey(curves->channelLookup, 255, 0), 1.0f);
    EXPECT_EQ(Grey(curves->channelLookup, 0, 1), 0.0f);
    EXPECT_EQ(Grey(curves->channelLookup, 255, 1), 1.0f);
    EXPECT_EQ(curves->channelLookup->get_height(), 4);
    EXPECT_EQ(curves->depthMixLookup->get_height(), 1);
    EXPECT_FALSE(curves->rebuildPending);

    // Curves without keys still give a valid (all-zero) lookup.
    curves->redCurve = Curve({});
    // Called directly because the frame above has already cleared rebuildPending, and the new
    // curve has to reach the texture.
    curves->RefreshLookups();
    EXPECT_EQ(Grey(curves->channelLookup, 200, 0), 0.0f);
}

TEST_F(Curves, DepthModeSelectiveReplaceAndTheDepthFormatCheck)
{
    auto* curves = Effect();
    curves->correctByDepth = true;
    // The effect adds its own bit to what the camera already asks for: 2 | 1 = 3. Overwriting the
    // mode would take away what another effect requested.
    camera->set_depthTextureMode(2);
    for (int frame = 0; frame < 2; ++frame)
    {
        Frame(curves, Source(16, 16));
        EXPECT_EQ(LinesStarting("depthTextureMode"), (Lines{"depthTextureMode 3"}));
        // Puts the mode back, so that the second round shows the effect requests its bit in each
        // frame and not just in the first.
        camera->set_depthTextureMode(2);
    }
    EXPECT_EQ(Count("SetTexture _ZCurve"), 1u);

    curves->selectiveReplace = true;
    // An odd size shows that the selective pass works at the full source size without rounding.
    Frame(curves, Source(33, 17));
    EXPECT_EQ(LinesStarting("GetTemporary"), (Lines{"GetTemporary 33x17"}));
    EXPECT_EQ(LinesStarting("Release"), (Lines{"Release tmp 33x17"}));

    curves->correctByDepth = false;
    curves->curvesMode = 1;
    // Index 1 is the depth format. Depth correction is off at this point, so it is curvesMode
    // alone that makes the effect need it and disable itself.
    GetGraphicsCaps().supportsRenderTextureFormat[1] = false;
    {
        // Keeps what the effect writes to the console out of the test output; the text is not
        // checked.
        ConsoleCapture quiet;
        Frame(curves, Source(16, 16));
    }
    EXPECT_FALSE(curves->get_enabled()) << "the advanced mode needs the depth format";
}

TEST_F(SecondSetEffects, LookupTextureIdentityStripsScaleAndOffset)
{
    auto* lookup = AddEffect<Effects::ColorCorrection3DLookupTexture>();
    lookup->lookupShader = MakeShader(2);
    Frame(lookup, Source(8, 8));
    ASSERT_NE(LastPixels3D(), nullptr);
    // No strip has been converted, so the first frame builds an identity lookup with 16 texels a
    // side, indexed x + 16y + 256z. Texel (15, 0, 7) holds its own coordinates divided by 15: red
    // 1, green 0, blue 7/15.
    const OE::Color texel = (*LastPixels3D())[15 + 0 * 16 + 7 * 256];
    EXPECT_EQ(texel.r, 1.0f);
    EXPECT_EQ(texel.g, 0.0f);
    EXPECT_FLOAT_EQ(texel.b, 0.46666667f);
    EXPECT_EQ(texel.a, 1.0f);
    // For size n the scale is (n - 1) / n and the offset 1 / (2n), which maps colours 0 and 1 to
    // the centres of the outer texels: 15/16 and 1/32 here.
    EXPECT_EQ(LinesStarting("SetFloat"), (Lines{"SetFloat _Scale 0.9375", "SetFloat _Offset 0.03125"}));
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src null 0"}));

    // A strip is n square slices side by side, so its width must be the square of its height: 16 *
    // 16 = 256 fits, a height of 15 does not.
    EXPECT_TRUE(lookup->IsValidStrip(Strip(256, 16, "ok")));
    EXPECT_FALSE(lookup->IsValidStrip(Strip(256, 15, "short")));
    EXPECT_FALSE(lookup->IsValidStrip(nullptr));

    // A 4-slice strip: pixel (4z + x, r) lands in texel (x, 3 - r, z).
    OE::Texture2D* strip = Strip(16, 4, "tiny");
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t column = 0; column < 16; ++column)
            strip->SetPixel(column, r, OE::Color(column / 16.0f, r / 4.0f, 0.0f, 1.0f));
    lookup->ConvertStrip(strip, ScriptString::NewUtf8("tiny.png"));
    ASSERT_EQ(LastPixels3D()->Count(), 64);
    for (auto [x, r, z] : {std::tuple{0, 0, 0}, std::tuple{3, 1, 2}, std::tuple{1, 3, 3}})
    {
        // For (3, 1, 2) the index is 3 + 2 * 4 + 2 * 16 = 43, and the pixel came from column 4 * 2
        // + 3 = 11, so red is 11/16 and green 1/4. The tolerance covers the rounding to 8 bits.
        const OE::Color moved = (*LastPixels3D())[x + (3 - r) * 4 + z * 16];
        EXPECT_NEAR(moved.r, static_cast<float>(4 * z + x) / 16.0f, 1.0f / 255.0f);
        EXPECT_NEAR(moved.g, static_cast<float>(r) / 4.0f, 1.0f / 255.0f);
    }
    EXPECT_EQ(ScriptString::ToUtf8(lookup->convertedFrom), "tiny.png");

    // 32 texels a side give 31/32 and 1/64, so scale and offset follow the converted lookup and
    // not the default size.
    lookup->ConvertStrip(Strip(1024, 32, "wide"), ScriptString::NewUtf8("wide"));
    Frame(lookup, Source(8, 8));
    EXPECT_EQ(LinesStarting("SetFloat"), (Lines{"SetFloat _Scale 0.96875", "SetFloat _Offset 0.015625"}));
}

TEST_F(SecondSetEffects, LookupTextureRefusesMissingAndMisshapenStripsKeepingTheLookup)
{
    auto* lookup = AddEffect<Effects::ColorCorrection3DLookupTexture>();
    lookup->lookupShader = MakeShader(2);
    // A valid conversion comes first, so that there is something to keep when the later ones are
    // refused.
    lookup->ConvertStrip(Strip(16, 4, "first"), ScriptString::NewUtf8("first"));
    OE::Texture3D* kept = lookup->convertedLookup;
    {
        ConsoleCapture console;
        lookup->ConvertStrip(nullptr, ScriptString::NewUtf8("none"));
        EXPECT_EQ(ConsoleCapture::Count("lookup texture to convert is missing"), 1u);
    }
    EXPECT_EQ(lookup->convertedLookup, kept);
    // A missing strip leaves the recorded source name alone, whereas a misshapen one clears it, as
    // the loop below checks; the lookup survives both.
    EXPECT_EQ(ScriptString::ToUtf8(lookup->convertedFrom), "first");
    for (auto [width, height, name] : {std::tuple{256, 15, "fifteen"}, std::tuple{17, 16, "seventeen"}})
    {
        // A new capture empties the text, so the count starts from zero for each strip.
        ConsoleCapture console;
        lookup->ConvertStrip(Strip(width, height, name), ScriptString::NewUtf8(name));
        EXPECT_EQ(ConsoleCapture::Count(std::string("The texture ") + name), 1u);
        EXPECT_EQ(lookup->convertedLookup, kept);
        EXPECT_EQ(ScriptString::ToUtf8(lookup->convertedFrom), "");
    }
    // The converted texture belongs to the effect, so it has to be destroyed along with it.
    lookup->OnDestroy();
    EXPECT_FALSE(OE::Object::op_Implicit(kept));
}

TEST_F(SecondSetEffects, ContrastEnhanceAndCreaseShadingSizesAndOffsets)
{
    auto* contrast = AddEffect<Effects::ContrastEnhanceUnsharpMask>();
    contrast->blurShader = contrast->compositeShader = MakeShader(1);
    Frame(contrast, Source(1920, 1080));
    // The offsets are one texel of the quarter-size buffer: 1080/4 = 270 and 1920/4 = 480,
    // vertical first.
    EXPECT_EQ(LinesStarting("SetVector _BlurOffsets"),
              (Lines{Format("SetVector _BlurOffsets (0, %.8g, 0, 0)", 1.0f / 270.0f),
                     Format("SetVector _BlurOffsets (%.8g, 0, 0, 0)", 1.0f / 480.0f)}));
    // Both halvings truncate: 1921 gives 960 and then 480, 1081 gives 540 and then 270.
    Frame(contrast, Source(1921, 1081));
    EXPECT_EQ(LinesStarting("GetTemporary"),
              (Lines{"GetTemporary 960x540", "GetTemporary 480x270", "GetTemporary 480x270", "GetTemporary 480x270"}));
    EXPECT_EQ(Count("Release"), 4u);

    auto* crease = AddEffect<Effects::CreaseShading>();
    crease->blurShader = crease->depthShader = crease->applyShader = MakeShader(1);
    crease->blurSpread = 2.0f;
    Frame(crease, Source(1600, 1200));
    // The vertical offset is the spread over 512, 2/512 = 0.00390625, whatever the source size.
    // The horizontal one is divided by the aspect of 4/3, giving 0.0029296875.
    EXPECT_EQ(LinesStarting("SetVector _BlurOffsets"),
              (Lines{"SetVector _BlurOffsets (0, 0.00390625, 0, 0)", "SetVector _BlurOffsets (0.0029296875, 0, 0, 0)"}));
    crease->blurIterations = 3;
    Frame(crease, Source(64, 64));
    // Three iterations of two blits each. The half-size buffers are the first copy plus one per
    // blit, 7 in all, and the eighth release is a full-size buffer.
    EXPECT_EQ(Count("BlitMaterial tmp 32x32 tmp 32x32"), 6u);
    EXPECT_EQ(Count("GetTemporary 32x32"), 1u + 6u);
    EXPECT_EQ(Count("Release"), 8u);
    crease->blurIterations = 0;
    Frame(crease, Source(64, 64));
    EXPECT_EQ(LinesStarting("SetTexture _LrDepthTex"), (Lines{"SetTexture _LrDepthTex tmp 32x32"}));
    EXPECT_EQ(LinesStarting("Blit tmp"), (Lines{"Blit tmp 64x64 tmp 32x32"})) << "the unblurred half-size copy";
}

TEST_F(SecondSetEffects, TonemappingExposureCurveChainAndAdaptationPasses)
{
    auto* tonemap = AddEffect<Effects::Tonemapping>();
    tonemap->tonemapShader = MakeShader(11);
    // Zero is raised to the smallest allowed exposure, and the field itself is changed.
    tonemap->exposureAdjustment = 0.0f;
    Frame(tonemap, Source(64, 64));
    EXPECT_EQ(tonemap->exposureAdjustment, 0.001f);
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src null 8"}));

    tonemap->tonemapperType = 1;
    // A curve without keys is replaced by one with two keys, the last at time 2. The range scale
    // is the inverse of that time, 0.5, and the last texel of the curve texture holds the curve's
    // end value of 1.
    tonemap->remapCurve = Curve({});
    Frame(tonemap, Source(64, 64));
    EXPECT_EQ(tonemap->remapCurve->get_length(), 2);
    EXPECT_EQ(tonemap->remapCurve->get_Item(1).get_keyTime(), 2.0f);
    EXPECT_EQ(LinesStarting("SetFloat _RangeScale"), (Lines{"SetFloat _RangeScale 0.5"}));
    EXPECT_NEAR((*tonemap->curveTexture->GetPixels())[255].r, 1.0f, 1.0f / 255.0f);

    tonemap->tonemapperType = 6;
    // The chain halves with integer division until it reaches 1x1: 75 becomes 37 and 37 becomes
    // 18. A requested size of 1 starts at 2x2, so there is still one step to reduce.
    for (auto [size, chain] : {std::pair{256, Lines{"GetTemporary 256x256", "GetTemporary 128x128", "GetTemporary 64x64",
                                                    "GetTemporary 32x32", "GetTemporary 16x16", "GetTemporary 8x8",
                                                    "GetTemporary 4x4", "GetTemporary 2x2", "GetTemporary 1x1"}},
                               std::pair{300, Lines{"GetTemporary 300x300", "GetTemporary 150x150", "GetTemporary 75x75",
                                                    "GetTemporary 37x37", "GetTemporary 18x18", "GetTemporary 9x9",
                                                    "GetTemporary 4x4", "GetTemporary 2x2", "GetTemporary 1x1"}},
                               std::pair{1, Lines{"GetTemporary 2x2", "GetTemporary 1x1"}}})
    {
        tonemap->adaptiveTextureSize = size;
        Frame(tonemap, Source(64, 64));
        EXPECT_EQ(LinesStarting("GetTemporary"), chain);
        // The adapted luminance lives on between frames and is not a temporary, so it does not
        // appear in these counts.
        EXPECT_EQ(Count("Release"), chain.size());
    }
    OE::RenderTexture* luminance = tonemap->adaptedLuminance;
    tonemap->set_enabled(false);
    EXPECT_FALSE(OE::Object::op_Implicit(luminance));
    // Enabling again makes the next frame create a new luminance buffer, which is what brings on
    // the first-use pass.
    tonemap->set_enabled(true);
    tonemap->adaptiveTextureSize = 4;
    Frame(tonemap, Source(64, 64));
    // The buffer exists only after that frame, so its lines were logged with "?" and the name
    // shows up from the next frame on.
    Names()[tonemap->adaptedLuminance] = "adapted";
    EXPECT_EQ(LinesStarting("Restore"), (Lines{"Restore ?"}));
    EXPECT_EQ(LinesStarting("BlitMaterial tmp 1x1")[0], "BlitMaterial tmp 1x1 ? 3") << "fresh";
    Frame(tonemap, Source(64, 64));
    // Once the buffer has a history the blit uses pass 2 instead of 3, blending the new luminance
    // into the old rather than starting from it.
    EXPECT_EQ(LinesStarting("BlitMaterial tmp 1x1 adapted"), (Lines{"BlitMaterial tmp 1x1 adapted 2"}));
}

TEST_F(SecondSetEffects, VignetteRunsOnlyWhatItsSettingsAskFor)
{
    auto* vignette = AddEffect<Effects::VignetteAndChromaticAberration>();
    vignette->vignetteShader = vignette->blurShader = vignette->aberrationShader = MakeShader(3);
    // With both at zero and no blur set, one aberration blit from source to destination remains
    // and no temporaries are needed.
    vignette->intensity = 0.0f;
    vignette->luminanceDependency = 0.0f;
    OE::RenderTexture* source = Source(64, 32);
    Frame(vignette, source);
    EXPECT_EQ(Count("GetTemporary"), 0u);
    EXPECT_EQ(LinesStarting("BlitMaterial"), (Lines{"BlitMaterial src null 1"}));
    EXPECT_EQ(LinesStarting("wrapMode"), (Lines{"wrapMode src 1"}));
    // 1.1754944e-38 is the smallest normal float. It stands in the divisor for a dependency of
    // zero, so the result is about 8.5e37: huge, but finite.
    EXPECT_EQ(LinesStarting("SetFloat _Luminance"), (Lines{Format("SetFloat _Luminance %.8g", 1.0f / 1.1754944e-38f)}));

    // Blur alone brings in the vignette pass, now drawn to a full-size temporary, and a copy at
    // half of 64x32.
    vignette->blur = 0.5f;
    vignette->aberrationMode = 2;
    Frame(vignette, source);
    EXPECT_EQ(Count("BlitMaterial src tmp 64x32 0"), 1u) << "the vignette pass runs at zero intensity";
    EXPECT_EQ(Count("BlitMaterial src tmp 32x16 0"), 1u) << "the half-size copy";
    EXPECT_EQ(LinesStarting("BlitMaterial").back(), "BlitMaterial tmp 64x32 null 1") << "mode 2 counts as simple";
    EXPECT_EQ(Count("GetTemporary"), Count("Release"));
    // Mode 1 is the only one of the modes tried here that selects pass 2.
    vignette->aberrationMode = 1;
    Frame(vignette, source);
    EXPECT_EQ(LinesStarting("BlitMaterial").back(), "BlitMaterial tmp 64x32 null 2");
}

TEST_F(SecondSetEffects, EveryEffectReturnsItsTemporariesEachFrameAndNoneIsBelowOneTexel)
{
    using Run = std::function<void(OE::RenderTexture*)>;
    std::vector<std::pair<const char*, Run>> effects;
    // Wraps effects of unrelated types into one callable type so they fit in a single list. The
    // pointer is captured by value, because the parameter is gone once add returns.
    auto add = [&](const char* name, auto* effect) {
        effects.emplace_back(name, [effect](OE::RenderTexture* s) { effect->OnRenderImage(s, nullptr); });
    };
    auto* bloom = Bloom<Effects::Bloom>();
    // Flares, selective replacement, adaptive tonemapping and blur are switched on where they are
    // optional, so that the paths with more temporaries are covered.
    bloom->flareIntensity = 1.0f;
    bloom->flareMode = 2;
    add("Bloom", bloom);
    auto* ghosts = Bloom<Effects::Bloom>();
    ghosts->flareIntensity = 1.0f;
    ghosts->flareMode = 0;
    add("Bloom ghosts", ghosts);
    auto* flares = Bloom<Effects::BloomAndFlares>();
    flares->flaresEnabled = true;
    flares->flareMode = 2;
    add("BloomAndFlares", flares);
    auto* blur = AddEffect<Effects::BlurOptimized>();
    blur->blurShader = MakeShader(5);
    add("BlurOptimized", blur);
    auto* optimised = AddEffect<Effects::BloomOptimized>();
    optimised->bloomShader = MakeShader(6);
    add("BloomOptimized", optimised);
    auto* motion = AddEffect<Effects::CameraMotionBlur>();
    motion->motionBlurShader = MakeShader(8);
    add("CameraMotionBlur", motion);
    auto* curves = AddEffect<Effects::ColorCorrectionCurvesSaturation>();
    curves->simpleShader = curves->depthShader = curves->selectiveShader = MakeShader(1);
    // Curves without keys are enough here, since only the temporaries are counted and not the
    // colours.
    curves->redCurve = curves->greenCurve = curves->blueCurve = curves->depthMixCurve = curves->depthRedCurve =
        curves->depthGreenCurve = curves->depthBlueCurve = Curve({});
    curves->selectiveReplace = true;
    add("Curves", curves);
    auto* lookup = AddEffect<Effects::ColorCorrection3DLookupTexture>();
    lookup->lookupShader = MakeShader(2);
    add("Lookup", lookup);
    auto* contrast = AddEffect<Effects::ContrastEnhanceUnsharpMask>();
    contrast->blurShader = contrast->compositeShader = MakeShader(1);
    add("Contrast", contrast);
    auto* crease = AddEffect<Effects::CreaseShading>();
    crease->blurShader = crease->depthShader = crease->applyShader = MakeShader(1);
    add("Crease", crease);
    auto* tonemap = AddEffect<Effects::Tonemapping>();
    tonemap->tonemapShader = MakeShader(11);
    tonemap->tonemapperType = 6;
    add("Tonemapping", tonemap);
    auto* vignette = AddEffect<Effects::VignetteAndChromaticAberration>();
    vignette->vignetteShader = vignette->blurShader = vignette->aberrationShader = MakeShader(3);
    vignette->blur = 1.0f;
    add("Vignette", vignette);
    auto* mobile = AddEffect<Effects::MobileBloomV2>();
    mobile->bloomMaterial = OE::Material::New(MakeShader(3));
    add("MobileBloomV2", mobile);

    OE::RenderTexture* source = Source(96, 64);
    OE::RenderTexture* tiny = Source(1, 1);
    for (const auto& [name, run] : effects)
    {
        SCOPED_TRACE(name);
        // Repeated frames with an advancing counter also cover effects that keep state from one
        // frame to the next, whose first frame may take another path.
        for (int frame = 0; frame < 100; ++frame)
        {
            // The effect is run directly and not through Frame, so the log has to be cleared here
            // for the counts to be per frame.
            Log().clear();
            run(source);
            ++FrameCount();
            ASSERT_EQ(Count("GetTemporary"), Count("Release")) << "frame " << frame;
        }
        Log().clear();
        // With a 1x1 source, halving gives 0, so each effect has to hold its work sizes at one
        // texel or more.
        run(tiny);
        EXPECT_EQ(Count("GetTemporary"), Count("Release"));
        for (const std::string& line : LinesStarting("GetTemporary"))
        {
            int width = 0;
            int height = 0;
            // The size is read back from the log line; an unreadable line stops the test instead
            // of passing on the zeros set above.
            ASSERT_EQ(std::sscanf(line.c_str(), "GetTemporary %dx%d", &width, &height), 2);
            EXPECT_GE(width, 1) << line;
            EXPECT_GE(height, 1) << line;
        }
    }
    // Asks the pool itself, so this does not depend on the log that the per-frame counts are based
    // on.
    EXPECT_EQ(CurrentTempRenderTexturePool()->GetGivenOutCount(), 0) << "the pool has every temporary back";
}
