// The pictures of the depth of field, edge detection, fisheye, fog, overlay,
// sun shafts and tilt shift on the OpenGL ES 3.0 device: identities at zero
// strength, the overlay's blends against their formulas, and what depth does
// (a depth texture made by the test, the camera's near 1 and far 100). Part
// of the EffectPictureMesaTests program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Effects/EffectScene.h"
#include "Runtime/rendering/Camera.h"
#include "Scripts/Effects/DepthOfFieldDeprecated.h"
#include "Scripts/Effects/DepthOfFieldLensBlurScatterDX11.h"
#include "Scripts/Effects/EdgeDetection.h"
#include "Scripts/Effects/Fisheye.h"
#include "Scripts/Effects/GlobalFog.h"
#include "Scripts/Effects/ScreenOverlay.h"
#include "Scripts/Effects/SunShafts.h"
#include "Scripts/Effects/TiltShift.h"
#include "Scripts/EngineApi/Transform.h"
#include "Tools/DataBuilder/EffectShadersDepth.h"

using namespace EffectScene;

namespace {

using Frame = std::function<void(OE::RenderTexture*, OE::RenderTexture*)>;

// Each test fills in an effect's shaders and settings, publishes a depth picture if the effect
// needs one, and passes the effect's OnRenderImage to Run. Run gives back the source and the
// output as pictures, which are compared by pixel values.
class LensPictures : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // The base set-up can skip the test, but that only returns from the base's own SetUp, so
        // the skip has to be noticed here before the camera is used.
        if (IsSkipped())
            return;
        camera->set_nearClipPlane(1.0f);
        camera->set_farClipPlane(100.0f);
        camera->set_fieldOfView(60.0f);
        // Comes after the three setters, so that the shader properties are taken from the planes
        // and field of view just set.
        static_cast<::Camera*>(ScriptApi::WrapperCachedPointer(camera))->SetCameraShaderProps();
    }

    // The camera's depth texture: the depth buffer value (0 the near plane, 1
    // the far one) per pixel, in red.
    void PublishDepth(int width, int height, const std::function<int(int, int)>& depth)
    {
        Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4))};
        // Depth has only byte precision: a ramp of x * 4 ends at 252 in column 63, which is 252 /
        // 255 = 0.988 and just short of the far plane.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.Set(x, y, {depth(x, y), 0, 0, 255});
        // A second call within a test replaces both the member and the global texture, so later
        // runs see only the newest depth.
        depthTexture = SourceOf(picture);
        SetGlobalRenderTexture(static_cast<::RenderTexture*>(ScriptApi::WrapperCachedPointer(depthTexture)),
                               "_CameraDepthTexture");
    }

    // The largest minus the smallest red in the columns x0..x1 of the lower half.
    static int Contrast(const Picture& picture, int x0, int x1)
    {
        // Starting from the opposite ends lets the first pixel set both values. With no pixel to
        // look at (x0 not below x1, or 17 rows or fewer) the result is -255.
        int low = 255, high = 0;
        // Four rows are left out at each end of the half, so a blur reaching in from the border or
        // from the other half counts less. At height 64 the rows are 4 to 27.
        for (int y = 4; y < picture.height / 2 - 4; ++y)
            for (int x = x0; x < x1; ++x)
            {
                low = std::min(low, picture.At(x, y).r);
                high = std::max(high, picture.At(x, y).r);
            }
        return high - low;
    }

    OE::RenderTexture* depthTexture = nullptr;
};

// Rounds to the nearest byte first and clamps afterwards: 0.5 gives 127.5 and so 128, while a sum
// of 1.5 gives 383 and is cut to 255.
int Clamp255(float v) { return std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255); }

}  // namespace

