/*
 * Builds shader text for the bloom, blur, motion blur, colour, tone mapping and lens effects by
 * joining strings. Small helpers write the GLSL pieces: U a uniform, Taps a weighted sum of image
 * samples, Frag the fragment function. A PassText gathers what differs between passes; Pass adds
 * the fixed render state and has ProgramBlocks make the programs, and ShaderText or Wrapped puts
 * the passes into a named shader. The place of a pass in its list is its number in the shader, so
 * moving, dropping or inserting one renumbers those behind it. Nothing is kept between calls.
 */
#include "Tools/DataBuilder/EffectShadersBloom.h"

#include <initializer_list>
#include <utility>

#include "Scripts/Effects/EffectProperties.h"
#include "Tools/DataBuilder/DefaultResources.h"

namespace {

namespace Properties = Effects::EffectProperties;

// One pass: helper declarations (uniforms and functions, which both stages
// hold), the fragment colour and render state such as blending.
struct PassText {
    // Not explicit on purpose of use: the braced lists passed to ShaderText and Pass turn one, two
    // or three strings into a pass. With one string the colour is "Frag()", so the declarations
    // must then define that function, as the text from Frag does.
    PassText(std::string declarationsText, std::string colourText = "Frag()", std::string stateText = "")
        : declarations(std::move(declarationsText)), colour(std::move(colourText)), state(std::move(stateText))
    {
    }
    std::string declarations;
    // A GLSL expression of type vec4, not a statement; it may call functions from the
    // declarations.
    std::string colour;
    // Whole state lines, indented and ending in a newline, because Pass pastes them between two
    // other lines unchanged. Empty means no blending line.
    std::string state;
};

// The names here must match those that kVertex reads.
const char kAttributes[] =
    "attribute highp vec4 _glesVertex;\nattribute highp vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n";
// Writes the varying uv, which is declared in kCommon; the vertex program therefore depends on
// that block too.
const char kVertex[] = "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n";
// Everything in high precision, sampling in either language version, the
// image and its texel size.
const char kCommon[] =
    "precision highp float;\n"
    "varying highp vec2 uv;\n"
    "#if __VERSION__ >= 300\n#define SAMPLE texture\n#else\n#define SAMPLE texture2D\n#endif\n"
    "uniform highp sampler2D _MainTex;\nuniform highp vec4 _MainTex_TexelSize;\n"
    "highp float Luma(highp vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n";

// Returns a std::string rather than a literal, so a chain of + that starts with it can go on with
// plain character arrays and property names.
std::string U(const char* type, const char* name) { return std::string("uniform highp ") + type + " " + name + ";\n"; }

std::string Pass(const PassText& pass)
{
    // kCommon has to come before the pass's declarations, since these use SAMPLE, _MainTex,
    // _MainTex_TexelSize and Luma, and GLSL needs a name declared before its use.
    return "        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Lighting Off Fog { Mode Off }\n" +
           pass.state +
           "            BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n" +
           ProgramBlocks(kAttributes, kVertex, kCommon + pass.declarations, pass.colour) + "        }\n";
}

// Writes the passes in list order, a repeated one again in full. Just _MainTex is listed as a
// property, with a white default; the other inputs exist solely as uniforms in the programs.
std::string ShaderText(const char* name, std::initializer_list<PassText> passes)
{
    std::string text = std::string("Shader \"") + name +
                       "\" {\n    Properties {\n        _MainTex (\"Base\", 2D) = \"white\" {}\n    }\n    SubShader {\n";
    for (const PassText& pass : passes)
        text += Pass(pass);
    return text + "    }\n    Fallback Off\n}\n";
}

// Needs neither Frag nor extra uniforms. Unlike the character arrays it holds strings built at
// start-up, so the shader functions that use it must not be called from another source file's
// static initialisers.
const PassText kCopy{"", "texture2D(_MainTex, uv)", ""};
// Source plus target, both unscaled. Any strength has to be multiplied in by the fragment colour,
// and the target's earlier contents are part of the result.
const char kAdd[] = "            Blend One One\n";

// A function `name`(p) of the image: the sum of the taps (offset, weight)
// along the step vector `step` (an expression of uv-space units).
std::string Taps(const char* name, const std::string& step, std::initializer_list<std::pair<float, float>> taps)
{
    // The step is stored in s before it is scaled, so a sum such as "a + b" may be passed without
    // brackets. Starting from vec4(0.0) lets each tap be appended with a leading plus, and an
    // empty list still gives valid code.
    std::string body = std::string("highp vec4 ") + name + "(highp vec2 p) {\n    highp vec2 s = " + step +
                       ";\n    return vec4(0.0)";
    // std::to_string writes six decimals, so whole numbers come out as "1.000000". The decimal
    // point matters: GLSL ES does not turn an integer into a float by itself. A weight of 1/7
    // becomes 0.142857.
    for (auto [offset, weight] : taps)
        body += " + SAMPLE(_MainTex, p + s * " + std::to_string(offset) + ") * " + std::to_string(weight);
    return body + ";\n}\n";
}

// The seven-tap Gaussian (weights summing to 1).
std::string Gaussian(const char* name, const std::string& step)
{
    // The weights mirror around the centre: 2 * (0.0205 + 0.0855 + 0.232) + 0.324 = 1, so an even
    // area keeps its brightness. The outermost taps lie three steps away, against two for Box.
    return Taps(name, step,
                {{-3.0f, 0.0205f}, {-2.0f, 0.0855f}, {-1.0f, 0.232f}, {0.0f, 0.324f}, {1.0f, 0.232f}, {2.0f, 0.0855f},
                 {3.0f, 0.0205f}});
}

// Five equal weights of 0.2, from two steps before the pixel to two steps after it.
std::string Box(const char* name, const std::string& step)
{
    return Taps(name, step, {{-2.0f, 0.2f}, {-1.0f, 0.2f}, {0.0f, 0.2f}, {1.0f, 0.2f}, {2.0f, 0.2f}});
}

// The four-tap average around the pixel (a 2:1 or 4:1 down-sample).
const char kDownsample[] =
    "highp vec4 Down(highp vec2 p) {\n"
    "    highp vec2 t = _MainTex_TexelSize.xy * 0.5;\n"
    "    return (SAMPLE(_MainTex, p + vec2(-t.x, -t.y)) + SAMPLE(_MainTex, p + vec2(t.x, -t.y)) +\n"
    "            SAMPLE(_MainTex, p + vec2(-t.x, t.y)) + SAMPLE(_MainTex, p + vec2(t.x, t.y))) * 0.25;\n"
    "}\n";

// The body must end in a newline and return a vec4. The function name is fixed because PassText
// uses "Frag()" as its default colour.
std::string Frag(const std::string& body) { return "highp vec4 Frag() {\n" + body + "}\n"; }

}  // namespace

