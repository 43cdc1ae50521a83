#include "Tools/DataBuilder/EffectShaders.h"

#include "Scripts/Effects/EffectProperties.h"
#include "Tools/DataBuilder/DefaultResources.h"

namespace {

namespace Properties = Effects::EffectProperties;

const char kVertexAttributes[] =
    "attribute highp vec4 _glesVertex;\nattribute mediump vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n";
const char kVertexMain[] = "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n";
// Sampling in either language version, for helper functions.
const char kSample[] = "#if __VERSION__ >= 300\n#define SAMPLE texture\n#else\n#define SAMPLE texture2D\n#endif\n";

std::string Uniform(const char* type, const char* name) { return std::string("uniform ") + type + " " + name + ";\n"; }

// One full-screen pass: the declarations shared by both stages (uniforms,
// the uv varying, helper functions, which both stages may hold) and the
// fragment colour.
std::string EffectShaderText(const char* name, const std::string& declarations, const std::string& fragmentColor,
                             const std::string& properties, const std::string& blend = "")
{
    const std::string programs = ProgramBlocks(kVertexAttributes, kVertexMain,
                                               "varying mediump vec2 uv;\n" + Uniform("lowp sampler2D", Properties::kMainTex) +
                                                   declarations,
                                               fragmentColor);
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
    std::string line(8, ' ');
    line.append(Properties::kRampTex).append(" (\"Ramp\", 2D) = \"white\" {}\n");
    return line;
}

// The distortion helper: the offset from the centre in radius units; inside
// the ellipse the coordinate is turned by `turn` (the amount in 0..1).
std::string DistortionDeclarations(const char* turn)
{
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
    return EffectShaderText("Orvane/Effects/Sepia Tone", "",
                            "vec4(min(mat3(0.393, 0.349, 0.272, 0.769, 0.686, 0.534, 0.189, 0.168, 0.131) * "
                            "texture2D(_MainTex, uv).rgb, vec3(1.0)), texture2D(_MainTex, uv).a)",
                            "");
}

std::string ColorRampEffectShaderText()
{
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
    return EffectShaderText(
        "Orvane/Effects/Vortex",
        DistortionDeclarations((std::string("highp float angle = ") + Properties::kAngle +
                                " * amount * amount;\n    highp float s = sin(angle);\n    highp float c = cos(angle);\n"
                                "    highp vec2 turned = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);")
                                   .c_str()),
        "Distorted(uv)", "");
}

std::string BlurEffectShaderText() { return FourTapShaderText("Orvane/Effects/Blur", "", "0.25", ""); }

std::string GlowDownsampleShaderText()
{
    return FourTapShaderText("Orvane/Effects/Glow Downsample", Uniform("lowp vec4", "_Color"), "0.25 * _Color", "");
}

std::string GlowBlurShaderText()
{
    return FourTapShaderText("Orvane/Effects/Glow Blur", Uniform("lowp vec4", "_Color"), "_Color.a", "");
}

std::string GlowCompositeShaderText()
{
    return EffectShaderText("Orvane/Effects/Glow Composite", Uniform("lowp vec4", "_Color"),
                            "texture2D(_MainTex, uv) * _Color.a", "", "            Blend One One\n");
}
