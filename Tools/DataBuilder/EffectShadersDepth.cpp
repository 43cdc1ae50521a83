/*
 * Builds the source text of the depth-of-field, edge, fog, overlay, sun shaft, fisheye and
 * tilt-shift shaders by joining strings. Each builder fills Pass values with GLSL declarations and
 * a colour expression and hands them to ShaderText, which writes them through PassText in list
 * order. The position in that list is the pass index an effect draws with, so repeated passes and
 * copies hold places and must not be dropped or moved. Uniform names come from EffectProperties,
 * which keeps the text in step with those constants. The builders share constants and helpers but
 * no changing state, so they can be called in any order.
 */
#include "Tools/DataBuilder/EffectShadersDepth.h"

#include <utility>
#include <vector>

#include "Scripts/Effects/EffectProperties.h"
#include "Tools/DataBuilder/DefaultResources.h"

// Named, not anonymous: the data builder's sources may be compiled as one
// unit, where the other effect shader files have helpers of the same names.
namespace DepthShaderParts {

namespace Properties = Effects::EffectProperties;

// Kept apart from the vertex body so that a pass can extend one and replace the other, as the
// bokeh sprites do.
const char kBlitAttributes[] =
    "attribute highp vec4 _glesVertex;\nattribute mediump vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n";
// Statements for the body of main. They write uv, which the colour expressions read, so a
// replacement vertex stage has to write it too.
const char kBlitVertex[] = "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n";
// The bokeh shader finds the last " }" here and inserts another Bind before it, so the closing
// brace must keep its leading space.
const char kBindChannels[] = "            BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n";
// Declarations every pass starts with: precision, sampling in either
// language version, the image and its texel size.
const char kPrelude[] =
    "precision highp float;\n"
    "#if __VERSION__ >= 300\n#define SAMPLE texture\n#else\n#define SAMPLE texture2D\n#endif\n"
    "uniform lowp sampler2D _MainTex;\nuniform highp vec4 _MainTex_TexelSize;\n";
// Linear depth 0..1 (to the far plane) from the camera's depth texture.
const char kDepth[] =
    "uniform highp sampler2D _CameraDepthTexture;\nuniform highp vec4 _ZBufferParams;\n"
    "float Linear01(vec2 p) { return 1.0 / (_ZBufferParams.x * SAMPLE(_CameraDepthTexture, p).r + _ZBufferParams.y); }\n";
// The weights add up to 1, so white gives 1 and a grey gives its own value; thresholds can be
// compared on the same 0..1 scale as the colours.
const char kLuminance[] = "float Luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n";

// Ends the declaration with a newline so that calls can be chained: type "highp vec4" and name "a"
// give "uniform highp vec4 a;".
std::string Uniform(const char* type, const char* name) { return std::string("uniform ") + type + " " + name + ";\n"; }

// One pass: its declarations (both stages hold them), the fragment colour
// expression, render state lines, and the vertex stage when it is not the
// full-screen blit's.
struct Pass {
    Pass() = default;
    // Lets a pass be written as a braced pair of declarations and colour; the other members keep
    // the full-screen defaults below.
    Pass(std::string inDeclarations, std::string inColour)
        : declarations(std::move(inDeclarations)), colour(std::move(inColour))
    {
    }