// In the screen and add passes _MainTex is the light to be added and kColorBuffer is the picture
// underneath, whose alpha is kept.
std::string BloomBlendShaderText()
{
    const std::string buffer = U("sampler2D", Properties::kColorBuffer) + U("float", Properties::kIntensity);
    const std::string mask = U("sampler2D", Properties::kFlareMask);
    const PassText down{kDownsample, "Down(uv)", ""};
    // Screen blending, 1 - (1 - c)(1 - b): c 0.5 with b 0.5 gives 0.75. The clamp on b stops two
    // bright values from cancelling: with c and b both 3, it gives 1 instead of 1 - (-2)(-2) = -3.
    const PassText screen{buffer + Frag("    highp vec4 b = SAMPLE(_MainTex, uv) * " + std::string(Properties::kIntensity) +
                                        ";\n    highp vec4 c = SAMPLE(" + Properties::kColorBuffer +
                                        ", uv);\n    return vec4(1.0 - (1.0 - c.rgb) * (1.0 - clamp(b.rgb, 0.0, 1.0)), c.a);\n")};
    // A plain sum without a clamp, so results over 1 survive if the target can hold them.
    const PassText add{buffer + Frag("    highp vec4 c = SAMPLE(" + std::string(Properties::kColorBuffer) +
                                     ", uv);\n    return vec4(c.rgb + SAMPLE(_MainTex, uv).rgb * " +
                                     Properties::kIntensity + ", c.a);\n")};
    // Multiplies image and mask in the program and writes the product, so the target's old
    // contents do not matter here, unlike in maskInPlace.
    const PassText maskFrom{mask + Frag("    return SAMPLE(_MainTex, uv) * SAMPLE(" + std::string(Properties::kFlareMask) +
                                        ", uv);\n")};
    // Blend DstColor Zero multiplies what is already in the target by the mask. The picture is
    // never read as a texture, so the target must still hold it when this pass is drawn; _MainTex
    // is not used.
    const PassText maskInPlace{mask + Frag("    return SAMPLE(" + std::string(Properties::kFlareMask) + ", uv);\n"), "Frag()",
                               "            Blend DstColor Zero\n"};
    // The blend adds without a factor, so the intensity is applied here; alpha is scaled and added
    // along with the colour.
    const PassText addScaled{buffer + Frag("    return SAMPLE(_MainTex, uv) * " + std::string(Properties::kIntensity) + ";\n"),
                             "Frag()", kAdd};
    const PassText accumulate{"", "texture2D(_MainTex, uv)", kAdd};
    // Passes 0 to 10. The copy stands at 4, 5 and 8 and the down-sample at 2 and 6; the repeats
    // hold the later passes at their numbers, so they cannot be merged without renumbering.
    return ShaderText("Orvane/Effects/Bloom Blend",
                      {screen, add, down, maskFrom, kCopy, kCopy, down, maskInPlace, kCopy, addScaled, accumulate});
}

std::string BloomBlurAndFlaresShaderText()
{
    const std::string offsets = U("vec4", Properties::kOffsets);
    // Seven equal taps spaced a quarter of offset times width apart. The outermost, at 3 * 0.25,
    // lie 0.75 of that length from the pixel. The seven rounded weights add up to 0.999999.
    const std::string stretch = offsets + U("float", Properties::kStretchWidth) +
                                Taps("Stretched",
                                     std::string(Properties::kOffsets) + ".xy * " + Properties::kStretchWidth +
                                         " * 0.25",
                                     {{-3.0f, 1.0f / 7}, {-2.0f, 1.0f / 7}, {-1.0f, 1.0f / 7}, {0.0f, 1.0f / 7},
                                      {1.0f, 1.0f / 7}, {2.0f, 1.0f / 7}, {3.0f, 1.0f / 7}});
    // Takes off the threshold's x, stops at 0 and multiplies by its y: 0.8 with x 0.5 and y 2
    // gives 0.6. The result is then mixed with its own grey: saturation 0 is grey, 1 leaves it as
    // it is, more than 1 strengthens the colour.
    const PassText cut{U("vec4", Properties::kThreshold) + U("float", Properties::kBloomSaturation) +
                       Frag("    highp vec3 c = max(SAMPLE(_MainTex, uv).rgb - " + std::string(Properties::kThreshold) +
                            ".x, 0.0) * " + Properties::kThreshold + ".y;\n    return vec4(mix(vec3(Luma(c)), c, " +
                            Properties::kBloomSaturation + "), 1.0);\n")};
    // The whole vec4 is multiplied, so the tint's alpha scales the image's alpha as well.
    const PassText tint{U("vec4", Properties::kBloomTint) +
                        Frag("    return SAMPLE(_MainTex, uv) * " + std::string(Properties::kBloomTint) + ";\n")};
    // Blurs along one direction per draw. The offsets are in texture coordinates, not texels, so
    // the texel size must already be contained in them.
    const PassText blur{offsets + Gaussian("Blurred", std::string(Properties::kOffsets) + ".xy"), "Blurred(uv)"};
    // Passes 0 to 4: copy, stretch, cut, tint, blur.
    return ShaderText("Orvane/Effects/Bloom Blur And Flares", {kCopy, {stretch, "Stretched(uv)"}, cut, tint, blur});
}