TEST_F(LensPictures, FisheyeFogSunShaftsAndTiltShiftAtZeroStrengthLeaveThePictureAsItIs)
{
    PublishDepth(64, 64, [](int x, int) { return x * 4; });
    auto* fisheye = AddEffect<Effects::Fisheye>();
    fisheye->fisheyeShader = EffectShader(FisheyeShaderText());
    fisheye->strengthX = fisheye->strengthY = 0.0f;
    auto* fog = AddEffect<Effects::GlobalFog>();
    fog->fogShader = EffectShader(GlobalFogShaderText());
    fog->globalDensity = 0.0f;
    auto* shafts = AddEffect<Effects::SunShafts>();
    shafts->shaftsShader = EffectShader(SunShaftsShaderText());
    shafts->clearShader = EffectShader(SunShaftsClearShaderText());
    OE::GameObject* sun = OE::GameObject::New(ScriptString::NewUtf8("Sun"));
    // No strength is set to zero for the shafts. It is the sun's place behind the camera that must
    // leave the picture unchanged.
    sun->get_transform()->set_position(OE::Vector3{0.0f, 0.0f, -50.0f});
    shafts->sunSource = sun->get_transform();
    auto* tilt = AddEffect<Effects::TiltShift>();
    tilt->tiltShiftShader = EffectShader(TiltShiftShaderText());
    tilt->maxBlurSize = 0.0f;
    // The first entry spells out its pair type, which fixes the element type of the list; the
    // other entries can then be bare braces.
    for (auto [name, frame] : {std::pair<const char*, Frame>{"fisheye-0", [&](auto* s, auto* d) { fisheye->OnRenderImage(s, d); }},
                               {"fog-density0", [&](auto* s, auto* d) { fog->OnRenderImage(s, d); }},
                               {"sunshafts-behind", [&](auto* s, auto* d) { shafts->OnRenderImage(s, d); }},
                               {"tiltshift-0", [&](auto* s, auto* d) { tilt->OnRenderImage(s, d); }}})
    {
        SCOPED_TRACE(name);
        auto [source, output] = Run(64, 64, frame);
        Keep(name, output, source);
        EXPECT_LE(LargestDifference(output, source), 2);
    }
    // Bent, the fisheye moves the edges.
    fisheye->strengthX = fisheye->strengthY = 0.5f;
    auto [source, output] = Run(64, 64, [&](auto* s, auto* d) { fisheye->OnRenderImage(s, d); });
    Keep("fisheye-bent", output, source);
    // The counter-check to the zero-strength run: a fisheye that merely copied its source would
    // pass the loop above but fail here.
    EXPECT_GT(LargestDifference(output, source), 50);
    // Leaving out the first letter finds both "Error" and "error".
    EXPECT_EQ(console.Text().find("rror"), std::string::npos) << console.Text();
}

TEST_F(LensPictures, EachOverlayBlendModeMatchesItsFormula)
{
    Picture overlay = TestCard(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const Rgba c = overlay.At(63 - x, 63 - y);
            // Alpha climbs from 0 in column 0 to 252 in column 63, so the mode that mixes by alpha
            // is tested over nearly its whole range.
            overlay.Set(x, y, {c.r, c.g, c.b, (x * 4) & 255});
        }
    auto* effect = AddEffect<Effects::ScreenOverlay>();
    effect->overlayShader = EffectShader(ScreenOverlayShaderText());
    effect->texture = TextureOf(overlay);
    // Works on channels from 0 to 1 and does not clamp: mode 0 can return up to 2, which Clamp255
    // cuts afterwards. Only the last mode uses alpha.
    const auto blend = [](int mode, float s, float o, float alpha) {
        switch (mode)
        {
        case 0: return s + o;
        case 1: return 1.0f - (1.0f - s) * (1.0f - o);
        case 2: return s * o;
        // The source, not the overlay, picks the branch. With o = 0.5 both give back the source:
        // 0.25 becomes 2 * 0.25 * 0.5 = 0.25, and 0.75 becomes 1 - 2 * 0.25 * 0.5 = 0.75. At s =
        // 0.5 the two branches meet at o.
        case 3: return s < 0.5f ? 2.0f * s * o : 1.0f - 2.0f * (1.0f - s) * (1.0f - o);
        default: return s + (o - s) * alpha;
        }
    };
    for (int mode = 0; mode < 5; ++mode)
    {
        SCOPED_TRACE(mode);
        effect->blendMode = mode;
        auto [source, output] = Run(64, 64, [&](auto* s, auto* d) { effect->OnRenderImage(s, d); });
        Picture reference = source;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const Rgba s = source.At(x, y);
                const Rgba o = overlay.At(x, y);
                const float a = static_cast<float>(o.a) / 255.0f;
                const auto channel = [&](int sv, int ov) { return Clamp255(blend(mode, sv / 255.0f, ov / 255.0f, a)); };
                // The overlay's alpha only weighs the colours; the expected alpha is the source's
                // in every mode.
                reference.Set(x, y, {channel(s.r, o.r), channel(s.g, o.g), channel(s.b, o.b), s.a});
            }
        Keep("overlay-mode" + std::to_string(mode), output, reference);
        EXPECT_LE(LargestDifference(output, reference), 2);
    }
}