    // Placed after the prelude, so it may use SAMPLE, _MainTex and the texel size. As the vertex
    // stage holds it too, it must not use anything that exists in fragment shaders alone.
    std::string declarations;
    // A vec4 expression without a semicolon; longer work goes into a function in the declarations
    // that is called from here.
    std::string colour;
    // Complete, indented lines, each ending in a newline, written after the fixed state line. Left
    // empty, the pass sets no blending of its own.
    std::string state;
    std::string attributes = kBlitAttributes;
    std::string vertex = kBlitVertex;
    // These come before the prelude's default precision, so each varying has to name its own or
    // the fragment stage may not compile.
    std::string varyings = "varying highp vec2 uv;\n";
    // Has to bind every vertex attribute the vertex stage reads; extend it together with the
    // attributes.
    std::string channels = kBindChannels;
};

std::string PassText(const Pass& pass)
{
    // Depth test, culling and depth writes are off so that the quad covers every pixel and leaves
    // the depth buffer alone. Varyings, prelude and declarations must stay in this order, since
    // the declarations use the prelude's names.
    return "        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Lighting Off Fog { Mode Off }\n" +
           pass.state + pass.channels +
           ProgramBlocks(pass.attributes, pass.vertex, pass.varyings + kPrelude + pass.declarations, pass.colour) +
           "        }\n";
}

// The name goes between quotes as it stands, without escaping, so it must not hold a quote itself.
std::string ShaderText(const char* name, const std::vector<Pass>& passes)
{
    std::string text = std::string("Shader \"") + name +
                       "\" {\n"
                       "    Properties {\n"
                       "        _MainTex (\"Base\", 2D) = \"white\" {}\n"
                       "    }\n"
                       "    SubShader {\n";
    // Writes the passes in vector order, which fixes their indices from 0.
    for (const Pass& pass : passes)
        text += PassText(pass);
    return text + "    }\n    Fallback Off\n}\n";
}

// Also serves to fill an index between two real passes, so that the later ones keep their numbers.
Pass Copy() { return {"", "SAMPLE(_MainTex, uv)"}; }

// Source plus target, both at full weight. Black adds nothing, so a pass can leave a pixel alone
// by returning zero.
const char kAdditive[] = "            Blend One One\n";

// Five taps along the offsets, each weighted by its circle of confusion
// (alpha); the centre always counts.
Pass CocBlur()
{
    // Sharp neighbours, with alpha near 0, hardly count, so they don't bleed into the blur. The
    // weight starts at 1 for the centre, which rules out a division by zero: four taps of alpha 0
    // give the centre back, four of 0.5 divide by 3. The centre's alpha is returned unblurred so
    // that the next step still weighs by the true circle.
    return {Uniform("highp vec4", Properties::kBlurOffsets) +
                "vec4 Blurred(vec2 p) {\n"
                "    vec4 centre = SAMPLE(_MainTex, p);\n"
                "    vec4 sum = centre;\n"
                "    float weight = 1.0;\n"
                "    for (int i = 1; i <= 2; ++i) {\n"
                "        vec2 step = " + std::string(Properties::kBlurOffsets) + ".xy * float(i);\n"
                "        vec4 a = SAMPLE(_MainTex, p + step);\n"
                "        vec4 b = SAMPLE(_MainTex, p - step);\n"
                "        sum += a * a.a + b * b.a;\n"
                "        weight += a.a + b.a;\n"
                "    }\n"
                "    return vec4(sum.rgb / weight, centre.a);\n"
                "}\n",
            "Blurred(uv)"};
}

}  // namespace DepthShaderParts

// The image's alpha carries the circle of confusion from pass to pass: pass 3 writes it and the
// passes that mix, show or select pixels read it. Passes that change the colour before the
// composite must therefore keep alpha meaningful.
std::string DepthOfFieldMainShaderText()
{
    using namespace DepthShaderParts;
    const std::string curve = Properties::kFocusCurve;
    // Alpha is the share of the blurred background: 0 keeps the sharp pixel, 1 replaces it. The
    // result's alpha is set to 1, so the circle ends here.
    const Pass composite = {Uniform("lowp sampler2D", Properties::kBackgroundDefocus),
                            std::string("vec4(mix(SAMPLE(_MainTex, uv).rgb, SAMPLE(") + Properties::kBackgroundDefocus +
                                ", uv).rgb, SAMPLE(_MainTex, uv).a), 1.0)"};
    // Shows the circle of confusion as a grey, black where the image is in focus.
    const Pass focusView = {"", "vec4(vec3(SAMPLE(_MainTex, uv).a), 1.0)"};
    // In the curve, w is the focal depth, z half the width of the sharp range, x the slope in
    // front of it and y the slope behind. With (5, 2, 0.05, 0.3), depth 0.2 lies 0.1 away, less
    // 0.05 leaves 0.05, times 5 gives 0.25; depth 0.45 gives 0.1 * 2 = 0.2. Inside the range the
    // max holds the circle at 0.
    const Pass circle = {std::string(kDepth) + Uniform("highp vec4", Properties::kFocusCurve) +
                             "float Circle(vec2 p) {\n"
                             "    float d = Linear01(p);\n"
                             "    float away = max(abs(d - " + curve + ".w) - " + curve + ".z, 0.0);\n"
                             "    return clamp(away * (d < " + curve + ".w ? " + curve + ".x : " + curve +
                             ".y), 0.0, 1.0);\n"
                             "}\n",
                         "vec4(SAMPLE(_MainTex, uv).rgb, Circle(uv))"};
    // Mixes by the alpha of the blurred foreground, not of the image, so a near object's blur can
    // spread over pixels that are themselves in focus.
    const Pass foreground = {Uniform("lowp sampler2D", Properties::kForegroundDefocus),
                             std::string("vec4(mix(SAMPLE(_MainTex, uv).rgb, SAMPLE(") + Properties::kForegroundDefocus +
                                 ", uv).rgb, SAMPLE(" + Properties::kForegroundDefocus + ", uv).a), 1.0)"};
    // The taps sit half the inverse size from the centre on both axes: an inverse size of 1/256
    // puts them 1/512 away. Alpha is averaged with the colour, so the circle shrinks along with
    // the image.
    const Pass downsample = {Uniform("highp vec4", Properties::kInverseSize) +
                                 "vec4 Reduced(vec2 p) {\n"
                                 "    vec2 h = " + std::string(Properties::kInverseSize) + ".xy * 0.5;\n"
                                 "    return (SAMPLE(_MainTex, p + vec2(-h.x, -h.y)) + SAMPLE(_MainTex, p + vec2(h.x, -h.y))"
                                 " + SAMPLE(_MainTex, p + vec2(-h.x, h.y)) + SAMPLE(_MainTex, p + h)) * 0.25;\n"
                                 "}\n",
                             "Reduced(uv)"};
    Pass add = Copy();
    // The fragment stage is that of a plain copy; the blend state alone makes this pass add to the
    // target.
    add.state += kAdditive;
    // Picks pixels to draw as bokeh sprites. A pixel must be brighter than y, exceed the texel one
    // step along both axes by more than x, and have a circle above half of z. With (0.1, 0.5,
    // 0.4), luminance 0.8 beside 0.6 and alpha 0.3 passes, as 0.2 > 0.1 and 0.3 > 0.2. The rest
    // become transparent black, which gives their sprites no size.
    const Pass points = {Uniform("highp vec4", Properties::kThreshold) + kLuminance +
                             "vec4 Point(vec2 p) {\n"
                             "    vec4 c = SAMPLE(_MainTex, p);\n"
                             "    float lum = Luminance(c.rgb);\n"
                             "    float neighbours = Luminance(SAMPLE(_MainTex, p + _MainTex_TexelSize.xy).rgb);\n"
                             "    bool bright = lum > " + std::string(Properties::kThreshold) + ".y && lum - neighbours > " +
                             Properties::kThreshold + ".x;\n"
                             "    return bright && c.a > " + Properties::kThreshold + ".z * 0.5 ? vec4(c.rgb, c.a) : vec4(0.0);\n"
                             "}\n",
                         "Point(uv)"};
    // Twelve passes, 0 to 11. The circle is pass 3, the down-sample 6, the additive copy 8 and the
    // bokeh points 11.
    return ShaderText("Orvane/Effects/Depth Of Field",
                      {composite, focusView, focusView, circle, foreground, Copy(), downsample, Copy(), add, Copy(),
                       Copy(), points});
}