std::string BloomBrightPassShaderText()
{
    // The threshold is taken per channel from its rgb, and no gain follows, unlike the cut pass of
    // the blur-and-flares shader, which uses x for all three channels and y as a factor.
    const PassText pass{U("vec4", Properties::kThreshold) +
                        Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n    return vec4(max(c.rgb - " +
                             std::string(Properties::kThreshold) + ".rgb, 0.0), c.a);\n")};
    // The same pass stands twice, so pass numbers 0 and 1 give the same picture.
    return ShaderText("Orvane/Effects/Bloom Bright Pass", {pass, pass});
}

std::string BloomGhostsShaderText()
{
    std::string declarations = U("vec4", Properties::kFlareTintA) + U("vec4", Properties::kFlareTintB) +
                               U("vec4", Properties::kFlareTintC) + U("vec4", Properties::kFlareTintD);
    // Each sample is mirrored through the centre and scaled. At uv.x 0.75, d.x is 0.25 and the
    // four samples lie at 0.25, 0.375, 0.4375 and 0.125. Factors below 1 enlarge the ghost. The
    // factor 1.5 reaches outside 0..1 near the border, where the texture's wrap mode decides what
    // is read.
    declarations += Frag(std::string("    highp vec2 d = uv - 0.5;\n") +
                         "    return SAMPLE(_MainTex, 0.5 - d) * " + Properties::kFlareTintA +
                         " + SAMPLE(_MainTex, 0.5 - d * 0.5) * " + Properties::kFlareTintB +
                         " + SAMPLE(_MainTex, 0.5 - d * 0.25) * " + Properties::kFlareTintC +
                         " + SAMPLE(_MainTex, 0.5 - d * 1.5) * " + Properties::kFlareTintD + ";\n");
    // One pass, added over the target, so the ghosts gather on top of what is already there.
    return ShaderText("Orvane/Effects/Bloom Ghosts", {{declarations, "Frag()", kAdd}});
}

std::string BloomVignetteShaderText()
{
    // d runs from -1 to 1, so dot(d, d) is 0 at the centre, 1 at the middle of an edge and 2 in a
    // corner. With an amount of 0.5 the corners reach 0 and the edge middles one half. The max
    // stops larger amounts from going negative. Alpha is darkened too.
    return ShaderText("Orvane/Effects/Bloom Vignette",
                      {{U("float", Properties::kVignetteAmount) +
                        Frag("    highp vec2 d = (uv - 0.5) * 2.0;\n    return SAMPLE(_MainTex, uv) * max(0.0, 1.0 - " +
                             std::string(Properties::kVignetteAmount) + " * dot(d, d));\n")}});
}

std::string SeparableBlurShaderText()
{
    // The blur-offsets vector of contrast enhance, crease shading and the
    // vignette, and the older bloom's offsets.
    const std::string offsets = U("vec4", Properties::kOffsets) + U("vec4", Properties::kBlurOffsets);
    // The two vectors are added, so whichever is zero drops out and the other alone sets the step.
    // If both are set, the blur runs along their sum.
    return ShaderText("Orvane/Effects/Separable Blur",
                      {{offsets + Gaussian("Blurred", std::string(Properties::kOffsets) + ".xy + " +
                                                          Properties::kBlurOffsets + ".xy"),
                        "Blurred(uv)"}});
}

std::string BloomAddShaderText()
{
    // Scales in the program because the blend itself has no factor; the target must already hold
    // the picture that receives the light.
    return ShaderText("Orvane/Effects/Bloom Add",
                      {{U("float", Properties::kIntensity) +
                            Frag("    return SAMPLE(_MainTex, uv) * " + std::string(Properties::kIntensity) + ";\n"),
                        "Frag()", kAdd}});
}

std::string BloomAndFlaresBlendShaderText()
{
    const std::string buffer = U("sampler2D", Properties::kColorBuffer) + U("float", Properties::kIntensity);
    // The same formula as the screen pass of BloomBlendShaderText, but a separate copy: a change
    // to one does not reach the other. The add pass below is repeated in the same way.
    const PassText screen{buffer + Frag("    highp vec4 b = SAMPLE(_MainTex, uv) * " + std::string(Properties::kIntensity) +
                                        ";\n    highp vec4 c = SAMPLE(" + Properties::kColorBuffer +
                                        ", uv);\n    return vec4(1.0 - (1.0 - c.rgb) * (1.0 - clamp(b.rgb, 0.0, 1.0)), c.a);\n")};
    const PassText add{buffer + Frag("    highp vec4 c = SAMPLE(" + std::string(Properties::kColorBuffer) +
                                     ", uv);\n    return vec4(c.rgb + SAMPLE(_MainTex, uv).rgb * " +
                                     Properties::kIntensity + ", c.a);\n")};
    // Here kColorBuffer serves as the mask, not kFlareMask as in the newer blend shader.
    const PassText mask{buffer + Frag("    return SAMPLE(_MainTex, uv) * SAMPLE(" +
                                      std::string(Properties::kColorBuffer) + ", uv);\n")};
    // Passes 0 to 3: screen, add, down-sample, mask.
    return ShaderText("Orvane/Effects/Bloom And Flares Blend", {screen, add, {kDownsample, "Down(uv)"}, mask});
}

std::string BloomAndFlaresBrightPassShaderText()
{
    // The alpha mask sets how far the image's alpha limits the bloom: 0 ignores alpha, 1
    // multiplies by it fully. With a mask of 0.5 and alpha 0.2 the factor is 0.6. The output alpha
    // is 1 whatever the input.
    return ShaderText("Orvane/Effects/Bloom And Flares Bright Pass",
                      {{U("vec4", Properties::kThreshold) + U("float", Properties::kAlphaMask) +
                        Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                             "    highp vec3 b = max(c.rgb - " + std::string(Properties::kThreshold) + ".x, 0.0) * " +
                             Properties::kThreshold + ".y;\n"
                             "    return vec4(b * mix(1.0, c.a, " + Properties::kAlphaMask + "), 1.0);\n")}});
}

