/*
 * Composes the texts of full-screen image effect shaders from a few shared templates.
 * EffectShaderText wraps a fragment colour expression and its helper functions in a one-pass
 * shader, FourTapShaderText does the same for a sum of four samples, and both get their programs
 * from ProgramBlocks. Uniform names mostly come from Effects::EffectProperties, so the texts and
 * other users of those constants agree on them. Grayscale, colour ramp, distortion, antialiasing
 * and contrast shaders put their arithmetic into a helper function, and the fragment expression
 * just calls it. Noise And Grain assembles its own passes because its varyings differ.
 */
#include "Tools/DataBuilder/EffectShaders.h"

#include "Scripts/Effects/EffectProperties.h"
#include "Tools/DataBuilder/DefaultResources.h"

namespace {

namespace Properties = Effects::EffectProperties;

// Matches what kVertexMain reads. Templates that need more coordinate sets write out their own
// attribute list.
const char kVertexAttributes[] =
    "attribute highp vec4 _glesVertex;\nattribute mediump vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n";
const char kVertexMain[] = "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n";
// Sampling in either language version, for helper functions.
const char kSample[] = "#if __VERSION__ >= 300\n#define SAMPLE texture\n#else\n#define SAMPLE texture2D\n#endif\n";

// Ends the declaration with a newline, so calls can be chained directly.
std::string Uniform(const char* type, const char* name) { return std::string("uniform ") + type + " " + name + ";\n"; }

// One full-screen pass: the declarations shared by both stages (uniforms,
// the uv varying, helper functions, which both stages may hold) and the
// fragment colour.
std::string EffectShaderText(const char* name, const std::string& declarations, const std::string& fragmentColor,
                             const std::string& properties, const std::string& blend = "")
{
    // The uv varying and the _MainTex uniform come first, so the helper functions in
    // `declarations` can use them and callers must not declare them again.
    const std::string programs = ProgramBlocks(kVertexAttributes, kVertexMain,
                                               "varying mediump vec2 uv;\n" + Uniform("lowp sampler2D", Properties::kMainTex) +
                                                   declarations,
                                               fragmentColor);
    // `properties` and `blend` are pasted in as they are, so each must bring its own indentation
    // and final newline or be empty. The pass state draws the quad whatever the depth buffer holds
    // and whichever way it winds. AntialiasingEffectShaderText searches this layout for the start
    // of the pass and the end of the sub-shader, so a change to the indentation or to the Fallback
    // line has to be carried over there.
    return std::string("Shader \"") + name +
           "\" {\n"
           "    Properties {\n"
           "        _MainTex (\"Base\", 2D) = \"white\" {}\n" +
           properties +
           "    }\n"
           "    SubShader {\n"
           "        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Lighting Off Fog { Mode Off }\n" + blend +
           "            BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

// Four taps of a multi-tap blit (one texture coordinate set each), their
// sum scaled by the fragment colour expression's factor.
std::string FourTapShaderText(const char* name, const std::string& uniforms, const std::string& scaled,
                              const std::string& blend)
{
    // `scaled` is appended after a multiplication sign, so a product such as 0.25 * _Color works
    // as it is, while a sum would need its own parentheses. Each tap has a coordinate set of its
    // own, so the caller's geometry decides the sample spacing, not the shader.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute mediump vec4 _glesMultiTexCoord0;\n"
        "attribute mediump vec4 _glesMultiTexCoord1;\nattribute mediump vec4 _glesMultiTexCoord2;\n"
        "attribute mediump vec4 _glesMultiTexCoord3;\nuniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv0 = _glesMultiTexCoord0.xy;\n"
        "    uv1 = _glesMultiTexCoord1.xy;\n    uv2 = _glesMultiTexCoord2.xy;\n    uv3 = _glesMultiTexCoord3.xy;\n",
        "varying mediump vec2 uv0;\nvarying mediump vec2 uv1;\nvarying mediump vec2 uv2;\nvarying mediump vec2 uv3;\n" +
            Uniform("lowp sampler2D", Properties::kMainTex) + uniforms,
        "(texture2D(_MainTex, uv0) + texture2D(_MainTex, uv1) + texture2D(_MainTex, uv2) + texture2D(_MainTex, uv3))"
        " * " + scaled);
    return std::string("Shader \"") + name +
           "\" {\n"
           "    Properties {\n"
           "        _MainTex (\"Base\", 2D) = \"white\" {}\n"
           "    }\n"
           "    SubShader {\n"
           "        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Lighting Off Fog { Mode Off }\n" + blend +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

std::string RampProperty()
{
    // Eight spaces line the entry up with _MainTex in the Properties block.
    std::string line(8, ' ');
    line.append(Properties::kRampTex).append(" (\"Ramp\", 2D) = \"white\" {}\n");
    return line;
}

// The distortion helper: the offset from the centre in radius units; inside
// the ellipse the coordinate is turned by `turn` (the amount in 0..1).
std::string DistortionDeclarations(const char* turn)
{
    // `turn` is shader code that must declare a vec2 named turned, and may read offset, amount,
    // the rotation matrix and the angle. With centre (0.5, 0.5) and radius (0.25, 0.5), the point
    // (0.625, 0.5) has offset (0.125, 0), distance 0.5 and amount 0.5. From the ellipse outward
    // amount is 0, and turned must then equal offset for the image to stay unchanged. Both radii
    // have to be nonzero, as the offset is divided by them.
    return Uniform("highp mat4", Properties::kRotationMatrix) + Uniform("highp vec4", Properties::kCenterRadius) +
           Uniform("highp float", Properties::kAngle) + kSample +
           "lowp vec4 Distorted(highp vec2 coordinate) {\n"
           "    highp vec2 offset = coordinate - " + Properties::kCenterRadius + ".xy;\n"
           "    highp float distance = length(offset / " + Properties::kCenterRadius + ".zw);\n"
           "    highp float amount = max(1.0 - distance, 0.0);\n"
           "    " + turn + "\n"
           "    return SAMPLE(" + Properties::kMainTex + ", " + Properties::kCenterRadius + ".xy + turned);\n"
           "}\n";
}

}  // namespace

std::string GrayscaleEffectShaderText()
{
    // The grey value plus the offset is the x position in the ramp, read along its middle row. The
    // weights add up to 1, so white lands at 1 plus the offset; pure green with an offset of 0.1
    // reads at 0.687. The source alpha is kept.
    return EffectShaderText("Orvane/Effects/Grayscale",
                            Uniform("lowp sampler2D", Properties::kRampTex) +
                                Uniform("mediump float", Properties::kRampOffset) + kSample +
                                "lowp vec4 Grey(lowp vec4 colour) {\n"
                                "    mediump float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114)) + " +
                                Properties::kRampOffset +
                                ";\n    return vec4(SAMPLE(" + Properties::kRampTex +
                                ", vec2(grey, 0.5)).rgb, colour.a);\n}\n",
                            "Grey(texture2D(_MainTex, uv))",
                            RampProperty() + "        " + Properties::kRampOffset + " (\"Offset\", Float) = 0\n");
}

std::string SepiaToneEffectShaderText()
{
    // GLSL fills a mat3 column by column, so the first three numbers are what the input's red adds
    // to the output's red, green and blue. Output red is thus 0.393 r + 0.769 g + 0.189 b. White
    // would give (1.351, 1.203, 0.937), which min caps to (1, 1, 0.937).
    return EffectShaderText("Orvane/Effects/Sepia Tone", "",
                            "vec4(min(mat3(0.393, 0.349, 0.272, 0.769, 0.686, 0.534, 0.189, 0.168, 0.131) * "
                            "texture2D(_MainTex, uv).rgb, vec3(1.0)), texture2D(_MainTex, uv).a)",
                            "");
}

std::string ColorRampEffectShaderText()
{
    // Each channel makes its own lookup and takes only the matching channel of the ramp: (0.2,
    // 0.5, 0.9) reads red at 0.2, green at 0.5 and blue at 0.9. One ramp texture can so hold three
    // separate curves.
    return EffectShaderText("Orvane/Effects/Color Ramp",
                            Uniform("lowp sampler2D", Properties::kRampTex) + kSample +
                                "lowp vec4 Ramped(lowp vec4 colour) {\n"
                                "    return vec4(SAMPLE(" + Properties::kRampTex + ", vec2(colour.r, 0.5)).r, SAMPLE(" +
                                Properties::kRampTex + ", vec2(colour.g, 0.5)).g, SAMPLE(" + Properties::kRampTex +
                                ", vec2(colour.b, 0.5)).b, colour.a);\n}\n",
                            "Ramped(texture2D(_MainTex, uv))", RampProperty());
}

std::string TwirlEffectShaderText()
{
    // The offset is blended in a straight line towards its rotated place, not turned by a part of
    // the angle. With a half turn and amount 0.5 the two cancel and the sample comes from the
    // centre itself. The zero w keeps any translation in the matrix out of the result. The
    // temporary string behind c_str() lives until the whole return expression is done, so the
    // pointer holds while DistortionDeclarations copies from it.
    return EffectShaderText(
        "Orvane/Effects/Twirl",
        DistortionDeclarations(
            (std::string("highp vec2 turned = mix(offset, (") + Properties::kRotationMatrix +
             " * vec4(offset, 0.0, 0.0)).xy, amount);")
                .c_str()),
        "Distorted(uv)", "");
}

std::string VortexEffectShaderText()
{
    // Here the angle itself fades, with the square of amount: halfway out, amount 0.5 leaves a
    // quarter of it. The offset keeps its length because it is truly rotated. The angle is in
    // radians, as sin and cos expect.
    return EffectShaderText(
        "Orvane/Effects/Vortex",
        DistortionDeclarations((std::string("highp float angle = ") + Properties::kAngle +
                                " * amount * amount;\n    highp float s = sin(angle);\n    highp float c = cos(angle);\n"
                                "    highp vec2 turned = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);")
                                   .c_str()),
        "Distorted(uv)", "");
}

// The factor 0.25 makes the sum a plain average: four taps of 0.8 add to 3.2 and come out as 0.8.
std::string BlurEffectShaderText() { return FourTapShaderText("Orvane/Effects/Blur", "", "0.25", ""); }

std::string GlowDownsampleShaderText()
{
    // Averages the four taps and tints the result, alpha included, by _Color.
    return FourTapShaderText("Orvane/Effects/Glow Downsample", Uniform("lowp vec4", "_Color"), "0.25 * _Color", "");
}

std::string GlowBlurShaderText()
{
    // The factor is the caller's to choose: an alpha of 0.25 averages the taps, a larger one
    // brightens the glow with every blur step.
    return FourTapShaderText("Orvane/Effects/Glow Blur", Uniform("lowp vec4", "_Color"), "_Color.a", "");
}

std::string GlowCompositeShaderText()
{
    // Blend One One adds the glow to what the target already holds, so the image has to be there
    // before this pass is drawn. The alpha of _Color sets the strength.
    return EffectShaderText("Orvane/Effects/Glow Composite", Uniform("lowp vec4", "_Color"),
                            "texture2D(_MainTex, uv) * _Color.a", "", "            Blend One One\n");
}

std::string AntialiasingEffectShaderText()
{
    // Compares the brightness of a pixel with its four direct neighbours and leaves it alone when
    // the spread is within the threshold, which keeps flat areas sharp. Otherwise the centre
    // counts twice and each neighbour once, hence the division by 6. A white pixel among four
    // black ones has a spread of 1 and becomes 2 / 6, about 0.33.
    const std::string sample = std::string(kSample) + Uniform("highp vec4", "_MainTex_TexelSize") +
                               Uniform("mediump float", Properties::kEdgeThreshold) +
                               "mediump float Luma(lowp vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)); }\n"
                               "lowp vec4 Smoothed(highp vec2 p) {\n"
                               "    highp vec2 t = _MainTex_TexelSize.xy;\n"
                               "    lowp vec4 c = SAMPLE(_MainTex, p);\n"
                               "    lowp vec4 n = SAMPLE(_MainTex, p + vec2(0.0, t.y));\n"
                               "    lowp vec4 s = SAMPLE(_MainTex, p - vec2(0.0, t.y));\n"
                               "    lowp vec4 e = SAMPLE(_MainTex, p + vec2(t.x, 0.0));\n"
                               "    lowp vec4 w = SAMPLE(_MainTex, p - vec2(t.x, 0.0));\n"
                               "    mediump float high = max(max(max(Luma(n), Luma(s)), max(Luma(e), Luma(w))), Luma(c));\n"
                               "    mediump float low = min(min(min(Luma(n), Luma(s)), min(Luma(e), Luma(w))), Luma(c));\n"
                               "    if (high - low <= " + Properties::kEdgeThreshold + ")\n"
                               "        return c;\n"
                               "    return (c * 2.0 + n + s + e + w) / 6.0;\n"
                               "}\n";
    // One pass per mode layout: every pass smooths the same way.
    std::string text = EffectShaderText("Orvane/Effects/Antialiasing", sample, "Smoothed(uv)",
                                        std::string("        ") + Properties::kEdgeThreshold +
                                            " (\"Edge threshold\", Float) = 0.2\n");
    // Cuts the finished pass out of the text by its literal layout; both search strings must match
    // what EffectShaderText writes.
    const size_t pass = text.find("        Pass {");
    // Searching from the back finds the brace that closes the SubShader, just after the pass's own
    // closing line, so onePass is the complete block.
    const size_t end = text.rfind("    }\n    Fallback");
    const std::string onePass = text.substr(pass, end - pass);
    // Two copies go in behind the first, which gives passes 0 to 2.
    text.insert(end, onePass + onePass);
    return text;
}

std::string NoiseAndGrainEffectShaderText()
{
    // Grain quads: the position (0..1 over the target) is the image's
    // coordinate; set 0 is the cell's noise offset, set 1 the place in the cell.
    const auto grainPass = [](const std::string& colour, bool quads) {
        // Amount sets the grain's strength by brightness: a base, plus one share for dark and one
        // for bright pixels. With mid grey (0.5, 2), a grey of 0.25 gives dark 0.5 and bright 0, a
        // grey of 0.75 gives dark 0 and bright 0.5, and 0.5 gives neither. Grain shifts the noise
        // by 0.5 so that it darkens as well as brightens.
        const std::string declarations =
            "varying mediump vec2 noiseUV;\nvarying highp vec2 screenUV;\n" +
            Uniform("lowp sampler2D", Properties::kMainTex) + Uniform("lowp sampler2D", Properties::kNoiseTex) +
            Uniform("mediump vec4", Properties::kChannelIntensities) + Uniform("mediump vec4", Properties::kNoiseTiling) +
            Uniform("mediump vec4", Properties::kMidGrey) + Uniform("mediump vec4", Properties::kNoiseAmount) + kSample +
            "mediump float Amount(lowp vec3 c) {\n"
            "    mediump float grey = dot(c, vec3(0.299, 0.587, 0.114));\n"
            "    mediump float dark = clamp(1.0 - grey * " + Properties::kMidGrey + ".y, 0.0, 1.0);\n"
            "    mediump float bright = clamp((grey - " + Properties::kMidGrey + ".x) * " + Properties::kMidGrey +
            ".y, 0.0, 1.0);\n"
            "    return " + Properties::kNoiseAmount + ".x + dark * " + Properties::kNoiseAmount + ".y + bright * " +
            Properties::kNoiseAmount + ".z;\n}\n"
            "lowp vec3 Grain() { return (SAMPLE(" + Properties::kNoiseTex + ", noiseUV).rgb - 0.5) * " +
            Properties::kChannelIntensities + ".rgb; }\n";
        // Dividing the place in the cell by 64 makes one cell span 1/64 of the noise texture,
        // starting at the cell's own offset. The other branch covers the screen with one
        // coordinate set for both image and noise.
        const std::string vertex =
            quads ? "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    screenUV = _glesVertex.xy;\n"
                    "    noiseUV = _glesMultiTexCoord0.xy + _glesMultiTexCoord1.xy / 64.0;\n"
                  : "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    screenUV = _glesMultiTexCoord0.xy;\n"
                    "    noiseUV = _glesMultiTexCoord0.xy;\n";
        return "        Pass {\n"
               "            ZTest Always Cull Off ZWrite Off Lighting Off Fog { Mode Off }\n" +
               ProgramBlocks("attribute highp vec4 _glesVertex;\nattribute mediump vec4 _glesMultiTexCoord0;\n"
                             "attribute mediump vec4 _glesMultiTexCoord1;\nuniform highp mat4 glstate_matrix_mvp;\n",
                             vertex, declarations, colour) +
               "        }\n";
    };
    // These passes declare screenUV and noiseUV and have no uv varying, so the image is sampled
    // through screenUV.
    const std::string source = "texture2D(_MainTex, screenUV)";
    // Callers pick a pass by its index, so the order below is fixed. Pass 2 adds 0.5 so that
    // negative grain fits an unsigned target, and pass 1 takes it off again: a grain of -0.2 is
    // stored as 0.3 and read back as -0.2. Pass 2 has already applied the channel intensities, so
    // pass 1 leaves them out. Pass 1 reads the soft buffer through the noise texture's slot.
    return std::string("Shader \"Orvane/Effects/Noise And Grain\" {\n    SubShader {\n") +
           // 0: the grain over the image; 1: the soft grain buffer blended in;
           // 2: the grain alone into the soft buffer.
           grainPass("vec4(" + source + ".rgb + Grain() * Amount(" + source + ".rgb), " + source + ".a)", true) +
           grainPass("vec4(" + source + ".rgb + (texture2D(" + Properties::kNoiseTex + ", screenUV).rgb - 0.5) * Amount(" +
                         source + ".rgb), " + source + ".a)",
                     false) +
           grainPass("vec4(Grain() + 0.5, 1.0)", true) + "    }\n    Fallback Off\n}\n";
}

std::string ContrastLuminanceShaderText()
{
    // The brightness goes into red and green alike, because the reduction that follows keeps the
    // minimum in red and the maximum in green, and for a single pixel the two are equal.
    return EffectShaderText("Orvane/Effects/Contrast Luminance", "",
                            "vec4(vec2(dot(texture2D(_MainTex, uv).rgb, vec3(0.299, 0.587, 0.114))), 0.0, 1.0)", "");
}

std::string ContrastReduceShaderText()
{
    // The taps sit half a source texel off the centre, so with a target of half the size they hit
    // the four texels each target pixel covers. Pairs (0.2, 0.2), (0.4, 0.4), (0.1, 0.1) and (0.7,
    // 0.7) reduce to (0.1, 0.7). Repeated steps narrow the image down to one range.
    return EffectShaderText("Orvane/Effects/Contrast Reduce",
                            std::string(kSample) + Uniform("highp vec4", "_MainTex_TexelSize") +
                                "lowp vec4 Reduced(highp vec2 p) {\n"
                                "    highp vec2 h = _MainTex_TexelSize.xy * 0.5;\n"
                                "    lowp vec2 a = SAMPLE(_MainTex, p + vec2(-h.x, -h.y)).rg;\n"
                                "    lowp vec2 b = SAMPLE(_MainTex, p + vec2(h.x, -h.y)).rg;\n"
                                "    lowp vec2 c = SAMPLE(_MainTex, p + vec2(-h.x, h.y)).rg;\n"
                                "    lowp vec2 d = SAMPLE(_MainTex, p + vec2(h.x, h.y)).rg;\n"
                                "    return vec4(min(min(a.x, b.x), min(c.x, d.x)), max(max(a.y, b.y), max(c.y, d.y)),"
                                " 0.0, 1.0);\n"
                                "}\n",
                            "Reduced(uv)", "");
}

std::string ContrastAdaptShaderText()
{
    // _MainTex holds the previous range and the other texture the newly measured one, read at its
    // centre. The x parameter is the share of the way to go: from a low end of 0 towards 0.4 with
    // x at 0.5 gives 0.2. The y parameter then caps the low end and z holds up the high end, so a
    // y of 0.1 makes it 0.1. This keeps a nearly flat image from being stretched to full contrast.
    return EffectShaderText("Orvane/Effects/Contrast Adapt",
                            Uniform("lowp sampler2D", Properties::kCurrentTex) +
                                Uniform("mediump vec4", Properties::kAdaptParams) + kSample +
                                "lowp vec4 Adapted(lowp vec2 previous) {\n"
                                "    lowp vec2 measured = SAMPLE(" + Properties::kCurrentTex + ", vec2(0.5)).rg;\n"
                                "    mediump vec2 range = mix(previous, measured, " + Properties::kAdaptParams + ".x);\n"
                                "    return vec4(min(range.x, " + Properties::kAdaptParams + ".y), max(range.y, " +
                                Properties::kAdaptParams + ".z), 0.0, 1.0);\n"
                                "}\n",
                            "Adapted(texture2D(_MainTex, uv).rg)", "");
}

std::string ContrastApplyShaderText()
{
    // Maps the range's low end to 0 and its high end to 1, with the same shift and scale for all
    // three channels: in a range of 0.2 to 0.7, a value of 0.45 becomes 0.5. The floor of 1/255 on
    // the width prevents a division by zero when both ends are equal. Alpha passes through.
    return EffectShaderText("Orvane/Effects/Contrast Apply",
                            Uniform("lowp sampler2D", Properties::kRangeTex) + kSample +
                                "lowp vec4 Stretched(lowp vec4 c) {\n"
                                "    mediump vec2 range = SAMPLE(" + Properties::kRangeTex + ", vec2(0.5)).rg;\n"
                                "    return vec4((c.rgb - range.x) / max(range.y - range.x, 1.0 / 255.0), c.a);\n"
                                "}\n",
                            "Stretched(texture2D(_MainTex, uv))", "");
}