std::string DepthOfFieldBlurShaderText()
{
    using namespace DepthShaderParts;
    // The medium blur's alpha chooses between the two blurs: at 0 the medium image stays, at 1 the
    // low image replaces it. That alpha is passed on for the final composite.
    const Pass combine = {Uniform("lowp sampler2D", Properties::kLowImage) +
                              Uniform("lowp sampler2D", Properties::kMediumImage) +
                              "vec4 Combined(vec2 p) {\n"
                              "    vec4 medium = SAMPLE(" + std::string(Properties::kMediumImage) + ", p);\n"
                              "    return vec4(mix(medium.rgb, SAMPLE(" + Properties::kLowImage + ", p).rgb, medium.a), medium.a);\n"
                              "}\n",
                          "Combined(uv)"};
    // The combine step is pass 3; the four others are the same blur, whose direction and width
    // come from the offsets set before each draw.
    return ShaderText("Orvane/Effects/Depth Of Field Blur", {CocBlur(), CocBlur(), CocBlur(), combine, CocBlur()});
}

std::string DepthOfFieldBokehShaderText()
{
    using namespace DepthShaderParts;
    // Each sprite is the shape texture in _MainTex, tinted with the colour of its source pixel.
    // kSource is read in the vertex stage, so the GPU must offer texture units there.
    Pass sprites(Uniform("lowp sampler2D", Properties::kSource) + Uniform("highp vec4", Properties::kSpriteScale) +
                     Uniform("mediump float", Properties::kIntensity),
                 std::string("SAMPLE(_MainTex, uv) * tint * ") + Properties::kIntensity);
    // Appended, not assigned, so that uv stays declared for the sprite texture.
    sprites.varyings += "varying lowp vec4 tint;\n";
    sprites.attributes += "attribute mediump vec4 _glesMultiTexCoord1;\n";
    // Built in place: GCC 12 misreads a temporary moved into the member.
    sprites.vertex.clear();
    // The second texture coordinate names the source pixel and is the same idea for each corner of
    // a quad; the first spreads the corners by -0.5 to 0.5 times scale and alpha. A pixel of alpha
    // 0 collapses its quad to no area, so nothing is drawn. The vertex position is taken as clip
    // space, without the matrix.
    sprites.vertex += std::string("    vec4 point = SAMPLE(") + Properties::kSource +
                     ", _glesMultiTexCoord1.xy);\n"
                     "    float strength = point.a;\n"
                     "    vec2 corner = (_glesMultiTexCoord0.xy - 0.5) * " + Properties::kSpriteScale + ".xy * strength;\n"
                     "    gl_Position = vec4(_glesVertex.xy + corner, 0.0, 1.0);\n"
                     "    uv = _glesMultiTexCoord0.xy;\n"
                     "    tint = vec4(point.rgb, 1.0);\n";
    // Inserts before the closing brace of the default bindings. If that text lost its " }", rfind
    // would find nothing and insert would throw.
    sprites.channels.insert(sprites.channels.rfind(" }"), " Bind \"texcoord1\", texcoord1");
    // Overlapping sprites add up, so the order in which they are drawn does not matter.
    sprites.state += kAdditive;
    return ShaderText("Orvane/Effects/Depth Of Field Bokeh", {sprites});
}