std::string BloomAndFlaresStreakShaderText()
{
    const std::string offsets = U("vec4", Properties::kOffsets) + U("float", Properties::kStretchWidth);
    // Four taps at half and full distance on both sides and none at the pixel itself; the weights
    // sum to 1. The step lacks the 0.25 factor of the newer stretch pass, so the same width
    // reaches further here.
    const PassText stretch{offsets + Taps("Stretched",
                                          std::string(Properties::kOffsets) + ".xy * " + Properties::kStretchWidth,
                                          {{-1.0f, 0.25f}, {-0.5f, 0.25f}, {0.5f, 0.25f}, {1.0f, 0.25f}}),
                           "Stretched(uv)"};
    // Threshold and gain as in the newer cut pass, but without the saturation step.
    const PassText cut{U("vec4", Properties::kThreshold) +
                       Frag("    return vec4(max(SAMPLE(_MainTex, uv).rgb - " + std::string(Properties::kThreshold) +
                            ".x, 0.0) * " + Properties::kThreshold + ".y, 1.0);\n")};
    const PassText tint{U("vec4", Properties::kBloomTint) +
                        Frag("    return SAMPLE(_MainTex, uv) * " + std::string(Properties::kBloomTint) + ";\n")};
    // Passes 0 to 3: copy, stretch, cut, tint.
    return ShaderText("Orvane/Effects/Bloom And Flares Streak", {kCopy, stretch, cut, tint});
}

namespace {

// The optimised blur's passes 1 to 4 along the parameter's x, in texels.
PassText ParameterBlur(bool vertical, bool box)
{
    // Picks one axis and leaves the other at 0. With a parameter x of 1.5 the taps are 1.5 texels
    // apart, so the Gaussian's outermost tap lies 4.5 texels away.
    const std::string step = std::string(vertical ? "vec2(0.0, _MainTex_TexelSize.y)" : "vec2(_MainTex_TexelSize.x, 0.0)") +
                             " * " + Properties::kParameter + ".x";
    // Both kernels are written under the name "Blurred", so a single colour expression serves
    // either. The parameter uniform is declared here; a caller must not declare it again for these
    // passes.
    const std::string declarations = U("vec4", Properties::kParameter) +
                                     (box ? Box("Blurred", step) : Gaussian("Blurred", step));
    return {declarations, "Blurred(uv)"};
}

}  // namespace

std::string BlurOptimizedShaderText()
{
    // Pass 0 down-samples, 1 and 2 are the Gaussian, 3 and 4 the box; in both pairs the vertical
    // pass comes first. A full blur needs both passes of a pair, the second reading the first's
    // result.
    return ShaderText("Orvane/Effects/Blur Optimized",
                      {{kDownsample, "Down(uv)"}, ParameterBlur(true, false), ParameterBlur(false, false),
                       ParameterBlur(true, true), ParameterBlur(false, true)});
}

