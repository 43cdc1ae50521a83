/*
 * Builds the shader texts that draw a terrain's splat layers four at a time. Both shaders come
 * from one template with the same programs and differ in their name, the default of the control
 * texture and the render state. Sharing the programs matters: the add pass has to land on the same
 * depths as the first pass to be drawn over it.
 */
#include "Tools/DataBuilder/TerrainShaders.h"

#include "Tools/DataBuilder/DefaultResources.h"

namespace {

constexpr const char* kFirstPassName = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
constexpr const char* kAddPassName = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";

// Four layers weighted by the control texture, each tiled over the terrain
// coordinates, times the per-vertex light of the main directional light and
// the ambient.
std::string SplatPrograms()
{
    // Layer scales the terrain coordinates by st.xy and shifts them by st.zw, so an st of (4, 4,
    // 0, 0) repeats a layer four times from uv 0 to 1. It reads the uv varying, which must be
    // declared ahead of it.
    std::string varyings =
        "uniform lowp sampler2D _Control;\n"
        "uniform lowp sampler2D _Splat0;\nuniform lowp sampler2D _Splat1;\n"
        "uniform lowp sampler2D _Splat2;\nuniform lowp sampler2D _Splat3;\n"
        "uniform highp vec4 _Splat0_ST;\nuniform highp vec4 _Splat1_ST;\n"
        "uniform highp vec4 _Splat2_ST;\nuniform highp vec4 _Splat3_ST;\n"
        "varying highp vec2 uv;\nvarying lowp vec3 light;\n"
        "lowp vec4 Layer(lowp sampler2D layer, highp vec4 st, lowp float weight) {\n"
        "    return texture2D(layer, uv * st.xy + st.zw) * weight;\n}\n";
    // The ambient counts double: an ambient of 0.2 and a light of 0.5 falling straight on the
    // surface give 0.4 + 0.5 = 0.9. The weights are not normalized here, so a control texel
    // summing to less than one darkens the pixel unless another pass adds the rest.
    return ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute highp vec3 _glesNormal;\n"
        "attribute highp vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\n"
        "uniform highp vec4 _WorldSpaceLightPos0;\nuniform lowp vec4 _LightColor0;\n"
        "uniform lowp vec4 glstate_lightmodel_ambient;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        "    uv = _glesMultiTexCoord0.xy;\n"
        "    highp vec3 normal = normalize(mat3(_Object2World) * _glesNormal);\n"
        "    highp float diffuse = max(dot(normal, _WorldSpaceLightPos0.xyz), 0.0);\n"
        "    light = glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse;\n",
        varyings,
        "vec4((Layer(_Splat0, _Splat0_ST, texture2D(_Control, uv).r) +"
        " Layer(_Splat1, _Splat1_ST, texture2D(_Control, uv).g) +"
        " Layer(_Splat2, _Splat2_ST, texture2D(_Control, uv).b) +"
        " Layer(_Splat3, _Splat3_ST, texture2D(_Control, uv).a)).rgb * light, 1.0)");
}

// The state text goes into the pass just before BindChannels, so it must be whole lines ending in
// a newline, or empty for the default state. The control default applies to a material without a
// control texture; "red" puts the weight into r, the channel of layer 0.
std::string SplatShaderText(const char* name, const char* controlDefault, const char* state)
{
    return std::string("Shader \"") + name +
           "\" {\n"
           "    Properties {\n"
           "        _Control (\"Control (RGBA)\", 2D) = \"" + controlDefault + "\" {}\n"
           "        _Splat3 (\"Layer 3 (A)\", 2D) = \"white\" {}\n"
           "        _Splat2 (\"Layer 2 (B)\", 2D) = \"white\" {}\n"
           "        _Splat1 (\"Layer 1 (G)\", 2D) = \"white\" {}\n"
           "        _Splat0 (\"Layer 0 (R)\", 2D) = \"white\" {}\n"
           "        _MainTex (\"BaseMap (RGB)\", 2D) = \"white\" {}\n"
           "    }\n"
           "    SubShader {\n"
           "        Tags { \"SplatCount\" = \"4\" \"Queue\" = \"Geometry-100\" \"RenderType\" = \"Opaque\" }\n"
           "        Pass {\n"
           "            Tags { \"LightMode\" = \"ForwardBase\" }\n" +
           state +
           "            BindChannels {\n"
           "                Bind \"vertex\", vertex Bind \"normal\", normal Bind \"texcoord\", texcoord\n"
           "            }\n" +
           SplatPrograms() +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

}  // namespace

std::string SplatFirstPassShaderText()
{
    return SplatShaderText(kFirstPassName, "red", "");
}

// ZTest LEqual accepts the equal depths the first pass has left, and Blend One One adds: a pixel
// weighted 0.7 there and 0.3 here comes out fully lit.
std::string SplatAddPassShaderText()
{
    // Onto the first pass's pixels: the weights of all passes sum to one.
    return SplatShaderText(kAddPassName, "black", "            ZWrite Off ZTest LEqual\n            Blend One One\n");
}