std::string LensBlurMainShaderText()
{
    using namespace DepthShaderParts;
    // Here w is the focal depth, y the width of the sharp range in tenths and z a slope shared by
    // both sides, unlike the curve of the depth-of-field shader.
    const std::string curve = Properties::kFocusCurve;
    // Measured in texels. The straight blur uses x and y as its step; the disc blur takes y alone,
    // as its largest radius.
    const std::string offsets = Properties::kOffsets;
    // One block of functions serves all the passes. For the circle, a focus of 0.3, width 0.5 and
    // slope 1 give depth 0.37 the value (0.07 - 0.05) * 20 = 0.4; the clamp turns negative values
    // into 0. The disc places its taps evenly on a ring whose radius grows with alpha. Its loop
    // has a constant bound, as GLSL ES 2.0 expects, and breaks early, so taps must not exceed 16
    // or the divisor would count samples never added.
    const std::string inputs = std::string(kDepth) + Uniform("highp vec4", Properties::kFocusCurve) +
                               Uniform("highp vec4", Properties::kOffsets) +
                               Uniform("lowp sampler2D", Properties::kNearOverlap) +
                               Uniform("lowp sampler2D", Properties::kLowResolution) +
                               "float Circle(vec2 p) {\n"
                               "    float away = abs(Linear01(p) - " + curve + ".w) - " + curve + ".y * 0.1;\n"
                               "    return clamp(away * " + curve + ".z * 20.0, 0.0, 1.0);\n"
                               "}\n"
                               "vec4 Along(vec2 p) {\n"
                               "    vec2 step = " + offsets + ".xy * _MainTex_TexelSize.xy;\n"
                               "    vec4 sum = vec4(0.0);\n"
                               "    for (int i = -2; i <= 2; ++i) sum += SAMPLE(_MainTex, p + step * float(i));\n"
                               "    return sum / 5.0;\n"
                               "}\n"
                               "vec4 Half(vec2 p) {\n"
                               "    vec2 h = _MainTex_TexelSize.xy * 0.5;\n"
                               "    return (SAMPLE(_MainTex, p - h) + SAMPLE(_MainTex, p + h) + SAMPLE(_MainTex, p + vec2(h.x, -h.y))"
                               " + SAMPLE(_MainTex, p + vec2(-h.x, h.y))) * 0.25;\n"
                               "}\n"
                               "vec4 Disc(vec2 p, int taps) {\n"
                               "    vec4 centre = SAMPLE(_MainTex, p);\n"
                               "    float radius = " + offsets + ".y * centre.a;\n"
                               "    vec4 sum = centre;\n"
                               "    for (int i = 0; i < 16; ++i) {\n"
                               "        if (i >= taps) break;\n"
                               "        float angle = 6.2831853 * float(i) / float(taps);\n"
                               "        sum += SAMPLE(_MainTex, p + vec2(cos(angle), sin(angle)) * radius * _MainTex_TexelSize.xy);\n"
                               "    }\n"
                               "    return vec4(sum.rgb / float(taps + 1), centre.a);\n"
                               "}\n"
                               "vec4 Composite(vec2 p) {\n"
                               "    vec4 c = SAMPLE(_MainTex, p);\n"
                               "    return vec4(mix(c.rgb, SAMPLE(" + Properties::kLowResolution + ", p).rgb, c.a), 1.0);\n"
                               "}\n";
    const auto pass = [&](const std::string& colour) { return Pass(inputs, colour); };
    Pass nearOver = pass("SAMPLE(_MainTex, uv)");
    // Lays the near blur over the target by its own alpha; where that is 0 the target stays as it
    // was.
    nearOver.state += "            Blend SrcAlpha OneMinusSrcAlpha\n";
    const Pass copy = pass("SAMPLE(_MainTex, uv)");
    // Twenty-two passes, 0 to 21. Pass 4 keeps the circle just for pixels in front of the focus
    // and writes 0 elsewhere. Pass 13 takes the larger of the image's alpha and the near
    // overlap's, so the near blur can widen a circle but never reduce it.
    return ShaderText("Orvane/Effects/Lens Blur",
                      {pass("vec4(SAMPLE(_MainTex, uv).rgb, Circle(uv))"), copy, pass("Along(uv)"), nearOver,
                       pass("vec4(SAMPLE(_MainTex, uv).rgb, Linear01(uv) < " + std::string(Properties::kFocusCurve) +
                            ".w ? Circle(uv) : 0.0)"),
                       pass("Along(uv)"), pass("Half(uv)"), copy, copy, pass("Composite(uv)"), copy,
                       pass("Disc(uv, 8)"), pass("Composite(uv)"),
                       pass(("vec4(SAMPLE(_MainTex, uv).rgb, max(SAMPLE(_MainTex, uv).a, SAMPLE(" +
                             std::string(Properties::kNearOverlap) + ", uv).a))")),
                       copy, pass("Half(uv)"), pass("vec4(vec3(SAMPLE(_MainTex, uv).a), 1.0)"), pass("Disc(uv, 16)"),
                       pass("Composite(uv)"), pass("Along(uv)"), copy, pass("Along(uv)")});
}