std::string BloomOptimizedShaderText()
{
    // One vector carries three settings for this shader: x is the blur spacing, z the threshold
    // and w the strength of the bloom when it is added.
    const std::string parameter = U("vec4", Properties::kParameter);
    const PassText composite{parameter + U("sampler2D", Properties::kBloomTex) +
                             Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n    return vec4(c.rgb + SAMPLE(" +
                                  std::string(Properties::kBloomTex) + ", uv).rgb * " + Properties::kParameter +
                                  ".w, c.a);\n")};
    // Averages first and subtracts the threshold afterwards, so a lone bright texel counts for
    // little: 1 among three black ones averages 0.25 and vanishes under a threshold of 0.3.
    const PassText down{parameter + kDownsample +
                        Frag("    return vec4(max(Down(uv).rgb - " + std::string(Properties::kParameter) + ".z, 0.0), 1.0);\n")};
    // The blur passes stand at 2 to 5, one later than in the blur shader, because the composite
    // takes number 0.
    return ShaderText("Orvane/Effects/Bloom Optimized",
                      {composite, down, ParameterBlur(true, false), ParameterBlur(false, false),
                       ParameterBlur(true, true), ParameterBlur(false, true)});
}

std::string MobileBloomShaderText()
{
    // Two vectors hold four sample offsets, in xy and zw, in texture coordinates; the function
    // returns their average.
    const std::string offsets = U("vec4", Properties::kOffsetsA) + U("vec4", Properties::kOffsetsB) +
                                "highp vec4 Four(highp vec2 p) {\n"
                                "    return (SAMPLE(_MainTex, p + " + Properties::kOffsetsA + ".xy) + SAMPLE(_MainTex, p + " +
                                Properties::kOffsetsA + ".zw) + SAMPLE(_MainTex, p + " + Properties::kOffsetsB +
                                ".xy) + SAMPLE(_MainTex, p + " + Properties::kOffsetsB + ".zw)) * 0.25;\n}\n";
    // Adds the bloom unscaled, since the threshold pass has already multiplied it by the
    // parameter's w.
    const PassText composite{U("sampler2D", Properties::kBloomTex) +
                             Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n    return vec4(c.rgb + SAMPLE(" +
                                  std::string(Properties::kBloomTex) + ", uv).rgb, c.a);\n")};
    const PassText threshold{offsets + U("vec4", Properties::kParameter) +
                             Frag("    return vec4(max(Four(uv).rgb - " + std::string(Properties::kParameter) + ".z, 0.0) * " +
                                  Properties::kParameter + ".w, 1.0);\n")};
    // Four times the average restores the sum of the four taps; with the centre that makes five
    // samples of equal weight, hence the 0.2.
    const PassText blur{offsets + Frag("    return (SAMPLE(_MainTex, uv) + Four(uv) * 4.0) * 0.2;\n")};
    return ShaderText("Orvane/Effects/Mobile Bloom", {composite, threshold, blur});
}

namespace {

// One set of uniforms goes into every motion blur pass, so any body may use any of them; GLSL
// allows those left unused. A uniform needed by a new body belongs here, once.
std::string MotionUniforms()
{
    return U("mat4", Properties::kInverseViewProjection) + U("mat4", Properties::kPreviousViewProjection) +
           U("mat4", Properties::kToPreviousViewProjection) + U("float", Properties::kMaxVelocity) +
           U("float", Properties::kMaxRadius) + U("float", Properties::kMinVelocity) +
           U("float", Properties::kVelocityScale) + U("float", Properties::kJitter) +
           U("float", Properties::kSoftZDistance) + U("float", Properties::kDisplayVelocityScale) +
           U("vec4", Properties::kBlurDirection) + U("sampler2D", Properties::kVelocityTex) +
           U("sampler2D", Properties::kNeighbourMaxTex) + U("sampler2D", Properties::kTileTex) +
           U("sampler2D", Properties::kNoiseTex) + U("sampler2D", "_CameraDepthTexture");
}

// The image averaged over eight taps along the uv-space vector v, centred.
const char kAlong[] =
    "highp vec4 Along(highp vec2 v) {\n"
    "    highp vec4 sum = vec4(0.0);\n"
    "    for (int i = 0; i < 8; ++i)\n"
    "        sum += SAMPLE(_MainTex, uv + v * (float(i) / 7.0 - 0.5));\n"
    "    return sum * 0.125;\n"
    "}\n";

// The tiled form holds three passes, the other eight. They depend on each other through textures:
// tileMax reads velocities, neighbourMax reads the tile result, and reconstruct blurs along the
// neighbour result.
std::string MotionPasses(bool tiled)
{
    // Rebuilds the pixel's clip position from its depth, carries it into the previous frame and
    // takes the difference after the divide by w. The 0.5 turns the clip range of 2 into the
    // texture range of 1: 0.2 now and 0.1 before give 0.05. The minimum is compared in texels
    // after the velocity scale, and shorter movements become zero.
    const std::string velocity =
        Frag("    highp float depth = SAMPLE(_CameraDepthTexture, uv).r;\n"
             "    highp vec4 here = vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);\n"
             "    highp vec4 before = " + std::string(Properties::kToPreviousViewProjection) + " * here;\n"
             "    highp vec2 moved = (here.xy - before.xy / before.w) * 0.5 * " + Properties::kVelocityScale + ";\n"
             "    highp float len = length(moved / _MainTex_TexelSize.xy);\n"
             "    if (len < " + Properties::kMinVelocity + ") moved = vec2(0.0);\n"
             "    return vec4(moved, 0.0, 1.0);\n");
    // The longest velocity in a square of kMaxVelocity texels around uv. For 8 the samples run
    // from -3.5 to 3.5 texels, at texel centres. GLSL ES 2.0 wants constant loop bounds, so the
    // loop is fixed at 10 by 10 and skips the surplus; the square is covered in full up to a size
    // of 10. Squared lengths are enough for comparing.
    const std::string tileMax =
        Frag("    highp vec2 best = vec2(0.0);\n"
             "    highp vec2 start = uv - _MainTex_TexelSize.xy * (" + std::string(Properties::kMaxVelocity) + " * 0.5 - 0.5);\n"
             "    for (int y = 0; y < 10; ++y)\n"
             "        for (int x = 0; x < 10; ++x) {\n"
             "            if (float(x) >= " + Properties::kMaxVelocity + " || float(y) >= " + Properties::kMaxVelocity +
             ") continue;\n"
             "            highp vec2 v = SAMPLE(_MainTex, start + vec2(float(x), float(y)) * _MainTex_TexelSize.xy).xy;\n"
             "            if (dot(v, v) > dot(best, best)) best = v;\n"
             "        }\n"
             "    return vec4(best, 0.0, 1.0);\n");
    // Takes the longest of the 3 x 3 texels around uv. When _MainTex is the tile result, one texel
    // is one tile, so a fast tile also affects the tiles next to it.
    const std::string neighbourMax =
        Frag("    highp vec2 best = vec2(0.0);\n"
             "    for (int y = -1; y <= 1; ++y)\n"
             "        for (int x = -1; x <= 1; ++x) {\n"
             "            highp vec2 v = SAMPLE(_MainTex, uv + vec2(float(x), float(y)) * _MainTex_TexelSize.xy).xy;\n"
             "            if (dot(v, v) > dot(best, best)) best = v;\n"
             "        }\n"
             "    return vec4(best, 0.0, 1.0);\n");
    // Blurs along the longest velocity nearby, not the pixel's own, so still pixels beside a
    // moving object are blurred as well.
    const std::string reconstruct =
        std::string(kAlong) + Frag("    return Along(SAMPLE(" + std::string(Properties::kNeighbourMaxTex) + ", uv).xy);\n");
    std::string text;
    // The tiled shader leaves here with tileMax, neighbourMax and reconstruct as passes 0 to 2; it
    // has no velocity pass, so the velocities must come from elsewhere.
    if (tiled)
        return Pass({MotionUniforms() + tileMax}) + Pass({MotionUniforms() + neighbourMax}) +
               Pass({MotionUniforms() + reconstruct});
    // abs shows movement in either direction as a positive colour, and the factor 10 lifts small
    // values: 0.02 at scale 1 shows as 0.2.
    const std::string display = Frag("    return vec4(abs(SAMPLE(_MainTex, uv).xy) * " +
                                     std::string(Properties::kDisplayVelocityScale) + " * 10.0, 0.0, 1.0);\n");
    // Uses the velocity at the pixel itself, without the tile passes, so the blur stops at the
    // outline of a moving object.
    const std::string local =
        std::string(kAlong) + Frag("    return Along(SAMPLE(" + std::string(Properties::kVelocityTex) + ", uv).xy);\n");
    // The camera's direction: y across, x up (in pixels of the width), z a
    // turn about the centre, w toward it.
    const std::string directional =
        std::string(kAlong) +
        Frag("    highp vec4 d = " + std::string(Properties::kBlurDirection) + " * _MainTex_TexelSize.x;\n"
             "    highp vec2 c = uv - 0.5;\n"
             "    return Along(vec2(d.y, d.x) + vec2(-c.y, c.x) * d.z + c * d.w);\n");
    // Passes 0 to 7: velocity, display, tileMax, neighbourMax, reconstruct, local, directional and
    // reconstruct again, so 4 and 7 give the same picture.
    for (const std::string& body : {velocity, display, tileMax, neighbourMax, reconstruct, local, directional, reconstruct})
        text += Pass({MotionUniforms() + body});
    return text;
}

// Writes the same frame as ShaderText around passes that are already text; a change to the frame
// has to be made in both.
std::string Wrapped(const char* name, const std::string& passes)
{
    return std::string("Shader \"") + name + "\" {\n    Properties {\n        _MainTex (\"Base\", 2D) = \"white\" {}\n    }\n"
           "    SubShader {\n" + passes + "    }\n    Fallback Off\n}\n";
}

}  // namespace

std::string CameraMotionBlurShaderText() { return Wrapped("Orvane/Effects/Camera Motion Blur", MotionPasses(false)); }

std::string CameraMotionBlurTiledShaderText()
{
    return Wrapped("Orvane/Effects/Camera Motion Blur Tiled", MotionPasses(true));
}

std::string MotionBlurClearShaderText()
{
    // Does without Pass because it needs no texture or uv: just positions and a constant opaque
    // black. The precision line stands in for kCommon.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n", "precision highp float;\n", "vec4(0.0, 0.0, 0.0, 1.0)");
    // No ZTest, Cull or ZWrite line is written, so unlike the full-screen passes this one runs
    // with the default depth and culling state.
    return "Shader \"Orvane/Effects/Motion Blur Clear\" {\n    SubShader {\n        Pass {\n"
           "            BindChannels { Bind \"vertex\", vertex }\n" +
           programs + "        }\n    }\n    Fallback Off\n}\n";
}

namespace {

std::string CurveLookups(bool depth)
{
    // The lookup is read at heights 0.125, 0.375 and 0.625, the centres of the first three rows of
    // a four-row texture, for red, green and blue. The channel's value is the position along the
    // row and the answer is in the red component. The texture is a parameter so that the depth
    // form can use Mapped for two lookups.
    std::string text = U("sampler2D", Properties::kChannelLookup) + U("float", Properties::kBloomSaturation) +
                       "highp vec3 Mapped(highp sampler2D lookup, highp vec3 c) {\n"
                       "    return vec3(SAMPLE(lookup, vec2(c.r, 0.125)).r, SAMPLE(lookup, vec2(c.g, 0.375)).r,\n"
                       "                SAMPLE(lookup, vec2(c.b, 0.625)).r);\n}\n"
                       "highp vec3 Saturated(highp vec3 c) { return mix(vec3(Luma(c)), c, " +
                       std::string(Properties::kBloomSaturation) + "); }\n";
    // The simple form leaves these out, so a body that reads depth must ask for them with true.
    if (depth)
        text += U("sampler2D", Properties::kDepthChannelLookup) + U("sampler2D", Properties::kDepthMixLookup) +
                U("sampler2D", "_CameraDepthTexture");
    return text;
}

}  // namespace

std::string CurvesSimpleShaderText()
{
    // The curves come first and the saturation works on their result; alpha passes through.
    return ShaderText("Orvane/Effects/Curves",
                      {{CurveLookups(false) + Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n    return vec4(Saturated(Mapped(" +
                                                   std::string(Properties::kChannelLookup) + ", c.rgb)), c.a);\n")}});
}

std::string CurvesDepthShaderText()
{
    // The depth value, as stored and not made linear, picks a weight from the mix lookup: 0 gives
    // the colour of kChannelLookup, 1 that of kDepthChannelLookup. Saturation is applied once,
    // after the mix.
    return ShaderText(
        "Orvane/Effects/Curves Depth",
        {{CurveLookups(true) +
          Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n"
               "    highp float mixed = SAMPLE(" + std::string(Properties::kDepthMixLookup) +
               ", vec2(SAMPLE(_CameraDepthTexture, uv).r, 0.5)).r;\n"
               "    highp vec3 nearMapped = Mapped(" + Properties::kChannelLookup + ", c.rgb);\n"
               "    highp vec3 farMapped = Mapped(" + Properties::kDepthChannelLookup + ", c.rgb);\n"
               "    return vec4(Saturated(mix(nearMapped, farMapped, mixed)), c.a);\n")}});
}

std::string CurvesSelectiveShaderText()
{
    // A hard switch with no soft edge, by straight distance in rgb. A difference of 0.04 in every
    // channel is a distance of 0.069 and is replaced; 0.05 in every channel is 0.087 and is kept.
    return ShaderText("Orvane/Effects/Curves Selective",
                      {{U("vec4", Properties::kFromColor) + U("vec4", Properties::kToColor) +
                        Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n    return distance(c.rgb, " +
                             std::string(Properties::kFromColor) + ".rgb) < 0.07 ? vec4(" + Properties::kToColor +
                             ".rgb, c.a) : c;\n")}});
}

std::string LookupTextureShaderText()
{
    // Three-dimensional textures exist from version 3.0 on; the 2.0 form
    // (never drawn: such devices report no 3D textures) copies.
    const std::string lookup = "#if __VERSION__ >= 300\nuniform highp sampler3D " + std::string(Properties::kLookupTex) +
                               ";\n#endif\n" + U("float", Properties::kLookupScale) + U("float", Properties::kLookupOffset) +
                               "highp vec3 Looked(highp vec3 c) {\n#if __VERSION__ >= 300\n"
                               "    return texture(" + Properties::kLookupTex + ", c * " + Properties::kLookupScale + " + " +
                               Properties::kLookupOffset + ").rgb;\n#else\n    return c;\n#endif\n}\n";
    const PassText gamma{lookup + Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n    return vec4(Looked(c.rgb), c.a);\n")};
    // For linear colours: the square root approximates the gamma the table is indexed by, and
    // squaring the answer undoes it. 0.25 is looked up as 0.5, and a table that changes nothing
    // gives 0.25 back.
    const PassText linear{lookup + Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                                        "    highp vec3 g = Looked(sqrt(c.rgb));\n    return vec4(g * g, c.a);\n")};
    // Pass 0 is for gamma colours, pass 1 for linear ones.
    return ShaderText("Orvane/Effects/Lookup Texture", {gamma, linear});
}

std::string ContrastCompositeShaderText()
{
    // Pushes the colour away from its blurred neighbourhood, judged per channel: step gives 1
    // where the difference is at least the threshold, otherwise 0. Colour 0.6 over blur 0.5 with
    // intensity 0.5 becomes 0.65; a colour below the blur gets darker.
    return ShaderText("Orvane/Effects/Contrast Composite",
                      {{U("sampler2D", Properties::kBlurredTex) + U("float", Properties::kIntensity) +
                        U("float", Properties::kDifferenceThreshold) +
                        Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                             "    highp vec3 d = c.rgb - SAMPLE(" + std::string(Properties::kBlurredTex) + ", uv).rgb;\n"
                             "    highp vec3 enhanced = c.rgb + d * " + Properties::kIntensity + ";\n"
                             "    return vec4(mix(c.rgb, enhanced, step(" + Properties::kDifferenceThreshold +
                             ", abs(d))), c.a);\n")}});
}

std::string CreaseDepthShaderText()
{
    // Spreads the depth over the three colour channels, so that colour passes such as the
    // separable blur can work on it.
    return ShaderText("Orvane/Effects/Crease Depth",
                      {{U("sampler2D", "_CameraDepthTexture") +
                        Frag("    return vec4(vec3(SAMPLE(_CameraDepthTexture, uv).r), 1.0);\n")}});
}

std::string CreaseApplyShaderText()
{
    // Darkens where the depth is greater than its blurred surroundings; the max drops negative
    // differences, so nearer pixels stay unchanged. A difference of 0.002 at intensity 1 gives 1 -
    // 0.2, so the colour is multiplied by 0.8.
    return ShaderText("Orvane/Effects/Crease Apply",
                      {{U("sampler2D", Properties::kFullDepthTex) + U("sampler2D", Properties::kBlurredDepthTex) +
                        U("float", Properties::kIntensity) +
                        Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                             "    highp float d = SAMPLE(" + std::string(Properties::kFullDepthTex) + ", uv).r - SAMPLE(" +
                             Properties::kBlurredDepthTex + ", uv).r;\n"
                             "    return vec4(c.rgb * clamp(1.0 - max(d, 0.0) * " + Properties::kIntensity +
                             " * 100.0, 0.0, 1.0), c.a);\n")}});
}

std::string TonemappingShaderText()
{
    // Shared by the tone mapping passes, including the Down function, so a body can call Down
    // without declaring it.
    const std::string uniforms = U("float", Properties::kExposure) + U("float", Properties::kRangeScale) +
                                 U("sampler2D", Properties::kCurveTex) + U("float", Properties::kAdaptationSpeed) +
                                 U("vec4", Properties::kHdrParams) + U("sampler2D", Properties::kSmallTex) + kDownsample;
    const std::string e = Properties::kExposure;
    const std::string hdr = Properties::kHdrParams;
    // Wraps a formula, a GLSL expression of the vec3 x, into a pass that treats the channels
    // separately and keeps alpha.
    const auto perChannel = [&](const std::string& formula) {
        return PassText{uniforms + Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n    highp vec3 x = c.rgb;\n    return vec4(" +
                                        formula + ", c.a);\n")};
    };
    // Scales luminance by the HDR parameters' x over the adapted value, then compresses it: 0.5
    // becomes 0.333. Multiplying the colour by mapped / lum keeps its hue; the small constants
    // prevent division by zero. With white, the value whose square is the parameters' w maps to 1:
    // w 4 and scaled 2 give 2 * 1.5 / 3 = 1.
    const auto adaptive = [&](bool white) {
        return PassText{uniforms +
                        Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                             "    highp float adapted = SAMPLE(" + std::string(Properties::kSmallTex) + ", vec2(0.5)).r;\n"
                             "    highp float lum = max(Luma(c.rgb), 0.0001);\n"
                             "    highp float scaled = " + hdr + ".x / (adapted + 0.001) * lum;\n" +
                             (white ? "    highp float mapped = scaled * (1.0 + scaled / " + hdr + ".w) / (1.0 + scaled);\n"
                                    : std::string("    highp float mapped = scaled / (1.0 + scaled);\n")) +
                             "    return vec4(c.rgb * mapped / lum, c.a);\n")};
    };
    // Stores the logarithm, so that averaging in later down-samples and the exp afterwards yield a
    // geometric mean, which a few very bright pixels sway less. The floor of 0.0001 avoids log(0).
    // Luminance below 1 gives negative values, so the target must be able to hold them.
    const PassText logDown{uniforms + Frag("    return vec4(vec3(log(max(Luma(Down(uv).rgb), 0.0001))), 1.0);\n")};
    const std::string adapted = "    highp float current = exp(SAMPLE(_MainTex, vec2(0.5)).r);\n";
    // Alpha is the share of the new value: a speed of 40 gives 0.5, and from 80 on the old value
    // is replaced at once. The target must keep its content from the previous draw, as the blend
    // adapts from it.
    const PassText blendIn{uniforms + Frag(adapted + "    return vec4(vec3(current), clamp(" +
                                           std::string(Properties::kAdaptationSpeed) + " / 80.0, 0.0, 1.0));\n"),
                           "Frag()", "            Blend SrcAlpha OneMinusSrcAlpha\n"};
    // The same value written without blending, for a target that has no earlier value to adapt
    // from.
    const PassText write{uniforms + Frag(adapted + "    return vec4(vec3(current), 1.0);\n")};
    // Looks up the luminance times the range scale along the curve, then scales the colour by the
    // ratio, as in the adaptive pass.
    const PassText curve{uniforms + Frag("    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                                         "    highp float lum = max(Luma(c.rgb), 0.0001);\n"
                                         "    highp float mapped = SAMPLE(" + std::string(Properties::kCurveTex) +
                                         ", vec2(lum * " + Properties::kRangeScale + ", 0.5)).r;\n"
                                         "    return vec4(c.rgb * mapped / lum, c.a);\n")};
    const PassText down{uniforms + Frag("    return Down(uv);\n")};
    // Passes 0 to 10. The per-channel formulas are 5 to 8; for x * exposure of 1 they give 0.575,
    // 0.5, about 0.84 and 0.5. The first passes 1 above about 2.58, while the second and the last
    // approach 1 without reaching it. Pass 9 is the plain down-sample, pass 10 the adaptive one
    // with white.
    return ShaderText(
        "Orvane/Effects/Tonemapping",
        {adaptive(false), logDown, blendIn, write, curve,
         perChannel("(x * " + e + ") * (1.0 + x * " + e + " * 0.15) / (1.0 + x * " + e + ")"),
         perChannel("x * " + e + " / (1.0 + x * " + e + ")"),
         perChannel("max(vec3(0.0), (x * " + e + " - 0.004)) * (6.2 * max(vec3(0.0), (x * " + e +
                    " - 0.004)) + 0.5) / (max(vec3(0.0), (x * " + e + " - 0.004)) * (6.2 * max(vec3(0.0), (x * " + e +
                    " - 0.004)) + 1.7) + 0.06)"),
         perChannel("1.0 - exp2(-" + e + " * x)"), down, adaptive(true)});
}