TEST_F(LensPictures, EdgesAreNoneInAFlatImageAndMarkADepthStepAndFogGrowsWithDepth)
{
    // Depth: the near plane left of column 32, the far plane right of it.
    PublishDepth(64, 64, [](int x, int) { return x < 32 ? 0 : 255; });
    auto* edges = AddEffect<Effects::EdgeDetection>();
    edges->edgeShader = EffectShader(EdgeDetectionShaderText());
    Picture flat{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            flat.Set(x, y, {150, 120, 90, 255});
    // The depth step is already published, so this run also shows that mode 4 draws no edge from
    // depth.
    edges->edgeMode = 4;
    auto [source, output] = Run(flat, [&](auto* s, auto* d) { edges->OnRenderImage(s, d); });
    Keep("edges-flat", output, source);
    EXPECT_LE(LargestDifference(output, source), 2);

    // The colours are still flat, so any mark in this run can only come from the depth step.
    edges->edgeMode = 2;
    auto [stepSource, stepped] = Run(flat, [&](auto* s, auto* d) { edges->OnRenderImage(s, d); });
    Keep("edges-depth-step", stepped, stepSource);
    // Unmarked, the two columns add up to 300. One black column beside an untouched one gives
    // exactly 150 and still fails.
    EXPECT_LT(stepped.At(31, 20).r + stepped.At(32, 20).r, 150) << "the step is marked";
    EXPECT_EQ(stepped.At(10, 20).r, 150) << "away from it the image stays";
    EXPECT_EQ(stepped.At(50, 20).r, 150);

    // Fog over a depth ramp: toward the fog colour, never back.
    PublishDepth(64, 64, [](int x, int) { return x * 4; });
    auto* fog = AddEffect<Effects::GlobalFog>();
    fog->fogShader = EffectShader(GlobalFogShaderText());
    fog->startDistance = 1.0f;
    fog->globalDensity = 2.0f;
    fog->fogColor = OE::Color{1.0f, 0.0f, 0.0f, 1.0f};
    auto [fogSource, fogged] = Run(flat, [&](auto* s, auto* d) { fog->OnRenderImage(s, d); });
    Keep("fog-ramp", fogged, fogSource);
    int previous = 0;
    for (int x = 0; x < 64; ++x)
    {
        // Summed distance to pure red: the flat colour without fog is 105 + 120 + 90 = 315 away,
        // full fog is 0.
        const int distance = std::abs(fogged.At(x, 10).r - 255) + fogged.At(x, 10).g + fogged.At(x, 10).b;
        // Column 0 has no neighbour to its left, and previous is still 0 there. The 2 leaves room
        // for rounding.
        if (x > 0)
            EXPECT_LE(distance, previous + 2) << x;
        previous = distance;
    }
    // The loop above would also pass if there were no fog at all, since equal distances are
    // allowed; this asks for a real change.
    EXPECT_GT(fogged.At(63, 10).r, fogged.At(0, 10).r);
}

TEST_F(LensPictures, BothDepthOfFieldsKeepTheNearCheckerAndBlurTheFarOne)
{
    PublishDepth(64, 64, [](int x, int) { return x < 32 ? 0 : 255; });
    auto* dof = AddEffect<Effects::DepthOfFieldDeprecated>();
    dof->mainShader = EffectShader(DepthOfFieldMainShaderText());
    dof->blurShader = EffectShader(DepthOfFieldBlurShaderText());
    dof->bokehShader = EffectShader(DepthOfFieldBokehShaderText());
    // Depth 0 lies at the near plane, 1 unit away, and depth 255 at 100 units, so a focus at 2
    // units is close to the left half and far from the right.
    dof->focusDistance = 2.0f;
    dof->focusRange = 2.0f;
    auto* lens = AddEffect<Effects::DepthOfFieldLensBlurScatterDX11>();
    lens->mainShader = EffectShader(LensBlurMainShaderText());
    lens->focusDistance = 2.0f;
    lens->maxBlur = 4.0f;
    Picture checker = TestCard(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // Squares of four pixels: (0, 0) is black, (4, 0) white and (4, 4) black again.
            const int v = ((x / 4 + y / 4) % 2) * 255;
            checker.Set(x, y, {v, v, v, 255});
        }
    for (auto [name, frame] : {std::pair<const char*, Frame>{"depth-of-field", [&](auto* s, auto* d) { dof->OnRenderImage(s, d); }},
                               {"lens-blur", [&](auto* s, auto* d) { lens->OnRenderImage(s, d); }}})
    {
        SCOPED_TRACE(name);
        auto [source, output] = Run(checker, frame);
        Keep(name, output, checker);
        // Only columns 0 to 29 are compared, so blur spilling over the step at column 32 may touch
        // the last two near columns.
        int nearDifference = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 30; ++x)
                nearDifference = std::max(nearDifference, std::abs(output.At(x, y).r - checker.At(x, y).r));
        EXPECT_LE(nearDifference, 2) << "the near checker is in focus";
        // The checker's contrast is 255, so the output's must be below 127. Columns 36 to 59 stay
        // four away from both the step and the right border.
        EXPECT_LT(Contrast(output, 36, 60), Contrast(checker, 36, 60) / 2) << "the far one is blurred";
    }
}