std::string EdgeDetectionShaderText()
{
    using namespace DepthShaderParts;
    // Sensitivity x scales depth differences and y normal differences. Depth limits are relative
    // to the centre, so distant surfaces need a larger step to count: at sensitivity 1 the limit
    // is 0.045 at depth 0.5 but 0.009 at 0.1. The packed depth is rebuilt from two channels, the
    // second worth 1/255 of the first. An edge of 1 turns the pixel black, after the image has
    // been faded toward the background colour.
    const std::string declarations =
        std::string(kDepth) + kLuminance + "uniform highp sampler2D _CameraDepthNormalsTexture;\n" +
        Uniform("highp vec4", Properties::kSensitivity) + Uniform("mediump float", Properties::kBackgroundFade) +
        Uniform("highp float", Properties::kSampleDistance) + Uniform("lowp vec4", Properties::kBackgroundColor) +
        Uniform("mediump float", Properties::kExponent) + Uniform("mediump float", Properties::kLuminanceThreshold) +
        "vec4 Outlined(vec2 p, float edge) {\n"
        "    vec4 base = mix(SAMPLE(_MainTex, p), " + Properties::kBackgroundColor + ", " + Properties::kBackgroundFade +
        ");\n"
        "    return vec4(base.rgb * (1.0 - edge), base.a);\n"
        "}\n"
        "vec2 Step() { return _MainTex_TexelSize.xy * " + Properties::kSampleDistance + "; }\n"
        // Depth and normal of the depth-and-normals texture.
        "vec3 DepthNormal(vec2 p) {\n"
        "    vec4 e = SAMPLE(_CameraDepthNormalsTexture, p);\n"
        "    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));\n"
        "}\n"
        "float NormalEdge(vec2 p) {\n"
        "    vec3 c = DepthNormal(p);\n"
        "    float edge = 0.0;\n"
        "    for (int i = 0; i < 4; ++i) {\n"
        "        vec2 o = vec2(i == 0 ? 1.0 : (i == 1 ? -1.0 : 0.0), i == 2 ? 1.0 : (i == 3 ? -1.0 : 0.0)) * Step();\n"
        "        vec3 n = DepthNormal(p + o);\n"
        "        bool normals = length(n.xy - c.xy) * " + Properties::kSensitivity + ".y > 0.1;\n"
        "        bool depth = abs(n.z - c.z) * " + Properties::kSensitivity + ".x > 0.09 * c.z;\n"
        "        edge = max(edge, normals || depth ? 1.0 : 0.0);\n"
        "    }\n"
        "    return edge;\n"
        "}\n"
        "float DepthEdge(vec2 p) {\n"
        "    vec2 s = Step();\n"
        "    float c = Linear01(p);\n"
        "    float a = abs(Linear01(p + s) - Linear01(p - s));\n"
        "    float b = abs(Linear01(p + vec2(s.x, -s.y)) - Linear01(p + vec2(-s.x, s.y)));\n"
        "    return (a + b) * " + Properties::kSensitivity + ".x > 0.09 * c ? 1.0 : 0.0;\n"
        "}\n"
        "float LuminanceEdge(vec2 p) {\n"
        "    vec2 s = Step();\n"
        "    float gx = Luminance(SAMPLE(_MainTex, p + vec2(s.x, 0.0)).rgb) - Luminance(SAMPLE(_MainTex, p - vec2(s.x, 0.0)).rgb);\n"
        "    float gy = Luminance(SAMPLE(_MainTex, p + vec2(0.0, s.y)).rgb) - Luminance(SAMPLE(_MainTex, p - vec2(0.0, s.y)).rgb);\n"
        "    float g = length(vec2(gx, gy));\n"
        "    return g > " + Properties::kLuminanceThreshold + " ? clamp(pow(g, " + Properties::kExponent +
        "), 0.0, 1.0) : 0.0;\n"
        "}\n";
    // Marks a pixel when any of its four direct neighbours differs enough in normal or in depth.
    const Pass normals = {declarations, "Outlined(uv, NormalEdge(uv))"};
    // Compares the depths across both diagonals and sums the differences. At sensitivity 1 and
    // centre depth 0.5, differences of 0.03 and 0.02 give 0.05, above 0.045, so the pixel is an
    // edge.
    const Pass depth = {declarations, "Outlined(uv, DepthEdge(uv))"};
    // The one detector with soft edges: a gradient above the threshold is raised to the exponent,
    // so 0.5 with exponent 2 darkens by 0.25. It needs no depth texture values.
    const Pass luminance = {declarations, "Outlined(uv, LuminanceEdge(uv))"};
    return ShaderText("Orvane/Effects/Edge Detection", {normals, normals, depth, depth, luminance});
}