std::string VignetteShaderText()
{
    // r2 is 0 at the centre, 1 at the middle of an edge and 2 in a corner. With a blur of 0.5 the
    // corners show the blurred texture alone and the edge middles half of it. Darkening follows
    // the mix, so it acts on blurred and sharp parts alike, and alpha is kept, unlike in the bloom
    // vignette.
    return ShaderText("Orvane/Effects/Vignette",
                      {{U("float", Properties::kIntensity) + U("float", Properties::kVignetteBlur) +
                        U("sampler2D", Properties::kVignetteTex) +
                        Frag("    highp vec2 d = (uv - 0.5) * 2.0;\n"
                             "    highp float r2 = dot(d, d);\n"
                             "    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                             "    c.rgb = mix(c.rgb, SAMPLE(" + std::string(Properties::kVignetteTex) +
                             ", uv).rgb, clamp(" + Properties::kVignetteBlur + " * r2, 0.0, 1.0));\n"
                             "    return vec4(c.rgb * max(0.0, 1.0 - " + Properties::kIntensity + " * r2), c.a);\n")}});
}

std::string ChromaticAberrationShaderText()
{
    const std::string uniforms = U("float", Properties::kChromaticAberration) +
                                 U("float", Properties::kAxialAberration) +
                                 U("vec4", Properties::kAberrationDistance) + U("float", Properties::kLuminance);
    // Moves the red channel alone; green, blue and alpha stay. The shift grows with the cube of
    // the distance from the centre: in a corner d * dot(d, d) is 2 on each axis, so an aberration
    // of 3 moves red by 6 texels.
    const PassText simple{uniforms + Frag("    highp vec2 d = (uv - 0.5) * 2.0;\n"
                                          "    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                                          "    highp vec2 shift = d * dot(d, d) * " +
                                          std::string(Properties::kChromaticAberration) + " * _MainTex_TexelSize.xy;\n"
                                          "    return vec4(SAMPLE(_MainTex, uv - shift).r, c.gba);\n")};
    // Averages five samples along the line through the centre, from the distance vector's x to its
    // y: -1 and 1 give -1, -0.5, 0, 0.5 and 1. The brighter the pixel, the more of the average it
    // takes, up to all of it. The step term leaves the colour untouched when the axial aberration
    // is zero.
    const PassText advanced{
        uniforms + Frag("    highp vec2 d = (uv - 0.5) * 2.0;\n"
                        "    highp vec4 c = SAMPLE(_MainTex, uv);\n"
                        "    highp vec2 stride = d * " + std::string(Properties::kAxialAberration) +
                        " * _MainTex_TexelSize.xy;\n"
                        "    highp vec3 sum = vec3(0.0);\n"
                        "    for (int i = 0; i < 5; ++i)\n"
                        "        sum += SAMPLE(_MainTex, uv + stride * mix(" + Properties::kAberrationDistance + ".x, " +
                        Properties::kAberrationDistance + ".y, float(i) / 4.0)).rgb;\n"
                        "    highp float weight = clamp(Luma(c.rgb) * " + Properties::kLuminance + ", 0.0, 1.0);\n"
                        "    return vec4(mix(c.rgb, sum * 0.2, weight * step(0.0000001, abs(" +
                        Properties::kAxialAberration + "))), c.a);\n")};
    // Passes 0 to 2: plain copy, simple shift, advanced blur.
    return ShaderText("Orvane/Effects/Chromatic Aberration", {kCopy, simple, advanced});
}