std::string FisheyeShaderText()
{
    using namespace DepthShaderParts;
    // Works in -1..1 about the centre and scales each axis by the square of the other, so the
    // centre and both middle lines stay put. With intensity 0.1 the corner (1, 1) becomes 1 - 0.4
    // = 0.6, read at 0.8 in texture coordinates. The intensity is a vec4 here, one value per axis,
    // while the bokeh and overlay shaders declare the same property as a float.
    const Pass bend = {Uniform("highp vec4", Properties::kIntensity) +
                           "vec4 Bent(vec2 p) {\n"
                           "    vec2 c = (p - 0.5) * 2.0;\n"
                           "    vec2 bent = c * (1.0 - c.yx * c.yx * " + std::string(Properties::kIntensity) + ".xy * 4.0);\n"
                           "    return SAMPLE(_MainTex, bent * 0.5 + 0.5);\n"
                           "}\n",
                       "Bent(uv)"};
    return ShaderText("Orvane/Effects/Fisheye", {bend});
}

std::string GlobalFogShaderText()
{
    using namespace DepthShaderParts;
    // The amount is a GLSL expression pasted into Fogged, so it may use that function's locals,
    // distance and world.
    const auto fog = [](const char* amount) {
        Pass pass;
        // The ray is picked per vertex and interpolated over the quad. It has to stay
        // unnormalised: scaled by the linear depth, it must reach the pixel's actual position.
        // Because the vertex's z holds a row number, the position is built with z set to 0.
        pass.varyings = "varying highp vec2 uv;\nvarying highp vec3 ray;\n";
        // Start x is the reciprocal of the start distance and must not be 0: 0.01 begins the fog
        // at 100. At distance 150 with density 0.01 the amount is 1 - exp(-0.5), about 0.39. The
        // height factor is 1 up to height x and decays at rate y above it: with x 10 and y 0.5,
        // height 12 gives exp(-1), about 0.37.
        pass.declarations = std::string(kDepth) + Uniform("highp mat4", Properties::kCornerRays) +
                            Uniform("highp vec4", Properties::kCameraPosition) +
                            Uniform("highp vec4", Properties::kStartParams) +
                            Uniform("highp vec4", Properties::kHeightParams) +
                            Uniform("mediump float", Properties::kGlobalDensity) +
                            Uniform("lowp vec4", Properties::kFogColor) +
                            "float DistanceFog(float distance) { return max(distance - 1.0 / " +
                            Properties::kStartParams + ".x, 0.0); }\n"
                            "float HeightFall(float y) { return exp(-max(y - " + Properties::kHeightParams + ".x, 0.0) * " +
                            Properties::kHeightParams + ".y); }\n"
                            "vec4 Fogged(vec2 p, vec3 r) {\n"
                            "    vec3 offset = r * Linear01(p);\n"
                            "    vec3 world = " + Properties::kCameraPosition + ".xyz + offset;\n"
                            "    float distance = length(offset);\n"
                            "    float amount = 1.0 - exp(-" + Properties::kGlobalDensity + " * " + amount + ");\n"
                            "    vec4 c = SAMPLE(_MainTex, p);\n"
                            "    return vec4(mix(c.rgb, " + Properties::kFogColor + ".rgb, clamp(amount, 0.0, 1.0)), c.a);\n"
                            "}\n";
        // The vertex's z is the row of its corner ray.
        pass.vertex = std::string("    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);\n"
                                  "    uv = _glesMultiTexCoord0.xy;\n"
                                  "    int row = int(_glesVertex.z + 0.5);\n"
                                  "    ray = vec3(") + Properties::kCornerRays + "[0][row], " + Properties::kCornerRays +
                      "[1][row], " + Properties::kCornerRays + "[2][row]);\n";
        pass.colour = "Fogged(uv, ray)";
        return pass;
    };
    // Pass 0 combines distance and height, 1 uses distance alone, 2 height alone. Pass 2 takes the
    // full distance, so the start distance has no effect there.
    return ShaderText("Orvane/Effects/Global Fog", {fog("DistanceFog(distance) * HeightFall(world.y)"),
                                                    fog("DistanceFog(distance)"),
                                                    fog("distance * HeightFall(world.y)")});
}

std::string ScreenOverlayShaderText()
{
    using namespace DepthShaderParts;
    // The formula must yield a vec3 from s, the image, o, the overlay, and i, the intensity. The
    // transform maps x by x and y, and y by w and z: (1, 0, 0, 1) changes nothing, (1, 0, 1, -1)
    // flips the overlay vertically. The result is clamped and the image's alpha kept.
    const auto blend = [](const char* formula) {
        return Pass{Uniform("lowp sampler2D", Properties::kOverlay) + Uniform("highp vec4", Properties::kOverlayTransform) +
                        Uniform("mediump float", Properties::kIntensity) +
                        "vec4 Overlaid(vec2 p) {\n"
                        "    vec4 s = SAMPLE(_MainTex, p);\n"
                        "    vec4 o = SAMPLE(" + std::string(Properties::kOverlay) + ", p * " +
                        Properties::kOverlayTransform + ".xw + " + Properties::kOverlayTransform + ".yz);\n"
                        "    float i = " + Properties::kIntensity + ";\n"
                        "    vec3 c = " + formula + ";\n"
                        "    return vec4(clamp(c, 0.0, 1.0), s.a);\n"
                        "}\n",
                    "Overlaid(uv)"};
    };
    // Add, screen, multiply, overlay and alpha blend, in that order; each returns the image
    // unchanged at intensity 0. For image 0.6, overlay 0.4 with alpha 1 and intensity 0.5 they
    // give 0.8, 0.68, 0.42, 0.56 and 0.5.
    return ShaderText("Orvane/Effects/Screen Overlay",
                      {blend("s.rgb + o.rgb * i"), blend("1.0 - (1.0 - s.rgb) * (1.0 - o.rgb * i)"),
                       blend("s.rgb * mix(vec3(1.0), o.rgb, i)"),
                       blend("mix(s.rgb, mix(2.0 * s.rgb * o.rgb, 1.0 - 2.0 * (1.0 - s.rgb) * (1.0 - o.rgb), "
                             "step(0.5, s.rgb)), i)"),
                       blend("mix(s.rgb, o.rgb, o.a * i)")});
}

std::string SunShaftsShaderText()
{
    using namespace DepthShaderParts;
    // The falloff is the sun's w less the distance to the sun in texture coordinates: with w 0.75,
    // a pixel 0.25 away gets 0.5, and beyond 0.75 it gets 0.
    const std::string common = std::string(kDepth) + kLuminance + Uniform("highp vec4", Properties::kShaftBlurRadius) +
                               Uniform("highp vec4", Properties::kSunPosition) +
                               Uniform("mediump float", Properties::kSkyboxWeight) +
                               Uniform("lowp sampler2D", Properties::kSkybox) +
                               Uniform("lowp vec4", Properties::kShaftColor) +
                               Uniform("lowp sampler2D", Properties::kShaftBuffer) +
                               "float Falloff(vec2 p) { return clamp(" + Properties::kSunPosition + ".w - length(" +
                               Properties::kSunPosition + ".xy - p), 0.0, 1.0); }\n";
    // A bare product without brackets, so it can be pasted after a plus sign or inside a call;
    // check precedence before using it elsewhere.
    const std::string shaft = std::string("SAMPLE(") + Properties::kShaftBuffer + ", uv).rgb * " +
                              Properties::kShaftColor + ".rgb";
    // The shafts are clamped first, since a value above 1 would make the screen formula's second
    // factor negative.
    const Pass screen = {common, "vec4(1.0 - (1.0 - SAMPLE(_MainTex, uv).rgb) * (1.0 - clamp(" + shaft +
                                     ", 0.0, 1.0)), SAMPLE(_MainTex, uv).a)"};
    // Each step is a fraction of the way to the sun, so the smear lengthens with distance from it.
    // With radius 0.1 the six samples run from the pixel itself to halfway toward the sun.
    const Pass radial = {common + "vec4 Radial(vec2 p) {\n"
                                  "    vec2 step = (" + Properties::kSunPosition + ".xy - p) * " +
                             Properties::kShaftBlurRadius + ".xy;\n"
                             "    vec4 sum = vec4(0.0);\n"
                             "    for (int i = 0; i < 6; ++i) { sum += SAMPLE(_MainTex, p); p += step; }\n"
                             "    return sum / 6.0;\n"
                             "}\n",
                         "Radial(uv)"};
    // Keeps pixels at 0.99 of the far distance or beyond, which leaves the sky lit and nearer
    // objects black, as the blockers of the light.
    const Pass depthMask = {common, "vec4(SAMPLE(_MainTex, uv).rgb * step(0.99, Linear01(uv)) * Falloff(uv), 1.0)"};
    // Finds the sky without depth, by comparing the image with the rendered skybox. The arguments
    // of step are the other way round here: it gives 1 when the difference is at most 0.2. A
    // skybox weight of 1 blacks out the whole mask.
    const Pass skyMask = {common, std::string("vec4(SAMPLE(_MainTex, uv).rgb * step(length(SAMPLE(_MainTex, uv).rgb - "
                                              "SAMPLE(") + Properties::kSkybox + ", uv).rgb), 0.2) * Falloff(uv) * (1.0 - " +
                                      Properties::kSkyboxWeight + "), 1.0)"};
    const Pass add = {common, "vec4(SAMPLE(_MainTex, uv).rgb + " + shaft + ", SAMPLE(_MainTex, uv).a)"};
    return ShaderText("Orvane/Effects/Sun Shafts", {screen, radial, depthMask, skyMask, add});
}

std::string SunShaftsClearShaderText()
{
    using namespace DepthShaderParts;
    // Writes zero to alpha as well as colour, and reads no texture.
    return ShaderText("Orvane/Effects/Sun Shafts Clear", {Pass{"", "vec4(0.0)"}});
}

std::string TiltShiftShaderText()
{
    using namespace DepthShaderParts;
    // The amount is 0 at the centre line, or centre point when radial, and reaches 1 sooner with a
    // larger area: at area 2, a quarter of the height from the line is enough. The taps spiral
    // outward, the last reaching the full spread; with four taps the first lies at half of it.
    // Where the amount is 0 all taps fall on the pixel, leaving it sharp. The loop stops at 8, so
    // taps must not exceed that or the average would come out too dark.
    const std::string declarations =
        Uniform("mediump float", Properties::kBlurSize) + Uniform("mediump float", Properties::kBlurArea) +
        Uniform("lowp sampler2D", Properties::kBlurredImage) +
        "float Amount(vec2 p, bool radial) {\n"
        "    vec2 c = p - 0.5;\n"
        "    float away = radial ? length(c) * 2.0 : abs(c.y) * 2.0;\n"
        "    return clamp(away * " + Properties::kBlurArea + ", 0.0, 1.0);\n"
        "}\n"
        "vec4 Blurred(vec2 p, bool radial, int taps) {\n"
        "    float spread = Amount(p, radial) * " + Properties::kBlurSize + ";\n"
        "    vec4 sum = SAMPLE(_MainTex, p);\n"
        "    for (int i = 1; i <= 8; ++i) {\n"
        "        if (i > taps) break;\n"
        "        float angle = float(i) * 2.39996;\n"
        "        vec2 o = vec2(cos(angle), sin(angle)) * sqrt(float(i) / float(taps)) * spread * _MainTex_TexelSize.xy;\n"
        "        sum += SAMPLE(_MainTex, p + o);\n"
        "    }\n"
        "    return sum / float(taps + 1);\n"
        "}\n";
    // Both arguments are pasted in as GLSL literals, so they are passed as text.
    const auto blur = [&](const char* radial, const char* taps) {
        return Pass{declarations, std::string("Blurred(uv, ") + radial + ", " + taps + ")"};
    };
    // Blends by distance from the centre line; this pass has no radial form.
    const Pass combine = {declarations, std::string("mix(SAMPLE(_MainTex, uv), SAMPLE(") + Properties::kBlurredImage +
                                            ", uv), Amount(uv, false))"};
    // Even indices below 6 blur about the line and odd ones about the point, in pairs of 2, 4 and
    // 8 taps; pass 6 combines.
    return ShaderText("Orvane/Effects/Tilt Shift", {blur("false", "2"), blur("true", "2"), blur("false", "4"),
                                                     blur("true", "4"), blur("false", "8"), blur("true", "8"), combine});
}
